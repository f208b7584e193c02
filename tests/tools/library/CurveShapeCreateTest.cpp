// Curve shapes made from the curves of an object, and the preview of what the next one takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryRoot.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "support/RecordingViewport.h"
#include "tools/library/Shape1D2D.h"

namespace curve_shape_create_test {

using V = Vec3<double>;

// Builds a source object's curve list from an open polyline, a closed square or an arc, then asks
// 1D and 2D shapes to take curves from it. The cursor is an index into that list, passed by
// pointer, so the tests check both the result and where the index ends up. Refusals are read from
// the host's recorded messages, and previews from the lines a recording viewport collects. Each
// scene depends on the order in which curves are added, since that order fixes their indexes.
class CurveShapeCreate : public LibraryRootTest {
 protected:
  // Declared before source, which is constructed from it; members are initialised in declaration
  // order.
  LwElements el;
  GObj source{el};

  void Poly(const std::vector<V>& pts, bool closed) {
    VectorArray<V, double> a;
    for (const V& p : pts) a.Add(p, 4);
    source.curs.AddPolyLine(a, closed, -1, 4);
  }
  void OpenLine() { Poly({V(0, 0, 0), V(4, 0, 0), V(4, 2, 0)}, false); }
  void Square() { Poly({V(1, 1, 0), V(3, 1, 0), V(3, 2, 0), V(1, 2, 0)}, true); }
  // Hands over the error texts and empties the whole message list, other kinds included, so each
  // call reports only what came since the last one.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& m : host.messages)
      if (m.kind == "error") out.push_back(m.line1.value_or(""));
    host.messages.clear();
    return out;
  }
  // Creates a shape of the kind; its curve count, or -1 when refused.
  int Create(bool twoD, int type, int& cursor) {
    // The shape is a local that dies on return, so only its curve count gets out; -1 keeps a
    // refusal distinct from a count of zero.
    if (twoD) {
      Shape2D s(el, e_LibType(1));
      return s.CreateShape(&source, &cursor, type) ? s.curs.curves.count : -1;
    }
    Shape1D s(el, e_LibType(0));
    return s.CreateShape(&source, &cursor, type) ? s.curs.curves.count : -1;
  }
};

TEST_F(CurveShapeCreate, RefusalsShowTheirMessageAndMoveTheCursorByKind) {
  struct Case {
    const char* what;
    bool twoD;
    int type;
    int open, closed;  // curves in the layer: first the open ones
    int cursor;
    int result;  // curve count, -1 refused
    int cursorAfter;
    std::vector<std::string> errors;
  };
  // A 1D refusal still steps the cursor: the square at index 1 is refused and 1 becomes 2. A
  // cursor past the end wraps: with two curves, 2 takes index 0 and leaves 1. A 2D shape of type 1
  // takes all the curves and leaves the cursor alone, even at 5.
  const Case cases[] = {
      {"1D empty", false, 0, 0, 0, 0, -1, 0, {"No curve in scene!"}},
      {"2D empty", true, 1, 0, 0, 0, -1, 0, {"No curve in scene!"}},
      {"1D closed at cursor", false, 0, 1, 1, 1, -1, 2, {"1D shape must be opened curve"}},
      {"1D open at cursor", false, 1, 1, 1, 2, 1, 1, {}},
      {"2D single open", true, 0, 1, 1, 0, -1, 0, {"2D shape must be closed curve!"}},
      {"2D single closed", true, 0, 1, 1, 1, 1, 2, {}},
      {"2D multiple, one open", true, 1, 1, 2, 0, -1, 0, {"2D shape must have closed curves!"}},
      {"2D multiple closed", true, 1, 0, 2, 5, 2, 5, {}},
      {"2D other type", true, 2, 0, 1, 0, -1, 0, {}},
  };
  for (const Case& c : cases) {
    source.curs.Reset();
    for (int i = 0; i < c.open; ++i) OpenLine();
    for (int i = 0; i < c.closed; ++i) Square();
    // A copy, because the table is const and the call writes through the pointer.
    int cursor = c.cursor;
    EXPECT_EQ(Create(c.twoD, c.type, cursor), c.result) << c.what;
    EXPECT_EQ(cursor, c.cursorAfter) << c.what;
    EXPECT_EQ(Errors(), c.errors) << c.what;
  }
  // A refused 2D "Single" keeps the open curve at the cursor: every press answers the same.
  source.curs.Reset();
  OpenLine();
  int cursor = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Create(true, 0, cursor), -1);
  EXPECT_EQ(Errors(), std::vector<std::string>(3, "2D shape must be closed curve!"));
}

TEST_F(CurveShapeCreate, AnAlignedArcLiesFromTheOriginToXOne) {
  // The ends are 4 apart, so aligning moves (2, 1) to the origin and scales by 1/4, which puts (6,
  // 1) at x = 1.
  source.curs.AddArc(V(2, 1, 0), V(4, 3, 0), V(6, 1, 0), -1, 1);
  Shape1D s(el, e_LibType(0));
  int cursor = 0;
  ASSERT_TRUE(s.CreateShape(&source, &cursor, 0));
  EXPECT_EQ(cursor, 1);
  EXPECT_TRUE(s.loaded);
  ASSERT_EQ(s.curs.curves.count, 1);
  const V a = s.curs.C(0).StartPos(), b = s.curs.C(0).EndPos();
  EXPECT_NEAR(a.x, 0, 1e-9);
  EXPECT_NEAR(a.y, 0, 1e-9);
  EXPECT_NEAR(a.z, 0, 1e-9);
  EXPECT_NEAR(b.x, 1, 1e-9);
  // The length before scaling survives in the dimension.
  EXPECT_NEAR(s.dimension.x, 4, 1e-6);
  // The shape saves and reads back as it was made.
  const std::string path = root + "/arc.s1d";
  ASSERT_TRUE(s.SaveFile(path.c_str()));
  // A second, empty shape, so the values checked below can only come from the file.
  Shape1D back(el, e_LibType(0));
  FILE* f = fopen(path.c_str(), "r");
  ASSERT_TRUE(f);
  EXPECT_TRUE(back.LoadStream(f));
  fclose(f);
  EXPECT_NEAR(back.curs.C(0).EndPos().x, 1, 1e-6);
}

TEST_F(CurveShapeCreate, ThePreviewOutlinesWhatTheNextPressTakes) {
  OpenLine();
  Square();
  struct Case {
    bool twoD;
    int type, cursor;
    std::vector<V> chord;    // a 1D "Aligned" line, or
    std::vector<V> corners;  // the loop of four lines round a box, in any order
  };
  // The box of the open line, index 0. The square lies inside it, so the box round both curves is
  // the same, which is why the 2D type 1 case expects it too.
  const std::vector<V> bigBox = {V(0, 0, 0), V(4, 0, 0), V(4, 2, 0), V(0, 2, 0)};
  const Case cases[] = {
      {false, 0, 0, {V(0, 0, 0), V(4, 2, 0)}, {}},
      {false, 1, 2, {}, bigBox},
      {true, 0, 1, {}, {V(1, 1, 0), V(3, 1, 0), V(3, 2, 0), V(1, 2, 0)}},
      {true, 1, 0, {}, bigBox},
      {true, 3, 0, {}, {}},
  };
  const auto near = [](const V& a, const V& b) { return (a - b).Length() < 1e-9; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.twoD) + " type " + std::to_string(c.type));
    RecordingViewport vp(2);
    int cursor = c.cursor;
    if (c.twoD)
      Shape2D(el, e_LibType(1)).drawShapeViewport(&vp, c.type, &source, &cursor);
    else
      Shape1D(el, e_LibType(0)).drawShapeViewport(&vp, c.type, &source, &cursor);
    // Drawing must not advance the cursor, or the next press would take a different curve from the
    // one outlined.
    EXPECT_EQ(cursor, c.cursor);
    for (const auto& l : vp.lines) EXPECT_EQ(l.col, 1);
    if (!c.chord.empty()) {
      ASSERT_EQ(vp.lines.size(), 1u);
      EXPECT_TRUE(near(vp.lines[0].a, c.chord[0]) && near(vp.lines[0].b, c.chord[1]));
      continue;
    }
    // With no corners expected this demands an empty drawing, and the loop below does not run.
    ASSERT_EQ(vp.lines.size(), c.corners.size());
    for (size_t k = 0; k < vp.lines.size(); ++k) {
      // The modulo compares the last line's end with the first line's start, so the loop has to
      // close.
      EXPECT_TRUE(near(vp.lines[k].b, vp.lines[(k + 1) % vp.lines.size()].a)) << "line " << k;
      int found = 0;
      for (const V& w : c.corners) found += near(vp.lines[k].a, w);
      EXPECT_EQ(found, 1) << "line " << k;
    }
  }
  RecordingViewport vp(2);
  // With no curves left, even a cursor of 0 points at nothing, and the preview must draw no line.
  source.curs.Reset();
  int cursor = 0;
  Shape1D(el, e_LibType(0)).drawShapeViewport(&vp, 1, &source, &cursor);
  EXPECT_TRUE(vp.lines.empty());
}

}  // namespace curve_shape_create_test
