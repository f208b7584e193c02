#pragma once
// The value readers and writers the shape files share (".s1d", ".s2d", ".s3d"): every read checks
// its converted fields, so a line that does not parse ends the input as the end of the file does,
// and containers grow by bounded steps, never by a count read from the file alone.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/text/BFile.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

namespace shapefile {

// Containers grow by at most what was already read (at least 1024): a count from the file never
// sizes an allocation by itself, so a false count in a short file fails at its end, not in malloc.
inline int GrowStep(int total, int have) {
  const int left = total - have;
  return std::max(1, std::min(left, std::max(1024, have)));
}

struct In {
  BFile& b;

  bool Int(int& v) { return b.ReadIntChecked(v); }
  bool Count(int& n) { return Int(n) && n >= 0; }
  bool Reals(double* c, int n) { return b.ReadRealsChecked(c, n); }
  bool Pnt(Vec3<double>& p) {
    double c[3];
    if (!Reals(c, 3)) return false;
    p = Vec3<double>(c[0], c[1], c[2]);
    return true;
  }
  bool Pnts(VectorArray<Vec3<double>, double>& out, int n) {
    for (int k = 0; k < n; ++k) {
      Vec3<double> p;
      if (!Pnt(p)) return false;
      out.Add(p, GrowStep(n, k));
    }
    return true;
  }
  bool Str(DynamicString<char>& s) { return b.ReadSTR(s); }
  // A labelled version 1 line: the label's words, then one integer.
  bool Label(const char* label, int& v) {
    char word[16];
    for (const char* p = label; *p;) {
      int n = 0;
      while (p[n] && p[n] != ' ') ++n;
      if (n >= int(sizeof(word)) || WFScanf(b.file, "%15s", word) != 1) return false;
      if (int(strlen(word)) != n || strncmp(word, p, size_t(n)) != 0) return false;
      p += n;
      while (*p == ' ') ++p;
    }
    return Int(v);
  }
};

// The reader over a file the caller keeps: lent to a BFile and taken back.
struct Lent {
  BFile b;
  explicit Lent(FILE* h) : b(h) {}
  ~Lent() { b.file = nullptr; }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
};

inline bool Out(int r) { return r >= 0; }

inline bool OutPnt(FILE* f, const Vec3<double>& p) { return Out(WFPrintf(f, "%lf %lf %lf\n", p.x, p.y, p.z)); }

}  // namespace shapefile
