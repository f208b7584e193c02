#include "foundation/gates/FileGateIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<unsigned> s_tempSerial{0};

// The file a write to path replaces: the file a link points to, so that the link stays a link.
void ReplacedTarget(const char* path, DynamicString<char>& target) {
  target.SetString(path);
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return;
  char resolved[PATH_MAX];
  if (realpath(path, resolved)) target.SetString(resolved);
}

}  // namespace

std::FILE* FileGateOpenWrite(const char* path, DynamicString<char>& temp) {
  temp.Reset();
  if (!path || !path[0]) return nullptr;
  struct stat st;
  const bool exists = stat(path, &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return nullptr;
  if (exists && !S_ISREG(st.st_mode)) return std::fopen(path, "wb");
  DynamicString<char> target;
  ReplacedTarget(path, target);
  const char* t = target.Text();
  // The rename needs only the folder's permission: without asking, a file its user may not write
  // (read-only, or another user's) would be replaced and change hands.
  if (exists && access(t, W_OK) != 0) return nullptr;
  const char* slash = std::strrchr(t, '/');
  DynamicString<char> name;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name.Reset();
    if (slash) name.SetString(t, int(slash - t) + 1);
    name.PrintfAdd(64, ".~kelbo-%ld-%u.tmp", long(getpid()), s_tempSerial.fetch_add(1));
    const int fd = open(name.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    // The replacement keeps the permissions of the file it replaces.
    if (exists) fchmod(fd, st.st_mode & 07777);
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
      close(fd);
      unlink(name.Text());
      return nullptr;
    }
    temp.SetString(name);
    return f;
  }
  return nullptr;
}

bool FileGateFinish(std::FILE*& file, const char* path, DynamicString<char>& temp, bool ok) {
  if (!file) return false;
  const bool replacing = !temp.IsEmpty();
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  if (replacing) ok = ok && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  if (replacing) {
    DynamicString<char> target;
    if (ok && path) ReplacedTarget(path, target);
    ok = ok && path && std::rename(temp.Text(), target.Text()) == 0;
    if (!ok) std::remove(temp.Text());
    temp.Reset();
  }
  return ok;
}

bool FileGateWriteFile(const char* path, const void* data, size_t size) {
  DynamicString<char> temp;
  std::FILE* file = FileGateOpenWrite(path, temp);
  if (!file) return false;
  return FileGateFinish(file, path, temp, size == 0 || std::fwrite(data, 1, size, file) == size);
}

namespace {

// The write behind a stream of FileGateOpenReplacing.
struct s_Replacing {
  std::FILE* file = nullptr;
  DynamicString<char> path, temp;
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
  const bool ok = FileGateFinish(r->file, r->path.Text(), r->temp, !r->failed);
  delete r;
  return ok ? 0 : EOF;
}

}  // namespace

std::FILE* FileGateOpenReplacing(const char* path) {
  auto* r = new s_Replacing;
  r->file = FileGateOpenWrite(path, r->temp);
  if (r->file) {
    r->path.SetString(path);
    if (std::FILE* f = fopencookie(r, "wb", cookie_io_functions_t{nullptr, ReplacingWrite, ReplacingSeek, ReplacingClose}))
      return f;
    FileGateFinish(r->file, path, r->temp, false);
  }
  delete r;
  return nullptr;
}

bool FileGateClose(std::FILE*& file, int32_t& mode, const char* path, DynamicString<char>& temp, bool& failed) {
  const bool writing = mode == 1;
  const bool ok = !failed;
  mode = -1;
  failed = false;
  if (!file) {
    temp.Reset();
    return true;
  }
  if (writing) return FileGateFinish(file, path, temp, ok);
  std::fclose(file);
  file = nullptr;
  return true;
}
