#pragma once
// The file moves shared by every writer of a user's data and by the gates that keep a stdio file:
// a mode of -1 closed, 0 reading, 1 writing; a move in the wrong mode fails, and an empty move
// succeeds without touching the file. A write counts only when every step reached the file (the
// open, each write, the flush and the close); a file left partial by a failed write is removed,
// so nobody later reads it as whole. Only a regular file is ever removed: a device (a full disk
// stand-in such as /dev/full) or a pipe stays.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Ends a file opened for writing: the flush, the error flag and the close are checked along with
// ok (every write went through); on any failure a regular file at path is removed. file is null
// after; a null file is a failed open.
bool FileGateFinish(std::FILE*& file, const char* path, bool ok);

// The whole of a write of size bytes to path ("wb"), finished as above.
bool FileGateWriteFile(const char* path, const void* data, size_t size);

// A gate's close: in writing mode as FileGateFinish, ok unless a write failed (failed, reset
// here); in reading mode the file is closed and true returned.
bool FileGateClose(std::FILE*& file, int32_t& mode, const char* path, bool& failed);

// A failed write marks failed, so the close that follows removes the partial file.
inline bool FileGateWrite(std::FILE* file, int32_t mode, const void* data, unsigned long long size,
                          bool& failed) {
  if (!file || mode != 1) return false;
  if (size == 0 || std::fwrite(data, 1, size_t(size), file) == size_t(size)) return true;
  failed = true;
  return false;
}

inline bool FileGateRead(std::FILE* file, int32_t mode, void* data, unsigned long long size) {
  if (!file || mode != 0) return false;
  return size == 0 || std::fread(data, 1, size_t(size), file) == size_t(size);
}
