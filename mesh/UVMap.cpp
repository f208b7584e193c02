/*
 * Keeps texture coordinates beside a mesh: a map holds a pool of UV values and, at each polygon's
 * index, a list with one pool index per polygon position, -1 where there is none. UVMap generates,
 * copies and interpolates the data of one map, while UVMaps repeats each polygon edit over its
 * maps so that lists and polygons stay aligned. Its append methods expect the mesh to have
 * appended the polygon already: they pad the lists up to that slot and then add the new one. Empty
 * lists stand for unmapped polygons.
 */
#include "mesh/UVMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/containers/ArrayFnc.h"
#include "geometry/PolygonFnc2D.h"
#include "mesh/Polys.h"
#include "mesh/ops/QuadPolygon.h"
#include "options/Options.h"

namespace {

// Sizes below single-precision 1e-5 are no sizes.
constexpr double kMinSize = 9.999999747378752e-6;

// The caller owns the result. If memory is refused the list is empty but not null, so appending it
// still fills a slot and later polygons keep their index.
DynamicArray<int>* NewList(int n, int value) {
  DynamicArray<int>* l = new DynamicArray<int>();
  if (!l->ReAlloc(n)) return l;  // empty: the refusal is noted
  for (int k = 0; k < n; ++k) l->items[k] = value;
  return l;
}

template <class T>
bool IsFinite(const Vec2<T>& v) {
  return std::isfinite(double(v.x)) && std::isfinite(double(v.y));
}

}  // namespace

// ---------------------------------------------------------------- PlanarUVCS

template <class T>
void PlanarUVCS<T>::FixVpnt() {
  // Removes from vPnt the part that runs along U, leaving the V axis square to it. With the origin
  // at 0, uPnt (2,0,0) and vPnt (1,3,0), vPnt becomes (0,3,0). If uPnt lies on the origin there is
  // no direction and vPnt stays.
  Vec3<T> u = uPnt - origin;
  T len = u.Length();
  if (len == 0) return;
  Vec3<T> dir = u * (T(1) / len);
  vPnt = vPnt - dir * (vPnt - origin).Dot(dir);
}

template class PlanarUVCS<double>;

// ---------------------------------------------------------------- UVMap

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(DynamicString<char> const& n, int count) : name(n) {
  // Without room for all lists the map starts with none; the padding methods can add them later.
  if (!pols.ReAllocMem(count)) return;
  for (int k = 0; k < count; ++k) pols.AddOwned(new DynamicArray<int>(), count);
}

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(char const* n) : name(n) {}

template <class P, class L, class T>
UVMap<P, L, T>::UVMap(UVMap const& other) : name(other.name), values(other.values), pols(other.pols) {}

template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPol(int n, int step) {
  pols.AddOwned(NewList(n, -1), step);
}

template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& mesh) {
  const int n = mesh.pols.count;
  // A null polygon still gets an empty list, so the number of lists added equals the number of
  // polygons.
  for (int i = 0; i < n; ++i) AddEmptyUVPol(mesh.pols.items[i] ? mesh.pols.items[i]->points.count : 0, n);
}

// Adds one list per entry, empty for an invalid index, because the caller counts on list.count new
// slots.
template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& mesh, DynamicArray<int> const& list) {
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    const L* pol = i >= 0 && i < mesh.pols.count ? mesh.pols.items[i] : nullptr;
    AddEmptyUVPol(pol ? pol->points.count : 0, list.count);
  }
}

// Only grows, and fills the gap with empty lists.
template <class P, class L, class T>
void UVMap<P, L, T>::PadTo(int n) {
  while (pols.count < n) pols.AddOwned(new DynamicArray<int>(), n);
}

// Appends the other map whole: its pool goes behind this one and the copied indices move by the
// old pool size. With 10 values here, index 3 becomes 13, while -1 stays -1.
template <class P, class L, class T>
void UVMap<P, L, T>::AddUvPolysExt(UVMap const& other) {
  // Taken before the pools are joined; afterwards the count would already include the other map's
  // values.
  const int base = values.count;
  values.AddArray(other.values);
  if (!pols.ReAllocMem(pols.count + other.pols.count)) return;
  for (int i = 0; i < other.pols.count; ++i) {
    DynamicArray<int>* l = new DynamicArray<int>();
    if (other.pols.items[i]) {
      *l = *other.pols.items[i];
      for (int k = 0; k < l->count; ++k)
        if (l->items[k] != -1) l->items[k] += base;
    }
    pols.AddOwned(l, other.pols.count);
  }
}

// Copies only the values used by the listed polygons, and each of them once, so corners that
// shared a value go on sharing it. A list 7,2,7 becomes 10,11,10 when the new values land at 10
// and 11.
template <class P, class L, class T>
void UVMap<P, L, T>::AddUvPolysExt(UVMap const& other, DynamicArray<int> const& list) {
  int total = 0;
  for (int k = 0; k < list.count; ++k)
    if (const DynamicArray<int>* l = other.List(list.items[k])) total += l->count;
  DynamicArray<int> taken;  // other's value -> its index here, -1 until used
  if (!taken.ReAlloc(other.values.count)) return;
  for (int k = 0; k < taken.count; ++k) taken.items[k] = -1;
  for (int k = 0; k < list.count; ++k) {
    DynamicArray<int>* l = new DynamicArray<int>();
    if (const DynamicArray<int>* src = other.List(list.items[k])) {
      *l = *src;
      for (int j = 0; j < l->count; ++j) {
        int v = l->items[j];
        if (v < 0 || v >= taken.count) {
          // An index outside the other pool has no value to copy, so the corner counts as
          // unmapped.
          l->items[j] = -1;
          continue;
        }
        if (taken.items[v] == -1) taken.items[v] = AddValue(other.values.items[v], total);
        l->items[j] = taken.items[v];
      }
    }
    pols.AddOwned(l, list.count);
  }
}

template <class P, class L, class T>
void UVMap<P, L, T>::FlipPolygons() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->FlipNorm();
}

// Closes the gap in the polygon's list. The value stays in the pool, where other corners may refer
// to it.
template <class P, class L, class T>
void UVMap<P, L, T>::DeletePolPnt(int pol, int pos) {
  DynamicArray<int>* l = ListM(pol);
  if (!l || pos < 0 || pos >= l->count) return;
  for (int k = pos + 1; k < l->count; ++k) l->items[k - 1] = l->items[k];
  --l->count;
}

// Appends to used each pool index the listed polygons refer to, once per call. scratch is a work
// buffer the caller can pass again: it is enlarged when too small, and the part needed is cleared
// here.
template <class P, class L, class T>
void UVMap<P, L, T>::CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& scratch, DynamicArray<int> const& list) {
  if (scratch.count < values.count && !scratch.ReAlloc(values.count)) return;
  for (int k = 0; k < values.count; ++k) scratch.items[k] = false;
  for (int k = 0; k < list.count; ++k) {
    const DynamicArray<int>* l = List(list.items[k]);
    for (int j = 0; l && j < l->count; ++j) {
      int v = l->items[j];
      if (v < 0 || v >= values.count || scratch.items[v]) continue;
      scratch.items[v] = true;
      used.Add(v, values.count);
    }
  }
}

// Edge k runs from position k to the next, the last edge back to position 0. Between (0,0) and
// (4,2), t = 0.25 gives (1,0.5). On failure uv is (0,0), and t is not limited to the range 0 to 1.
template <class P, class L, class T>
bool UVMap<P, L, T>::InterpolatePolEdgPnt(Vec2<T>& uv, int pol, int edge, T t) const {
  uv = Vec2<T>();
  const DynamicArray<int>* l = List(pol);
  if (!l || l->count == 0 || edge < 0 || edge >= l->count) return false;
  int a = l->items[edge], b = l->items[(edge + 1) % l->count];
  if (a < 0 || b < 0 || a >= values.count || b >= values.count) return false;
  const Vec2<T>& va = values.items[a];
  const Vec2<T>& vb = values.items[b];
  uv = va + (vb - va) * t;
  return true;
}

// Blends the values of three corners by the barycentric weights of p in tri. tri[k] must be the 2D
// place of the list position in corners, in the same order. A p outside the triangle is
// extrapolated, and uv is (0,0) whenever the result is false.
template <class P, class L, class T>
bool UVMap<P, L, T>::InterpolatePolInPnt(Vec2<T>& uv, int pol, Vec2<T> const& p, Vec3<int> const& corners,
                                         Vec2<T> const* tri) const {
  uv = Vec2<T>();
  const DynamicArray<int>* l = List(pol);
  if (!l || l->count == 0 || !tri) return false;
  const int c[3] = {corners.x, corners.y, corners.z};
  int v[3];
  for (int k = 0; k < 3; ++k) {
    if (c[k] < 0 || c[k] >= l->count) return false;
    v[k] = l->items[c[k]];
    if (v[k] < 0 || v[k] >= values.count) return false;
  }
  Vec2<T> e0 = tri[1] - tri[0], e1 = tri[2] - tri[0], d = p - tri[0];
  T den = e0.x * e1.y - e1.x * e0.y;
  // A triangle without area has no barycentric weights.
  T scale = e0.Length() * e1.Length();
  // Comparing with the product of the side lengths makes this a test of the angle between the
  // sides, independent of the triangle's size; the negated form also refuses NaN.
  if (!(std::fabs(den) > scale * T(1e-12)) || !std::isfinite(double(den))) return false;
  // For the triangle (0,0), (2,0), (0,2) and p = (1,0.5), den is 4, wB 0.5, wC 0.25 and wA 0.25.
  T wB = (d.x * e1.y - e1.x * d.y) / den;
  T wC = (e0.x * d.y - d.x * e0.y) / den;
  T wA = T(1) - wB - wC;
  Vec2<T> r = values.items[v[0]] * wA + values.items[v[1]] * wB + values.items[v[2]] * wC;
  if (!IsFinite(r)) return false;
  uv = r;
  return true;
}

// Projects each corner of one polygon onto the U and V directions and divides by a size. With
// RealWorld the sizes come from the options, so a corner 3 along U with SizeU 2 gets 1.5;
// otherwise the distances to uPnt and vPnt are used, and those points land on 1.
template <class P, class L, class T>
void UVMap<P, L, T>::MapPlanar(PlanarUVCS<T>& cs, P const& mesh, st_UV_OPTIONS const& opt) {
  if (cs.pol < 0 || cs.pol >= mesh.pols.count || !mesh.pols.items[cs.pol]) return;
  const L& pol = *mesh.pols.items[cs.pol];
  Vec3<T> I = UnitVec(cs.uPnt - cs.origin);
  Vec3<T> J = UnitVec(cs.vPnt - cs.origin);
  double su, sv;
  if (opt.RealWorld) {
    su = opt.SizeU;
    sv = opt.SizeV;
  } else {
    su = (cs.origin - cs.uPnt).Length();
    sv = (cs.origin - cs.vPnt).Length();
  }
  // A size of (almost) nothing would divide the map into infinities.
  if (!(su >= kMinSize) || !(sv >= kMinSize)) return;
  const int n = pol.points.count;
  // The map may have fewer lists than the mesh has polygons, or a null one here, so the slot is
  // created before use.
  PadTo(cs.pol + 1);
  if (!pols.items[cs.pol]) pols.items[cs.pol] = new DynamicArray<int>();
  DynamicArray<int>& l = *pols.items[cs.pol];
  if (l.count != n) {
    if (!l.ReAlloc(n)) return;
    for (int k = 0; k < n; ++k) l.items[k] = -1;
  }
  for (int j = 0; j < n; ++j) {
    Vec3<T> d = pol.Pos(j) - cs.origin;
    // Each position gets an entry of its own through AddValue instead of overwriting the old one,
    // which another polygon might share.
    l.items[j] = AddValue(Vec2<T>(T(d.Dot(I) / su), T(d.Dot(J) / sv)), n);
  }
}

// Gives each node of a point grid one UV value and hands it to the polygons of the adjoining
// cells, which therefore share pool indices. With StretchMode 1 and no RealWorld the value is the
// node's grid position. Otherwise it is the running length up to the node divided by the total of
// its line: 3 on a line of 12 gives 0.25.
template <class P, class L, class T>
void UVMap<P, L, T>::MapQuadGrid(DynamicGrid<int> const& pnts, DynamicGrid<Vec2<T>> const& lengths,
                                 Container2D<QuadPolygon<T>>* quads, P const& mesh, st_UV_OPTIONS const& opt) {
  const int nU = pnts.nU, nV = pnts.nV;
  if (nU <= 0 || nV <= 0) return;
  const bool fixed = opt.RealWorld != 0;
  const int mode = opt.StretchMode;
  const bool grid = !fixed && mode == 1;
  if (!grid && (lengths.nU != nU || lengths.nV != nV)) return;
  DynamicGrid<int> idx;
  if (!idx.Alloc(nU, nV)) return;
  const int J = nU - 1, K = nV - 1;
  int e = 0, d = 0;
  double f = 1, g = 1;
  if (!grid) {
    // e becomes the line with the greatest total length in U, and d the one with the greatest in
    // V. They set the real-world scale and stand in for lines without length.
    for (int k = 1; k < nV; ++k)
      if (lengths[J][k].x > lengths[J][e].x) e = k;
    for (int j = 1; j < nU; ++j)
      if (lengths[j][K].y > lengths[d][K].y) d = j;
    if (fixed) {
      // The factor makes the longest line repeat by real size: length 12 with SizeU 4 gives f = 3,
      // so the line runs from 0 to 3. Modes 3 and 5 leave U running to 1, modes 4 and 5 leave V.
      if (mode != 3 && mode != 5 && opt.SizeU > kMinSize) f = lengths[J][e].x / opt.SizeU;
      if (mode != 4 && mode != 5 && opt.SizeV > kMinSize) g = lengths[d][K].y / opt.SizeV;
    }
  }
  // A quotient whose divisor is still 0 after the fallback is 0.
  auto ratio = [](double num, double den, double factor) {
    double r = den != 0 ? num * factor / den : 0.0;
    return std::isfinite(r) ? r : 0.0;
  };
  // Grown geometrically: a mesh maps one small grid per polygon, and exact growth copied the
  // whole pool at every call.
  const int need = values.count + nU * nV;
  if (values.capacity < need && !values.ReAllocMem(std::max(need, 2 * values.capacity))) return;
  for (int j = 0; j < nU; ++j)
    for (int k = 0; k < nV; ++k) {
      Vec2<T> uv;
      if (grid) {
        uv = Vec2<T>(T(j), T(k));
      } else {
        // A line whose total is 0, such as a side collapsed to a point, takes its U from line e,
        // so its nodes still get spread values.
        double U = lengths[J][k].x != 0 ? ratio(lengths[j][k].x, lengths[J][k].x, f)
                                         : ratio(lengths[j][e].x, lengths[J][e].x, f);
        double V = lengths[j][K].y != 0 ? ratio(lengths[j][k].y, lengths[j][K].y, g)
                                         : ratio(lengths[d][k].y, lengths[d][K].y, g);
        uv = Vec2<T>(T(U), T(V));
      }
      idx[j][k] = AddValue(uv, nU * nV);
    }
  for (int j = 0; j + 1 < nU; ++j)
    for (int k = 0; k + 1 < nV; ++k) {
      const int nodes[4][2] = {{j, k}, {j + 1, k}, {j + 1, k + 1}, {j, k + 1}};
      int pol = -1;
      // A given quad grid names the polygon directly, and cells without a quad are skipped.
      // Without a grid, the polygon is looked up by the four node points.
      if (quads) {
        if (j < quads->nU && k < quads->nV && quads->grid[j][k]) pol = quads->grid[j][k]->polI;
      } else {
        DynamicArray<int> corner;
        for (auto& n : nodes) corner.Add(pnts[n[0]][n[1]], 4);
        pol = mesh.topoPol.FindNPntSharedPol(corner);
      }
      if (pol < 0 || pol >= mesh.pols.count || !mesh.pols.items[pol]) continue;
      const L& pl = *mesh.pols.items[pol];
      PadTo(pol + 1);
      if (!pols.items[pol]) pols.items[pol] = new DynamicArray<int>();
      DynamicArray<int>& l = *pols.items[pol];
      // A list of the wrong length is rebuilt with -1; one that fits keeps its entries at
      // positions that are not grid nodes.
      if (l.count != pl.points.count) {
        if (!l.ReAlloc(pl.points.count)) continue;
        for (int q = 0; q < l.count; ++q) l.items[q] = -1;
      }
      // Every position at which the polygon uses a node's point takes the node's value.
      for (auto& n : nodes) {
        int p = pnts[n[0]][n[1]];
        for (int q = 0; q < pl.points.count; ++q)
          if (pl.points.items[q] == p) l.items[q] = idx[n[0]][n[1]];
      }
    }
}

// Fills in polygon corners that lie between the grid nodes. With alongSides it handles points on
// the four sides by their length along the side; without it, the positions still at -1, from the
// polygon's 2D shape. The side pass belongs first, because the other would otherwise fill those
// positions too, and the four corners need values before either.
template <class P, class L, class T>
void UVMap<P, L, T>::InterpolateQuadGrid(Container<DynamicArray<T>>& lengths, DynamicGrid<Vec4<int>>& edgeIdx,
                                         Container2D<QuadPolygon<T>>& quads, P& mesh, bool alongSides) {
  for (int u = 0; u < quads.nU; ++u)
    for (int v = 0; v < quads.nV; ++v) {
      const QuadPolygon<T>* q = quads.grid[u][v];
      if (!q) continue;
      DynamicArray<int>* l = ListM(q->polI);
      if (!l || q->polI >= mesh.pols.count || !mesh.pols.items[q->polI]) continue;
      L& pl = *mesh.pols.items[q->polI];
      if (l->count != pl.points.count) continue;
      if (alongSides) {
        if (u >= edgeIdx.nU || v >= edgeIdx.nV) continue;
        const Vec4<int>& sides = edgeIdx[u][v];
        const int side[4] = {sides.x, sides.y, sides.z, sides.w};
        for (int s = 0; s < 4; ++s) {
          DynamicArray<int> pos;
          q->CalcEdgPolPntI(pos, s, true);
          const int m = pos.count;
          // Two positions or fewer are just the side's ends, with nothing between them to fill.
          if (m <= 2 || side[s] < 0 || side[s] >= lengths.count || !lengths.items[side[s]]) continue;
          const DynamicArray<T>& len = *lengths.items[side[s]];
          if (len.count < m) continue;
          int a = l->items[pos.items[0]], b = l->items[pos.items[m - 1]];
          if (a < 0 || b < 0) continue;
          const T last = len.items[m - 1];
          // The ends keep their values. With lengths 0, 1, 4 the inner corner gets t = 0.25.
          for (int i = 1; i + 1 < m; ++i) {
            // A side without length gives its inner corners the first value.
            T t = last != 0 ? len.items[i] / last : T(0);
            if (!std::isfinite(double(t))) t = 0;
            // Copied instead of referenced, because AddValue may move the pool while it grows.
            Vec2<T> va = values.items[a], vb = values.items[b];
            l->items[pos.items[i]] = AddValue(va + (vb - va) * t, m);
          }
        }
        continue;
      }
      if (!pl.pol2d.object) pl.Alloc2d();
      if (!pl.pol2d.object || pl.pol2d.object->count != pl.points.count) continue;
      const auto& p2 = *pl.pol2d.object;
      int c[4];
      bool ok = q->polPnts.count > 0;
      for (int k = 0; k < 4 && ok; ++k) {
        // Two steps of lookup: corners holds places in polPnts, and polPnts holds positions in the
        // polygon, which is what c and the UV list use.
        int at = q->corners[k];
        ok = at >= 0 && at < q->polPnts.count && q->polPnts.items[at] >= 0 && q->polPnts.items[at] < p2.count;
        if (ok) c[k] = q->polPnts.items[at];
      }
      if (!ok) continue;
      for (int pos = 0; pos < l->count; ++pos) {
        if (l->items[pos] != -1) continue;
        // The quad is split along the diagonal from c[0] to c[2]. A point not found in the first
        // triangle is taken with the second, even when it lies slightly outside both, and is then
        // extrapolated.
        Vec3<int> first(c[0], c[3], c[2]), second(c[2], c[1], c[0]);
        Vec2<T> t1[3] = {p2.items[c[0]], p2.items[c[3]], p2.items[c[2]]};
        Vec2<T> e0 = t1[1] - t1[0], e1 = t1[2] - t1[0];
        bool acw = e0.x * e1.y - e1.x * e0.y > 0;
        bool inFirst = IsPntInTriangleFnc(p2.items[pos], t1[0], t1[1], t1[2], acw);
        // Must follow the corner order of second, since the weights pair tri[k] with corner k.
        Vec2<T> t2[3] = {p2.items[c[2]], p2.items[c[1]], p2.items[c[0]]};
        Vec2<T> uv;
        if (InterpolatePolInPnt(uv, q->polI, p2.items[pos], inFirst ? first : second, inFirst ? t1 : t2))
          l->items[pos] = AddValue(uv, l->count);
      }
    }
}

template class UVMap<Polys, Pol, double>;

// ---------------------------------------------------------------- UVMaps

int UVMaps::AddEmptyMap(char const* name, int n) {
  // Names are not compared here; with two maps of one name, FindMap returns the first.
  AddOwned(new UVMapD(DynamicString<char>(name ? name : ""), n), 1);
  return count - 1;
}

// Returns the map of that name or adds one without lists; UVMaps::PadTo brings it up to length
// before the next polygon is appended. The pointer belongs to this container.
UVMapD* UVMaps::AddEmptyMapDefer(char const* name, int) {
  int j = FindMap(name);
  if (j >= 0) return items[j];
  AddOwned(new UVMapD(name ? name : ""), 1);
  return items[count - 1];
}

// Exact, case-sensitive match, skipping null slots; -1 for a null name or no match.
int UVMaps::FindMap(char const* name) const {
  if (!name) return -1;
  for (int j = 0; j < count; ++j)
    if (items[j] && std::strcmp(items[j]->name.Text(), name) == 0) return j;
  return -1;
}

int UVMaps::FindMap(UVMapD const& map) const { return FindMap(map.name.Text()); }

// Reorders the maps to follow the other set: its names come first in its order, new ones with n
// empty lists, and the remaining maps after them. Own A,B with other C,B becomes C,B,A. The append
// methods pair maps by index, so this is what makes index j mean the same name in both, provided
// other has no null slots.
bool UVMaps::Unify(UVMaps const& other, int n) {
  int maps = 0;
  for (int j = 0; j < other.count; ++j) maps += other.items[j] ? 1 : 0;
  if (maps == 0) return false;
  // Room in both first: once the maps have moved, a failure would lose them.
  Container<UVMapD> order;
  if (!order.ReAllocMem(count + maps) || !ReAllocMem(count + maps)) return false;
  for (int j = 0; j < other.count; ++j) {
    if (!other.items[j]) continue;
    int k = FindMap(other.items[j]->name.Text());
    UVMapD* m = k >= 0 ? items[k] : new UVMapD(other.items[j]->name, n);
    // The emptied slot marks the map as moved, so the loop below does not append it again.
    if (k >= 0) items[k] = nullptr;
    order.AddOwned(m, 1);
  }
  for (int j = 0; j < count; ++j)
    if (items[j]) order.AddOwned(items[j], 1);
  // The maps have moved into order: only the slots are given back.
  count = 0;
  for (int j = 0; j < order.count; ++j) items[count++] = order.items[j];
  // Both containers hold the same pointers at this point. Dropping the count keeps order from
  // deleting the maps when it goes out of scope.
  order.count = 0;
  return true;
}

// Deletes maps without any value and closes the gaps, so the indices of later maps change.
void UVMaps::ResetUnused() {
  int kept = 0;
  for (int j = 0; j < count; ++j) {
    if (items[j] && items[j]->values.count == 0) {
      delete items[j];
      items[j] = nullptr;
    }
    if (items[j]) items[kept++] = items[j];
  }
  count = kept;
}

// Brings each map up to n lists. Maps added late, or without lists, would otherwise put the next
// list at too low an index.
void UVMaps::PadTo(int n) {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    Container<DynamicArray<int>>& l = items[j]->pols;
    while (l.count < n) {
      // A nulled polygon gets a null slot, so that compaction drops both together.
      int i = l.count;
      bool nulled = meshPols && i < meshPols->count && !meshPols->items[i];
      l.AddOwned(nulled ? nullptr : new DynamicArray<int>(), n);
    }
  }
}

namespace {

// The slot the next list of a just-appended polygon belongs on.
int NextSlot(const Container<Pol>* pols, int added) { return pols ? pols->count - added : 0; }

}  // namespace

// Gives the polygon just appended a copy of pol's list. The copy refers to the same pool values,
// so no UV data is duplicated.
void UVMaps::AddUvPol(int pol, int step) {
  PadTo(NextSlot(meshPols, 1));
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    const DynamicArray<int>* src = items[j]->List(pol);
    DynamicArray<int>* l = src ? new DynamicArray<int>(*src) : new DynamicArray<int>();
    items[j]->pols.AddOwned(l, step);
  }
}

// Builds the new polygon's list from corners of an old one. From 5,8,9,6 the positions 0,2,-1 give
// 5,9,-1: a position outside the old list leaves its corner without a value.
void UVMaps::AddUVPol_oldpolpnt(int pol, int const* positions, int n, int step) {
  PadTo(NextSlot(meshPols, 1));
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    const DynamicArray<int>* src = items[j]->List(pol);
    DynamicArray<int>* l = NewList(n, -1);
    for (int k = 0; src && k < n; ++k)
      if (positions[k] >= 0 && positions[k] < src->count) l->items[k] = src->items[positions[k]];
    items[j]->pols.AddOwned(l, step);
  }
}

// Copies a polygon's UVs from another set of maps, paired by index, so the sets should have been
// unified first. Each corner gets its own entry through AddValue, even where the source corners
// shared one.
void UVMaps::AddUVPol_pntext(int pol, int step, UVMaps const& other) {
  PadTo(NextSlot(meshPols, 1));
  int size = -1;
  for (int j = 0; j < count; ++j) {
    UVMapD* m = items[j];
    if (!m) continue;
    const UVMapD* o = other.Map(j);
    DynamicArray<int>* l;
    if (!o) {
      l = NewList(size < 0 ? 0 : size, -1);
    } else if (const DynamicArray<int>* src = o->List(pol)) {
      l = new DynamicArray<int>(*src);
      for (int k = 0; k < l->count; ++k) {
        int v = l->items[k];
        l->items[k] = v >= 0 && v < o->values.count ? m->AddValue(o->values.items[v], l->count) : -1;
      }
      // Remembered for later maps that other lacks: their list gets the same length, filled with
      // -1. Before the first copied list the length is unknown and such a map gets an empty list.
      size = l->count;
    } else {
      l = new DynamicArray<int>();
    }
    m->pols.AddOwned(l, step);
  }
}

// Builds the list from values computed beforehand: uvs holds one array per map, as the Eval
// methods fill it, and idx picks the entry for each corner. Where the source polygon pol is
// unmapped, the new one stays unmapped with an empty list.
void UVMaps::AddUVPol_pntUVext(Container<VectorArray<Vec2<double>, double>> const& uvs, DynamicArray<int> const& idx,
                               int step, int pol, UVMaps const& other) {
  PadTo(NextSlot(meshPols, 1));
  for (int j = 0; j < count; ++j) {
    UVMapD* m = items[j];
    if (!m) continue;
    const UVMapD* o = other.Map(j);
    DynamicArray<int>* l;
    const DynamicArray<int>* src = o ? o->List(pol) : nullptr;
    if (!o) {
      l = NewList(idx.count, -1);
    } else if (!src || src->count == 0) {
      l = new DynamicArray<int>();
    } else {
      l = NewList(idx.count, -1);
      const VectorArray<Vec2<double>, double>* vals = j < uvs.count ? uvs.items[j] : nullptr;
      for (int k = 0; k < idx.count; ++k) {
        int i = idx.items[k];
        if (vals && i >= 0 && i < vals->count) l->items[k] = m->AddValue(vals->items[i], idx.count);
      }
    }
    m->pols.AddOwned(l, step);
  }
}

// Expects the mesh to hold other's polygons already, so padding stops other.pols.count short of
// its end. A map that other lacks gets lists of -1 in the right lengths.
void UVMaps::AddUvPolysExt(Polys const& other) {
  PadTo(NextSlot(meshPols, other.pols.count));
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    const UVMapD* o = other.uvMaps.Map(j);
    if (o)
      items[j]->AddUvPolysExt(*o);
    else
      items[j]->AddEmptyUVPolys(other);
  }
}

// The same for chosen polygons: list.count slots are left open, and each branch below fills
// exactly that many when memory allows.
void UVMaps::AddUvPolysExt(Polys const& other, DynamicArray<int> const& list) {
  PadTo(NextSlot(meshPols, list.count));
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    const UVMapD* o = other.uvMaps.Map(j);
    if (o)
      items[j]->AddUvPolysExt(*o, list);
    else
      items[j]->AddEmptyUVPolys(other, list);
  }
}

// Keeps the slot, so the lists behind it stay at their polygons' indices until ShrinkNullPolys
// closes the gaps.
void UVMaps::SetPolNull(int pol) {
  for (int j = 0; j < count; ++j)
    if (items[j] && pol >= 0 && pol < items[j]->pols.count) SetNullInCont(items[j]->pols.items, items[j]->pols.count, pol);
}

// Closes the null slots in order: a, null, b becomes a, b. Empty lists stay, as they belong to
// living polygons. The mesh must drop the same polygons, or lists and polygons drift apart.
void UVMaps::ShrinkNullPolys() {
  for (int j = 0; j < count; ++j) {
    if (!items[j]) continue;
    Container<DynamicArray<int>>& l = items[j]->pols;
    int kept = 0;
    for (int i = 0; i < l.count; ++i)
      if (l.items[i]) l.items[kept++] = l.items[i];
    l.count = kept;
  }
}

void UVMaps::ShiftPolygonUV(int pol, int k) {
  for (int j = 0; j < count; ++j)
    if (DynamicArray<int>* l = items[j] ? items[j]->ListM(pol) : nullptr) ShiftArrayFnc(l->items, l->count, k);
}

void UVMaps::FlipPolygonUV(int pol) {
  for (int j = 0; j < count; ++j)
    if (DynamicArray<int>* l = items[j] ? items[j]->ListM(pol) : nullptr) l->FlipNorm();
}

// Positions are deleted one after another from the already shortened list, so they must come in
// descending order. From 5,8,9,6 the order 3,1 leaves 5,9, while 1,3 would remove only the 8.
void UVMaps::DeletePolPntIUV(int pol, DynamicArray<int>& positions) {
  for (int j = 0; j < count; ++j)
    if (items[j])
      for (int k = 0; k < positions.count; ++k) items[j]->DeletePolPnt(pol, positions.items[k]);
}

void UVMaps::RepositionUVPolPnt(int pol, DynamicArray<int>& order) {
  for (int j = 0; j < count; ++j) {
    DynamicArray<int>* l = items[j] ? items[j]->ListM(pol) : nullptr;
    if (!l || l->count == 0) continue;
    bool ok = true;
    // The whole order is checked before anything moves, so one bad position leaves this map's list
    // unchanged.
    for (int k = 0; k < order.count && ok; ++k) ok = order.items[k] >= 0 && order.items[k] < l->count;
    if (ok) l->items = RepositionArrayFnc(l->items, l->count, l->capacity, order.items, order.count);
  }
}

namespace {

// Null without room (the refusal is noted).
Vec2<double>* OutSlot(Container<VectorArray<Vec2<double>, double>>& out, int j, int at) {
  VectorArray<Vec2<double>, double>* a = out.GetDeferM(j);
  if (!a) return nullptr;
  while (a->count <= at)
    if (AddItemToArray(a->items, a->count, a->capacity, Vec2<double>(), at + 1) < 0) return nullptr;
  // Valid only until this array grows again, so callers write through it at once.
  return &a->items[at];
}

}  // namespace

// Writes each map's value at one polygon corner to entry at of that map's array. A corner without
// a value writes (0,0); an unmapped polygon leaves the array untouched.
void UVMaps::EvalPnt(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol, int pos) const {
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(pol) : nullptr;
    if (!l || l->count == 0 || at < 0) continue;
    int v = pos >= 0 && pos < l->count ? l->items[pos] : -1;
    if (Vec2<double>* slot = OutSlot(out, j, at))
      *slot = v >= 0 && v < items[j]->values.count ? items[j]->values.items[v] : Vec2<double>();
  }
}

void UVMaps::EvalOnPolEdg(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol, int edge,
                          double t) const {
  // The stored parameter is single precision: interpolate where it really lies.
  const double tf = double(float(t));
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(pol) : nullptr;
    if (!l || l->count == 0 || at < 0) continue;
    if (Vec2<double>* slot = OutSlot(out, j, at)) items[j]->InterpolatePolEdgPnt(*slot, pol, edge, tf);
  }
}

// Uses the polygon's first three corners as the reference triangle, with pts2d giving their 2D
// places. Points elsewhere in a larger polygon are extrapolated: in a unit square, the fourth
// corner gets the first value minus the second plus the third.
void UVMaps::EvalInsidePol(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol,
                           VectorArray<Vec2<double>, double> const& pts2d, Vec2<double> const& p) const {
  if (pts2d.count < 3) return;
  for (int j = 0; j < count; ++j) {
    const DynamicArray<int>* l = items[j] ? items[j]->List(pol) : nullptr;
    if (!l || l->count == 0 || at < 0) continue;
    if (Vec2<double>* slot = OutSlot(out, j, at))
      items[j]->InterpolatePolInPnt(*slot, pol, p, Vec3<int>(0, 1, 2), pts2d.items);
  }
}
