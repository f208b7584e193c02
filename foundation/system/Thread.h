#pragma once
// Platform threads, the recursive lock, the base of an object that runs one job on a thread
// of its own, and the two globals of the parallel loop.

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

// Worker count of the parallel loop that runs or ran last; the processor count at load.
extern int g_tr_cnt;
// Number of the interval this thread works on; -1 on every thread that is not a loop worker.
extern thread_local int g_trI;

class Thread {
public:
  Thread();
  ~Thread();
  Thread(Thread const&) = delete;
  Thread& operator=(Thread const&) = delete;

  // 1 when the thread runs, 0 when the platform made none. stackBytes 0 takes the platform's
  // size (8 MB on Linux): a smaller one suits short workers, whose stacks the platform then
  // keeps for the next thread instead of unmapping them.
  int Create(int (*fn)(void*), void* data, size_t stackBytes = 0);
  int Join(int* code);
  bool operator==(Thread const& other) const;
  bool Running() const { return started; }

  static int Sleep(unsigned ms, unsigned* remaining);
  static int _Yield();
  // The processor count as the platform reports it (it may report 0).
  static int Count();

  // Where Count() asks the platform; tests point it elsewhere to act as machines of any size.
  static int (*s_platfCount)();

private:
  static void* Start(void* self);

  pthread_t id{};
  bool started = false;
  int (*fn)(void*) = nullptr;
  void* data = nullptr;
};

class Mutex {
public:
  Mutex();
  ~Mutex();
  Mutex(Mutex const&) = delete;
  Mutex& operator=(Mutex const&) = delete;

  int _Lock();
  int TryLock();
  int Unlock();

private:
  std::recursive_mutex mutex;
};

class BThread {
public:
  BThread();
  virtual ~BThread();
  virtual bool Start();
  virtual bool StartDebug();
  virtual int Main() = 0;

  int WaitForEnd();
  static int MainThreadFunc(void* self);

  // Read by the job's thread while the owner writes them, hence atomic.
  std::atomic<bool> stop;
  Thread thread;
  std::atomic<bool> running;
};
