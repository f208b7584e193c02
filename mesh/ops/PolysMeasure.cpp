// Normals, open edges and measures of a mesh. Object normals are lengthened so that moving a
// point by one moves every incident face one unit along its own normal. A polygon's normal is
// its facing normal, so a list that starts on a straight or reflex corner still has one. The
// queries that look at neighbours read the point-to-polygon table, which must be built.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/AlignPolNorm.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/pick/GeomPick.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"

namespace {

constexpr double kHalfPiM = 1.5707963267948966;
constexpr double kTwoPiM = 6.283185307179586;
// Below this a solve or a division would give an infinite or NaN normal.
constexpr double kSingular = 1e-10;

double Det3(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
  return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// Solves rows . n = rhs by Cramer's rule; false when the rows are (nearly) dependent.
bool Cramer(Vec3<double>& n, const Vec3<double>& r0, const Vec3<double>& r1, const Vec3<double>& r2,
            const Vec3<double>& rhs) {
  const double d = Det3(r0, r1, r2);
  if (!(std::fabs(d) >= kSingular)) return false;
  const Vec3<double> c0(r0.x, r1.x, r2.x), c1(r0.y, r1.y, r2.y), c2(r0.z, r1.z, r2.z);
  // Columns swapped for the right-hand side, determinants taken column-wise.
  auto detCols = [](const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c) {
    return a.x * (b.y * c.z - c.y * b.z) - b.x * (a.y * c.z - c.y * a.z) + c.x * (a.y * b.z - b.y * a.z);
  };
  n = Vec3<double>(detCols(rhs, c1, c2) / d, detCols(c0, rhs, c2) / d, detCols(c0, c1, rhs) / d);
  return true;
}

bool Contains(const DynamicArray<int>& l, int v) {
  for (int k = 0; k < l.count; ++k)
    if (l.items[k] == v) return true;
  return false;
}

}  // namespace

Vec3<double> Polys::PolNormal(int pol) const {
  Vec3<double> n;
  if (pol < 0 || pol >= pols.count || !pols.items[pol] || CalcFacingNormFnc(n, pnts, pols.items[pol]->points) < 0)
    return Vec3<double>();
  return n;
}

void Polys::EdgeNormal(Vec3<double>& n, Vec3<double> const& a, Vec3<double> const& b, Vec3<double>* hint) const {
  if (a.Angle(b) < 0.001) {
    n = a;
    return;
  }
  if (hint) {
    if (!Cramer(n, a, b, *hint, Vec3<double>(a.Dot(a), b.Dot(b), 0))) n = a;
    return;
  }
  const Vec3<double> s = a + b;
  // Opposite normals (a fin folded back) have no direction between them.
  if (s.Length() < kSingular) {
    n = a;
    return;
  }
  const Vec3<double> u = UnitVec(s);
  const double c = Vec3<double>::AngleCos(b, u);
  n = c > kSingular ? u / c : a;
}

bool Polys::objectNormal(Vec3<double>& n, PolPick<double> const& pick) const {
  if (!pick.IsPolPick()) return false;
  const int item = pick.item;
  const Pol* pol = item >= 0 && item < pols.count ? pols.items[item] : nullptr;
  const double t = pick.edgT;
  if (pick.edgPnt == -1 && t != 0 && t != 1) {
    if (!pick.IsPolEdgI()) {
      n = PolNormal(item);
      return true;
    }
    DynamicArray<int> on;
    topoPol.PolEdgIncidPolys(PE{item, pick.edg}, on);
    if (on.count == 1)
      n = PolNormal(on.items[0]);
    else if (on.count == 2)
      EdgeNormal(n, PolNormal(on.items[0]), PolNormal(on.items[1]), nullptr);
    return true;
  }
  if (!pol || pick.edg < 0 || pick.edg >= pol->points.count) return true;
  int p;
  if (pick.edgPnt == 0 || t == 0)
    p = pol->points.items[pick.edg];
  else if (pick.edgPnt == 1 || t == 1)
    p = pol->points.items[(pick.edg + 1) % pol->points.count];
  else
    return true;

  DynamicArray<int> users;
  topoPol.PntIncidPolys(p, users);
  if (users.count == 0) return true;
  VectorArray<Vec3<double>, double> nrm;
  for (int k = 0; k < users.count; ++k) nrm.Add(PolNormal(users.items[k]), users.count);
  DynamicArray<int> chosen;  // indices into users
  if (users.count == 3)
    nrm.Find3DifferentNormals(chosen);
  else
    for (int k = 0; k < users.count; ++k) chosen.Add(k, users.count);
  if (chosen.count == 1) {
    n = nrm.items[chosen.items[0]];
  } else if (chosen.count == 2) {
    const int A = users.items[chosen.items[0]], B = users.items[chosen.items[1]];
    const Vec3<double> nA = nrm.items[chosen.items[0]], nB = nrm.items[chosen.items[1]];
    DynamicArray<int> joined;
    topoPol.PntIncidPnts(p, joined);
    const Pol& pa = *pols.items[A];
    const Pol& pb = *pols.items[B];
    int qa = -1, qb = -1;
    for (int k = 0; k < joined.count; ++k) {
      const int q = joined.items[k];
      const bool inA = Contains(pa.points, q), inB = Contains(pb.points, q);
      if (qa < 0 && inA && !inB) qa = q;
      if (qb < 0 && inB && !inA) qb = q;
    }
    bool hinted = false;
    if (qa >= 0 && qb >= 0) {
      const Vec3<double> dA = pnts.Pos(qa) - pnts.Pos(p), dB = pnts.Pos(qb) - pnts.Pos(p);
      const double ang = dA.Angle(dB);
      if (ang >= 0 && ang < 3.1405926535897932) {
        Vec3<double> c = UnitVec(Vec3<double>::CrossRight(nA, dA));
        const Vec3<double> d = UnitVec(Vec3<double>::CrossRight(dB, dA));
        if (std::fabs(d.Angle(nA) - d.Angle(nB)) < 0.001) {
          EdgeNormal(n, nA, nB, &c);
          hinted = true;
        }
      }
    }
    if (!hinted) EdgeNormal(n, nA, nB, nullptr);
  } else if (chosen.count == 3) {
    const Vec3<double> a = nrm.items[chosen.items[0]], b = nrm.items[chosen.items[1]], c = nrm.items[chosen.items[2]];
    if (!Cramer(n, a, b, c, Vec3<double>(a.Dot(a), b.Dot(b), c.Dot(c)))) n = a;
  } else {
    Vec3<double> mean;
    for (int k = 0; k < chosen.count; ++k) mean += nrm.items[chosen.items[k]];
    const Vec3<double> m = UnitVec(mean / double(chosen.count));
    double s = 0;
    for (int k = 0; k < chosen.count; ++k) {
      const double a = nrm.items[chosen.items[k]].Angle(m);
      s += a < 0 ? kHalfPiM : a;
    }
    s /= chosen.count;
    const double c = std::cos(s);
    n = c > kSingular && m.LengthSq() > 0 ? m / c : nrm.items[chosen.items[0]];
  }
  return true;
}

void Polys::pointNormal(Vec3<double>& n, int pnt) {
  n = Vec3<double>();
  if (!topoPol.IsAlloc()) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  if (pnt < 0 || pnt >= topoPol.pntPols.count || topoPol.pntPols.items[pnt]->count == 0) return;
  const PPI at = topoPol.pntPols.items[pnt]->items[0];
  PolPick<double> pick(at.pol, 0, at.pos, 0, std::numeric_limits<double>::max());
  objectNormal(n, pick);
}

void Polys::CalculatePointsNormals(VectorArray<Vec3<double>, double>& out) {
  for (int p = 0; p < pnts.Count(); ++p) {
    Vec3<double> n;
    pointNormal(n, p);
    out.Add(n, pnts.Count());
  }
}

void Polys::CalculatePolysNormals(VectorArray<Vec3<double>, double>& out, DynamicArray<int>& list) const {
  out.count = 0;
  for (int k = 0; k < list.count; ++k) out.Add(PolNormal(list.items[k]), list.count);
}

bool Polys::CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int other) const {
  const int a = topoPol.PolEdgIncidPol(PE{pol, edge});
  const Vec3<double> P = PolNormal(pol);
  if (a == -1) {
    n = P;
  } else if (a != other) {
    n.MeanVecScale(P, PolNormal(a));
  } else {
    const Vec3<double> O = PolNormal(other);
    n = UnitVec(Vec3<double>::CrossRight(O, UnitVec(Vec3<double>::CrossRight(O, P))));
    n.Align(P);
  }
  return true;
}

double Polys::CalculateTwoPolygonsAngle(int a, int b, int edgeA, int edgeB) {
  Vec3<double> s[2], m[2];
  const int idx[2] = {a, b}, edg[2] = {edgeA, edgeB};
  for (int k = 0; k < 2; ++k) {
    const Pol* p = idx[k] >= 0 && idx[k] < pols.count ? pols.items[idx[k]] : nullptr;
    if (!p || p->points.count < 2) return 0;
    const int n = p->points.count, e = ((edg[k] % n) + n) % n;
    // In the facing normal's own frame a polygon runs clockwise, so the edge is taken reversed.
    const Vec3<double> dir = UnitVec(p->Pos(e) - p->Pos((e + 1) % n));
    m[k] = PolNormal(idx[k]);
    s[k] = UnitVec(Vec3<double>::CrossRight(dir, m[k]));
  }
  const double H = s[0].Angle(s[1]);
  if (H < 0) return 0;
  const Vec3<double> u = Vec3<double>::CrossRight(m[0], s[0]), v = Vec3<double>::CrossRight(s[1], s[0]);
  const double uv = u.Angle(v);
  return uv < kHalfPiM ? H : kTwoPiM - H;
}

double Polys::CalculatePolygonArea(int pol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol] || pols.items[pol]->points.count < 3) return 0;
  Polys tmp(elems);
  if (!tmp.AddPol(pnts, pols.items[pol]->points, 1)) return 0;
  tmp.topoPol.AllocPntPolI();
  tmp.TriplePolygonUV(0, 0);
  double area = 0;
  // Triangles, or the polygon itself when its pieces did not cover it: half its Newell vector.
  for (int i = 0; i < tmp.pols.count; ++i) {
    const Pol* p = tmp.pols.items[i];
    if (!p || p->points.count < 3) continue;
    auto at = [&](int k) -> const Vec3<double>& { return p->Pos(k); };
    area += CalcNewellSumFnc<double>(p->points.count, at).Length() / 2;
  }
  return area;
}

void Polys::CalculateOverlapPolI(DynamicArray<int>& out, BBox<double> const& box, double tol) const {
  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    if (!p) continue;
    bool apart = false;
    for (int ax = 0; ax < 3 && !apart; ++ax)
      apart = box.min[ax] - tol > p->box.max[ax] || p->box.min[ax] - tol > box.max[ax];
    if (!apart) out.Add(j, pols.count);
  }
}

void Polys::ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double maxAngle, double minAngle) {
  for (int j = 0; j < pols.count; ++j) {
    if (!pols.items[j] || pols.items[j]->points.count < 3) continue;
    const double a = PolNormal(j).Angle(dir);
    if (a > minAngle && a < maxAngle) out.Add(j, pols.count);
  }
}

bool Polys::IsPolEdgOpen(int pol, int edge, bool withSurfs) const {
  const Pol* p = pol >= 0 && pol < pols.count ? pols.items[pol] : nullptr;
  if (!p || p->points.count < 2) return false;
  const int n = p->points.count, e = ((edge % n) + n) % n;
  const int a = p->points.items[e], b = p->points.items[(e + 1) % n];
  if (withSurfs) {
    LineSegment<double> line(pnts, a, b);
    DynamicArray<SIEO> uses;
    topoSurf.EdgPntIncidNurbs(uses, line);
    if (uses.count > 0) return false;
  }
  DynamicArray<SIEP> recs;
  topoPol.TwoPntIncidPolys(a, b, recs, true);
  // A bridge is met twice by its own polygon and drops out of the records: it is not open.
  return recs.count == 1 && recs.items[0].elem == pol;
}

bool Polys::IsSurfEdgOpen(int surf, int loop, int edge, bool withPols) const {
  const Surf* s = surf >= 0 && surf < surfs.count ? surfs.items[surf] : nullptr;
  if (!s || loop < 0 || loop >= s->IhCount() || edge < 0 || edge >= s->EdgCount(loop)) return false;
  if (!s->IsEdgOuterNotSing(loop, edge)) return false;
  const BaseSegment<double>* seg = (*s)[loop].items[edge];
  if (!seg || seg->IsSingularPnt()) return false;
  DynamicArray<SIEO> uses;
  topoSurf.EdgPntIncidNurbs(uses, *seg);
  if (withPols && seg->Count() == 2) {
    DynamicArray<SIEP> recs;
    topoPol.TwoPntIncidPolys(seg->Pnt(0), seg->Pnt(1), recs, true);
    if (recs.count > 0) return false;
  }
  return uses.count == 1 && uses.items[0].surf == surf;
}

namespace {

// IsPolVolumeObj read from the point table in one pass: 1 closed, 0 open, -1 when the table is not
// exactly one entry per polygon corner (then only the edge queries give its answer). On such a
// table an edge's records are its occurrences, except that a two-point polygon has one record for
// its two edges: each edge is counted once, at its lower point, and open when exactly one polygon
// runs along it an odd number of times.
int SolidFromTable(const Polys& m) {
  const Container<Pol>& pols = m.pols;
  const PntListTable<PPI>& table = m.topoPol.pntPols;
  std::vector<int> first(size_t(pols.count));
  int corners = 0;
  for (int j = 0; j < pols.count; ++j) {
    first[size_t(j)] = corners;
    if (pols.items[j]) corners += pols.items[j]->points.count;
  }
  std::vector<char> seen(size_t(corners), 0);
  int entries = 0;
  for (int p = 0; p < table.count; ++p) {
    const DynamicArray<PPI>& l = *table.items[p];
    for (int k = 0; k < l.count; ++k) {
      const PPI& r = l.items[k];
      if (r.pol < 0 || r.pol >= pols.count || !pols.items[r.pol]) return -1;
      const Pol& q = *pols.items[r.pol];
      if (r.pos < 0 || r.pos >= q.points.count || q.points.items[r.pos] != p) return -1;
      char& s = seen[size_t(first[size_t(r.pol)] + r.pos)];
      if (s) return -1;
      s = 1;
      ++entries;
    }
  }
  if (entries != corners) return -1;
  std::vector<uint64_t> up;  // per point: (higher end, polygon) of the edges counted there
  for (int p = 0; p < table.count; ++p) {
    const DynamicArray<PPI>& l = *table.items[p];
    up.clear();
    for (int k = 0; k < l.count; ++k) {
      const PPI& r = l.items[k];
      const Pol& q = *pols.items[r.pol];
      const int n = q.points.count;
      auto take = [&](int o) {
        if (o > p) up.push_back(uint64_t(uint32_t(o)) << 32 | uint32_t(r.pol));
      };
      if (n == 2) {
        take(q.points.items[1 - r.pos]);
      } else if (n > 2) {
        take(q.points.items[r.pos + 1 < n ? r.pos + 1 : 0]);
        take(q.points.items[r.pos > 0 ? r.pos - 1 : n - 1]);
      }
    }
    // Mostly a handful per point, where insertion costs less than the library sort's set-up.
    if (up.size() > 32) {
      std::sort(up.begin(), up.end());
    } else {
      for (size_t i = 1; i < up.size(); ++i)
        for (size_t j = i; j > 0 && up[j] < up[j - 1]; --j) std::swap(up[j], up[j - 1]);
    }
    for (size_t i = 0; i < up.size();) {
      const uint64_t end = up[i] >> 32;
      int odd = 0;
      while (i < up.size() && up[i] >> 32 == end) {
        size_t j = i + 1;
        while (j < up.size() && up[j] == up[i]) ++j;
        odd += int((j - i) & 1);
        i = j;
      }
      if (odd == 1) return 0;
    }
  }
  return 1;
}

}  // namespace

bool Polys::IsPolVolumeObj() const {
  const int fromTable = SolidFromTable(*this);
  if (fromTable >= 0) return fromTable == 1;
  // IsPolEdgOpen without surfaces.
  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    if (!p || p->points.count < 2) continue;
    const int n = p->points.count;
    for (int e = 0; e < n; ++e)
      if (topoPol.IsEdgeOnlyOf(j, p->points.items[e], p->points.items[e + 1 < n ? e + 1 : 0])) return false;
  }
  return true;
}

void Polys::ExportOpenEdges(VectorArray<Vec3<double>, double>& starts, VectorArray<Vec3<double>, double>& ends) {
  for (int j = 0; j < pols.count; ++j) {
    const Pol* p = pols.items[j];
    for (int e = 0; p && e < p->points.count; ++e)
      if (IsPolEdgOpen(j, e, true)) {
        starts.Add(p->Pos(e), 8);
        ends.Add(p->Pos((e + 1) % p->points.count), 8);
      }
  }
}
