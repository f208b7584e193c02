#pragma once
// A run in a child process, for a condition a test must not put on itself (a file size limit, a
// memory limit, another user): prepare sets it up in the child, then run gives the answer. A
// child whose prepare fails or that dies (an abort) reports false with crashed set.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline bool RunInChild(const std::function<bool()>& prepare, const std::function<bool()>& run, bool& crashed) {
  crashed = false;
  const pid_t pid = fork();
  if (pid == 0) {
    if (!prepare()) _exit(3);
    _exit(run() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return crashed = true, false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return crashed = true, false;
  return WEXITSTATUS(status) == 0;
}
