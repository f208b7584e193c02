#include "foundation/gates/FileGateIo.h"

#include <sys/stat.h>

bool FileGateFinish(std::FILE*& file, const char* path, bool ok) {
  if (!file) return false;
  struct stat st;
  const bool regular = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  ok = std::fflush(file) == 0 && ok;
  ok = !std::ferror(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  if (!ok && regular && path) std::remove(path);
  return ok;
}

bool FileGateWriteFile(const char* path, const void* data, size_t size) {
  std::FILE* file = path ? std::fopen(path, "wb") : nullptr;
  if (!file) return false;
  return FileGateFinish(file, path, size == 0 || std::fwrite(data, 1, size, file) == size);
}

bool FileGateClose(std::FILE*& file, int32_t& mode, const char* path, bool& failed) {
  const bool writing = mode == 1;
  const bool ok = !failed;
  mode = -1;
  failed = false;
  if (!file) return true;
  if (writing) return FileGateFinish(file, path, ok);
  std::fclose(file);
  file = nullptr;
  return true;
}
