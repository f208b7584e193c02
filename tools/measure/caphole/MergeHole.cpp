/*
 * Rebuilds the surroundings of one hole and turns the hole into clean loops: close points are
 * merged, points near an edge are stuck into it, and the polygons around are taken out and added
 * again. mergehole runs the steps in a fixed order over scratch buffers, since later steps read
 * what earlier ones wrote. Indices change meaning on the way: the hole holds snapshot points, pb
 * maps them to npnt entries, and the finished loops index mh->pnts and mh->pos. A refused
 * allocation shows in the build's refusal count and ends the merge.
 */
#include "tools/measure/caphole/MergeHole.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "math/BRay.h"
#include "mesh/repair/FixPolygonHI.h"
#include "mesh/repair/IndexListFnc.h"
#include "mesh/repair/LegacyElements.h"
#include "mesh/repair/RepairPasses.h"
#include "options/Options.h"
#include "tools/measure/caphole/FindHole.h"

namespace {

// Larger than the doubled distances expected, so the first edge measured becomes the nearest so
// far.
constexpr double kFarAway = 1.77e308;
constexpr int kPolTakenOut = 2;  // polFlags bit: the polygon's record is in the buffer

// Without an edit session the geometry is still worked out; only the host calls are left out.
bool MergeHost() { return editm && editm->state; }

// Null when refused: each step then leaves out what needed it, and the merge is given up.
template <class T>
T* ZeroedMH(int n) {
  // A request for no entries still takes one, so that null means a refusal and not an empty list.
  return AllocBuffer<T>(size_t(n > 0 ? n : 1));
}

// "Merge Hole" of the tool's options; on when no options are loaded.
bool MergeHoleOn() { return !options.object || options.object->i500 != 0; }

// The corner normal of a loop: unit((second - first) x (last - first)), zero when degenerate.
Vec3<double> LoopCornerNormal(Vec3<double>* pts, int* list, int n) {
  Vec3<double> nrm;
  // Only the corner at entry 0 is asked, so a straight first corner gives zero however the rest of
  // the loop runs.
  if (n >= 3 && !checkPolygonNormal(pts[list[n - 1]], pts[list[0]], pts[list[1]], nrm)) nrm = Vec3<double>();
  return nrm;
}

int FindNpolOf(st_NPOLBUFFER* npol, int npolCount, int pol) {
  for (int r = 0; r < npolCount; ++r)
    if (npol[r].pol == pol) return r;
  return -1;
}

// True when a and b stand side by side in either direction, the last and first points included.
bool AreNeighbours(const st_NPOLBUFFER& r, st_GCoreVertex* a, st_GCoreVertex* b) {
  for (int i = 0; i < r.count; ++i) {
    st_GCoreVertex* x = r.pnts[i];
    st_GCoreVertex* y = r.pnts[(i + 1) % r.count];
    if ((x == a && y == b) || (x == b && y == a)) return true;
  }
  return false;
}

// Makes room for at least n loops in the record's per-loop arrays; false when refused, the room
// as it was.
bool GrowLoops(st_MH* mh, int n, int* room) {
  // *room moves only when all three arrays have grown. If a later one is refused, the earlier ones
  // are merely longer than *room says, and freeMH releases them as usual.
  if (n <= *room) return true;
  if (!ReallocBuffer(mh->loops, size_t(n)) || !ReallocBuffer(mh->loopSize, size_t(n)) ||
      !ReallocBuffer(mh->edgeNormals, size_t(n)))
    return false;
  // The new tail is cleared by hand: freeMH goes by loopCount and may meet loops whose normals
  // were not made yet, which must then be null.
  for (int k = *room; k < n; ++k) {
    mh->loops[k] = nullptr;
    mh->loopSize[k] = 0;
    mh->edgeNormals[k] = nullptr;
  }
  *room = n;
  return true;
}

// Edge k of loop j takes the normal of the polygon across it (steps g1 to g3).
void EdgeNormal(st_MH* mh, int j, int k, st_NPNTBUFFER* npnt, st_NPOLBUFFER* npol, int npolCount) {
  // Tries each pair of polygons from the two end points' lists until one yields a record with the
  // side P-Q. When none does, or an end point has no polygons, the normal stays zero.
  const int size = mh->loopSize[j];
  const int P = mh->loops[j][k], Q = mh->loops[j][(k + 1) % size];
  st_GCoreVertex* pid = mh->pnts[P];
  st_GCoreVertex* qid = mh->pnts[Q];
  const st_NPNTBUFFER& p = npnt[P];
  const st_NPNTBUFFER& q = npnt[Q];
  for (int ia = 0; ia < p.polCount; ++ia)
    for (int ib = 0; ib < q.polCount; ++ib) {
      // The lists come from the snapshot and do not know of points stuck in later. So the last
      // pair is not compared but searches all records for the side itself: with lists of 2 and 3
      // polygons, five pairs are compared and the sixth searches.
      const bool lastPair = ia == p.polCount - 1 && ib == q.polCount - 1;
      int cand = -1;
      if (lastPair) {
        for (int r = 0; r < npolCount && cand < 0; ++r)
          if (AreNeighbours(npol[r], pid, qid)) cand = r;
      } else if (p.pols[ia] == q.pols[ib]) {
        cand = FindNpolOf(npol, npolCount, p.pols[ia]);
      }
      if (cand < 0) continue;
      st_NPOLBUFFER& r = npol[cand];
      // A shared polygon may hold both points without a side between them; the scan then ends
      // without a result and the next pair is tried.
      for (int i = 0; i < r.count; ++i) {
        if (r.pnts[i] != pid) continue;
        bool same;
        if (r.pnts[(i + r.count - 1) % r.count] == qid)
          same = false;
        else if (r.pnts[(i + 1) % r.count] == qid)
          same = true;
        else
          continue;
        // Once 0, sameWay stays 0: one side running against the loop is enough, and the result
        // carries over to the later loops this polygon borders.
        r.sameWay = r.sameWay && same ? 1 : 0;
        r.loopUse = j;
        mh->edgeNormals[j][k] = r.normal;
        return;
      }
    }
}

}  // namespace

// ---------------------------------------------------------------- steps

int findMergePnts(st_PBUFFER* pb, st_MBUFFER* mb, int* loop, int count, double tolerance) {
  // Group -1 means not merged; mergpntaddnpnt later changes the group numbers to -2 once their
  // entry exists.
  for (int i = 0; i < count; ++i) pb[i] = st_PBUFFER{loop[i], -1, 0};
  const Vec3<double>* P = elements.pntPos;
  int groups = 0;
  for (int l = 0; l + 1 < count; ++l) {
    if (pb[l].group != -1) continue;
    for (int m = l + 1; m < count; ++m) {
      // Distances are taken to point l alone, not to the other members, so groups do not chain.
      // With tolerance 1 and points at 0, 0.8 and 1.6, the first two merge and the third stays.
      // The test is strict, so tolerance 0 merges nothing.
      if (pb[m].group != -1 || !((P[pb[l].pnt] - P[pb[m].pnt]).Length() < tolerance)) continue;
      if (pb[l].group == -1) {
        // A group is opened only when a second point is found, so each has at least two members,
        // and it stands at its first point's place.
        st_MBUFFER& g = mb[groups];
        g.pos = P[pb[l].pnt];
        g.memberCount = 0;
        g.members = additempint(nullptr, &g.memberCount, pb[l].pnt);
        pb[l].group = groups++;
      }
      st_MBUFFER& g = mb[pb[l].group];
      g.members = additempint(g.members, &g.memberCount, pb[m].pnt);
      pb[m].group = pb[l].group;
    }
  }
  return groups;
}

int delpoladdnpol(st_NPOLBUFFER* npol, int* loop, int count) {
  st_LEGACYELEMENTS& e = elements;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const int pnt = loop[i];
    for (int k = 0; k < e.pntPolCount[pnt]; ++k) {
      const int pol = e.pntPols[pnt][k];
      // A polygon touching several hole points is met once for each of them; the flag lets it into
      // the buffer only the first time.
      if (e.polFlags[pol] & kPolTakenOut) continue;
      // The room is taken before the host polygon is removed, so a refusal here leaves that
      // polygon in place and without a record.
      st_GCoreVertex** pnts = ZeroedMH<st_GCoreVertex*>(e.polPntCount[pol]);
      if (!pnts) return n;
      if (MergeHost() && e.polIds[pol]) editm->removePolygon(editm->state, e.polIds[pol]);
      e.polFlags[pol] |= kPolTakenOut;
      st_NPOLBUFFER& r = npol[n++];
      r = st_NPOLBUFFER{};
      r.pol = pol;
      r.count = e.polPntCount[pol];
      r.pnts = pnts;
      // The record keeps its own copy of the point ids, because merging and sticking rewrite and
      // lengthen it.
      if (r.count > 0) std::memcpy(r.pnts, e.polPntIds[pol], sizeof(st_GCoreVertex*) * size_t(r.count));
      r.loopUse = -1;
    }
  }
  return n;
}

// Makes one entry per group or single point, in the order the hole first meets them. With groups
// 0, -1, 0, -1 the entries are group 0, point 1 and point 3, and pb's npnt becomes 0, 1, 0, 2.
// Returns the number of entries.
int mergpntaddnpnt(st_NPNTBUFFER* npnt, st_PBUFFER* pb, st_MBUFFER* mb, int count) {
  const st_LEGACYELEMENTS& e = elements;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    st_NPNTBUFFER& out = npnt[k];
    if (pb[i].group >= 0) {
      const int g = pb[i].group;
      const double at[3] = {mb[g].pos.x, mb[g].pos.y, mb[g].pos.z};
      out = st_NPNTBUFFER{};
      out.pnt = MergeHost() ? editm->addPoint(editm->state, at) : nullptr;
      out.pos = mb[g].pos;
      out.group = g;
      for (int m = 0; m < mb[g].memberCount; ++m) {
        const int pnt = mb[g].members[m];
        for (int t = 0; t < e.pntPolCount[pnt]; ++t) {
          const int pol = e.pntPols[pnt][t];
          // Members of a group often share polygons; the merged point lists each of them once.
          bool known = false;
          for (int s = 0; s < out.polCount && !known; ++s) known = out.pols[s] == pol;
          if (!known) out.pols = additempint16(out.pols, &out.polCount, pol);
        }
      }
      for (int j = 0; j < count; ++j)
        if (pb[j].group == g) {
          // -2 fits neither branch above, so the group's later points do not make a second entry.
          pb[j].group = -2;
          pb[j].npnt = k;
        }
      ++k;
    } else if (pb[i].group == -1) {
      const int pnt = pb[i].pnt;
      out = st_NPNTBUFFER{};
      out.pnt = e.pntIds[pnt];
      out.pos = e.pntPos[pnt];
      out.group = -1;
      out.pols = ZeroedMH<int>(e.pntPolCount[pnt]);
      out.polCount = out.pols ? e.pntPolCount[pnt] : 0;
      if (out.polCount > 0) std::memcpy(out.pols, e.pntPols[pnt], sizeof(int) * size_t(out.polCount));
      pb[i].npnt = k;
      ++k;
    }
  }
  if (MergeHost())
    for (int i = 0; i < count; ++i) editm->removePoint(editm->state, e.pntIds[pb[i].pnt]);
  return k;
}

// Puts the merged points into the polygon records, then drops the repeats this makes: with A and B
// merged into M, A B C D becomes M M C D and then M C D. A record may fall below three points, and
// the later steps pass over it.
void checknpolpntIDafterMerge(st_NPOLBUFFER* npol, int npolCount, st_NPNTBUFFER* npnt, int npntCount,
                              st_MBUFFER* mb) {
  const st_LEGACYELEMENTS& e = elements;
  for (int k = 0; k < npntCount; ++k) {
    if (npnt[k].group < 0) continue;
    const st_MBUFFER& g = mb[npnt[k].group];
    for (int m = 0; m < g.memberCount; ++m) {
      st_GCoreVertex* old = e.pntIds[g.members[m]];
      for (int r = 0; r < npolCount; ++r)
        for (int i = 0; i < npol[r].count; ++i)
          if (npol[r].pnts[i] == old) npol[r].pnts[i] = npnt[k].pnt;
    }
  }
  for (int r = 0; r < npolCount; ++r) {
    st_NPOLBUFFER& p = npol[r];
    for (int i = 0; i + 1 < p.count;) {
      if (p.pnts[i] == p.pnts[i + 1]) {
        // i stays where it is after a removal, so a run of three or more equal points shrinks to
        // one.
        std::memmove(p.pnts + i + 1, p.pnts + i + 2, sizeof(st_GCoreVertex*) * size_t(p.count - i - 2));
        --p.count;
      } else {
        ++i;
      }
    }
    // Runs are already single here, so one check across the wrap is enough.
    if (p.count > 1 && p.pnts[p.count - 1] == p.pnts[0]) --p.count;
  }
}

// Puts entry p between two neighbouring points of the first record that has that side, so the
// polygon follows the loop's new corner and no gap opens. For the side D-A of A B C D, i is 3,
// nothing moves and the point goes to the end.
void includeNpntToEdgOfNpol(st_NPOLBUFFER* npol, int npolCount, st_NPNTBUFFER* npnt, int from, int to, int p) {
  st_GCoreVertex* a = npnt[from].pnt;
  st_GCoreVertex* b = npnt[to].pnt;
  for (int r = 0; r < npolCount; ++r) {
    st_NPOLBUFFER& rec = npol[r];
    for (int i = 0; i < rec.count; ++i) {
      st_GCoreVertex* x = rec.pnts[i];
      st_GCoreVertex* y = rec.pnts[(i + 1) % rec.count];
      if (!((x == a && y == b) || (x == b && y == a))) continue;
      if (!ReallocBuffer(rec.pnts, size_t(rec.count + 1))) return;
      std::memmove(rec.pnts + i + 2, rec.pnts + i + 1, sizeof(st_GCoreVertex*) * size_t(rec.count - i - 1));
      rec.pnts[i + 1] = npnt[p].pnt;
      ++rec.count;
      return;
    }
  }
}

// Inserts e before entry i; i may equal *n, which appends. When refused, the list and *n stay as
// they were. The caller must take the returned pointer, since the list may have moved.
st_nEdge* includeitempNedg(st_nEdge* list, int* n, int i, st_nEdge e) {
  if (!ReallocBuffer(list, size_t(*n + 1))) return list;
  std::memmove(list + i + 1, list + i, sizeof(st_nEdge) * size_t(*n - i));
  list[i] = e;
  ++*n;
  return list;
}

void stickPntToEdg(st_MH* mh, st_PBUFFER* pb, st_NPNTBUFFER* npnt, int npntCount, st_NPOLBUFFER* npol,
                   int npolCount, double tolerance, int* loopRoom) {
  mh->loopCount = 0;
  if (npntCount >= 3) {
    // b. The loop by merged-point entries, cracks out, as an edge list.
    std::vector<st_GCoreVertex*> ids(static_cast<size_t>(npntCount));
    // Points are compared by id from here on, so two entries with the same id count as one point.
    for (int p = 0; p < npntCount; ++p) ids[size_t(p)] = npnt[p].pnt;
    int n = mh->count;
    int* list = ZeroedMH<int>(n);
    if (!list) return;
    for (int i = 0; i < n; ++i) list[i] = pb[i].npnt;
    fixPolygonCracks(ids.data(), list, &n);
    int nE = n;
    st_nEdge* E = ZeroedMH<st_nEdge>(nE);
    if (!E) nE = n = 0;
    for (int k = 0; k < n; ++k) E[k] = st_nEdge{list[k], list[(k + 1) % n]};
    std::free(list);
    // c. Sticking: a point nearer than half the tolerance to an edge joins it.
    for (int p = 0; p < npntCount; ++p) {
      // Edges that begin or end at the point are left out, as their distance would be zero. On a
      // tie the later edge wins.
      double best = kFarAway;
      int bi = -1;
      for (int k = 0; k < nE; ++k) {
        if (ids[size_t(E[k].from)] == ids[size_t(p)] || ids[size_t(E[k].to)] == ids[size_t(p)]) continue;
        const double d = 2 * DistPntEdg(npnt[p].pos, npnt[E[k].from].pos, npnt[E[k].to].pos);
        if (d <= best) {
          best = d;
          bi = k;
        }
      }
      // The distance was doubled, so with tolerance 1 a point 0.4 away (0.8) sticks and one 0.5
      // away (1.0) does not.
      if (bi < 0 || !(tolerance > best)) continue;
      includeNpntToEdgOfNpol(npol, npolCount, npnt, E[bi].from, E[bi].to, p);
      // The second half is built before the edge's end is overwritten. Edge A-B with point p
      // becomes A-p and p-B, so every edge still ends where the next begins. A point already in
      // the loop now stands in it twice, which step e splits.
      const st_nEdge after{p, E[bi].to};
      E[bi].to = p;
      E = includeitempNedg(E, &nE, bi + 1, after);
    }
    // d. The edge list becomes loop 0.
    if (nE > 0) {
      mh->pnts = ZeroedMH<st_GCoreVertex*>(npntCount);
      mh->pos = ZeroedMH<Vec3<double>>(npntCount);
      mh->loops[0] = ZeroedMH<int>(nE);
      if (!mh->pnts || !mh->pos || !mh->loops[0]) {
        // loopCount is still 0, so freeMH would not reach this loop; pnts and pos it does release.
        std::free(mh->loops[0]);
        mh->loops[0] = nullptr;
        std::free(E);
        return;
      }
      mh->pntCount = npntCount;
      for (int p = 0; p < npntCount; ++p) {
        mh->pnts[p] = npnt[p].pnt;
        mh->pos[p] = npnt[p].pos;
      }
      // Since the edges form a closed chain, their first points alone give the loop.
      for (int k = 0; k < nE; ++k) mh->loops[0][k] = E[k].from;
      mh->loopSize[0] = nE;
      mh->loopCount = 1;
    }
    std::free(E);
  }
  // e. Cracks out again; a loop through a point twice is split into its loops.
  if (mh->loopCount == 1) {
    fixPolygonCracks(mh->pnts, mh->loops[0], &mh->loopSize[0]);
    if (mh->loopSize[0] >= 3) {
      st_MESH rec;
      rec.normal = LoopCornerNormal(mh->pos, mh->loops[0], mh->loopSize[0]);
      if (fixPolygonH_I(mh->pnts, mh->loops[0], mh->pos, mh->loopSize[0], mh->pntCount, &rec)) {
        // The repair may return more loops than the hole has points.
        if (!GrowLoops(mh, rec.count, loopRoom)) {
          freemesh(&rec);
          return;
        }
        std::free(mh->loops[0]);
        mh->loops[0] = nullptr;
        for (int k = 0; k < rec.count; ++k) {
          mh->loops[k] = rec.polygons[k];
          mh->loopSize[k] = rec.counts[k];
          // The loop now belongs to mh; the cleared pointer keeps freemesh from releasing it.
          rec.polygons[k] = nullptr;
        }
        mh->loopCount = rec.count;
      }
      freemesh(&rec);
    }
  }
  // f. Geometry of the polygons around the hole.
  for (int r = 0; r < npolCount; ++r) {
    // This waits until sticking is done, because the positions must match the record's final
    // points one for one.
    st_NPOLBUFFER& rec = npol[r];
    rec.loopUse = -1;
    if (rec.count < 3) continue;
    rec.pos = ZeroedMH<Vec3<double>>(rec.count);
    if (!rec.pos) return;
    for (int i = 0; i < rec.count; ++i) {
      const st_EDPointInfo* info = MergeHost() && rec.pnts[i] ? editm->pointInfo(editm->state, rec.pnts[i]) : nullptr;
      if (info) {
        rec.pos[i] = Vec3<double>(info->pos[0], info->pos[1], info->pos[2]);
        continue;
      }
      // Without host data the hole's own points still have a place in npnt; other points stay at
      // zero.
      for (int p = 0; p < npntCount; ++p)
        if (npnt[p].pnt == rec.pnts[i]) {
          rec.pos[i] = npnt[p].pos;
          break;
        }
    }
    int* order = createArray123INT(rec.count);
    if (!order) return;
    rec.sameWay = check_ORIENTAION_POLY_in3D(rec.pos, order, rec.count) ? 1 : 0;
    rec.normal = LoopCornerNormal(rec.pos, order, rec.count);
    std::free(order);
  }
  // g. Edge normals, and the vote that turns a loop with its normals.
  for (int j = 0; j < mh->loopCount; ++j) {
    const int size = mh->loopSize[j];
    mh->edgeNormals[j] = ZeroedMH<Vec3<double>>(size);
    if (!mh->edgeNormals[j]) return;
    if (size < 3) continue;
    for (int k = 0; k < size; ++k) EdgeNormal(mh, j, k, npnt, npol, npolCount);
    // Each polygon along the loop votes once, however many sides it shares: ways 1, 1, 0 give 1
    // and turn the loop, while 1, 0 gives 0 and leaves it. The vote directly follows the loop's
    // own edges because the next loop may overwrite loopUse.
    int vote = 0;
    for (int r = 0; r < npolCount; ++r)
      if (npol[r].loopUse == j) vote += npol[r].sameWay ? 1 : -1;
    if (vote > 0) {
      // Both arrays turn together, as normal k belongs to the edge leaving point k.
      flipnormArrayInt(mh->loops[j], size);
      flipnormArrayEdge(mh->edgeNormals[j], size);
    }
  }
}

void refresh_fix_Npol(st_MH* mh, st_NPOLBUFFER* npol, int npolCount) {
  std::vector<std::string> votes;
  for (int r = 0; r < npolCount; ++r) {
    st_NPOLBUFFER& rec = npol[r];
    if (rec.count < 3) continue;
    st_GCorePolygon* pol = elements.polIds[rec.pol];
    st_EDPolygonInfo info{};
    const st_EDPolygonInfo* host = MergeHost() && pol ? editm->polygonInfo(editm->state, pol) : nullptr;
    if (host) info = *host;
    // The name is copied, so the count does not depend on the host's pointer. Polygons without a
    // surface vote for the empty name.
    votes.emplace_back(host && info.surface ? info.surface : "");
    int n = rec.count;
    int* list = createArray123INT(n);
    if (!list) return;
    fixPolygonCracks(rec.pnts, list, &n);
    if (n >= 3) {
      fixDegeneratePoly(list, rec.pos, n);
      st_MESH parts;
      parts.normal = rec.normal;
      // This uses the normal worked out from the moved points; only afterwards does the host's
      // normal replace it for the adding, or zero where there is no host polygon.
      if (!fixPolygonH_I(rec.pnts, list, rec.pos, n, rec.count, &parts)) alignPolyToNormal(rec.pos, list, n, rec.normal);
      freemesh(&parts);
      double hn[3] = {0, 0, 0};
      if (MergeHost() && pol) editm->polygonNormal(editm->state, pol, hn);
      rec.normal = Vec3<double>(hn[0], hn[1], hn[2]);
      addFaceNonIntersectFix(rec.pnts, list, rec.pos, host ? &info : nullptr, n, rec.count, -1, rec.normal);
    }
    std::free(list);
  }
  // The name most polygons bear; the earliest on a tie.
  size_t best = votes.size(), bestVotes = 0;
  // Each name is counted where it first appears. With A, B, B, A both reach 2, and A keeps the
  // lead because B must have more.
  for (size_t i = 0; i < votes.size(); ++i) {
    size_t same = 0;
    for (size_t k = i; k < votes.size(); ++k) same += votes[k] == votes[i] ? 1 : 0;
    bool counted = false;
    for (size_t k = 0; k < i && !counted; ++k) counted = votes[k] == votes[i];
    if (!counted && same > bestVotes) {
      best = i;
      bestVotes = same;
    }
  }
  // Host names may be of any length; the field keeps 255 characters and its end.
  std::strncpy(mh->autoSurface, best < votes.size() ? votes[best].c_str() : "", sizeof(mh->autoSurface) - 1);
  mh->autoSurface[sizeof(mh->autoSurface) - 1] = 0;
}

// ---------------------------------------------------------------- the merge

int mergehole(st_MH* mh) {
  // Releases the last result first; the hole itself, mh->loop and mh->count, is left alone and is
  // the input here.
  freeMH(mh);
  int count = mh->count;
  mh->longestEdge = 0;
  mh->leftPoints = count;
  if (count <= 0 || !mh->loop || !elements.allocated || !elements.pntPols) return mh->leftPoints;
  mh->longestEdge = findLongestEdge(mh->loop, count);
  const unsigned long refusals = BuildRefusalCount();
  int loopRoom = count;
  mh->loops = ZeroedMH<int*>(count);
  mh->edgeNormals = ZeroedMH<Vec3<double>*>(count);
  mh->loopSize = ZeroedMH<int>(count);
  // With merging off the tolerance is 0, and as both distance tests are strict, nothing merges or
  // sticks. The polygons are still taken out and added again.
  const double tolerance = MergeHoleOn() ? mh->absDistance : 0;
  st_PBUFFER* pb = ZeroedMH<st_PBUFFER>(count);
  st_MBUFFER* mb = ZeroedMH<st_MBUFFER>(count);
  // The sum counts a polygon once for each hole point it touches, so it is at least the number of
  // records delpoladdnpol writes.
  st_NPOLBUFFER* npol = ZeroedMH<st_NPOLBUFFER>(checkNpolCount(mh->loop, &count));
  st_NPNTBUFFER* npnt = ZeroedMH<st_NPNTBUFFER>(count);
  int groups = 0, npolCount = 0, npntCount = 0;
  // Each step runs only while nothing was refused; what the merge wrote goes with the build.
  const auto going = [&] { return BuildRefusalCount() == refusals; };
  if (going()) groups = findMergePnts(pb, mb, mh->loop, count, tolerance);
  if (going()) npolCount = delpoladdnpol(npol, mh->loop, count);
  if (going()) npntCount = mergpntaddnpnt(npnt, pb, mb, count);
  if (going()) checknpolpntIDafterMerge(npol, npolCount, npnt, npntCount, mb);
  if (going()) stickPntToEdg(mh, pb, npnt, npntCount, npol, npolCount, tolerance, &loopRoom);
  if (going()) refresh_fix_Npol(mh, npol, npolCount);
  const bool refused = !going();
  // Counts of steps that did not run are still 0, so these loops do not touch a buffer that was
  // refused.
  for (int g = 0; g < groups; ++g) std::free(mb[g].members);
  for (int p = 0; p < npntCount; ++p) std::free(npnt[p].pols);
  for (int r = 0; r < npolCount; ++r) {
    std::free(npol[r].pnts);
    std::free(npol[r].pos);
  }
  std::free(pb);
  std::free(mb);
  std::free(npol);
  std::free(npnt);
  if (refused) {
    freeMH(mh);
    mh->leftPoints = -1;
    return -1;
  }
  int used = 0;
  for (int j = 0; j < mh->loopCount; ++j) used += mh->loopSize[j];
  // For example, six hole points with two neighbours merged give one loop of five and leave 1.
  mh->leftPoints = count - used;
  return mh->leftPoints;
}

// Releases the loops and their data, and returns how many loops there were. The pointers and
// counts are cleared, so a second call does nothing more.
int freeMH(st_MH* mh) {
  const int found = mh->loopCount;
  for (int j = 0; j < mh->loopCount; ++j) {
    if (mh->loops) std::free(mh->loops[j]);
    if (mh->edgeNormals) std::free(mh->edgeNormals[j]);
  }
  std::free(mh->loops);
  std::free(mh->edgeNormals);
  std::free(mh->loopSize);
  std::free(mh->pnts);
  std::free(mh->pos);
  mh->loops = nullptr;
  mh->edgeNormals = nullptr;
  mh->loopSize = nullptr;
  mh->pnts = nullptr;
  mh->pos = nullptr;
  mh->leftPoints = mh->pntCount = mh->loopCount = 0;
  return found;
}

// ---------------------------------------------------------------- the uncalled family

st_NPNTBUFFER* additempNpnt(st_NPNTBUFFER* buf, int n, int k) {
  // An entry outside the buffer cannot be copied; a failed allocation keeps the old buffer.
  if (n <= 0 || k < 0 || k >= n) return buf;
  st_NPNTBUFFER* out = ZeroedMH<st_NPNTBUFFER>(n + 1);
  if (!out) return buf;
  std::memcpy(out, buf, sizeof(st_NPNTBUFFER) * size_t(n));
  // The new entry gets no polygon list: the lists moved along with the copied entries, and sharing
  // one would free it twice.
  out[n].pnt = buf[k].pnt;
  out[n].pos = buf[k].pos;
  out[n].group = buf[k].group;
  std::free(buf);
  return out;
}

void copyBlockArrayInt(int* dst, int* src, int n, int at) {
  // dst needs room for at + n entries, and the two ranges must not overlap.
  if (n > 0) std::memcpy(dst + at, src, sizeof(int) * size_t(n));
}

int checkNpolCount(int* pnts, int* n) {
  int sum = 0;
  for (int i = 0; i < *n; ++i) sum += elements.pntPolCount[pnts[i]];
  return sum;
}
