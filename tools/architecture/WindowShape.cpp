/*
 * Builds a window's flat frame as owned line and arc segments, then derives closed loops from it.
 * AllocFrameHV lays down the bars, top and jamb pieces and stamps their side ids; AllocOutInLoops
 * clones them into loops with the opening first, so it must run second. The Calc methods read that
 * result and append to the caller's list: the outer frame offsets loop 0, the inner frames offset
 * the loops after it, and the sill starts from the bottom row. Side ids carried by the clones
 * choose the offset distances. A refused size or top type leaves the lists empty, and the Calc
 * methods then add nothing.
 */
#include "tools/architecture/WindowShape.h"

#include <algorithm>
#include <cmath>

#include "cells/TagValue.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "math/Angles.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectToolSize.h"

namespace window_shape_detail {

using Segs = WindowShape::Segs;
using V3 = Vec3<double>;

// Single-precision 1e-5: the smallest glazed width or height that is built.
constexpr double kMinGlazed = 9.999999747378752e-06;
// Angle tolerance handed to ReduceLines for the opening and the top loop, whose sides may consist
// of several pieces in line.
constexpr double kMergeAngle = 0.001;
// The steepest triangle top: at a right angle its apex would stand some 1e16 above the window.
constexpr double kMaxTriangleSlope = 89 * kDeg1;

// The caller takes ownership, here by passing the result straight to AddOwned.
BaseSegment<double>* Line(V3 const& a, V3 const& b) { return new LineSegment<double>(a, b); }

// A null source is skipped, so callers can pass a missing jamb piece without a test. Cloning lets
// a loop be reduced without touching the frame segments.
void AddCopy(Segs& out, BaseSegment<double> const* s) {
  if (s) out.AddOwned(s->Clone(), 4);
}

// Reverses the clone, not the source: frame pieces keep running left to right or bottom to top,
// while the loop needs them the other way round.
void AddRevCopy(Segs& out, BaseSegment<double> const* s) {
  if (!s) return;
  BaseSegment<double>* c = s->Clone();
  c->Reverse();
  out.AddOwned(c, 4);
}

void SetIds(Segs& segs, int id) {
  for (int k = 0; k < segs.count; ++k)
    if (segs.items[k]) segs.items[k]->segId = id;
}

// A count as the shape builds it: at least 1, at most the cap.
int HeldCount(int v) { return std::clamp(v, 1, WindowShape::kMaxCount); }

// Relies on the connector kinds being numbered from kOSegToNext upwards, after the base and offset
// kinds.
bool IsConnector(OffsetSegCS<double> const& p) { return p.kind >= kOSegToNext; }

// The closed chain offset segment by segment, then the pieces copied out with their sources' ids.
void OffsetLoop(Container<Container<OffsetSegCS<double>>>& chunks, Segs const& loop, double const* dists,
                e_Orient side, double tol) {
  // One parameter per loop segment, in the same order, so dists must hold at least loop.count
  // values.
  Container<NOffsetParam<double>> params;
  for (int k = 0; k < loop.count; ++k) params.AddOwned(new NOffsetParam<double>(dists[k], tol, side, 0), loop.count);
  OffsetSegCS<double>::OffsetNSegToOSegCS(chunks, loop, params, true, nullptr, tol);
}

// The qualified Clone call bypasses the virtual one and copies just the NURBS part, so the result
// no longer depends on the offset piece or its baseSeg. The source's side id is carried over when
// it has one.
BaseSegment<double>* NurbsCopy(OffsetSegCS<double> const& piece) {
  BaseSegment<double>* c = piece.NurbsSegment<double>::Clone();
  if (piece.baseSeg && piece.baseSeg->segId >= 0) c->segId = piece.baseSeg->segId;
  return c;
}

}  // namespace window_shape_detail

WindowShape::WindowShape(WindowShapeOpt const& opt, RectToolSize const& size, Vec4<double> const& insets) {
  AllocFrameHV(opt, size, insets);
  AllocOutInLoops();
}

// The lists are added to without being cleared, so this expects the empty lists the constructor
// gives it.
void WindowShape::AllocFrameHV(WindowShapeOpt const& opt, RectToolSize const& size, Vec4<double> const& insets) {
  using namespace window_shape_detail;
  const double W = size.Val(RectToolSize::TAG_X), H = size.Val(RectToolSize::TAG_Y);
  // Right and top insets are added, so they are negative to shrink the area: width 2 with insets.x
  // 0.1 and insets.z -0.1 gives L -0.9, R 0.9 and iw 1.8.
  const double L = insets.x - W / 2, B = insets.y - H / 2, R = W / 2 + insets.z, T = H / 2 + insets.w;
  const double iw = R - L, ih = T - B;
  // Written as a positive test so that a NaN size builds nothing too.
  if (!(iw >= kMinGlazed) || !(ih >= kMinGlazed)) return;

  const double alpha = OptTagDbl(&opt, WindowShapeOpt::TAG_TOP_SLOPE, 0);
  int type = OptTagInt(&opt, WindowShapeOpt::TAG_TOP_TYPE, kWinTopFlat);
  const bool triangle = type == kWinTopTriangle || type == kWinTopTriangleRight || type == kWinTopTriangleLeft;
  // k is the rise of a straight slope over the full width; a symmetric top uses k / 2 because its
  // apex stands at half the width.
  const double k = iw * std::tan(triangle ? std::min(alpha, kMaxTriangleSlope) : alpha);
  // k / s simplifies to iw / (1 + cos alpha), the length of both tangents of an arc that leaves
  // one side at alpha and is level at the other; h is that arc's rise. With iw 2 and alpha 60
  // degrees, k is 3.464, s 2.598, r 1.333 and h 1.155.
  const double s = std::tan(alpha) + std::sin(alpha);
  double r = 0, h = 0;
  // A zero slope would divide by zero and a NaN slope would spread into the points; both give a
  // flat top. This runs before the type check, so an unlisted type with zero slope also becomes
  // flat.
  if (s == 0 || !std::isfinite(s)) {
    type = kWinTopFlat;
  } else {
    r = k / s;
    h = r * std::sin(alpha);
  }
  if (type < kWinTopFlat || type > kWinTopArchLeft) return;

  const int hCount = OptTagInt(&opt, WindowShapeOpt::TAG_H_COUNT, 1);
  const int hc = HeldCount(hCount), vc = HeldCount(OptTagInt(&opt, WindowShapeOpt::TAG_V_COUNT, 1));
  const double cx = (L + R) / 2;
  const V3 LB(L, B, 0), RB(R, B, 0), LT(L, T, 0), RT(R, T, 0);
  V3 S = LT, E = RT;

  // Both ends are computed from the index with the same expression, so neighbouring pieces meet at
  // identical coordinates, and the columns use that expression for x too.
  auto addRow = [&](double y) {
    Segs& row = rows.AddEmptyM(hc + 1);
    for (int j = 0; j < vc; ++j) row.AddOwned(Line(V3(L + j * iw / vc, y, 0), V3(L + (j + 1) * iw / vc, y, 0)), vc);
  };
  auto addColumns = [&](int pieces) {
    for (int c = 0; c <= vc; ++c) {
      Segs& col = columns.AddEmptyM(vc + 1);
      const double x = L + c * iw / vc;
      for (int m = 0; m < pieces; ++m)
        col.AddOwned(Line(V3(x, B + m * ih / pieces, 0), V3(x, B + (m + 1) * ih / pieces, 0)), pieces);
    }
  };

  if (type == kWinTopFlat) {
    for (int i = 0; i <= hc; ++i) addRow(B + i * ih / hc);
    addColumns(hc);
  } else {
    // With a shaped top, the area under it counts as one of the hc rows. For hc 3 the bars lie at
    // B, the middle and T, giving two rows of panes plus the top. With hc 1 there is just the
    // bottom line, and the column count has no effect.
    const bool barred = hc >= 2;
    if (barred) {
      for (int i = 0; i < hc; ++i) addRow(B + i * ih / (hc - 1));
      addColumns(hc - 1);
    } else {
      rows.AddEmptyM(1).AddOwned(Line(LB, RB), 1);
    }
    switch (type) {
      case kWinTopTriangle:
        top.AddOwned(Line(LT, V3(cx, T + k / 2, 0)), 2);
        top.AddOwned(Line(V3(cx, T + k / 2, 0), RT), 2);
        break;
      case kWinTopArch:
        // The middle point is where the end tangents meet, which climbs without bound as alpha
        // nears a right angle. Above 60 degrees the arch is therefore split at its apex, and each
        // half uses r / 2 and h / 2, which stay finite.
        if (alpha <= 1.0471975511965979) {
          top.AddOwned(NurbsSegment<double>::CreateArc(LT, V3(cx, T + k / 2, 0), RT), 2);
        } else {
          const V3 apex(cx, T + h / 2, 0);
          top.AddOwned(NurbsSegment<double>::CreateArc(LT, V3(cx - r / 2, T + h / 2, 0), apex), 2);
          top.AddOwned(NurbsSegment<double>::CreateArc(apex, V3(cx + r / 2, T + h / 2, 0), RT), 2);
        }
        break;
      case kWinTopTriangleRight:
        E = V3(R, T + k, 0);
        top.AddOwned(Line(LT, E), 1);
        break;
      case kWinTopTriangleLeft:
        S = V3(L, T + k, 0);
        top.AddOwned(Line(S, RT), 1);
        break;
      case kWinTopArchRight:
        E = V3(R, T + h, 0);
        top.AddOwned(NurbsSegment<double>::CreateArc(LT, V3(R - r, T + h, 0), E), 1);
        break;
      case kWinTopArchLeft:
        S = V3(L, T + h, 0);
        top.AddOwned(NurbsSegment<double>::CreateArc(S, V3(L + r, T + h, 0), RT), 1);
        break;
    }
    // With bars the outer columns already reach T, so only a raised end needs an extra piece.
    // Without them the side piece is the whole jamb from the bottom corner.
    if (barred) {
      if (S != LT) leftSide.AddOwned(Line(LT, S), 1);
      if (E != RT) rightSide.AddOwned(Line(RT, E), 1);
    } else {
      leftSide.AddOwned(Line(LB, S), 1);
      rightSide.AddOwned(Line(RB, E), 1);
    }
  }

  SetIds(*rows.items[0], kWinSideBottom);
  for (int i = 1; i + 1 < rows.count; ++i) SetIds(*rows.items[i], kWinSideBar);
  if (top.count > 0) {
    SetIds(top, kWinSideTop);
    // Under a shaped top the last row is an inner bar. The count test keeps a lone row, which is
    // the bottom itself, from losing its id.
    if (rows.count >= 2) SetIds(*rows.items[rows.count - 1], kWinSideBar);
  } else {
    SetIds(*rows.items[rows.count - 1], kWinSideTop);
  }
  if (columns.count >= 2) {
    SetIds(*columns.items[0], kWinSideLeft);
    SetIds(*columns.items[columns.count - 1], kWinSideRight);
    for (int c = 1; c + 1 < columns.count; ++c) SetIds(*columns.items[c], kWinSideBar);
  }
  SetIds(leftSide, kWinSideLeft);
  SetIds(rightSide, kWinSideRight);
}

void WindowShape::AllocOutInLoops() {
  using namespace window_shape_detail;
  if (rows.count == 0) return;
  Segs const& first = *rows.items[0];
  Segs const& last = *rows.items[rows.count - 1];
  BaseSegment<double> const* left = leftSide.count ? leftSide.items[0] : nullptr;
  BaseSegment<double> const* right = rightSide.count ? rightSide.items[0] : nullptr;

  // Runs counter-clockwise: bottom, right side upwards, top from right to left, left side
  // downwards. The offsets and OffsetDownSeg depend on this end-to-start order.
  Segs& opening = loops.AddEmptyM(4);
  for (int k = 0; k < first.count; ++k) AddCopy(opening, first.items[k]);
  if (columns.count > 0) {
    Segs const& col = *columns.items[columns.count - 1];
    for (int k = 0; k < col.count; ++k) AddCopy(opening, col.items[k]);
  }
  AddCopy(opening, right);
  opening.CopyRevRecur(top.count > 0 ? top : last);
  AddRevCopy(opening, left);
  if (columns.count > 0) opening.CopyRevRecur(*columns.items[0]);
  BaseSegment<double>::ReduceLines(opening, nullptr, true, kMergeAngle);

  // Each pane has exactly one segment per side, so no reduction is needed. Without columns the
  // inner loop does not run.
  for (int j = 0; j + 1 < rows.count; ++j)
    for (int k = 0; k + 1 < columns.count; ++k) {
      Segs& pane = loops.AddEmptyM(4);
      AddCopy(pane, rows.items[j]->items[k]);
      AddCopy(pane, columns.items[k + 1]->items[j]);
      AddRevCopy(pane, rows.items[j + 1]->items[k]);
      AddRevCopy(pane, columns.items[k]->items[j]);
    }

  if (top.count == 0) return;
  // With a single row this loop has the same course as the opening, so the inner frame still finds
  // a loop after index 0.
  Segs& arch = loops.AddEmptyM(4);
  for (int k = 0; k < last.count; ++k) AddCopy(arch, last.items[k]);
  AddCopy(arch, right);
  arch.CopyRevRecur(top);
  AddRevCopy(arch, left);
  BaseSegment<double>::ReduceLines(arch, nullptr, true, kMergeAngle);
}

void WindowShape::CalcOuterLoop(Segs& out, double w, int left, int right, int bottom, int top, double tol) const {
  using namespace window_shape_detail;
  if (loops.count == 0 || loops.items[0]->count == 0) return;
  Segs const& opening = *loops.items[0];
  DynamicArray<double> dists;
  for (int k = 0; k < opening.count; ++k) {
    const int id = opening.items[k]->segId;
    // A switched-off side stays in the chain at distance 0 instead of being dropped, which keeps
    // the loop closed and the distances matched to the segments.
    const bool off = (id == kWinSideLeft && !left) || (id == kWinSideRight && !right) ||
                     (id == kWinSideBottom && !bottom) || (id == kWinSideTop && !top);
    dists.Add(off ? 0 : w, opening.count);
  }
  Container<Container<OffsetSegCS<double>>> chunks;
  OffsetLoop(chunks, opening, dists.items, 0, tol);
  if (chunks.count != 1) return;
  Container<OffsetSegCS<double>> const& chain = *chunks.items[0];
  const int n = chain.count;
  // The list may already hold segments, so the new pieces are addressed from this index.
  const int first = out.count;
  for (int k = 0; k < n; ++k) out.AddOwned(NurbsCopy(*chain.items[k]), n);
  // A connector between a moved piece and one left in place belongs to the moved side.
  auto neighbour = [&](int k, int step) -> OffsetSegCS<double> const* {
    for (int m = 1; m < n; ++m) {
      OffsetSegCS<double> const* p = chain.items[(k + step * m + n) % n];
      if (!IsConnector(*p)) return p;
    }
    return nullptr;
  };
  for (int k = 0; k < n; ++k) {
    if (!IsConnector(*chain.items[k])) continue;
    BaseSegment<double>& c = *out.items[first + k];
    OffsetSegCS<double> const* before = neighbour(k, -1);
    OffsetSegCS<double> const* after = neighbour(k, 1);
    if (before && after) {
      OffsetSegCS<double> const* moved = nullptr;
      if (before->kind == kOSegOffset && after->kind == kOSegBase) moved = before;
      if (before->kind == kOSegBase && after->kind == kOSegOffset) moved = after;
      if (moved && moved->baseSeg) c.segId = moved->baseSeg->segId;
    }
    // Connectors on sides 1 to 4 become corner ids 5 to 8: one belonging to the bottom, 2, becomes
    // 6.
    const int i = (c.segId + 9) % 9;
    c.segId = i >= 1 && i <= 4 ? i + 4 : i;
  }
}

void WindowShape::CalcInnerLoops(Container<Segs>& out, double w, double tol) const {
  using namespace window_shape_detail;
  if (loops.count < 2) return;
  for (int j = 1; j < loops.count; ++j) {
    Segs const& loop = *loops.items[j];
    DynamicArray<double> dists;
    // A bar is shared by two panes, each taking half: with w 0.06 both sides give 0.03.
    for (int k = 0; k < loop.count; ++k) dists.Add(loop.items[k]->segId == kWinSideBar ? w / 2 : w, loop.count);
    // Added before the empty test, so out's entries stay in step with the loops even where nothing
    // is built.
    Segs& inner = out.AddEmptyM(loops.count - 1);
    if (loop.count == 0) continue;
    Container<Container<OffsetSegCS<double>>> chunks;
    OffsetLoop(chunks, loop, dists.items, 1, tol);
    for (int c = 0; c < chunks.count; ++c)
      for (int k = 0; k < chunks.items[c]->count; ++k) inner.AddOwned(NurbsCopy(*chunks.items[c]->items[k]), 4);
  }
}

void WindowShape::CalcSill(Segs& out, WindowOpt const& opt, WallDepthEdge const& edge, bool closed) const {
  using namespace window_shape_detail;
  if (rows.count == 0 || rows.items[0]->count == 0) return;
  Segs const& first = *rows.items[0];
  V3 A = first.items[0]->StartCP(), Z = first.items[first.count - 1]->EndCP();
  if (opt.TagInt(WindowOpt::TAG_OUT_FRAME)) {
    const double w = opt.TagDbl(WindowOpt::TAG_OUT_FRAME_SIZE);
    if (opt.TagInt(WindowOpt::TAG_OUT_FRAME_LEFT)) A.x -= w;
    if (opt.TagInt(WindowOpt::TAG_OUT_FRAME_RIGHT)) Z.x += w;
    if (opt.TagInt(WindowOpt::TAG_OUT_FRAME_DOWN)) {
      A.y -= w;
      Z.y -= w;
    }
  }
  const double sillH = opt.TagDbl(WindowOpt::TAG_SILL_HEIGHT);
  const double e = opt.TagDbl(WindowOpt::TAG_SILL_EXTEND);
  const V3 down(0, -sillH, 0), toLeft(-e, 0, 0), toRight(e, 0, 0);
  // The open, extended profile steps out from A, goes down, across and up, then back in to Z. The
  // stretch from A to Z is left undrawn, and edge is not consulted.
  if (e != 0 && !closed) {
    const V3 A1 = A + toLeft, Z1 = Z + toRight;
    out.AddOwned(Line(A, A1), 5);
    out.AddOwned(Line(A1, A1 + down), 5);
    out.AddOwned(Line(A1 + down, Z1 + down), 5);
    out.AddOwned(Line(Z1 + down, Z1), 5);
    out.AddOwned(Line(Z1, Z), 5);
    return;
  }
  // Here the ends themselves move outwards, but an end whose edge flag is set stays where it is.
  if (e != 0) {
    if (!edge.leftValid) A += toLeft;
    if (!edge.rightValid) Z += toRight;
  }
  out.AddOwned(Line(A, A + down), 4);
  out.AddOwned(Line(A + down, Z + down), 4);
  out.AddOwned(Line(Z + down, Z), 4);
  if (closed) out.AddOwned(Line(Z, A), 4);
}

// A positive d lowers and a negative one raises. Neighbours have just their touching control point
// changed, so upright jambs stay upright and grow longer.
void WindowShape::OffsetDownSeg(Segs& loop, double d) {
  using namespace window_shape_detail;
  const int n = loop.count;
  const V3 down(0, -d, 0);
  auto isBottom = [&](int k) { return loop.items[k] && loop.items[k]->segId == kWinSideBottom; };
  for (int k = 0; k < n; ++k)
    if (isBottom(k)) loop.items[k]->Move(down);
  // Neighbours follow only after every bottom segment moved: two bottoms in a row move once each.
  for (int k = 0; k < n; ++k) {
    if (!isBottom(k)) continue;
    BaseSegment<double> const& s = *loop.items[k];
    const int b = (k + n - 1) % n, a = (k + 1) % n;
    if (loop.items[b] && !isBottom(b)) {
      loop.items[b]->PM(loop.items[b]->Count() - 1)->ChangeCp(s.StartCP());
      // The control point was edited directly, so the box must be brought up to date.
      loop.items[b]->RefreshBox();
    }
    if (loop.items[a] && !isBottom(a)) {
      loop.items[a]->PM(0)->ChangeCp(s.EndCP());
      loop.items[a]->RefreshBox();
    }
  }
}
