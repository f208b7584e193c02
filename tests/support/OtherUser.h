#pragma once
// A write run by a user without privileges. The tests run as root here and in CI, where every
// file may be written, so the write runs in a child process that gives up root for the user
// "nobody", who also belongs to a team group; run as another user, the child stays that user. The
// answer is the writer's own; a child that dies or cannot give up root reports false with crashed
// set.

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "support/ChildRun.h"

// The user the write runs as, a third user who owns files neither may write, and a group the
// writer shares with the third user (a team folder's).
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr uid_t kOtherUid = 65533;
inline constexpr gid_t kTeamGid = 65532;

inline bool RunsAsRoot() { return geteuid() == 0; }
inline uid_t WriterUid() { return RunsAsRoot() ? kUnprivilegedUid : geteuid(); }
inline gid_t WriterGid() { return RunsAsRoot() ? gid_t(kUnprivilegedUid) : getegid(); }

// The child's step from root to the writer; nothing for a child that is not root.
inline bool BecomeWriter() {
  const gid_t team = kTeamGid;
  return !RunsAsRoot() || (setgroups(1, &team) == 0 && setgid(WriterGid()) == 0 && setuid(WriterUid()) == 0);
}

inline bool WriteAsUnprivileged(const std::function<bool()>& write, bool& crashed) {
  return RunInChild(BecomeWriter, write, crashed);
}

// A file as a user or a team holds it: its owner, group and mode, and its folder's owner and mode
// (the folder of the same group).
struct HeldFile {
  const char* what;
  uid_t owner, folderOwner;
  gid_t group;
  mode_t mode, folderMode;

  // Only root can give a file to another user.
  bool CanMake() const { return RunsAsRoot() || (owner == WriterUid() && folderOwner == WriterUid()); }
  // Writes text to path and gives it and its folder dir (made when missing) their owners and
  // modes; false where one cannot be given.
  bool Make(const std::string& dir, const std::string& path, const std::string& text) const {
    mkdir(dir.c_str(), 0755);
    std::ofstream(path, std::ios::binary) << text;
    return chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), mode) == 0 &&
           chown(dir.c_str(), folderOwner, group) == 0 && chmod(dir.c_str(), folderMode) == 0;
  }
  // The file kept its owner, group and mode.
  bool Kept(const std::string& path) const {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_uid == owner && st.st_gid == group &&
           (st.st_mode & 07777) == mode;
  }
};
