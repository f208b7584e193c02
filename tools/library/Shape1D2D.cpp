/*
 * Reads, writes, draws and builds the one- and two-dimensional library shapes, whose curves lie in
 * curs. CurveShape is a thin template: KindOf turns its flag into a Kind, and plain functions do
 * the shared work by that Kind. LoadFile goes through ReadFile to the reader of version 1 or 2,
 * which builds the curves segment by segment; SaveFile ends in WriteFile, which writes version 2.
 * CreateShape instead fills curs from a scene object's curves, and drawShapeViewport previews that
 * choice. Drawing a shape reads its curves or works on copies, so the stored ones stay as they
 * are.
 */
#include "tools/library/Shape1D2D.h"

#include <cmath>

#include "document/GObj.h"
#include "foundation/containers/WrapIndex.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/text/BFile.h"
#include "geometry/Remap.h"
#include "host/LwSysIO.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/Elements.h"
#include "tools/library/BThumbDraw.h"
#include "tools/library/ShapeFileIO.h"
#include "view/Viewport.h"

namespace {

using shapefile::GrowStep;
using shapefile::Out;

// What the two kinds differ in, for the reader, writer and drawings they share.
struct Kind {
  // Also decides whether curves are closed and whether the file has a line with the number of
  // curves.
  bool twoD;
  const char* header;  // the version line's pattern
  // Indexed by the shape type, so only types 0 and 1 have a letter; callers test the type first.
  const char* letters[2];
};

constexpr Kind kOneD{false, "shape library 1D version %lld\n", {"a", "f"}};
constexpr Kind kTwoD{true, "shape library 2D version %lld\n", {"s", "m"}};

constexpr double kMinWeight = 0.000001;

// The curves go first, then the point, topology and UV stores they refer to.
void EmptyCurs(Curs& curs) {
  curs.curves.Reset();
  curs.store.pnts.Reset();
  curs.store.topos.Reset();
  curs.store.uvs.Reset();
}

// One segment of N point lines (version 1: weight first; version 2: weight last). Fewer than two
// points would give a segment below degree 1, and a point whose weighted form overflows could not
// be drawn or written back: both fail the file. The read positions enter the store as they are.
NurbsSegment<double>* ReadSeg(shapefile::In& in, Points<double>& store, int n, bool weightFirst) {
  if (n < 2) return nullptr;
  const unsigned long refusals = BuildRefusalCount();
  VectorArray<Vec3<double>, double> pts;
  DynamicArray<double> weights;
  for (int k = 0; k < n; ++k) {
    double c[4];
    if (!in.Reals(c, 4)) return nullptr;
    const Vec3<double> p = weightFirst ? Vec3<double>(c[1], c[2], c[3]) : Vec3<double>(c[0], c[1], c[2]);
    // A weight that is not positive counts as 1; so does one below what six decimals can write
    // back, which would read as 0 (and then as 1) after a save.
    double w = weightFirst ? c[0] : c[3];
    // Written as a negated test so that a NaN weight would become 1 too; 0, -2 and 0.0000005 all
    // end as 1.
    if (!(w >= kMinWeight)) w = 1;
    if (!std::isfinite(p.x * w) || !std::isfinite(p.y * w) || !std::isfinite(p.z * w)) return nullptr;
    pts.Add(p, GrowStep(n, k));
    weights.Add(w, GrowStep(n, k));
  }
  // Memory refused for any of it: no segment (the file is not damaged, the read is dropped).
  if (BuildRefusalCount() != refusals) return nullptr;
  // The segment is built from the local arrays first; only then do its points enter the shared
  // store and get their ids. Until it is returned this function owns it and must delete it on a
  // refusal.
  auto* s = new NurbsSegment<double>();
  s->AllocSeg(pts, &weights, 3, false);
  for (int k = 0; k < s->Count(); ++k) s->PM(k)->pntId = store.AddNewPoint(pts.items[k], GrowStep(n, k));
  if (BuildRefusalCount() != refusals) {
    delete s;
    return nullptr;
  }
  return s;
}

// The segments of one curve; false when the input ends or a segment is refused.
bool ReadSegs(shapefile::In& in, Cur& cur, Points<double>& store, int segCount, bool v1) {
  for (int k = 0; k < segCount; ++k) {
    int n;
    if (v1 ? !in.Label("segpntcount", n) : !in.Int(n)) return false;
    NurbsSegment<double>* s = ReadSeg(in, store, n, v1);
    if (!s) return false;
    // A negative result means the list did not take the segment, so it is still owned here.
    // Segments added earlier belong to cur, which the caller deletes on false.
    if (cur.segs.AddOwned(static_cast<BaseSegment<double>*>(s), GrowStep(segCount, k)) < 0) {
      delete s;
      return false;
    }
  }
  return true;
}

// Joins the segments into one chain (closed for a 2D shape) and appends the curve.
void FinishCur(Curs& curs, Cur* cur, bool closed, int grow) {
  // The order matters: the joints are made before the closing is refreshed, and the box is taken
  // last, from the finished chain.
  cur->closed = closed;
  BaseSegment<double>::RefreshNewPnt(*curs.points, cur->segs, closed);
  if (closed) cur->RefreshClosed();
  cur->RefreshBox();
  if (curs.curves.AddOwned(cur, grow) < 0) delete cur;  // no room: the refusal fails the read
}

// Line order of version 2: type, size, for 2D the number of curves, then per curve its colour,
// segment count and segments. WriteFile and WriteCur must keep the same order.
bool ReadV2(shapefile::In& in, const Kind& kind, Curs& curs, int32_t& shapeType, Vec3<double>& size) {
  EmptyCurs(curs);
  int type;
  double c[3];
  if (!in.Int(type)) return false;
  shapeType = type;
  if (!in.Reals(c, 3)) return false;
  size = Vec3<double>(c[0], c[1], c[2]);
  // A 1D file has no curve count line; it holds exactly one curve.
  int curCount = 1;
  if (kind.twoD && !in.Count(curCount)) return false;
  for (int i = 0; i < curCount; ++i) {
    int colour, segCount;
    if (!in.Int(colour) || !in.Count(segCount)) return false;
    Cur* cur = new Cur(*curs.points);
    cur->sketchColor = colour;
    if (!ReadSegs(in, *cur, *curs.points, segCount, false)) {
      delete cur;
      return false;
    }
    FinishCur(curs, cur, kind.twoD, GrowStep(curCount, i));
  }
  return true;
}

bool ReadV1(shapefile::In& in, const Kind& kind, Curs& curs, int32_t& shapeType, Vec3<double>& size) {
  double x, y;
  if (WFScanf(in.b.file, "origin dim %lf %lf\n", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y))
    return false;
  size.x = x;
  size.y = y;
  int colour, segCount;
  if (!in.Label("sketch color", colour) || !in.Label("segcount", segCount) || segCount < 0) return false;
  Cur* cur = new Cur(*curs.points);
  cur->sketchColor = colour;
  if (!ReadSegs(in, *cur, *curs.points, segCount, true)) {
    delete cur;
    return false;
  }
  // Version 1 stores no shape type; a 1D shape gets type 0, a 2D shape keeps the one it has.
  if (!kind.twoD) shapeType = 0;
  FinishCur(curs, cur, kind.twoD, 1);
  return true;
}

// The caller opens and closes f. loaded and state change only after the whole file was read, and a
// version other than 1 or 2 fails like a damaged file.
bool ReadFile(FILE* f, const Kind& kind, Shape& shape, Curs& curs, int32_t& shapeType) {
  shapefile::Lent lent(f);
  shapefile::In in{lent.b};
  long long version = 0;
  // The pattern holds "1D" or "2D" as literal text, so a file of the other kind stops matching
  // before the number and is refused.
  if (WFScanf(f, kind.header, &version) != 1) return false;
  bool ok = false;
  if (version == 2)
    ok = ReadV2(in, kind, curs, shapeType, shape.dimension);
  else if (version == 1)
    ok = ReadV1(in, kind, curs, shapeType, shape.dimension);
  if (!ok) return false;
  shape.loaded = true;
  shape.state = 1;
  return true;
}

bool WriteCur(FILE* f, const Curs& curs, const Cur& c) {
  bool ok = Out(WFPrintf(f, "%d\n%d\n", c.SketchColor(), c.segs.count));
  for (int j = 0; ok && j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    ok = Out(WFPrintf(f, "%d\n", s.Count()));
    for (int k = 0; ok && k < s.Count(); ++k) {
      Vec3<double> p;
      // The position comes from the point store when the id is valid there; otherwise the segment
      // works it out. The weight is written last, as the version 2 reader expects.
      const int id = s.Pnt(k);
      if (id >= 0 && id < curs.points->Count())
        p = curs.points->Pos(id);
      else
        s.CalcCP(p, k);
      ok = Out(WFPrintf(f, "%lf %lf %lf %lf\n", p.x, p.y, p.z, s.Weight(k)));
    }
  }
  return ok;
}

// Saving a shape read from a version 1 file turns it into version 2. Each write runs only while ok
// holds, so the first failure ends the output and is returned.
bool WriteFile(FILE* f, const Kind& kind, const Shape& shape, const Curs& curs, int shapeType) {
  bool ok = Out(WFPrintf(f, kind.twoD ? "shape library 2D version %d\n" : "shape library 1D version %d\n", 2));
  ok = ok && Out(WFPrintf(f, "%d\n", shapeType)) && shapefile::OutPnt(f, shape.dimension);
  if (kind.twoD) ok = ok && Out(WFPrintf(f, "%d\n", curs.curves.count));
  for (int i = 0; ok && i < curs.curves.count; ++i) ok = WriteCur(f, curs, curs.C(i));
  return ok;
}

// Fits the shape's proportions into the unit square, centred; a size that is not positive on
// both sides draws unscaled.
void FitAspect(BThumbDraw& draw, const Vec3<double>& size) {
  const double w = size.x, h = size.y;
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
  // The shorter side shrinks and is centred: a size of 4 by 2 gives scaleY 0.5 and offsetY 0.25,
  // one of 1 by 4 gives scaleX 0.25 and offsetX 0.375.
  if (w > h) {
    draw.scaleY = h / w;
    draw.offsetY = (1 - draw.scaleY) * 0.5;
  } else {
    draw.scaleX = w / h;
    draw.offsetX = (1 - draw.scaleX) * 0.5;
  }
}

void DrawThumb(BThumbDraw& draw, const Kind& kind, const Curs& curs, int shapeType, const Vec3<double>& size) {
  // FitAspect sets one axis at most, so values left from an earlier thumbnail must be cleared
  // here. The letter is drawn before the fitting, so the shape's proportions do not move it.
  draw.scaleX = draw.scaleY = 1;
  draw.offsetX = draw.offsetY = 0;
  if (shapeType == 0 || shapeType == 1) {
    char letter[2] = {kind.letters[shapeType][0], 0};
    Vec3<double> at(0, 1, 0);
    draw.DRAW_TEXT(letter, at, 10);
  }
  FitAspect(draw, size);
  if (kind.twoD) {
    for (int i = 0; i < curs.curves.count; ++i) draw.DRAW_CURVE(curs.C(i));
  } else if (curs.curves.count > 0) {
    // The last curve stands for a 1D shape, the same one IsPresetValid tests.
    draw.DRAW_CURVE(curs.C(curs.curves.count - 1));
  }
}

void DrawInto(BBox<double>& box, Elements& target, const Kind& kind, const Shape& shape, const Curs& curs) {
  // Without curves, target and box stay as they were.
  if (curs.curves.count == 0) return;
  target.Reset(true);
  if (shape.elements)
    for (int j = 0; j < shape.elements->mats.count; ++j)
      target.mats.AddOwned(shape.elements->mats.items[j]->Clone(), shape.elements->mats.count);
  // The curves are copied because the scaling below moves points, and the shape's own must not
  // move.
  Curs tmp;
  for (int i = 0; i < curs.curves.count; ++i) tmp.AddCurEx(*tmp.points, curs.C(i), curs.curves.count);
  const double w = shape.dimension.x, h = shape.dimension.y;
  const double longer = std::max(w, h);
  // Without a positive side the shape is drawn at its stored size.
  const double k = longer > 0 && std::isfinite(longer) ? 1 / longer : 1;
  CSys<double> cs;
  cs.O = Vec3<double>(0, 0, 0);
  cs.I = (w != 0 ? Vec3<double>(w, 0, 0) : Vec3<double>(1, 0, 0)) * k;
  cs.J = (h != 0 ? Vec3<double>(0, h, 0) : Vec3<double>(0, 1, 0)) * k;
  cs.K = Vec3<double>(0, 0, 1);
  for (int i = 0; i < tmp.curves.count; ++i) {
    Cur& c = tmp.C(i);
    c.closed = kind.twoD;
    BaseSegment<double>::RefreshNewPnt(*tmp.points, c.segs, c.closed);
  }
  tmp.TransfPointsCsToWorld(cs);
  // Boxes are taken after the transform; earlier ones would describe the unscaled curves.
  for (int i = 0; i < tmp.curves.count; ++i) tmp.C(i).RefreshBox();
  target.WriteCurs(tmp.curves, *tmp.points, nullptr);
  tmp.CalcBox(box);
}

void DrawLabels(Viewport& vp, const Kind& kind, const Shape& shape, int shapeType) {
  if (kind.twoD && (shapeType == 0 || shapeType == 1)) vp.DRAW_TEXT(Vec3<double>(0, 0, 0), kind.letters[shapeType], 0);
  const int h = vp.pixBox.max.y - vp.pixBox.min.y;
  const char* name = shape.identifier.name.Text();
  // The name sits 16 pixels short of the viewport's height: y is 464 when the height is 480.
  vp.DRAW_TEXT(Vec3<double>(0, h - 16, 0), name ? name : "", 0);
}

}  // namespace

// ---------------------------------------------------------------- CurveShape

namespace {
// Lets the shared functions take the kind as a plain argument, so they need not be templates
// themselves.
template <bool TwoD>
constexpr const Kind& KindOf() {
  return TwoD ? kTwoD : kOneD;
}
}  // namespace

template <bool TwoD>
CurveShape<TwoD>::CurveShape(Elements& el, e_LibType type) {
  elements = &el;
  identifier.type = type;
  // The z size is 0 here, not the 1 of the base, as these shapes are flat.
  dimension = Vec3<double>(1, 1, 0);
}

template <bool TwoD>
CurveShape<TwoD>::~CurveShape() {
  EmptyCurs(curs);
}

template <bool TwoD>
bool CurveShape<TwoD>::LoadFile(const char* r, const char* folder, const char* file) {
  return ReadLoadPath(r, folder, file, [this](FILE* f) { return LoadStream(f); });
}

template <bool TwoD>
bool CurveShape<TwoD>::LoadStream(FILE* f) {
  // Works on a file that is already open; storing the path, closing the file and the error box are
  // left to ReadLoadPath.
  return ReadFile(f, KindOf<TwoD>(), *this, curs, shapeType);
}

template <bool TwoD>
bool CurveShape<TwoD>::SaveFile(const char* path) {
  // The 1D format has no curve count, so with no curve the file would be incomplete and with two
  // the second would never be read back.
  if (!TwoD && curs.curves.count != 1) return false;
  return WriteFileReplacing(path, [this](FILE* f) { return SaveStream(f); });
}

template <bool TwoD>
bool CurveShape<TwoD>::SaveStream(FILE* f) const {
  return WriteFile(f, KindOf<TwoD>(), *this, curs, shapeType);
}

template <bool TwoD>
bool CurveShape<TwoD>::IsPresetValid() const {
  if (TwoD) return curs.curves.count > 0;
  // The count is tested first; with no curves the index would be -1.
  return curs.curves.count > 0 && curs.C(curs.curves.count - 1).segs.count > 0;
}

template <bool TwoD>
void CurveShape<TwoD>::DrawGx(BBox<double>& box, Elements& target) {
  DrawInto(box, target, KindOf<TwoD>(), *this, curs);
}

template <bool TwoD>
void CurveShape<TwoD>::DrawHelpersGx(Viewport& vp) {
  DrawLabels(vp, KindOf<TwoD>(), *this, shapeType);
}

template <bool TwoD>
void CurveShape<TwoD>::drawShapeThumb(BThumbDraw& draw, bool) {
  DrawThumb(draw, KindOf<TwoD>(), curs, shapeType, dimension);
}

template <bool TwoD>
bool CurveShape<TwoD>::IsGeometry() const { return true; }
template <bool TwoD>
const char* CurveShape<TwoD>::Ext() const { return TwoD ? ".s2d" : ".s1d"; }
template <bool TwoD>
bool CurveShape<TwoD>::IsSHapeRTBool() const { return true; }
template <bool TwoD>
int CurveShape<TwoD>::getShapeID() const { return TwoD ? 1 : 0; }
template <bool TwoD>
Curs* CurveShape<TwoD>::CursM() { return &curs; }
template <bool TwoD>
Curs* CurveShape<TwoD>::CursMP() { return &curs; }

namespace curve_shape_detail {

void Refuse(const char* text) { sys.ObjDefer()->MessageError(text, ""); }

// The box seen in vp: the eight corners' box in the view frame, its bottom face as four lines.
void OutlineBox(Viewport& vp, const BBox<double>& box) {
  // An invalid box has no corners worth drawing.
  if (!box.valid) return;
  VectorArray<Vec3<double>, double> corners;
  // Bits 0, 1 and 2 of k pick max or min in x, y and z: k = 5 gives max x, min y, max z.
  for (int k = 0; k < 8; ++k)
    corners.Add(Vec3<double>(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                             k & 4 ? box.max.z : box.min.z), 8);
  BBox<double> seen;
  vp.viewCs.CalcBoxWorldToCs(seen, corners);
  VectorArray<Vec3<double>, double> face;
  vp.viewCs.OutlineBOXbottom(face, seen);
  // The modulo closes the outline: the fourth line runs from corner 3 back to corner 0.
  for (int k = 0; k < 4; ++k) vp.DRAW_LINE(face.items[k], face.items[(k + 1) % 4], 1);
}

}  // namespace curve_shape_detail

template <bool TwoD>
bool CurveShape<TwoD>::CreateShape(GObj* source, int* cursor, int type) {
  using curve_shape_detail::Refuse;
  // Curves are appended to curs, which is not emptied here, so this is meant for a shape that
  // holds none yet; a missing source counts as having no curves.
  const int n = source ? source->curs.curves.count : 0;
  if (n == 0) {
    Refuse("No curve in scene!");
    return false;
  }
  int at = 0;
  if (cursor) at = WrapIndex(*cursor, n);
  Curs& from = source->curs;
  if constexpr (!TwoD) {
    // The cursor moves on before the test, so after a refused closed curve the next call tries the
    // one that follows.
    if (cursor) *cursor = at + 1;
    if (from.C(at).closed) {
      Refuse("1D shape must be opened curve");
      return false;
    }
    curs.AddCurEx(*curs.points, from.C(at), 1);
  } else {
    if (type == 1) {
      // All curves are checked before any is copied, so a refusal leaves curs unchanged. This type
      // takes every curve and neither uses nor moves the cursor.
      for (int i = 0; i < n; ++i)
        if (!from.C(i).closed) {
          Refuse("2D shape must have closed curves!");
          return false;
        }
      curs.AddCurs(*curs.points, from);
    } else if (type == 0) {
      if (!from.C(at).closed) {
        Refuse("2D shape must be closed curve!");
        return false;
      }
      // Maps the chosen curve's points from the source's store into the shape's own, since point
      // ids are valid only within their store.
      Remap<double> remap(*curs.points, *from.points, 0);
      curs.AddCurEx(remap, from.C(at), 1);
      if (cursor) *cursor = at + 1;
    } else {
      return false;
    }
  }
  loaded = true;
  shapeType = type;
  if constexpr (TwoD)
    return curs.NormalizeShape2d(dimension, type, 6);
  else
    return curs.NormalizeShape1d(dimension, type, 6);
}

// Shows what CreateShape would take with the same arguments. The cursor is only read here, so
// redrawing does not change which curve comes next.
template <bool TwoD>
void CurveShape<TwoD>::drawShapeViewport(Viewport* vp, int type, GObj* source, int* cursor) {
  const int n = source ? source->curs.curves.count : 0;
  if (!vp || n == 0 || (type != 0 && type != 1)) return;
  Curs& from = source->curs;
  Cur& c = from.C(cursor ? WrapIndex(*cursor, n) : 0);
  // A 1D shape of type 0 is shown as a straight line from the start of its first segment to the
  // end of its last; the other cases show a box outline.
  if (!TwoD && type == 0) {
    if (c.segs.count == 0) return;
    const BaseSegment<double>& first = *c.segs.items[0];
    const BaseSegment<double>& last = *c.segs.items[c.segs.count - 1];
    Vec3<double> a, b;
    first.CalcPnt(a, first.StartT());
    last.CalcPnt(b, last.EndT());
    vp->DRAW_LINE(a, b, 1);
    return;
  }
  BBox<double> box;
  if (TwoD && type == 1) {
    // Each box is refreshed before they are combined, so the outline follows the curves as they
    // are now. This updates the boxes kept in the source's curves.
    for (int i = 0; i < n; ++i) from.C(i).RefreshBox();
    from.CalcBox(box);
  } else {
    c.RefreshBox();
    box = c.box;
  }
  curve_shape_detail::OutlineBox(*vp, box);
}

// The member bodies are defined in this source file, so both forms are instantiated here for other
// files to link against.
template class CurveShape<false>;
template class CurveShape<true>;
