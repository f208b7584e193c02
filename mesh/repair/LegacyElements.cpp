/*
 * Copies a host layer's points and polygons into one shared record of flat arrays, and works on
 * position arrays cut loose from the host: plane projection and edge crossing. allocElements sizes
 * the arrays from the host's counts, then runs the host's scans, whose callbacks append entries at
 * the shared counters pntnum and polnum; the optional adjacency is built last, from what was
 * stored. freeElements must run before another layer can be read. Host access goes through editm,
 * and without it the snapshot is empty. The CheckSel callbacks reuse polnum as a cursor, so a
 * check and a read cannot overlap.
 */
#include "mesh/repair/LegacyElements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"

st_MeshEditOp* editm = nullptr;
int pntnum = 0, polnum = 0;
st_LEGACYELEMENTS elements;

namespace {

int pntRoom = 0, polRoom = 0;  // what the host's counts sized the arrays for
bool storeRefused = false;     // a polygon's list was refused while the layer was read

template <class T>
T* Zeroed(int n) {
  // At least one slot is taken, so null means refused memory and never merely an empty layer.
  return AllocBuffer<T>(size_t(n > 0 ? n : 1));
}

// Entries past the room are dropped, so a scan that delivers more than the host counted cannot
// write past the arrays.
void StorePnt(const st_EDPointInfo* info) {
  if (!info || pntnum >= pntRoom) return;
  elements.pntIds[pntnum] = info->id;
  elements.pntPos[pntnum] = Vec3<double>(info->pos[0], info->pos[1], info->pos[2]);
  elements.pntFlags[pntnum] = info->flags;
  ++pntnum;
}

void StorePol(const st_EDPolygonInfo* info) {
  if (!info || polnum >= polRoom) return;
  const int n = info->numPnts > 0 ? info->numPnts : 0;
  // The corner list is taken before any field is written, so a refusal leaves no half-filled entry
  // and polnum stays put.
  st_GCoreVertex** pnts = Zeroed<st_GCoreVertex*>(n);
  if (!pnts) {
    storeRefused = true;
    return;
  }
  elements.polIds[polnum] = info->id;
  elements.polPntCount[polnum] = n;
  elements.polPntIds[polnum] = pnts;
  for (int k = 0; k < n; ++k) elements.polPntIds[polnum][k] = info->points[k];
  elements.polFlags[polnum] = info->flags;
  elements.polTypes[polnum] = info->type;
  ++polnum;
}

// False when memory is refused: what it made stays for freeElements.
bool BuildAdjacency() {
  // Sorts id/index pairs by point id, then looks up each polygon corner to turn its id into a
  // snapshot index. The same pass enters the polygon in that point's list, so both directions of
  // the adjacency come from one walk.
  st_LEGACYELEMENTS& e = elements;
  e.pntPolCount = Zeroed<int>(e.pntCount);
  e.pntPols = Zeroed<int*>(e.pntCount);
  e.polPnts = Zeroed<int*>(e.polCount);
  PNTPNTID* pairs = createArray123PNTPNTID(e.pntIds, e.pntCount, e.pntCount);
  bool made = e.pntPolCount && e.pntPols && e.polPnts && pairs;
  if (made) std::qsort(pairs, size_t(e.pntCount), sizeof(PNTPNTID), comparePNTPNTID_LEGACY);
  for (int j = 0; made && j < e.polCount; ++j) {
    e.polPnts[j] = Zeroed<int>(e.polPntCount[j]);
    made = e.polPnts[j] != nullptr;
    for (int k = 0; made && k < e.polPntCount[j]; ++k) {
      const int i = binstrom(e.polPntIds[j][k], pairs, e.pntCount);
      // A point outside the snapshot (a selection-only read) has no index and no list.
      e.polPnts[j][k] = i;
      if (i < 0) continue;
      // A count that has not grown after the append is taken as refused memory and ends the build.
      const int had = e.pntPolCount[i];
      e.pntPols[i] = additempint16(e.pntPols[i], &e.pntPolCount[i], j);
      made = e.pntPolCount[i] > had;
    }
  }
  std::free(pairs);
  return made;
}

template <class T>
void Release(T*& p) {
  std::free(p);
  p = nullptr;
}

}  // namespace

// Bit 0 of flags marks a selected element; the readAll variants skip that test and take everything
// the scan delivers.
int readSelPnt(void*, const st_EDPointInfo* info) {
  if (info && (info->flags & 1)) StorePnt(info);
  return 0;
}

int readAllSelPnt(void*, const st_EDPointInfo* info) {
  StorePnt(info);
  return 0;
}

int readSelPolAllType(void*, const st_EDPolygonInfo* info) {
  if (info && (info->flags & 1)) StorePol(info);
  return 0;
}

int readAllSelPolAllType(void*, const st_EDPolygonInfo* info) {
  StorePol(info);
  return 0;
}

int readSelPolOneType(void*, const st_EDPolygonInfo* info) {
  if (info && (info->flags & 1) && info->type == elements.polType) StorePol(info);
  return 0;
}

int readAllSelPolOneType(void*, const st_EDPolygonInfo* info) {
  if (info && info->type == elements.polType) StorePol(info);
  return 0;
}

namespace {

// A selected polygon must be the stored one at polnum: 0 and on, or the host's stop code.
int CheckStored(const st_EDPolygonInfo* info) {
  // Compares in scan order: with A, B, C stored, a selection of A, C stops at C because B is
  // expected. A read leaves polnum at polCount, so it must be set to 0 before a check. Polygons
  // missing from the end do not stop the scan; they show only as polnum below polCount.
  if (polnum < elements.polCount && elements.polIds[polnum] == info->id) {
    ++polnum;
    return 0;
  }
  return HS_EDERR_STOPSCAN;
}

}  // namespace

int CheckSelPolOneType_legacy(void*, const st_EDPolygonInfo* info) {
  if (!info || !(info->flags & 1) || info->type != elements.polType) return 0;
  return CheckStored(info);
}

int CheckSelPolAllType_legacy(void*, const st_EDPolygonInfo* info) {
  if (!info || !(info->flags & 1)) return 0;
  return CheckStored(info);
}

int comparePNTPNTID_LEGACY(const void* a, const void* b) {
  // Ids are ordered by address as unsigned numbers; a 64-bit difference would not fit the int that
  // qsort expects.
  const uint64_t x = uint64_t(uintptr_t(static_cast<const PNTPNTID*>(a)->id));
  const uint64_t y = uint64_t(uintptr_t(static_cast<const PNTPNTID*>(b)->id));
  return x < y ? -1 : (x > y ? 1 : 0);
}

int allocElements(int layer, int polMode, int pntMode, int adjacency, uint64_t polType) {
  st_LEGACYELEMENTS& e = elements;
  // A snapshot already held is kept and reported as success, whatever layer or modes are asked for
  // now.
  if (e.allocated == 1) return 1;
  e.adjacency = adjacency;
  e.polType = polType;
  const bool host = editm && editm->state;
  e.pntCount = pntRoom = host ? std::max(0, editm->pointCount(editm->state, layer, pntMode)) : 0;
  polRoom = host ? std::max(0, editm->polygonCount(editm->state, layer, polMode)) : 0;
  e.pntIds = Zeroed<st_GCoreVertex*>(pntRoom);
  e.pntPos = Zeroed<Vec3<double>>(pntRoom);
  e.pntFlags = Zeroed<int>(pntRoom);
  e.polIds = Zeroed<st_GCorePolygon*>(polRoom);
  e.polPntCount = Zeroed<int>(polRoom);
  e.polPntIds = Zeroed<st_GCoreVertex**>(polRoom);
  e.polFlags = Zeroed<int>(polRoom);
  e.polTypes = Zeroed<uint64_t>(polRoom);
  // A refused array leaves the snapshot empty: nothing of the layer is read into half of it.
  e.allocated = 1;
  // freeElements does nothing while allocated is 0, so the flag has to be set before this cleanup
  // can work.
  if (!e.pntIds || !e.pntPos || !e.pntFlags || !e.polIds || !e.polPntCount || !e.polPntIds || !e.polFlags ||
      !e.polTypes) {
    freeElements();
    return 0;
  }
  pntnum = 0;
  if (host) editm->scanPoints(editm->state, pntMode == 1 ? readSelPnt : readAllSelPnt, nullptr, layer);
  // The host's count sized the arrays; only what the scan stored is counted.
  e.pntCount = pntnum;
  polnum = 0;
  storeRefused = false;
  if (host) {
    EDPolyScanFunc cb = polType != 0 ? (polMode == 1 ? readSelPolOneType : readAllSelPolOneType)
                                     : (polMode == 1 ? readSelPolAllType : readAllSelPolAllType);
    editm->scanPolygons(editm->state, cb, nullptr, layer);
  }
  e.polCount = polnum;
  if (storeRefused || (adjacency && !BuildAdjacency())) {
    freeElements();
    return 0;
  }
  return 1;
}

void freeElements() {
  st_LEGACYELEMENTS& e = elements;
  if (e.allocated == 0) return;
  // The inner lists go first, while the outer arrays and counts that lead to them still stand.
  // Slots never filled are null, which free accepts, so a build that stopped halfway is released
  // the same way.
  for (int j = 0; e.polPntIds && j < e.polCount; ++j) std::free(e.polPntIds[j]);
  if (e.adjacency == 1) {
    for (int j = 0; e.polPnts && j < e.polCount; ++j) std::free(e.polPnts[j]);
    for (int i = 0; e.pntPols && i < e.pntCount; ++i) std::free(e.pntPols[i]);
    Release(e.polPnts);
    Release(e.pntPols);
    Release(e.pntPolCount);
  }
  Release(e.pntIds);
  Release(e.polIds);
  Release(e.pntPos);
  Release(e.polPntIds);
  Release(e.polPntCount);
  Release(e.pntFlags);
  Release(e.polFlags);
  Release(e.polTypes);
  e.polCount = e.pntCount = 0;
  e.allocated = 0;
  pntRoom = polRoom = 0;
}

namespace {

// A zeroed array of n positions; null when the memory is refused (noted for the build).
Vec3<double>* ZeroedPositions(int n) { return Zeroed<Vec3<double>>(n); }

}  // namespace

// The caller frees the result. A point the host does not know keeps the zero position, so indices
// still match ids.
Vec3<double>* createArrayPolPntPos3D(st_GCoreVertex** ids, int n) {
  Vec3<double>* out = ZeroedPositions(n);
  if (!out) return nullptr;
  for (int i = 0; i < n && editm && editm->state; ++i)
    if (const st_EDPointInfo* info = editm->pointInfo(editm->state, ids[i]))
      out[i] = Vec3<double>(info->pos[0], info->pos[1], info->pos[2]);
  return out;
}

namespace {

// Each position P becomes (P.A, P.D): A towards the last position, D across it in the plane of
// the first corner; dot products with the positions themselves. The third coordinate is left.
void ProjectInPlane(Vec3<double>* pts, int n) {
  // A zero-length vector stays zero instead of becoming NaN; when the first corner is straight, D
  // is therefore zero and every y becomes 0.
  auto unit = [](Vec3<double> v) {
    const double l = v.Length();
    return l > 0 ? v / l : Vec3<double>();
  };
  // The axes are fixed before the loop overwrites the positions they come from. D points to the
  // second position's side: with first (0,0,5), second (1,1,5) and last (2,0,5), A is (1,0,0), D
  // is (0,1,0), and the second becomes x 1, y 1.
  const Vec3<double> a = unit(pts[n - 1] - pts[0]);
  const Vec3<double> b = unit(pts[1] - pts[0]);
  const Vec3<double> nrm = unit(Vec3<double>::CrossRight(b, a));
  const Vec3<double> d = unit(Vec3<double>::CrossRight(a, nrm));
  for (int i = 0; i < n; ++i) {
    const double x = pts[i].Dot(a), y = pts[i].Dot(d);
    pts[i].x = x;
    pts[i].y = y;
  }
}

}  // namespace

Vec3<double>* createArrayPolPntPos2D(st_GCoreVertex** ids, int n) {
  // Fewer than two positions give no plane: the zeroed array, nothing read.
  if (n < 2) return ZeroedPositions(n);
  Vec3<double>* out = createArrayPolPntPos3D(ids, n);
  if (out) ProjectInPlane(out, n);
  return out;
}

Vec3<double>* createArrayPos2D(Vec3<double>* pts, int n) {
  Vec3<double>* out = ZeroedPositions(n);
  // Fewer than two positions give no plane: the zeroed array.
  if (!out || n < 2) return out;
  for (int i = 0; i < n; ++i) out[i] = Vec3<double>(pts[i].x, pts[i].y, pts[i].z);
  ProjectInPlane(out, n);
  // The projection leaves the old z in place, so it is cleared here for a truly flat copy; the
  // input array is untouched.
  for (int i = 0; i < n; ++i) out[i].z = 0;
  return out;
}

// Returns the index of the point where the two edges meet: an existing end, or a new point
// appended to all three arrays. -1 means no meeting, a bad index or refused memory. The arrays may
// move, so callers must reread their pointers.
int intersectEdgesPnt2D3D(Vec3<double>** planar, Vec3<double>** pts, st_GCoreVertex*** ids, int* n, int* edgeA,
                          int* edgeB) {
  const int a0 = edgeA[0], a1 = edgeA[1], b0 = edgeB[0], b1 = edgeB[1];
  for (int i : {a0, a1, b0, b1})
    if (i < 0 || i >= *n) return -1;
  const Vec3<double>* P = *planar;
  auto cross = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
  const double d1x = P[a1].x - P[a0].x, d1y = P[a1].y - P[a0].y;
  const double d2x = P[b1].x - P[b0].x, d2y = P[b1].y - P[b0].y;
  const double wx = P[b0].x - P[a0].x, wy = P[b0].y - P[a0].y;
  const double den = cross(d1x, d1y, d2x, d2y);
  // Parallel edges are turned away here, overlapping ones included.
  if (den > -1e-10 && den < 1e-10) return -1;
  // t runs along edge A and s along edge B. For A from (0,0) to (4,0) and B from (1,-1) to (1,3),
  // den is 16 and both come out as 4/16 = 0.25, the point (1,0).
  double s = cross(wx, wy, d1x, d1y) / den;
  double t = cross(wx, wy, d2x, d2y) / den;
  // Near misses at an end count as hits: 1.00005 becomes 1 and passes the range test below. The
  // tolerance is a fraction of the edge, not a distance.
  auto snap = [](double& v) {
    if (v > -1e-4 && v < 1e-4) v = 0;
    if (v > 0.9999 && v < 1.0001) v = 1;
  };
  snap(s);
  snap(t);
  if (!(s >= 0 && s <= 1) || !(t >= 0 && t <= 1)) return -1;
  // Edge A is asked first, so where two ends meet, A's index is returned.
  if (t == 0) return a0;
  if (t == 1) return a1;
  if (s == 0) return b0;
  if (s == 1) return b1;
  const int m = *n;
  // Each array keeps its items whether or not the others grow.
  if (!ReallocBuffer(*planar, size_t(m + 1)) || !ReallocBuffer(*pts, size_t(m + 1)) ||
      !ReallocBuffer(*ids, size_t(m + 1)))
    return -1;
  // Reread after growing, since P may point to a block that has moved.
  Vec3<double>* np = *planar;
  Vec3<double>* ns = *pts;
  st_GCoreVertex** ni = *ids;
  np[m] = Vec3<double>((np[a0].x + t * d1x + np[b0].x + s * d2x) / 2, (np[a0].y + t * d1y + np[b0].y + s * d2y) / 2, 0);
  // Edges that cross in the plane may pass each other in space, so the midpoint is taken: heights
  // 0 and 2 at the crossing give 1.
  ns[m] = ((ns[a0] + (ns[a1] - ns[a0]) * t) + (ns[b0] + (ns[b1] - ns[b0]) * s)) / 2;
  const double pos[3] = {ns[m].x, ns[m].y, ns[m].z};
  // Without a host the new point still counts, with a null id.
  ni[m] = editm && editm->state ? editm->addPoint(editm->state, pos) : nullptr;
  *n = m + 1;
  return m;
}
