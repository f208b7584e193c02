/*
 * Splits a polygon that passes through the same point more than once into polygons that visit each
 * point once, as far as that can be done. The steps share one st_FIXHI holding index lists and the
 * 2D projection of the points. Repeated points are numbered as groups, a part is cut into loops at
 * one group, and the loops are sorted by winding into islands and holes, which are then joined up
 * and stored as parts. fixPolygonH_I drives this and feeds parts that still repeat a point back in
 * as new input, for at most n rounds.
 */
#include "mesh/repair/FixPolygonHI.h"

#include <algorithm>
#include <cstdlib>

#include "math/AllocPolPlaneFnc.h"
#include "math/PlanarAxisFnc.h"

namespace {

// With ids, two different point indices are the same corner when their vertex pointers match;
// without ids only equal indices are. Comparing raw indices instead would miss such pairs.
bool Same(const st_FIXHI* s, int a, int b) { return s->ids ? s->ids[a] == s->ids[b] : a == b; }

bool Repeats(const st_FIXHI* s, const std::vector<int>& l) {
  for (size_t j = 0; j < l.size(); ++j)
    for (size_t k = j + 1; k < l.size(); ++k)
      if (Same(s, l[j], l[k])) return true;
  return false;
}

// Winding is judged in the projection, so Plane must have filled planar first. An empty loop
// counts as not positive.
bool Positive(st_FIXHI* s, std::vector<int>& l) {
  return !l.empty() && check_ORIENTAION_POLY_in2D(s->planar.data(), l.data(), int(l.size()));
}

bool HasPnt(const st_FIXHI* s, const std::vector<int>& l, int p) {
  for (int q : l)
    if (Same(s, q, p)) return true;
  return false;
}

// Every corner of inner lies inside outer in the plane or is one of outer's points.
bool Within(st_FIXHI* s, const std::vector<int>& inner, std::vector<int>& outer) {
  // Fewer than three corners enclose nothing. With a proper outer loop, an empty inner list passes
  // the test below and counts as inside.
  if (outer.size() < 3) return false;
  for (int p : inner)
    if (!HasPnt(s, outer, p) && !isPntInsidePoly2D(s->planar[p], s->planar.data(), outer.data(), int(outer.size())))
      return false;
  return true;
}

// A hole hung on an island: at the shared first point, after an earlier hole, or over a bridge
// from the island's first corner and back.
void Attach(st_FIXHI* s, std::vector<int>& island, const std::vector<int>& hole, bool afterHole) {
  if (hole.empty()) return;
  if (!island.empty() && Same(s, hole[0], island[0])) {
    island.insert(island.end(), hole.begin(), hole.end());
  } else if (afterHole) {
    island.insert(island.end(), hole.begin() + 1, hole.end());
    island.push_back(hole[0]);
  } else {
    // Island 1,2,3 and hole 7,8,9 become 1,2,3,1,7,8,9,7: the second 1 closes the island, 1 to 7
    // is the bridge out, and the list's wrap from 7 to 1 is the bridge back.
    const int first = island.empty() ? hole[0] : island[0];
    island.push_back(first);
    island.insert(island.end(), hole.begin(), hole.end());
    island.push_back(hole[0]);
  }
}

// The slot is only emptied and marked, so loop indices held by a running walk stay valid until
// shrinkSlucky compacts the lists.
void FreeLoop(st_FIXHI* s, int j) {
  s->loopLists[j].clear();
  s->loopFreed[j] = true;
}

// The three loop lists run parallel and loops is their common length. The push may reallocate
// loopLists, so references into it must not be used after this call.
void AddLoop(st_FIXHI* s, std::vector<int> l, int orient) {
  s->loopLists.push_back(std::move(l));
  s->loopOrient.push_back(orient);
  s->loopFreed.push_back(false);
  s->loops = int(s->loopLists.size());
}

void AddPart(st_FIXHI* s, std::vector<int> l) {
  s->partLists.push_back(std::move(l));
  s->finished.push_back(0);
  s->parts = int(s->partLists.size());
}

// The last part moves into slot k, so the order of parts is not kept and k may name a different
// part afterwards.
void DeletePart(st_FIXHI* s, int k) {
  s->partLists[k] = std::move(s->partLists.back());
  s->finished[k] = s->finished.back();
  s->partLists.pop_back();
  s->finished.pop_back();
  s->parts = int(s->partLists.size());
}

void ClearLoops(st_FIXHI* s) {
  s->loopLists.clear();
  s->loopOrient.clear();
  s->loopFreed.clear();
  s->loops = 0;
}

int LastPositive(const st_FIXHI* s) {
  for (int j = s->loops - 1; j >= 0; --j)
    if (s->loopOrient[j] == 1 && !s->loopFreed[j]) return j;
  return -1;
}

// Corners from a forward to b, both included, cyclically.
std::vector<int> Run(const std::vector<int>& l, int a, int b) {
  std::vector<int> out;
  const int n = int(l.size());
  // With four corners, a = 2 and b = 0 give corners 2, 3, 0, and a equal to b gives that single
  // corner. The size test ends the walk should b never be met.
  for (int k = a;; k = (k + 1) % n) {
    out.push_back(l[k]);
    if (k == b || int(out.size()) > n) break;
  }
  return out;
}

// The segment crosses no loop but the ones skipped.
bool ClearOfLoops(st_FIXHI* s, const Vec2<double>& a, const Vec2<double>& b) {
  for (int j = 0; j < s->loops; ++j) {
    std::vector<int>& l = s->loopLists[j];
    // Loops with fewer than two corners have no edge to cross, which also passes over freed loops,
    // since those are empty.
    if (l.size() >= 2 && isConectionEdgePoly2D(a, b, s->planar.data(), l.data(), int(l.size()))) return false;
  }
  return true;
}

// The plane of the first corner (x towards the last corner), turned over where that corner is
// reflex so that the loop is seen from the way it faces; a first corner without one takes the
// polygon's plane, and a loop without area the plane of the mesh's normal.
void Plane(st_FIXHI* s, const int* list, int n, int nPts) {
  const Vec3<double>* pts = s->positions;
  auto at = [&](int k) { return pts[list[k]]; };
  const Vec3<double>& p0 = pts[list[0]];
  Vec3<double> x = UnitVec(pts[list[n - 1]] - p0);
  Vec3<double> e = pts[list[1]] - p0;
  // Taking away the share of e along x leaves the perpendicular part: x = (1,0,0) and e = (3,4,0)
  // give y = (0,1,0). Nothing is left when the first corner is straight, which is the case tested
  // next.
  Vec3<double> y = UnitVec(e - x * e.Dot(x));
  if (x.LengthSq() == 0 || y.LengthSq() == 0) {
    CSys<double> cs;
    if (!AllocPolPlaneFnc(cs, n, at)) {
      cs.K = UnitVec(s->normal);
      cs.I = Vec3<double>();
      for (int k = 1; k < n && cs.I.LengthSq() == 0; ++k) {
        Vec3<double> d = pts[list[k]] - p0;
        cs.I = UnitVec(d - cs.K * d.Dot(cs.K));
      }
      cs.J = UnitVec(Vec3<double>::CrossRight(cs.I, cs.K));
    }
    x = cs.I;
    y = cs.J;
  } else if (IsReflexStartFnc(Vec3<double>::CrossRight(y, x), n, at)) {
    y = -y;
  }
  // All nPts points are projected, not just the corners in list, because planar is looked up by
  // point index.
  s->planar.assign(size_t(nPts), Vec2<double>());
  for (int i = 0; i < nPts; ++i) {
    Vec3<double> d = pts[i] - p0;
    s->planar[i] = Vec2<double>(d.Dot(x), d.Dot(y));
  }
}

// Equal as loops: the same points in the same cyclic order, either way round.
bool SameLoop(const std::vector<int>& a, const int* b, int n) {
  if (int(a.size()) != n) return false;
  if (n == 0) return true;
  for (int dir = -1; dir <= 1; dir += 2)
    for (int r = 0; r < n; ++r) {
      bool eq = true;
      // The double modulo keeps the index in range when walking backwards: n = 4, r = 0, dir = -1,
      // k = 1 gives -1, then 3.
      for (int k = 0; k < n && eq; ++k) eq = a[k] == b[((r + dir * k) % n + n) % n];
      if (eq) return true;
    }
  return false;
}

}  // namespace

// Groups count from 1 and 0 means the point occurs once: without ids, the list 5,7,5,8,7 puts 5 in
// group 1 and 7 in group 2. With ids, all indices of one vertex get the same number. Every entry
// of list must be below nPts, as it indexes groupTable.
int FILL_OPAK_BOD_POLE(st_GCoreVertex** ids, int* list, int n, int nPts, st_FIXHI* state) {
  state->groups = 0;
  state->groupTable.assign(size_t(nPts > 0 ? nPts : 0), 0);
  if (n < 2) return 0;
  for (int j = 0; j < n; ++j) {
    if (state->groupTable[list[j]] != 0) continue;
    bool found = false;
    for (int k = j + 1; k < n; ++k)
      if (ids ? ids[list[k]] == ids[list[j]] : list[k] == list[j]) {
        state->groupTable[list[k]] = state->groupTable[list[j]] = state->groups + 1;
        found = true;
      }
    if (found) ++state->groups;
  }
  return state->groups;
}

// Each loop starts at an occurrence of the group, and corners before the first occurrence end up
// in the last loop: 9,1,2,3,1,4 cut at 1 gives 1,2,3 and 1,4,9. The part itself stays as it is,
// and with fewer than two occurrences no loop is added.
bool ZAPLN_SLUCKY(st_FIXHI* state, int group, int part) {
  const std::vector<int>& l = state->partLists[part];
  const int n = int(l.size());
  int first = -1, hits = 0;
  for (int k = 0; k < n; ++k)
    if (state->groupTable[l[k]] == group) {
      if (first < 0) first = k;
      ++hits;
    }
  if (hits < 2) return false;
  std::vector<int> loop;
  for (int s = 0; s < n; ++s) {
    const int k = (first + s) % n;
    if (state->groupTable[l[k]] == group && !loop.empty()) {
      AddLoop(state, loop, 0);
      loop.clear();
    }
    loop.push_back(l[k]);
  }
  AddLoop(state, loop, 0);
  return true;
}

void OCISTA_SLUCIEK(st_FIXHI* state) {
  for (int j = 0; j < state->loops; ++j) {
    std::vector<int>& l = state->loopLists[j];
    if (l.empty()) continue;
    int m = int(l.size());
    fixPolygonCracks(state->ids, l.data(), &m);
    l.resize(size_t(m));
  }
}

// Survivors keep their relative order but may change index, so loop indices taken before this call
// must be looked up again.
int shrinkSlucky(st_FIXHI* state) {
  int kept = 0;
  for (int j = 0; j < state->loops; ++j) {
    if (state->loopFreed[j] || state->loopLists[j].empty()) continue;
    if (kept != j) {
      state->loopLists[kept] = std::move(state->loopLists[j]);
      state->loopOrient[kept] = state->loopOrient[j];
    }
    state->loopFreed[kept] = false;
    ++kept;
  }
  state->loopLists.resize(size_t(kept));
  state->loopOrient.resize(size_t(kept));
  state->loopFreed.resize(size_t(kept));
  state->loops = kept;
  return kept;
}

// A positive loop becomes a part of its own when no other corner of the part lies inside it, so it
// has no hole to take in. The part being cut must still be in place here, as its corners are what
// is tested.
void goodIslandToSubpart(st_FIXHI* state, int part) {
  for (int j = 0; j < state->loops; ++j) {
    if (state->loopOrient[j] != 1 || state->loopFreed[j]) continue;
    std::vector<int>& loop = state->loopLists[j];
    if (loop.size() < 3) continue;
    bool free = true;
    for (int p : state->partLists[part])
      if (!HasPnt(state, loop, p) &&
          isPntInsidePoly2D(state->planar[p], state->planar.data(), loop.data(), int(loop.size()))) {
        free = false;
        break;
      }
    if (!free) continue;
    AddPart(state, loop);
    FreeLoop(state, j);
  }
  shrinkSlucky(state);
}

bool isHoleInIsland(st_FIXHI* state, int island, int hole) {
  return Within(state, state->loopLists[hole], state->loopLists[island]);
}

// Two bridges that do not cross cut the ring between island and hole into two simple polygons.
// Island 0,1,2,3 and hole 4,5,6,7 with bridges 0-4 and 2-6 give 0,1,2,6,7,4 and 4,5,6,2,3,0. The
// first replaces the island and the second is added as a new positive loop, whose index is
// returned; -1 means no pair of bridges fits and nothing has changed.
int fixHoleInIsland(st_FIXHI* state, int island, int hole) {
  std::vector<int>& I = state->loopLists[island];
  std::vector<int>& H = state->loopLists[hole];
  const int ni = int(I.size()), nh = int(H.size());
  const Vec2<double>* P = state->planar.data();
  // A bridge must cross neither the island nor any other loop; the island is one of the loops.
  auto clear = [&](int a, int b) { return !Same(state, a, b) && ClearOfLoops(state, P[a], P[b]); };
  for (int k = 0; k < ni; ++k)
    for (int s = 0; s < nh; ++s) {
      if (!clear(I[k], H[s])) continue;
      for (int l = k + 1; l < ni; ++l) {
        if (state->groupTable[I[l]] != 0) continue;
        for (int e = 0; e < nh; ++e) {
          if (e == s || !clear(I[l], H[e])) continue;
          if (intersectClosedEdges(P[I[k]], P[H[s]], P[I[l]], P[H[e]])) continue;
          std::vector<int> one = Run(I, k, l), two = Run(H, s, e);
          std::vector<int> tail = Run(H, e, s);
          one.insert(one.end(), tail.begin(), tail.end());
          std::vector<int> back = Run(I, l, k);
          two.insert(two.end(), back.begin(), back.end());
          I = std::move(one);
          FreeLoop(state, hole);
          AddLoop(state, std::move(two), 1);
          return state->loops - 1;
        }
      }
    }
  return -1;
}

// With only islands or only holes there is nothing to combine. Otherwise some holes are hung on an
// island as they are, and those still left are tried with fixHoleInIsland.
void OPRAV_DIERY(st_FIXHI* state, int group) {
  int pos = 0, neg = 0;
  for (int j = 0; j < state->loops; ++j) (state->loopOrient[j] == 1 ? pos : neg) += 1;
  if (pos == 0 || neg == 0) return;
  int island = LastPositive(state);
  bool attached = false;
  for (int s = 1; s <= state->loops; ++s) {
    const int j = (island + s) % state->loops;
    if (state->loopFreed[j]) continue;
    if (state->loopOrient[j] == 1) {
      island = j;
      attached = false;
      continue;
    }
    const std::vector<int>& h = state->loopLists[j];
    bool later = false;
    // A hole that also touches a group still to come is attached whole, so that the later cut
    // finds it in the part. During group 1, corners of groups 1,0,2 qualify and 1,0,0 do not.
    for (size_t k = 1; k < h.size() && !later; ++k) later = state->groupTable[h[k]] > group;
    if (h.size() <= 1 || !later) continue;
    Attach(state, state->loopLists[island], h, attached);
    attached = true;
    FreeLoop(state, j);
  }
  shrinkSlucky(state);
  bool holes = false;
  for (int j = 0; j < state->loops; ++j) holes = holes || state->loopOrient[j] == 0;
  if (holes) {
    const int start = LastPositive(state);
    // The count is fixed before the walk, so loops added by fixHoleInIsland are not visited
    // themselves, and freed slots stay until the final shrinkSlucky to keep j steady.
    const int n = state->loops;
    int cur = start;
    for (int s = 0; s < n && start >= 0; ++s) {
      const int j = (start + s) % n;
      if (state->loopFreed[j]) continue;
      if (state->loopOrient[j] == 1) {
        cur = j;
      } else if (isHoleInIsland(state, cur, j) && fixHoleInIsland(state, cur, j) >= 0) {
        OCISTA_SLUCIEK(state);
      }
    }
  }
  shrinkSlucky(state);
}

// Each remaining hole goes to the first part that contains it. One that fits nowhere becomes a
// part of its own, reversed because holes wind against the islands.
void poriesZvysnaDiery(st_FIXHI* state) {
  for (int p = 0; p < state->parts; ++p)
    for (int j = 0; j < state->loops; ++j) {
      if (state->loopFreed[j] || state->loopLists[j].empty()) continue;
      if (!Within(state, state->loopLists[j], state->partLists[p])) continue;
      Attach(state, state->partLists[p], state->loopLists[j], false);
      FreeLoop(state, j);
    }
  shrinkSlucky(state);
  for (int j = 0; j < state->loops; ++j) {
    std::vector<int> l = state->loopLists[j];
    std::reverse(l.begin(), l.end());
    AddPart(state, std::move(l));
  }
  ClearLoops(state);
}

// The starting part is turned positive first, because the sign of a loop's winding is what tells
// an island from a hole later on.
void FIX_ISLANDS_HOLES(st_FIXHI* state) {
  if (state->parts > 0 && !Positive(state, state->partLists[0]))
    std::reverse(state->partLists[0].begin(), state->partLists[0].end());
  // Each split removes a part; the bound only guards against lists that keep growing.
  const int cap = 4 * (state->size + 4);
  for (int g = 1; g <= state->groups; ++g) {
    for (int k = 0, steps = 0; k < state->parts && steps < cap; ++k, ++steps) {
      if (state->finished[k] || !ZAPLN_SLUCKY(state, g, k)) continue;
      // ZAPLN_SLUCKY enters every loop with 0, so the winding has to be set before
      // goodIslandToSubpart reads it. The crack removal in between keeps the loop slots, so the
      // entries still match.
      for (int j = 0; j < state->loops; ++j) state->loopOrient[j] = Positive(state, state->loopLists[j]) ? 1 : 0;
      OCISTA_SLUCIEK(state);
      goodIslandToSubpart(state, k);
      OPRAV_DIERY(state, g);
      // The part goes only now, after goodIslandToSubpart has tested its corners; its islands and
      // holes take its place.
      DeletePart(state, k);
      for (int j = 0; j < state->loops; ++j)
        if (state->loopOrient[j] == 1 && !state->loopFreed[j]) {
          AddPart(state, state->loopLists[j]);
          FreeLoop(state, j);
        }
      if (shrinkSlucky(state) > 0) poriesZvysnaDiery(state);
      ClearLoops(state);
    }
  }
  for (int k = 0; k < state->parts; ++k) {
    std::vector<int>& l = state->partLists[k];
    state->finished[k] = Repeats(state, l) ? 0 : 1;
    if (l.size() >= 3 && fixDegeneratePoly(l.data(), state->positions, int(l.size())))
      alignPolyToNormal(state->positions, l.data(), int(l.size()), state->normal);
  }
}

// False means there was nothing to split and mesh is untouched; true means its former polygons
// were replaced by the result.
bool fixPolygonH_I(st_GCoreVertex** ids, int* list, Vec3<double>* pts, int n, int nPts, st_MESH* mesh) {
  if (!mesh || !list || n < 2 || !checkRepeatedPntInPolygon(ids, list, n)) return false;
  st_FIXHI state;
  state.size = n;
  state.normal = mesh->normal;
  state.ids = ids;
  state.positions = pts;
  Plane(&state, list, n, nPts);
  freemesh(mesh);
  std::vector<int> work(list, list + n);
  // Parts no step can split any more are set aside and delivered as they stand.
  std::vector<std::vector<int>> stuck;
  // Every iteration but the last splits something; the bound is the safety net for parts that
  // keep coming back in another shape.
  for (int iter = 0; iter < n; ++iter) {
    state.partLists.assign(1, work);
    state.finished.assign(1, 0);
    state.parts = 1;
    ClearLoops(&state);
    FILL_OPAK_BOD_POLE(ids, state.partLists[0].data(), int(work.size()), nPts, &state);
    FIX_ISLANDS_HOLES(&state);
    state.groupTable.clear();
    // Either direction counts as unchanged, since the part may only have been reversed. Put back
    // into mesh now with flag 0, it would be picked up again every round.
    const bool unchanged = state.parts == 1 && !state.finished[0] &&
                           SameLoop(state.partLists[0], work.data(), int(work.size()));
    if (unchanged) {
      stuck.push_back(state.partLists[0]);
    } else {
      for (int k = 0; k < state.parts; ++k)
        addpolytomesh(mesh, state.partLists[k].data(), int(state.partLists[k].size()), state.finished[k], n);
    }
    int next = -1;
    for (int k = 0; k < mesh->count && next < 0; ++k)
      if (!mesh->flags[k]) next = k;
    if (next < 0) break;
    // The corners are copied before the buffer is freed, then the last entry fills the gap.
    // Clearing the last slot keeps two entries from owning one buffer.
    work.assign(mesh->polygons[next], mesh->polygons[next] + mesh->counts[next]);
    std::free(mesh->polygons[next]);
    const int last = --mesh->count;
    mesh->polygons[next] = mesh->polygons[last];
    mesh->counts[next] = mesh->counts[last];
    mesh->flags[next] = mesh->flags[last];
    mesh->polygons[last] = nullptr;
    if (iter + 1 == n) stuck.push_back(work);  // out of iterations: the part goes back as it is
  }
  // Added only after the loop, since their flag 0 would mark them as work to do.
  for (std::vector<int>& l : stuck) addpolytomesh(mesh, l.data(), int(l.size()), 0, n);
  for (int k = 0; k < mesh->count; ++k)
    if (!fixDegeneratePoly(mesh->polygons[k], pts, mesh->counts[k])) mesh->counts[k] = 0;
  // A polygon that fixDegeneratePoly rejects stays in mesh with a count of 0, so readers of the
  // result must expect empty entries.
  return true;
}
