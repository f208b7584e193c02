/*
 * Caps each merged loop, flat ones directly as one polygon and the others by a search over start
 * intervals. A start clips a copy of the untouched ring, then spreads into further intervals on a
 * second copy that can be thrown back to the first. solvebestFACET keeps the best facet list, and
 * only a complete one is written. The interval records point into the ring copy being clipped, so
 * they must be refilled whenever that copy changes.
 */
#include "tools/measure/caphole/CapHole.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/LegacyArrays.h"
#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "foundation/system/SysIO.h"
#include "mesh/repair/IndexListFnc.h"
#include "mesh/repair/RepairPasses.h"
#include "tools/measure/caphole/CapFacets.h"
#include "tools/measure/caphole/CapHoleTool.h"
#include "tools/measure/caphole/MergeHole.h"

namespace {

// The interval of the nearest node before (after) the node that has nodes.
int CapIntervalBefore(st_INTERVAL_cap* iv, st_TRIANGLE* node, int ringSize) {
  // The step limit ends the walk even when every interval is empty; the interval returned is then
  // an empty one.
  st_TRIANGLE* t = node->prev;
  for (int k = 0; k < ringSize && iv[t->interval].count == 0; ++k) t = t->prev;
  return t->interval;
}

int CapIntervalAfter(st_INTERVAL_cap* iv, st_TRIANGLE* node, int ringSize) {
  st_TRIANGLE* t = node->next;
  for (int k = 0; k < ringSize && iv[t->interval].count == 0; ++k) t = t->next;
  return t->interval;
}

void CapRefill(st_CHAINS& ch, st_TRIANGLE* ring, int n) {
  clearI(ch.intervals, ch.intervalCount);
  SetIfromChainT(ring, n, ch.intervals);
}

void CapBounds(st_CHAINS& ch, int i, int ringSize) {
  st_INTERVAL_cap& iv = ch.intervals[i];
  // With a single interval, or an emptied one, left and right keep their earlier values.
  if (ch.intervalCount < 2 || !iv.first || !iv.last) return;
  ch.left = CapIntervalBefore(ch.intervals, iv.first, ringSize);
  ch.right = CapIntervalAfter(ch.intervals, iv.last, ringSize);
}

// One start interval i; true when it went on to spread into the neighbours.
bool CapTryStart(st_CAPHOLETOOLDATA* tool, st_CHAINS& ch, st_TRIANGLE* r0, int n, int i, int& toRight) {
  st_MH* mh = tool->mh;
  int r1 = n;
  st_TRIANGLE* R1 = copyT(r0, n);
  if (!R1) return false;
  CapRefill(ch, R1, r1);
  ch.left = ch.right = -1;
  CapBounds(ch, i, r1);
  ch.curCount = 0;
  int pair[2] = {ch.left, ch.right};
  CapI(tool, r0, &R1, mh, ch.curFaces, &ch.curCount, ch.intervals, pair, i, &r1, n);
  // No nodes left means this start alone completed the cap.
  if (r1 == 0) {
    solvebestFACET(&ch);
    return false;
  }
  // Nothing was clipped, so there is no region to spread from. Returning false also skips the time
  // check in capHole.
  if (r1 == n) {
    freeT(R1, r1);
    return false;
  }
  // The bounds are read while the intervals still point into R1; the refill below moves them to
  // R2.
  CapBounds(ch, i, r1);
  int r2 = r1;
  // R1 and curFaces stay as the state to fall back to while R2 and workFaces advance.
  st_TRIANGLE* R2 = copyT(R1, r1);
  if (!R2) {
    freeT(R1, r1);
    return false;
  }
  const int m = checkIcount(R2, r2);
  CapRefill(ch, R2, r2);
  if (m >= 2) {
    int workCount = ch.curCount;
    std::memcpy(ch.workFaces, ch.curFaces, sizeof(st_faceT) * size_t(ch.curCount));
    int g = ch.left, h = ch.right;
    for (int rep = 0; rep < m; ++rep) {
      int c;
      if (toRight) {
        if (h < 0 || ch.intervals[h].count == 0) break;
        // Steps over the bounding interval to the one beyond it: with start 2 bounded by 1 and 3,
        // the first move to the right clips interval 4.
        h = ch.intervals[h].last->next->interval;
        c = h;
      } else {
        if (g < 0 || ch.intervals[g].count == 0) break;
        g = ch.intervals[g].first->prev->interval;
        c = g;
      }
      if (g == h) break;
      // The flag belongs to capHole, so the alternation carries on across starts and loops.
      toRight = !toRight;
      pair[0] = ch.left, pair[1] = ch.right;
      const int r = CapI(tool, r0, &R2, mh, ch.workFaces, &workCount, ch.intervals, pair, c, &r2, n);
      // Neither bounding interval was emptied, so the attempt is undone by copying R1 and its
      // facet count again.
      if (r == 0) {
        freeT(R2, r2);
        R2 = copyT(R1, r1);
        r2 = r1;
        if (!R2) break;
        workCount = ch.curCount;
        CapRefill(ch, R2, r2);
      } else if (r2 == 0) {
        std::memcpy(ch.curFaces, ch.workFaces, sizeof(st_faceT) * size_t(workCount));
        ch.curCount = workCount;
        break;
      } else {
        st_INTERVAL_cap& iv = ch.intervals[c];
        if (!iv.first || !iv.last) break;
        ch.left = iv.first->prev->interval;
        ch.right = iv.last->next->interval;
        g = ch.left, h = ch.right;
      }
    }
  }
  freeT(R2, r2);
  freeT(R1, r1);
  solvebestFACET(&ch);
  return true;
}

void CapFlatLoop(st_MH* mh, int j) {
  const int n = mh->loopSize[j];
  int* copy = AllocBuffer<int>(size_t(n), false);
  if (!copy) return;
  // Repair and flipping work on a copy, because the tool still draws the loop from mh->loops
  // afterwards.
  std::memcpy(copy, mh->loops[j], sizeof(int) * size_t(n));
  if (fixDegeneratePoly(copy, mh->pos, n)) {
    if (!check_ORIENTAION_POLY_in3D(mh->pos, copy, n)) flipnormArrayInt(copy, n);
    addFace(mh->pnts, copy, mh->surface, n);
  }
  std::free(copy);
}

}  // namespace

void solvebestFACET(st_CHAINS* ch) {
  const int c = ch->curCount, b = ch->bestCount;
  if (c < b) return;
  const double s = sumFACETaray(ch->curFaces, c);
  if (c > b || s < ch->bestScore) {
    ch->bestScore = s;
    copyFACET(ch->bestFaces, ch->curFaces, c);
    ch->bestCount = c;
  }
}

double sumFACETaray(st_faceT* faces, int n) {
  double s = 0;
  // The last three facets stay unscored: of 8 facets, 0 to 4 are summed. A loop of up to five
  // points gives at most three facets and a sum of 0, so its first complete result is kept.
  for (int k = 0; k <= n - 4; ++k) s += faces[k].score;
  return s;
}

void copyFACET(st_faceT* dst, st_faceT* src, int n) {
  if (n > 0) std::memcpy(dst, src, sizeof(st_faceT) * size_t(n));
}

void capHole(st_CAPHOLETOOLDATA* tool) {
  st_MH* mh = tool->mh;
  // The clock covers all loops together, so a slow loop leaves less time for later ones. As the
  // limit is tested only after a start, a later loop can still try one.
  const int64_t t0 = SysIO::ProcessorMicros();
  const CapSettings set = CapSettingsNow();
  // Comes before the capHole test, so the surface name changes even with capping switched off.
  if (set.autoSurface) {
    std::strncpy(mh->surface, mh->autoSurface, sizeof(mh->surface) - 1);
    mh->surface[sizeof(mh->surface) - 1] = 0;
  }
  if (!set.capHole || mh->loopCount == 0) return;
  int toRight = 1;
  // Where memory is refused the capping stops: the build is refused and the user told.
  const unsigned long refusals = BuildRefusalCount();
  for (int j = 0; j < mh->loopCount && BuildRefusalCount() == refusals; ++j) {
    const int n = mh->loopSize[j];
    if (isplanar(mh->pos, mh->loops[j], n, set.maxNonPlanarity)) {
      CapFlatLoop(mh, j);
      continue;
    }
    if (n < 3) continue;
    int count = 0;
    st_TRIANGLE* r0 = allocT(tool, mh, &count, j);
    if (!r0) return;
    st_CHAINS ch{};
    ch.intervalCount = setIntervalsInChainT(r0, n);
    ch.bestScore = DBL_MAX;
    ch.intervals = AllocBuffer<st_INTERVAL_cap>(size_t(ch.intervalCount));
    ch.bestFaces = AllocBuffer<st_faceT>(size_t(n));
    ch.curFaces = AllocBuffer<st_faceT>(size_t(n));
    ch.workFaces = AllocBuffer<st_faceT>(size_t(n));
    // No intervals means no search: bestCount stays 0 and nothing is written, while the frees
    // below still run.
    if (!ch.intervals || !ch.bestFaces || !ch.curFaces || !ch.workFaces) ch.intervalCount = 0;
    for (int i = 0; i < ch.intervalCount && BuildRefusalCount() == refusals; ++i) {
      if (!CapTryStart(tool, ch, r0, n, i, toRight)) continue;
      // A started interval always finishes; the limit only stops further starts.
      if (double(SysIO::ProcessorMicros() - t0) / 1e6 > set.timeLimit) break;
    }
    // A loop of n points needs n - 2 triangles, 10 for 12 points; a shorter list would leave part
    // of the hole open and is dropped.
    if (ch.bestCount < n - 2 || BuildRefusalCount() != refusals) ch.bestCount = 0;
    if (ch.bestCount > 0) {
      if (set.planar)
        faceToPlanarPoly(mh, ch.bestFaces, &ch.bestCount, set.maxNonPlanarity);
      else
        faceTtoPoly(mh, ch.bestFaces, &ch.bestCount);
    }
    std::free(ch.bestFaces);
    std::free(ch.curFaces);
    std::free(ch.workFaces);
    std::free(ch.intervals);
    freeT(r0, n);
  }
}
