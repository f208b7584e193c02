/*
 * Splits a vertex list with repeated points into loops by walking it once with a stack of open
 * runs. A run is closed when the next vertex equals its starting point, and its unused vertices
 * become a loop. The sorted work list counts how often each point is still to be used, which
 * decides whether a vertex opens a new run.
 */
#include "nurbs/host/LwPolToLoopsFnc.h"

#include "foundation/containers/RawArray.h"
#include "foundation/sorting/SortArray.h"

namespace {

// A stretch of consecutive vertices not yet closed into a loop.
struct OpenRun {
  int32_t start;
  int32_t length;
};

// Scratch of the walk, one set per thread: faces are read on several threads at once.
thread_local DynamicArray<OpenRun> t_runs;
// One mark per list position, not per point, since a repeated point may belong to several loops.
thread_local DynamicArray<char> t_used;

}  // namespace

void LwPolToLoopsFnc(DynamicArray<int>& loopPoints, DynamicArray<Interval1D>& loops, DynamicArray<PntIncid>& work,
                     const DynamicArray<int>& points, const Interval1D& polygon) {
  loopPoints.Reset();
  loops.Reset();
  work.Reset();
  const int m = polygon.count;
  if (m <= 0) return;
  const int* v = points.items + polygon.start;
  if (!work.ReAllocMem(m)) return;
  for (int j = 0; j < m; ++j) work.Add(PntIncid{v[j], 1}, m);
  SortArray(work.items, 0, work.count - 1);
  ShrinkArrayUnifyFnc(work.items, work.count);
  if (work.count == m) {
    if (!loopPoints.ReAllocMem(m)) return;
    for (int j = 0; j < m; ++j) loopPoints.Add(v[j], m);
    loops.Add(Interval1D(0, m), 1);
    return;
  }
  DynamicArray<OpenRun>& runs = t_runs;
  DynamicArray<char>& used = t_used;
  runs.Reset();
  used.Reset();
  if (!used.ReAlloc(m)) return;
  for (int j = 0; j < m; ++j) used.items[j] = 0;
  auto remaining = [&](int j) -> int32_t& { return work.items[work.FindBinTreeU(v[j])].count; };
  // For 0 1 2 3 0 4 5 6 4, the walk emits 0 1 2 3, then 4 5 6, and finally drops the bridge 0 4.
  for (int j = 0; j < m; ++j) {
    if (runs.count > 0 && remaining(j) < 2)
      ++runs.items[runs.count - 1].length;
    else
      runs.Add(OpenRun{j, 1}, 16);
    const int next = v[(j + 1) % m];
    int r = runs.count - 1;
    while (r >= 0 && v[runs.items[r].start] != next) --r;
    if (r < 0) continue;
    int total = 0;
    for (int k = r; k < runs.count; ++k) total += runs.items[k].length;
    const int first = loopPoints.count;
    for (int k = runs.items[r].start; k < runs.items[r].start + total && k < m; ++k) {
      if (used.items[k]) continue;
      used.items[k] = 1;
      --remaining(k);
      loopPoints.Add(v[k], m);
    }
    if (loopPoints.count - first < 3)
      loopPoints.count = first;
    else
      loops.Add(Interval1D(first, loopPoints.count - first), 4);
    runs.count = r;
    // The enclosing run must span the closed stretch too; its used positions are skipped later.
    if (r > 0) runs.items[r - 1].length += total;
  }
}
