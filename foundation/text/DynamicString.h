#pragma once
// The program's one string: a character array whose count includes the terminator (count 0 means
// no text at all). The narrow form holds UTF-8 and carries every text operation; the wide form
// holds UCS-2 in 32-bit units and the unsigned-char form exist for conversions only.
// Growth is exact: an operation that needs room reallocates to just that size.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "foundation/containers/DynamicArray.h"

class MemBlockWriter;
class MemBlockReader;
struct Interval1D;
template <class T> class Container;
template <class T> class Path;

// Unit helpers shared by the three forms.
inline int StrLenT(char const* s) { return int(strlen(s)); }
inline int StrLenT(unsigned char const* s) { return int(strlen(reinterpret_cast<char const*>(s))); }
inline int StrLenT(wchar_t const* s) { return int(wcslen(s)); }
// n is the target's capacity; a string without a buffer has none, and nothing is copied.
inline void StrNCpyT(char* d, char const* s, int n) {
  if (n > 0) strncpy(d, s, size_t(n));
}
inline void StrNCpyT(unsigned char* d, unsigned char const* s, int n) {
  if (n > 0) strncpy(reinterpret_cast<char*>(d), reinterpret_cast<char const*>(s), size_t(n));
}
inline void StrNCpyT(wchar_t* d, wchar_t const* s, int n) {
  if (n > 0) wcsncpy(d, s, size_t(n));
}

template <class T>
class DynamicString {
public:
  DynamicString() {}
  DynamicString(T const* s) { SetString(s); }
  // Narrow form only: the low 8 bits of each wide unit, no UTF-8 encoding.
  template <class W>
    requires(std::is_same_v<W, wchar_t> && !std::is_same_v<T, wchar_t>)
  explicit DynamicString(W const* w);
  DynamicString(DynamicString const& other) { SetString(other); }
  DynamicString& operator=(DynamicString const& other) {
    SetString(other);
    return *this;
  }
  virtual ~DynamicString() {}
  virtual void Reset() { str.count = 0; }

  // ---- storage, all forms
  void SetString(T const* s);
  void SetString(DynamicString const& s);
  void SetString(T const* s, int n);
  void Add(T ch, int step);
  DynamicString* Clone() const;

  // The text as the system's routines read it: "" for a string without text.
  T const* Text() const {
    static T const empty[1] = {0};
    return str.count > 0 ? str.items : empty;
  }
  int Count() const { return str.count; }
  bool IsEmpty() const { return str.count <= 0 || str.items[0] == 0; }

  // ---- narrow form
  DynamicString operator+(DynamicString const& other) const;
  void AddString(char const* s);
  template <class P, class... R>
  void AddString(P const& piece, R const&... rest) {
    AddPiece(piece);
    (AddPiece(rest), ...);
  }
  void IncludeString(DynamicString const& other, int pos);
  void DelInterval(int first, int last);

  int GetInt() const;
  unsigned GetUInt() const;
  unsigned long long GetU64() const;
  double GetDouble() const;
  template <class V>
  void SetVector(V const& v) {
    SetVectorXYZ(double(v.x), double(v.y), double(v.z));
  }

  int Printf(int reserve, char const* fmt, ...) __attribute__((format(printf, 3, 4)));
  int Printf(int reserve, char const* fmt, va_list args);
  int PrintfAdd(int reserve, char const* fmt, ...) __attribute__((format(printf, 3, 4)));
  void PrintfDAI(DynamicArray<int> const& a);
  void PrintfINTR(DynamicArray<Interval1D> const& a);
  // Knot vectors, weighted control points and one column of a control-point grid; defined in
  // DynamicStringPrint.h.
  template <class K>
  void PrintfDAD(K const& knots);
  template <class A>
  void PrintfPw(A const& points);
  template <class G>
  void PrintfGAP(G const& grid, int column);
  template <class G>
  void PrintfGAPw(G const& grid, int column);
  // Arrays of two-dimensional points; defined in DynamicStringPrint.h.
  template <class A>
  void PrintfDAV2(A const& points);

  int Cmp(DynamicString const& other) const;
  int ICmp(DynamicString const& other) const;
  bool IsEqual(DynamicString const& other) const;
  int CmpWildcards(char const* mask) const;

  void SeparateArguments(Container<DynamicString<char> >& tokens) const;
  void EncodeCmdLine();
  bool DecodeCmdLine();
  bool ImportBase64(void const* data, uint64_t size);

  bool Export(MemBlockWriter& writer) const;
  bool Import(MemBlockReader& reader, double version);

  // ---- conversions (which forms offer which is in the .cpp)
  static bool UTF8_to_UCS2(DynamicString<char> const& src, DynamicString<wchar_t>& dst);
  static bool UCS2_to_UTF8(DynamicString<wchar_t> const& src, DynamicString<char>& dst);
  static bool UTF8_to_T(DynamicString<char> const& src, DynamicString<T>& dst);
  static T const* UTF8_to_T(char const* s, DynamicString<T>& dst);
  static bool UCS2_to_T(DynamicString<wchar_t> const& src, DynamicString<T>& dst);
  static T const* UCS2_to_T(wchar_t const* s, DynamicString<T>& dst);
  static bool T_to_UTF8(DynamicString<T> const& src, DynamicString<char>& dst);
  static bool T_to_UCS2(DynamicString<T> const& src, DynamicString<wchar_t>& dst);
  static bool ASCII_to_T(DynamicString<char> const& src, DynamicString<T>& dst);

  DynamicArray<T> str;

private:
  void AddPiece(char const* s);
  void AddPiece(DynamicString<char> const& s);
  void AddPieceText(char const* s);
  void SetVectorXYZ(double x, double y, double z);
};

template <class T>
void DynamicString<T>::SetString(T const* s) {
  if (!s) {
    Reset();
    return;
  }
  int n = StrLenT(s);
  // The text may live in this very buffer: copy it aside before the buffer can move.
  if (str.capacity > 0 && s >= str.items && s < str.items + str.capacity) {
    memmove(str.items, s, size_t(n + 1) * sizeof(T));
    if (str.capacity > n + 1) memset(str.items + n + 1, 0, size_t(str.capacity - n - 1) * sizeof(T));
    str.count = n + 1;
    return;
  }
  if (!str.ReAllocMem(n + 1)) return;
  str.count = n + 1;
  StrNCpyT(str.items, s, str.capacity);
}

template <class T>
void DynamicString<T>::SetString(DynamicString const& s) {
  if (&s == this) return;
  if (s.str.count <= 0) {
    Reset();
    return;
  }
  if (!str.ReAllocMem(s.str.count)) return;
  str.count = s.str.count;
  StrNCpyT(str.items, s.str.items, str.capacity);
}

template <class T>
void DynamicString<T>::SetString(T const* s, int n) {
  if (n < 0) n = 0;
  if (n > 0 && str.capacity > 0 && s >= str.items && s < str.items + str.capacity) {
    memmove(str.items, s, size_t(n) * sizeof(T));
    if (str.capacity < n + 1 && !str.ReAllocMem(n + 1)) n = str.capacity - 1;  // the end falls off
  } else {
    if (!str.ReAllocMem(n + 1)) return;
    if (n > 0) memcpy(str.items, s, size_t(n) * sizeof(T));
  }
  str.items[n] = 0;
  str.count = n + 1;
}

template <class T>
void DynamicString<T>::Add(T ch, int step) {
  if (step < 1) step = 1;
  if (str.count <= 0) {
    if (str.capacity <= step && !str.ReAllocMem(step + 1)) return;
    str.items[0] = ch;
    str.items[1] = 0;
    str.count = 2;
    return;
  }
  if (str.capacity < str.count + 1 && !str.ReAllocMem(str.count + step)) return;
  str.items[str.count - 1] = ch;
  str.items[str.count] = 0;
  str.count += 1;
}

template <class T>
DynamicString<T>* DynamicString<T>::Clone() const {
  DynamicString* c = new DynamicString;
  if (str.count > 0) {
    if (!c->str.ReAllocMem(str.count)) return c;  // empty: the refusal is noted
    memcpy(c->str.items, str.items, size_t(str.count) * sizeof(T));
    c->str.count = str.count;
  }
  return c;
}

template <class T>
template <class W>
  requires(std::is_same_v<W, wchar_t> && !std::is_same_v<T, wchar_t>)
DynamicString<T>::DynamicString(W const* w) {
  if (!w) return;
  int n = StrLenT(w);
  for (int i = 0; i < n; ++i) Add(T(w[i] & 0xFF), n + 1);
  if (str.count <= 0) SetString(reinterpret_cast<T const*>(""), 0);
}

// The narrow form's text operations live in DynamicString.cpp.
extern template class DynamicString<char>;

// Free wrappers of the formatted input and output routines.
int WSPrintf(char* buf, int size, char const* fmt, ...) __attribute__((format(printf, 3, 4)));
int WFPrintf(FILE* f, char const* fmt, ...) __attribute__((format(printf, 2, 3)));
int WSScanf(char const* text, char const* fmt, ...) __attribute__((format(scanf, 2, 3)));
int WFScanf(FILE* f, char const* fmt, ...) __attribute__((format(scanf, 2, 3)));

#include "foundation/text/DynamicStringPrint.h"
