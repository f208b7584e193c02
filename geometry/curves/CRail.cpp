// Rail frames: K along the mean tangent at each joint, I and J set where the rail turns most
// upright (or at the first frame) and carried to the others without twist; the sweep stretches
// the profile along each mitre so that the body keeps its thickness round corners.

#include "geometry/curves/CRail.h"

#include <cmath>
#include <vector>

#include "geometry/PolygonFnc2D.h"
#include "geometry/curves/Cur.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"

namespace {


Vec3<double> Cross(const Vec3<double>& a, const Vec3<double>& b) {
  Vec3<double> r;
  r.Cross(a, b);
  return r;
}

bool HasI(const CSys<double>& f) { return f.I.x != 0 || f.I.y != 0 || f.I.z != 0; }

// Carries the axes of frame f on to frame g when g has none (or when the two disagree by more
// than a right angle), turned first to dir and then back to g's own K.
void Transport(const CSys<double>& f, CSys<double>& g, const Vec3<double>& dir) {
  if (HasI(f) && HasI(g) && f.I.Angle(g.I) > kPi / 2) g.I = g.J = Vec3<double>(0, 0, 0);
  if (HasI(g) || !HasI(f)) return;
  const Vec3<double> own = g.K;
  g.I = f.I;
  g.J = f.J;
  g.K = f.K;
  g.AlignK_upJ(dir, kDeg1);
  g.AlignK_upJ(own, kDeg1);
}

template <class T>
void SetCount(DynamicArray<T>& a, int n, const T& fill) {
  const int old = a.count;
  if (!a.ReAlloc(n)) return;
  for (int i = old; i < n; ++i) a.items[i] = fill;
}

}  // namespace

void CRail::AllocCoordSys(const Cur& rail, e_PAxis axis, bool flatten) {
  closed = rail.closed ? 1 : 0;
  frames.Reset();
  miters.Reset();
  const int ns = rail.segs.count;
  if (ns == 0) return;
  if (axis < 0 || axis > 5) axis = 2;
  // One frame per joint, plus one for the far end when open: three segments give four frames, or
  // three when closed.
  const int n = ns + (closed ? 0 : 1);
  std::vector<Vec3<double>> tIn(n), tOut(n);
  SetCount(frames, n, CSys<double>());
  SetCount(miters, n, Vec3<double>(0, 0, 0));
  for (int j = 0; j < n; ++j) frames.items[j] = CSys<double>();
  auto flat = [&](Vec3<double> v) {
    if (flatten) v[zpaxis[axis]] = 0;
    return UnitVec(v);
  };
  for (int j = 0; j < ns; ++j) {
    const BaseSegment<double>& s = *rail.segs.items[j];
    CSys<double>& f = frames.items[j];
    s.CalcPnt(f.O, s.StartT());
    Vec3<double> to, ti;
    s.CalcTan(to, s.StartT());
    if (j == 0 && !closed) {
      ti = to;
    } else {
      const BaseSegment<double>& p = *rail.segs.items[(j + ns - 1) % ns];
      p.CalcTan(ti, p.EndT());
    }
    to = flat(to);
    ti = flat(ti);
    tIn[j] = ti;
    tOut[j] = to;
    f.K = UnitVec(ti + to);
    // a is the angle between the two legs, 180 degrees on a straight run. For a right-angled
    // corner with ti (1, 0, 0) and to (0, 1, 0), sin(a / 2) is 0.707 and the mitre vector becomes
    // (-1, 1, 0): its direction is the one to stretch along, its length 1.414 the factor.
    const double a = (ti * -1.0).Angle(to);
    const double sh = std::sin(a / 2);
    miters.items[j] = Vec3<double>(0, 0, 0);
    // Within a degree of straight nothing is stretched; at a U-turn sin(a / 2) is 0 and the
    // stretch would be infinite, so none is made there either.
    if (!(a > kPi - kDeg1 && a < kPi + kDeg1) && sh != 0) {
      const Vec3<double> m = UnitVec(to - ti) * (1 / sh);
      if (std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.z)) miters.items[j] = m;
    }
  }
  if (!closed) {
    const BaseSegment<double>& s = *rail.segs.items[ns - 1];
    CSys<double>& f = frames.items[n - 1];
    s.CalcPnt(f.O, s.EndT());
    BRay<double> r;
    rail.CalcEndTan(r);
    f.K = UnitVec(r.dir);
    tIn[n - 1] = tOut[n - 1] = f.K;
  }
  Vec3<double> up(0, 0, 0), side(0, 0, 0);
  up[zpaxis[axis]] = zpsign[axis];
  side[xpaxis[axis]] = xpsign[axis];
  auto orientFirst = [&](CSys<double>& f) {
    const double ku = f.K.Angle(up);
    // K x up vanishes when the rail runs along up, so within a degree of that side is used
    // instead. For K = x and up = z the result is I = -y and J = z.
    f.I = UnitVec(Cross(f.K, ku < kDeg1 || ku > kPi - kDeg1 ? side : up));
    f.J = UnitVec(Cross(f.I, f.K));
  };
  if (n == 1) {
    orientFirst(frames.items[0]);
    return;
  }
  if (flatten) {
    for (int j = 0; j < n; ++j) {
      CSys<double>& f = frames.items[j];
      // J is held at up in each frame and K is squared to it. Frames with K within a degree of up
      // are left unset and get their axes from a neighbour below.
      if (!(f.K.Angle(up) > kDeg1)) continue;
      f.J = up;
      f.I = UnitVec(Cross(f.K, up));
      f.K = UnitVec(Cross(up, f.I));
    }
  } else {
    int best = -1;
    double bestA = kPi;
    Vec3<double> bestB;
    for (int j = 0; j < n; ++j) {
      // Joints within a degree of straight are passed over, as their cross product gives no
      // dependable normal. Of the others, the one whose turning plane has its normal nearest to up
      // wins, and J of its frame comes to lie on that normal.
      if (!(tIn[j].Angle(tOut[j]) > kDeg1)) continue;
      Vec3<double> b = UnitVec(Cross(tIn[j], tOut[j]));
      b.Align(up);
      const double a = b.Angle(up);
      if (a < bestA) {
        bestA = a;
        best = j;
        bestB = b;
      }
    }
    if (best >= 0) {
      CSys<double>& f = frames.items[best];
      f.I = UnitVec(Cross(f.K, bestB));
      f.J = UnitVec(Cross(f.I, f.K));
    } else {
      orientFirst(frames.items[0]);
    }
  }
  for (int j = 0; j < n; ++j) frames.items[j].K = frames.items[j].K * -1.0;
  // The forward pass fills the frames after the one that was set, the backward pass those before
  // it: with frame 2 of 5 set, first 3 and 4, then 1 and 0. The tangent passed in belongs to the
  // segment joining the two frames.
  for (int j = 0; j + 1 < n; ++j) Transport(frames.items[j], frames.items[j + 1], tOut[j] * -1.0);
  for (int j = n - 1; j >= 1; --j) Transport(frames.items[j], frames.items[j - 1], tIn[j] * -1.0);
  for (int j = 0; j < n; ++j) frames.items[j].K = frames.items[j].K * -1.0;
}

void CRail::SetDimAll(Vec2<double>& dim) {
  dims.Reset();
  angles.Reset();
  SetCount(dims, frames.count, dim);
  SetCount(angles, frames.count, 0.0);
}

void CRail::SetDimAngleFromHnd(int mode, const VectorArray<Vec3<double>, double>& hPnts,
                               const VectorArray<Vec2<double>, double>& hDims, const DynamicArray<double>& hAngles,
                               const int* hIdx, int hCount) {
  if (hCount <= 0 || !hIdx) return;
  const int n = frames.count;
  SetCount(dims, n, Vec2<double>(1, 1));
  SetCount(angles, n, 0.0);
  std::vector<int> sel;
  auto pick = [&](int h) {
    if (h >= 0 && h < hPnts.count && h < hDims.count && h < hAngles.count) sel.push_back(h);
  };
  if (mode == 1) {
    pick(hIdx[0]);
    if (hCount > 1 && !closed) pick(hIdx[hCount - 1]);
  } else if (mode == 0) {
    for (int k = 0; k < hCount; ++k) pick(hIdx[k]);
  }
  if (sel.empty()) return;
  if (sel.size() == 1) {
    for (int j = 0; j < n; ++j) {
      dims.items[j] = hDims.items[sel[0]];
      angles.items[j] = hAngles.items[sel[0]];
    }
    return;
  }
  std::vector<int> at;  // frames matched to the selected handles, in order
  // Handles must be listed in rail order: k moves on only at a match, so a handle that lies on no
  // frame holds back those after it.
  size_t k = 0;
  for (int j = 0; j < n && k < sel.size(); ++j) {
    const Vec3<double> d = frames.items[j].O - hPnts.items[sel[k]];
    if (std::fabs(d.x) <= 1e-10 && std::fabs(d.y) <= 1e-10 && std::fabs(d.z) <= 1e-10) {
      dims.items[j] = hDims.items[sel[k]];
      angles.items[j] = hAngles.items[sel[k]];
      at.push_back(j);
      ++k;
    }
  }
  auto span = [&](int a, int b, const Vec2<double>& da, double aa, const Vec2<double>& db, double ab) {
    for (int j = a + 1; j < b; ++j) {
      // Linear between the matched frames: with widths 1 at frame 0 and 3 at frame 4, frame 1 gets
      // 1.5.
      const double t = double(j - a) / double(b - a);
      dims.items[j] = da + (db - da) * t;
      angles.items[j] = aa + (ab - aa) * t;
    }
  };
  for (size_t q = 1; q < at.size(); ++q)
    span(at[q - 1], at[q], dims.items[at[q - 1]], angles.items[at[q - 1]], dims.items[at[q]], angles.items[at[q]]);
  if (closed && !at.empty()) {
    const int last = at.back(), first = at.front();
    span(last, n + first, dims.items[last], angles.items[last], dims.items[first], angles.items[first]);
  }
}

void CRail::ExtrudeShapePnts(Polys& polys, DynamicGrid<int>& grid, DynamicArray<PlanarUVCS<double>>& capUV,
                             VectorArray<Vec2<double>, double>& shape, bool shapeClosed, const Vec2<double>& shapeOrigin,
                             bool caps, bool sideFlag) {
  const int n = frames.count, m = shape.count;
  // Sizes must have been set for the present frames, by SetDimAll or SetDimAngleFromHnd; otherwise
  // nothing is made.
  if (n == 0 || dims.count != n || m == 0) return;
  // The additional row or column repeats the first one's ids, so the quads close on shared points.
  // An open rail of 3 frames with a closed shape of 4 points gives 3 rows by 5 columns, 12 points
  // and 8 side quads.
  const int rows = n + (closed ? 1 : 0), cols = m + (shapeClosed ? 1 : 0);
  if (!grid.Alloc(rows, cols)) return;
  for (int j = 0; j < n; ++j) {
    const CSys<double>& f = frames.items[j];
    const Vec3<double> mv = miters.count == n ? miters.items[j] : Vec3<double>(0, 0, 0);
    const double mm = mv.Dot(mv);
    for (int k = 0; k < m; ++k) {
      Vec2<double> d = shape.items[k] - shapeOrigin;
      d = Vec2<double>(d.x * dims.items[j].x, d.y * dims.items[j].y);
      if (j < angles.count) {
        const double c = std::cos(angles.items[j]), s = std::sin(angles.items[j]);
        d = Vec2<double>(d.x * c - d.y * s, d.y * c + d.x * s);
      }
      Vec3<double> P = f.O + f.I * d.x + f.J * d.y;
      if (mm > 0) {
        // Only the part of P - f.O along the mitre grows, by the factor sqrt(mm). At a
        // right-angled corner mm is 2, so an offset of 1 along the mitre becomes 1.414 and the
        // part across it stays.
        const double B = (P - f.O).Dot(mv) / mm;
        P = P + mv * (B * (std::sqrt(mm) - 1));
      }
      grid[j][k] = polys.pnts.AddNewPoint(P, n * m);
    }
    if (shapeClosed) grid[j][m] = grid[j][0];
  }
  if (closed)
    for (int k = 0; k < cols; ++k) grid[n][k] = grid[0][k];
  const bool acw = CalcAcwOrient2dFnc(shape);
  auto add = [&](const int* ids, int count, int fourth) {
    if (!polys.AddPol(ids, count, rows * cols)) return -1;
    const int p = polys.pols.count - 1;
    polys.pols.items[p]->spare = fourth;
    return p;
  };
  if (cols >= 2)
    for (int j = 1; j < rows; ++j)
      for (int k = 0; k + 1 < cols; ++k) {
        int q[4];
        if (acw) {
          q[0] = grid[j - 1][k], q[1] = grid[j - 1][k + 1], q[2] = grid[j][k + 1], q[3] = grid[j][k];
        } else {
          q[0] = grid[j - 1][k], q[1] = grid[j][k], q[2] = grid[j][k + 1], q[3] = grid[j - 1][k + 1];
        }
        add(q, 4, sideFlag ? 8 : 1);
      }
  if (!caps || closed || !shapeClosed) return;
  const int c0 = capUV.count;
  PlanarUVCS<double> none;
  none.pol = -1;
  // Both entries go in before the caps are made, with pol at -1, so a cap that cannot be added
  // still leaves its slot marked.
  capUV.Add(none, 2);
  capUV.Add(none, 2);
  auto cap = [&](int row, int frame, double facing, int slot) {
    // Passing m ids leaves out the repeated closing one at the end of the row.
    const int p = add(grid[row], m, 1);
    if (p < 0) return false;
    const CSys<double>& f = frames.items[frame];
    polys.AlignPolygonUV(p, f.K * facing);
    const Vec3<double> ui = UnitVec(f.I), uj = UnitVec(f.J);
    const Vec2<double> dm = dims.items[frame];
    PlanarUVCS<double>& uv = capUV.items[c0 + slot];
    uv.pol = p;
    uv.origin = f.O + ui * (-dm.x / 2) + uj * (-dm.y / 2);
    uv.uPnt = uv.origin + ui * dm.x;
    uv.vPnt = uv.origin + uj * dm.y;
    return true;
  };
  cap(0, 0, -1.0, 0);
  cap(n - 1, n - 1, 1.0, 1);
}
