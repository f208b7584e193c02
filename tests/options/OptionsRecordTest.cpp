/*
 * Checks an options record byte by byte against a table of offsets and default values kept as
 * text. ForEachDefault takes the table apart into plain byte ranges and passes each to a callback,
 * so both tests work from one description. The first test reads the wanted values back from a
 * newly constructed record. The second fills a record with a pattern, applies the defaults and
 * looks for writes outside the wanted ranges. A field that moves or gets another default needs its
 * row changed here too.
 */
#include "options/Options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace options_record_test {

namespace {

// The record's defaults, one row per field: byte offset, kind (i int32, d double, L a library
// selection of eight words with "none" for a word the defaults leave alone, U a UV block) and the
// default as the layout tables write it.
struct FieldRow {
  // Counted in bytes from the start of OPTIONS, not from the row before.
  int at;
  char kind;
  const char* value;
};

// Rows may leave gaps, and the second test checks these as well. A library row covers 32 bytes and
// a UV row 48: the row at 556 ends at 588 and the one at 656 ends at 704, where the next rows
// begin.
const FieldRow kFields[] = {
    {32, 'i', "0"},
    {36, 'i', "1033"},
    {304, 'd', "0.0"},
    {312, 'd', "0.1"},
    {320, 'd', "0.7853981633974483"},
    {328, 'i', "1"},
    {332, 'i', "1"},
    {336, 'i', "1"},
    {340, 'i', "1"},
    {344, 'i', "0"},
    {348, 'i', "0"},
    {352, 'i', "0"},
    {356, 'i', "0"},
    {360, 'i', "0"},
    {364, 'i', "0"},
    {368, 'i', "1"},
    {372, 'i', "0"},
    {376, 'i', "0"},
    {384, 'd', "0.1"},
    {392, 'i', "10"},
    {396, 'i', "0"},
    {400, 'i', "0"},
    {404, 'i', "0"},
    {408, 'i', "0"},
    {412, 'i', "0"},
    {416, 'i', "0"},
    {424, 'd', "0.7853981633974483"},
    {432, 'i', "1"},
    {440, 'd', "0.05"},
    {448, 'i', "10"},
    {456, 'd', "997.6312"},
    {464, 'i', "5"},
    {468, 'i', "16"},
    {472, 'i', "0"},
    {480, 'd', "0.05"},
    {500, 'i', "1"},
    {504, 'i', "0"},
    {508, 'i', "1"},
    {512, 'i', "0"},
    {520, 'd', "2.5307274153917776"},
    {528, 'i', "1"},
    {536, 'd', "0.08726646259971647"},
    {544, 'd', "5.0"},
    {552, 'i', "1"},
    {556, 'L', "1, -1, none, 1, none, none, 1, 256"},
    {588, 'L', "1, 0, 0, -1, 0, 0, 2, 256"},
    {620, 'L', "1, 1, 0, -1, 0, 0, 2, 256"},
    {656, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {704, 'L', "1, -1, none, 2, none, none, 1, 256"},
    {736, 'L', "1, -1, none, 3, none, none, 1, 256"},
    {768, 'L', "1, 1, 0, -1, 0, 0, 2, 256"},
    {800, 'L', "1, 2, 0, -1, 0, 0, 2, 256"},
    {832, 'U', "1, 0, mode 0, 1.0, 1.0, 1.0"},
    {880, 'L', "1, 0, 0, -1, 0, 0, 2, 256"},
    {912, 'L', "1, 1, 0, -1, 0, 0, 2, 256"},
    {944, 'L', "1, 2, 0, -1, 0, 0, 2, 256"},
    {976, 'i', "0"},
    {980, 'L', "1, 3, 0, -1, 0, 0, 2, 256"},
    {1012, 'L', "1, 4, 0, -1, 0, 0, 2, 256"},
    {1044, 'L', "1, 5, 0, -1, 0, 0, 2, 256"},
    {1076, 'L', "1, 6, 0, -1, 0, 0, 2, 256"},
    {1108, 'L', "1, 7, 0, -1, 0, 0, 2, 256"},
    {1140, 'L', "1, 8, 0, -1, 0, 0, 2, 256"},
    {1172, 'L', "1, 9, 0, -1, 0, 0, 2, 256"},
    {1204, 'i', "1"},
    {1208, 'i', "1"},
    {1212, 'i', "0"},
    {1216, 'i', "1"},
    {1220, 'i', "1"},
    {1224, 'i', "1"},
    {1228, 'i', "0"},
    {1232, 'i', "0"},
    {1236, 'i', "1"},
    {1240, 'i', "1"},
    {1244, 'i', "1"},
    {1248, 'i', "1"},
    {1252, 'i', "1"},
    {1256, 'i', "1"},
    {1260, 'i', "0"},
    {1264, 'i', "1"},
    {1268, 'i', "1"},
    {1272, 'i', "1"},
    {1276, 'i', "0"},
    {1280, 'd', "0.5"},
    {1288, 'i', "0"},
    {1292, 'i', "1"},
    {1296, 'i', "1"},
    {1300, 'i', "0"},
    {1304, 'i', "1"},
    {1308, 'i', "1"},
    {1312, 'i', "2"},
    {1328, 'i', "4"},
    {1332, 'i', "1"},
    {1336, 'i', "1"},
    {1340, 'i', "1"},
    {1344, 'i', "0"},
    {1348, 'i', "0"},
    {1352, 'd', "0.0"},
    {1360, 'd', "0.01"},
    {1368, 'i', "1"},
    {1372, 'i', "1"},
    {1376, 'i', "1"},
    {1380, 'i', "0"},
    {1384, 'i', "0"},
    {1388, 'i', "1"},
    {1392, 'i', "0"},
    {1396, 'i', "0"},
    {1400, 'i', "8"},
    {1404, 'i', "0"},
    {1408, 'i', "1"},
    {1412, 'i', "0"},
    {1416, 'i', "4"},
    {1420, 'i', "0"},
    {1424, 'i', "2"},
    {1428, 'L', "none, -1, 0, -1, 0, 0, 1, 256"},
    {1460, 'L', "1, 0, 0, -1, 0, 0, 2, 256"},
    {1492, 'L', "1, 1, 0, -1, 0, 0, 2, 256"},
    {1524, 'L', "1, 2, 0, -1, 0, 0, 2, 256"},
    {1556, 'i', "1234"},
    {1560, 'i', "2"},
    {1568, 'd', "0.1"},
    {1576, 'i', "1"},
    {1580, 'i', "2"},
    {1584, 'd', "1.0"},
    {1592, 'd', "0.0"},
    {1600, 'd', "0.0"},
    {1608, 'd', "0.0"},
    {1616, 'd', "1.0"},
    {1624, 'd', "0.0"},
    {1632, 'd', "0.0"},
    {1640, 'd', "0.0"},
    {1648, 'd', "1.0"},
    {1656, 'd', "0.5"},
    {1664, 'd', "0.5"},
    {1672, 'd', "0.0"},
    {1680, 'd', "0.0"},
    {1688, 'd', "0.5"},
    {1696, 'd', "0.5"},
    {1704, 'i', "1"},
    {1708, 'i', "0"},
    {1712, 'd', "0.0"},
    {1720, 'd', "0.0"},
    {1728, 'd', "0.0"},
    {1736, 'd', "0.0"},
    {1744, 'd', "0.0"},
    {1752, 'd', "0.0"},
    {1760, 'd', "0.0"},
    {1768, 'd', "0.0"},
    {1776, 'd', "0.0"},
    {1784, 'd', "0.0"},
    {1792, 'd', "0.0"},
    {1800, 'd', "0.0"},
    {1808, 'd', "1.0"},
    {1816, 'd', "1.0"},
    {1824, 'i', "0"},
    {1828, 'i', "0"},
    {1832, 'i', "2"},
    {1836, 'i', "0"},
    {1840, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {1888, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {1936, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {1984, 'i', "0"},
    {1988, 'i', "0"},
    {1992, 'i', "0"},
    {1996, 'i', "0"},
    {2000, 'i', "0"},
    {2004, 'i', "0"},
    {2008, 'L', "1, 10, 0, -1, 0, 0, 2, 256"},
    {2040, 'i', "0"},
    {2044, 'i', "0"},
    {2048, 'i', "0"},
    {2052, 'i', "1"},
    {2056, 'd', "0.0"},
    {2064, 'i', "0"},
    {2068, 'i', "0"},
    {2072, 'i', "0"},
    {2080, 'd', "0.0"},
    {2088, 'i', "0"},
    {2092, 'i', "0"},
    {2096, 'i', "0"},
    {2100, 'i', "0"},
    {2104, 'i', "0"},
    {2108, 'i', "0"},
    {2112, 'i', "0"},
    {2116, 'L', "1, 3, 0, -1, 0, 0, 2, 256"},
    {2148, 'L', "1, 3, 0, -1, 0, 0, 2, 256"},
    {2180, 'L', "1, 3, 0, -1, 0, 0, 2, 256"},
    {2212, 'L', "1, 4, 0, -1, 0, 0, 2, 256"},
    {2244, 'L', "1, 4, 0, -1, 0, 0, 2, 256"},
    {2276, 'L', "1, 4, 0, -1, 0, 0, 2, 256"},
    {2308, 'i', "0"},
    {2312, 'i', "0"},
    {2316, 'i', "1"},
    {2320, 'd', "0.5"},
    {2328, 'i', "0"},
    {2332, 'i', "0"},
    {2336, 'i', "0"},
    {2340, 'i', "1"},
    {2344, 'i', "1"},
    {2352, 'd', "1.0"},
    {2360, 'd', "1.2"},
    {2368, 'L', "1, 5, 0, -1, 0, 0, 2, 256"},
    {2400, 'L', "1, 6, 0, -1, 0, 0, 2, 256"},
    {2432, 'i', "0"},
    {2436, 'i', "0"},
    {2440, 'i', "0"},
    {2444, 'i', "0"},
    {2448, 'i', "0"},
    {2452, 'L', "none, -1, none, -1, none, none, none, 256"},
    {2484, 'i', "1"},
    {2488, 'i', "1"},
    {2496, 'd', "0.05"},
    {2504, 'L', "1, 0, 0, -1, 0, 0, 2, 256"},
    {2536, 'i', "1"},
    {2540, 'i', "1"},
    {2544, 'i', "0"},
    {2548, 'i', "1"},
    {2552, 'i', "1"},
    {2556, 'i', "1"},
    {2560, 'L', "1, 0, 0, -1, 0, 0, 2, 256"},
    {2592, 'L', "1, 1, 0, -1, 0, 0, 2, 256"},
    {2624, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {2672, 'i', "1"},
    {2676, 'i', "1"},
    {2680, 'i', "0"},
    {2688, 'U', "0, 0, mode 0, 1.0, 1.0, 1.0"},
    {2736, 'i', "1"},
    {2740, 'i', "0"},
    {2744, 'd', "0.13"},
    {2752, 'i', "1"},
    {2756, 'i', "0"},
    {2760, 'd', "0.13"},
    {2768, 'd', "1.0"},
    {2776, 'd', "1.0"},
    {2784, 'd', "0.13"},
    {2792, 'd', "0.26"},
    {2800, 'i', "0"},
    {2804, 'i', "1"},
    {2808, 'i', "0"},
    {2812, 'i', "2"},
    {2816, 'd', "4.0"},
    {2824, 'd', "0.5"},
    {2832, 'd', "0.5"},
    {2840, 'd', "1.0"},
    {2848, 'd', "0.13"},
    {2856, 'd', "0.3"},
    {2864, 'd', "0.3"},
    {2872, 'i', "1"},
    {2876, 'i', "4"},
    {2880, 'd', "0.05"},
    {2888, 'i', "1"},
    {2892, 'i', "0"},
    {2896, 'd', "0.0"},
    {2904, 'i', "0"},
    {2908, 'i', "0"},
    {2912, 'i', "0"},
    {2916, 'i', "0"},
    {2920, 'i', "0"},
    {2924, 'i', "0"},
    {2928, 'i', "0"},
    {2932, 'i', "0"},
    {2936, 'i', "0"},
    {2940, 'i', "0"},
    {2944, 'i', "0"},
    {2948, 'i', "0"},
    {2952, 'i', "0"},
    {2956, 'i', "0"},
    {2960, 'i', "0"},
    {2972, 'i', "1"},
    {2976, 'i', "1"},
    {2980, 'i', "1"},
    {2984, 'i', "1"},
    {2988, 'i', "1"},
    {2992, 'i', "1"},
    {2996, 'i', "1"},
};

// Reads by offset rather than by member name, so a member that has moved shows up as a wrong
// value. Copying the bytes avoids reading the record through a pointer of another type.
int32_t I32At(const OPTIONS& o, int at) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(&o) + at, 4);
  return v;
}

double F64At(const OPTIONS& o, int at) {
  double v;
  std::memcpy(&v, reinterpret_cast<const char*>(&o) + at, 8);
  return v;
}

// Splits at commas and drops leading blanks only, so "mode 0" stays one word. An entry of nothing
// but blanks would make substr throw, so every entry in a row needs some text.
std::vector<std::string> Words(const char* list) {
  std::vector<std::string> out;
  std::stringstream s(list);
  std::string w;
  while (std::getline(s, w, ',')) out.push_back(w.substr(w.find_first_not_of(' ')));
  return out;
}

// Calls f(offset, size, wanted) for every byte range the defaults set; wanted is null for a
// range the defaults leave alone ("none").
template <class F>
void ForEachDefault(F f) {
  for (const FieldRow& r : kFields) {
    // The kind alone decides how many bytes a row covers. A letter other than the four handled
    // here would yield no range, and the row would go unchecked.
    if (r.kind == 'i') f(r.at, 4, r.value);
    if (r.kind == 'd') f(r.at, 8, r.value);
    if (r.kind == 'L') {
      // The pointers passed to f point into these strings, so a callback may use the wanted text
      // only during its call.
      std::vector<std::string> w = Words(r.value);
      // Word i lies 4 * i bytes into the block, and the row must list all eight. In the row at
      // 556, word 2 is "none" and gives (564, 4, null), while word 7 gives (584, 4, "256").
      for (int i = 0; i < 8; ++i) f(r.at + 4 * i, 4, w[i] == "none" ? nullptr : w[i].c_str());
    }
    if (r.kind == 'U') {
      // Only the first word of a UV row is used; the remaining values are fixed below. Editing
      // another word in such a row changes no check.
      std::vector<std::string> w = Words(r.value);
      f(r.at, 4, w[0].c_str());
      f(r.at + 4, 4, "0");
      f(r.at + 8, 8, nullptr);  // the type slot
      f(r.at + 16, 4, "0");
      // Bytes 20 to 23 of the block have no default, so the second test expects them to keep its
      // fill pattern.
      f(r.at + 20, 4, nullptr);
      f(r.at + 24, 8, "1.0");
      f(r.at + 32, 8, "1.0");
      f(r.at + 40, 8, "1.0");
    }
  }
}

}  // namespace

// Never calls DefaultOptions itself, so construction alone must already give the defaults.
TEST(OptionsRecord, ConstructedValuesMatchTheLayoutTable) {
  OPTIONS o;
  int checked = 0;
  ForEachDefault([&](int at, int size, const char* wanted) {
    if (!wanted) return;
    ++checked;
    if (size == 4) {
      EXPECT_EQ(I32At(o, at), std::stoi(wanted)) << "byte " << at;
    } else {
      // Compared exactly, without a tolerance: the stored double must equal the one its decimal
      // text parses to.
      EXPECT_EQ(F64At(o, at), std::stod(wanted)) << "byte " << at;
    }
  });
  // Guards against a walk that checks too little. The single-value rows alone stay below this
  // number, so the library and UV blocks must have been taken apart too.
  EXPECT_GT(checked, 400);
  // Ties member names to the table's offsets, which the reads by offset cannot do. For example,
  // StretchMode must lie 16 bytes into the block at 2688, giving 2704, and previewRows 24 bytes
  // into the one at 2008, giving 2032.
  EXPECT_EQ(offsetof(OPTIONS, i464), 464u);
  EXPECT_EQ(offsetof(OPTIONS, snapOptions) + offsetof(SNAP_OPTIONS, gridValue), 440u);
  EXPECT_EQ(offsetof(OPTIONS, uv2688) + offsetof(st_UV_OPTIONS, StretchMode), 2704u);
  EXPECT_EQ(offsetof(OPTIONS, lib2008) + offsetof(st_LIB_OPTIONS, previewRows), 2032u);

  // Construction: bytes 0-23 and byte 40 zero, the sentinels of the untouched library block.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&o);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[40], 0);
  // Words 1, 3 and 7 of the block at 2452, the only ones its row gives a value.
  EXPECT_EQ(I32At(o, 2452 + 4), -1);
  EXPECT_EQ(I32At(o, 2452 + 12), -1);
  EXPECT_EQ(I32At(o, 2452 + 28), 256);
  EXPECT_EQ(o.version, 0.0);
}

TEST(OptionsRecord, DefaultsLeaveTheHeaderTheDxfFolderAndEveryNoneByte) {
  OPTIONS o;
  // Filling after construction wipes out what the constructor wrote, so any byte that differs
  // later was written by DefaultOptions. A stray zero shows up too, which it would not in a record
  // that was already zero there.
  std::memset(static_cast<void*>(&o), 0xAB, sizeof o);
  o.DefaultOptions();
  // One flag per byte of the record, true where the table wants a value. Ranges marked "none" stay
  // false, and so do bytes no row mentions.
  std::vector<bool> set(sizeof o, false);
  ForEachDefault([&](int at, int size, const char* wanted) {
    if (wanted)
      for (int i = 0; i < size; ++i) set[at + i] = true;
  });
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&o);
  // Covers the gaps between rows as well: the int32 at 376 ends at 380 and the next row starts at
  // 384, so bytes 380 to 383 must keep the pattern.
  for (size_t i = 0; i < sizeof o; ++i) {
    if (!set[i]) {
      EXPECT_EQ(b[i], 0xAB) << "byte " << i;
    }
  }
  // These two loops test the table, not the record. A row added in either range would exempt its
  // bytes from the check above, and fails here instead.
  for (int i = 0; i < 32; ++i) EXPECT_FALSE(set[i]);
  for (int i = 40; i < 304; ++i) EXPECT_FALSE(set[i]);
}

}  // namespace options_record_test
