// Polygon reduction: neighbours whose planes agree within an angle merge into one polygon along
// their common outline (never across elements of different selection states), and points on
// straight runs are dropped unless geometry outside the mesh uses them. UVs follow the points.

#include <cmath>

#include "mesh/Elements.h"
#include "mesh/Polys.h"

namespace {

// Angle between the unit directions of a and b; a zero-length one counts as the zero vector.
double TurnAngle(const Vec3<double>& a, const Vec3<double>& b) {
  double c = UnitVec(a).Dot(UnitVec(b));
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN. A
  // zero-length vector gives 0 here and so a quarter turn, about 1.57.
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  return std::acos(c);
}

// The points of a list that stay, and their positions in it.
void KeptOf(const DynamicArray<int>& list, const DynamicArray<bool>& removable, DynamicArray<int>& ids,
            DynamicArray<int>& positions) {
  // For the list {5, 8, 9} with 8 removable, ids becomes {5, 9} and positions {0, 2}. The
  // positions let the UVs follow the same selection.
  ids.count = positions.count = 0;
  for (int k = 0; k < list.count; ++k) {
    const int p = list.items[k];
    if (p >= 0 && p < removable.count && removable.items[p]) continue;
    ids.Add(p, list.count);
    positions.Add(k, list.count);
  }
}

}  // namespace

// Adds the common outline of a group to out as one polygon. Returns false for an empty group or an
// outline that AddPol refuses, and then adds no UVs or attributes.
bool Polys::UnifyPolys(Polys& out, DynamicArray<int>& group, DynamicArray<int>* scratch,
                       Container<VectorArray<Vec2<double>, double>>* uvScratch,
                       VectorArray<Vec3<double>, double>& normals) {
  if (group.count == 0) return false;
  DynamicArray<int> outline;
  topoPol.UnifyPolys(outline, group, scratch);
  // Read before AddPol, so it is the index the new polygon will get.
  const int at = out.pols.count;
  if (!out.AddPol(outline, pols.count)) return false;
  const int first = group.items[0];
  if (uvScratch && uvMaps.count > 0) {
    DynamicArray<int> pos;
    for (int k = 0; k < outline.count; ++k) {
      const int q = outline.items[k];
      for (int m = 0; m < group.count; ++m) {
        pos.count = 0;
        // An outline point may belong to several members, whose UVs can differ; the first member
        // in group order that contains it decides.
        if (topoPol.PntInPolIncid(pos, q, group.items[m]) > 0) {
          uvMaps.EvalPnt(*uvScratch, q, group.items[m], pos.items[0]);
          break;
        }
      }
    }
    out.uvMaps.AddUVPol_pntUVext(*uvScratch, outline, pols.count, first, uvMaps);
  }
  // The merged polygon inherits element, sketch and material from the first member, and its UV
  // alignment uses that member's normal.
  if (const Pol* f = first >= 0 && first < pols.count ? pols.items[first] : nullptr)
    out.pols.items[at]->SetElemSketchMat(*f);
  if (first >= 0 && first < normals.count) out.AlignPolygonUV(at, normals.items[first]);
  return true;
}

// Puts the new polygons in out and the indexes of those they stand for in replaced; removing them
// is left to the caller. This mesh can still change: the topology table is built if missing, and
// with mergePolys polygons of fewer than three points are removed.
void Polys::ReducePolysUV(Polys& out, DynamicArray<int>& replaced, bool reducePoints, bool mergePolys, double angle) {
  const int n = pols.count;
  DynamicArray<int> groupOf;
  if (!groupOf.ReAlloc(n)) return;
  for (int j = 0; j < n; ++j) groupOf.items[j] = -1;
  if (!topoPol.IsAlloc()) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  VectorArray<Vec3<double>, double> normals;
  // One entry per polygon slot, so normals can be indexed by polygon number.
  for (int j = 0; j < n; ++j) normals.Add(PolNormal(j), n);

  Container<DynamicArray<int>> groups;
  if (mergePolys && n > 0) {
    for (int j = 0; j < n; ++j)
      if (pols.items[j] && pols.items[j]->points.count < 3) RemovePolSlot(j);
    DynamicArray<int> on;
    for (int j = 0; j < n; ++j) {
      const Pol* pj = pols.items[j];
      if (!pj) continue;
      if (groupOf.items[j] == -1) {
        groupOf.items[j] = groups.count;
        groups.AddEmptyM(n).Add(j, n);
      }
      // A polygon without a facing corner (all points in a line) has no plane to agree with.
      if (normals.items[j].LengthSq() == 0) continue;
      for (int k = 0; k < pj->points.count; ++k) {
        topoPol.PolEdgIncidPolys(PE{j, k}, on);
        for (int r = 0; r < on.count; ++r) {
          const int i = on.items[r];
          // Read again for each neighbour, because joining two groups below changes the group of
          // j.
          const int g = groupOf.items[j];
          if (i < 0 || i >= n || !pols.items[i] || groupOf.items[i] == g) continue;
          const int ej = pj->elem, ei = pols.items[i]->elem;
          if (ej != -1 && ei != -1 && elems.IsElemSel(ej) != elems.IsElemSel(ei)) continue;
          if (normals.items[i].LengthSq() == 0) continue;
          const double a = normals.items[j].Angle(normals.items[i]);
          // Compares direct neighbours only, so a group can bend further than the limit: with a
          // limit of 5 degrees, five polygons in a row at 4 degrees each still join, though the
          // ends differ by 16. Written as a negation so that a NaN angle is refused.
          if (!(a >= 0 && a < angle)) continue;
          if (groupOf.items[i] == -1) {
            groupOf.items[i] = g;
            groups.items[g]->Add(i, n);
            continue;
          }
          // Both polygons already have groups, so the group of j moves into that of i: {4, 6}
          // joined to {1} gives {1, 4, 6}.
          const int gi = groupOf.items[i];
          DynamicArray<int>& from = *groups.items[g];
          for (int m = 0; m < from.count; ++m) {
            groups.items[gi]->Add(from.items[m], n);
            groupOf.items[from.items[m]] = gi;
          }
          from.count = 0;
          // groupOf holds group numbers, so an emptied group keeps its slot; only the last one can
          // be dropped without renumbering.
          if (g == groups.count - 1) {
            delete groups.items[g];
            --groups.count;
          }
        }
      }
    }
  }

  out.AddPolysNurbsUV(*this, false, false, false);
  Container<VectorArray<Vec2<double>, double>> uvScratch;
  for (int m = 0; m < uvMaps.count; ++m) uvScratch.AddEmpty(uvMaps.count);
  out.uvMaps.Unify(uvMaps, out.pols.count);
  DynamicArray<bool> merged;  // members of a group of two or more that got its outline
  if (!merged.ReAlloc(n)) return;
  for (int j = 0; j < n; ++j) merged.items[j] = false;
  for (int g = 0; g < groups.count; ++g) {
    DynamicArray<int>& members = *groups.items[g];
    // Groups of one, and those emptied by a join, have nothing to merge.
    if (members.count < 2) continue;
    // A group whose outline gives no polygon keeps its members rather than losing their faces.
    if (!UnifyPolys(out, members, &groupOf, &uvScratch, normals)) continue;
    for (int m = 0; m < members.count; ++m) {
      replaced.Add(members.items[m], n);
      merged.items[members.items[m]] = true;
    }
  }
  if (!reducePoints) return;

  DynamicArray<bool> removable;
  if (!removable.ReAlloc(pnts.Count())) return;
  // Points start out removable, and the passes below take that back; one reason to keep a point is
  // enough.
  for (int p = 0; p < removable.count; ++p) removable.items[p] = true;
  DynamicArray<bool> used;
  if (!used.ReAlloc(elems.inElems.count)) return;
  for (int e = 0; e < used.count; ++e) used.items[e] = false;
  // Marks the elements that have polygons in this mesh. A point also used by an unmarked element
  // is needed elsewhere and has to stay.
  for (int j = 0; j < n; ++j)
    if (pols.items[j] && pols.items[j]->elem >= 0 && pols.items[j]->elem < used.count) used.items[pols.items[j]->elem] = true;
  for (int p = 0; p < removable.count; ++p) {
    const int ep = pnts.pnts.items[p].elemPntI;
    if (ep < 0 || ep >= elems.pntElems.count || !elems.pntElems.items[ep]) continue;
    const DynamicArray<int>& users = *elems.pntElems.items[ep];
    for (int u = 0; u < users.count && removable.items[p]; ++u)
      if (users.items[u] < 0 || users.items[u] >= used.count || !used.items[users.items[u]]) removable.items[p] = false;
  }
  auto keepCorners = [&](const Pol& pol) {
    const int m = pol.points.count;
    for (int k = 0; k < m; ++k) {
      const Vec3<double>& prev = pol.Pos((k + m - 1) % m);
      const Vec3<double>& cur = pol.Pos(k);
      const Vec3<double>& next = pol.Pos((k + 1) % m);
      // One polygon that turns by more than the limit here keeps the point for its neighbours as
      // well, so polygons sharing a run keep the same points on it.
      if (TurnAngle(cur - prev, next - cur) > angle) removable.items[pol.points.items[k]] = false;
    }
  };
  // The corners of merged outlines and of unmerged polygons are collected before a point is
  // dropped. Members of a merged group are left out, as their inner corners no longer matter.
  for (int i = 0; i < out.pols.count; ++i)
    if (out.pols.items[i]) keepCorners(*out.pols.items[i]);
  for (int j = 0; j < n; ++j)
    if (pols.items[j] && !merged.items[j]) keepCorners(*pols.items[j]);

  DynamicArray<int> ids, positions;
  for (int i = 0; i < out.pols.count; ++i) {
    Pol* p = out.pols.items[i];
    if (!p) continue;
    KeptOf(p->points, removable, ids, positions);
    // Nothing to drop, or fewer than three points would remain; the polygon then keeps its full
    // list.
    if (ids.count >= p->points.count || ids.count <= 2) continue;
    // Taken while the full point list is still in place, for realigning the UVs afterwards.
    const Vec3<double> nrm = out.PolNormal(i);
    // A new point list drops the polygon's element, sketch and material: they stay its own.
    const int elem = p->elem, sketch = p->sketch, mat = p->mat, spare = p->spare;
    p->AllocPol(ids.items, ids.count);
    p->SetElemSketchMat(elem, sketch, mat, spare);
    // The cached 2D form belongs to the old point list.
    p->pol2d.ResetObj();
    out.uvMaps.RepositionUVPolPnt(i, positions);
    out.AlignPolygonUV(i, nrm);
  }
  for (int j = 0; j < n; ++j) {
    const Pol* p = pols.items[j];
    if (!p || merged.items[j]) continue;
    KeptOf(p->points, removable, ids, positions);
    // A polygon that loses no points stays in the source mesh and is not copied.
    if (ids.count >= p->points.count || ids.count <= 2) continue;
    const int at = out.pols.count;
    // If the shortened polygon is refused, the original stays, because it has not been added to
    // replaced.
    if (!out.AddPol(ids, n)) continue;
    if (uvMaps.count > 0) {
      out.uvMaps.AddUVPol_pntext(j, n, uvMaps);
      out.uvMaps.RepositionUVPolPnt(at, positions);
    }
    out.pols.items[at]->SetElemSketchMat(*p);
    out.AlignPolygonUV(at, normals.items[j]);
    replaced.Add(j, n);
  }
}

void Polys::ReducePolysUV(bool reducePoints, bool mergePolys, double angle) {
  Polys tmp(elems);
  DynamicArray<int> replaced;
  // Noted beforehand, as the call below allocates the table when it is missing.
  const bool hadTopo = topoPol.IsAlloc();
  ReducePolysUV(tmp, replaced, reducePoints, mergePolys, angle);
  // The indexes in replaced refer to the current slots, so they are cleared before shrinking
  // closes the gaps, and the new polygons are added last.
  SetPolNull(replaced);
  ShrinkPolNull();
  AddPolysEqualPntsUV(tmp);
  // The table described the polygons before the reduction.
  topoPol.pntPols.Reset();
  if (hadTopo) topoPol.AllocPntPolI();
}
