#pragma once
// An owned open file of line-oriented text values: numbers, vectors and length-prefixed strings,
// as the shape files and presets keep them. The owner opens the file with fopen and stores it.

#include <cstdio>

#include "foundation/gates/FileGateIo.h"
#include "foundation/text/DynamicString.h"

class BFile {
public:
  BFile() : file(nullptr) {}
  explicit BFile(FILE* f) : file(f) {}
  BFile(BFile const&) = delete;
  BFile& operator=(BFile const&) = delete;
  ~BFile() {
    if (file) fclose(file);
  }

  int WriteDBLuni(double v);
  template <class V>
  int WriteVEC3Duni(V const& v) {
    return WriteXYZ(double(v.x), double(v.y), double(v.z));
  }
  int WriteSTR(DynamicString<char> const& s);

  bool ReadDBLuni(double& v);
  template <class V>
  bool ReadVEC3Duni(V& v) {
    double c[3] = {double(v.x), double(v.y), double(v.z)};
    if (!ReadNumbers(c, 3)) return false;
    v.x = c[0], v.y = c[1], v.z = c[2];
    return true;
  }
  template <class V>
  bool ReadVEC2D(V& v) {
    double c[2] = {double(v.x), double(v.y)};
    if (!ReadNumbers(c, 2)) return false;
    v.x = c[0], v.y = c[1];
    return true;
  }
  bool ReadSTR(DynamicString<char>& s);
  // Checked reads for files that must reject what they cannot read: false at the end of the
  // file, on a line that does not convert, on an integer outside int32 and on a real that is not
  // finite. n is 1 to 4 reals of one line.
  bool ReadIntChecked(int& v);
  bool ReadRealsChecked(double* c, int n);

  FILE* file;

private:
  int WriteXYZ(double x, double y, double z);
  // Reads n numbers of one line; numbers that cannot be read keep their values.
  bool ReadNumbers(double* c, int n);
};

// Numbers read and written in the C form ("0.5", never "0,5") on this thread while it lives,
// whatever locale the process was given.
class CNumericLocale {
 public:
  CNumericLocale();
  ~CNumericLocale();
  CNumericLocale(CNumericLocale const&) = delete;
  CNumericLocale& operator=(CNumericLocale const&) = delete;

 private:
  void* c = nullptr;         // the C locale made for this scope
  void* previous = nullptr;  // the thread's locale before it
};

// Writes a file through write(FILE*) -> bool by the file gate's one safe road: a temporary file
// beside path, renamed over it only when every write, the flush, the sync and the close
// succeeded; a failed write (a full disk) reports false and leaves the old file whole.
template <class W>
bool WriteFileReplacing(char const* path, W&& write) {
  if (!path || !path[0]) return false;
  s_FileGateWrite w;
  FILE* f = FileGateOpenWrite(path, w);
  if (!f) return false;
  return FileGateFinish(f, path, w, write(f));
}
