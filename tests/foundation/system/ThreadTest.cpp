/*
 * Checks starting, joining and comparing threads, sleeping, the recursive mutex, the restartable
 * BThread and the replaceable processor count. The thread functions leave their traces in counters
 * that the tests read to see what ran. A BThread and its owner share the flags stop and running:
 * the owner sets stop, Main polls it, and WaitForEnd joins.
 */
#include "foundation/system/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace thread_test {

namespace {
int Increment(void* p) {
  static_cast<std::atomic<int>*>(p)->fetch_add(1);
  return 7;
}

struct Spinner : BThread {
  std::atomic<int> loops{0};
  int Main() override {
    while (!stop) {
      ++loops;
      Thread::Sleep(1, nullptr);
    }
    return 5;
  }
  // Has to stop and join here: Main still uses loops, which is destroyed once this body ends, so a
  // join in the base destructor would come too late.
  ~Spinner() override {
    stop = true;
    WaitForEnd();
  }
};

struct Once : BThread {
  int runs = 0;
  int Main() override { return ++runs; }
};
}  // namespace

TEST(Thread, CreateJoinAndCompare) {
  // Outlives the threads: b's destructor joins a thread that still counts into it.
  std::atomic<int> hits{0};
  Thread a, b;
  EXPECT_TRUE(a == b);
  int code = -1;
  EXPECT_EQ(a.Join(&code), 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(a.Create(Increment, &hits), 1);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == a);
  // A second Create waits for the first thread before replacing it.
  EXPECT_EQ(a.Create(Increment, &hits), 1);
  EXPECT_EQ(a.Join(&code), 1);
  EXPECT_EQ(code, 0) << "the function's own result is not kept";
  EXPECT_EQ(hits.load(), 2);
  EXPECT_EQ(a.Join(&code), 0);
  b.Create(Increment, &hits);  // the destructor joins it
}

TEST(Thread, SleepReportsWhatRemains) {
  unsigned r = 99;
  EXPECT_EQ(Thread::Sleep(0, &r), 1);
  EXPECT_EQ(r, 0u);
  r = 99;
  EXPECT_EQ(Thread::Sleep(3, &r), 1);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(Thread::_Yield(), 0);
}

TEST(Mutex, IsRecursiveAndTryLockNeverWaits) {
  Mutex m;
  EXPECT_EQ(m._Lock(), 1);
  EXPECT_EQ(m.TryLock(), 1);
  int other = 0;
  // A second thread is needed, since the owner may lock again. The 3 means that another thread
  // holds the mutex.
  std::thread t([&] { other = m.TryLock(); });
  t.join();
  EXPECT_EQ(other, 3);
  EXPECT_EQ(m.Unlock(), 1);
  std::thread t2([&] { other = m.TryLock(); });
  t2.join();
  EXPECT_EQ(other, 3) << "one lock is still held";
  EXPECT_EQ(m.Unlock(), 1);
  std::thread t3([&] {
    other = m.TryLock();
    if (other == 1) m.Unlock();
  });
  t3.join();
  EXPECT_EQ(other, 1);
}

TEST(BThread, StartsStopsAndRestarts) {
  Once never;
  EXPECT_EQ(never.WaitForEnd(), 0);
  EXPECT_TRUE(never.StartDebug());
  EXPECT_EQ(never.runs, 1);

  Spinner s;
  // The second round shows that Start clears the stop left by the first. Otherwise Main would
  // return at once and the wait for loops would never end.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(s.Start());
    while (s.loops.load() == 0) Thread::Sleep(1, nullptr);
    EXPECT_TRUE(s.running.load());
    s.stop = true;
    EXPECT_EQ(s.WaitForEnd(), 0);
    EXPECT_FALSE(s.running.load());
    EXPECT_TRUE(s.stop.load());
    s.loops = 0;
  }

  Once o;
  EXPECT_TRUE(o.Start());
  o.WaitForEnd();
  EXPECT_EQ(o.runs, 1);
  EXPECT_TRUE(o.stop.load()) << "a run that ended sets stop";
}

TEST(Thread, ProcessorCountComesThroughTheSeam) {
  auto saved = Thread::s_platfCount;
  Thread::s_platfCount = [] { return 16; };
  EXPECT_EQ(Thread::Count(), 16);
  Thread::s_platfCount = saved;
  EXPECT_GE(g_tr_cnt, 1);
  EXPECT_EQ(g_trI, -1);
}

}  // namespace thread_test
