#pragma once
// A write run by a user without privileges. The tests run as root here and in CI, where every
// file may be written, so the write runs in a child process that gives up root for the user
// "nobody"; run as another user, the child stays that user. The answer is the writer's own; a
// child that dies or cannot give up root reports false with crashed set.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>

#include "support/ChildRun.h"

// The user the write runs as, and a third user who owns files neither may write.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr uid_t kOtherUid = 65533;

inline bool RunsAsRoot() { return geteuid() == 0; }
inline uid_t WriterUid() { return RunsAsRoot() ? kUnprivilegedUid : geteuid(); }
inline gid_t WriterGid() { return RunsAsRoot() ? gid_t(kUnprivilegedUid) : getegid(); }

inline bool WriteAsUnprivileged(const std::function<bool()>& write, bool& crashed) {
  return RunInChild(
      [] {
        return !RunsAsRoot() || (setgroups(0, nullptr) == 0 && setgid(WriterGid()) == 0 && setuid(WriterUid()) == 0);
      },
      write, crashed);
}
