#pragma once
// The file moves shared by the gates that keep a stdio file: a mode of -1 closed, 0 reading,
// 1 writing; a move in the wrong mode fails, and an empty move succeeds without touching the file.

#include <cstdint>
#include <cstdio>

inline bool FileGateClose(std::FILE*& file, int32_t& mode) {
  if (file) std::fclose(file);
  file = nullptr;
  mode = -1;
  return true;
}

inline bool FileGateWrite(std::FILE* file, int32_t mode, const void* data, unsigned long long size) {
  if (!file || mode != 1) return false;
  return size == 0 || std::fwrite(data, 1, size_t(size), file) == size_t(size);
}

inline bool FileGateRead(std::FILE* file, int32_t mode, void* data, unsigned long long size) {
  if (!file || mode != 0) return false;
  return size == 0 || std::fread(data, 1, size_t(size), file) == size_t(size);
}
