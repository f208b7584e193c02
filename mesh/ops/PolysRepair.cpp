// Mesh repair and join: point merging, crack and start-corner repairs of single polygons with
// their UV lists kept in step, the fixing pass, the whole-mesh join with its redundancy queries,
// and the polygon unification of the topology interface.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/containers/ArrayFnc.h"
#include "math/BBtree.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"
#include "mesh/ops/MeshRepair.h"

namespace {

constexpr double kHalfPiRepair = 1.5707963267948966;

// Closes the gap by shifting, so the order of the remaining entries is kept. The position must lie
// inside the list.
template <class T>
void RemoveAt(DynamicArray<T>& list, int pos) {
  for (int k = pos; k + 1 < list.count; ++k) list.items[k] = list.items[k + 1];
  --list.count;
}

// Near on every axis within tol, the bound included.
bool IsNearAxes(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// In C++ the remainder of a negative number is not positive, so n is added before the second one:
// CycIdx(-1, 5) is (-1 + 5) % 5 = 4. n must not be zero.
int CycIdx(int i, int n) { return ((i % n) + n) % n; }

// Whether two entries of a long list lie near on every axis (an entry listed twice is near
// itself), found by a sweep along x: a long outline without such a pair needs no merging.
bool ListHasNearPoints(const Points<double>& pnts, const DynamicArray<int>& l, double tol) {
  // Short lists answer true without being looked at, since comparing their pairs directly is
  // cheap. True therefore means that merging has to look, not that a pair exists.
  if (l.count < 24) return true;
  std::vector<std::pair<double, int>> xs;
  xs.reserve(size_t(l.count));
  for (int j = 0; j < l.count; ++j) {
    const double x = pnts.Pos(l.items[j]).x;
    // A NaN coordinate is near nothing.
    if (!std::isnan(x)) xs.emplace_back(x, l.items[j]);
  }
  std::sort(xs.begin(), xs.end());
  // With xs sorted, the gap in x only grows with q, so the first gap above tol ends the search for
  // p.
  for (size_t p = 0; p < xs.size(); ++p)
    for (size_t q = p + 1; q < xs.size() && xs[q].first - xs[p].first <= tol; ++q)
      if (IsNearAxes(pnts.Pos(xs[p].second), pnts.Pos(xs[q].second), tol)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- list-level crack removal

template <class T>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<T>& list) {
  if (list.count < 3) return 0;
  // A recorded position refers to the list as it stood at that removal, so the positions must be
  // replayed in this order. Sorting or merging them would delete the wrong UV entries.
  auto record = [&](int pos) {
    if (removed) removed->Add(pos, 8);
  };
  int found = 0;
  // A single entry has no other neighbour to repeat.
  for (int pos = list.count - 1; pos >= 0 && list.count > 1; --pos) {
    if (pos >= list.count) continue;
    // The last entry is compared with the first, as the outline is cyclic. Going backwards, a
    // removal shifts only entries already visited: 7 7 3 3 loses position 2, then position 0, and
    // leaves 7 3.
    if (list.items[pos] == list.items[(pos + 1) % list.count]) {
      RemoveAt(list, pos);
      record(pos);
      ++found;
    }
  }
  DynamicArray<bool> flag;
  while (list.count > 0) {
    const int n = list.count;
    // With three entries the two neighbours of a corner are also next to each other, so an equal
    // pair there would be a plain repeat and not a spike.
    if (n < 4) break;
    if (!flag.ReAlloc(n)) return 0;
    for (int k = 0; k < n; ++k) flag.items[k] = false;
    int cracks = 0;
    for (int t = 0; t < n;) {
      if (flag.items[t] || list.items[CycIdx(t - 1, n)] != list.items[CycIdx(t + 1, n)]) {
        ++t;
        continue;
      }
      // Equal entries on both sides make t the tip of a spike, and g counts how many further pairs
      // match outwards. In 1 2 3 4 3 2 5 the tip is 4 at position 3; the 3s match, then the 2s, so
      // g is 1, and 1 against 5 stops it.
      int g = 0;  // growth on each side
      while (3 + 2 * (g + 1) <= n && list.items[CycIdx(t - 2 - g, n)] == list.items[CycIdx(t + 2 + g, n)]) ++g;
      // One entry of the outermost matching pair is left as the foot of the spike. In the example
      // positions 1 to 4 go, which leaves 1 2 5.
      for (int p = t - 1 - g; p <= t + g; ++p) flag.items[CycIdx(p, n)] = true;
      ++cracks;
      t = t + 2 + g;
    }
    if (cracks == 0) break;
    found += cracks;
    // Removal runs from the back so that the flags still fit the positions not yet handled. The
    // outer loop then starts again, because closing the gap can bring a new spike together.
    for (int p = n - 1; p >= 0; --p)
      if (flag.items[p]) {
        RemoveAt(list, p);
        record(p);
      }
  }
  // One or two entries enclose nothing, so the rest is dropped, recorded as position 0 each time
  // because the front moves up. The list began with at least three entries, so found is already
  // above zero here and callers notice the change.
  if (list.count <= 2) {
    for (int k = 0; k < list.count; ++k) record(0);
    list.count = 0;
  }
  // Counts repeats and spikes, not removed entries: a single spike can take out many entries.
  return found;
}

// Finds spikes by position instead of by equal entries: where the path turns back at j close to
// its own line, the corner and the entry before it are removed. It makes one pass from front to
// back, and removed gets positions to be replayed in order, as in FixPolygonCrack.
template <class T, class P>
void FixPolygonCrack_angle(DynamicArray<int>& removed, P const& points, DynamicArray<T>& list, double tol) {
  int j = 0;
  while (list.count > 2) {
    const int n = list.count;
    const Vec3<double>& pj = points.Pos(list.items[j]);
    const Vec3<double>& pp = points.Pos(list.items[CycIdx(j - 1, n)]);
    const Vec3<double>& pn = points.Pos(list.items[(j + 1) % n]);
    // Unit vectors; a zero-length one stays zero and gives a right angle, not a turn back. The
    // angle only for a corner near the line.
    auto sharp = [&] {
      const double cosA = UnitVec(pp - pj).Dot(UnitVec(pn - pj));
      return std::acos(cosA < -1 ? -1 : (cosA > 1 ? 1 : cosA)) < kHalfPiRepair;
    };
    // Distance alone would also match a straight run through j, where the angle is near pi. The
    // acute angle is what tells a turn back from it.
    const bool back = pp.DistLine(pj, pn) < tol && sharp();
    if (back) {
      RemoveAt(list, j);
      removed.Add(j, 8);
      // Taken after the first removal, so it refers to the shortened list. With five entries and j
      // = 2, positions 2 and then 1 go, and j becomes 1, the entry that followed the corner. With
      // j = 0 the entry before is the last one.
      const int before = CycIdx(j - 1, list.count);
      RemoveAt(list, before);
      removed.Add(before, 8);
      j = j > 0 ? j - 1 : 0;
      if (list.count == 0 || j >= list.count) break;
      continue;
    }
    if (j + 1 >= list.count) break;
    ++j;
  }
}

// The template bodies stand in this source file, so these instantiations are what other source
// files can link to. A further element type needs its own line here.
template int FixPolygonCrack<int>(DynamicArray<int>*, DynamicArray<int>&);
template void FixPolygonCrack_angle<int, Points<double>>(DynamicArray<int>&, Points<double> const&, DynamicArray<int>&,
                                                         double);

// ---------------------------------------------------------------- single-polygon repairs

void Polys::PolListChanged(int pol, DynamicArray<int>* removed) {
  // The point table stores positions within polygons, so it goes stale when a list changes and has
  // to be allocated again before the next query. A null removed means that no entries were
  // deleted, as after a shift of the start corner.
  if (topoPol.IsAlloc()) topoPol.pntPols.Reset();
  pols.items[pol]->pol2d.ResetObj();
  if (removed && removed->count > 0) uvMaps.DeletePolPntIUV(pol, *removed);
}

void Polys::RemovePolSlot(int pol) {
  // The slot is nulled and not closed up, so the indices of other polygons stay valid while a
  // caller loops over them. The UV maps are updated first, and a slot already null is left alone.
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return;
  uvMaps.SetPolNull(pol);
  SetNullInCont(pols.items, pols.count, pol);
}

int Polys::MergePolyPointsUV(int pol, double tol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return 0;
  DynamicArray<int>& l = pols.items[pol]->points;
  // The near test drops points with a NaN coordinate, so a list closed by repeating such a point
  // is caught by comparing indices.
  if (!ListHasNearPoints(pnts, l, tol) && !(l.count > 1 && l.items[0] == l.items[l.count - 1])) return 0;
  DynamicArray<int> removed;
  for (int j = 0; j + 1 < l.count; ++j)
    for (int k = j + 1; k < l.count;) {
      if (!IsNearAxes(pnts.Pos(l.items[j]), pnts.Pos(l.items[k]), tol)) {
        ++k;
      } else if (k == j + 1) {
        // k stays where it is, because the next entry has just moved into its place.
        RemoveAt(l, k);
        removed.Add(k, 8);
      } else {
        // Near but not adjacent entries both stay and get the same index. Crack removal compares
        // indices, so it can then see a path that comes back to this point.
        l.items[k++] = l.items[j];
      }
    }
  // The round with j = 0 gives a last entry near the first the same index, so the closing repeat
  // shows up in an index comparison.
  if (l.count > 1 && l.items[0] == l.items[l.count - 1]) {
    removed.Add(l.count - 1, 8);
    --l.count;
  }
  if (removed.count > 0) PolListChanged(pol, &removed);
  return removed.count;
}

int Polys::FixPolygonCracksUV(int pol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return 0;
  DynamicArray<int> removed;
  const int found = FixPolygonCrack<int>(&removed, pols.items[pol]->points);
  if (found != 0) PolListChanged(pol, &removed);
  return found;
}

int Polys::FixPolygonCracksUV_angle(int pol, double tol) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return 0;
  DynamicArray<int> removed;
  FixPolygonCrack_angle<int, Points<double>>(removed, pnts, pols.items[pol]->points, tol);
  if (removed.count > 0) PolListChanged(pol, &removed);
  return removed.count;
}

bool Polys::FixDegeneratePolyUV(int pol, bool& degenerate) {
  // The normal is computed from the list as ordered, and a poor start corner can make that fail.
  // The list is turned one step at a time until the computation succeeds; true means that such a
  // turn helped, and degenerate means that no start corner did. Lists under three entries give
  // false for both.
  degenerate = false;
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return false;
  Pol& p = *pols.items[pol];
  const int n = p.points.count;
  Vec3<double> nrm;
  if (n < 3 || CalcSurfNormFnc(pnts, p.points, nrm)) return false;
  int shifts = 0;
  while (shifts < n) {
    ShiftArrayFnc(p.points.items, n, -1);
    p.pol2d.ResetObj();
    ++shifts;
    if (shifts < n && CalcSurfNormFnc(pnts, p.points, nrm)) break;
  }
  // After n single steps the list is back in its first order, so a degenerate polygon leaves with
  // its points and UVs still matching.
  if (shifts >= n) {
    degenerate = true;
    return false;
  }
  PolListChanged(pol, nullptr);
  // The list moved its first entries to the end; the UV shift moves items towards the end.
  uvMaps.ShiftPolygonUV(pol, -shifts);
  return true;
}

void Polys::FixPolysUV(DynamicArray<int>& invalid, DynamicArray<int>& fixed, st_FIXPOLYS& tally, double tol) {
  // Merging comes first because it turns near points into equal indices, which the crack removal
  // needs; the start corner is tested last, on the final list. A polygon can raise several tallies
  // but enters at most one of the two lists, and nothing is deleted here.
  tally = st_FIXPOLYS();
  invalid.count = fixed.count = 0;
  const int n = pols.count;
  for (int j = 0; j < n; ++j) {
    if (!pols.items[j]) continue;
    bool changed = false, bad = false, degenerate = false;
    if (MergePolyPointsUV(j, tol) != 0) {
      ++tally.redundant;
      changed = true;
    }
    if (FixPolygonCracksUV(j) != 0) {
      ++tally.scratch;
      changed = true;
    }
    if (FixDegeneratePolyUV(j, degenerate)) {
      ++tally.degenerate;
      changed = true;
    } else if (degenerate) {
      ++tally.invalid;
      bad = true;
    }
    // The count decides before the flags do: a polygon reduced below three points is invalid even
    // if a repair changed it.
    switch (pols.items[j]->points.count) {
      case 0: ++tally.pnt0; invalid.Add(j, n); break;
      case 1: ++tally.pnt1; invalid.Add(j, n); break;
      case 2: ++tally.pnt2; invalid.Add(j, n); break;
      default:
        if (bad)
          invalid.Add(j, n);
        else if (changed)
          fixed.Add(j, n);
    }
  }
}

// ---------------------------------------------------------------- join

int Polys::Join(double tol, bool boxTree) {
  // Points are merged within each element, then between elements; after that, collapsed elements
  // are dropped, the topology is rebuilt, duplicates are removed and the null slots are closed.
  // The marks are indexed by the slots at entry, so no slot may move before the final shrinking.
  DynamicArray<bool> polMark, surfMark;
  if (!polMark.ReAlloc(pols.count) || !surfMark.ReAlloc(surfs.count)) return 0;
  for (int i = 0; i < polMark.count; ++i) polMark.items[i] = false;
  for (int i = 0; i < surfMark.count; ++i) surfMark.items[i] = false;
  bool polFlag = false, surfFlag = false;
  auto markPol = [&](int i) { polMark.items[i] = polFlag = true; };
  auto markSurf = [&](int i) { surfMark.items[i] = surfFlag = true; };

  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && pnts.MergeArr(pols.items[i]->points, tol)) {
      pols.items[i]->pol2d.ResetObj();
      markPol(i);
    }
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i] && surfs.items[i]->MergeSurfPoints(tol)) markSurf(i);
  if (boxTree && pols.count > 1) {
    // The boxes do not change while points merge, so the tree's candidates, taken in ascending
    // order, are exactly the pairs whose boxes pass the test inside MergePolPointsBB.
    BBtree<Pol> tree(pols);
    DynamicArray<int> near;
    for (int i = 0; i < pols.count; ++i) {
      const Pol* a = pols.items[i];
      if (!a) continue;
      near.count = 0;
      tree.CalculateOverlapedBBox(near, a->box, tol);
      std::sort(near.items, near.items + near.count);
      for (int k = 0; k < near.count; ++k) {
        const int j = near.items[k];
        // Each pair is handled once, with the later polygon taking over points of the earlier one,
        // so the lower slot sets the shared points.
        if (j > i && pols.items[j] && pols.items[j]->MergePolPointsBB(a->box, a->points, tol)) markPol(j);
      }
    }
  } else {
    for (int i = 0; i < pols.count; ++i) {
      const Pol* a = pols.items[i];
      if (!a) continue;
      for (int j = i + 1; j < pols.count; ++j)
        if (pols.items[j] && pols.items[j]->MergePolPointsBB(a->box, a->points, tol)) markPol(j);
    }
  }
  for (int i = 0; i < surfs.count; ++i) {
    if (!surfs.items[i]) continue;
    for (int j = i + 1; j < surfs.count; ++j)
      if (surfs.items[j] && surfs.items[j]->MergeSurfPointsBB(*surfs.items[i], tol)) markSurf(j);
  }
  // Surfaces adapt to polygons here and not the other way round, so the polygons need no further
  // pass.
  for (int p = 0; p < pols.count; ++p) {
    const Pol* a = pols.items[p];
    if (!a) continue;
    for (int s = 0; s < surfs.count; ++s)
      if (surfs.items[s] && surfs.items[s]->MergeSurfPointsBB(a->box, a->points, tol)) markSurf(s);
  }
  for (int j = 0; j < pols.count; ++j) {
    if (!pols.items[j]) continue;
    bool degenerate = false;
    if (FixPolygonCracksUV(j) != 0) markPol(j);
    if (FixDegeneratePolyUV(j, degenerate)) markPol(j);
    // The start-corner repair does not report lists under three points as degenerate, so the count
    // is tested separately. It also catches polygons that the crack removal has emptied.
    if (degenerate || pols.items[j]->points.count <= 2) {
      RemovePolSlot(j);
      markPol(j);
    }
  }
  for (int s = 0; s < surfs.count; ++s) {
    if (!surfs.items[s]) continue;
    bool flag = false;
    if (surfs.items[s]->FixSingular(flag)) {
      markSurf(s);
      if (flag) {
        SetNullInCont(surfs.items, surfs.count, s);
        // The slot is null now, and the next repair would go through it.
        continue;
      }
    }
    flag = false;
    if (surfs.items[s]->FixDegeneratedNorm(flag)) {
      markSurf(s);
      if (flag) SetNullInCont(surfs.items, surfs.count, s);
    }
  }
  // The redundancy queries below find neighbours through shared point indices, so the tables must
  // reflect the merged points before they run.
  if (polFlag || !topoPol.IsAlloc()) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  auto refreshSurfTopo = [&] {
    for (int s = 0; s < surfs.count; ++s)
      if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
    topoSurf.Reset();
    topoSurf.AllocPntSurfI();
  };
  if (surfFlag || topoSurf.pntSurfs.count != pnts.Count()) refreshSurfTopo();
  DynamicArray<int> same;
  for (int i = 0; i < pols.count; ++i) {
    same.count = 0;
    // Going up from slot 0 keeps the first of several equal polygons, since the later ones are
    // null by the time their turn comes.
    CalculateRedundantPol(same, i);
    // A polygon met at several shared points is listed once per meeting: removing a null
    // slot again does nothing.
    for (int k = 0; k < same.count; ++k) {
      RemovePolSlot(same.items[k]);
      markPol(same.items[k]);
    }
  }
  for (int i = 0; i < surfs.count; ++i) {
    same.count = 0;
    CalculateRedundantSurf(same, i);
    for (int k = 0; k < same.count; ++k) {
      SetNullInCont(surfs.items, surfs.count, same.items[k]);
      markSurf(same.items[k]);
    }
  }
  if (!polFlag && !surfFlag) return 0;
  const bool hadTopo = topoPol.IsAlloc();
  ShrinkPolNull();
  // The surface table would name removed surfaces by their former slots, too.
  if (ShrinkSurfNull()) refreshSurfTopo();
  // The table built above still names the removed polygons by their former slots.
  if (hadTopo) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  // An element changed in several steps has one mark and counts once. Removed elements count too.
  int changed = 0;
  for (int i = 0; i < polMark.count; ++i) changed += polMark.items[i] ? 1 : 0;
  for (int i = 0; i < surfMark.count; ++i) changed += surfMark.items[i] ? 1 : 0;
  return changed;
}

// ---------------------------------------------------------------- redundancy queries

int Polys::CalculateConnectedPol(DynamicArray<PPI>& out, int pol) const {
  // Appends one record per shared point, so a neighbour along an edge appears at least twice. The
  // result is the total length of out, including what it held before.
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return out.count;
  const Pol& p = *pols.items[pol];
  for (int k = 0; k < p.points.count; ++k) {
    const int pnt = p.points.items[k];
    if (pnt < 0 || pnt >= topoPol.pntPols.count) continue;
    const DynamicArray<PPI>& l = *topoPol.pntPols.items[pnt];
    for (int i = 0; i < l.count; ++i) out.Add(l.items[i], l.count);
  }
  // The last record fills the gap. Going backwards, that record has already been checked, so none
  // is skipped, but the order is lost.
  for (int i = out.count - 1; i >= 0; --i)
    if (out.items[i].pol == pol) out.items[i] = out.items[--out.count];
  return out.count;
}

void Polys::CalculateRedundantPol(DynamicArray<int>& out, int pol) const {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return;
  DynamicArray<PPI> incid;
  CalculateConnectedPol(incid, pol);
  const Pol& p = *pols.items[pol];
  // Both lists are compared from a point they share, the own record in l and the other one in at,
  // so equal polygons with different start corners can still match.
  for (int i = 0; i < incid.count; ++i) {
    const PPI& at = incid.items[i];
    const Pol* b = at.pol >= 0 && at.pol < pols.count ? pols.items[at.pol] : nullptr;
    if (!b || at.pos < 0 || at.pos >= b->points.count) continue;
    const DynamicArray<PPI>& l = *topoPol.pntPols.items[b->points.items[at.pos]];
    for (int k = 0; k < l.count; ++k)
      if (l.items[k].pol == pol) {
        if (p.IsEqual(*b, l.items[k], at)) out.Add(at.pol, incid.count);
        break;
      }
  }
}

void Polys::CalculateConnectedSurf(DynamicArray<SIEP>& out, int surf) const {
  if (surf < 0 || surf >= surfs.count || !surfs.items[surf]) return;
  const Surf& s = *surfs.items[surf];
  for (int ih = 0; ih < s.IhCount(); ++ih)
    for (int e = 0; e < s.EdgCount(ih); ++e) {
      if (!s.IsEdgOuterNotSing(ih, e)) continue;
      const BaseSegment<double>* seg = s[ih].items[e];
      if (!seg || seg->IsSingularPnt()) continue;
      topoSurf.PntIncidUniqueNurbs(seg->Pnt(0), out);
    }
  // The surface meets itself at its own points; its records are dropped by the same backward swap
  // as for polygons.
  for (int i = out.count - 1; i >= 0; --i)
    if (out.items[i].elem == surf) out.items[i] = out.items[--out.count];
}

void Polys::CalculateRedundantSurf(DynamicArray<int>& out, int surf) const {
  if (surf < 0 || surf >= surfs.count || !surfs.items[surf]) return;
  DynamicArray<SIEP> incid;
  CalculateConnectedSurf(incid, surf);
  for (int i = 0; i < incid.count; ++i) {
    const int o = incid.items[i].elem;
    const Surf* b = o >= 0 && o < surfs.count ? surfs.items[o] : nullptr;
    if (b && surfs.items[surf]->IsEqual(*b)) out.Add(o, incid.count);
  }
}

// ---------------------------------------------------------------- unification

template <>
void BTopo<int>::UnifyPolys(DynamicArray<int>& outline, DynamicArray<int>& polys, DynamicArray<int>* groups) const {
  // The outline starts as the first polygon and takes in one neighbour at a time by replacing a
  // shared edge with the neighbour's remaining path. Members not reached through shared edges are
  // left out, and an invalid first index gives an empty outline.
  outline.count = 0;
  if (polys.count == 0) return;
  const int nPols = PolCount();
  const int first = polys.items[0];
  if (first < 0 || first >= nPols) return;
  // Membership by binary search over the sorted members: callers unify many small groups of one
  // large topology, so nothing here may cost the topology's size.
  DynamicArray<int> members;
  if (!members.ReAllocMem(polys.count)) return;
  for (int k = 0; k < polys.count; ++k)
    if (polys.items[k] >= 0 && polys.items[k] < nPols) members.Add(polys.items[k], 1);
  // Sorting makes the binary search in slot possible, and dropping repeats gives each member a
  // single taken flag.
  std::sort(members.items, members.items + members.count);
  members.count = int(std::unique(members.items, members.items + members.count) - members.items);
  DynamicArray<bool> taken;
  if (!taken.ReAlloc(members.count)) return;
  for (int i = 0; i < members.count; ++i) taken.items[i] = false;
  auto slot = [&](int q) {
    const int* at = std::lower_bound(members.items, members.items + members.count, q);
    return at != members.items + members.count && *at == q ? int(at - members.items) : -1;
  };
  const int group = groups && first < groups->count ? groups->items[first] : -1;
  taken.items[slot(first)] = true;
  const int* fp = PolPntArray(first);
  for (int k = 0; fp && k < PolPntCount(first); ++k) outline.Add(fp[k], 8);
  DynamicArray<SIEP> recs;
  DynamicArray<int> path;
  bool merged = true;
  // A merge changes the outline under the edge loop, so the search starts again from its first
  // edge. It ends when a full round joins nothing.
  while (merged && outline.count >= 2) {
    merged = false;
    for (int e = 0; e < outline.count && !merged; ++e) {
      const int c = outline.items[e], d = outline.items[(e + 1) % outline.count];
      recs.count = 0;
      TwoPntIncidPolys(c, d, recs, true);
      for (int r = 0; r < recs.count && !merged; ++r) {
        const int q = recs.items[r].elem;
        const int qs = q >= 0 && q < nPols ? slot(q) : -1;
        if (qs < 0 || taken.items[qs]) continue;
        if (groups && (q >= groups->count || groups->items[q] != group)) continue;
        const int m = PolPntCount(q);
        const int* qp = PolPntArray(q);
        const int k = recs.items[r].edg;
        // The neighbour's way from c to d that avoids the shared edge, without c and d.
        path.count = 0;
        // For the neighbour 1 2 3 4 and the outline edge from 2 to 1, k is 0 and the path is 3 4.
        // For the edge from 1 to 2 the same neighbour is read backwards and gives 4 3.
        if (recs.items[r].pnt == 1)  // the neighbour runs d -> c at k: forward from c
          for (int s = 2; s < m; ++s) path.Add(qp[(k + s) % m], m);
        else  // it runs c -> d at k: backward from c
          for (int s = 1; s < m - 1; ++s) path.Add(qp[((k - s) % m + m) % m], m);
        DynamicArray<int> next;
        if (!next.ReAllocMem(outline.count + path.count)) return;
        // The path goes between c and d: outline 1 2 3 with e = 1 and path 4 becomes 1 2 4 3. If c
        // is the last entry, d is the first and the path lands at the end.
        for (int i = 0; i <= e; ++i) next.Add(outline.items[i], 8);
        for (int i = 0; i < path.count; ++i) next.Add(path.items[i], 8);
        for (int i = e + 1; i < outline.count; ++i) next.Add(outline.items[i], 8);
        outline = next;
        taken.items[qs] = true;
        // A neighbour sharing further edges leaves them walked out and back. Outline 1 2 3 4
        // joined with 3 2 1 5 over the edge 1 2 gives 1 5 3 2 3 4, and removing the spike at 2
        // leaves 1 5 3 4.
        FixPolygonCrack<int>(nullptr, outline);
        merged = true;
      }
    }
  }
}
