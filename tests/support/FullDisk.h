#pragma once
// A write run as on a full disk: in a child process whose files may not grow past limit bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with EFBIG instead of killing the
// child). The answer is the writer's own result; a child that dies reports false as well, and
// crashed is set then.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline bool WriteOnFullDisk(const std::function<bool()>& write, bool& crashed, rlim_t limit = 1) {
  crashed = false;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(3);
    _exit(write() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return crashed = true, false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return crashed = true, false;
  return WEXITSTATUS(status) == 0;
}
