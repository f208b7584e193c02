/*
 * Covers writing arrays and strings to a block stream and reading them back into buffers described
 * by items, count and capacity. Both forms start with a 4-byte count; array items follow as raw
 * memory, string characters as two-byte units. Small owner types supply the buffers, and import
 * sizes these itself, so the tests follow capacity as closely as content. Bad counts must be
 * refused before memory is requested, leaving a string unchanged but an array empty.
 */
#include "foundation/stream/Serialise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "StreamBytes.h"

namespace serialise_test {

namespace {

// A stand-in for the array owner's shape (items, count, capacity, Reset keeping memory).
template <class T>
struct RawArray {
  T* items = nullptr;
  int count = 0;
  // Zero also means that there is no buffer to free, which the destructor relies on.
  int capacity = 0;
  void Reset() { count = 0; }
  ~RawArray() {
    // Whatever buffer an import has left here is released with free, so it has to come from malloc
    // or realloc.
    if (capacity > 0) std::free(items);
  }
  void Push(T x) {
    // Grows in steps of four, so two pushes leave a capacity of 4, unlike an import, which sizes
    // to the stored count.
    if (count == capacity) {
      capacity += 4;
      items = static_cast<T*>(std::realloc(items, capacity * sizeof(T)));
    }
    items[count++] = x;
  }
  void Set(std::initializer_list<T> v) {
    Reset();
    for (T x : v) Push(x);
  }
};

// A string's character buffer: count includes the terminator, 0 means no text.
struct RawString {
  char* items = nullptr;
  int count = 0;
  int capacity = 0;
  ~RawString() {
    if (capacity > 0) std::free(items);
  }
  void Set(const std::string& s) {
    std::free(capacity > 0 ? items : nullptr);
    // Text of 8 characters gives 9 for both, as the terminator is included.
    capacity = count = int(s.size()) + 1;
    items = static_cast<char*>(std::malloc(capacity));
    std::memcpy(items, s.c_str(), capacity);
  }
  // Built from a length, so zero bytes inside the text survive; only the terminator is dropped.
  std::string Text() const { return count > 0 ? std::string(items, count - 1) : std::string(); }
  // StringImport works on all three members in place and may replace the buffer.
  bool Import(MemBlockReader& r) { return StringImport(items, count, capacity, r); }
};

// Runs one export on a fresh stream, expects it to succeed and returns the bytes it produced.
template <class F>
Bytes Written(F write) {
  MemBlock s(1024);
  MemBlockWriter w(s);
  EXPECT_TRUE(write(w));
  return StreamBytes(s);
}

}  // namespace

TEST(Serialise, ByteExactForms) {
  RawArray<int> pair, empty;
  pair.Set({1, -1});
  const char abc[] = "abc", e9[] = "\xE9";
  struct Case {
    const char* what;
    Bytes got, want;
  };
  // The string count leaves out the terminator: 3 for abc, followed by 6 bytes. Byte E9 is
  // sign-extended to the unit 0xFFE9 and stored low byte first as E9 FF. Empty content is the
  // count alone.
  for (const Case& c : {
           Case{"int array {1,-1}", Written([&](MemBlockWriter& w) { return ArrayExport(pair, w); }),
                {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
           Case{"empty array", Written([&](MemBlockWriter& w) { return ArrayExport(empty, w); }), {0, 0, 0, 0}},
           Case{"abc", Written([&](MemBlockWriter& w) { return StringExport(abc, 3, w); }),
                {0x03, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0}},
           Case{"empty string", Written([&](MemBlockWriter& w) { return StringExport(abc, 0, w); }), {0, 0, 0, 0}},
           Case{"byte E9", Written([&](MemBlockWriter& w) { return StringExport(e9, 1, w); }),
                {0x01, 0, 0, 0, 0xE9, 0xFF}},
       }) {
    EXPECT_EQ(c.got, c.want) << c.what;
  }
}

TEST(Serialise, StringUnitsKeepEveryByte) {
  std::string all;
  // Covers all 255 non-zero byte values, with zero appended after them.
  for (int b = 1; b < 256; ++b) all.push_back(char(b));
  all.push_back('\0');  // inside the text, not a terminator
  all += "\xC3\xA9t\xC3\xA9";  // UTF-8
  MemBlock s(1024);
  {
    MemBlockWriter w(s);
    StringExport(all.data(), int(all.size()), w);
  }
  Bytes b = StreamBytes(s);
  ASSERT_EQ(b.size(), 4 + 2 * all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    uint16_t unit = uint16_t(b[4 + 2 * i] | (b[5 + 2 * i] << 8));
    // Going through int8_t makes the expectation independent of whether char is signed: 0x41 gives
    // 0x0041, 0xE9 gives 0xFFE9.
    EXPECT_EQ(unit, uint16_t(int16_t(int8_t(all[i])))) << i;
  }
  RawString t;
  MemBlockReader r(s);
  ASSERT_TRUE(t.Import(r));
  EXPECT_EQ(t.Text(), all);
  EXPECT_EQ(t.items[t.count - 1], '\0');
  // The high byte is not looked at.
  MemBlock odd(1024);
  // Units 0x1241 and 0x00E9: keeping just the low bytes yields 0x41, which is A, and 0xE9.
  Fill(odd, {0x02, 0, 0, 0, 0x41, 0x12, 0xE9, 0x00});
  MemBlockReader ro(odd);
  ASSERT_TRUE(t.Import(ro));
  EXPECT_EQ(t.Text(), "A\xE9");
}

TEST(Serialise, StringImportReplacesOrRefuses) {
  struct Case {
    const char* what;
    Bytes stream;
    bool ok;
    std::string after;  // the target starts as "old text"
  };
  // A character takes two bytes, so with 9 bytes left 4 characters fit and 5 do not. A refusal
  // leaves the old text standing, while a stored count of 0 is valid and clears it.
  for (const Case& c : {
           Case{"abc replaces", {3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}, true, "abc"},
           Case{"stored empty empties", {0, 0, 0, 0}, true, ""},
           Case{"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, false, "old text"},
           Case{"no count", {3, 0}, false, "old text"},
           Case{"5 chars, 9 bytes left", {5, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e'}, false, "old text"},
           Case{"4 chars, 9 bytes left", {4, 0, 0, 0, 'w', 0, 'x', 0, 'y', 0, 'z', 0, 'e'}, true, "wxyz"},
           Case{"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, false, "old text"},
       }) {
    RawString t;
    t.Set("old text");
    MemBlock s(1024);
    Fill(s, c.stream);
    MemBlockReader r(s);
    EXPECT_EQ(t.Import(r), c.ok) << c.what;
    EXPECT_EQ(t.Text(), c.after) << c.what;
  }
}

TEST(Serialise, StringImportGrowsExactlyAndNeverShrinks) {
  RawString t;
  MemBlock s(1024);
  // Two strings back to back: the first needs 3 + 1 bytes of buffer, the second only 2, so the
  // second reuses the capacity of 4.
  Fill(s, {3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 1, 0, 0, 0, 'z', 0});
  MemBlockReader r(s);
  ASSERT_TRUE(t.Import(r));
  EXPECT_EQ(t.capacity, 4);
  EXPECT_EQ(t.count, 4);
  ASSERT_TRUE(t.Import(r));
  EXPECT_EQ(t.Text(), "z");
  EXPECT_EQ(t.capacity, 4);
}

TEST(Serialise, ArrayImportRefusesBadCountsBeforeAllocating) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  // Five doubles need 40 bytes. Comparing the count alone with the 20 bytes left would let this
  // through, so the check must take the item size into account.
  Bytes fiveDoubles{5, 0, 0, 0};
  fiveDoubles.resize(4 + 20, 0x11);
  for (const Case& c : {
           Case{"no count", {5, 0}},
           Case{"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
           Case{"10 items, 9 bytes", {10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
           // 8-byte items: five of them cannot lie in 20 bytes.
           Case{"5 doubles, 20 bytes", fiveDoubles},
           Case{"max count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}},
       }) {
    MemBlock s(1024);
    Fill(s, c.stream);
    MemBlockReader r(s);
    RawArray<double> a;
    EXPECT_FALSE(ArrayImport(a, a.items, r)) << c.what;
    EXPECT_EQ(a.count, 0) << c.what;
    // A new target must come out with no memory at all, which shows that the count was refused
    // before any allocation.
    EXPECT_EQ(a.capacity, 0) << c.what;
    EXPECT_EQ(a.items, nullptr) << c.what;

    // A target with items is emptied and keeps its memory, still usable.
    RawArray<double> b;
    b.Set({1.5, 2.5});
    // The first reader has already consumed part of the stream, so the second attempt starts with
    // a new one.
    MemBlockReader r2(s);
    EXPECT_FALSE(ArrayImport(b, b.items, r2)) << c.what;
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.capacity, 4);
    b.Set({3.5});
    EXPECT_EQ(b.items[0], 3.5);
  }
}

TEST(Serialise, ArrayImportSizesOnce) {
  struct Case {
    int startCapacity, stored, wantCapacity;
  };
  // Capacity grows to exactly the stored count (4 to 6) and never drops (4 stays 4 for two items,
  // 8 stays 8 for none); nothing stored into nothing allocates nothing.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 3, 3}, Case{4, 2, 4}, Case{4, 6, 6}, Case{8, 0, 8}}) {
    RawArray<int> src, dst;
    for (int i = 0; i < c.stored; ++i) src.Push(i * 7 - 3);
    if (c.startCapacity) {
      dst.items = static_cast<int*>(std::malloc(sizeof(int) * c.startCapacity));
      dst.capacity = c.startCapacity;
      // One stale item checks that the import replaces content and does not append to it.
      dst.count = 1;
      dst.items[0] = 99;
    }
    MemBlock s(1024);
    {
      MemBlockWriter w(s);
      ArrayExport(src, w);
    }
    MemBlockReader r(s);
    ASSERT_TRUE(ArrayImport(dst, dst.items, r));
    EXPECT_EQ(dst.count, c.stored);
    EXPECT_EQ(dst.capacity, c.wantCapacity);
    if (c.wantCapacity == 0) {
      EXPECT_EQ(dst.items, nullptr);
    }
    for (int i = 0; i < c.stored; ++i) EXPECT_EQ(dst.items[i], i * 7 - 3);
    EXPECT_EQ(r.CalcRemaining(), 0u);
  }
}

TEST(Serialise, RandomRoundTrips) {
  std::mt19937 rng(2018);
  struct Rec {
    double d;
    int i;  // 4 bytes of padding follow, written raw
  };
  auto randomDouble = [&] {
    // Random bits include NaNs and infinities, which a raw copy must carry over unchanged.
    uint64_t bits = (uint64_t(rng()) << 32) | rng();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  };
  for (int round = 0; round < 40; ++round) {
    MemBlock s(1 + rng() % 300);
    RawArray<double> ds;
    RawArray<Rec> rs;
    std::vector<std::string> texts;
    for (int n = rng() % 200; n > 0; --n) ds.Push(randomDouble());
    for (int n = rng() % 50; n > 0; --n) rs.Push(Rec{randomDouble(), int(rng())});
    for (int n = rng() % 10; n > 0; --n) {
      std::string t;
      // Characters take any byte value, zero included, so the text length must come from the
      // count.
      for (int k = rng() % 600; k > 0; --k) t.push_back(char(rng()));
      texts.push_back(t);
    }
    {
      MemBlockWriter w(s);
      // Nothing in the stream marks the kind of data, so the reads below must follow this order:
      // doubles, texts, records.
      ASSERT_TRUE(ArrayExport(ds, w));
      for (auto& t : texts) ASSERT_TRUE(StringExport(t.data(), int(t.size()), w));
      ASSERT_TRUE(ArrayExport(rs, w));
    }
    MemBlockReader r(s);
    RawArray<double> ds2;
    RawArray<Rec> rs2;
    ASSERT_TRUE(ArrayImport(ds2, ds2.items, r));
    ASSERT_EQ(ds2.count, ds.count);
    // Compared as bytes, because a NaN is not equal to itself.
    for (int k = 0; k < ds.count; ++k) EXPECT_EQ(0, std::memcmp(&ds2.items[k], &ds.items[k], 8));
    // One target serves all the texts, so longer and shorter ones replace each other in the same
    // buffer.
    RawString t2;
    for (auto& t : texts) {
      ASSERT_TRUE(t2.Import(r));
      EXPECT_EQ(t2.Text(), t);
    }
    ASSERT_TRUE(ArrayImport(rs2, rs2.items, r));
    ASSERT_EQ(rs2.count, rs.count);
    for (int k = 0; k < rs.count; ++k) {
      // Compared member by member, since the padding bytes have no defined value.
      EXPECT_EQ(0, std::memcmp(&rs2.items[k].d, &rs.items[k].d, 8));
      EXPECT_EQ(rs2.items[k].i, rs.items[k].i);
    }
    EXPECT_EQ(r.CalcRemaining(), 0u);
  }
}

}  // namespace serialise_test
