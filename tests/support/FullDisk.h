#pragma once
// A write run as on a full disk: in a child process whose files may not grow past limit bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with EFBIG instead of killing the
// child). The answer is the writer's own result; a child that dies reports false as well, and
// crashed is set then.

#include <signal.h>
#include <sys/resource.h>

#include <functional>

#include "support/ChildRun.h"

// The child's limit: files may not grow past limit bytes.
inline bool LimitFileSize(rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit r{limit, limit};
  return setrlimit(RLIMIT_FSIZE, &r) == 0;
}

inline bool WriteOnFullDisk(const std::function<bool()>& write, bool& crashed, rlim_t limit = 1) {
  return RunInChild([limit] { return LimitFileSize(limit); }, write, crashed);
}
