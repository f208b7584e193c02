#pragma once
// A run with little memory to spare: in a child process whose address space may grow by room
// bytes past what it holds when it starts (RLIMIT_AS), so the limit bites alike in a plain and in
// a sanitized build, whose runtime holds terabytes of reserved address space. The answer is
// run's own; a child that dies (an abort where the memory ran out) reports false with crashed set.

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>

#include "support/ChildRun.h"

inline bool RunWithMemoryRoom(size_t room, const std::function<bool()>& run, bool& crashed) {
  return RunInChild(
      [room] {
        unsigned long long pages = 0;
        std::FILE* f = std::fopen("/proc/self/statm", "r");
        if (!f) return false;
        const bool read = std::fscanf(f, "%llu", &pages) == 1;
        std::fclose(f);
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + room;
        rlimit r{limit, limit};
        return read && setrlimit(RLIMIT_AS, &r) == 0;
      },
      run, crashed);
}
