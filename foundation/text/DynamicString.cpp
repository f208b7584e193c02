/*
 * Edits, formats, compares and converts text held in str, whose count includes the terminator;
 * count 0 is a string without text. Appending and inserting ask str for room first and keep the
 * old text if it is refused. Printing and the command-line coding build their result in a separate
 * buffer before they replace the text. In the conversions the character type picks a plain copy or
 * a real conversion at compile time. Other source files can link just to the instantiations listed
 * at the end.
 */
#include "foundation/text/DynamicString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "foundation/containers/Container.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/stream/Serialise.h"
#include "foundation/text/Base64.h"
#include "foundation/text/Path.h"

// ---------------------------------------------------------------- free wrappers

int WSPrintf(char* buf, int size, char const* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = vsnprintf(buf, size_t(size < 0 ? 0 : size), fmt, a);
  va_end(a);
  return r;
}

int WFPrintf(FILE* f, char const* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = vfprintf(f, fmt, a);
  va_end(a);
  return r;
}

int WSScanf(char const* text, char const* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = vsscanf(text, fmt, a);
  va_end(a);
  return r;
}

int WFScanf(FILE* f, char const* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = vfscanf(f, fmt, a);
  va_end(a);
  return r;
}

// ---------------------------------------------------------------- appending and editing

template <class T>
DynamicString<T> DynamicString<T>::operator+(DynamicString const& other) const {
  DynamicString r(*this);
  r.AddString(other);
  return r;
}

template <class T>
void DynamicString<T>::AddString(char const* s) {
  if (!s || !s[0]) return;
  if (str.count <= 0) {
    SetString(s);
    return;
  }
  int len = int(strlen(s));
  // s may point into this buffer, which the growth below can move.
  if (s >= str.items && s < str.items + str.capacity) {
    DynamicString copy(s);
    AddString(copy.str.items);
    return;
  }
  if (!str.ReAllocMem(str.count + len + 1)) return;
  // The first new byte replaces the old terminator and s brings its own: "ab" with count 3 plus
  // "cd" writes three bytes from index 2, and count becomes 5.
  memcpy(str.items + str.count - 1, s, size_t(len + 1));
  str.count += len;
}

template <class T>
void DynamicString<T>::AddPiece(char const* s) {
  if (!s) return;
  AddPieceText(s);
}

template <class T>
void DynamicString<T>::AddPiece(DynamicString<char> const& s) {
  if (s.str.count <= 0) return;
  if (str.count <= 0) {
    SetString(s);
    return;
  }
  AddPieceText(s.str.items);
}

template <class T>
void DynamicString<T>::AddPieceText(char const* s) {
  if (str.count <= 0) {
    SetString(s);
    return;
  }
  if (s >= str.items && s < str.items + str.capacity) {
    DynamicString copy(s);
    AddPieceText(copy.str.items);
    return;
  }
  int len = int(strlen(s));
  if (!str.ReAllocMem(str.count + len + 1)) return;
  // strcat starts at the first terminator and count is measured again, so count ends right after
  // the first terminator even if it reached beyond one before.
  strcat(str.items, s);
  str.count = int(strlen(str.items)) + 1;
}

template <class T>
void DynamicString<T>::IncludeString(DynamicString const& other, int pos) {
  if (other.str.count <= 0) return;
  if (IsEmpty()) {
    SetString(other);
    return;
  }
  if (&other == this) {
    // The move below would shift the source before it is read.
    DynamicString copy(other);
    IncludeString(copy, pos);
    return;
  }
  int len = other.str.count - 1;
  int length = str.count - 1;
  // A position outside the text inserts at the nearer end.
  if (pos < 0) pos = 0;
  if (pos > length) pos = length;
  int n = str.count + other.str.count - 1;
  if (!str.ReAllocMem(n)) return;
  // The tail moves with its terminator, and memmove is needed as both ranges may overlap: "XY" put
  // into "abcd" at 1 moves four bytes from 1 to 3 and gives "aXYbcd".
  memmove(str.items + pos + len, str.items + pos, size_t(str.count - pos));
  memcpy(str.items + pos, other.str.items, size_t(len));
  str.count = n;
}

template <class T>
void DynamicString<T>::DelInterval(int first, int last) {
  if (str.count <= 0) return;
  DeleteArrayInterval(str.items, str.count, first, last);
  // A cut that reached the end took the terminator along, so one is put back. Testing count for 0
  // first keeps the index from becoming -1; deleting everything leaves count 1, a lone terminator.
  if (str.count == 0 || str.items[str.count - 1] != 0) {
    if (!str.ReAllocMem(str.count + 1)) return;
    str.items[str.count] = 0;
    str.count += 1;
  }
}

// ---------------------------------------------------------------- numbers in text

template <class T>
int DynamicString<T>::GetInt() const {
  int v = 0;
  // Leading blanks are skipped and reading stops at the first character that is not part of the
  // number: "12 mm" gives 12. A text without a number gives 0, the same as "0".
  if (IsEmpty() || WSScanf(str.items, "%d", &v) != 1) return 0;
  return v;
}

template <class T>
unsigned DynamicString<T>::GetUInt() const {
  unsigned v = 0;
  if (IsEmpty() || WSScanf(str.items, "%u", &v) != 1) return 0;
  return v;
}

template <class T>
unsigned long long DynamicString<T>::GetU64() const {
  unsigned long long v = 0;
  if (IsEmpty() || WSScanf(str.items, "%llu", &v) != 1) return 0;
  return v;
}

template <class T>
double DynamicString<T>::GetDouble() const {
  double v = 0;
  // The decimal mark is the one of the current locale; where that is a comma, "0.5" gives 0.
  if (IsEmpty() || WSScanf(str.items, "%lf", &v) != 1) return 0;
  return v;
}

template <class T>
void DynamicString<T>::SetVectorXYZ(double x, double y, double z) {
  char buf[256];
  WSPrintf(buf, 256, "%f %f %f", x, y, z);
  SetString(buf);
}

// ---------------------------------------------------------------- formatted printing

template <class T>
int DynamicString<T>::Printf(int reserve, char const* fmt, va_list args) {
  // The buffer never shrinks: capacity 16 stays 16 for reserve 10 and becomes 21 for reserve 20. A
  // longer text is cut to fit, and the returned full length tells the caller.
  int cap = str.capacity;
  if (reserve >= 0 && cap <= reserve) cap = reserve + 1;
  if (cap <= 0) {
    // No storage and none asked for: nothing can hold even the terminator.
    va_list probe;
    // Measures on a copy, since vsnprintf uses up the list it is given. The length returned is the
    // reserve a second call needs.
    va_copy(probe, args);
    int r = vsnprintf(nullptr, 0, fmt, probe);
    va_end(probe);
    str.count = 0;
    return r;
  }
  // Format into a fresh buffer: the arguments may point into the text being replaced.
  T* buf = AllocBuffer<T>(size_t(cap), false);
  if (!buf) return -1;  // the text as it was
  int r = vsnprintf(buf, size_t(cap), fmt, args);
  if (str.capacity > 0) free(str.items);
  str.items = buf;
  str.capacity = cap;
  str.count = int(strlen(buf)) + 1;
  return r;
}

template <class T>
int DynamicString<T>::Printf(int reserve, char const* fmt, ...) {
  va_list a;
  va_start(a, fmt);
  int r = Printf(reserve, fmt, a);
  va_end(a);
  return r;
}

template <class T>
int DynamicString<T>::PrintfAdd(int reserve, char const* fmt, ...) {
  // Formatting apart from this text lets an argument point into it. reserve has to cover the new
  // piece alone, not what is already here.
  DynamicString piece;
  va_list a;
  va_start(a, fmt);
  int r = piece.Printf(reserve, fmt, a);
  va_end(a);
  if (piece.str.count > 0) AddString(piece.str.items);
  return r;
}

// Room for the decimal digits of v, a minus sign included.
static int DigitsOf(long long v) {
  int d = 1;
  if (v < 0) {
    ++d;
    // Callers pass int values, so the wider type makes negating the smallest int possible. For -45
    // the first digit, the sign and the second digit make 3.
    v = -v;
  }
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

template <class T>
void DynamicString<T>::PrintfDAI(DynamicArray<int> const& a) {
  if (a.count <= 0) return;
  // The 2 is for the brackets, the 1 below for the blank: the items 7 and -45 print "[2] 7 -45"
  // from reserves of 3, 2 and 4. An empty array returns above and keeps the old text.
  Printf(DigitsOf(a.count) + 2, "[%d]", a.count);
  for (int i = 0; i < a.count; ++i) PrintfAdd(DigitsOf(a.items[i]) + 1, " %d", a.items[i]);
}

template <class T>
void DynamicString<T>::PrintfINTR(DynamicArray<Interval1D> const& a) {
  if (a.count <= 0) return;
  Printf(DigitsOf(a.count) + 2, "[%d]", a.count);
  for (int i = 0; i < a.count; ++i) {
    PrintfAdd(DigitsOf(a.items[i].start) + 1, " %d", a.items[i].start);
    PrintfAdd(DigitsOf(a.items[i].count) + 2, "(%d)", a.items[i].count);
  }
}

// ---------------------------------------------------------------- comparison and matching

template <class T>
int DynamicString<T>::Cmp(DynamicString const& other) const {
  bool e1 = IsEmpty(), e2 = other.IsEmpty();
  if (e1 || e2) return e1 == e2 ? 0 : (e1 ? -1 : 1);
  return strcmp(str.items, other.str.items);
}

template <class T>
int DynamicString<T>::ICmp(DynamicString const& other) const {
  bool e1 = IsEmpty(), e2 = other.IsEmpty();
  if (e1 || e2) return e1 == e2 ? 0 : (e1 ? -1 : 1);
  return strcasecmp(str.items, other.str.items);
}

template <class T>
bool DynamicString<T>::IsEqual(DynamicString const& other) const {
  // Goes by count, so a lone terminator (count 1) differs from a string with count 0.
  if (str.count > 0 && other.str.count > 0) return strcmp(str.items, other.str.items) == 0;
  return str.count <= 0 && other.str.count <= 0;
}

// Answers like strcmp, 0 for a match, and 1 otherwise. On a mismatch the text position returns to
// the latest '*', which then swallows one character more; earlier stars need no second try,
// because the latest can take up whatever they would have. With "a*bd" on "abcbd" the star first
// takes nothing, then "b", then "bc", after which "bd" fits.
template <class T>
int DynamicString<T>::CmpWildcards(char const* mask) const {
  char const* t = Text();
  char const* m = mask ? mask : "";
  char const* star = nullptr;  // mask just after the latest '*'
  char const* taken = nullptr; // text where that '*' run ends now
  while (*t) {
    if (*m == '*') {
      star = ++m;
      taken = t;
    } else if (*m && (*m == '?' || *m == *t)) {
      ++m;
      ++t;
    } else if (star) {
      m = star;
      t = ++taken;
    } else {
      return 1;
    }
  }
  while (*m == '*') ++m;
  // Mask left over wants more text than there is: "ab?" on "ab" gives 1.
  return *m ? 1 : 0;
}

// ---------------------------------------------------------------- command lines

template <class T>
void DynamicString<T>::SeparateArguments(Container<DynamicString<char> >& tokens) const {
  if (str.count <= 0) return;
  if (!tokens.ReAllocMem(str.count)) return;
  char const* s = str.items;
  int n = int(strlen(s));
  int i = 0;
  while (i < n) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    int first, len;
    // A quoted run is one token without its quotes, blanks kept, and may be empty. The next token
    // starts right after the closing quote, so "a"b gives a and b. A quote inside a word is an
    // ordinary character.
    if (s[i] == '"') {
      char const* close = static_cast<char const*>(memchr(s + i + 1, '"', size_t(n - i - 1)));
      if (close) {
        first = i + 1;
        len = int(close - s) - first;
        i = int(close - s) + 1;
      } else {
        // Without a closing quote the rest of the line is one token, its opening quote included.
        first = i;
        len = n - i;
        i = n;
      }
    } else {
      first = i;
      while (i < n && s[i] != ' ') ++i;
      len = i - first;
    }
    DynamicString<char>* tok = new DynamicString<char>;
    tok->SetString(s + first, len);
    tokens.AddOwned(tok, 1);
  }
}

// Characters a shell or a blank-separated command line would take apart.
static const int prohibited[112] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,  // 0x00: TAB, LF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x10
    1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,  // 0x20: blank ! " # $ & ' ( ) *
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 0x30: ; < = > ?
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,  // 0x50: [ backslash
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0,  // 0x60: k l n
};

template <class T>
void DynamicString<T>::EncodeCmdLine() {
  static char const hex[] = "0123456789abcdef";
  int n = str.count > 0 ? int(strlen(str.items)) : 0;
  char* out = AllocBuffer<char>(size_t(n) * 3 + 1, false);
  if (!out) return;  // the text as it was
  int k = 0;
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(str.items[i]);
    // The first test keeps the index inside the table; bytes from 112 up, UTF-8 sequences among
    // them, pass unchanged.
    if (c < 112 && prohibited[c]) {
      out[k++] = '_';
      out[k++] = hex[c >> 4];
      out[k++] = hex[c & 15];
    } else if (c == '_') {
      // The escape sign itself is doubled so that decoding can tell it from an escape: "a b_c"
      // becomes "a_20b__c", and a literal "_20" becomes "__20".
      out[k++] = '_';
      out[k++] = '_';
    } else {
      out[k++] = char(c);
    }
  }
  SetString(out, k);
  free(out);
}

static int CmdDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
  if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
  return -1;
}

template <class T>
bool DynamicString<T>::DecodeCmdLine() {
  int n = str.count > 0 ? int(strlen(str.items)) : 0;
  char* out = AllocBuffer<char>(size_t(n) + 1, false);
  if (!out) return false;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    char c = str.items[i];
    if (c != '_') {
      out[k++] = c;
      continue;
    }
    if (i + 1 < n && str.items[i + 1] == '_') {
      out[k++] = '_';
      ++i;
      continue;
    }
    // Both digits must lie inside the text: "ab_2" is refused, and since str is replaced at the
    // very end, it then stays encoded. "_20" gives 2 and 0, which join to 0x20, a blank.
    int hi = i + 2 < n ? CmdDigitValue(str.items[i + 1]) : -1;
    int lo = i + 2 < n ? CmdDigitValue(str.items[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      free(out);
      return false;
    }
    out[k++] = char(((hi << 4) | lo) & 0xFF);
    i += 2;
  }
  SetString(out, k);
  free(out);
  return true;
}

template <class T>
bool DynamicString<T>::ImportBase64(void const* data, uint64_t size) {
  Reset();
  // Each group of three bytes, a short last one included, becomes four characters: 4 bytes give (4
  // + 2) / 3 * 4 = 8.
  uint64_t len = (size + 2) / 3 * 4;
  // The text must fit a 32-bit count, terminator included.
  if (len >= uint64_t(0x7FFFFFFF)) return false;
  if (!str.ReAllocMem(int(len) + 1)) return false;
  unsigned char const* p = static_cast<unsigned char const*>(data);
  char* o = str.items;
  for (uint64_t i = 0; i < size; i += 3, o += 4) {
    int k = size - i >= 3 ? 3 : int(size - i);
    Base64_EncodeChunk(p + i, k, o);
  }
  str.items[len] = 0;
  str.count = int(len) + 1;
  return true;
}

// ---------------------------------------------------------------- block stream

template <class T>
bool DynamicString<T>::Export(MemBlockWriter& writer) const {
  return StringExport(str.items, str.count > 0 ? str.count - 1 : 0, writer);
}

template <class T>
bool DynamicString<T>::Import(MemBlockReader& reader, double version) {
  return StringImport(str.items, str.count, str.capacity, reader);
}

// ---------------------------------------------------------------- conversions

static const int UTF8trailingBytesCount[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// What the marker bits add up to for 0 to 5 trailing bytes. The decoder sums whole bytes and
// subtracts this once: C3 A9 gives 0xC3 * 64 + 0xA9 = 0x3169, and less 0x3080 that is 0xE9.
static const uint32_t OFFSETS_FROM_UTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                              0x03C82080u, 0xFA082080u, 0x82082080u};

// Indexed by the sequence's full length in bytes, unlike the offsets above, which go by trailing
// bytes.
static const unsigned char FIRST_BYTE_MARK[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Well-formed byte sequences as RFC 3629 lists them; t is the number of trailing bytes.
static bool IsWellFormedUTF8(unsigned char const* s, int t) {
  unsigned char b0 = s[0];
  // The count table gives 0 for stray trailing bytes 0x80 to 0xBF as well, so they are refused
  // here.
  if (t == 0) return b0 < 0x80;
  if (b0 < 0xC2 || b0 > 0xF4) return false;
  // Some first bytes narrow the range of the second: after E0 and F0 a low one would encode a
  // value that fits fewer bytes, after ED a high one would give a surrogate, and after F4 a value
  // beyond 0x10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 == 0xE0) lo = 0xA0;
  else if (b0 == 0xED) hi = 0x9F;
  else if (b0 == 0xF0) lo = 0x90;
  else if (b0 == 0xF4) hi = 0x8F;
  if (s[1] < lo || s[1] > hi) return false;
  for (int k = 2; k <= t; ++k)
    if (s[k] < 0x80 || s[k] > 0xBF) return false;
  return true;
}

template <class T>
bool DynamicString<T>::UTF8_to_UCS2(DynamicString<char> const& src, DynamicString<wchar_t>& dst) {
  int n = src.str.count > 0 ? src.str.count - 1 : 0;
  dst.Reset();
  if (dst.str.capacity <= n && !dst.str.ReAllocMem(n + 1)) return false;
  unsigned char const* s = reinterpret_cast<unsigned char const*>(src.str.items);
  int j = 0;
  while (j < n) {
    int t = UTF8trailingBytesCount[s[j]];
    // Checked before the trailing bytes are looked at, so a sequence cut off by the end is not
    // read past it. A refusal leaves in dst what was converted so far.
    if (j + t >= n || t > 3) return false;
    if (!IsWellFormedUTF8(s + j, t)) return false;
    uint32_t c = 0;
    for (int k = 0; k <= t; ++k) {
      c += s[j + k];
      if (k < t) c <<= 6;
    }
    c -= OFFSETS_FROM_UTF8[t];
    j += t + 1;
    // Values above 0xFFFF do not fit one UCS-2 unit; a four-byte sequence therefore becomes a
    // single '?'.
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    dst.Add(wchar_t(c), 1);
  }
  return true;
}

template <class T>
bool DynamicString<T>::UCS2_to_UTF8(DynamicString<wchar_t> const& src, DynamicString<char>& dst) {
  int n = src.str.count > 0 ? src.str.count - 1 : 0;
  dst.Reset();
  if (dst.str.capacity <= n && !dst.str.ReAllocMem(n + 1)) return false;
  wchar_t const* s = src.str.items;
  int j = 0;
  while (j < n) {
    uint32_t c = uint32_t(s[j]);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (j + 1 >= n) return false;
      uint32_t d = uint32_t(s[j + 1]);
      if (d >= 0xDC00 && d <= 0xDFFF) {
        // Joins a surrogate pair: D83D and DE00 give 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
        c = (c - 0xD800) * 0x400 + (d - 0xDC00) + 0x10000;
        j += 2;
      } else {
        j += 1;
      }
    } else {
      j += 1;
    }
    int len;
    if (c < 0x80) len = 1;
    else if (c < 0x800) len = 2;
    else if (c < 0x10000) len = 3;
    else if (c <= 0x10FFFF) len = 4;
    else {
      c = '?';
      len = 1;
    }
    unsigned char b[4];
    // Filled from the last byte backwards, six bits at a time: 0xE9 puts A9 in b[1] and leaves 3
    // in c, which the mark turns into C3 for b[0].
    for (int k = len - 1; k > 0; --k) {
      b[k] = (unsigned char)((c & 0x3F) | 0x80);
      c >>= 6;
    }
    b[0] = (unsigned char)(c | FIRST_BYTE_MARK[len]);
    for (int k = 0; k < len; ++k) dst.Add(char(b[k]), n);
  }
  return true;
}

template <class T>
bool DynamicString<T>::UTF8_to_T(DynamicString<char> const& src, DynamicString<T>& dst) {
  if constexpr (std::is_same_v<T, char>) {
    dst.SetString(src);
    return true;
  } else {
    return UTF8_to_UCS2(src, dst);
  }
}

template <class T>
T const* DynamicString<T>::UTF8_to_T(char const* s, DynamicString<T>& dst) {
  // The wide result lives in dst; otherwise s itself comes back and dst stays untouched. Keep both
  // alive while the pointer is in use.
  if constexpr (std::is_same_v<T, wchar_t>) {
    DynamicString<char> tmp(s);
    UTF8_to_UCS2(tmp, dst);
    return dst.Text();
  } else {
    return reinterpret_cast<T const*>(s);
  }
}

template <class T>
bool DynamicString<T>::UCS2_to_T(DynamicString<wchar_t> const& src, DynamicString<T>& dst) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    dst.SetString(src);
    return true;
  } else {
    return UCS2_to_UTF8(src, dst);
  }
}

template <class T>
T const* DynamicString<T>::UCS2_to_T(wchar_t const* s, DynamicString<T>& dst) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    return s;
  } else if constexpr (std::is_same_v<T, char>) {
    DynamicString<wchar_t> tmp(s);
    UCS2_to_UTF8(tmp, dst);
    return dst.Text();
  } else {
    // UCS2_to_UTF8 writes char text, so the result goes through utf8 and its bytes are then taken
    // over as T.
    DynamicString<wchar_t> tmp(s);
    DynamicString<char> utf8;
    UCS2_to_UTF8(tmp, utf8);
    dst.Reset();
    if (utf8.str.count > 0)
      dst.SetString(reinterpret_cast<T const*>(utf8.str.items), utf8.str.count - 1);
    return dst.Text();
  }
}

template <class T>
bool DynamicString<T>::T_to_UTF8(DynamicString<T> const& src, DynamicString<char>& dst) {
  if constexpr (std::is_same_v<T, char>) {
    dst.SetString(src);
    return true;
  } else {
    return UCS2_to_UTF8(src, dst);
  }
}

template <class T>
bool DynamicString<T>::T_to_UCS2(DynamicString<T> const& src, DynamicString<wchar_t>& dst) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    dst.SetString(src);
    return true;
  } else {
    return UTF8_to_UCS2(src, dst);
  }
}

template <class T>
bool DynamicString<T>::ASCII_to_T(DynamicString<char> const& src, DynamicString<T>& dst) {
  if constexpr (std::is_same_v<T, char>) {
    dst.SetString(src);
  } else {
    dst.Reset();
    int n = src.str.count > 0 ? int(strlen(src.str.items)) : 0;
    if (n > 0) {
      if (!dst.str.ReAllocMem(n + 1)) return false;
      // Widens byte by byte without decoding; values 0 to 127 stay the same.
      for (int i = 0; i < n; ++i) dst.str.items[i] = T(static_cast<signed char>(src.str.items[i]));
      dst.str.items[n] = 0;
      dst.str.count = n + 1;
    }
  }
  return true;
}

// The template bodies live in this source file, so what other files use must be instantiated here
// or it will not link.
template class DynamicString<char>;

// Wide strings get the conversions alone: several of the other bodies hand items to strlen or
// strcmp, which take char.
template bool DynamicString<wchar_t>::UTF8_to_UCS2(DynamicString<char> const&, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::UCS2_to_UTF8(DynamicString<wchar_t> const&, DynamicString<char>&);
template bool DynamicString<wchar_t>::UTF8_to_T(DynamicString<char> const&, DynamicString<wchar_t>&);
template wchar_t const* DynamicString<wchar_t>::UTF8_to_T(char const*, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::UCS2_to_T(DynamicString<wchar_t> const&, DynamicString<wchar_t>&);
template wchar_t const* DynamicString<wchar_t>::UCS2_to_T(wchar_t const*, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::T_to_UTF8(DynamicString<wchar_t> const&, DynamicString<char>&);
template bool DynamicString<wchar_t>::T_to_UCS2(DynamicString<wchar_t> const&, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::ASCII_to_T(DynamicString<char> const&, DynamicString<wchar_t>&);

template bool DynamicString<unsigned char>::UCS2_to_UTF8(DynamicString<wchar_t> const&, DynamicString<char>&);
template unsigned char const* DynamicString<unsigned char>::UTF8_to_T(char const*, DynamicString<unsigned char>&);
template unsigned char const* DynamicString<unsigned char>::UCS2_to_T(wchar_t const*,
                                                                      DynamicString<unsigned char>&);
