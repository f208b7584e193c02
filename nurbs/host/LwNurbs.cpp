/*
 * Builds curves, surfaces and faces from one layer of a host mesh, where the NURBS data are texts
 * attached to polygons. The constructor works in a fixed order: it collects and sorts the point
 * handles, stores the positions, copies the vertex lists, gathers the texts and only then decodes.
 * Decoding is spread over threads and works from these copies, one result slot to a polygon. A
 * decoder returns null for input it cannot use, and the empty slots are squeezed out at the end.
 * AllocUV and AllocMat are separate steps that need the finished elements and ask the host again
 * through the kept handles.
 */
#include "nurbs/host/LwNurbs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/sorting/SortArray.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/PolygonFnc2D.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Triangle.h"
#include "host/LwPolygon.h"
#include "host/MeshEditOpLwPol.h"
#include "hostsdk/globals.h"
#include "nurbs/host/PtypeRead.h"

namespace {

// Free view: bubbles that serve every view.
constexpr e_PAxis kFreeView = 6;

// Whether any of the next n weights differs from 1, without moving text; false with ok cleared
// when one cannot be read.
bool IsRationalAhead(LwTextPos text, long long n, bool& ok) {
  ok = true;
  for (long long j = 0; j < n; ++j) {
    double w;
    if (!text.ReadDouble(w)) {
      ok = false;
      return false;
    }
    // The scan stops here, so ok says nothing about the weights after this one; the rational
    // readers check each weight themselves.
    if (w != 1.0) return true;
  }
  return false;
}

// A weight control points can be divided by.
bool ReadWeight(LwTextPos& text, double& w) { return text.ReadDouble(w) && std::isfinite(w) && w > 0; }

// Degree and count as the kernel evaluates them, the count within the vertices left.
bool IsSegCountValid(int p, int n, int left) { return p >= 1 && p <= kMaxStoredDegree && n >= p + 1 && n <= left; }

// Clearing the caller's pointer lets CalcFace return one variable whether or not its polygon was
// built.
template <class S>
void DeleteElem(S*& e) {
  delete e;
  e = nullptr;
}

// Room for more: the lists were sized from the host's counts, which a scan may exceed.
template <class T>
int ScanAppend(void* list, T* id) {
  auto* a = static_cast<DynamicArray<T*>*>(list);
  // The step is the present capacity, so the list doubles instead of growing by a fixed amount.
  a->Add(id, a->capacity > 0 ? a->capacity : 1024);
  return 0;
}

// Starts a polygon's text on a NUL of its own, so that the previous text keeps its end and a
// missing tag reads as empty; returns the start.
int BeginText(LWChunkString& list) {
  // The step is a quarter of a large buffer and 4096 for a small one: a capacity of 8192 asks for
  // 2048 more.
  list.str.Add(char(0), list.str.capacity > 4096 ? list.str.capacity / 4 : 4096);
  // An index and not a pointer, since the buffer may move while later texts are appended.
  return list.str.count - 1;
}

// One scratch list per thread, because CalcFace runs on several at once; each use must reset it
// first.
thread_local DynamicArray<int> t_faceIds;

}  // namespace

// ---- construction ----

int LwNurbs::LWFastPointScanFunc(void* list, st_GCoreVertex* point) { return ScanAppend(list, point); }
int LwNurbs::LWFastPolyScanFunc(void* list, st_GCorePolygon* polygon) { return ScanAppend(list, polygon); }

LwNurbs::LwNurbs(st_MeshEditOp* op, HostGlobalFunc global, int layer) {
  if (auto* q = global ? static_cast<st_LWStateQueryFuncs*>(global(HS_GLOBAL_STATEQUERY, 0)) : nullptr)
    if (q->object)
      if (const char* name = q->object()) objName.SetString(name);
  if (!op || !op->state) return;
  // The counts only size the lists; the scans below decide how many entries there are.
  const int nPnt = op->pointCount ? op->pointCount(op->state, layer, HS_COUNT_ALL) : 0;
  const int nPol = op->polygonCount ? op->polygonCount(op->state, layer, HS_COUNT_ALL) : 0;
  if (!hostPnts.ReAllocMem(nPnt) || !hostPols.ReAllocMem(nPol)) return;
  if (op->scanPointIds) op->scanPointIds(op->state, LWFastPointScanFunc, &hostPnts, layer);
  if (op->scanPolygonIds) op->scanPolygonIds(op->state, LWFastPolyScanFunc, &hostPols, layer);
  // VertPnt finds vertices by binary search, and the place found is used as the point's index. The
  // sort must therefore come before the points are stored.
  if (hostPnts.count > 1) SortArray(hostPnts.items, 0, hostPnts.count - 1);

  if (!pnts.pnts.ReAllocMem(hostPnts.count)) return;
  for (int i = 0; i < hostPnts.count; ++i) {
    Pnt<double> p;
    const st_EDPointInfo* info = op->pointInfo ? op->pointInfo(op->state, hostPnts.items[i]) : nullptr;
    // A point without info is still added with its default position; leaving it out would shift
    // the index of every point after it.
    if (info) p.pos = Vec3<double>(info->pos[0], info->pos[1], info->pos[2]);
    p.state = kPntStateHost;
    p.platfPnt = hostPnts.items[i];
    pnts.AddPoint(p, hostPnts.count);
  }

  const int n = hostPols.count;
  if (!pols.ReAllocMem(n)) return;
  for (int i = 0; i < n; ++i) {
    LwNurbsPol rec;
    rec.first = polVerts.count;
    if (const st_EDPolygonInfo* info = op->polygonInfo ? op->polygonInfo(op->state, hostPols.items[i]) : nullptr) {
      rec.type = info->type;
      const int m = info->points ? info->numPnts : 0;
      // The reserve scales the vertices so far to all polygons, with a cap. For 100 polygons, a
      // first one of 4 vertices asks for 4 * 100 / 1 = 400. A first one of 1,000,000 would ask for
      // 100,000,000 and is held to 1,000,000 + 4,194,304.
      if (m > 0) {
        // Room for the polygons to come at the mean length so far; one long polygon early on
        // must not reserve for all the others.
        const long long have = (long long)polVerts.count + m;
        // Room only: the appends below grow, or fail, on their own.
        if (have > polVerts.capacity)
          (void)polVerts.ReAllocMem(int(std::min(have * n / (i + 1), have + (1 << 22))));
        for (int k = 0; k < m; ++k) polVerts.Add(info->points[k], m);
        rec.count = m;
      }
    }
    // Added even when the host gave no info, so that record i always belongs to hostPols item i.
    pols.Add(rec, n);
  }
  // The texts must be complete before the decoding starts, as the workers read these lists and not
  // the host.
  ReadTexts(op);
  if (pols.count > 0) BuildElems();
}

void LwNurbs::ReadTexts(st_MeshEditOp* op) {
  MeshEditOpLwPol reader(op);
  const int n = pols.count;
  for (int i = 0; i < n; ++i) {
    LwNurbsPol& rec = pols.items[i];
    // Faces are described by their vertices alone and need no texts.
    if (rec.type == HS_FACE) continue;
    st_GCorePolygon* pol = hostPols.items[i];
    // The start is taken before the tag is appended, so it marks where this polygon's text begins.
    rec.nurb = BeginText(nurbTexts);
    LwPol::ReadPolTag(nurbTexts, reader, pol, i, n, NURB, NURB_CHAIN);
    rec.knot = BeginText(knotTexts);
    LwPol::ReadPolTag(knotTexts, reader, pol, i, n, NKNT, NKNT_CHAIN);
    rec.wght = BeginText(wghtTexts);
    LwPol::ReadPolTag(wghtTexts, reader, pol, i, n, NWGT, NWGT_CHAIN);
    rec.chck = BeginText(chckTexts);
    if (const char* t = reader.GetPolTag(pol, CHCK)) chckTexts.AddString(t);
  }
}

void LwNurbs::BuildElems() {
  CalcElemLwNurbs worker(*this);
  TrEvalClass(worker, -1);
}

void CalcElemLwNurbs::PrepareTR(int) {
  Container<Element<double>>& e = nurbs.elems;
  e.Reset();
  const int n = nurbs.pols.count;
  if (!e.ReAllocMem(n)) return;
  // Every slot exists and is null before the workers start; they write by index and never append.
  for (int i = 0; i < n; ++i) e.items[i] = nullptr;
  e.count = n;
}

void CalcElemLwNurbs::EvalTR(Interval1D range) {
  // Each slot belongs to one polygon, so the parts need no lock between them.
  for (int i = range.start; i < range.start + range.count; ++i) nurbs.elems.items[i] = nurbs.CalcElem(i);
}

// Closes the gaps in order and numbers what is left: slots A, null, C become A with id 0 and C
// with id 1. From here on an element's index need not match its polygon's, and gpol is the link
// back.
void CalcElemLwNurbs::EndTR() {
  Container<Element<double>>& e = nurbs.elems;
  int kept = 0;
  for (int i = 0; i < e.count; ++i)
    if (e.items[i]) {
      e.items[kept] = e.items[i];
      e.items[kept]->elemId = kept;
      ++kept;
    }
  e.count = kept;
}

// ---- decoding ----

int LwNurbs::VertPnt(const LwNurbsPol& pol, int k) const {
  // The sorted handles and the stored points share their order, so the result is also the index
  // into pnts. Callers take a negative result as a vertex outside the layer.
  return hostPnts.FindBinTree(polVerts.items[pol.first + k]);
}

Element<double>* LwNurbs::CalcElem(int i) const {
  switch (pols.items[i].type) {
    case HS_CUR2:
      return CalcNCur2(i);
    case HS_FACE:
      return CalcFace(i);
    case HS_WSUR:
      return CalcSurf(i);
    default:
      return nullptr;
  }
}

// Reads one segment, taking the count from the structure text and the degree from the knot text.
// The three text positions and vertex move on together for the next segment. After a failure the
// texts may stand in the middle of a segment, so the caller must give up the whole polygon.
BaseSegment<double>* LwNurbs::ReadSeg(const LwNurbsPol& pol, LwTextPos& nurb, LwTextPos& knot, LwTextPos& wght,
                                      int& vertex) const {
  int n, p;
  if (!nurb.ReadUInt(n) || !knot.ReadUInt(p) || !IsSegCountValid(p, n, pol.count - vertex)) return nullptr;
  BKnot<double> kv;
  // A segment needs count + degree + 1 knots: 4 control points of degree 3 take 8.
  if (!ReadPtypeKnots(kv, knot, p, n + p + 1) || !IsPtypeKnotRange(kv)) return nullptr;
  bool ok;
  // Looked at beforehand because it picks the class: with all weights 1 the segment is built
  // without them.
  const bool rational = IsRationalAhead(wght, n, ok);
  if (!ok) return nullptr;
  // Store indices first: a vertex that names no point of the layer fails the segment.
  int ids[64];
  // Up to 64 indices stay on the stack; a longer segment uses this list, which frees its memory on
  // every return.
  DynamicArray<int> many;
  int* id = ids;
  if (n > 64) {
    if (!many.ReAlloc(n)) return nullptr;
    id = many.items;
  }
  for (int j = 0; j < n; ++j)
    if ((id[j] = VertPnt(pol, vertex + j)) < 0) return nullptr;

  BaseSegment<double>* out = nullptr;
  // The count is at least degree + 1, so two control points mean degree 1. The weights must still
  // be read, or the next segment would start on them.
  if (n == 2) {
    // A line whatever its weights; they are only passed over.
    for (int j = 0; j < n; ++j) {
      double w;
      if (!wght.ReadDouble(w)) return nullptr;
    }
    out = new LineSegment<double>(pnts, id[0], id[1]);
  } else if (rational) {
    auto* s = new NurbsSegment<double>();
    s->knot = kv;
    s->AllocP(n);
    for (int j = 0; j < n; ++j) {
      double w;
      if (!ReadWeight(wght, w)) {
        delete s;
        return nullptr;
      }
      const Vec3<double>& q = pnts.Pos(id[j]);
      PntPw<double>& c = s->cp.items[j];
      c.AllocCp(q, id[j]);
      // The position is stored multiplied by its weight: (2, 4, 0) with weight 0.5 becomes (1, 2,
      // 0, 0.5). This is why ReadWeight refuses zero, negative and non-finite weights.
      c.pw = Vec4<double>(q.x * w, q.y * w, q.z * w, w);
    }
    s->RefreshClosed();
    s->RefreshBox(pnts);
    out = s;
  } else {
    auto* s = new BezierSegment<double>();
    s->knot = kv;
    s->AllocP(n);
    for (int j = 0; j < n; ++j) {
      double w;
      wght.ReadDouble(w);  // all 1: read ahead above
      s->cp.items[j].AllocCp(pnts.Pos(id[j]), id[j]);
    }
    s->RefreshClosed();
    s->RefreshBox(pnts);
    out = s;
  }
  vertex += n;
  return out;
}

// On false the curve still holds the segments read so far, and the caller has to delete it.
bool LwNurbs::ReadSegs(NurbsCurve<double>& curve, const LwNurbsPol& pol, LwTextPos& nurb, LwTextPos& knot,
                       LwTextPos& wght, int& vertex) const {
  int S;
  // Every segment takes two vertices at least: a larger count cannot be honest.
  if (!nurb.ReadUInt(S) || S < 1 || S > (pol.count - vertex) / 2) return false;
  // The limit on S is only a first test; ReadSeg checks each segment's count against the vertices
  // still left.
  for (int s = 0; s < S; ++s) {
    BaseSegment<double>* seg = ReadSeg(pol, nurb, knot, wght, vertex);
    if (!seg) return false;
    curve.MoveSegBB(seg, S);
  }
  curve.RefreshClosed();
  return true;
}

Element<double>* LwNurbs::CalcNCur2(int i) const {
  const LwNurbsPol& rec = pols.items[i];
  if (rec.count < 2) return nullptr;
  // The positions are local to this call, so several threads can read the same text lists at once.
  LwTextPos nurb{&nurbTexts, rec.nurb}, knot{&knotTexts, rec.knot}, wght{&wghtTexts, rec.wght};
  auto* curve = new NurbsCurve<double>(pnts);
  // AllocUV and AllocMat reach the host polygon through this handle and pass over an element
  // without one.
  curve->gpol = hostPols.items[i];
  int vertex = 0;
  if (!ReadSegs(*curve, rec, nurb, knot, wght, vertex)) {
    DeleteElem(curve);
    return nullptr;
  }
  curve->RefreshBubble(kFreeView);
  return curve;
}

Element<double>* LwNurbs::CalcFace(int i) const {
  const LwNurbsPol& rec = pols.items[i];
  if (rec.count < 3) return nullptr;
  DynamicArray<int>& ids = t_faceIds;
  ids.Reset();
  if (!ids.ReAllocMem(rec.count)) return nullptr;
  for (int k = 0; k < rec.count; ++k) {
    const int id = VertPnt(rec, k);
    if (id < 0) return nullptr;
    ids.Add(id, rec.count);
  }
  st_GCorePolygon* pol = hostPols.items[i];
  // Three and four vertices have classes of their own; five or more go to the general polygon
  // below.
  if (rec.count == 3) return new Triangle<double>(pnts, pol, Vec3<int>(ids.items[0], ids.items[1], ids.items[2]));
  if (rec.count == 4)
    return new Quad<double>(pnts, pol, Vec4<int>(ids.items[0], ids.items[1], ids.items[2], ids.items[3]));
  auto* island = new LwPolygon<double>(pnts, pol);
  if (!island->AllocLwFace(ids)) DeleteElem(island);
  return island;
}

Element<double>* LwNurbs::CalcSurf(int i) const {
  const LwNurbsPol& rec = pols.items[i];
  if (rec.count < 2) return nullptr;
  LwTextPos chck{&chckTexts, rec.chck};
  int check;
  // A count that no longer matches: the polygon was changed in the host since it was written.
  if (!chck.ReadUInt(check) || check != rec.count) return nullptr;
  LwTextPos nurb{&nurbTexts, rec.nurb}, knot{&knotTexts, rec.knot}, wght{&wghtTexts, rec.wght};
  int kind;
  if (!nurb.ReadUInt(kind)) return nullptr;
  st_GCorePolygon* pol = hostPols.items[i];

  if (kind == 1) {
    int L;
    // A loop has at least one segment and a segment at least two vertices, so 8 vertices allow no
    // more than 4 loops.
    if (!nurb.ReadUInt(L) || L < 1 || L > rec.count / 2) return nullptr;
    auto* surf = new FlatSurface<double>(pnts, pol);
    if (!surf->loops.ReAllocMem(L)) {
      delete surf;
      return nullptr;
    }
    // Counts on through all loops, as their vertices follow one another in the polygon's single
    // list.
    int vertex = 0;
    for (int l = 0; l < L; ++l) {
      auto* loop = new NurbsCurve<double>(pnts);
      // Handed to the surface before it is read, so deleting the surface on failure also frees the
      // unfinished loop.
      surf->loops.AddOwned(static_cast<BaseCurve<double>*>(loop), L);
      if (!ReadSegs(*loop, rec, nurb, knot, wght, vertex)) {
        DeleteElem(surf);
        return nullptr;
      }
    }
    // The buffer is the thread's: an outline without a plane leaves it as another surface left it.
    Element<double>::Pnt2dBuffM().Reset();
    surf->AllocIslandCp2dBuff();
    // Reads the buffer prepared just above; nothing else that uses this thread's buffer may come
    // between the two calls.
    surf->orient = CalcAcwOrient2dFnc(Element<double>::Pnt2dBuffM()) ? 1 : 0;
    surf->RefreshBox();
    surf->RefreshBubble(kFreeView);
    return surf;
  }

  // Any kind other than 1 is read as a grid. The structure text gives both counts, the knot text
  // the degree and knots of U and then those of V.
  int nU, nV, pU, pV;
  if (!nurb.ReadUInt(nU) || !nurb.ReadUInt(nV)) return nullptr;
  // Every control point takes a vertex of its own.
  if (nU < 2 || nV < 2 || (long long)nU * nV > rec.count) return nullptr;
  BKnot<double> kU, kV;
  // The count is passed as its own limit because the product of both was already held to the
  // vertex count.
  if (!knot.ReadUInt(pU) || !IsSegCountValid(pU, nU, nU) || !ReadPtypeKnots(kU, knot, pU, nU + pU + 1) ||
      !IsPtypeKnotRange(kU))
    return nullptr;
  if (!knot.ReadUInt(pV) || !IsSegCountValid(pV, nV, nV) || !ReadPtypeKnots(kV, knot, pV, nV + pV + 1) ||
      !IsPtypeKnotRange(kV))
    return nullptr;
  bool ok;
  const bool rational = IsRationalAhead(wght, (long long)nU * nV, ok);
  if (!ok) return nullptr;
  GridSurface<double>* grid = nullptr;
  if (rational) {
    auto* s = new NurbsSurface<double>(pnts, pol);
    if (!s->grid.Alloc(nU, nV)) {
      delete s;
      return nullptr;
    }
    // V runs fastest: with nV = 4, point (2, 1) is vertex 2 * 4 + 1 = 9. The weights are read one
    // after another in this same order, so the loops cannot be swapped.
    for (int u = 0; u < nU; ++u)
      for (int v = 0; v < nV; ++v) {
        const int id = VertPnt(rec, u * nV + v);
        double w;
        if (id < 0 || !ReadWeight(wght, w)) {
          delete s;
          return nullptr;
        }
        const Vec3<double>& q = pnts.Pos(id);
        PntPw<double>& c = s->grid[u][v];
        c.AllocCp(q, id);
        c.pw = Vec4<double>(q.x * w, q.y * w, q.z * w, w);
      }
    grid = s;
  } else {
    auto* s = new BezierSurface<double>(pnts, pol);
    if (!s->grid.Alloc(nU, nV)) {
      delete s;
      return nullptr;
    }
    // No weights are read here: the look ahead found them all to be 1, and nothing after them is
    // needed.
    for (int u = 0; u < nU; ++u)
      for (int v = 0; v < nV; ++v) {
        const int id = VertPnt(rec, u * nV + v);
        if (id < 0) {
          delete s;
          return nullptr;
        }
        s->grid[u][v].AllocCp(pnts.Pos(id), id);
      }
    grid = s;
  }
  // The knots go in before the refresh calls, which work on the finished surface of either class.
  grid->knotU = kU;
  grid->knotV = kV;
  grid->RefreshClosed();
  grid->RefreshBox();
  grid->RefreshBubble(kFreeView);
  grid->AllocEdg();
  grid->AllocIso(1);
  return grid;
}

// ---- UV maps, materials, name ----

void LwNurbs::AllocUV(st_MeshEditOp* op, HostGlobalFunc global) {
  auto* so = global ? static_cast<st_LWSceneObjectFuncs*>(global(HS_GLOBAL_SCENEOBJ, 0)) : nullptr;
  if (!so || !so->numVMaps || !so->vmapName || !so->vmapType || !op || !op->selectVMap) return;
  // Names may already be present; the maps found now are numbered from here.
  const int first = uvNames.count;
  const int nMaps = so->numVMaps(0);
  for (int k = 0; k < nMaps; ++k) {
    const char* name = so->vmapName(0, k);
    if (!name || so->vmapType(k) != HS_TXUV) continue;
    // A map the operation cannot select is left out, so the loops below meet only maps that could
    // be selected.
    if (!op->selectVMap(op->state, HS_TXUV, name)) continue;
    uvNames.AddOwned(new DynamicString<char>(name), 4);
  }
  const int maps = uvNames.count - first;
  if (maps <= 0) return;
  float val[2];
  auto addUv = [&](Interval1D& intr, int map, int step) {
    PntUv<double> e;
    e.uvMapI = first + map;
    e.uv = Vec2<double>(val[0], val[1]);
    // An interval names one unbroken run of uvs, so all maps of a reference must be added before
    // the next reference begins. With 3 entries present, two maps give start 3 and count 2.
    if (intr.count == 0) intr.start = pnts.uvs.count;
    pnts.uvs.Add(e, step);
    ++intr.count;
  };
  for (int i = 0; i < elems.count; ++i) {
    Element<double>* e = elems.items[i];
    if (!e || !e->gpol) continue;
    // Room for the largest case, a value in every map for every point: 4 points and 2 maps reserve
    // 8. This is why the adds below can use a step of 1.
    if (!pnts.uvs.ReAllocMem(pnts.uvs.count + e->CalcPntCount() * maps)) return;
    PntTopo t;
    do {
      PRef<double>& r = e->PM(t);
      // In this loop continue goes to the IterElemP test, so the walk still advances.
      if (r.pntId < 0) continue;
      auto* host = static_cast<st_GCoreVertex*>(pnts.pnts.items[r.pntId].platfPnt);
      for (int m = 0; m < maps; ++m) {
        // Selected anew for every point, since the loop alternates between the maps and the value
        // is read from the selected one.
        op->selectVMap(op->state, HS_TXUV, uvNames.items[first + m]->Text());
        if (op->pointValueInPolygon && op->pointValueInPolygon(op->state, host, e->gpol, val)) addUv(r.uv, m, 1);
      }
    } while (e->IterElemP(t));
  }
  // Values given for a point within one polygon were stored on the element's references; those of
  // the point itself go into the point's own interval.
  for (int p = 0; p < pnts.pnts.count; ++p) {
    auto* host = static_cast<st_GCoreVertex*>(pnts.pnts.items[p].platfPnt);
    for (int m = 0; m < maps; ++m) {
      op->selectVMap(op->state, HS_TXUV, uvNames.items[first + m]->Text());
      if (op->pointValue && op->pointValue(op->state, host, val)) addUv(pnts.pnts.items[p].uvIntr, m, pnts.pnts.count);
    }
  }
}

void LwNurbs::AllocMat(st_MeshEditOp* op, HostGlobalFunc) {
  if (!op || !op->polygonInfo) return;
  // Surfaces are one text each in the host: the text's address names the surface.
  DynamicArray<const char*> seen;
  const int base = matNames.count;
  for (int i = 0; i < elems.count; ++i) {
    Element<double>* e = elems.items[i];
    if (!e) continue;
    // Stays -1 for an element whose polygon or surface cannot be read.
    e->elemAux = -1;
    const st_EDPolygonInfo* info = e->gpol ? op->polygonInfo(op->state, e->gpol) : nullptr;
    if (!info || !info->surface) continue;
    int k = 0;
    while (k < seen.count && seen.items[k] != info->surface) ++k;
    // A new name goes into both lists, so place k in seen is place base + k in matNames: with base
    // 2, the third distinct surface gets 4.
    if (k == seen.count) {
      seen.Add(info->surface, 16);
      matNames.AddOwned(new DynamicString<char>(info->surface), 16);
    }
    e->elemAux = base + k;
  }
}

bool LwNurbs::IsValidObjName(HostGlobalFunc global) const {
  auto* q = global ? static_cast<st_LWStateQueryFuncs*>(global(HS_GLOBAL_STATEQUERY, 0)) : nullptr;
  const char* now = q && q->object ? q->object() : nullptr;
  // A missing name counts as empty text, so an absent state query does not reach strcmp as null.
  return std::strcmp(now ? now : "", objName.Text()) == 0;
}
