/*
 * Checks how TrEvalClass divides items among workers, which index each worker sees, and how the
 * worker count is chosen when -1 is passed. Recorder plays the object being evaluated: PrepareTR
 * sizes its tables, EvalTR notes the interval and index of each worker, and EndTR counts the end.
 * The tests read these notes only after TrEvalClass has returned.
 */
#include "foundation/system/TrEvalClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr_eval_class_test {

namespace {
// Records which interval each worker took and which worker index it saw.
struct Recorder {
  int n = 0;
  int serial = 15;
  int prepared = -1;
  int ended = 0;
  std::vector<Interval1D> got;  // one slot per worker, written only by that worker
  std::vector<int> seen;
  std::vector<int> cntInLoop;   // g_tr_cnt as each worker saw it
  std::vector<int> owner;       // per item: the worker that processed it

  int CountTR() const { return n; }
  int SerialTR() const { return serial; }
  void PrepareTR(int count) {
    prepared = count;
    // One slot more than there are workers: the last is for a run on the calling thread, where
    // g_trI is -1. Sizing everything here lets the workers write to separate elements without a
    // lock.
    got.assign(count + 1, Interval1D());
    // Marks a slot as untouched with -2, because -1 is a real value of g_trI.
    seen.assign(count + 1, -2);
    cntInLoop.assign(count + 1, 0);
    owner.assign(n, -2);
  }
  void EvalTR(Interval1D r) {
    int slot = g_trI < 0 ? int(got.size()) - 1 : g_trI;
    got[slot] = r;
    seen[slot] = g_trI;
    cntInLoop[slot] = g_tr_cnt;
    for (int i = r.start; i < r.start + r.count; ++i) owner[i] = g_trI;
  }
  void EndTR() { ++ended; }
};

// Replaces the processor count for one scope; the destructor restores it even when an ASSERT
// leaves the test early.
struct Machine {
  explicit Machine(int (*count)()) : saved(Thread::s_platfCount) { Thread::s_platfCount = count; }
  ~Machine() { Thread::s_platfCount = saved; }
  int (*saved)();
};

// Skips the extra last slot and the workers that got no interval, whose start is still negative.
std::vector<Interval1D> Used(Recorder const& r) {
  std::vector<Interval1D> u;
  for (size_t j = 0; j + 1 < r.got.size(); ++j)
    if (r.got[j].start >= 0) u.push_back(r.got[j]);
  return u;
}
}  // namespace

TEST(TrEvalClass, SplitsIntoEqualContiguousIntervals) {
  struct C { int n, count; std::vector<Interval1D> want; };
  for (C c : {C{10, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}}}, C{5, 8, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
              C{0, 4, {}}, C{16, 16, std::vector<Interval1D>(16)}, C{7, 2, {{0, 4}, {4, 3}}},
              C{9, 3, {{0, 3}, {3, 3}, {6, 3}}}}) {
    // The table holds only 16 default intervals for this case; they become one item per worker
    // here.
    if (c.n == 16)
      for (int j = 0; j < 16; ++j) c.want[j] = Interval1D(j, 1);
    Recorder r;
    r.n = c.n;
    TrEvalClass(r, c.count);
    EXPECT_EQ(Used(r), c.want) << c.n << " items, " << c.count << " workers";
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(g_tr_cnt, c.count);
    for (size_t j = 0; j + 1 < r.got.size(); ++j)
      if (r.got[j].start >= 0) {
        EXPECT_EQ(r.seen[j], int(j));
      }
    // The interval length is n / count rounded up. For 10 items and 4 workers it is (10 + 3) / 4 =
    // 3, so item 9 belongs to worker 3, which gets just that one.
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(r.owner[i], i / ((c.n + c.count - 1) / c.count));
  }
  EXPECT_EQ(g_trI, -1) << "the calling thread is no worker";
}

// A worker may ask for its threads' stack size. A size no platform can give makes no thread:
// the calling thread then runs each interval under its worker number, and nothing is lost.
template <size_t S>
struct StackRecorder : Recorder {
  static constexpr size_t kStackTR = S;
};

template <class R>
void ExpectTheSplitOfTenIntoFour() {
  R r;
  r.n = 10;
  TrEvalClass(r, 4);
  EXPECT_EQ(Used(r), (std::vector<Interval1D>{{0, 3}, {3, 3}, {6, 3}, {9, 1}})) << R::kStackTR;
  for (int j = 0; j < 4; ++j) EXPECT_EQ(r.seen[j], j) << R::kStackTR;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.owner[i], i / 3) << R::kStackTR;
  EXPECT_EQ(r.ended, 1);
  EXPECT_EQ(g_trI, -1) << "the calling thread is no worker afterwards";
}

TEST(TrEvalClass, StackSizeOfTheWorkersOrNoThreadAtAll) {
  ExpectTheSplitOfTenIntoFour<StackRecorder<size_t(1) << 20>>();
  ExpectTheSplitOfTenIntoFour<StackRecorder<size_t(1) << 50>>();
}

TEST(TrEvalClass, ChoosesTheCountFromTheProcessorsAboveTheThreshold) {
  struct C { int processors, n, wantCount; };
  // Static, so that the lambda can read it without a capture; a lambda with captures would not
  // convert to the plain function pointer.
  static int processors;
  Machine m([] { return processors; });
  // SerialTR returns 15, so 15 items stay on one worker and 16 are split. Processor counts of 0
  // and -3 are treated as 1.
  for (C c : {C{1, 100, 1}, C{2, 100, 2}, C{16, 100, 16}, C{16, 15, 1}, C{16, 16, 16}, C{0, 100, 1}, C{-3, 100, 1}}) {
    processors = c.processors;
    Recorder r;
    r.n = c.n;
    TrEvalClass(r, -1);
    EXPECT_EQ(r.prepared, c.wantCount) << c.processors << " processors, " << c.n << " items";
    EXPECT_EQ(g_tr_cnt, c.wantCount);
    for (size_t j = 0; j < r.got.size(); ++j)
      if (r.got[j].start >= 0) {
        EXPECT_EQ(r.cntInLoop[j], c.wantCount);
      }
    EXPECT_EQ(r.ended, 1);
    for (int i = 0; i < c.n; ++i) ASSERT_NE(r.owner[i], -2) << "item " << i << " was skipped";
    if (c.wantCount == 1) {
      EXPECT_EQ(r.got.back(), Interval1D(0, c.n));
      EXPECT_EQ(r.seen.back(), -1) << "one worker runs on the calling thread";
    }
  }
}

TEST(TrEvalClass, NullWorkerOnlySetsTheIndex) {
  int seen = -5;
  std::thread t([&] {
    // Called on a separate thread to show that the index is kept per thread: it is 3 there and
    // still -1 here.
    TrFnc<Recorder>(nullptr, 3, Interval1D(0, 1));
    seen = g_trI;
  });
  t.join();
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(g_trI, -1);
}

}  // namespace tr_eval_class_test
