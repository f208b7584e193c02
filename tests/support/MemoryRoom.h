#pragma once
// A run with little memory to spare: in a child process whose address space may grow by room
// bytes past what it holds when it starts (RLIMIT_AS), so the limit bites alike in a plain and in
// a sanitized build, whose runtime holds terabytes of reserved address space. The answer is
// run's own; a child that dies (an abort where the memory ran out) reports false with crashed set.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>

inline bool RunWithMemoryRoom(size_t room, const std::function<bool()>& run, bool& crashed) {
  crashed = false;
  const pid_t pid = fork();
  if (pid == 0) {
    unsigned long long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%llu", &pages) != 1) _exit(3);
    std::fclose(f);
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
    rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
    _exit(run() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return crashed = true, false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return crashed = true, false;
  return WEXITSTATUS(status) == 0;
}
