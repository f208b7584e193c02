#pragma once
// Numbers and long texts in host polygon tags. LWChunkString writes and reads the printable
// number code that NURBS polygons keep in their tags; LwPolRead is whatever answers a polygon's
// tag texts; LwPol spreads a text longer than one tag over a chain of numbered pieces and joins
// it again.

#include <cstdint>

#include "foundation/text/DynamicString.h"
#include "hostsdk/meshedit.h"

// Tags of NURBS polygons and the chain prefixes of those that may be long.
constexpr uint32_t NURB = 0x4E555242u;  // counts
constexpr uint32_t NKNT = 0x4E4B4E54u;  // degrees and knots
constexpr uint32_t NWGT = 0x4E574754u;  // weights
constexpr uint32_t CHCK = 0x4348434Bu;  // vertex count of a surface; never chained
constexpr uint32_t NURB_CHAIN = 0x574E0000u;  // 'WN'
constexpr uint32_t NKNT_CHAIN = 0x574B0000u;  // 'WK'
constexpr uint32_t NWGT_CHAIN = 0x57570000u;  // 'WW'

// Characters one tag holds; a chain has at most 65536 pieces (the piece number is the id's low
// 16 bits).
constexpr int LW_TAG_MAX = 255;
constexpr int LW_CHAIN_MAX = 65536;

// A tag text with a read position. Values follow each other without separators:
// - an unsigned integer of d 6-bit digits is the digit character alone when d = 1, else the
//   length character 32 + d and then d digit characters, least significant first;
// - a double equal to an integer 0 to 31 is the one character 32 + v, any other double the
//   11 digit characters of its IEEE pattern, least significant group first.
// Digit characters are 64 + digit, 64 to 127. Reading stops at the text's terminating NUL.
class LWChunkString : public DynamicString<char> {
 public:
  int pos = 0;  // read position

  // Empties the text and rewinds.
  void Reset() override {
    DynamicString<char>::Reset();
    pos = 0;
  }

  void AddUInt(unsigned long long n);
  void AddDouble(double x);

  // False on a malformed value, leaving v and the position as they were. Integers are counts
  // and degrees: one above the int32 range is malformed.
  bool ReadUInt(int& v) { return ReadUIntAt(str.items, str.count, pos, v); }
  // A NaN is malformed; so is a last digit with bits beyond the pattern's 64.
  bool ReadDouble(double& v) { return ReadDoubleAt(str.items, str.count, pos, v); }

  // The same over the n characters at s, from pos; readers that share one text keep their own
  // positions. Reading stops at a NUL or at n.
  static bool ReadUIntAt(const char* s, int n, int& pos, int& v);
  static bool ReadDoubleAt(const char* s, int n, int& pos, double& v);
};

// Answers the text of a polygon's tag, or null when the polygon has no such tag.
class LwPolRead {
 public:
  virtual ~LwPolRead() = default;
  virtual const char* GetPolTag(st_GCorePolygon* polygon, unsigned tag) = 0;
};

class LwPol {
 public:
  // Appends the tag's text to out (over out's terminating NUL) and returns true; without the tag,
  // appends its chain; false when neither exists. current and total (the caller's place among
  // the polygons it reads, and their number) only size out in advance; 0 and 0 for one polygon.
  static bool ReadPolTag(DynamicString<char>& out, LwPolRead& reader, st_GCorePolygon* polygon, int current,
                         int total, unsigned tag, unsigned prefix);
  // The pieces prefix|0, prefix|1, ... up to the first missing one; false when piece 0 is missing.
  static bool ReadPolTagChain(DynamicString<char>& out, LwPolRead& reader, st_GCorePolygon* polygon, int current,
                              int total, unsigned prefix);

  // Up to 255 characters: the chain is removed and the text set as the tag; longer: the tag is
  // removed and the text written as a chain. False, with nothing written, when there is no edit
  // or the text needs more than 65536 pieces.
  static bool WritePolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned tag, unsigned prefix,
                          DynamicString<char> const& text);
  // WritePolTag for a polygon just made without a template, which holds no tags: a short text
  // needs no chain cleared first, which would ask the host once per text of every curve written.
  static bool WriteNewPolTag(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned tag, unsigned prefix,
                             DynamicString<char> const& text);
  // Pieces of 255 characters, the last one the rest. Pieces beyond the last written stay: readers
  // take only the values they need.
  static bool WritePolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned prefix,
                               DynamicString<char> const& text);
  // Removes pieces from 0 up to the first missing one.
  static void ClearPolTagChain(st_MeshEditOp* op, st_GCorePolygon* polygon, unsigned prefix);
};
