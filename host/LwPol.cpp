#include "host/LwPol.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/system/BuildLimits.h"

namespace {

// Writers start with room for this many characters.
constexpr int kChunkStep = 1024;

// A text grows by as much as it holds (at least the first room), so that a long one is copied a
// few times in all, not once per step.
inline int GrowthOf(const DynamicString<char>& s) {
  const int n = s.str.count;
  if (n <= kChunkStep) return kChunkStep;
  return n < INT_MAX - n ? n : (INT_MAX - n > 1 ? INT_MAX - n - 1 : 1);  // the size stays an int
}

// Digit characters carry 6 bits each; anything outside 64..127 is not a digit.
inline int DigitOf(int c) { return c >= 64 && c <= 127 ? c - 64 : -1; }

// Appends n characters of s over out's terminating NUL and ends it again; reserve is the room
// the caller expects to need in all.
void AppendText(DynamicString<char>& out, const char* s, int n, long long reserve) {
  const int start = out.str.count > 0 ? out.str.count - 1 : 0;
  const long long need = (long long)start + n + 1;
  if (reserve < need) reserve = need;
  // A hint is only a hint: beyond a few megabytes the text grows as it goes.
  if (reserve > need + (1 << 22)) reserve = need;
  if (!out.str.ReAllocMem(int(reserve))) return;
  if (n > 0) std::memcpy(out.str.items + start, s, size_t(n));
  out.str.items[start + n] = 0;
  out.str.count = start + n + 1;
}

// The room for this text and one as long for each polygon still to read.
long long ReserveFor(const DynamicString<char>& out, int n, int current, int total) {
  const long long left = total > current ? (long long)(total - current) : 1;
  return (long long)(out.str.count > 0 ? out.str.count : 1) + (long long)n * left;
}

bool CanWrite(const st_MeshEditOp* op) { return op && op->setPolygonTag && op->polygonTag; }

}  // namespace

// ---- the number code ----

void LWChunkString::AddUInt(unsigned long long n) {
  int d = 1;
  for (unsigned long long t = n >> 6; t; t >>= 6) ++d;
  if (d > 1) Add(char(32 + d), GrowthOf(*this));
  for (int k = 0; k < d; ++k) Add(char(64 + ((n >> (6 * k)) & 63)), GrowthOf(*this));
}

void LWChunkString::AddDouble(double x) {
  // No reader takes a NaN back, and an infinite weight or knot breaks every evaluation.
  if (!std::isfinite(x)) NoteBuildRefusal(e_BuildRefusal::NonFinite);
  // -0.0 passes as 0: both are the blank.
  if (x >= 0.0 && x <= 31.0 && x == std::floor(x)) {
    Add(char(32 + int(x)), GrowthOf(*this));
    return;
  }
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  for (int k = 0; k < 11; ++k) Add(char(64 + ((bits >> (6 * k)) & 63)), GrowthOf(*this));
}

namespace {

// The byte at i of s[0..n-1] read unsigned; 0 outside.
inline int CharAt(const char* s, int n, int i) { return i >= 0 && i < n ? int(static_cast<unsigned char>(s[i])) : 0; }

}  // namespace

bool LWChunkString::ReadUIntAt(const char* s, int n, int& pos, int& v) {
  int i = pos;
  const int c = CharAt(s, n, i);
  if (c == 0) return false;
  int d = 1;
  if (c < 64) {
    if (c < 33) return false;
    d = c - 32;
    ++i;
  }
  unsigned long long value = 0;
  for (int k = 0; k < d; ++k) {
    const int g = DigitOf(CharAt(s, n, i + k));
    if (g < 0) return false;
    if (g == 0) continue;
    // Digits from the sixth on would shift past 31 bits: any such digit is out of range.
    if (6 * k >= 31) return false;
    value |= (unsigned long long)g << (6 * k);
  }
  if (value > (unsigned long long)INT_MAX) return false;
  v = int(value);
  pos = i + d;
  return true;
}

bool LWChunkString::ReadDoubleAt(const char* s, int n, int& pos, double& v) {
  const int c = CharAt(s, n, pos);
  if (c < 32) return false;
  if (c < 64) {
    v = double(c - 32);
    ++pos;
    return true;
  }
  uint64_t bits = 0;
  for (int k = 0; k < 11; ++k) {
    const int g = DigitOf(CharAt(s, n, pos + k));
    if (g < 0) return false;
    // The last digit carries the top 4 bits; more would be bits no double has.
    if (k == 10 && g > 15) return false;
    bits |= uint64_t(g) << (6 * k);
  }
  const double x = std::bit_cast<double>(bits);
  if (std::isnan(x)) return false;
  v = x;
  pos += 11;
  return true;
}

// ---- tag chains ----

bool LwPol::ReadPolTag(DynamicString<char>& out, LwPolRead& reader, st_GCorePolygon* polygon, int current,
                       int total, unsigned tag, unsigned prefix) {
  if (const char* t = reader.GetPolTag(polygon, tag)) {
    const int n = StrLenT(t);
    AppendText(out, t, n, ReserveFor(out, n, current, total));
    return true;
  }
  return ReadPolTagChain(out, reader, polygon, current, total, prefix);
}

bool LwPol::ReadPolTagChain(DynamicString<char>& out, LwPolRead& reader, st_GCorePolygon* polygon, int current,
                            int total, unsigned prefix) {
  int i = 0;
  for (; i < LW_CHAIN_MAX; ++i) {
    const char* t = reader.GetPolTag(polygon, (prefix & 0xFFFF0000u) | unsigned(i));
    if (!t) break;
    const int n = StrLenT(t);
    // The first piece sizes the text as if every polygon left had one piece this long.
    AppendText(out, t, n, i == 0 ? ReserveFor(out, n, current, total) : 0);
  }
  return i > 0;
}

bool LwPol::WritePolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned tag, unsigned prefix,
                        DynamicString<char> const& text) {
  if (!CanWrite(op)) return false;
  const char* t = text.Text();
  if (StrLenT(t) > LW_TAG_MAX) {
    if (!WritePolTagChain(op, polygon, prefix, text)) return false;
    op->setPolygonTag(op->state, polygon, tag, nullptr);
    return true;
  }
  ClearPolTagChain(op, polygon, prefix);
  op->setPolygonTag(op->state, polygon, tag, t);
  return true;
}

bool LwPol::WriteNewPolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned tag, unsigned prefix,
                           DynamicString<char> const& text) {
  if (!CanWrite(op)) return false;
  const char* t = text.Text();
  // A text held in no more characters than a tag takes is short enough without measuring it.
  if (text.Count() > LW_TAG_MAX && StrLenT(t) > LW_TAG_MAX) return WritePolTag(op, polygon, tag, prefix, text);
  op->setPolygonTag(op->state, polygon, tag, t);
  return true;
}

bool LwPol::WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned prefix,
                             DynamicString<char> const& text) {
  if (!CanWrite(op)) return false;
  const char* t = text.Text();
  const long long n = StrLenT(t);
  const long long pieces = n > 0 ? (n + LW_TAG_MAX - 1) / LW_TAG_MAX : 1;
  // Piece numbers live in the low 16 bits: a 65537th piece would land on another tag's id.
  if (pieces > LW_CHAIN_MAX) return false;
  char piece[LW_TAG_MAX + 1];
  for (long long k = 0; k < pieces; ++k) {
    const long long at = k * LW_TAG_MAX;
    const long long len = n - at < LW_TAG_MAX ? n - at : LW_TAG_MAX;
    std::memcpy(piece, t + at, size_t(len));
    piece[len] = 0;
    op->setPolygonTag(op->state, polygon, (prefix & 0xFFFF0000u) | unsigned(k), piece);
  }
  return true;
}

void LwPol::ClearPolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned prefix) {
  if (!CanWrite(op)) return;
  for (int i = 0; i < LW_CHAIN_MAX; ++i) {
    const unsigned id = (prefix & 0xFFFF0000u) | unsigned(i);
    if (!op->polygonTag(op->state, polygon, id)) return;
    op->setPolygonTag(op->state, polygon, id, nullptr);
  }
}
