#include "foundation/gates/FileGateIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<unsigned> s_tempSerial{0};

// The file a write to path replaces: the file a link points to, so that the link stays a link,
// also when that file does not exist yet. A dangling link is followed by hand, a relative one from
// its own folder; false for a loop of links or a name that cannot be looked at, so that no
// write replaces the link itself.
bool ReplacedTarget(const char* path, DynamicString<char>& target) {
  target.SetString(path);
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  char resolved[PATH_MAX];
  if (realpath(path, resolved)) {
    target.SetString(resolved);
    return true;
  }
  for (int hop = 0; hop < 40; ++hop) {
    char link[PATH_MAX];
    const ssize_t n = readlink(target.Text(), link, sizeof link - 1);
    if (n <= 0) return false;
    link[n] = 0;
    DynamicString<char> next;
    const char* slash = std::strrchr(target.Text(), '/');
    if (link[0] != '/' && slash) next.SetString(target.Text(), int(slash - target.Text()) + 1);
    next.AddString(link);
    target.SetString(next);
    if (lstat(target.Text(), &st) != 0) return errno == ENOENT;
    // A file there after all (realpath failed for another cause) is not guessed at.
    if (!S_ISLNK(st.st_mode)) return false;
  }
  return false;
}

// The names of a file's extended attributes (its ACL among them), each ending in a zero byte, in
// a buffer the caller frees (null for none); false where they cannot be listed. fd, when not -1,
// names the file instead of path.
bool ListAttributes(const char* path, int fd, char*& names, size_t& size) {
  names = nullptr;
  size = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t n = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path, nullptr, 0);
    // A file system without them holds none.
    if (n < 0) return errno == ENOTSUP;
    if (n == 0) return true;
    names = static_cast<char*>(std::malloc(size_t(n)));
    if (!names) return false;
    n = fd >= 0 ? flistxattr(fd, names, size_t(n)) : listxattr(path, names, size_t(n));
    if (n >= 0) {
      size = size_t(n);
      return true;
    }
    std::free(names);
    names = nullptr;
    // The list grew between the two calls.
    if (errno != ERANGE) return false;
  }
  return false;
}

bool Listed(const char* names, size_t size, const char* name) {
  for (size_t at = 0; at < size; at += std::strlen(names + at) + 1)
    if (std::strcmp(names + at, name) == 0) return true;
  return false;
}

// The temporary fd takes the extended attributes of the file at target, its ACL among them
// ("system.posix_acl_access"), and drops those the folder gave it (a default ACL); false where
// one cannot be read or set, and the rename would lose it.
bool TakeTargetsAttributes(int fd, const char* target) {
  char *theirs = nullptr, *mine = nullptr;
  size_t theirSize = 0, mySize = 0;
  bool ok = ListAttributes(target, -1, theirs, theirSize) && ListAttributes(nullptr, fd, mine, mySize);
  for (size_t at = 0; ok && at < mySize; at += std::strlen(mine + at) + 1)
    if (!Listed(theirs, theirSize, mine + at)) ok = fremovexattr(fd, mine + at) == 0;
  for (size_t at = 0; ok && at < theirSize; at += std::strlen(theirs + at) + 1) {
    const char* name = theirs + at;
    const ssize_t n = getxattr(target, name, nullptr, 0);
    char* value = n > 0 ? static_cast<char*>(std::malloc(size_t(n))) : nullptr;
    const ssize_t got = n > 0 && value ? getxattr(target, name, value, size_t(n)) : n;
    ok = got >= 0 && (n == 0 || got == n) && fsetxattr(fd, name, value, size_t(got), 0) == 0;
    std::free(value);
  }
  std::free(theirs);
  std::free(mine);
  return ok;
}

// The temporary takes the target's owner, group, mode, ACL and extended attributes; false where
// it cannot (another user's file, a group its writer is not in, an attribute it may not read or
// set), and the rename would give the file away or lose what it carries.
bool TakeTargetsOwnership(int fd, const char* target, const struct stat& st) {
  struct stat mine;
  if (fstat(fd, &mine) != 0) return false;
  if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && fchown(fd, st.st_uid, st.st_gid) != 0)
    return false;
  // The mode last: an ACL sets the group bits, which the mode then gives their own value again.
  if (!TakeTargetsAttributes(fd, target)) return false;
  if (fchmod(fd, st.st_mode & 07777) != 0 || fstat(fd, &mine) != 0) return false;
  return mine.st_uid == st.st_uid && mine.st_gid == st.st_gid && (mine.st_mode & 07777) == (st.st_mode & 07777);
}

bool ReadAllAt(int fd, char* data, size_t size, off_t at) {
  for (size_t done = 0; done < size;) {
    const ssize_t n = pread(fd, data + done, size - done, at + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// done counts the bytes that reached the file, also when the write fails part way.
bool WriteAllAt(int fd, const char* data, size_t size, off_t at, size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, at + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

// A target written in place: the new bytes wait in memory until the finish commits them.
struct s_InPlaceWrite {
  int fd = -1;
  bool readable = false;  // the old bytes can be read, and so kept aside
  char* data = nullptr;
  size_t size = 0, capacity = 0, at = 0;  // bytes written, room, the stream's position
  bool failed = false;                    // a write found no memory
  bool commit = false;                    // set by the finish when every write went through
};

namespace {

// Writes the gathered bytes into the target. What lies past the old end goes first, so that a
// full disk refuses it before an old byte changes; then the old bytes, kept aside, are written
// over, and the file is cut to its new length. Any failure puts back what changed.
bool CommitInPlace(s_InPlaceWrite& w) {
  struct stat st;
  if (fstat(w.fd, &st) != 0 || st.st_size < 0) return false;
  const size_t old = size_t(st.st_size), n = w.size;
  char* saved = nullptr;
  if (old > 0 && w.readable) {
    saved = static_cast<char*>(std::malloc(old));
    if (!saved || !ReadAllAt(w.fd, saved, old, 0)) {
      std::free(saved);
      return false;
    }
  }
  size_t done = 0;
  if (n > old && !WriteAllAt(w.fd, w.data + old, n - old, off_t(old), done)) {
    // Only the growth was written: the old bytes are untouched.
    (void)!ftruncate(w.fd, off_t(old));
    std::free(saved);
    return false;
  }
  bool cut = false;
  bool ok = WriteAllAt(w.fd, w.data, std::min(old, n), 0, done);
  if (ok && n < old) ok = cut = ftruncate(w.fd, off_t(n)) == 0;
  ok = ok && fsync(w.fd) == 0;
  if (!ok) {
    size_t ignored = 0;
    if (saved) {
      WriteAllAt(w.fd, saved, done, 0, ignored);
      if (cut) WriteAllAt(w.fd, saved + n, old - n, off_t(n), ignored);
    }
    (void)!ftruncate(w.fd, off_t(old));
    fsync(w.fd);
  }
  std::free(saved);
  return ok;
}

ssize_t InPlaceWrite(void* cookie, const char* data, size_t size) {
  auto& w = *static_cast<s_InPlaceWrite*>(cookie);
  if (size == 0) return 0;
  if (w.at > SIZE_MAX - size) return w.failed = true, 0;
  const size_t end = w.at + size;
  if (end > w.capacity) {
    size_t room = std::max(end, w.capacity + w.capacity / 2);
    room = std::max(room, size_t(65536));
    char* grown = static_cast<char*>(std::realloc(w.data, room));
    if (!grown) return w.failed = true, 0;
    w.data = grown;
    w.capacity = room;
  }
  // A seek past the end leaves a gap that reads as zeros, as in a file.
  if (w.at > w.size) std::memset(w.data + w.size, 0, w.at - w.size);
  std::memcpy(w.data + w.at, data, size);
  w.at = end;
  w.size = std::max(w.size, end);
  return ssize_t(size);
}

int InPlaceSeek(void* cookie, off64_t* at, int whence) {
  auto& w = *static_cast<s_InPlaceWrite*>(cookie);
  const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(w.at) : off64_t(w.size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (*at < -base) return -1;
  *at += base;
  w.at = size_t(*at);
  return 0;
}

int InPlaceClose(void* cookie) {
  auto* w = static_cast<s_InPlaceWrite*>(cookie);
  // A stream closed without a finish that vouches for it writes nothing.
  const bool ok = !w->commit || (!w->failed && CommitInPlace(*w));
  std::free(w->data);
  close(w->fd);
  delete w;
  return ok ? 0 : EOF;
}

// The write of a target that stays where it is: its inode keeps owner, group, mode and names.
std::FILE* OpenInPlace(const char* target, s_FileGateWrite& out) {
  auto* w = new s_InPlaceWrite;
  w->fd = open(target, O_RDWR | O_CLOEXEC);
  w->readable = w->fd >= 0;
  // A file its user may write but not read is written without its old bytes kept aside.
  if (w->fd < 0 && errno == EACCES) w->fd = open(target, O_WRONLY | O_CLOEXEC);
  std::FILE* f =
      w->fd >= 0
          ? fopencookie(w, "wb", cookie_io_functions_t{nullptr, InPlaceWrite, InPlaceSeek, InPlaceClose})
          : nullptr;
  if (!f) {
    if (w->fd >= 0) close(w->fd);
    delete w;
    return nullptr;
  }
  out.inPlace = w;
  return f;
}

}  // namespace

std::FILE* FileGateOpenWrite(const char* path, s_FileGateWrite& w) {
  w.Reset();
  if (!path || !path[0]) return nullptr;
  struct stat st;
  const bool exists = stat(path, &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (exists && !S_ISREG(st.st_mode)) return std::fopen(path, "wb");
  DynamicString<char> target;
  if (!ReplacedTarget(path, target)) return nullptr;
  const char* t = target.Text();
  // The rename needs only the folder's permission: without asking, a file its user may not write
  // (read-only, or another user's) would be replaced and change hands.
  if (exists && access(t, W_OK) != 0) return nullptr;
  // A rename would leave the file's other names on the old bytes.
  if (exists && st.st_nlink > 1) return OpenInPlace(t, w);
  const char* slash = std::strrchr(t, '/');
  DynamicString<char> name;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name.Reset();
    if (slash) name.SetString(t, int(slash - t) + 1);
    name.PrintfAdd(64, ".~kelbo-%ld-%u.tmp", long(getpid()), s_tempSerial.fetch_add(1));
    const int fd = open(name.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      // A folder that takes no new file still lets its files be written.
      return exists ? OpenInPlace(t, w) : nullptr;
    }
    if (exists && !TakeTargetsOwnership(fd, t, st)) {
      close(fd);
      unlink(name.Text());
      return OpenInPlace(t, w);
    }
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
      close(fd);
      unlink(name.Text());
      return nullptr;
    }
    w.temp.SetString(name);
    return f;
  }
  return nullptr;
}

bool FileGateFinish(std::FILE*& file, const char* path, s_FileGateWrite& w, bool ok) {
  if (!file) return false;
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  if (s_InPlaceWrite* in = w.inPlace) {
    in->commit = ok;
    w.Reset();
    // The close writes the target (the stream's cookie goes with it).
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    return ok;
  }
  const bool replacing = !w.temp.IsEmpty();
  if (replacing) ok = ok && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  if (replacing) {
    DynamicString<char> target;
    ok = ok && path && ReplacedTarget(path, target) && std::rename(w.temp.Text(), target.Text()) == 0;
    if (!ok) std::remove(w.temp.Text());
    w.Reset();
  }
  return ok;
}

bool FileGateWriteFile(const char* path, const void* data, size_t size) {
  s_FileGateWrite w;
  std::FILE* file = FileGateOpenWrite(path, w);
  if (!file) return false;
  return FileGateFinish(file, path, w, size == 0 || std::fwrite(data, 1, size, file) == size);
}

namespace {

// The write behind a stream of FileGateOpenReplacing.
struct s_Replacing {
  std::FILE* file = nullptr;
  DynamicString<char> path;
  s_FileGateWrite w;
  bool failed = false;
};

ssize_t ReplacingWrite(void* cookie, const char* data, size_t size) {
  auto& r = *static_cast<s_Replacing*>(cookie);
  if (size == 0 || std::fwrite(data, 1, size, r.file) == size) return ssize_t(size);
  r.failed = true;
  return 0;
}

int ReplacingSeek(void* cookie, off64_t* at, int whence) {
  auto& r = *static_cast<s_Replacing*>(cookie);
  if (fseeko(r.file, *at, whence) != 0) return -1;
  *at = ftello(r.file);
  return *at < 0 ? -1 : 0;
}

int ReplacingClose(void* cookie) {
  auto* r = static_cast<s_Replacing*>(cookie);
  const bool ok = FileGateFinish(r->file, r->path.Text(), r->w, !r->failed);
  delete r;
  return ok ? 0 : EOF;
}

}  // namespace

std::FILE* FileGateOpenReplacing(const char* path) {
  auto* r = new s_Replacing;
  r->file = FileGateOpenWrite(path, r->w);
  if (r->file) {
    r->path.SetString(path);
    if (std::FILE* f = fopencookie(r, "wb", cookie_io_functions_t{nullptr, ReplacingWrite, ReplacingSeek, ReplacingClose}))
      return f;
    FileGateFinish(r->file, path, r->w, false);
  }
  delete r;
  return nullptr;
}

bool FileGateClose(std::FILE*& file, int32_t& mode, const char* path, s_FileGateWrite& w, bool& failed) {
  const bool writing = mode == 1;
  const bool ok = !failed;
  mode = -1;
  failed = false;
  if (!file) {
    w.Reset();
    return true;
  }
  if (writing) return FileGateFinish(file, path, w, ok);
  std::fclose(file);
  file = nullptr;
  return true;
}
