/*
 * Replaces damaged polygons in the host with cleaned ones. A whole-layer pass walks the filled
 * snapshot in elements, copies a polygon's corner indices, works out the repaired corner lists,
 * then removes the old polygon and writes the new faces through editm. The single-polygon writers
 * underneath chain the same way: crossings are inserted first, then touching places are split,
 * then addFace hands host ids over. The snapshot has to be filled beforehand, and with adjacency
 * for the passes that need corner indices, because without it those leave polygons with corners
 * alone. New faces are not added to the snapshot, so no pass visits its own output.
 */
#include "mesh/repair/RepairPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "mesh/SketchColor.h"
#include "mesh/repair/FixPolygonHI.h"
#include "mesh/repair/LegacyElements.h"
#include "mesh/repair/TriplePolygon.h"

namespace {

// addFace1024 puts a part of at most this many corners aside without trying to split it further;
// the list it is first given is tried whatever its size.
constexpr int kMaxCorners = 1024;

bool Host() { return editm && editm->state; }

// The host's information record, copied: the host's own stays valid only until its next query.
bool PolInfo(st_GCorePolygon* pol, st_EDPolygonInfo& out) {
  const st_EDPolygonInfo* info = Host() && pol ? editm->polygonInfo(editm->state, pol) : nullptr;
  if (!info) return false;
  out = *info;
  return true;
}

// The zero vector when there is no edit or no polygon.
Vec3<double> PolNormal(st_GCorePolygon* pol) {
  double n[3] = {0, 0, 0};
  if (Host() && pol) editm->polygonNormal(editm->state, pol, n);
  return Vec3<double>(n[0], n[1], n[2]);
}

// A colour outside the sketchCOLOR table writes no tag, so callers pass -1 for none.
void TagColour(st_GCorePolygon* pol, int colour) {
  if (pol && colour >= 0 && colour < kSketchColorCount && Host())
    editm->setPolygonTag(editm->state, pol, kColourTag, sketchCOLOR[colour]);
}

bool InBuffer(int pol) { return elements.allocated && pol >= 0 && pol < elements.polCount && elements.polIds[pol]; }

// A buffer polygon's corner point indices, copied; empty without the adjacency.
std::vector<int> Corners(int pol) {
  // Empty stands for unreadable as well as for no corners: a single index outside the points read
  // voids the whole list. Callers compare with polPntCount where the two cases must differ.
  if (!elements.polPnts || !elements.polPnts[pol]) return {};
  std::vector<int> l(elements.polPnts[pol], elements.polPnts[pol] + elements.polPntCount[pol]);
  for (int p : l)
    if (p < 0 || p >= elements.pntCount) return {};
  return l;
}

// Removes the buffer polygon in the host, then the listed corner points.
void RemoveWithPoints(int pol, int count) {
  // count is passed separately because polPntCount may already hold a shortened length, while
  // polPntIds still lists the corners as read.
  if (!Host()) return;
  editm->removePolygon(editm->state, elements.polIds[pol]);
  for (int k = 0; k < count; ++k) editm->removePoint(editm->state, elements.polPntIds[pol][k]);
}

// f answers whether it changed polygon j, and the result is the number of such answers. Null and
// removed entries are skipped.
template <class F>
int EachPolygon(F f) {
  int changed = 0;
  for (int j = 0; j < elements.polCount; ++j)
    if (InBuffer(j) && f(j)) ++changed;
  return changed;
}

// Writes each part of mesh with three corners or more, turned to dir when asked.
void WriteParts(st_MESH* mesh, Vec3<double>* dir, char const* surface) {
  for (int k = 0; k < mesh->count; ++k) {
    if (mesh->counts[k] < 3) continue;
    // The part's list is turned in place, inside mesh, before it is written.
    if (dir) alignPolyToNormal(elements.pntPos, mesh->polygons[k], mesh->counts[k], *dir);
    addFace(elements.pntIds, mesh->polygons[k], surface, mesh->counts[k]);
  }
}

}  // namespace

// Sorts point indices by x, then y, then z, so equal positions end up next to each other and one
// pass over neighbours finds them. With (1,0,0), (2,0,0), (1,0,0), points 0 and 2 become
// neighbours and the answer is true.
bool checkMergePnt() {
  const int n = elements.allocated ? elements.pntCount : 0;
  if (n < 2) return false;
  const Vec3<double>* P = elements.pntPos;
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // A total order with NaN last, so the sort stays sound; NaN equals nothing.
  auto less = [](double a, double b) { return std::isnan(a) ? false : (std::isnan(b) ? true : a < b); };
  std::sort(order.begin(), order.end(), [&](int i, int j) {
    // Asking less both ways is the test for a difference that also holds for NaN: two NaN count as
    // level and the next coordinate decides.
    if (less(P[i].x, P[j].x) || less(P[j].x, P[i].x)) return less(P[i].x, P[j].x);
    if (less(P[i].y, P[j].y) || less(P[j].y, P[i].y)) return less(P[i].y, P[j].y);
    return less(P[i].z, P[j].z);
  });
  for (int k = 1; k < n; ++k) {
    const Vec3<double>& a = P[order[k - 1]];
    const Vec3<double>& b = P[order[k]];
    if (a.x == b.x && a.y == b.y && a.z == b.z) return true;
  }
  return false;
}

st_GCorePolygon* addFace(st_GCoreVertex** ids, int* list, char const* surface, int n) {
  if (n < 3 || !ids || !Host()) return nullptr;
  std::vector<st_GCoreVertex*> v(static_cast<size_t>(n));
  // Without a list the first n ids are taken in order.
  for (int k = 0; k < n; ++k) v[k] = ids[list ? list[k] : k];
  return editm->addFace(editm->state, surface, n, v.data());
}

// Adds a new host point for each corner, so the face shares no point with its neighbours, even
// where positions agree.
st_GCorePolygon* addFaceLite(Vec3<double>* pts, st_EDPolygonInfo* info, int n) {
  if (n < 3 || !pts || !Host()) return nullptr;
  std::vector<st_GCoreVertex*> v(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double p[3] = {pts[k].x, pts[k].y, pts[k].z};
    v[k] = editm->addPoint(editm->state, p);
  }
  return editm->addFace(editm->state, info ? info->surface : nullptr, n, v.data());
}

namespace {

// What writing a polygon again did: the faces the host took, whether the working copies could be
// taken at all (without them nothing is written and the polygon must stay), and whether the old
// polygon went.
struct s_Written {
  int faces = 0;
  bool noMemory = false;
  bool removed = false;
};

// addFaceNonIntersectFix, counting the faces the host took in written.
bool WriteClean(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n, int nPts,
                int colour, Vec3<double> dir, s_Written& written) {
  // False covers three outcomes: nothing written, collapsed below three corners, or written in one
  // piece. Only written.faces tells them apart.
  if (n < 3 || !pts) return false;
  std::vector<int> l(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) l[k] = list ? list[k] : k;
  st_MESH parts;
  // Taken from the corners around the first one before any cleaning, since the steps below may
  // change the list.
  checkPolygonNormal(pts[l[n - 1]], pts[l[0]], pts[l[1]], parts.normal);
  mergePolyPoints(pts, l.data(), n);
  int m = n;
  // The new length comes back in m. The vector keeps its size, so from here on only the first m
  // entries count.
  fixPolygonCracks(ids, l.data(), &m);
  if (m >= 3) fixDegeneratePoly(l.data(), pts, m);
  if (m <= 2) return false;
  char const* surface = info ? info->surface : nullptr;
  auto write = [&](int* corners, int count) {
    st_GCorePolygon* pol = addFace(ids, corners, surface, count);
    if (pol) ++written.faces;
    TagColour(pol, colour);
  };
  if (fixPolygonH_I(ids, l.data(), pts, m, nPts, &parts)) {
    for (int k = 0; k < parts.count; ++k) {
      if (parts.counts[k] < 3) continue;
      alignPolyToNormal(pts, parts.polygons[k], parts.counts[k], dir);
      write(parts.polygons[k], parts.counts[k]);
    }
    freemesh(&parts);
    return true;
  }
  // parts is released on this path too, as the failed attempt may have left arrays in it.
  freemesh(&parts);
  alignPolyToNormal(pts, l.data(), m, dir);
  write(l.data(), m);
  return false;
}

// addFaceFix, with what it wrote.
int FixCrossings(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n,
                 Vec3<double> dir, s_Written& written) {
  // Works on copies renumbered 0 to n - 1 by corner, so a point used by two corners gets two local
  // indices. The copies are plain heap buffers because intersectEdgesPnt2D3D appends to them
  // through their addresses and may move them.
  if (n < 3 || !pts || !ids) return 0;
  int count = n;
  auto* wpts = AllocBuffer<Vec3<double>>(size_t(n), false);
  auto* wids = AllocBuffer<st_GCoreVertex*>(size_t(n), false);
  Vec3<double>* planar = nullptr;
  if (wpts && wids) {
    for (int k = 0; k < n; ++k) {
      wpts[k] = pts[list ? list[k] : k];
      wids[k] = ids[list ? list[k] : k];
    }
    planar = createArrayPos2D(wpts, n);
  }
  if (!planar) {
    std::free(wpts);
    std::free(wids);
    written.noMemory = true;
    return 0;
  }
  std::vector<int> l(static_cast<size_t>(n));
  std::iota(l.begin(), l.end(), 0);
  // n edges cross each other at most n (n - 1) / 2 times: more insertions would be snapping noise.
  // In 64 bits: in int the product passes the range from 46,341 corners on.
  const long long maxInserts = (long long)n * (n - 1) / 2;
  long long inserted = 0;
  // Both loops read the list's size afresh, so edges made by an insertion are tested as well.
  for (int i = 0; i < int(l.size()); ++i)
    for (int k = i + 1; k < int(l.size()) && inserted < maxInserts; ++k) {
      // The list may have grown since the last step; the modulus closes the last edge back to the
      // first corner.
      const int m = int(l.size());
      int ea[2] = {l[i], l[(i + 1) % m]};
      int eb[2] = {l[k], l[(k + 1) % m]};
      const int x = intersectEdgesPnt2D3D(&planar, &wpts, &wids, &count, ea, eb);
      if (x < 0) continue;
      // A crossing that snaps to an end of one edge is already a corner there, so only the other
      // edge receives it.
      const bool onK = x == eb[0] || x == eb[1], onI = x == ea[0] || x == ea[1];
      // The later position goes first, so that i + 1 still points behind edge i. With corners
      // 0,1,2,3, where edge 0-1 crosses edge 2-3 at new point 4, the list becomes 0,1,2,4,3 and
      // then 0,4,1,2,4,3. Point 4 now appears twice, which is where WriteClean can split it.
      if (!onK) l.insert(l.begin() + k + 1, x);
      if (!onI) l.insert(l.begin() + i + 1, x);
      if (!onK || !onI) ++inserted;
    }
  // count is the number of points including the crossings added, while the list's size is the
  // number of corners.
  const bool split = WriteClean(wids, l.data(), wpts, info, int(l.size()), count, -1, dir, written);
  std::free(planar);
  std::free(wpts);
  std::free(wids);
  return (split ? 1 : 0) + (inserted > 0 ? 1 : 0);
}

// refreshFaceFix, with what it did.
int RefreshFace(int pol, s_Written& written) {
  if (!InBuffer(pol)) return 0;
  std::vector<int> l = Corners(pol);
  const int n = int(l.size());
  // Corners the buffer cannot name (no adjacency, or a point outside the read) cannot be written
  // again: the polygon stays rather than going.
  if (n == 0 && elements.polPntCount[pol] > 0) return 0;
  st_EDPolygonInfo info{};
  const bool hasInfo = PolInfo(elements.polIds[pol], info);
  Vec3<double> dir;
  if (n >= 3) checkPolygonNormal(elements.pntPos[l[n - 1]], elements.pntPos[l[0]], elements.pntPos[l[1]], dir);
  // Below three corners this writes nothing and reports no memory trouble, so the polygon is then
  // removed without a replacement.
  const int r =
      FixCrossings(elements.pntIds, l.data(), elements.pntPos, hasInfo ? &info : nullptr, n, dir, written);
  // Without room for the working copies nothing was written: removing the polygon would lose it.
  if (written.noMemory) return 0;
  remPoly(pol);
  written.removed = true;
  return r;
}

}  // namespace

bool addFaceNonIntersectFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n,
                            int nPts, int colour, Vec3<double> dir) {
  s_Written written;
  return WriteClean(ids, list, pts, info, n, nPts, colour, dir, written);
}

int addFaceFix(st_GCoreVertex** ids, int* list, Vec3<double>* pts, st_EDPolygonInfo* info, int n,
               Vec3<double> dir) {
  s_Written written;
  return FixCrossings(ids, list, pts, info, n, dir, written);
}

// The snapshot entry is not cleared: InBuffer still accepts the polygon afterwards, and a second
// call would ask the host to remove it again.
void remPoly(int pol) {
  if (InBuffer(pol)) RemoveWithPoints(pol, elements.polPntCount[pol]);
}

int refreshFaceFix(int pol) {
  s_Written written;
  return RefreshFace(pol, written);
}

void addFace1024(st_GCoreVertex** ids, Vec3<double>* pts, Vec2<double>* planar, int* list, int n, Vec3<double> dir,
                 char const* surface) {
  if (n < 3 || !list) return;
  std::vector<std::vector<int>> done;
  std::vector<std::vector<int>> todo;
  todo.emplace_back(list, list + n);
  bool first = true;
  while (!todo.empty()) {
    std::vector<int> part = std::move(todo.back());
    todo.pop_back();
    if (!first && int(part.size()) <= kMaxCorners) {
      done.push_back(std::move(part));
      continue;
    }
    first = false;
    // One full turn of failed diagonals ends the split: the part is written as it is.
    bool cut = false;
    const int m = int(part.size());
    for (int turn = 0; turn < m && !cut; ++turn) {
      st_MESH halves;
      int left = m;
      if (splitPoly(planar, part.data(), &left, &halves)) {
        for (int h = 0; h < halves.count; ++h) todo.emplace_back(halves.polygons[h], halves.polygons[h] + halves.counts[h]);
        cut = true;
      } else {
        // splitPoly only tries diagonals from the first entry, so the list is rotated by one to
        // offer another corner.
        shiftArrayInt(part.data(), m, 1);
      }
      freemesh(&halves);
    }
    if (!cut) done.push_back(std::move(part));
  }
  for (std::vector<int>& p : done) {
    const int m = int(p.size());
    if (m >= 3) fixDegeneratePoly(p.data(), pts, m);
    alignPolyToNormal(pts, p.data(), m, dir);
    addFace(ids, p.data(), surface, m);
  }
}

// ---------------------------------------------------------------- whole-layer passes

int rem0PntPolygons() {
  return EachPolygon([](int j) {
    if (elements.polPntCount[j] != 0) return false;
    RemoveWithPoints(j, 0);
    return true;
  });
}

int rem1PntPolygons() {
  return EachPolygon([](int j) {
    if (elements.polPntCount[j] != 1) return false;
    RemoveWithPoints(j, 1);
    return true;
  });
}

int rem2PntPolygons() {
  return EachPolygon([](int j) {
    if (elements.polPntCount[j] != 2) return false;
    RemoveWithPoints(j, 2);
    return true;
  });
}

int fixPolygonsSelfIntersect() {
  return EachPolygon([](int j) {
    s_Written written;
    const int r = RefreshFace(j, written);
    // One that collapses (two corners at one place, say) goes with nothing in its place: changed,
    // though the writer reports neither a split nor a crossing.
    return r != 0 || (written.removed && written.faces == 0);
  });
}

int mergePolygonsPoints() {
  return EachPolygon([](int j) {
    std::vector<int> l = Corners(j);
    const int n = int(l.size());
    // l is merged in place, and a polygon in which nothing was merged is left untouched.
    if (n == 0 || !mergePolyPointspntID(elements.polPntIds[j], elements.pntPos, l.data(), n)) return false;
    st_EDPolygonInfo info{};
    const bool hasInfo = PolInfo(elements.polIds[j], info);
    Vec3<double> nrm = PolNormal(elements.polIds[j]);
    remPoly(j);
    if (n > 2) {
      alignPolyToNormal(elements.pntPos, l.data(), n, nrm);
      addFace(elements.pntIds, l.data(), hasInfo ? info.surface : nullptr, n);
    }
    return true;
  });
}

int fixPolygonsCracks() {
  return EachPolygon([](int j) {
    const int former = elements.polPntCount[j];
    // The copy serves only as a check that the corners are readable; the work below is done on the
    // snapshot's own list.
    if (former <= 3 || Corners(j).empty()) return false;
    int n = former;
    // Shortens the snapshot's corner list itself, which is why the new length is stored back in
    // polPntCount.
    if (fixPolygonCracks(elements.pntIds, elements.polPnts[j], &n) == 0) return false;
    elements.polPntCount[j] = n;
    st_EDPolygonInfo info{};
    const bool hasInfo = PolInfo(elements.polIds[j], info);
    Vec3<double> nrm = PolNormal(elements.polIds[j]);
    // Uses the former count, so that points dropped from the list are removed too.
    RemoveWithPoints(j, former);
    if (n >= 3) {
      alignPolyToNormal(elements.pntPos, elements.polPnts[j], n, nrm);
      addFace(elements.pntIds, elements.polPnts[j], hasInfo ? info.surface : nullptr, n);
    }
    return true;
  });
}

int fixDegeneratePolygons() {
  return EachPolygon([](int j) {
    // Only a normal of exactly zero length counts as degenerate; a very thin polygon with any
    // normal at all is passed over.
    if (PolNormal(elements.polIds[j]).LengthSq() != 0) return false;
    std::vector<int> l = Corners(j);
    const int n = int(l.size());
    if (n == 0 && elements.polPntCount[j] > 0) return false;  // unreadable corners: left as it is
    const bool valid = n >= 3 && fixDegeneratePoly(l.data(), elements.pntPos, n);
    st_EDPolygonInfo info{};
    const bool hasInfo = PolInfo(elements.polIds[j], info);
    RemoveWithPoints(j, elements.polPntCount[j]);
    // Not turned to a direction first, since the host's normal is zero and gives none. A polygon
    // that cannot be made valid is removed and not replaced.
    if (valid) addFace(elements.pntIds, l.data(), hasInfo ? info.surface : nullptr, n);
    return true;
  });
}

int tripleNonplanar() {
  // Indexed by point number, not by corner, hence room for each point in the snapshot.
  std::vector<Vec2<double>> planar(static_cast<size_t>(elements.pntCount > 0 ? elements.pntCount : 1));
  return EachPolygon([&](int j) {
    std::vector<int> l = Corners(j);
    const int n = int(l.size());
    // The tolerance passed is 5 degrees in radians.
    if (n < 3 || isplanar(elements.pntPos, l.data(), n, 3.141592653589793 / 36)) return false;
    // Gives null for three corners or fewer and when the cleaned list is unusable; the polygon
    // then stays.
    st_MESH* tri = triplePolygon(elements.pntPos, planar.data(), l.data(), n);
    if (!tri) return false;
    const bool any = tri->count > 0;
    if (any) {
      remPoly(j);
      Vec3<double> nrm = PolNormal(elements.polIds[j]);
      st_EDPolygonInfo info{};
      const bool hasInfo = PolInfo(elements.polIds[j], info);
      // The older triangulation reverses a list that starts at a reflex corner: each triangle is
      // turned to the polygon's normal, or the reflex-started polygon would come back facing away.
      WriteParts(tri, &nrm, hasInfo ? info.surface : nullptr);
    }
    // freemesh releases the arrays and free the struct itself, which triplePolygon allocated.
    freemesh(tri);
    std::free(tri);
    return any;
  });
}

// Triangulates each polygon of more than three corners, joins the triangles into convex parts, and
// rewrites the polygon only if that changed its shape.
int makeConvex() {
  std::vector<Vec2<double>> planar(static_cast<size_t>(elements.pntCount > 0 ? elements.pntCount : 1));
  std::vector<int> scratch(static_cast<size_t>(elements.pntCount > 0 ? elements.pntCount : 1));
  return EachPolygon([&](int j) {
    std::vector<int> l = Corners(j);
    const int n = int(l.size());
    if (n <= 3) return false;
    st_MESH* tri = triplePolygonMaxEdg(elements.pntPos, planar.data(), l.data(), n);
    if (!tri || tri->count == 0) {
      if (tri) {
        freemesh(tri);
        std::free(tri);
      }
      remPoly(j);
      return true;
    }
    // makePolyConvex frees tri and its arrays, so tri must not be used after this call.
    st_MESH* parts = makePolyConvex(scratch.data(), elements.pntPos, planar.data(), tri);
    bool changed = false;
    // One part with all n corners means the polygon was convex already: a convex pentagon's three
    // triangles join back into one part of 5, and it stays. Several parts, or one with fewer
    // corners, replace it.
    if (parts && (parts->count > 1 || (parts->count == 1 && parts->counts[0] < n))) {
      remPoly(j);
      Vec3<double> nrm = PolNormal(elements.polIds[j]);
      st_EDPolygonInfo info{};
      const bool hasInfo = PolInfo(elements.polIds[j], info);
      WriteParts(parts, &nrm, hasInfo ? info.surface : nullptr);
      changed = true;
    }
    if (parts) {
      freemesh(parts);
      std::free(parts);
    }
    return changed;
  });
}
