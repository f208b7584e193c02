/*
 * Keeps a mesh as records of three or four points and converts between these and polygons. A write
 * begins with BuildBegin, which marks the input as untouched and empties the output; WritePolys
 * then adds triangles and Remove marks the stored elements that go. BuildEnd appends the surviving
 * input and gives the points their final numbers, and QuadElemOutToIn turns the output into the
 * new input and groups its records into elements again. UV quads are matched to records by index
 * alone, so each step that adds records also fills or pads the maps. The record topology supplies
 * the neighbours for the grouping.
 */
#include "mesh/quad/QuadElem.h"

#include <cstring>

#include "document/BUndo.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "geometry/AlignPolNorm.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"

namespace {

// A null name counts as empty, since strcmp must not be given a null pointer.
bool SameName(DynamicString<char> const& a, char const* b) {
  return std::strcmp(a.Text() ? a.Text() : "", b ? b : "") == 0;
}

// Corners p and q stand side by side in the record: the edge from the first of them, or -1.
int EdgeOf(const PlatfQuad& r, int p, int q) {
  for (int k = 0; k < r.count; ++k) {
    const int a = r.pnts[k], b = r.pnts[(k + 1) % r.count];
    if ((a == p && b == q) || (a == q && b == p)) return k;
  }
  return -1;
}

// The records of one group seen as a mesh of their own (record group[i] is polygon i), so that
// merging a group's outline costs what the group holds, not what the whole store holds.
class GroupTopo : public BTopo<int> {
 public:
  // These are references, so the store's topology and both lists must outlive the object. It is
  // made as a temporary for a single merge.
  const TriTopo<PlatfQuad>& topo;
  const DynamicArray<int>& group;
  const DynamicArray<int>& local;  // per record: its place in the group, -1 outside
  mutable DynamicArray<SIEP> all;  // scratch of the queries, kept between them

  GroupTopo(const TriTopo<PlatfQuad>& t, const DynamicArray<int>& g, const DynamicArray<int>& l)
      : topo(t), group(g), local(l) {}
  int PolCount() const override { return group.count; }
  int PolPntCount(int i) const override { return topo.PolPntCount(group.items[i]); }
  int const* PolPntArray(int i) const override { return topo.PolPntArray(group.items[i]); }
  // Asks the whole topology, then keeps the group's records under their group numbers. With the
  // group {4, 9}, record 9 is reported as polygon 1, while record 7 has no place in local and is
  // dropped.
  void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const override {
    all.count = 0;
    topo.TwoPntIncidPolys(a, b, all, unique);
    for (int k = 0; k < all.count; ++k) {
      const int r = all.items[k].elem;
      if (r < 0 || r >= local.count || local.items[r] < 0) continue;
      SIEP rec = all.items[k];
      rec.elem = local.items[r];
      out.Add(rec, 4);
    }
  }
};

// The UV list of polygon pol in the mesh map feeding output map k, with that map; null when the
// output map has no source or the polygon no UV there.
const DynamicArray<int>* SourceUv(const UVMapD*& map, DynamicArray<int> const& mapRemap, UVMaps const& maps, int k,
                                  int pol) {
  // map is set even when the result is null, so a caller may rely on it only together with a list.
  map = maps.Map(k < mapRemap.count ? mapRemap.items[k] : -1);
  const DynamicArray<int>* list = map ? map->List(pol) : nullptr;
  return list && list->count > 0 ? list : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- UV quads

template <class T>
void QuadMap<T>::AddEmptyQuads(int n) {
  if (n <= 0) return;
  if (!quads.ReAllocMem(quads.count + n)) return;
  for (int i = 0; i < n; ++i) quads.Add(QuadUv<T>{}, n);
}

// The first map of that name wins. AddEmpty does not look for an existing name, so Unify searches
// here before adding.
template <class T>
int QMaps<T>::FindMap(char const* name) const {
  for (int j = 0; j < this->count; ++j)
    if (this->items[j] && SameName(this->items[j]->name, name)) return j;
  return -1;
}

template <class T>
int QMaps<T>::AddEmpty(char const* name, int step) {
  this->AddOwned(new QuadMap<T>(name), step);
  return this->count - 1;
}

// Records that the map called name is fed by source number value, adding the map if needed. With
// output maps A, B and sources C, A, the remap ends as 1, -1, 0 for A, B, C: source 1 feeds A,
// nothing feeds B, and source 0 feeds the new C.
template <class T>
void QMaps<T>::Unify(DynamicArray<int>& remap, char const* name, int value, int step) {
  int j = FindMap(name);
  if (j < 0) {
    // A new map starts with as many empty quads as the first map holds, so that its next quad gets
    // the same index as theirs.
    const int pad = this->count > 0 && this->items[0] ? this->items[0]->quads.count : 0;
    j = AddEmpty(name, step > 0 ? step : 1);
    this->items[j]->AddEmptyQuads(pad);
  }
  while (remap.count < this->count) remap.Add(-1, this->count);
  remap.items[j] = value;
}

// Maps are lengthened only; one that already holds n quads or more is left as it is.
template <class T>
void QMaps<T>::PadTo(int n) {
  for (int j = 0; j < this->count; ++j)
    if (this->items[j] && this->items[j]->quads.count < n) this->items[j]->AddEmptyQuads(n - this->items[j]->quads.count);
}

template class QuadMap<double>;
template class QMaps<double>;

// ---------------------------------------------------------------- record topology

void TriTopo<PlatfQuad>::Reset() {
  pntRecs.Reset();
  recEdges.count = 0;
  // The row counts have to be cleared while nRows still tells how many rows there are.
  for (int i = 0; i < edgeRecs.nRows; ++i) edgeRecs.counts[i] = 0;
  edgeRecs.nRows = 0;
}

// An invalid record has 0 points here and a null array in PolPntArray, so a loop bounded by the
// count never touches the pointer.
int TriTopo<PlatfQuad>::PolPntCount(int rec) const {
  return rec >= 0 && rec < records.count ? records.items[rec].count : 0;
}

int const* TriTopo<PlatfQuad>::PolPntArray(int rec) const {
  return rec >= 0 && rec < records.count ? records.items[rec].pnts : nullptr;
}

// Intersects the record lists of the two points, then looks for them side by side, because a
// four-point record may hold both as a diagonal. The last field of a match is 0 when the record
// runs from a to b and 1 when it runs from b to a.
void TriTopo<PlatfQuad>::TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const {
  if (a < 0 || b < 0 || a >= pntRecs.count || b >= pntRecs.count) return;
  const DynamicArray<int>& la = *pntRecs.items[a];
  const DynamicArray<int>& lb = *pntRecs.items[b];
  for (int i = 0; i < la.count; ++i) {
    const int r = la.items[i];
    bool both = false;
    for (int j = 0; j < lb.count && !both; ++j) both = lb.items[j] == r;
    if (!both) continue;
    const PlatfQuad& q = records.items[r];
    for (int k = 0; k < q.count; ++k) {
      const int p = q.pnts[k], s = q.pnts[(k + 1) % q.count];
      SIEP rec;
      if (p == a && s == b)
        rec = SIEP{r, 0, k, 0};
      else if (p == b && s == a)
        rec = SIEP{r, 0, k, 1};
      else
        continue;
      // With unique, a second match of the same record removes the first instead of adding to it,
      // so a record that has the edge twice is not listed. The last entry fills the gap, which
      // means the order of out is not kept.
      if (unique) {
        int held = -1;
        for (int m = 0; m < out.count && held < 0; ++m)
          if (out.items[m].elem == r) held = m;
        if (held >= 0) {
          out.items[held] = out.items[--out.count];
          continue;
        }
      }
      out.Add(rec, 4);
    }
  }
}

// Adds the records from first on to the tables; they must not be in the point lists yet. The point
// lists are finished for the whole range before the edges are built, because the search for
// neighbours across an edge reads them.
void TriTopo<PlatfQuad>::RefreshPntTri(int first, int morePoints) {
  const int old = pntRecs.count;
  SizePntTable(pntRecs, old + (morePoints > 0 ? morePoints : 0));
  for (int j = first > 0 ? first : 0; j < records.count; ++j) {
    const PlatfQuad& r = records.items[j];
    for (int k = 0; k < r.count; ++k) {
      const int p = r.pnts[k];
      if (p < 0 || p >= pntRecs.count) continue;
      DynamicArray<int>& l = *pntRecs.items[p];
      // Records are visited in rising order, so a point repeated within one record can only clash
      // with the last entry of its list.
      if (l.count == 0 || l.items[l.count - 1] != j) l.Add(j, 8);
    }
  }
  const int from = first > 0 ? first : 0;
  if (!recEdges.ReAllocMem(records.count)) return;
  while (recEdges.count < records.count) recEdges.Add(RecEdges{}, records.count);
  recEdges.count = records.count;
  for (int j = from; j < records.count; ++j) recEdges.items[j] = RecEdges{};
  for (int j = from; j < records.count; ++j) {
    const PlatfQuad& r = records.items[j];
    for (int k = 0; k < r.count; ++k) {
      // An earlier record on the same edge has already entered its row here. Two triangles with a
      // common edge therefore make 5 rows, not 6.
      if (recEdges.items[j].e[k] != -1) continue;
      const int p = r.pnts[k], q = r.pnts[(k + 1) % r.count];
      const int d = edgeRecs.nRows;
      // The row table grows by the record count: edges are at most three per record.
      edgeRecs.Add(d, j, 4, records.count + 64);
      recEdges.items[j].e[k] = d;
      // An edge with an invalid point still gets a row, holding its own record alone, because
      // there are no point lists to search for neighbours.
      if (p < 0 || q < 0 || p >= pntRecs.count || q >= pntRecs.count) continue;
      const DynamicArray<int>& lp = *pntRecs.items[p];
      const DynamicArray<int>& lq = *pntRecs.items[q];
      for (int i = 0; i < lp.count; ++i) {
        const int o = lp.items[i];
        if (o == j) continue;
        bool both = false;
        for (int m = 0; m < lq.count && !both; ++m) both = lq.items[m] == o;
        if (!both) continue;
        edgeRecs.Add(d, o, 4, records.count + 64);
        const int e = EdgeOf(records.items[o], p, q);
        // The row is written into the neighbour as well, so the edge is skipped when the
        // neighbour's own turn comes.
        if (e >= 0) recEdges.items[o].e[e] = d;
      }
    }
  }
}

// Copies the tables but not the records they index, so the caller has to bring those over too, as
// CopyIn does.
void TriTopo<PlatfQuad>::Copy(TriTopo const& other) {
  pntRecs = other.pntRecs;
  recEdges = other.recEdges;
  edgeRecs.Free();
  edgeRecs.CopyToNew(other.edgeRecs);
}

// ---------------------------------------------------------------- the store

void QuadElem::ResetIn() {
  // The topology, the states and the point map hold indices into the input, so they have to go
  // together with it.
  inRecs.count = 0;
  topo.Reset();
  inMaps.Reset();
  elemRecs.Reset();
  pntStates.count = 0;
  recStates.count = 0;
  outPntMap.count = 0;
  Elements::ResetIn();
}

void QuadElem::ResetOut() {
  outPnts.count = 0;
  outRecs.count = 0;
  outMaps.Reset();
  // The box starts out ready to gather points while its valid flag is already set, so the flag
  // alone does not show that something was written; IsOutBoxValid also compares the ends.
  outBox.SetAccumStart();
  outBox.valid = true;
}

void QuadElem::CopyIn(Elements const& other, bool withMaterials) {
  // A store of another kind contributes just what the base class copies. Copying from itself is
  // kept out because resetting inMaps would destroy the very maps about to be cloned.
  if (const QuadElem* q = dynamic_cast<const QuadElem*>(&other); q && q != this) {
    inRecs = q->inRecs;
    topo.Copy(q->topo);
    inMaps.Reset();
    for (int j = 0; j < q->inMaps.count; ++j) inMaps.AddOwned(q->inMaps.items[j]->Clone(), q->inMaps.count);
    elemRecs = q->elemRecs;
  }
  Elements::CopyIn(other, withMaterials);
}

void QuadElem::BuildBegin(Wrap& wrap) {
  // The undo system is told before anything changes, while the mesh is still in the state it may
  // have to return to.
  if (wrap.scene && wrap.scene->UndoM().active) wrap.scene->UndoM().WrapMeshWillBeModified(wrap);
  if (!pntStates.ReAlloc(inPnts.count)) return;
  for (int i = 0; i < pntStates.count; ++i) pntStates.items[i] = e_MeshElemUntouched;
  if (!recStates.ReAlloc(inRecs.count)) return;
  for (int i = 0; i < recStates.count; ++i) recStates.items[i] = e_MeshElemUntouched;
  ResetOut();
  // The map starts with one entry per input point, and WritePolys appends entries for new points
  // behind them. With 100 input points the first new one gets number 100, so a single index tells
  // old points from new.
  if (!outPntMap.ReAlloc(inPnts.count)) return;
  for (int i = 0; i < outPntMap.count; ++i) outPntMap.items[i] = -1;
}

// The first record speaks for its whole element. The pointer leads into inRecs and holds only
// until that list changes.
const PlatfQuad* QuadElem::FirstRecord(int elem) const {
  if (elem < 0 || elem >= elemRecs.count || !elemRecs.items[elem] || elemRecs.items[elem]->count == 0) return nullptr;
  const int r = elemRecs.items[elem]->items[0];
  return r >= 0 && r < inRecs.count ? &inRecs.items[r] : nullptr;
}

void QuadElem::WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) {
  DynamicArray<int> mapRemap;
  for (int j = 0; j < maps.count; ++j)
    if (maps.items[j]) outMaps.Unify(mapRemap, maps.items[j]->name.Text(), j, maps.count);
  while (mapRemap.count < outMaps.count) mapRemap.Add(-1, outMaps.count);
  // A map met now for the first time holds empty quads for the records written before it.
  outMaps.PadTo(outRecs.count);

  // Polygons that are null, have fewer than three points or lack a point list are left out, as are
  // indices of the subset outside the mesh.
  DynamicArray<int> todo;
  const int n = subset ? subset->count : pols.count;
  for (int i = 0; i < n; ++i) {
    const int j = subset ? subset->items[i] : i;
    if (j >= 0 && j < pols.count && pols.items[j] && pols.items[j]->points.count > 2 && pols.items[j]->pnts)
      todo.Add(j, n);
  }
  int total = 0;
  // A polygon with m points is cut into m - 2 triangles, so a quad and a pentagon together give 5.
  // The sum serves as the growth step of the output lists.
  for (int i = 0; i < todo.count; ++i) total += pols.items[todo.items[i]]->points.count - 2;

  // Growth steps of the size of the whole write: a step per polygon would copy the lists over
  // and over on large meshes.
  const int pntStep = 2 * todo.count + 16;
  DynamicArray<int> corners;
  DynamicArray<Vec3<int>> triples;
  for (int i = 0; i < todo.count; ++i) {
    const int j = todo.items[i];
    Pol& pol = *pols.items[j];
    const int m = pol.points.count;
    corners.count = 0;
    for (int k = 0; k < m; ++k) {
      Pnt<double>& p = pol.pnts->pnts.items[pol.points.items[k]];
      // A point not yet in the store is written once: its new number is kept in the point itself,
      // and the next polygon that shares it finds that number. With 100 input points the first one
      // gets 100, and entry 100 of outPntMap leads to output place 0.
      if (p.elemPntI == -1) {
        p.elemPntI = outPntMap.count;
        p.state = kPntStateQuadWritten;
        outPnts.Add(p.pos, pntStep);
        outPntMap.Add(outPnts.count - 1, pntStep);
        outBox.AddPnt(p.pos);
      } else if (p.elemPntI >= 0 && p.elemPntI < pntStates.count) {
        // A stored point is not written here. The mark protects it from Remove, and BuildEnd
        // copies it from the input.
        pntStates.items[p.elemPntI] = e_MeshElemUsed;
      }
      corners.Add(p.elemPntI, m);
    }
    int mat = pol.mat >= 0 ? pol.mat : 0, second = 0;
    // A polygon that came from a stored element takes the material and second value of that
    // element's first record; pol.mat counts for the others.
    if (pol.elem != -1) {
      if (const PlatfQuad* r = FirstRecord(pol.elem)) {
        mat = r->mat;
        second = r->second;
      }
    }
    // The triangles turn the polygon's own way, so every record faces the polygon it came from.
    triples.count = 0;
    pol.CalcTriple(nullptr, &triples);
    for (int t = 0; t < triples.count; ++t) {
      const int c[3] = {triples.items[t].x, triples.items[t].y, triples.items[t].z};
      PlatfQuad r;
      r.count = 3;
      // The triples hold positions in the polygon, not mesh points, so corners translates them
      // into store numbers. BuildEnd replaces those by output places later.
      for (int k = 0; k < 3; ++k) r.pnts[k] = corners.items[c[k]];
      for (int k = 0; k < 3; ++k) {
        const int a = c[k], b = c[(k + 1) % 3];
        // An edge between neighbours on the outline gets 1, a cut through the inside gets 0. A
        // quad split into (0, 1, 2) and (0, 2, 3) has 0 on the edge between 2 and 0 in both
        // triangles, and grouping later crosses just such edges to join them again.
        r.edges[k] = (b == (a + 1) % m || a == (b + 1) % m) ? 1 : 0;
      }
      r.mat = mat;
      r.second = second;
      outRecs.Add(r, total > 0 ? total : 1);
    }
    // The UVs follow right after the polygon's records, with as many quads as triangles, so quad
    // and record numbers keep agreeing.
    WritePolTriplesUv(mapRemap, maps, j, triples, total);
  }
}

// Appends one quad per triangle to each output map. A map with no UVs for this polygon gets empty
// quads instead, as leaving them out would shift the quads of later records.
void QuadElem::WritePolTriplesUv(DynamicArray<int> const& mapRemap, UVMaps const& maps, int pol,
                                 DynamicArray<Vec3<int>> const& corners, int total) {
  for (int k = 0; k < outMaps.count; ++k) {
    QuadMap<double>& out = *outMaps.items[k];
    const UVMapD* map = nullptr;
    const DynamicArray<int>* list = SourceUv(map, mapRemap, maps, k, pol);
    if (!list) {
      out.AddEmptyQuads(corners.count);
      continue;
    }
    if (!out.quads.ReAllocMem(out.quads.count + total)) return;
    for (int t = 0; t < corners.count; ++t) {
      QuadUv<double> q;
      const int c[3] = {corners.items[t].x, corners.items[t].y, corners.items[t].z};
      for (int i = 0; i < 3; ++i) {
        // The UV list runs parallel to the polygon's points, so a corner position indexes it
        // directly. If that leads to no value, the map's first value stands in.
        const int v = c[i] >= 0 && c[i] < list->count ? list->items[c[i]] : -1;
        if (v >= 0 && v < map->values.count)
          q.uv[i] = map->values.items[v];
        else if (map->values.count > 0)
          q.uv[i] = map->values.items[0];
      }
      out.quads.Add(q, total > 0 ? total : 1);
    }
  }
}

// Writes one quad for the whole polygon from its first four corners, where WritePolTriplesUv
// writes one per triangle. Corners without a valid value keep the default UV.
void QuadElem::WritePolQuadUv(DynamicArray<int> const& mapRemap, UVMaps const& maps, int pol, int total) {
  for (int k = 0; k < outMaps.count; ++k) {
    QuadMap<double>& out = *outMaps.items[k];
    const UVMapD* map = nullptr;
    const DynamicArray<int>* list = SourceUv(map, mapRemap, maps, k, pol);
    if (!list) {
      out.AddEmptyQuads(1);
      continue;
    }
    if (!out.quads.ReAllocMem(out.quads.count + total)) return;
    QuadUv<double> q;
    for (int i = 0; i < 4 && i < list->count; ++i) {
      const int v = list->items[i];
      if (v >= 0 && v < map->values.count) q.uv[i] = map->values.items[v];
    }
    out.quads.Add(q, total > 0 ? total : 1);
  }
}

void QuadElem::Remove(int elem) {
  if (elem < 0 || elem >= elemRecs.count || !elemRecs.items[elem]) return;
  const DynamicArray<int>& recs = *elemRecs.items[elem];
  for (int i = 0; i < recs.count; ++i) {
    const int r = recs.items[i];
    if (r < 0 || r >= inRecs.count || r >= recStates.count) continue;
    recStates.items[r] = e_MeshElemRemoved;
    for (int k = 0; k < 3; ++k) {
      const int p = inRecs.items[r].pnts[k];
      // A point already used by a written polygon must survive, so only untouched points are
      // marked. Points shared with records that stay are marked too, and BuildEnd takes that back.
      if (p >= 0 && p < pntStates.count && pntStates.items[p] == e_MeshElemUntouched)
        pntStates.items[p] = e_MeshElemRemoved;
    }
  }
}

void QuadElem::Remove(DynamicArray<int>& elems) {
  for (int i = 0; i < elems.count; ++i) Remove(elems.items[i]);
}

void QuadElem::RemoveAll() {
  for (int j = 0; j < inElems.count; ++j) Remove(j);
}

// Expects the writes and removals to be finished. Kept points come first, since both written and
// kept records are renumbered through the map they complete; the UV quads come last, in the order
// the records ended up in.
void QuadElem::BuildEnd() {
  const int nIn = inPnts.count < pntStates.count ? inPnts.count : pntStates.count;
  for (int r = 0; r < inRecs.count && r < recStates.count; ++r) {
    // A record that stays claims its points back, undoing marks left by a removed neighbour.
    if (recStates.items[r] != e_MeshElemUntouched) continue;
    for (int k = 0; k < 3; ++k) {
      const int p = inRecs.items[r].pnts[k];
      if (p >= 0 && p < nIn) pntStates.items[p] = e_MeshElemUntouched;
    }
  }
  for (int i = 0; i < nIn && i < outPntMap.count; ++i) {
    if (pntStates.items[i] == e_MeshElemRemoved) continue;
    // Kept points line up behind the written ones. With 4 input points, point 2 removed and 2 new
    // points written, the new ones hold places 0 and 1, and points 0, 1, 3 go to 2, 3, 4. A point
    // that belongs to no record is untouched and so is kept as well.
    outPntMap.items[i] = outPnts.count;
    outPnts.Add(inPnts.items[i], nIn);
    outBox.AddPnt(inPnts.items[i]);
  }
  auto mapPnt = [&](int p) { return p >= 0 && p < outPntMap.count ? outPntMap.items[p] : -1; };
  for (int r = 0; r < outRecs.count; ++r) {
    PlatfQuad& q = outRecs.items[r];
    for (int k = 0; k < q.count; ++k) {
      q.pnts[k] = mapPnt(q.pnts[k]);
      // A single point without a place gives up the whole output, so no record is left with a
      // mixture of old and new numbers.
      if (q.pnts[k] < 0) {
        ResetOut();
        return;
      }
    }
  }
  const int written = outRecs.count;
  // Notes which input records were kept, in output order, because their UV quads must follow in
  // the same order.
  DynamicArray<int> kept;
  for (int r = 0; r < inRecs.count && r < recStates.count; ++r) {
    if (recStates.items[r] == e_MeshElemRemoved) continue;
    PlatfQuad q = inRecs.items[r];
    for (int k = 0; k < q.count; ++k) {
      q.pnts[k] = mapPnt(q.pnts[k]);
      if (q.pnts[k] < 0 || q.pnts[k] >= outPnts.count) {
        ResetOut();
        return;
      }
    }
    outRecs.Add(q, inRecs.count);
    kept.Add(r, inRecs.count);
  }
  DynamicArray<int> inRemap;
  for (int m = 0; m < inMaps.count; ++m) outMaps.Unify(inRemap, inMaps.items[m]->name.Text(), m, inMaps.count);
  // Kept quads follow the written records in every map, also in one the written polygons lacked.
  outMaps.PadTo(written);
  for (int k = 0; k < outMaps.count && k < inRemap.count; ++k) {
    const int m = inRemap.items[k];
    // A map without a source, or with an empty one, is skipped here and gets its empty quads from
    // the last PadTo.
    if (m < 0 || m >= inMaps.count || inMaps.items[m]->quads.count == 0) continue;
    const QuadMap<double>& src = *inMaps.items[m];
    QuadMap<double>& dst = *outMaps.items[k];
    for (int i = 0; i < kept.count; ++i) {
      const int r = kept.items[i];
      // A source map shorter than the records gives an empty quad, so later quads do not slide
      // onto the wrong record.
      dst.quads.Add(r < src.quads.count ? src.quads.items[r] : QuadUv<double>{}, kept.count);
    }
  }
  outMaps.PadTo(outRecs.count);
}

void QuadElem::QuadElemOutToIn() {
  // The input is cleared before the swap, so the output lists take its place and the emptied ones
  // go back to the output side.
  ResetIn();
  SwapArrayStore(outPnts, inPnts);
  SwapArrayStore(outRecs, inRecs);
  SwapArrayStore(outMaps, inMaps);
  // The record topology was reset above, so grouping covers the full range from 0 and numbers the
  // elements afresh.
  if (inPnts.count > 0 && inRecs.count > 0) AddMeshPlatf_GroupQuads_Step3(0, inRecs.count, 0, inPnts.count);
  ResetOut();
}

// Collects records joined across edges marked 0 into one element, merges their outline and then
// lists the elements at each point. The records from firstRecord on must be new to the topology,
// and pointCount is the number of points its table grows by.
void QuadElem::AddMeshPlatf_GroupQuads_Step3(int firstRecord, int recordCount, int firstPoint, int pointCount) {
  topo.RefreshPntTri(firstRecord, pointCount);
  const int end = firstRecord + recordCount < inRecs.count ? firstRecord + recordCount : inRecs.count;
  DynamicArray<bool> seen;
  if (!seen.ReAlloc(inRecs.count)) return;
  for (int i = 0; i < seen.count; ++i) seen.items[i] = false;
  DynamicArray<int> group, outline, local, members;
  if (!local.ReAlloc(inRecs.count)) return;
  for (int i = 0; i < local.count; ++i) local.items[i] = -1;
  for (int s = firstRecord; s < end; ++s) {
    if (seen.items[s]) continue;
    group.count = 0;
    group.Add(s, 8);
    seen.items[s] = true;
    // The group grows while it is being walked, so the loop reaches records that are joined only
    // through others.
    for (int g = 0; g < group.count; ++g) {
      const PlatfQuad& r = inRecs.items[group.items[g]];
      for (int k = 0; k < r.count; ++k) {
        // A non-zero mark means the edge belongs to the outline, and the element ends there.
        if (r.edges[k] != 0) continue;
        const int d = topo.recEdges.items[group.items[g]].e[k];
        for (int i = 0; d >= 0 && i < topo.edgeRecs.Count(d); ++i) {
          const int o = topo.edgeRecs[d][i];
          if (o < firstRecord || o >= end || seen.items[o]) continue;
          seen.items[o] = true;
          group.Add(o, 8);
        }
      }
    }
    // Places are set for this group and cleared after the merge, so local is back to -1 for the
    // next group without a pass over the whole list.
    for (int g = 0; g < group.count; ++g) local.items[group.items[g]] = g;
    if (!members.ReAlloc(group.count)) return;
    for (int g = 0; g < group.count; ++g) members.items[g] = g;
    GroupTopo(topo, group, local).UnifyPolys(outline, members, nullptr);
    for (int g = 0; g < group.count; ++g) local.items[group.items[g]] = -1;
    const PlatfQuad& f = inRecs.items[group.items[0]];
    Vec3<double> nrm;
    // The outline is aligned to the normal of the group's first record. When that record has an
    // invalid point or yields no normal, the merged outline stays as it is.
    if (f.pnts[0] >= 0 && f.pnts[1] >= 0 && f.pnts[2] >= 0 && f.pnts[0] < inPnts.count && f.pnts[1] < inPnts.count &&
        f.pnts[2] < inPnts.count &&
        CalcSurfNormFnc(nrm, inPnts.items[f.pnts[0]], inPnts.items[f.pnts[1]], inPnts.items[f.pnts[2]])) {
      int shifts;
      _AlignPolNorm<double>(shifts, inPnts, outline, nrm);
    }
    const int elem = inElems.count;
    // Both lists grow by one here, so an element's outline and its records share one index, which
    // the records then store.
    inElems.AddEmptyM(recordCount) = outline;
    elemRecs.AddEmptyM(recordCount) = group;
    for (int g = 0; g < group.count; ++g) inRecs.items[group.items[g]].elem = elem;
  }
  SizePntTable(pntElems, firstPoint + pointCount > pntElems.count ? firstPoint + pointCount : pntElems.count);
  for (int p = 0; p < firstPoint + pointCount && p < topo.pntRecs.count; ++p) {
    const DynamicArray<int>& recs = *topo.pntRecs.items[p];
    for (int i = 0; i < recs.count; ++i) {
      const int e = inRecs.items[recs.items[i]].elem;
      // Several records of one element can meet at a point, as the triangles of a fan do, so the
      // element is added once.
      if (e >= 0) pntElems.items[p]->AddUnique(e, 4);
    }
  }
}

void QuadElem::ReadUv(Polys& polys) {
  // Holds one UV per store point as a bridge: the records of an element write their corners into
  // it and the outline reads them back. Values left by earlier elements do no harm where the
  // element's records write the same points again. If two records of an element differ at a point,
  // the later one wins.
  VectorArray<Vec2<double>, double> scratch;
  if (!scratch.ReAlloc(inPnts.count)) return;
  for (int m = 0; m < inMaps.count; ++m) {
    const QuadMap<double>& qm = *inMaps.items[m];
    const int mj = polys.uvMaps.AddEmptyMap(qm.name.Text() ? qm.name.Text() : "", 0);
    UVMapD& map = *polys.uvMaps.items[mj];
    for (int i = 0; i < polys.pols.count; ++i) {
      const Pol* p = polys.pols.items[i];
      // The entry is added before the checks, so a polygon without an element still has an empty
      // list and the map's polygon numbers match the mesh.
      map.AddEmptyUVPol(0, polys.pols.count);
      const int e = p ? p->elem : -1;
      if (e < 0 || e >= elemRecs.count || e >= inElems.count || !elemRecs.items[e] || !inElems.items[e]) continue;
      const DynamicArray<int>& recs = *elemRecs.items[e];
      for (int j = 0; j < recs.count; ++j) {
        const int r = recs.items[j];
        if (r < 0 || r >= inRecs.count) continue;
        const PlatfQuad& q = inRecs.items[r];
        for (int k = 0; k < (q.count == 4 ? 4 : 3); ++k)
          if (q.pnts[k] >= 0 && q.pnts[k] < scratch.count)
            scratch.items[q.pnts[k]] = r < qm.quads.count ? qm.quads.items[r].uv[k] : Vec2<double>();
      }
      DynamicArray<int>& list = *map.pols.items[map.pols.count - 1];
      const DynamicArray<int>& pts = *inElems.items[e];
      for (int k = 0; k < pts.count; ++k) {
        const int pnt = pts.items[k];
        const Vec2<double> uv = pnt >= 0 && pnt < scratch.count ? scratch.items[pnt] : Vec2<double>();
        list.Add(map.AddValue(uv, pts.count), pts.count);
      }
    }
  }
}

void QuadElem::ReadMat(DynamicArray<int>& mats_, DynamicArray<int>& second) {
  for (int e = 0; e < inElems.count; ++e) {
    const PlatfQuad* r = FirstRecord(e);
    // An element without a usable record still adds an entry, -1 for the material and 0 for the
    // second value, so both lists grow by one per element.
    mats_.Add(r ? r->mat : -1, inElems.count);
    second.Add(r ? r->second : 0, inElems.count);
  }
}

int QuadElem::MatI(int elem) const {
  const PlatfQuad* r = FirstRecord(elem);
  return r ? r->mat : -1;
}

bool QuadElem::IsOutBoxValid() const {
  // A box that has gathered no points can have its flag set, so the order of its ends is tested on
  // each axis. Equal ends pass, which lets a flat mesh through.
  return outBox.valid && outBox.max.x >= outBox.min.x && outBox.max.y >= outBox.min.y && outBox.max.z >= outBox.min.z;
}

// Numbers the materials used by the output without gaps and tells whether some record has material
// -1. With 4 materials and records using 1 and 3, used becomes 1, 3 and map becomes 0, 0, 0, 1.
bool QuadElem::CalcReducedMat(DynamicArray<int>& map, DynamicArray<int>& used) {
  if (!map.ReAlloc(mats.count)) return false;
  DynamicArray<bool> marked;
  if (!marked.ReAlloc(mats.count)) return false;
  for (int j = 0; j < mats.count; ++j) {
    // Unused materials map to 0 as well, so map alone does not tell them from the first used one;
    // used does.
    map.items[j] = 0;
    marked.items[j] = false;
  }
  bool none = false;
  for (int r = 0; r < outRecs.count; ++r) {
    const int m = outRecs.items[r].mat;
    if (m == -1) none = true;
    if (m >= 0 && m < mats.count) marked.items[m] = true;
  }
  for (int j = 0; j < mats.count; ++j)
    if (marked.items[j]) {
      // The new number is the length of used so far, so the caller must pass used empty for the
      // numbers to start at 0.
      map.items[j] = used.count;
      used.Add(j, mats.count);
    }
  return none;
}
