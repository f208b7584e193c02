/*
 * Wraps pthreads and a recursive mutex, and runs a BThread's job on a thread of its own. Create
 * stores a function and its argument in the Thread object, and the new thread reads them back
 * through that object's address, so the object must stay in place until Join. BThread passes
 * itself as the argument; owner and job share its atomic flags stop and running.
 */
#include "foundation/system/Thread.h"

#include <chrono>
#include <sched.h>

static int PlatfProcessorCount() { return int(std::thread::hardware_concurrency()); }

int (*Thread::s_platfCount)() = PlatfProcessorCount;

// A platform that reports no processors still has the one that runs this code.
int g_tr_cnt = PlatfProcessorCount() < 1 ? 1 : PlatfProcessorCount();
thread_local int g_trI = -1;

Thread::Thread() {}

Thread::~Thread() { Join(nullptr); }

void* Thread::Start(void* self) {
  Thread* t = static_cast<Thread*>(self);
  t->fn(t->data);
  return nullptr;
}

int Thread::Create(int (*f)(void*), void* d, size_t stackBytes) {
  // An earlier thread must end before its fn, data and id are overwritten.
  Join(nullptr);
  fn = f;
  data = d;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  // A size the platform refuses leaves its own.
  if (stackBytes > 0) pthread_attr_setstacksize(&attr, stackBytes);
  // started records that a join is still owed, not that fn is still running; Join clears it,
  // because joining one pthread twice is undefined.
  started = pthread_create(&id, &attr, Start, this) == 0;
  pthread_attr_destroy(&attr);
  return started ? 1 : 0;
}

int Thread::Join(int* code) {
  if (!started) return 0;
  pthread_join(id, nullptr);
  started = false;
  if (code) *code = 0;
  return 1;
}

bool Thread::operator==(Thread const& other) const {
  if (!started || !other.started) return !started && !other.started;
  return pthread_equal(id, other.id) != 0;
}

int Thread::Sleep(unsigned ms, unsigned* remaining) {
  if (ms == 0) {
    if (remaining) *remaining = 0;
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  if (remaining) {
    long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    // Whole milliseconds, rounded down: 2.9 ms slept of 5 count as 2 and leave 3.
    long long elapsed = ns / 1000000;
    *remaining = elapsed >= (long long)ms ? 0u : unsigned(ms - elapsed);
  }
  return 1;
}

int Thread::_Yield() { return sched_yield(); }

int Thread::Count() { return s_platfCount(); }

Mutex::Mutex() {}
Mutex::~Mutex() {}

int Mutex::_Lock() {
  mutex.lock();
  return 1;
}

int Mutex::TryLock() { return mutex.try_lock() ? 1 : 3; }

int Mutex::Unlock() {
  mutex.unlock();
  return 1;
}

BThread::BThread() : stop(false), running(false) {}

BThread::~BThread() {}

bool BThread::Start() {
  stop = false;
  // Set before Create, since a short job may end and clear running before Create returns.
  running = true;
  if (thread.Create(MainThreadFunc, this) == 1) return true;
  running = false;
  stop = true;
  return false;
}

int BThread::MainThreadFunc(void* self) {
  BThread* b = static_cast<BThread*>(self);
  b->running = true;
  int code = b->Main();
  b->running = false;
  b->stop = true;
  return code;
}

int BThread::WaitForEnd() {
  // A finished job has already cleared running, but its thread still needs the join.
  if (!running && !thread.Running()) return 0;
  int code = 0;
  thread.Join(&code);
  stop = true;
  running = false;
  return code;
}

bool BThread::StartDebug() {
  stop = false;
  Main();
  return true;
}
