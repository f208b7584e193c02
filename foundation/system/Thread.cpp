#include "foundation/system/Thread.h"

#include <chrono>
#include <sched.h>

static int PlatfProcessorCount() { return int(std::thread::hardware_concurrency()); }

int (*Thread::s_platfCount)() = PlatfProcessorCount;

// A platform that reports no processors still has the one that runs this code.
int g_tr_cnt = PlatfProcessorCount() < 1 ? 1 : PlatfProcessorCount();
thread_local int g_trI = -1;

Thread::Thread() : thread(nullptr) {}

Thread::~Thread() {
  Join(nullptr);
  delete thread;
}

int Thread::Create(int (*fn)(void*), void* data) {
  if (thread && thread->joinable()) thread->join();
  std::thread* t = new std::thread([fn, data] { fn(data); });
  delete thread;
  thread = t;
  return 1;
}

int Thread::Join(int* code) {
  if (!thread || !thread->joinable()) return 0;
  thread->join();
  if (code) *code = 0;
  delete thread;
  thread = nullptr;
  return 1;
}

bool Thread::operator==(Thread const& other) const {
  if (!thread || !other.thread) return !thread && !other.thread;
  return thread->get_id() == other.thread->get_id();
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
  running = true;
  return thread.Create(MainThreadFunc, this) == 1;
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
  if (!running && !thread.thread) return 0;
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
