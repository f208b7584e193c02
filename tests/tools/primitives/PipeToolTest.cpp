// The pipe tool server driven by the stand-in host: the pipe of three presses as the host holds
// it (points, faces, orientation by the signed volume), the rounded rail, the rail divisions of
// the flat options, and the panel's controls as a table.
#include "tools/primitives/PipeTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"

namespace pipe_tool_test {

// Builds pipes through the tool server and judges them by what the host ends up holding. The
// shared fixture opens a session, clicks the three rail points, sets the width, lets a test change
// more and ends with the edit kept; the checks then read live points and faces. Panel behaviour is
// tested on a session of its own, without that helper. Options are globals that the tests also
// write directly, so a test sets the values it depends on before it checks them.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_PipeTool";

// Ids of the panel controls, as handed to the panel's setters and buttons. SetPipe and GetPipe
// take the same numbers, so a test can go through the panel or call the callbacks directly.
enum : unsigned long {
  ID_GEOMETRY = 0x8404,
  ID_SHAPE = 0x8001,
  ID_WIDTH = 0x8002,
  ID_SIDES = 0x8003,
  ID_RAIL_MODE = 0x8004,
  ID_RAIL_DIV = 0x8006,
  ID_RADIUS = 0x8009,
  ID_OFS_MODE = 0x8007,
  ID_LOCKED = 0x8800,
  ID_CLOSE = 0x8802,
  ID_DELETE_LAST = 0x8803,
  ID_UV_ACTIVE = 0x8410,
  ID_UV_REAL_WORLD = 0x8411,
  ID_UV_SIZE_U = 0x8412,
};

class PipeServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // A click: button down and up at one position, with no drag in between.
  static void Press(memhost::ToolSession& t, const V3& p) {
    const double q[3] = {p.x, p.y, p.z};
    t.Down(q);
    t.Up(q);
  }
  // The L of the typical pipe with a width of 1; then what more does, and an end that keeps it.
  template <class F>
  void Pipe(F&& more) {
    memhost::ToolSession t(host, module, kServer);
    // A failed assertion here leaves this helper alone: more is not run, and the calling test goes
    // on to its own checks.
    ASSERT_EQ(t.activateResult, 0);
    for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, -4)}) Press(t, p);
    t.Panel()->SetFloat(ID_WIDTH, 1);
    more(t);
    t.End(1);
  }
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    // Index 0 is the first layer, the one SetUp makes the foreground.
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  std::vector<V3> Points() {
    std::vector<V3> out;
    for (const memhost::Point* p : host.LivePoints(0)) out.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
    return out;
  }
  bool HasPoint(const V3& q) {
    for (const V3& p : Points())
      if ((p - q).Length() < 1e-9) return true;
    return false;
  }
  // The divergence theorem over fan triangles with the right-hand rule: positive when every face
  // points outward.
  double Volume() {
    double v = 0;
    for (const memhost::Polygon* f : Faces()) {
      std::vector<V3> p;
      for (st_GCoreVertex* id : f->points) {
        const memhost::Point* q = host.PointOf(id);
        p.emplace_back(q->pos[0], q->pos[1], q->pos[2]);
      }
      // Each triangle adds the signed volume of the tetrahedron it forms with the origin, so the
      // faces need not be near the origin. A face turned inward subtracts its share, which lets
      // one wrong orientation show up in the total.
      for (size_t i = 1; i + 1 < p.size(); ++i) v += p[0].Dot(V3::CrossRight(p[i], p[i + 1])) / 6;
    }
    return v;
  }
  static st_PipeData& Data(memhost::ToolSession& t) { return *static_cast<st_PipeData*>(t.record.instance); }
};

}  // namespace

TEST_F(PipeServer, ThreePressesMakeAMitredSquarePipe) {
  Pipe([](memhost::ToolSession& t) {
    // Read while the session is still open: a zero here means the pump after the last change has
    // already built the pipe.
    EXPECT_EQ(Data(t).test, 0) << "the build clears the test code";
    EXPECT_NE(pipe_node.object, nullptr) << "made by the read of the host's mesh";
    EXPECT_NE(pipe_node_snap.object, nullptr);
  });
  const std::vector<V3> pts = Points();
  // Four section corners at each of the three rail points; unwelded caps or a doubled bend would
  // give more than 12.
  ASSERT_EQ(pts.size(), 12u) << host.Dump();
  // The start cap lies in the plane x = 0 and spans z from -0.5 to 0.5. The end cap lies in z = -4
  // and spans x from 3.5 to 4.5, because the rail has turned by then.
  for (double y : {-0.5, 0.5})
    for (double s : {-0.5, 0.5}) {
      EXPECT_TRUE(HasPoint(V3(0, y, s))) << y << " " << s;
      EXPECT_TRUE(HasPoint(V3(4 + s, y, -4))) << y << " " << s;
    }
  for (double y : {-0.5, 0.5}) {
    // The rail comes in along +x and leaves along -z, so the outside of the bend is at greater x
    // and greater z: half a width from (4, 0) each way gives (4.5, 0.5).
    EXPECT_TRUE(HasPoint(V3(4.5, y, 0.5))) << "the bend's outer corner";
    EXPECT_TRUE(HasPoint(V3(3.5, y, -0.5))) << "the bend's inner corner";
  }
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 10u);
  int quads = 0;
  for (const memhost::Polygon* f : faces) {
    quads += f->points.size() == 4;
    // Asserted before the lookup below, since at() throws when the tag is missing.
    ASSERT_EQ(f->tags.count(LW_COLR), 1u);
    EXPECT_EQ(f->tags.at(LW_COLR), "White");
  }
  EXPECT_EQ(quads, 10) << "8 walls and 2 square caps";
  // Both centre lines are 4 long and the section is 1 by 1. The mitre takes from the inside what
  // it adds outside, so the volume is 4 + 4 = 8.
  EXPECT_NEAR(Volume(), 8, 1e-9);
}

TEST_F(PipeServer, RoundRailRoundsTheBend) {
  Pipe([](memhost::ToolSession& t) {
    t.Panel()->SetInt(ID_RAIL_MODE, 2);
    t.Panel()->SetFloat(ID_RADIUS, 1);
  });
  // The mitre's two outer corners must be gone, which a build that ignored the radius would fail.
  EXPECT_FALSE(HasPoint(V3(4.5, 0.5, 0.5)));
  EXPECT_FALSE(HasPoint(V3(4.5, -0.5, 0.5)));
  EXPECT_GT(Faces().size(), 10u);
  EXPECT_GT(Volume(), 7.5) << "closed and outward, a little shorter than the mitred L";
  EXPECT_LT(Volume(), 8);
}

TEST_F(PipeServer, RailDivisionsOfTheOptionsAreAtLeastOne) {
  // One layer per count; 1 first, then what a file may hold.
  const int divisions[] = {1, 0, -3};
  std::vector<size_t> counts;
  for (int i = 0; i < 3; ++i) {
    // Layer numbers start at 1 here while LivePoints below takes an index from 0, so pass i writes
    // to number i + 1 and is read back at i. Separate layers keep the three counts apart.
    host.SetLayers(3, {i + 1});
    Pipe([&](memhost::ToolSession& t) {
      t.Panel()->SetInt(ID_RAIL_MODE, 2);
      options.object->i2876 = divisions[i];
      EXPECT_EQ(PipeRailDivisions(), 1);
      // The count was written straight into the options, past the panel, which would have stored 0
      // as 1. The radius goes through the panel afterwards, so a regular change follows the raw
      // value.
      t.Panel()->SetFloat(ID_RADIUS, 1);
    });
    counts.push_back(host.LivePoints(i).size());
  }
  EXPECT_GT(counts[0], 12u);
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

TEST_F(PipeServer, PanelFoldsValuesAndHidesWhatDoesNotApply) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int set, stored;
  };
  // The first three rows wrap: -1 stored as 2 is the non-negative remainder over three modes. The
  // counts of sides and divisions are instead held at a minimum of 1.
  for (const Case& c : {Case{ID_SHAPE, 3, 1}, Case{ID_RAIL_MODE, -1, 2}, Case{ID_OFS_MODE, 4, 1},
                        Case{ID_SIDES, 0, 1}, Case{ID_SIDES, -2, 1}, Case{ID_RAIL_DIV, 0, 1}}) {
    p.SetInt(c.id, c.set);
    EXPECT_EQ(p.GetInt(c.id), c.stored) << std::hex << c.id << " " << std::dec << c.set;
  }
  EXPECT_EQ(options.object->i2876, 1);
  p.SetInt(ID_RAIL_MODE, 0);
  // An empty optional is how the panel reports a control that does not apply in the present mode.
  EXPECT_EQ(p.GetInt(ID_RAIL_DIV), std::nullopt) << "no divisions in Line mode";
  EXPECT_EQ(p.GetFloat(ID_RADIUS), std::nullopt);
  p.SetInt(ID_GEOMETRY, 1);
  EXPECT_EQ(p.GetInt(ID_SIDES), std::nullopt) << "no sides with NURBS";
  p.SetInt(ID_GEOMETRY, 0);

  p.SetInt(ID_LOCKED, 1);
  EXPECT_EQ(p.GetInt(ID_LOCKED), 0) << "an empty chain is not lockable";

  // The U size: stored at 0 with real-world size on, left alone with it off.
  p.SetInt(ID_UV_ACTIVE, 1);
  p.SetInt(ID_UV_REAL_WORLD, 0);
  const double before = options.object->uv656.SizeU;
  p.SetFloat(ID_UV_SIZE_U, -2);
  EXPECT_EQ(options.object->uv656.SizeU, before);
  p.SetInt(ID_UV_REAL_WORLD, 1);
  p.SetFloat(ID_UV_SIZE_U, -2);
  EXPECT_EQ(p.GetFloat(ID_UV_SIZE_U), 0.0);
  p.SetInt(ID_UV_ACTIVE, 0);

  // Buttons act through their callbacks: test set, redraw left; set ignores their ids.
  st_PipeData& d = Data(t);
  // With automatic pumping on, a build could clear test before it is read.
  t.autoPump = false;
  for (const V3& q : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2), V3(0, 0, -2)}) Press(t, q);
  for (unsigned long id : {ID_DELETE_LAST, ID_CLOSE}) {
    d.test = 0;
    d.redraw = 0;
    p.Button(id);
    EXPECT_EQ(d.test, 1) << std::hex << id;
    EXPECT_EQ(d.redraw, 0) << std::hex << id;
    int v = 1;
    // The set callback answers 0 for a button's id, so the work was done by the button callback
    // alone.
    EXPECT_EQ(SetPipe(&d, id, &v), 0);
  }
  // Four clicks less the deleted last one leave three, and closing then locks the chain without
  // adding a point.
  EXPECT_EQ(d.tool->PntCount(), 3);
  EXPECT_NE(d.tool->Locked(), 0);
  int v = 1;
  EXPECT_EQ(SetPipe(&d, 0x8123, &v), 0) << "an unknown id";
  EXPECT_EQ(GetPipe(&d, 0x8123), nullptr);
  t.autoPump = true;
  t.End(0);
}

TEST_F(PipeServer, NegativeWidthIsZeroAndBuildsNothing) {
  // The helper has already set a width of 1, so the zero stored here has to replace a pipe that
  // could be built.
  Pipe([](memhost::ToolSession& t) {
    t.Panel()->SetFloat(ID_WIDTH, -1);
    EXPECT_EQ(t.Panel()->GetFloat(ID_WIDTH), 0.0);
  });
  EXPECT_TRUE(Faces().empty()) << host.Dump();
}

}  // namespace pipe_tool_test
