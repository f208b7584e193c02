#pragma once
// The parallel loop: splits a worker's items into equal contiguous intervals, one thread per
// interval, joins them in order and lets the worker merge. No pool: threads are made per loop.
//
// A worker class T offers:
//   int CountTR() const          the item count n, indices 0..n-1; fixed during the loop
//   int SerialTR() const         the largest n kept on the calling thread when the count is chosen
//   void PrepareTR(int count)    run once, after g_tr_cnt is set and before any EvalTR; a worker
//                                that cannot make its per-thread state sets g_tr_cnt to 1
//   void EvalTR(Interval1D r)    the items r.start..r.start+r.count-1; g_trI tells the worker
//   void EndTR()                 run on the calling thread after every worker finished
// and may offer
//   static constexpr size_t kStackTR   the stack its threads get (else the platform's)

#include <cstddef>
#include <cstdlib>

#include "foundation/containers/Container.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/system/Thread.h"

template <class T>
void TrFnc(T* worker, int index, Interval1D interval) {
  g_trI = index;
  if (worker) worker->EvalTR(interval);
}

template <class T>
struct s_TrFncArgs {
  T* worker;
  int index;
  Interval1D interval;
};

template <class T>
constexpr size_t TrStackBytes() {
  if constexpr (requires { T::kStackTR; })
    return T::kStackTR;
  else
    return 0;
}

template <class T>
int TrFncThread(void* data) {
  s_TrFncArgs<T>* a = static_cast<s_TrFncArgs<T>*>(data);
  TrFnc<T>(a->worker, a->index, a->interval);
  return 0;
}

// The exact integer ceiling of n / count; no empty interval gets a thread.
inline int TrChunk(int n, int count) { return n <= 0 ? 0 : int(((long long)n + count - 1) / count); }

template <class T>
void TrEvalClass(T& worker, int count) {
  if (count == -1) count = worker.CountTR() > worker.SerialTR() ? Thread::Count() : 1;
  // A platform may report no processors: the calling thread then does the whole loop.
  if (count < 1) count = 1;
  g_tr_cnt = count;
  worker.PrepareTR(count);
  // Per-thread state that could not be had: the calling thread does the whole loop rather than
  // threads sharing one list.
  if (g_tr_cnt < 2) count = g_tr_cnt = 1;
  int n = worker.CountTR();
  s_TrFncArgs<T>* args = nullptr;
  if (count > 1) {
    args = static_cast<s_TrFncArgs<T>*>(malloc(sizeof(s_TrFncArgs<T>) * size_t(count)));
    if (!args) count = 1;  // the threads' intervals run on the calling thread instead
  }
  if (count == 1) {
    worker.EvalTR(Interval1D(0, n));
  } else {
    int chunk = TrChunk(n, count);
    Container<Thread> threads;
    for (int j = 0; j < count && (long long)j * chunk < n; ++j) {
      int start = j * chunk;
      args[j] = s_TrFncArgs<T>{&worker, j, Interval1D(start, n - start < chunk ? n - start : chunk)};
      Thread* t = new Thread;
      if (t->Create(TrFncThread<T>, &args[j], TrStackBytes<T>()) == 1) {
        threads.AddOwned(t, count);
        continue;
      }
      // No thread to be had: the interval is not lost, the calling thread does it.
      delete t;
      const int caller = g_trI;
      TrFncThread<T>(&args[j]);
      g_trI = caller;
    }
    for (int j = 0; j < threads.count; ++j) threads.items[j]->Join(nullptr);
    threads.Reset();
    free(args);
  }
  worker.EndTR();
}
