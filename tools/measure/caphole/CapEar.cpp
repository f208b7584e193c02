/*
 * Fills a hole by cutting ears from its loop. allocT makes a ring with one node per corner, each
 * holding the triangle of that corner and its neighbours, its score and its flags. The join flags
 * split the ring into intervals, numbered by setIntervalsInChainT and gathered by SetIfromChainT
 * into an array that clearI must have emptied. CapI then cuts the best ears of one interval,
 * writes them as faces and repairs the ring, the flags and the neighbouring intervals after each
 * cut. Nodes are freed as they are cut, so pointers to them do not survive a call of CapI.
 */
#include "tools/measure/caphole/CapEar.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "foundation/containers/RawArray.h"
#include "math/Angles.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/repair/IndexListFnc.h"
#include "options/Options.h"
#include "tools/measure/caphole/CapHoleTool.h"
#include "tools/measure/caphole/MergeHole.h"

namespace {

// Ear normal of (a, b, c); false when degenerate.
bool EarNormal(st_MH* mh, int a, int b, int c, Vec3<double>& out) {
  return checkPolygonNormal(mh->pos[a], mh->pos[b], mh->pos[c], out);
}

// Remakes the node's normal and score. The "MAX" replacement applies to the angles taken against
// hole edges only.
void ScoreEar(st_MH* mh, st_TRIANGLE* t, const CapSettings& s, bool holeIn, bool holeOut) {
  // An invalid ear keeps its old normal, angles and score, so readers must look at valid first.
  Vec3<double> nrm;
  t->valid = EarNormal(mh, t->a, t->b, t->c, nrm) ? 1 : 0;
  if (!t->valid) {
    t->angleOK = 0;
    return;
  }
  t->normal = nrm;
  t->angle1 = nrm.Angle(t->inNormal);
  t->angle2 = nrm.Angle(t->outNormal);
  // Judged on the true angles, before the replacement below changes them; an angle equal to the
  // limit fails.
  t->angleOK = t->angle1 < s.maxAngle && t->angle2 < s.maxAngle ? 1 : 0;
  // Turns the preference round, so that angles near the limit score best. With a limit of 90
  // degrees and angles of 80 and 30 against two hole edges, the values become 10 and 60 and the
  // score 10; otherwise the score would be 30. The lowest score wins in CapI.
  if (s.preferMax) {
    if (holeIn) t->angle1 = std::fabs(t->angle1 - s.maxAngle);
    if (holeOut) t->angle2 = std::fabs(t->angle2 - s.maxAngle);
  }
  t->score = std::fmin(t->angle1, t->angle2);
}

// The ear's plane through b: two orthonormal axes and its normal; false when degenerate.
struct EarFrame {
  Vec3<double> origin, x, y, z;
  double band = 0;  // distance from the plane that still counts as in it
  bool Make(st_MH* mh, st_TRIANGLE* t) {
    origin = mh->pos[t->b];
    const Vec3<double> u = mh->pos[t->a] - origin, v = mh->pos[t->c] - origin;
    if (u.Length() == 0) return false;
    x = u / u.Length();
    // Removes from v its part along x; nothing is left when the three corners lie on one line, and
    // the frame is refused.
    const Vec3<double> w = v - x * v.Dot(x);
    if (w.Length() == 0) return false;
    y = w / w.Length();
    z = Vec3<double>::CrossRight(x, y);
    // Grows with the ear: corners a and c lying 2 apart give a band of 0.2 on either side.
    band = 0.1 * (mh->pos[t->a] - mh->pos[t->c]).Length();
    return true;
  }
  Vec2<double> Flat(const Vec3<double>& p) const {
    const Vec3<double> d = p - origin;
    return Vec2<double>(d.Dot(x), d.Dot(y));
  }
  bool Near(const Vec3<double>& p) const { return std::fabs((p - origin).Dot(z)) <= band; }
};

// The neighbour edge faces the ear's side: its polygon's normal within 45 degrees of the ear's.
bool FacesEar(const Vec3<double>& edgeNormal, const Vec3<double>& earNormal) {
  return edgeNormal.Angle(earNormal) <= kPi / 4;
}

// Bit 1 says that pair[1] has been emptied, bit 2 that pair[0] has. The order of the tests matters
// only when both entries name the same interval, as one neighbour can lie on both sides; then the
// side being extended decides.
void EarTakeFlag(int old, int* pair, int& flags, bool rightFirst) {
  if (rightFirst) {
    if (old == pair[1])
      flags |= 1;
    else if (old == pair[0])
      flags |= 2;
  } else {
    if (old == pair[0])
      flags |= 2;
    else if (old == pair[1])
      flags |= 1;
  }
}

}  // namespace

CapSettings CapSettingsNow() {
  const OPTIONS& o = *options.ObjDefer();
  // Filled by position, so this order must follow the fields of CapSettings.
  return CapSettings{o.i508, o.i512 == 1, o.d520, o.i528 == 1, o.d536, o.d544, o.i552};
}

st_TRIANGLE* allocT(st_CAPHOLETOOLDATA* tool, st_MH* mh, int* n, int loop) {
  const int size = mh->loopSize[loop];
  const int* list = mh->loops[loop];
  const Vec3<double>* en = mh->edgeNormals[loop];
  *n = size;
  if (size < 3) return nullptr;
  const CapSettings s = CapSettingsNow();
  std::vector<st_TRIANGLE*> nodes(static_cast<size_t>(size), nullptr);
  for (int k = 0; k < size; ++k) {
    st_TRIANGLE* t = AllocBuffer<st_TRIANGLE>(1);
    if (!t) {
      // Slots not yet filled are null, which free accepts, so the whole vector can be walked.
      for (st_TRIANGLE* made : nodes) std::free(made);
      return nullptr;
    }
    // Edge normal k belongs to the edge leaving corner k, so the incoming edge uses the one
    // before. In a loop of 4, corner 0 gets a = list[3], b = list[0], c = list[1], with en[3] as
    // its in normal and en[0] as its out normal.
    const int before = (k + size - 1) % size;
    t->idx = k;
    t->a = list[before];
    t->b = list[k];
    t->c = list[(k + 1) % size];
    t->inNormal = en[before];
    t->outNormal = en[k];
    ScoreEar(mh, t, s, true, true);
    nodes[size_t(k)] = t;
  }
  for (int k = 0; k < size; ++k) {
    nodes[size_t(k)]->next = nodes[size_t((k + 1) % size)];
    nodes[size_t(k)]->prev = nodes[size_t((k + size - 1) % size)];
  }
  // These two passes walk the ring and read the neighbours' normals and validity, so they wait
  // until every node is scored and linked.
  for (st_TRIANGLE* t : nodes) intersectT(tool, t, size);
  for (st_TRIANGLE* t : nodes) setpodm2(mh, t);
  return nodes[0];
}

st_TRIANGLE* copyT(st_TRIANGLE* head, int n) {
  if (!head || n <= 0) return nullptr;
  st_TRIANGLE* first = nullptr;
  st_TRIANGLE* last = nullptr;
  st_TRIANGLE* src = head;
  for (int k = 0; k < n; ++k, src = src->next) {
    st_TRIANGLE* t = AllocBuffer<st_TRIANGLE>(1, false);
    if (!t) {
      // The ring is not closed yet, and the last copy's next still points into the source ring,
      // copied along with the node. The walk therefore has to stop at last and not follow it.
      for (st_TRIANGLE* made = first; made;) {
        st_TRIANGLE* next = made == last ? nullptr : made->next;
        std::free(made);
        made = next;
      }
      return nullptr;
    }
    *t = *src;
    if (!first) first = t;
    if (last) last->next = t;
    t->prev = last;
    last = t;
  }
  last->next = first;
  first->prev = last;
  return first;
}

// Counts instead of looking for the head, which is already freed when the walk comes round; n must
// not exceed the ring's length.
void freeT(st_TRIANGLE* head, int n) {
  for (int k = 0; k < n && head; ++k) {
    st_TRIANGLE* next = head->next;
    std::free(head);
    head = next;
  }
}

// Finds out whether the neighbours' ears would keep within the angle limit once this one is cut:
// joinNext for the next node, whose triangle would become (a, c, x->c), and joinPrev for the
// previous one. 1 is yes, 0 is no and -1 means it cannot be judged. Only 0 separates intervals, so
// -1 counts as joined.
void setpodm2(st_MH* mh, st_TRIANGLE* t) {
  if (!t->valid) {
    t->joinPrev = t->joinNext = -1;
    return;
  }
  const double maxAngle = CapSettingsNow().maxAngle;
  st_TRIANGLE* x = t->next;
  st_TRIANGLE* p = t->prev;
  Vec3<double> f;
  if (EarNormal(mh, t->a, t->c, x->c, f) && x->valid)
    t->joinNext = std::fmax(f.Angle(t->normal), f.Angle(x->outNormal)) < maxAngle ? 1 : 0;
  else
    t->joinNext = -1;
  Vec3<double> g;
  // The next node's validity guards the backward test too.
  if (EarNormal(mh, p->a, t->a, t->c, g) && x->valid)
    t->joinPrev = std::fmax(g.Angle(p->inNormal), g.Angle(t->normal)) < maxAngle ? 1 : 0;
  else
    t->joinPrev = -1;
}

int checkpodm3(st_MH* mh, st_TRIANGLE* t) {
  st_TRIANGLE* x = t->next;
  st_TRIANGLE* p = t->prev;
  // With three nodes left the ear is the whole remaining hole, and no neighbour can fold.
  if (x->next == p) return 1;
  const Vec3<double>* P = mh->pos;
  // After the cut the next node's ear runs from t->a over x->b to x->c. An angle of exactly 0
  // there means it would double back on itself, so the cut is refused; the line below does the
  // same for the previous node.
  if ((P[x->c] - P[x->b]).Angle(P[t->a] - P[x->b]) == 0) return 0;
  if ((P[p->a] - P[p->b]).Angle(P[t->c] - P[p->b]) == 0) return 0;
  return 1;
}

void intersectT(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* t, int n) {
  // Clear is the default: an ear in a ring of three, or one without a usable frame, is not tested
  // any further.
  t->clear = 1;
  EarFrame f;
  if (n < 4 || !f.Make(tool->mh, t)) return;
  const Vec3<double>* P = tool->mh->pos;
  std::vector<st_TRIANGLE*> node(static_cast<size_t>(n));
  std::vector<Vec2<double>> flat(static_cast<size_t>(n));
  std::vector<char> near(static_cast<size_t>(n));
  st_TRIANGLE* x = t;
  for (int j = 0; j < n; ++j, x = x->next) {
    node[size_t(j)] = x;
    flat[size_t(j)] = f.Flat(P[x->b]);
    near[size_t(j)] = f.Near(P[x->b]);
  }
  // Position 1 is corner c and position n - 1 is corner a, so the cut runs between these two. The
  // loop takes the ring's edges except the two at the ear's tip: with n = 5 these are 1-2, 2-3 and
  // 3-4 against the cut 1-4. An edge with an end outside the band is passed over.
  for (int j = 1; j <= n - 2; ++j) {
    if (!near[size_t(j)] || !near[size_t(j + 1)] || !FacesEar(node[size_t(j + 1)]->outNormal, t->normal)) continue;
    if (intersectOpenEdges(flat[1], flat[size_t(n - 1)], flat[size_t(j)], flat[size_t(j + 1)])) {
      t->clear = 0;
      return;
    }
  }
}

// Tests the cut against the uncut loop of n nodes starting at first, since the shrunken ring no
// longer holds the edges already capped.
void intersectTtoFirst(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* t, st_TRIANGLE* first, int n) {
  t->clear = 1;
  EarFrame f;
  if (n < 4 || !f.Make(tool->mh, t)) return;
  const Vec3<double>* P = tool->mh->pos;
  std::vector<Vec2<double>> flat(static_cast<size_t>(n));
  std::vector<char> near(static_cast<size_t>(n));
  int L = -1, K = -1;
  st_TRIANGLE* x = first;
  for (int k = 0; k < n; ++k, x = x->next) {
    flat[size_t(k)] = f.Flat(P[x->b]);
    near[size_t(k)] = f.Near(P[x->b]);
    if (L < 0 && x->b == t->a) L = k;
    if (K < 0 && x->b == t->c) K = k;
  }
  if (L < 0 || K < 0) return;
  // Unrolls the ring so that both stretches between a and c can be walked upwards, leaving out
  // edges that touch either corner. With n = 8, L = 1 and K = 4 the loops take edge 2-3, then 5-6,
  // 6-7 and 7-0.
  const int K2 = K < L ? K + n : K;
  const int N = L < K2 ? L + n : L;
  const Vec2<double> A = f.Flat(P[t->a]), C = f.Flat(P[t->c]);
  st_TRIANGLE* walk = t->next;
  auto test = [&](int k) {
    walk = walk->next;
    const int k0 = k % n, k1 = (k + 1) % n;
    if (!FacesEar(walk->outNormal, t->normal) || !near[size_t(k0)] || !near[size_t(k1)]) return false;
    return intersectClosedEdges(A, C, flat[size_t(k0)], flat[size_t(k1)]);
  };
  for (int k = L + 1; k <= K2 - 2; ++k)
    if (test(k)) {
      t->clear = 0;
      return;
    }
  for (int k = K2 + 1; k <= N - 2; ++k)
    if (test(k)) {
      t->clear = 0;
      return;
    }
}

int setIntervalsInChainT(st_TRIANGLE* head, int n) {
  head->interval = 0;
  int num = 0;
  st_TRIANGLE* t = head;
  for (int s = 1; s < n; ++s) {
    st_TRIANGLE* prev = t;
    t = t->next;
    // A break on either side of the link is enough to start a new interval.
    if (prev->joinNext == 0 || t->joinPrev == 0) ++num;
    t->interval = num;
  }
  if (num == 0) return 1;
  if (head->joinPrev == 0) return num + 1;
  // The run at the end of the ring continues interval 0.
  t = head->prev;
  for (int s = 0; s < n; ++s) {
    // Walks back from the tail and renumbers its run. Six nodes numbered 0,0,1,1,2,2 whose tail
    // joins the head become 0,0,1,1,0,0; t stops on a node of interval 1 and the result is 2.
    if (t->joinNext == 0) break;
    t->interval = 0;
    const bool startOfRun = t->joinPrev == 0;
    t = t->prev;
    if (startOfRun) break;
  }
  return t->interval + 1;
}

void clearI(st_INTERVAL_cap* intervals, int n) {
  for (int k = 0; k < n; ++k) intervals[k] = st_INTERVAL_cap{0, nullptr, nullptr};
}

// Only adds to the counts, so the array must be cleared first. The head's interval may wrap round
// the ring's end, so its last node is fixed once another interval has been seen. For 0,0,1,1,0,0
// interval 0 has count 4 and last at node 1.
void SetIfromChainT(st_TRIANGLE* head, int n, st_INTERVAL_cap* intervals) {
  if (!head || n <= 0) return;
  const int headInterval = head->interval;
  bool otherSeen = false;
  st_TRIANGLE* t = head;
  for (int s = 0; s < n; ++s, t = t->next) {
    st_INTERVAL_cap& iv = intervals[t->interval];
    ++iv.count;
    if (t->interval != headInterval) {
      otherSeen = true;
      iv.last = t;
    } else if (!otherSeen) {
      iv.last = t;
    }
  }
  // Walking back from the last node of the tail's interval, each interval keeps the node visited
  // last as its first. In the example the walk goes 1, 0, 5, 4, 3, 2, so interval 0 starts at node
  // 4 and interval 1 at node 2.
  t = intervals[head->prev->interval].last;
  for (int s = 0; s < n && t; ++s, t = t->prev) intervals[t->interval].first = t;
}

// Counts runs, leaving out a return to the head's interval at the ring's end: 0,0,1,1,2,0 gives 3.
// It relies on the other intervals being contiguous.
int checkIcount(st_TRIANGLE* head, int n) {
  if (!head || n <= 0) return 0;
  int m = 1, counted = head->interval;
  st_TRIANGLE* t = head->next;
  for (int s = 1; s < n; ++s, t = t->next)
    if (t->interval != head->interval && t->interval != counted) {
      ++m;
      counted = t->interval;
    }
  return m;
}

// Cuts ears from interval c until none qualifies, the interval is empty or at most three nodes
// remain. The last case returns 1; the others return the bits of neighbours emptied on the way.
// The faces array must have room, and a loop of n corners needs up to n - 2 triangles.
int CapI(st_CAPHOLETOOLDATA* tool, st_TRIANGLE* first, st_TRIANGLE** ring, st_MH* mh, st_faceT* faces, int* faceCount,
         st_INTERVAL_cap* intervals, int* pair, int c, int* remaining, int n) {
  st_INTERVAL_cap& s = intervals[c];
  if (s.count == 0) return 0;
  const CapSettings set = CapSettingsNow();
  int flags = 0;
  while (true) {
    st_TRIANGLE* w = nullptr;
    st_TRIANGLE* t = s.first;
    // The strict comparison keeps the earlier of two ears with equal scores.
    for (int k = 0; k < s.count; ++k, t = t->next)
      if (t->valid && t->angleOK && t->clear && checkpodm3(mh, t) && (!w || t->score < w->score)) w = t;
    if (!w) return flags;
    const bool wasFirst = w == s.first, wasLast = w == s.last;

    faces[(*faceCount)++] = st_faceT{w->a, w->b, w->c, w->score};
    --*remaining;
    st_TRIANGLE* p = w->prev;
    st_TRIANGLE* x = w->next;
    // Takes w out and widens both neighbours over the gap. Cutting node 2 with corners (1, 2, 3)
    // turns its neighbours into (0, 1, 3) and (1, 3, 4).
    p->next = x;
    x->prev = p;
    p->c = x->b;
    x->a = p->b;

    // The new edge borders the triangle just made, so later ears are measured against that
    // triangle and no longer against the hole's surroundings.
    p->outNormal = w->normal;
    x->inNormal = w->normal;
    // An edge is still a hole edge when its two nodes were neighbours in the original loop. With n
    // = 8, idx 7 followed by 0 is one, but 5 followed by 7 is a cut, to which the "MAX"
    // replacement must not apply.
    ScoreEar(mh, p, set, (p->prev->idx + 1) % n == p->idx, false);
    ScoreEar(mh, x, set, false, (x->idx + 1) % n == x->next->idx);
    for (st_TRIANGLE* e : {p, x}) {
      intersectT(tool, e, *remaining);
      if (e->clear) intersectTtoFirst(tool, e, first, n);
    }
    // The outer two are refreshed as well, because their flags depend on the triangles of p and x;
    // both must be scored before this.
    for (st_TRIANGLE* e : {p->prev, p, x, x->next}) setpodm2(mh, e);
    --s.count;

    // Cutting the first node moves the edge of the interval. If p now joins, it and the joined
    // nodes before it are taken over from their intervals; otherwise the interval starts at x.
    if (wasFirst) {
      st_TRIANGLE* taken = nullptr;
      if (p->joinNext && p->angleOK && p->interval != c) {
        st_TRIANGLE* u = p;
        while (true) {
          st_INTERVAL_cap& old = intervals[u->interval];
          // If the cut left the interval empty, the first node taken over is its last node too.
          if (++s.count == 1 && !taken) s.last = u;
          --old.count;
          old.last = u->prev;
          if (old.count == 0) EarTakeFlag(u->interval, pair, flags, true);
          u->interval = c;
          taken = u;
          st_TRIANGLE* before = u->prev;
          if (!(u->joinPrev && before->joinNext && before->interval != c)) break;
          u = before;
        }
      }
      s.first = taken ? taken : x;
    }
    // The same at the other end, moving forward from x.
    if (wasLast) {
      st_TRIANGLE* taken = nullptr;
      if (x->joinPrev && x->angleOK && x->interval != c) {
        st_TRIANGLE* u = x;
        while (true) {
          st_INTERVAL_cap& old = intervals[u->interval];
          if (++s.count == 1 && !taken) s.first = u;
          --old.count;
          old.first = u->next;
          if (old.count == 0) EarTakeFlag(u->interval, pair, flags, false);
          u->interval = c;
          taken = u;
          st_TRIANGLE* after = u->next;
          if (!(u->joinNext && after->joinPrev && after->interval != c)) break;
          u = after;
        }
      }
      s.last = taken ? taken : p;
    }
    // The ring's handle must leave w before w is freed.
    if (w == *ring) *ring = *remaining == 0 ? nullptr : x;
    std::free(w);

    if (*remaining <= 3) {
      // The three nodes left describe one triangle, so any of them can supply it. If its angle
      // fails, the nodes stay and *remaining stays 3, which lets the caller tell the two outcomes
      // apart.
      if (*remaining == 3 && s.first && s.first->angleOK) {
        st_TRIANGLE* e = s.first;
        faces[(*faceCount)++] = st_faceT{e->a, e->b, e->c, e->score};
        freeT(e, 3);
        s.count = 0;
        *remaining = 0;
        *ring = nullptr;
      }
      return 1;
    }
    // With a count of 0, first and last may point at nodes of other intervals, so the loop must
    // not search again.
    if (s.count == 0) return flags;
  }
}
