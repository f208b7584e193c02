#pragma once
// The file moves shared by every writer of a user's data and by the gates that keep a stdio file:
// a mode of -1 closed, 0 reading, 1 writing; a move in the wrong mode fails, and an empty move
// succeeds without touching the file. A write counts only when every step reached the disk (the
// open, each write, the flush, the sync and the close).
//
// A write never touches the file it replaces until it is whole: it goes to a fresh temporary
// file in the same folder, which is renamed over the target only on success and removed on
// failure, so a full disk or a failed write leaves the previous file as it was. A target that
// exists and is not a regular file (a device such as /dev/full, a pipe) is written in place and
// never removed; a link to a file keeps the link and replaces the file it points to, or makes it
// when it does not exist yet (in its own folder, which must exist; a loop of links is refused). A
// target the user may not write (access) is refused, as a plain write to it would be, and left as
// it is.
//
// A save keeps the file's owner, group, mode, ACL, extended attributes and names. Where the
// temporary cannot (its owner or group cannot be set to the target's, an attribute cannot be read
// or set, the target has more than one name, or the folder takes no new file), the new bytes are
// gathered in memory and written into the target itself at the finish: first what lies past the
// old end, then over the old bytes, which are kept aside and put back when any step fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/text/DynamicString.h"

struct s_InPlaceWrite;

// What a write holds between its open and its finish: the temporary that replaces the target,
// or the target written in place (the stream's, ended by its close).
struct s_FileGateWrite {
  DynamicString<char> temp;
  s_InPlaceWrite* inPlace = nullptr;
  void Reset() {
    temp.Reset();
    inPlace = nullptr;
  }
};

// Opens a write that is to replace path: a new temporary file beside it (named in w), the target
// written in place at the finish, or the target itself when it exists and is not a regular file.
// Null when the file cannot be made, for instance when the folder does not exist, or when the
// target exists and its user may not write it.
std::FILE* FileGateOpenWrite(const char* path, s_FileGateWrite& w);

// Ends a write opened by FileGateOpenWrite: the flush, the error flag, the sync and the close are
// checked along with ok (every write went through); then the temporary file is renamed over
// path (or the target written in place), or on any failure the temporary removed and the target
// left as it was. file is null after; a null file is a failed open.
bool FileGateFinish(std::FILE*& file, const char* path, s_FileGateWrite& w, bool ok);

// The whole of a write of size bytes to path, opened and finished as above.
bool FileGateWriteFile(const char* path, const void* data, size_t size);

// A write opened as FileGateOpenWrite does, handed out as a plain stdio file for callers that end
// it with fclose: the close finishes it as FileGateFinish does (and reports EOF where that
// fails). Null as FileGateOpenWrite.
std::FILE* FileGateOpenReplacing(const char* path);

// A gate's close: in writing mode as FileGateFinish, ok unless a write failed (failed, reset
// here); in reading mode the file is closed and true returned.
bool FileGateClose(std::FILE*& file, int32_t& mode, const char* path, s_FileGateWrite& w, bool& failed);

// A failed write marks failed, so the close that follows drops the temporary file.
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
