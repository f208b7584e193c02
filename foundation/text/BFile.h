#pragma once
// An owned open file of line-oriented text values: numbers, vectors and length-prefixed strings,
// as the shape files and presets keep them. The owner opens the file with fopen and stores it.

#include <cstdio>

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

  FILE* file;

private:
  int WriteXYZ(double x, double y, double z);
  // Reads n numbers of one line; numbers that cannot be read keep their values.
  bool ReadNumbers(double* c, int n);
};
