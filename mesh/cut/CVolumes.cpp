// Volumes of a layer: building them from the element store, point-inside tests, rays, and the
// real-time boolean of a new object with them.

#include "mesh/cut/CVolumes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/Elements.h"

namespace {

// Moves the last slot into slot i.
template <class T>
void TakeOut(Container<T>& c, int i) {
  delete c.items[i];
  c.items[i] = c.items[c.count - 1];
  c.items[--c.count] = nullptr;
}

// dst takes src's points; src, read no more, keeps dst's old ones to free.
void TakePoints(Points<double>& dst, Points<double>& src) {
  SwapArrayStore(dst.pnts, src.pnts);
  SwapArrayStore(dst.topos, src.topos);
  SwapArrayStore(dst.uvs, src.uvs);
}

// AddPolysEqualPntsUV(mesh) without the copies: out takes mesh's polygons over (mesh keeps none)
// and gets their UV lists.
void TakePolysEqualPntsUV(Polys& out, Polys& mesh) {
  for (int i = 0; i < mesh.pols.count; ++i)
    if (Pol* p = mesh.pols.items[i]) {
      p->pnts = &out.pnts;
      out.pols.AddOwned(p, mesh.pols.count);
    }
  out.uvMaps.AddUvPolysExt(mesh);
  for (int i = 0; i < mesh.pols.count; ++i) mesh.pols.items[i] = nullptr;
  mesh.pols.count = 0;
}

// AddPolysEqualPntsUV(mesh, list) without the copies: out takes the listed polygons over (a list
// names each once) and gets their UV lists; their slots in mesh are left null.
void TakeListedPolysUV(Polys& out, Polys& mesh, const DynamicArray<int>& list) {
  DynamicArray<int> taken;
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    if (i < 0 || i >= mesh.pols.count || !mesh.pols.items[i]) continue;
    Pol* p = mesh.pols.items[i];
    p->pnts = &out.pnts;
    out.pols.AddOwned(p, list.count);
    taken.Add(i, list.count);
  }
  // The UV lists of empty maps are sized from the polygons still in their slots.
  out.uvMaps.AddUvPolysExt(mesh, taken);
  for (int k = 0; k < taken.count; ++k) mesh.pols.items[taken.items[k]] = nullptr;
}

// Copies of a polygon carry its planar form: the listed ones (all when list is null) get theirs
// built first, as a mesh built with its planar forms would have them.
void Planar2D(Polys& m, const DynamicArray<int>* list) {
  if (!list) {
    m.AllocMissing2D();
    return;
  }
  for (int k = 0; k < list->count; ++k) {
    int i = list->items[k];
    if (i >= 0 && i < m.pols.count && m.pols.items[i] && !m.pols.items[i]->pol2d.object) m.pols.items[i]->Alloc2d();
  }
}

// Directions along no axis and no box diagonal, far from each other.
const Vec3<double> kInsideDirs[3] = {Vec3<double>(0.7135, 0.5261, 0.4627), Vec3<double>(-0.3821, 0.8147, 0.4363),
                                     Vec3<double>(0.2671, -0.4419, 0.8566)};

// What happens to a piece of a volume, by mode and class: 0 nothing, 1 keep, 2 drop.
int VolumeAction(e_RTBOOL mode, int c) {
  static const int table[4][4] = {{2, 1, 1, 0}, {2, 0, 1, 1}, {1, 0, 2, 0}, {0, 0, 0, 0}};
  if (mode < 1 || mode > 4 || c < 2 || c > 5) return 0;
  return table[mode - 1][c - 2];
}

}  // namespace

CVolumes::CVolumes(Elements& store, bool a, bool b) {
  if (a || b) AllocVolumesUV(store, false);
}

void CVolumes::AllocVolumesUV(Elements& store, bool readUV) {
  int nElem = store.inElems.count;
  int nPnt = store.inPnts.count;
  std::vector<char> visited(static_cast<size_t>(nElem), 0);
  for (int e = 0; e < nElem; ++e)
    visited[size_t(e)] = !store.IsFace(e) || !store.inElems.items[e] || store.inElems.items[e]->count <= 2;
  std::vector<int> map(static_cast<size_t>(nPnt), -1);
  for (int e0 = 0; e0 < nElem; ++e0) {
    if (visited[size_t(e0)]) continue;
    std::vector<int> group, pts, stack{e0};
    while (!stack.empty()) {
      int e = stack.back();
      stack.pop_back();
      if (visited[size_t(e)]) continue;
      visited[size_t(e)] = 1;
      group.push_back(e);
      const DynamicArray<int>& l = *store.inElems.items[e];
      for (int k = 0; k < l.count; ++k) {
        int p = l.items[k];
        if (p < 0 || p >= nPnt) continue;
        if (map[size_t(p)] < 0) {
          map[size_t(p)] = int(pts.size());
          pts.push_back(p);
        }
        if (p >= store.pntElems.count || !store.pntElems.items[p]) continue;
        const DynamicArray<int>& around = *store.pntElems.items[p];
        for (int i = 0; i < around.count; ++i) {
          int q = around.items[i];
          if (q >= 0 && q < nElem && !visited[size_t(q)]) stack.push_back(q);
        }
      }
    }
    auto* obj = new CutEdg(store);
    for (int p : pts) obj->pnts.AddElemPoint(store.inPnts.items[p], p, int(pts.size()));
    for (int e : group) {
      const DynamicArray<int>& l = *store.inElems.items[e];
      DynamicArray<int> ids;
      for (int k = 0; k < l.count; ++k)
        if (l.items[k] >= 0 && l.items[k] < nPnt) ids.Add(map[size_t(l.items[k])], l.count);
      if (!obj->AddPol(ids, int(group.size()))) continue;
      obj->pols.items[obj->pols.count - 1]->SetElemSketchMat(e, store.SketchColor(e), -1, -1);
    }
    obj->ReAllocEdgesMem();
    obj->AllocMissing2D();
    obj->topoPol.AllocPntPolI();
    obj->topoSurf.AllocPntSurfI();
    if (readUV) store.ReadUv(*obj);
    MoveObject(obj, 4);
  }
}

void CVolumes::AddObject(Polys const& mesh, bool unlink, int step, CSys<double>* cs) {
  MoveObject(new CutEdg(mesh, unlink, cs, false), step);
}

void CVolumes::MoveObject(CutEdg* obj, int step) {
  if (!obj) return;
  objects.AddOwned(obj, step);
  trees.AddOwned(new BBtree<Pol>(obj->pols), step);
}

void CVolumes::Copy(CVolumes const& other, bool unlink) {
  FreeVolumes();
  for (int j = 0; j < other.objects.count; ++j)
    if (other.objects.items[j]) AddObject(*other.objects.items[j], unlink, other.objects.count, nullptr);
}

void CVolumes::FreeVolumes() {
  objects.Reset();
  trees.Reset();
  isVolume.Reset();
}

void CVolumes::FreeVolumesWithCuts() {
  for (int j = objects.count - 1; j >= 0; --j) {
    if (!objects.items[j] || objects.items[j]->EdgCount() == 0) continue;
    TakeOut(objects, j);
    TakeOut(trees, j);
    if (j < isVolume.count) {
      isVolume.items[j] = isVolume.items[isVolume.count - 1];
      --isVolume.count;
    }
  }
}

void CVolumes::RefreshBB(int obj) {
  if (obj < 0 || obj >= objects.count) return;
  delete trees.items[obj];
  trees.items[obj] = new BBtree<Pol>(objects.items[obj]->pols);
}

void CVolumes::CalcBox(BBox<double>& box) const {
  box = BBox<double>();
  for (int j = 0; j < trees.count; ++j)
    if (trees.items[j] && objects.items[j]->pols.count > 0) box.AddBox(trees.items[j]->box);
}

bool CVolumes::LocateElemPol(int& obj, int& pol, int elemId) const {
  for (int j = 0; j < objects.count; ++j)
    for (int k = 0; k < objects.items[j]->pols.count; ++k) {
      const Pol* p = objects.items[j]->pols.items[k];
      if (p && p->elem == elemId) {
        obj = j;
        pol = k;
        return true;
      }
    }
  obj = pol = -1;
  return false;
}

void CVolumes::CalculateVolumes_bool() {
  if (isVolume.count == objects.count) return;
  isVolume.Reset();
  if (!isVolume.ReAllocMem(objects.count)) return;
  for (int j = 0; j < objects.count; ++j) isVolume.Add(objects.items[j]->IsPolVolumeObj(), objects.count);
}

bool CVolumes::IsObjVolume(int obj) const { return obj >= 0 && obj < isVolume.count && isVolume.items[obj]; }

bool CVolumes::CountCrossings(int obj, Vec3<double> const& p, Vec3<double> const& dir, double tol, bool& ambiguous) {
  CutEdg& m = *objects.items[obj];
  const BBox<double>& box = trees.items[obj]->box;
  // Far enough to leave the box from any point of it or near it.
  double reach = 2 * ((box.max - box.min).Length() + (p - box.min).Length() + (p - box.max).Length()) + 1;
  Vec3<double> far = p + UnitVec(dir) * reach;
  DynamicArray<int> cand;
  double t = tol;
  trees.items[obj]->CalculateOverlapedAbscissa(cand, p, far, t);
  VectorArray<Vec3<double>, double> hits;
  for (int k = 0; k < cand.count; ++k) {
    Pol* pol = m.pols.items[cand.items[k]];
    if (!pol) continue;
    if (!pol->pol2d.object) pol->Alloc2d();
    // Written behind p, so a hit the test leaves unwritten is never taken for one on the segment.
    Vec3<double> hit = p - (far - p);
    if (!pol->intersectPolygonAbscissa(hit, p, far, tol)) {
      // A hit on the boundary counts as outside: it still makes the answer unsure.
      double s = (hit - p).Dot(far - p) / (far - p).LengthSq();
      if (!ambiguous && s > 0 && s <= 1 && pol->IsPntOnPolygonCS(hit, tol) && pol->IsPntOnEdgePolygon(hit, tol))
        ambiguous = true;
      continue;
    }
    if (pol->IsPntOnEdgePolygon(hit, tol)) ambiguous = true;
    bool kept = false;
    for (int i = 0; i < hits.count && !kept; ++i)
      kept = std::fabs(hits.items[i].x - hit.x) <= tol && std::fabs(hits.items[i].y - hit.y) <= tol &&
             std::fabs(hits.items[i].z - hit.z) <= tol;
    if (!kept) hits.Add(hit, 8);
  }
  return (hits.count & 1) != 0;
}

bool CVolumes::CalcPointInside(int obj, Vec3<double> const& p, double tol) {
  if (obj < 0 || obj >= objects.count || objects.items[obj]->pols.count == 0) return false;
  bool ambiguous = false;
  bool first = CountCrossings(obj, p, kInsideDirs[0], tol, ambiguous);
  if (!ambiguous) return first;
  int votes = first ? 1 : 0;
  for (int d = 1; d < 3; ++d) {
    bool unused = false;
    votes += CountCrossings(obj, p, kInsideDirs[d], tol, unused) ? 1 : 0;
  }
  return votes >= 2;
}

void CVolumes::BooleanRT_UV(Polys& out, DynamicArray<int>* ids, Polys const& object, CSys<double>* cs,
                            e_RTBOOL mode, double tol) {
  if (object.pols.count == 0) return;
  if (mode == e_RTBOOL_OFF || (mode == e_RTBOOL_CUT && objects.count == 0)) {
    out.AddPolysNurbsUV(object, true, false, false);
    return;
  }
  CalculateVolumes_bool();
  // The cut builds a planar form where it needs one; what goes to out gets its own before the copy.
  CutEdg B(object, false, cs, false);
  BBox<double> boxB;
  B.CalcBox(boxB);
  int inside = 0;
  for (int j = 0; j < objects.count; ++j) {
    CutEdg& A = *objects.items[j];
    if (A.pols.count == 0 || B.pols.count == 0) continue;
    if (!trees.items[j]->box.IsBoxOverlap(boxB, tol)) continue;
    A.uvMaps.Unify(B.uvMaps, A.pols.count);
    out.uvMaps.Unify(A.uvMaps, out.pols.count);
    A.ReAllocEdgesMem();
    B.ReAllocEdgesMem();
    B.CUT_A_B(A, *trees.items[j], tol);
    if (B.EdgCount() == 0) {
      const Pol* first = B.pols.items[0];
      if (first && first->points.count > 0 && CalcPointInside(j, first->Pos(0), tol)) ++inside;
      continue;
    }
    Polys splitB(B.elems), splitA(A.elems);
    DynamicArray<int> removedB, removedA;
    B.splitPolysUV(removedB, splitB, IsObjVolume(j), tol);
    A.splitPolysUV(removedA, splitA, true, tol);
    splitB.topoPol.AllocPntPolI();
    splitA.topoPol.AllocPntPolI();
    Container<Polys> piecesA, piecesB;
    DynamicArray2D<int, 1, 1> boundA, boundB;
    Container<DynamicArray<int>> edgesA, edgesB;
    // The pieces read the split meshes' points, which stay put until every piece is sorted.
    B.explodeSplitPolys(piecesB, boundB, edgesB, splitB, false);
    A.explodeSplitPolys(piecesA, boundA, edgesA, splitA, false);
    Polys keptA(A.elems);
    keptA.uvMaps.Unify(A.uvMaps, 0);
    DynamicArray<int> keepA;
    for (int k = 0; k < piecesA.count; ++k) {
      int c = CutEdg::booleanAB(*piecesA.items[k], splitA.pnts, splitB, *edgesA.items[k], A, B);
      int action = VolumeAction(mode, c);
      if (action == 1) {
        keptA.AddPolysEqualPntsUV(*piecesA.items[k]);
        A.ExportConnectedPolys_cumulative(keepA, boundA[k], boundA.Count(k));
      } else if (action == 2) {
        A.ExportConnectedPolys_cumulative(removedA, boundA[k], boundA.Count(k));
      }
    }
    if (ids) {
      if (!ids->ReAllocMem(ids->count + removedA.count)) return;
      for (int k = 0; k < removedA.count; ++k) ids->Add(A.pols.items[removedA.items[k]]->elem, 16);
      for (int k = keepA.count - 1; k >= 0; --k)
        if (A.pols.items[keepA.items[k]]->elem != -1) keepA.items[k] = keepA.items[--keepA.count];
    }
    keptA.AddPolysEqualPntsUV(A, keepA);
    std::vector<int> queued;
    if (IsObjVolume(j)) {
      for (int k = 0; k < piecesB.count; ++k) {
        Polys& b = *piecesB.items[k];
        int c = CutEdg::booleanAB(b, splitB.pnts, splitA, *edgesB.items[k], B, A);
        DynamicArray<int> region;
        auto gather = [&]() { B.ExportConnectedPolys_cumulative(region, boundB[k], boundB.Count(k)); };
        auto addRegion = [&](bool flip) {
          int first = out.pols.count;
          // A flip drops the planar form again.
          if (!flip) Planar2D(B, &region);
          // After the last object a subtraction reads no polygon of B again: a gathered one is
          // flagged, so later gathers pass over its slot.
          if (mode == e_RTBOOL_SUB && j + 1 == objects.count)
            TakeListedPolysUV(out, B, region);
          else
            out.AddPolysEqualPntsUV(B, region);
          if (flip) {
            DynamicArray<int> added;
            if (!added.ReAllocMem(out.pols.count - first)) return;
            for (int i = first; i < out.pols.count; ++i) added.Add(i, 16);
            out.FlipPolysUV(added);
          }
          for (int i = 0; i < region.count; ++i) removedB.Add(region.items[i], std::max(16, removedB.count));
        };
        if (mode == e_RTBOOL_ADD) {
          if (c == 2) {
            gather();
            for (int i = 0; i < region.count; ++i) removedB.Add(region.items[i], std::max(16, removedB.count));
          } else if (c == 4) {
            queued.push_back(k);
          }
        } else if (mode == e_RTBOOL_SUB) {
          if (c == 2) {
            b.FlipPolysUV();
            queued.push_back(k);
            gather();
            addRegion(true);
          } else if (c == 4) {
            gather();
            for (int i = 0; i < region.count; ++i) removedB.Add(region.items[i], std::max(16, removedB.count));
          }
        } else if (mode == e_RTBOOL_INT) {
          if (c == 2) {
            out.AddPolysEqualPntsUV(b);
            gather();
            addRegion(false);
          } else if (c == 3) {
            out.AddPolysEqualPntsUV(b);
          }
        }
      }
    }
    // Against an open mesh no piece of B is sorted, so its split polygons have nothing to replace
    // them: they stay whole rather than leave a gap.
    if (mode == e_RTBOOL_ADD && IsObjVolume(j) && removedB.count > 0) {
      B.SetPolNull(removedB);
      B.ShrinkNull();
    }
    TakePoints(B.pnts, splitB.pnts);
    for (int k : queued) (mode == e_RTBOOL_ADD ? static_cast<Polys&>(B) : out).AddPolysEqualPntsUV(*piecesB.items[k]);
    TakePoints(keptA.pnts, splitA.pnts);
    B.UnifyPointsAobj_withBobj(A, keptA);
    TakePolysEqualPntsUV(out, keptA);
    // Only a later object's cut reads B's topology.
    if (j + 1 < objects.count) {
      B.ResetTopo();
      B.topoPol.AllocPntPolI();
      B.topoSurf.AllocPntSurfI();
    }
  }
  out.pnts.pnts.AddArray(B.pnts.pnts);
  if ((mode == e_RTBOOL_ADD && inside == 0) || (mode == e_RTBOOL_INT && inside != 0)) {
    out.uvMaps.Unify(B.uvMaps, out.pols.count);
    Planar2D(B, nullptr);
    out.AddPolysEqualPntsUV(B);
  }
}

int CRay::Cut(int obj, Polys& mesh, double tol, bool axis) {
  int before = cuts.count;
  Vec3<double> far = origin + direction;
  for (int j = 0; j < mesh.pols.count; ++j) {
    Pol* p = mesh.pols.items[j];
    if (!p || p->points.count < 3 || direction.LengthSq() == 0) continue;
    double d = p->bubble.centre.DistLine(origin, far);
    if (!(d < p->bubble.radius + (axis ? 0 : tol))) continue;
    Vec3<double> N = mesh.PolNormal(j);
    if (N.LengthSq() == 0) continue;
    double nd = N.Dot(direction);
    if (nd == 0) continue;
    if (axis) {
      double a = N.Angle(direction);
      if (std::fabs(a - 1.5707963267948966) <= 0.0001) continue;
    }
    double t = N.Dot(p->Pos(0) - origin) / nd;
    if (!axis && !(t > -tol)) continue;
    Vec3<double> hit = origin + direction * t;
    if (!p->pol2d.object) p->Alloc2d();
    RayObjCut c;
    c.obj = axis ? -1 : obj;
    c.pol = j;
    c.elem = p->elem;
    c.normal = N;
    c.rayT = t;
    int e;
    double et;
    if (p->IsPntOnEdgePolygon(hit, e, et, tol)) {
      c.edg = e;
      c.edgT = et;
    } else if (!p->IsPntInsidePolygon(hit, tol)) {
      continue;
    }
    cuts.Add(c, 16);
  }
  return cuts.count - before;
}

int CRay::CutRay(int obj, Polys& mesh, double tol) { return Cut(obj, mesh, tol, false); }

int CRay::CutRay(CVolumes& volumes, double tol) {
  int n = 0;
  for (int j = 0; j < volumes.objects.count; ++j) n += CutRay(j, *volumes.objects.items[j], tol);
  return n;
}

int CRay::CutAxis(Polys& mesh, double tol) { return Cut(-1, mesh, tol, true); }

bool CRay::FindPolEdge(ET<double>& out, int obj, int pol) const {
  if (obj == -1 || pol == -1) return false;
  for (int k = 0; k < cuts.count; ++k) {
    const RayObjCut& c = cuts.items[k];
    if (c.obj == obj && c.pol == pol && c.edg != -1) {
      out.edg = c.edg;
      out.t = c.edgT;
      return true;
    }
  }
  return false;
}

bool CRay::CalcEdgeNorm(Vec3<double>& out, CVolumes const& volumes, int obj, int pol, int otherPol,
                        CRay const& ray) {
  if (obj < 0 || pol < 0 || obj >= volumes.objects.count) return false;
  ET<double> at;
  if (!ray.FindPolEdge(at, obj, pol)) return false;
  const CutEdg& m = *volumes.objects.items[obj];
  int across = m.topoPol.PolEdgIncidPol(PE{pol, at.edg});
  if (across < 0) return false;
  int q = otherPol >= 0 && m.topoPol.IsPolConnectedPol(across, otherPol) ? across : -1;
  return m.CalcEdgeScaleNormal(out, pol, at.edg, q);
}
