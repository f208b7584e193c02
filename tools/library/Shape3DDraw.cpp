// Drawing a 3D shape: the rendered preview, its helpers, the overlay where it is being defined
// and the library thumbnail.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mesh/Elements.h"
#include "tools/library/BThumbDraw.h"
#include "tools/library/Shape3D.h"
#include "view/Viewport.h"

namespace s3draw {

constexpr const char* kWinDoorLabels[] = {"front", "front-back"};
constexpr const char* kShingleLabels[] = {"shingle",  "left",     "right",      "top",         "top-start", "top-end",
                                          "slope",    "slope-end", "barge-left", "barge-right", "connect"};
constexpr const char* kElementLabels[] = {"1-pivot", "2-pivot"};
constexpr const char* kFurnitureLabels[] = {"floor", "wall"};

// An index outside the table gives an empty string instead of a read past its end, so a part kind
// with no entry yields blank text.
template <int N>
const char* LabelOf(const char* const (&texts)[N], int i) {
  return i >= 0 && i < N ? texts[i] : "";
}

// The thumbnail view frames: a view from above for shapes that lie on the floor, a view from the
// front for the others.
const CSys<double> kThumbFloorView{{0.7825458632811686, 0.6194294552950832, 0.06268270713974564},
                                   {-0.3604866558388586, 0.36871186888203816, 0.8567969005007143},
                                   {0.507613379279592, -0.6930791496346944, 0.5118300006037179},
                                   {0, 0, 0}};
const CSys<double> kThumbFrontView{{0.8574929257125443, 0, 0.5144957554275266},
                                   {0.16151387344901041, 0.9494472740166542, -0.26918978908168406},
                                   {0.4884865924838042, -0.3139265421437704, 0.8141443208063404},
                                   {0, 0, 0}};

const CSys<double> kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

// 1 / the largest dimension: the preview shows the shape at its proportions, largest side 1.
double PreviewScale(const Vec3<double>& d) {
  const double m = std::max({d.x, d.y, d.z});
  // Sizes of 2, 0.5 and 1 give 0.5; a largest side that is zero, negative or not finite falls back
  // to 1 rather than dividing by it.
  return m > 0 && std::isfinite(m) ? 1 / m : 1;
}

// Outline and pivot points are stored as fractions of the size, so each coordinate takes its own
// dimension first and the common scale after.
Vec3<double> Times(const Vec3<double>& p, const Vec3<double>& d, double s) {
  return Vec3<double>(p.x * d.x * s, p.y * d.y * s, p.z * d.z * s);
}

void DrawThumbText(BThumbDraw& draw, const char* text, Vec3<double> at, int colour) {
  // The zeroed buffer and the limit of 31 characters keep the text terminated; a longer label is
  // cut.
  char buf[32] = {};
  std::strncpy(buf, text, sizeof buf - 1);
  draw.DRAW_TEXT(buf, at, colour);
}

}  // namespace s3draw

// A null result means the type has no labels, and callers then draw nothing; an empty string means
// a labelled type whose index is out of range.
const char* Shape3D::PartLabel() const {
  switch (int(identifier.type)) {
    case 3:
    case 4:
      return s3draw::LabelOf(s3draw::kWinDoorLabels, partKind);
    case 7:
      return s3draw::LabelOf(s3draw::kShingleLabels, partKind);
    case 8:
      // One pivot picks index 0 and two pick index 1; no pivots gives -1, which LabelOf turns into
      // an empty string.
      return s3draw::LabelOf(s3draw::kElementLabels, pivots.count - 1);
    case 9:
      return s3draw::LabelOf(s3draw::kFurnitureLabels, partKind);
    default:
      return nullptr;
  }
}

// Mode 0 writes geometry without instance records, for nested shapes as well.
void Shape3D::PlaceAtRealSize(Polys& out) { _TransfShape(out, s3draw::kIdentity, dimension, 0); }

void Shape3D::DrawGx(BBox<double>& b, Elements& target) {
  // Returning here leaves both the target and the box as the caller passed them, even if the shape
  // has an outline.
  if (polys.pnts.Count() == 0 && polys.pols.count == 0 && polys.surfs.count == 0 && polys.insts.count == 0) return;
  target.Reset(true);
  // The target gets its own clones in the order of the source list; without elements it gets none.
  if (elements)
    for (int j = 0; j < elements->mats.count; ++j)
      target.mats.AddOwned(elements->mats.items[j]->Clone(), elements->mats.count);
  Polys tmp(target);
  PlaceAtRealSize(tmp);
  // The shape is built at real size and then shrunk evenly: a dimension of 2 by 1 gives s = 0.5
  // and a preview of 1 by 0.5.
  const double s = s3draw::PreviewScale(dimension);
  const CSys<double> scale{{s, 0, 0}, {0, s, 0}, {0, 0, s}, {0, 0, 0}};
  tmp.TransfRightCStoPlatfCS(scale);
  target.WritePolys(tmp.pols, tmp.uvMaps, nullptr);
  b.SetAccumStart();
  if (tmp.pnts.Count() > 0) b.Set(tmp.pnts);
  // The outline joins the box because DrawHelpersGx draws it at this same scale, and it may reach
  // beyond the polygons.
  for (int k = 0; k < outline.count; ++k) b.AddPnt(s3draw::Times(outline.items[k], dimension, s));
}

void Shape3D::DrawHelpersGx(Viewport& vp) {
  if (!IsPresetValid()) return;
  const double s = s3draw::PreviewScale(dimension);
  auto at = [&](const Vec3<double>& p) { return s3draw::Times(p, dimension, s); };
  for (int k = 0; k + 1 < outline.count; ++k) vp.DRAW_LINE(at(outline.items[k]), at(outline.items[k + 1]), 0);
  // A single pivot has no partner to be joined to, so it gets a cross; with more, lines run from
  // the first to each other one, and with none the loop does not run.
  if (pivots.count == 1) {
    vp.DRAW_CROSS(at(pivots.items[0]), 6, s3draw::kIdentity, 5);
  } else {
    for (int k = 1; k < pivots.count; ++k) vp.DRAW_LINE(at(pivots.items[0]), at(pivots.items[k]), 5);
  }
  if (const char* label = PartLabel()) vp.DRAW_TEXT(Vec3<double>(0, 0, 0), label, 0);
  // The name's y is counted from the viewport's pixel height: at 400 pixels it is 384, while the
  // part label stays at 0.
  const int h = vp.pixBox.max.y - vp.pixBox.min.y;
  const char* name = identifier.name.Text();
  vp.DRAW_TEXT(Vec3<double>(0, h - 16, 0), name ? name : "", 0);
}

void Shape3D::drawShapeViewport(Viewport* vp, CSys<double>& placed) {
  if (!vp || !IsPresetValid()) return;
  // Here the placed frame carries the size, so points go through it as stored, without dimension
  // or preview scale.
  auto at = [&](const Vec3<double>& p) {
    Vec3<double> w;
    placed.CalcPntCsToWorld(w, p);
    return w;
  };
  for (int k = 0; k + 1 < outline.count; ++k) vp->DRAW_LINE(at(outline.items[k]), at(outline.items[k + 1]), 5);
  for (int k = 0; k < pivots.count; ++k) {
    vp->DRAW_CROSS_SCR(at(pivots.items[k]), 6, 2);
    if (k > 0) vp->DRAW_LINE(at(pivots.items[0]), at(pivots.items[k]), 5);
  }
  const Vec3<double>& O = placed.O;
  const Vec3<double>& I = placed.I;
  const Vec3<double>& J = placed.J;
  const int type = int(identifier.type);
  if (type == 3 || type == 4) {
    const Vec3<double> c[4] = {O, O + I, O + I + J, O + J};
    for (int k = 0; k < 4; ++k) {
      vp->DRAW_LINE(c[k], c[(k + 1) % 4], 2);
      vp->DRAW_CROSS_SCR(c[k], 6, 2);
    }
    // Part kind 1, labelled "front-back", repeats the opening rectangle one K behind the first.
    if (partKind == 1)
      for (int k = 0; k < 4; ++k) vp->DRAW_LINE(c[k] - placed.K, c[(k + 1) % 4] - placed.K, 2);
  } else if (type == 5 || type == 6) {
    vp->DRAW_AXIS(O, O + I, 2);
    if (vp->IsUcsTop(placed) || vp->PAxis() == 6 || vp->PAxis() == 7) {
      vp->DRAW_HAXIS(O, O + J, 2);
      vp->DRAW_HAXIS(O + I, O + I + J, 2);
      // The pattern limits are fractions along I: a value of 0.25 draws its line a quarter of the
      // way from O.
      for (double u : {patternRange.x, patternRange.y}) vp->DRAW_LINE(O + I * u, O + I * u + J, 5);
    }
  }
  const Vec3<double> offsets[3] = {UnitVec(J), UnitVec(I), UnitVec(I + J)};
  for (int a = 0; a < 3; ++a) {
    const Vec3<double> off = offsets[a] * (-10 * vp->PixSize());
    for (int k = 0; k < intervals[a].count; ++k) {
      // Only coordinate a is set; the mark lies on its axis because the other two are expected to
      // start at zero.
      Vec3<double> lo, hi;
      lo[a] = intervals[a].items[k].min;
      hi[a] = intervals[a].items[k].max;
      const Vec3<double> p = at(lo) + off, q = at(hi) + off;
      vp->DRAW_PNT(p, 2, 1);
      vp->DRAW_PNT(q, 2, 1);
      vp->DRAW_LINE(p, q, 1);
    }
  }
}

void Shape3D::drawShapeThumb(BThumbDraw& draw, bool withLabel) {
  if (!IsPresetValid()) return;
  const int type = int(identifier.type);
  const CSys<double>& view =
      type == 2 || type == 7 || (type == 9 && partKind == 0) ? s3draw::kThumbFloorView : s3draw::kThumbFrontView;
  Polys tmp(*elements);
  PlaceAtRealSize(tmp);
  VectorArray<Vec3<double>, double> line, piv;
  for (int k = 0; k < outline.count; ++k) line.Add(s3draw::Times(outline.items[k], dimension, 1), outline.count);
  for (int k = 0; k < pivots.count; ++k) piv.Add(s3draw::Times(pivots.items[k], dimension, 1), pivots.count);
  // After this step x and y span the picture and z is depth, so the fitting below needs only x and
  // y.
  view.CalcPntsWorldToCs(tmp.pnts);
  view.CalcPntsWorldToCs(line, line);
  view.CalcPntsWorldToCs(piv, piv);

  // Outline and pivots count towards the extent too, otherwise lines outside the polygons would
  // fall off the thumbnail.
  BBox<double> ext;
  ext.SetAccumStart();
  for (int i = 0; i < tmp.pnts.Count(); ++i) ext.AddPnt(tmp.pnts.Pos(i));
  for (int k = 0; k < line.count; ++k) ext.AddPnt(line.items[k]);
  for (int k = 0; k < piv.count; ++k) ext.AddPnt(piv.items[k]);
  const Vec3<double> shift(-ext.min.x, -ext.min.y, 0);
  for (int i = 0; i < tmp.pnts.Count(); ++i) tmp.pnts.pnts.items[i].pos += shift;
  for (int k = 0; k < line.count; ++k) line.items[k] += shift;
  for (int k = 0; k < piv.count; ++k) piv.items[k] += shift;
  const double mx = std::fabs(ext.max.x - ext.min.x), my = std::fabs(ext.max.y - ext.min.y);
  const double m = std::max(mx, my);
  // A shape without extent (a single point) is drawn unscaled.
  const bool scaled = m > 0 && std::isfinite(m);
  // One scale for both directions keeps the proportions, and the shorter side is centred: 4 wide
  // by 2 high gives scale 0.25 and offsetY 0.25, so the drawing fills 0.25 to 0.75 in height.
  draw.scaleX = draw.scaleY = scaled ? 1 / m : 1;
  draw.offsetX = scaled && mx <= my ? (my - mx) * 0.5 / my : 0;
  draw.offsetY = scaled && mx > my ? (mx - my) * 0.5 / mx : 0;

  for (int j = 0; j < tmp.pols.count; ++j) {
    const Pol* p = tmp.pols.items[j];
    const int n = p ? p->points.count : 0;
    for (int e = 0; e < n; ++e) {
      // The modulo closes the polygon by joining its last point to the first.
      Vec3<double> a = tmp.pnts.Pos(p->points.items[e]), b = tmp.pnts.Pos(p->points.items[(e + 1) % n]);
      draw.DRAW_LINE_SEG(a, b, 3);
    }
  }
  for (int k = 0; k + 1 < line.count; ++k) draw.DRAW_LINE_SEG(line.items[k], line.items[k + 1], 10);
  for (int k = 1; k < piv.count; ++k) draw.DRAW_LINE_SEG(piv.items[0], piv.items[k], 15);
  if (withLabel) {
    // The label is placed in thumbnail units, so the fitted scale and offset must be dropped
    // first; that is why it is drawn last.
    draw.scaleX = draw.scaleY = 1;
    draw.offsetX = draw.offsetY = 0;
    if (const char* label = PartLabel()) s3draw::DrawThumbText(draw, label, Vec3<double>(0, 1, 0), 1);
  }
}
