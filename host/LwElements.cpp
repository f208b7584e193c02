/*
 * Carries meshes between the host's edit operation and the program's points, polygons, curves,
 * surfaces and shape instances. AddLwMesh scans the host into parallel arrays whose indices the
 * other methods use to name elements. Readers decode a polygon's tags and points through those
 * indices; writers make host elements, and faces and shape instances also enter their ids in the
 * out arrays, which begin with the read ids so that one numbering covers both. Polygons must be
 * written before their texture values. Memory refusals are noted in a global count, which readers
 * compare before and after a build.
 */
#include "host/LwElements.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/WrapIndex.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/BuildGate.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "host/MeshEditOpLwPol.h"
#include "hostsdk/globals.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "mesh/ShpInst.h"
#include "mesh/SketchColor.h"
#include "mesh/UVMap.h"
#include "nurbs/host/PtypeRead.h"

namespace {

// Compares addresses as integers, because the language promises no order for < on unrelated
// pointers. The table searches in AddLwMesh need the table sorted by this same rule.
bool IdLess(const PNTPNTID& a, const PNTPNTID& b) { return uintptr_t(a.id) < uintptr_t(b.id); }

struct ScanCtx {
  LwElements* store;
  // A single layer is passed to the host's scan itself, so the mask counts only for HS_LAYER_ALL.
  // A layer outside the mask is not taken, and a mask left empty because its memory was refused
  // takes none.
  bool TakesLayer(int layer) const {
    if (store->layer != HS_LAYER_ALL) return true;
    return layer >= 0 && layer < store->layerMask.count && store->layerMask.items[layer] == 1;
  }
};

// Mode 1 keeps selected points, mode 3 those with no flag set, and other modes keep every point on
// a taken layer. Id and position are added together, so one index serves both pntIds and inPnts.
int ScanPoint(void* user, const st_EDPointInfo* info) {
  auto& c = *static_cast<ScanCtx*>(user);
  LwElements& s = *c.store;
  if (!c.TakesLayer(info->layer)) return 0;
  if (s.mode == 1 && !(info->flags & HS_EDF_SELECT)) return 0;
  if (s.mode == 3 && info->flags != 0) return 0;
  s.pntIds.Add(info->id, 1024);
  s.inPnts.Add(Vec3<double>(info->pos[0], info->pos[1], info->pos[2]), 1024);
  return 0;
}

int ScanPolygon(void* user, const st_EDPolygonInfo* info) {
  auto& c = *static_cast<ScanCtx*>(user);
  LwElements& s = *c.store;
  if (!c.TakesLayer(info->layer)) return 0;
  if (s.mode == 1 && !(info->flags & HS_EDF_SELECT)) return 0;
  // With a type asked for, mode 3 drops only selected polygons; without one, any flag at all drops
  // the polygon.
  if (s.mode == 3 && (s.type ? (info->flags & HS_EDF_SELECT) != 0 : info->flags != 0)) return 0;
  if (s.type != 0 && info->type != unsigned(s.type)) return 0;
  const int row = s.polIds.count;
  s.polPntIds.AddArray(row, info->points, info->numPnts, info->numPnts > 0 ? info->numPnts : 1, 1024);
  // A polygon without points still gets an empty row of its own. Otherwise the rows after it would
  // no longer match polIds and polTypes.
  if (info->numPnts <= 0) s.polPntIds.AllocSlave(row, 0);
  s.polIds.Add(info->id, 1024);
  s.polTypes.Add(info->type, 1024);
  return 0;
}

}  // namespace

// Turns a list of layer numbers, counted from 1, into a mask indexed from 0. For "1 3" the taken
// indices are 0 and 2, the largest number is 3, and the mask gets 3 + 128 = 131 entries with a 1
// at 0 and at 2. A null or blank list gives 128 zeros.
void LwElements::BuildLayerMask(const char* list, DynamicArray<char>& mask) {
  mask.Reset();
  long largest = 0;
  DynamicArray<int> taken;
  for (const char* s = list; s && *s;) {
    while (*s == ' ') ++s;
    if (!*s) break;
    const char* end = s;
    while (*end && *end != ' ') ++end;
    char* stop = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so it is cleared
    // before each word.
    errno = 0;
    const long v = std::strtol(s, &stop, 10);
    // A word that is not wholly a number, or names no layer, is skipped.
    if (stop == end && errno == 0 && v >= 1 && v <= (1L << 24)) {
      // The limit of 1 << 24 in the test above bounds the memory, since the mask gets one entry
      // for each layer up to the largest.
      taken.Add(int(v - 1), 16);
      largest = std::max(largest, v);
    }
    s = end;
  }
  const int n = int(largest) + 128;
  if (!mask.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) mask.Add(0, n);
  for (int i = 0; i < taken.count; ++i) mask.items[taken.items[i]] = 1;
}

void LwElements::ResetIn() {
  Elements::ResetIn();
  pntIds.Reset();
  polIds.Reset();
  polPntIds.Free();
  polTypes.Reset();
}

// Empty out arrays carry a meaning: WritePnt and SetElemSelection then look indices up in the read
// ids.
void LwElements::ResetOut() {
  outPntIds.Reset();
  outPolIds.Reset();
}

// Fills the read side in steps: reserve by the host's counts, scan, turn each polygon's host ids
// into indices of inPnts, then list the polygons that use each point. The order matters, because
// the third step searches a table of the scanned points and the last needs the points added on the
// way. A refused allocation returns early and leaves the arrays partly filled, so the read must
// then not be used.
void LwElements::AddLwMesh(int mode_, int type_, int layer_, st_MeshEditOp* op_) {
  // The scans only append. What an earlier read left has to go first, or the new elements would
  // continue its numbering.
  if (inPnts.count > 0 || polIds.count > 0) Reset(false);
  mode = mode_;
  type = type_;
  layer = layer_;
  op = op_;
  if (!op || !op->state) return;
  const int selOnly = mode == 1 ? HS_COUNT_SELECTED : HS_COUNT_ALL;
  const int np = op->pointCount ? op->pointCount(op->state, layer, selOnly) : 0;
  const int nq = op->polygonCount ? op->polygonCount(op->state, layer, selOnly) : 0;
  if (np > 0) {
    if (!pntIds.ReAllocMem(np)) return;
    if (!inPnts.ReAllocMem(np)) return;
    if (!pntElems.ReAllocMem(np)) return;
  }
  if (nq > 0) {
    if (!polIds.ReAllocMem(nq)) return;
    if (!polTypes.ReAllocMem(nq)) return;
    if (!polPntIds.ReAllocMem(nq)) return;
    if (!inElems.ReAllocMem(nq)) return;
  }
  if (layer == HS_LAYER_ALL) {
    auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
    BuildLayerMask(q && q->layerList ? q->layerList(HS_LAYER_FGBG, nullptr) : nullptr, layerMask);
  }
  ScanCtx ctx{this};
  if (op->scanPoints) op->scanPoints(op->state, &ScanPoint, &ctx, layer);
  if (op->scanPolygons) op->scanPolygons(op->state, &ScanPolygon, &ctx, layer);

  DynamicArray<PNTPNTID> table;
  if (!table.ReAllocMem(pntIds.count + 1)) return;
  // The pair carries the index beside the id, so sorting by id does not lose the place in pntIds.
  for (int i = 0; i < pntIds.count; ++i) table.Add(PNTPNTID{i, pntIds.items[i]}, 1024);
  std::sort(table.items, table.items + table.count, IdLess);

  for (int p = 0; p < polIds.count; ++p) {
    if (inElems.AddEmpty(1024) < 0) return;  // no room: the refusal is noted
    DynamicArray<int>& row = *inElems.items[p];
    const int n = polPntIds.Count(p);
    if (!row.ReAllocMem(n > 0 ? n : 1)) return;
    for (int k = 0; k < n; ++k) {
      st_GCoreVertex* id = polPntIds[p][k];
      int idx = binstrom(id, table.items, table.count);
      // A polygon can use a point the point scan left out, such as an unselected corner in mode 1.
      // It is appended after the scanned points with the position pointInfo gives, or the origin
      // without one, so that each corner has an index.
      if (idx < 0) {
        const st_EDPointInfo* info = op->pointInfo ? op->pointInfo(op->state, id) : nullptr;
        idx = pntIds.count;
        pntIds.Add(id, 1024);
        inPnts.Add(info ? Vec3<double>(info->pos[0], info->pos[1], info->pos[2]) : Vec3<double>(0, 0, 0), 1024);
        if (pntIds.count != idx + 1 || inPnts.count != idx + 1) return;
        // Inserted where sorting again would put it.
        PNTPNTID pair{idx, id};
        PNTPNTID* at = std::upper_bound(table.items, table.items + table.count, pair, IdLess);
        // The place is kept as an index and not as a pointer, since adding the entry may move the
        // array.
        const int pos = int(at - table.items);
        if (AddItemToArray(table.items, table.count, table.capacity, pair, 1024) < 0) return;
        // With five entries and pos 2 the count is now six, so 6 - 1 - 2 = 3 entries move up by
        // one. That overwrites the pair just appended at the end, which is then stored at 2, and
        // the table stays sorted for the next search.
        std::memmove(table.items + pos + 1, table.items + pos, sizeof(PNTPNTID) * size_t(table.count - 1 - pos));
        table.items[pos] = pair;
      }
      row.Add(idx, 16);
    }
  }
  for (int i = 0; i < inPnts.count; ++i)
    if (pntElems.AddEmpty(1024) < 0) return;
  for (int p = 0; p < polIds.count; ++p) {
    // Only LW_FACE and LW_WDIM polygons enter the point lists. isDimensionAssignedOnPolygons and
    // WriteOldPntMaps read pntElems and so see no other types there.
    if (polTypes.items[p] != LW_FACE && polTypes.items[p] != LW_WDIM) continue;
    const DynamicArray<int>& row = *inElems.items[p];
    for (int k = 0; k < row.count; ++k) {
      DynamicArray<int>& list = *pntElems.items[row.items[k]];
      // Polygons come in rising order, so a look at the last entry is enough to keep one that uses
      // the point twice from being listed twice.
      if (list.count == 0 || list.items[list.count - 1] != p) list.Add(p, 4);
    }
  }
}

// Asks the host for each id read and answers true at the first it no longer knows. Moved points
// and changed tags do not show here. A read without points, or an operation that cannot be asked,
// counts as dirty too.
bool LwElements::CheckDirty() const {
  if (inPnts.count == 0) return true;
  if (!op || !op->state || !op->pointInfo || !op->polygonInfo) return true;
  for (int i = 0; i < pntIds.count; ++i)
    if (!op->pointInfo(op->state, pntIds.items[i])) return true;
  for (int i = 0; i < polIds.count; ++i)
    if (!op->polygonInfo(op->state, polIds.items[i])) return true;
  return false;
}

// Starts the out arrays with the read ids, so that written elements are numbered after them: with
// 10 points read, the first new one gets index 10. WritePnt and AddOutPol do the same on first use
// if the arrays are still empty.
void LwElements::BuildBegin(Wrap&) {
  ResetOut();
  outPntIds.AddArray(pntIds);
  outPolIds.AddArray(polIds);
}

// Builds one UVMapD for each texture map that has values. A first pass stores the value a point
// has by itself and remembers its index in pntUv. A second gives each polygon corner that index,
// or a new value where the host holds one for this point in this polygon. If four points took
// values 0 to 3, the first such corner gets 4. Index -1 marks a corner without a value, which
// WriteUv skips.
void LwElements::ReadUv(Polys& polys) {
  polys.uvMaps.Reset();
  if (polys.pols.count == 0 || !HasState() || !op->selectVMap) return;
  auto* so = HostGlobal<st_LWSceneObjectFuncs>(HS_GLOBAL_SCENEOBJ);
  if (!so || !so->numVMaps || !so->vmapName || !so->vmapType) return;
  const int nMaps = so->numVMaps(0);
  DynamicArray<int> pntUv;
  // A map that memory was refused for is not kept, and the read stops (the refusal drops it).
  const unsigned long refusals = BuildRefusalCount();
  const auto refused = [&] { return BuildRefusalCount() != refusals; };
  for (int v = 0; v < nMaps; ++v) {
    const char* name = so->vmapName(0, v);
    if (so->vmapType(v) != LW_TXUV || !name) continue;
    // pointValue and pointValueInPolygon are given no map and read the selected one, so the
    // selection has to precede both passes.
    op->selectVMap(op->state, LW_TXUV, name);
    auto* map = new UVMapD(name);
    float val[4] = {0, 0, 0, 0};
    pntUv.Reset();
    for (int i = 0; i < polys.pnts.pnts.count; ++i) {
      st_GCoreVertex* id = HostPoint(polys.pnts.pnts.items[i].elemPntI);
      int uv = -1;
      if (id && op->pointValue && op->pointValue(op->state, id, val))
        uv = map->AddValue(Vec2<double>(val[0], val[1]), polys.pnts.pnts.count);
      pntUv.Add(uv, polys.pnts.pnts.count);
    }
    for (int p = 0; p < polys.pols.count && !refused(); ++p) {
      // The row is added before the null test, so that map->pols keeps one row per polygon and
      // stays in step with polys.pols.
      if (map->pols.AddEmpty(polys.pols.count) < 0) break;
      DynamicArray<int>& list = *map->pols.items[p];
      const Pol* pol = polys.pols.items[p];
      if (!pol) continue;
      st_GCorePolygon* hp = pol->elem >= 0 && pol->elem < polIds.count ? polIds.items[pol->elem] : nullptr;
      for (int k = 0; k < pol->points.count; ++k) {
        const int i = pol->points.items[k];
        st_GCoreVertex* id = HostPoint(polys.pnts.pnts.items[i].elemPntI);
        int uv = pntUv.items[i];
        if (id && hp && op->pointValueInPolygon && op->pointValueInPolygon(op->state, id, hp, val))
          uv = map->AddValue(Vec2<double>(val[0], val[1]), 64);
        list.Add(uv, pol->points.count);
      }
    }
    // The map belongs to this loop until AddOwned takes it. The refusal is tested first, so a map
    // that was only partly filled is deleted and not handed over.
    if (refused() || map->values.count == 0 || polys.uvMaps.AddOwned(map, nMaps) < 0) delete map;
    if (refused()) return;
  }
}

// Gives each polygon read an index into mats and makes a material when a surface name is first
// met. names and mats grow together, so one index fits both. Names are matched by their address,
// not their text. A colour of -1 in all three parts marks a surface for which the host gave none,
// and second gets -1 for each polygon.
void LwElements::ReadMat(DynamicArray<int>& material, DynamicArray<int>& second) {
  mats.Reset();
  material.Reset();
  second.Reset();
  DynamicArray<const char*> names;
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  const char* object = q && q->object ? q->object() : nullptr;
  for (int p = 0; p < polIds.count; ++p) {
    const st_EDPolygonInfo* info = HasState() && op->polygonInfo ? op->polygonInfo(op->state, polIds.items[p]) : nullptr;
    const char* name = info ? info->surface : nullptr;
    int m = -1;
    for (int j = 0; j < names.count; ++j)
      if (names.items[j] == name) m = j;
    if (m < 0) {
      names.Add(name, 128);
      auto* mat = new CMaterial();
      mat->value.AddString(name ? name : "");
      LWSurfaceID* list = sf && sf->byName && name ? sf->byName(name, object) : nullptr;
      double* rgb = list && list[0] && sf->getFlt ? sf->getFlt(list[0], HS_SURF_BASECOLOR) : nullptr;
      mat->colour = rgb ? Vec3<double>(rgb[0], rgb[1], rgb[2]) : Vec3<double>(-1, -1, -1);
      mats.AddOwned(mat, 16);
      m = names.count - 1;
    }
    material.Add(m, 128);
    second.Add(-1, 128);
  }
}

// A colour the host already holds for a surface of this name wins over rgb, which is used when no
// such surface or colour is found.
int LwElements::AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& rgb, int step) {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  const char* object = q && q->object ? q->object() : nullptr;
  LWSurfaceID* list = sf && sf->byName ? sf->byName(name.Text(), object) : nullptr;
  double* c = list && list[0] && sf->getFlt ? sf->getFlt(list[0], HS_SURF_BASECOLOR) : nullptr;
  return AddMatRGB(name, c ? Vec3<double>(c[0], c[1], c[2]) : rgb, step);
}

// ---- writers ----

st_GCoreVertex* LwElements::WritePnt(Vec3<double> const& pos) {
  if (!HasState() || !op->addPoint) return nullptr;
  const double p[3] = {pos.x, pos.y, pos.z};
  return op->addPoint(op->state, p);
}

// Returns the host id of point i and writes the point only once. A new point is added and its
// elemPntI becomes an index of outPntIds; one in the remaining state moves the host point it was
// read from. Both end as kPntStateWritten, so polygons that share the point get the same id. With
// 8 points read, the first new point is stored with elemPntI 8. If the host gives no id, the state
// stays new.
st_GCoreVertex* LwElements::WritePnt(Points<double>& points, int i) {
  // A point a build could not add (its memory refused) has no index: nothing is written for it.
  if (i < 0 || i >= points.pnts.count) return nullptr;
  Pnt<double>& pt = points.pnts.items[i];
  if (pt.state == kPntStateElem || pt.state == kPntStateWritten) {
    const int k = pt.elemPntI;
    // Until the out array is filled, a read point's index is looked up in pntIds directly.
    if (pt.state == kPntStateElem && outPntIds.count == 0 && k >= 0 && k < pntIds.count) return pntIds.items[k];
    if (k >= 0 && k < outPntIds.count) return outPntIds.items[k];
    return k >= 0 && k < pntIds.count ? pntIds.items[k] : nullptr;
  }
  if (pt.state == kPntStateNew) {
    st_GCoreVertex* id = WritePnt(pt.pos);
    if (!id) return nullptr;
    // The read ids have to go in first, or the new id would take index 0, which belongs to a read
    // point.
    if (outPntIds.count == 0 && pntIds.count > 0) outPntIds.AddArray(pntIds);
    outPntIds.Add(id, points.pnts.count > 0 ? points.pnts.count : 1);
    pt.state = kPntStateWritten;
    pt.elemPntI = outPntIds.count - 1;
    return id;
  }
  const int k = pt.elemPntI;
  if (k < 0 || k >= pntIds.count) return nullptr;
  MovePnt(k, pt.pos);
  pt.state = kPntStateWritten;
  return pntIds.items[k];
}

void LwElements::MovePnt(int i, Vec3<double>& pos) {
  if (!HasState() || !op->movePoint || i < 0 || i >= pntIds.count) return;
  const double p[3] = {pos.x, pos.y, pos.z};
  op->movePoint(op->state, pntIds.items[i], p);
}

// The new polygon takes its type from polygon i, which is also passed as the template. Its id is
// returned but not entered in outPolIds.
st_GCorePolygon* LwElements::WriteElem(int i, DynamicArray<st_GCoreVertex*> const& verts) {
  if (!HasState() || verts.count < 2 || i < 0 || i >= polIds.count || !op->addTypedPolygon) return nullptr;
  return op->addTypedPolygon(op->state, polTypes.items[i], polIds.items[i], nullptr, verts.count, verts.items);
}

st_GCoreVertex* LwElements::HostPoint(int i) const { return i >= 0 && i < pntIds.count ? pntIds.items[i] : nullptr; }

st_GCorePolygon* LwElements::AddOutPol(st_GCorePolygon* id, int step) {
  if (outPolIds.count == 0 && polIds.count > 0) outPolIds.AddArray(polIds);
  outPolIds.Add(id, step > 0 ? step : 1);
  return id;
}

// Without elem and mat the polygon gets the host's current surface, with mat alone that material's
// name, and with elem the surface of the polygon it came from, even if mat is set as well. A
// sketch of -1 leaves the colour tag alone.
void LwElements::SetSurfaceAndColour(st_GCorePolygon* id, int elem, int mat, int sketch) {
  if (elem == -1 && mat == -1) {
    auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
    const char* current = q && q->surface ? q->surface() : nullptr;
    if (current && op->setPolygonSurface) op->setPolygonSurface(op->state, id, current);
  } else if (elem == -1) {
    drawPolMaterial(id, mat);
  } else {
    drawPolElemMaterial(id, elem);
  }
  if (sketch != -1) drawSketchColor(id, sketch);
}

st_GCorePolygon* LwElements::WriteFace(Pol& pol, int step) {
  if (pol.points.count < 2 || !HasState() || !op->addFace || !pol.pnts) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(pol.points.count)) return nullptr;
  for (int k = 0; k < pol.points.count; ++k) ids.Add(WritePnt(*pol.pnts, pol.points.items[k]), 1);
  st_GCorePolygon* id = op->addFace(op->state, nullptr, ids.count, ids.items);
  if (!id) return nullptr;
  // pol.elem still names the polygon that was read and supplies the surface. Only afterwards does
  // it become the index in outPolIds by which WriteUv finds the written polygon; the other way
  // round, the source of the surface would be lost.
  SetSurfaceAndColour(id, pol.elem, pol.mat, pol.sketch);
  AddOutPol(id, step);
  pol.elem = outPolIds.count - 1;
  return id;
}

// list picks polygons by index, and null means the whole container. Texture values follow in a
// second pass, because WriteUv needs the pol.elem and the point states that WriteFace leaves
// behind.
void LwElements::WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* list) {
  const int n = list ? list->count : pols.count;
  for (int j = 0; j < n; ++j) {
    Pol* pol = pols.items[list ? list->items[j] : j];
    if (pol) WriteFace(*pol, n);
  }
  WriteUv(pols, maps, list);
}

void LwElements::WriteCurs(Container<Cur>& curves, Points<double>& points, DynamicArray<int>* list) {
  const int n = list ? list->count : curves.count;
  for (int j = 0; j < n; ++j) {
    const int c = list ? list->items[j] : j;
    if (c >= 0 && c < curves.count && curves.items[c]) DrawNCur2(points, *curves.items[c]);
  }
}

// Points are appended segment by segment, so a point two segments share stands in ids twice, with
// the same host id. ReadNurbsSeg can therefore take the points of each segment as one unbroken
// run.
void LwElements::AddSegs(Points<double>& points, Container<BaseSegment<double>> const& segs,
                         DynamicArray<st_GCoreVertex*>& ids, LWChunkString& nurb, LWChunkString& knot,
                         LWChunkString& wght) {
  BKnot<double> kv;
  for (int s = 0; s < segs.count; ++s) {
    const BaseSegment<double>& seg = *segs.items[s];
    AddSegTexts(seg, kv, nurb, knot, wght);
    for (int j = 0; j < seg.Count(); ++j) ids.Add(WritePnt(points, seg.Pnt(j)), 64);
  }
}

// A cubic segment of 4 points adds 4 to nurb, the degree 3 followed by its knots to knot, and 4
// weights to wght. ReadNurbsSeg reads in this order and expects 4 + 3 + 1 = 8 knots.
void LwElements::AddSegTexts(BaseSegment<double> const& seg, BKnot<double>& kv, LWChunkString& nurb,
                             LWChunkString& knot, LWChunkString& wght) {
  nurb.AddUInt(unsigned(seg.Count()));
  knot.AddUInt(unsigned(seg.Degree()));
  seg.CalcKnot(kv);
  for (int k = 0; k < kv.count; ++k) knot.AddDouble(kv.items[k]);
  for (int j = 0; j < seg.Count(); ++j) wght.AddDouble(seg.Weight(j));
}

// Tags need an existing polygon, so points and texts are gathered first, then the polygon is
// added, then tagged. The number of segments leads nurb, where AcquireNCur2 expects it. The texts
// are members that each call resets, so their content lasts only until the next curve. The polygon
// is not entered in outPolIds.
st_GCorePolygon* LwElements::DrawNCur2(Points<double>& points, Cur& curve) {
  if (!HasState() || !op->addTypedPolygon) return nullptr;
  const Container<BaseSegment<double>>& segs = curve.Seg();
  const int total = curve.CalcPntCount();
  if (total < 2) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(total)) return nullptr;
  LWChunkString &nurb = curveNurb, &knot = curveKnot, &wght = curveWght;
  nurb.Reset();
  knot.Reset();
  wght.Reset();
  nurb.AddUInt(unsigned(segs.count));
  AddSegs(points, segs, ids, nurb, knot, wght);
  st_GCorePolygon* pol = AddCur2(ids);
  if (!pol) return nullptr;
  LwPol::WriteNewPolTag(op, pol, NURB, NURB_CHAIN, nurb);
  LwPol::WriteNewPolTag(op, pol, NKNT, NKNT_CHAIN, knot);
  LwPol::WriteNewPolTag(op, pol, NWGT, NWGT_CHAIN, wght);
  EndCur2(pol, curve.sketchColor);
  return pol;
}

st_GCorePolygon* LwElements::AddCur2(DynamicArray<st_GCoreVertex*> const& ids) {
  if (!HasState() || !op->addTypedPolygon) return nullptr;
  return op->addTypedPolygon(op->state, LW_CUR2, nullptr, "Nurbs Curve", ids.count, ids.items);
}

void LwElements::EndCur2(st_GCorePolygon* pol, int sketch) {
  drawSketchColor(pol, sketch);
  if (selectCurves && HasState() && op->selectPolygon) op->selectPolygon(op->state, pol, 1);
}

// All three texts are needed. The first that cannot be read ends the call, and the ones after it
// are not touched.
bool LwElements::ReadTags(int i, LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght) const {
  if (!HasState() || i < 0 || i >= polIds.count) return false;
  MeshEditOpLwPol reader(op);
  st_GCorePolygon* pol = polIds.items[i];
  return LwPol::ReadPolTag(nurb, reader, pol, 0, 0, NURB, NURB_CHAIN) &&
         LwPol::ReadPolTag(knot, reader, pol, 0, 0, NKNT, NKNT_CHAIN) &&
         LwPol::ReadPolTag(wght, reader, pol, 0, 0, NWGT, NWGT_CHAIN);
}

// map leads from a host point's index to its index in points, so elements read with the same map
// share points: the second user of host point 7 gets the index the first was given. One map
// therefore belongs to one points object for a whole read. hostIndex must lie within inPnts; it is
// not tested.
int LwElements::TakePnt(Points<double>& points, int hostIndex, DynamicArray<int>& map) const {
  // -1 where memory was refused for the map or the point (the refusal is noted).
  if (!map.ReAllocMem(inPnts.count)) return -1;
  while (map.count < inPnts.count) map.Add(-1, inPnts.count);
  if (map.items[hostIndex] < 0) map.items[hostIndex] = points.AddElemPoint(inPnts.items[hostIndex], hostIndex, 64);
  return map.items[hostIndex];
}

// Reads one segment from the current places in the three texts and its points from vertex on.
// vertex moves past them only on success. After nullptr the texts may be partly used up, so the
// caller has to give up the whole curve and not just this segment.
NurbsSegment<double>* LwElements::ReadNurbsSeg(Points<double>& points, int i, LWChunkString& nurb, LWChunkString& knot,
                                               LWChunkString& wght, int& vertex, DynamicArray<int>& map) const {
  const DynamicArray<int>& row = *inElems.items[i];
  int n, p;
  if (!nurb.ReadUInt(n) || !knot.ReadUInt(p)) return nullptr;
  // The degree is 1 to 3, with at least p + 1 points and no more than the polygon has left: of 10
  // points with vertex at 6, n can be 4 at most.
  if (p < 1 || p > 3 || n < p + 1 || n > row.count - vertex) return nullptr;
  BKnot<double> kv;
  if (!ReadPtypeKnots(kv, knot, p, n + p + 1)) return nullptr;
  DynamicArray<double> w;
  if (!w.ReAllocMem(n)) return nullptr;
  for (int j = 0; j < n; ++j) {
    double x;
    // The comparison is written as a negated x > 0, so zero and negative weights are turned away
    // together.
    if (!wght.ReadDouble(x) || !std::isfinite(x) || !(x > 0)) return nullptr;
    w.Add(x, n);
  }
  auto* seg = new NurbsSegment<double>();
  seg->knot = kv;
  seg->AllocP(n);
  if (seg->cp.count != n) {  // memory refused (noted)
    delete seg;
    return nullptr;
  }
  for (int j = 0; j < n; ++j) {
    const int id = TakePnt(points, row.items[vertex + j], map);
    if (id < 0) {
      delete seg;
      return nullptr;
    }
    const Vec3<double> q = points.Pos(id);
    PntPw<double>& c = seg->cp.items[j];
    c.AllocCp(q, id);
    // The position is stored multiplied by its weight: (2, 0, 4) with weight 0.5 becomes (1, 0, 2,
    // 0.5).
    c.pw = Vec4<double>(q.x * w.items[j], q.y * w.items[j], q.z * w.items[j], w.items[j]);
  }
  seg->RefreshClosed();
  seg->RefreshBox(points);
  vertex += n;
  return seg;
}

// nurb begins with 1, which marks a surface made of loops, then holds the number of loops and, for
// each loop, its segment count and the point count of each segment. One loop with segments of 4
// and 2 points gives 1, 1, 2, 4, 2. AcquireSurf reads the numbers in the same order, so the two
// must change together.
st_GCorePolygon* LwElements::WriteFSurf(Points<double>& points, FSurf& surf) {
  if (!HasState() || !op->addTypedPolygon || surf.loops.count == 0) return nullptr;
  int total = 0;
  for (int c = 0; c < surf.loops.count; ++c) total += surf.loops.items[c]->CalcPntCount();
  if (total < 3) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(total)) return nullptr;
  LWChunkString nurb, knot, wght;
  nurb.AddUInt(1);
  nurb.AddUInt(unsigned(surf.loops.count));
  for (int c = 0; c < surf.loops.count; ++c) {
    const Container<BaseSegment<double>>& segs = surf.loops.items[c]->Seg();
    nurb.AddUInt(unsigned(segs.count));
    AddSegs(points, segs, ids, nurb, knot, wght);
  }
  st_GCorePolygon* pol = op->addTypedPolygon(op->state, LW_WSUR, nullptr, nullptr, ids.count, ids.items);
  if (!pol) return nullptr;
  WriteSurfTags(pol, nurb, knot, wght, ids.count);
  SetSurfaceAndColour(pol, surf.elem, surf.mat, surf.sketch);
  return pol;
}

// nurb begins with 0, which marks a grid, followed by its rows and columns. Each knot vector is
// written as its degree and then its knots, U before V, as AcquireGridSurf reads them.
st_GCorePolygon* LwElements::WriteNSurf(Points<double>& points, NSurf& surf) {
  if (!HasState() || !op->addTypedPolygon || !surf.IsValid()) return nullptr;
  const NurbsSurface<double>& g = *surf.surf.object;
  const int R = g.grid.nU, C = g.grid.nV;
  if (R * C <= 2) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(R * C)) return nullptr;
  LWChunkString nurb, knot, wght;
  nurb.AddUInt(0);
  nurb.AddUInt(unsigned(R));
  nurb.AddUInt(unsigned(C));
  for (const BKnot<double>* k : {&g.knotU, &g.knotV}) {
    knot.AddUInt(unsigned(k->degree));
    for (int j = 0; j < k->count; ++j) knot.AddDouble(k->items[j]);
  }
  // Weights and points run row by row, so place u, v is entry u * C + v: with C = 4, row 2 and
  // column 1 is entry 9. AcquireGridSurf finds the point again by this formula.
  for (int u = 0; u < R; ++u)
    for (int v = 0; v < C; ++v) {
      wght.AddDouble(g.grid[u][v].pw.w);
      ids.Add(WritePnt(points, g.grid[u][v].pntId), R * C);
    }
  st_GCorePolygon* pol = op->addTypedPolygon(op->state, LW_WSUR, nullptr, nullptr, ids.count, ids.items);
  if (!pol) return nullptr;
  WriteSurfTags(pol, nurb, knot, wght, ids.count);
  SetSurfaceAndColour(pol, surf.elem, surf.mat, surf.sketch);
  return pol;
}

// The point count goes into a CHCK tag beside the three texts. By it AcquireSurf can tell that the
// polygon has gained or lost points since and that the texts no longer fit it.
void LwElements::WriteSurfTags(st_GCorePolygon* pol, LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght,
                               int count) {
  LwPol::WritePolTag(op, pol, NURB, NURB_CHAIN, nurb);
  LwPol::WritePolTag(op, pol, NKNT, NKNT_CHAIN, knot);
  LwPol::WritePolTag(op, pol, NWGT, NWGT_CHAIN, wght);
  LWChunkString check;
  check.AddUInt(unsigned(count));
  if (op->setPolygonTag) op->setPolygonTag(op->state, pol, CHCK, check.Text());
}

void LwElements::WriteSurfaces(Container<Surf>& surfs, Points<double>& points) {
  for (int i = 0; i < surfs.count; ++i) {
    Surf* s = surfs.items[i];
    if (auto* f = dynamic_cast<FSurf*>(s))
      WriteFSurf(points, *f);
    else if (auto* n = dynamic_cast<NSurf*>(s))
      WriteNSurf(points, *n);
  }
}

Surf* LwElements::AcquireGridSurf(Points<double>& points, int i, LWChunkString& nurb, LWChunkString& knot,
                                  LWChunkString& wght, DynamicArray<int>& map) const {
  const DynamicArray<int>& row = *inElems.items[i];
  int R, C, p, q;
  // The product is taken in long long, since counts from the text such as 70000 by 70000 would
  // overflow an int before the comparison with row.count.
  if (!nurb.ReadUInt(R) || !nurb.ReadUInt(C) || R < 2 || C < 2 || (long long)R * C > row.count) return nullptr;
  BKnot<double> kU, kV;
  // Each direction needs at least degree + 1 points, and its knots number points + degree + 1: 5
  // rows of degree 3 take 9.
  if (!knot.ReadUInt(p) || p < 1 || p > 3 || R < p + 1 || !ReadPtypeKnots(kU, knot, p, R + p + 1)) return nullptr;
  if (!knot.ReadUInt(q) || q < 1 || q > 3 || C < q + 1 || !ReadPtypeKnots(kV, knot, q, C + q + 1)) return nullptr;
  // The steps at the end of the build return nothing that is tested, so a count that differs from
  // this one is how their refusals are found.
  const unsigned long refusals = BuildRefusalCount();
  auto* ns = new NSurf(points);
  ns->elem = i;
  ns->sketch = SketchColor(i);
  NurbsSurface<double>& g = *ns->surf.object;
  if (!g.grid.Alloc(R, C)) {
    delete ns;
    return nullptr;
  }
  for (int u = 0; u < R; ++u)
    for (int v = 0; v < C; ++v) {
      double w;
      if (!wght.ReadDouble(w) || !std::isfinite(w) || !(w > 0)) {
        delete ns;
        return nullptr;
      }
      const int id = TakePnt(points, row.items[u * C + v], map);
      if (id < 0) {
        delete ns;
        return nullptr;
      }
      const Vec3<double> x = points.Pos(id);
      PntPw<double>& c = g.grid[u][v];
      c.AllocCp(x, id);
      c.pw = Vec4<double>(x.x * w, x.y * w, x.z * w, w);
    }
  g.knotU = kU;
  g.knotV = kV;
  g.RefreshClosed();
  g.RefreshBox();
  g.RefreshBubble(e_PAxis(6));
  g.AllocEdg();
  g.AllocIso(1);
  // Memory refused for its knots, edges or lines: no surface (the refusal drops the read).
  if (BuildRefusalCount() != refusals) {
    delete ns;
    return nullptr;
  }
  return ns;
}

// The first number in nurb picks the reader: 1 means loops, anything else a grid. In the loop
// part, C = -1 is the one mark of failure, so a bad count, a refused segment and missing memory
// all end at the same place, which deletes the surface with the loops it has taken.
Surf* LwElements::AcquireSurf(Points<double>& points, int i, DynamicArray<int>& map) {
  if (i < 0 || i >= inElems.count) return nullptr;
  LWChunkString nurb, knot, wght;
  if (!ReadTags(i, nurb, knot, wght)) return nullptr;
  const int count = inElems.items[i]->count;
  const char* check = op->polygonTag ? op->polygonTag(op->state, polIds.items[i], CHCK) : nullptr;
  // Without this tag the count goes untested; with it, the number must equal the polygon's present
  // point count.
  if (check) {
    int n, at = 0;
    if (!LWChunkString::ReadUIntAt(check, int(std::strlen(check)), at, n) || n != count) return nullptr;
  }
  int kind, C;
  if (!nurb.ReadUInt(kind)) return nullptr;
  if (kind != 1) return AcquireGridSurf(points, i, nurb, knot, wght, map);
  if (!nurb.ReadUInt(C)) return nullptr;
  const unsigned long refusals = BuildRefusalCount();
  auto* surf = new FSurf(points);
  surf->elem = i;
  surf->sketch = SketchColor(i);
  // Every curve takes two polygon points at least.
  if (C > count / 2) C = -1;
  int vertex = 0;
  for (int c = 0; c < C; ++c) {
    int S;
    // The limit follows the points still unused: of 10 points with 6 taken, 4 are left, so at most
    // 2 segments can follow.
    if (!nurb.ReadUInt(S) || S < 1 || S > (count - vertex) / 2) C = -1;
    const int loops = surf->loops.count;
    NurbsCurve<double>* loop = C < 0 ? nullptr : surf->AddEmptyCurM(C);
    if (loop && surf->loops.count == loops) {  // no room: the loop is still ours
      delete loop;
      C = -1;
    }
    for (int s = 0; C >= 0 && s < S; ++s) {
      NurbsSegment<double>* seg = ReadNurbsSeg(points, i, nurb, knot, wght, vertex, map);
      if (!seg) {
        C = -1;
        break;
      }
      // The loop takes the segment over unless the result is negative; then it still belongs here
      // and has to be deleted.
      if (loop->MoveSegBB(seg, S) < 0) {
        delete seg;
        C = -1;
      }
    }
    if (C < 0) break;
    loop->RefreshClosed();
  }
  if (C < 0 || BuildRefusalCount() != refusals) {
    delete surf;
    return nullptr;
  }
  return surf;
}

// Reads a curve whose segments are marked by weights in a vertex map and not by tags. A point with
// a negative weight ends one segment and begins the next. Weights 1, 1, -2, 1, 1 give two
// segments, over points 0 to 2 and 2 to 4, with weight 2 at the joint. A negative weight on the
// first point splits nothing, since a segment needs two points.
Cur* LwElements::AcquireNCurlegacy(Points<double>& points, int i, DynamicArray<int>& map) const {
  if (!HasState() || i < 0 || i >= inElems.count || inElems.items[i]->count < 2) return nullptr;
  const DynamicArray<int>& row = *inElems.items[i];
  if (op->selectVMap) op->selectVMap(op->state, LW_WGHT, "NURBS Weight");
  const unsigned long refusals = BuildRefusalCount();
  auto* cur = new Cur(points);
  cur->sketchColor = SketchColor(i);
  cur->elemIndex = i;
  DynamicArray<int> ids;
  DynamicArray<double> weights;
  for (int k = 0; k < row.count; ++k) {
    float v[4] = {1, 0, 0, 0};
    // A point without a value in the map counts with weight 1. It is set again here, so that the
    // result does not depend on what a failed read left in v.
    if (!op->pointValueInPolygon || !op->pointValueInPolygon(op->state, pntIds.items[row.items[k]], nullptr, v))
      v[0] = 1;
    const double w = v[0];
    if (!std::isfinite(w)) {
      delete cur;
      return nullptr;
    }
    ids.Add(TakePnt(points, row.items[k], map), 8);
    weights.Add(w, 8);
    if (BuildRefusalCount() != refusals) {  // a point or its place refused: no curve
      delete cur;
      return nullptr;
    }
    const bool last = k == row.count - 1;
    if ((w < 0 || last) && ids.count >= 2) {
      for (int j = 0; j < weights.count; ++j) {
        weights.items[j] = std::fabs(weights.items[j]);
        // A rational curve divides by the sum of its weights, so a weight of 0 is raised to a
        // small positive number.
        if (weights.items[j] == 0) weights.items[j] = 0.0001;
      }
      auto* seg = new NurbsSegment<double>(points, ids, weights, 3, false);
      seg->RefreshBox(points);
      if (BuildRefusalCount() != refusals || cur->MoveSegBB(seg, 4) < 0) {  // not taken
        delete seg;
        delete cur;
        return nullptr;
      }
      const int joint = ids.items[ids.count - 1];
      ids.Reset();
      weights.Reset();
      if (!last) {
        ids.Add(joint, 8);
        // The joint goes into the next segment with its sign still on. That does not split again,
        // because the test looks at the current point's weight, and the sign is dropped when the
        // segment is closed.
        weights.Add(w, 8);
      }
    }
  }
  if (cur->Seg().count == 0) {
    delete cur;
    return nullptr;
  }
  cur->RefreshClosed();
  return cur;
}

// Reverses DrawNCur2: the segment count first, then each segment from where the last one stopped
// in the texts and in the polygon's points. The curve is returned whole or not at all.
Cur* LwElements::AcquireNCur2(Points<double>& points, int i, DynamicArray<int>& map) const {
  if (i < 0 || i >= inElems.count || inElems.items[i]->count < 2) return nullptr;
  LWChunkString nurb, knot, wght;
  if (!ReadTags(i, nurb, knot, wght)) return nullptr;
  int S;
  // Every segment takes two polygon points at least.
  if (!nurb.ReadUInt(S) || S < 1 || S > inElems.items[i]->count / 2) return nullptr;
  const unsigned long refusals = BuildRefusalCount();
  auto* cur = new Cur(points);
  cur->sketchColor = SketchColor(i);
  cur->elemIndex = i;
  int vertex = 0;
  for (int s = 0; s < S; ++s) {
    NurbsSegment<double>* seg = ReadNurbsSeg(points, i, nurb, knot, wght, vertex, map);
    if (!seg) {
      delete cur;
      return nullptr;
    }
    if (cur->MoveSegBB(seg, S) < 0) {  // no room (the refusal is noted)
      delete seg;
      delete cur;
      return nullptr;
    }
  }
  if (BuildRefusalCount() != refusals) {
    delete cur;
    return nullptr;
  }
  cur->RefreshClosed();
  return cur;
}

// Has to run after the polygons are written, because pol->elem is taken as an index of outPolIds.
// Each value is set for the point within its polygon, so corners that share a point can differ. A
// row whose length is not the polygon's point count is skipped whole, since its entries could not
// be matched to corners.
void LwElements::WriteUv(Container<Pol> const& pols, UVMaps const& maps, DynamicArray<int> const* list) {
  if (!HasState() || !op->setPointValueInPolygon) return;
  const int n = list ? list->count : pols.count;
  for (int m = 0; m < maps.count; ++m) {
    const UVMapD* map = maps.items[m];
    if (!map || map->values.count == 0) continue;
    const char* name = map->name.IsEmpty() ? "" : map->name.Text();
    for (int j = 0; j < n; ++j) {
      const int p = list ? list->items[j] : j;
      const Pol* pol = p >= 0 && p < pols.count ? pols.items[p] : nullptr;
      const DynamicArray<int>* uv = map->List(p);
      if (!pol || !pol->pnts || pol->elem < 0 || pol->elem >= outPolIds.count || !uv) continue;
      if (uv->count != pol->points.count) continue;
      for (int k = 0; k < uv->count; ++k) {
        const int u = uv->items[k];
        if (u < 0 || u >= map->values.count) continue;
        const Pnt<double>& pt = pol->pnts->pnts.items[pol->points.items[k]];
        const int at = pt.elemPntI;
        // A written point's index counts in outPntIds; a point that was not written still has an
        // index of the read ids.
        st_GCoreVertex* id = pt.state == kPntStateWritten && at >= 0 && at < outPntIds.count ? outPntIds.items[at]
                             : HostPoint(at);
        if (!id) continue;
        const float v[2] = {float(map->values.items[u].x), float(map->values.items[u].y)};
        op->setPointValueInPolygon(op->state, id, outPolIds.items[pol->elem], LW_TXUV, name, 2, v);
      }
    }
  }
}

// Copies the vertex-map values of the read mesh to copies of it. verts and pols hold the copies
// one after another, each in the order read, n points and m polygons long. With n = 8 and m = 6,
// verts entry 19 is point 19 % 8 = 3 of copy 19 / 8 = 2, and polygon 4 of that copy is 4 + 2 * 6 =
// 16. Another order in either array would give values to the wrong elements.
void LwElements::WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& verts,
                                 DynamicArray<st_GCorePolygon*> const& pols) {
  const int n = pntIds.count, m = polIds.count;
  if (n == 0 || !HasState() || !op->selectVMap || !op->pointValue || !op->pointValueInPolygon) return;
  auto* so = HostGlobal<st_LWSceneObjectFuncs>(HS_GLOBAL_SCENEOBJ);
  if (!so || !so->numVMaps || !so->vmapName || !so->vmapType || !so->vmapDim) return;
  const int nMaps = so->numVMaps(0);
  for (int v = 0; v < nMaps; ++v) {
    const uint32_t type = so->vmapType(v);
    const char* name = so->vmapName(0, v);
    const int dim = so->vmapDim(0, v);
    // val holds 64 numbers, so a map with more per point is passed over.
    if (!name || dim < 0 || dim > 64) continue;
    op->selectVMap(op->state, type, name);
    float val[64];
    for (int j = 0; j < verts.count; ++j) {
      const int r = j % n, c = j / n;
      st_GCoreVertex* src = pntIds.items[r];
      const DynamicArray<int>* users = r < pntElems.count ? pntElems.items[r] : nullptr;
      bool own = false;
      for (int k = 0; users && k < users->count; ++k) {
        const int p = users->items[k];
        // Computed in long long, so that a large number of copies cannot overflow before the
        // comparison with pols.count.
        const long long q = p + (long long)c * m;
        if (op->pointValueInPolygon(op->state, src, polIds.items[p], val)) {
          if (q < pols.count && op->setPointValueInPolygon)
            op->setPointValueInPolygon(op->state, verts.items[j], pols.items[q], type, name, dim, val);
        } else {
          // This polygon has no value of its own for the point, so it shows the point's general
          // value, which must then be copied as well.
          own = true;
        }
      }
      // The general value is also copied for a point that no listed polygon uses. It is left out
      // where each user has a value of its own.
      if ((own || !users || users->count == 0) && op->pointValue(op->state, src, val) && op->setPointValue)
        op->setPointValue(op->state, verts.items[j], type, name, dim, val);
    }
  }
}

// Inside a gated build the surfaces it names exist only at its end: the colours follow them there.
void LwElements::WriteMat(Wrap&) {
  // The closure holds this and reads mats when it runs, so the object and its materials have to
  // last until the build ends. AtEnd answers false outside a gated build, and the colours are then
  // set at once.
  if (!BuildGate::AtEnd([this] { WriteMatColours(); })) WriteMatColours();
}

void LwElements::WriteMatColours() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  if (!sf || !sf->byName || !sf->getFlt) return;
  const char* object = q && q->object ? q->object() : nullptr;
  // This is the pointer the host gives for no surface. A surface that yields the same one is
  // skipped below, so nothing is written through it.
  const double* none = sf->getFlt(nullptr, HS_SURF_BASECOLOR);
  for (int m = 0; m < mats.count; ++m) {
    CMaterial* mat = mats.items[m];
    if (!mat) continue;
    LWSurfaceID* list = sf->byName(mat->NameP(), object);
    double* c = list && list[0] ? sf->getFlt(list[0], HS_SURF_BASECOLOR) : nullptr;
    if (!c || c == none) continue;
    c[0] = mat->colour.x;
    c[1] = mat->colour.y;
    c[2] = mat->colour.z;
  }
}

// An index outside the table, including the -1 for no colour, sets no tag. SketchColor finds the
// index again by comparing the tag with the same texts.
void LwElements::drawSketchColor(st_GCorePolygon* pol, int colour) {
  if (colour < 0 || colour >= kSketchColorCount || !HasState() || !op->setPolygonTag) return;
  op->setPolygonTag(op->state, pol, LW_COLR, sketchCOLOR[colour]);
}

// Copies the surface name of read polygon i to pol. False means that the host no longer knows
// polygon i or cannot be asked, and pol then keeps the surface it has.
bool LwElements::drawPolElemMaterial(st_GCorePolygon* pol, int i) {
  if (!HasState() || i < 0 || i >= polIds.count || !op->polygonInfo) return false;
  const st_EDPolygonInfo* info = op->polygonInfo(op->state, polIds.items[i]);
  if (!info) return false;
  if (op->setPolygonSurface) op->setPolygonSurface(op->state, pol, info->surface);
  return true;
}

void LwElements::drawPolMaterial(st_GCorePolygon* pol, int m) {
  if (!HasState() || m < 0 || m >= mats.count || !mats.items[m] || !op->setPolygonSurface) return;
  op->setPolygonSurface(op->state, pol, mats.items[m]->NameP());
}

// The index is looked up in one array only, so an index from a finished write does not fit once
// ResetOut has emptied the out ids.
void LwElements::SetElemSelection(int i, int on) {
  // While writing, element indices run on past the polygons read to those written.
  const DynamicArray<st_GCorePolygon*>& ids = outPolIds.count > 0 ? outPolIds : polIds;
  if (!HasState() || i < 0 || i >= ids.count || !op->selectPolygon) return;
  op->selectPolygon(op->state, ids.items[i], on);
}

// Each position becomes a new host point, also where two are equal. The curve is added without a
// surface name, and its id is not entered in outPolIds.
st_GCorePolygon* LwElements::DrawLWCur(VectorArray<Vec3<double>, double>& pos) {
  if (!HasState() || !op->addSplineCurve || pos.count < 1) return nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(pos.count)) return nullptr;
  for (int i = 0; i < pos.count; ++i) ids.Add(WritePnt(pos.items[i]), 1);
  return op->addSplineCurve(op->state, nullptr, ids.count, ids.items, 0);
}

void LwElements::Remove(int i) {
  if (!HasState() || i < 0 || i >= polIds.count) return;
  if (op->removePoint)
    for (int k = 0; k < polPntIds.Count(i); ++k) op->removePoint(op->state, polPntIds[i][k]);
  if (op->removePolygon) op->removePolygon(op->state, polIds.items[i]);
}

// Removing leaves the read arrays as they are, so the remaining indices in elems stay valid
// through the loop.
void LwElements::Remove(DynamicArray<int>& elems) {
  for (int j = 0; j < elems.count; ++j) Remove(elems.items[j]);
}

void LwElements::RemoveAll() {
  if (!HasState()) return;
  if (op->removePolygon)
    for (int i = 0; i < polIds.count; ++i) op->removePolygon(op->state, polIds.items[i]);
  if (op->removePoint)
    for (int i = 0; i < pntIds.count; ++i) op->removePoint(op->state, pntIds.items[i]);
}

namespace {

// printf into a text sized to the result.
template <class... A>
void SetFormattedTag(st_MeshEditOp* op, st_GCorePolygon* pol, uint32_t tag, const char* format, A... args) {
  // The first pass only measures. The result leaves out the terminator, so "%d" with 12 gives n =
  // 2 and takes 3 characters. The caller must have checked setPolygonTag.
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n < 0) return;
  DynamicArray<char> text;
  if (!text.ReAllocMem(n + 1)) return;
  std::snprintf(text.items, size_t(n) + 1, format, args...);
  op->setPolygonTag(op->state, pol, tag, text.items);
}

// A whole int, as "%d" reads one but refusing what int cannot hold.
bool ScanInt(const char*& s, int& v) {
  char* end = nullptr;
  errno = 0;
  const long x = std::strtol(s, &end, 10);
  // errno catches what long cannot hold, and the range test catches what int cannot where long is
  // wider. s moves on only after success, so a next number can be read from where this one ended.
  if (end == s || errno != 0 || x < INT32_MIN || x > INT32_MAX) return false;
  v = int(x);
  s = end;
  return true;
}

// A finite double, as "%lf" reads one.
bool ScanDouble(const char*& s, double& v) {
  char* end = nullptr;
  const double x = std::strtod(s, &end);
  // strtod also accepts words for infinity and not-a-number and returns infinity on overflow; the
  // finite test turns all of these away.
  if (end == s || !std::isfinite(x)) return false;
  v = x;
  s = end;
  return true;
}

}  // namespace

bool ReadSlibTag(const char* text, int& type) {
  int v;
  if (!text || !ScanInt(text, v)) return false;
  type = WrapIndex(v, LIB_TYPE_COUNT);
  return true;
}

// corners is written only after all four numbers are read, so a short or damaged text leaves the
// caller's value as it was.
bool ReadScorTag(const char* text, Vec4<double>& corners) {
  double c[4];
  if (!text || !(ScanDouble(text, c[0]) && ScanDouble(text, c[1]) && ScanDouble(text, c[2]) && ScanDouble(text, c[3])))
    return false;
  corners = Vec4<double>(c[0], c[1], c[2], c[3]);
  return true;
}

// Writes the instance as a polygon whose first four points are its frame: the origin, then the
// origin plus each axis scaled by its size. With size.x = 2 the second point is O + 2I. The
// instance's further points follow, and the rest of its data goes into tags. Returns the index in
// outPolIds, or -1 when nothing was added.
int LwElements::WriteShpInst(ShpInst& inst) {
  if (!HasState() || !op->addTypedPolygon || !op->setPolygonTag) return -1;
  // A scaled copy: writing the same instance twice writes the same points.
  CSys<double> cs(inst.cs);
  cs.I = cs.I * inst.size.x;
  cs.J = cs.J * inst.size.y;
  cs.K = cs.K * inst.size.z;
  DynamicArray<st_GCoreVertex*> ids;
  if (!ids.ReAllocMem(4 + inst.points.count)) return -1;
  ids.Add(WritePnt(cs.O), 4);
  ids.Add(WritePnt(cs.O + cs.I), 4);
  ids.Add(WritePnt(cs.O + cs.J), 4);
  ids.Add(WritePnt(cs.O + cs.K), 4);
  for (int k = 0; k < inst.points.count; ++k) ids.Add(WritePnt(inst.points.items[k]), inst.points.count);
  st_GCorePolygon* pol = op->addTypedPolygon(op->state, LW_SHP3, nullptr, nullptr, ids.count, ids.items);
  if (!pol) return -1;
  op->setPolygonTag(op->state, pol, LW_SDIR, inst.folder.IsEmpty() ? "" : inst.folder.Text());
  op->setPolygonTag(op->state, pol, LW_PART, inst.part.IsEmpty() ? "" : inst.part.Text());
  SetFormattedTag(op, pol, LW_SLIB, "%d", int(inst.libType));
  // Corner numbers are written for library types 3 and 4 alone. For the others the tag stays away,
  // and acquireShpInst then hands the constructor null in place of corners.
  if (inst.libType == 3 || inst.libType == 4)
    SetFormattedTag(op, pol, LW_SCOR, "%lf %lf %lf %lf", inst.corners.x, inst.corners.y, inst.corners.z,
                    inst.corners.w);
  if (inst.collType != 0) SetFormattedTag(op, pol, LW_SCOT, "%d %lf", int(inst.collType), inst.collScale);
  AddOutPol(pol, 16);
  return outPolIds.count - 1;
}

// Rebuilds an instance from the polygon's points and tags. A library type that is missing or
// unreadable is passed on as -1, and missing corners as null. Only refused memory or an index or
// operation that cannot be used gives nullptr; the caller owns the result.
ShpInst* LwElements::acquireShpInst(int i) {
  if (!HasState() || !op->polygonTag || i < 0 || i >= inElems.count) return nullptr;
  st_GCorePolygon* pol = polIds.items[i];
  Vec4<double> corners(0, 0, 0, 0);
  const bool hasCorners = ReadScorTag(op->polygonTag(op->state, pol, LW_SCOR), corners);
  int type = -1;
  if (!ReadSlibTag(op->polygonTag(op->state, pol, LW_SLIB), type)) type = -1;
  const char* folder = op->polygonTag(op->state, pol, LW_SDIR);
  const char* part = op->polygonTag(op->state, pol, LW_PART);
  const unsigned long refusals = BuildRefusalCount();
  auto* inst = new ShpInst(inPnts, *inElems.items[i], i, hasCorners ? &corners : nullptr, e_LibType(type), folder, part);
  if (const char* s = op->polygonTag(op->state, pol, LW_SCOT)) {
    int t;
    double scale;
    // Neither number is used unless both can be read: "2 0.5" gives 2 and 0.5, while "2" alone
    // leaves the instance as constructed.
    if (ScanInt(s, t) && ScanDouble(s, scale)) {
      inst->collType = WrapIndex(t, 4);
      inst->collScale = scale;
    }
  }
  if (BuildRefusalCount() != refusals) {  // its points, folder or name refused memory
    delete inst;
    return nullptr;
  }
  return inst;
}

// ---- queries ----

int LwElements::SketchColor(int i) const {
  // Answers -1 alike for a polygon without the tag, a text not in the table, and a polygon that
  // cannot be asked.
  if (!HasState() || i < 0 || i >= polIds.count || !op->polygonTag) return -1;
  const char* text = op->polygonTag(op->state, polIds.items[i], LW_COLR);
  if (!text) return -1;
  for (int c = 0; c < kSketchColorCount; ++c)
    if (std::strcmp(text, sketchCOLOR[c]) == 0) return c;
  return -1;
}

bool LwElements::IsElemSel(int i) const {
  if (!HasState() || i < 0 || i >= polIds.count || !op->isPolygonSelected) return false;
  return op->isPolygonSelected(op->state, polIds.items[i]) != 0;
}

// Looks for an LW_WDIM polygon that carries the tag and has all its points among those of the
// given polygons. Candidates come from the first point of the first polygon alone, through
// pntElems, so the order of the list matters. For a face over points 4, 5, 6, 7, a tagged
// dimension over 4 and 6 counts; one over 4 and 9 counts only if another listed polygon uses 9.
bool LwElements::isDimensionAssignedOnPolygons(DynamicArray<int>& polygons, st_MeshEditOp* o, unsigned tag) const {
  if (polygons.count == 0) return false;
  const int first = polygons.items[0];
  if (first < 0 || first >= inElems.count || inElems.items[first]->count == 0) return false;
  const int p0 = inElems.items[first]->items[0];
  const DynamicArray<int>& cands = *pntElems.items[p0];
  for (int c = 0; c < cands.count; ++c) {
    const int d = cands.items[c];
    if (polTypes.items[d] != LW_WDIM) continue;
    if (!o || !o->polygonTag || !o->polygonTag(o->state, polIds.items[d], tag)) continue;
    bool inside = true;
    const DynamicArray<int>& dp = *inElems.items[d];
    for (int k = 0; k < dp.count && inside; ++k) {
      bool found = false;
      for (int j = 0; j < polygons.count && !found; ++j) {
        const int q = polygons.items[j];
        if (q < 0 || q >= inElems.count) continue;
        const DynamicArray<int>& qp = *inElems.items[q];
        for (int m = 0; m < qp.count && !found; ++m) found = qp.items[m] == dp.items[k];
      }
      inside = found;
    }
    if (inside) return true;
  }
  return false;
}

// Adds up the lengths of the selected LW_WDIM polygons with exactly two points. Selection is asked
// of the host now, while the positions are those of the last read.
double LwElements::CalculateTotalDistance() const {
  double sum = 0;
  for (int p = 0; p < polIds.count; ++p) {
    if (polTypes.items[p] != LW_WDIM || inElems.items[p]->count != 2 || !IsElemSel(p)) continue;
    const DynamicArray<int>& r = *inElems.items[p];
    sum += (inPnts.items[r.items[1]] - inPnts.items[r.items[0]]).Length();
  }
  return sum;
}

// Blends from q1 at t = 0 to q2 at t = 1 as a cubic with a tangent at each end. A tangent averages
// its two neighbouring chords, each weighted by the other's length, so the shorter chord counts
// more: for 0, 1, 4 on a line the chords are 1 and 3, and the tangent at 1 is (3 * 1 + 1 * 3) / 4
// = 1.5. Where both chords have no length the tangent is zero, which avoids dividing by 0.
Vec3<double> LwElements::CalculateLWCurvePnt(Vec3<double> const& q0, Vec3<double> const& q1, Vec3<double> const& q2,
                                             Vec3<double> const& q3, double t) {
  const double a = (q1 - q0).Length(), b = (q2 - q1).Length(), c = (q3 - q2).Length();
  const Vec3<double> t1 = a + b > 0 ? ((q2 - q1) * a + (q1 - q0) * b) * (1.0 / (a + b)) : Vec3<double>(0, 0, 0);
  const Vec3<double> t2 = b + c > 0 ? ((q3 - q2) * b + (q2 - q1) * c) * (1.0 / (b + c)) : Vec3<double>(0, 0, 0);
  const double t2s = t * t, t3 = t2s * t;
  return q1 * (1 - 3 * t2s + 2 * t3) + q2 * (3 * t2s - 2 * t3) + t1 * (t3 - 2 * t2s + t) + t2 * (t3 - t2s);
}

// Appends points along the curve, m steps per span: 4 points with m = 8 give 3 * 8 + 1 = 25. Two
// points give a straight line, since the end rule below needs three. out is not emptied first.
void LwElements::CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int polygon, int m) const {
  if (polygon < 0 || polygon >= inElems.count) return;
  const DynamicArray<int>& r = *inElems.items[polygon];
  const int n = r.count;
  if (n < 2) return;
  if (n == 2) {
    out.Add(inPnts.items[r.items[0]], 16);
    out.Add(inPnts.items[r.items[1]], 16);
    return;
  }
  DynamicArray<Vec3<double>> e;
  if (!e.ReAllocMem(n + 2)) return;
  const auto P = [&](int k) { return inPnts.items[r.items[k]]; };
  // The blend needs a neighbour on both sides, so a point is made up before the first and after
  // the last by carrying on the quadratic through the nearest three. Values 0, 1, 4 give (0 - 1) *
  // 3 + 4 = 1 ahead of them.
  e.Add((P(0) - P(1)) * 3.0 + P(2), 1);
  for (int k = 0; k < n; ++k) e.Add(P(k), 1);
  e.Add((P(n - 1) - P(n - 2)) * 3.0 + P(n - 3), 1);
  for (int k = 1; k <= n - 1; ++k) {
    out.Add(e.items[k], 64);
    for (int j = 1; j < m; ++j)
      out.Add(CalculateLWCurvePnt(e.items[k - 1], e.items[k], e.items[k + 1], e.items[k + 2], double(j) / m), 64);
  }
  // Each span leaves out its end, which the next one begins with, so the last point is added here
  // once.
  out.Add(e.items[n], 64);
}
