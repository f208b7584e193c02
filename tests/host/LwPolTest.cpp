/*
 * Checks the text form in which curve data is stored in polygon tags, and how such text is spread
 * over tags. The LWChunkString tests compare written numbers with bytes laid out by hand, read
 * them back, and feed in malformed bytes. The TagChain tests write texts through LwPol into a
 * simulated host's mesh edit, look at the resulting tags, and read them back through EditReader. A
 * text of up to 255 characters sits in one tag; a longer one is cut into numbered pieces that the
 * reader joins in order.
 */
#include "host/LwPol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "memhost/Host.h"

namespace lw_pol_test {

namespace {

using Codes = std::vector<int>;

// Codes above 127 may turn negative as char; CodesOf goes through unsigned char to get the same
// number back.
std::string Text(const Codes& c) {
  std::string s;
  for (int v : c) s += char(v);
  return s;
}

Codes CodesOf(const LWChunkString& s) {
  Codes c;
  for (const char* p = s.Text(); *p; ++p) c.push_back(int(static_cast<unsigned char>(*p)));
  return c;
}

// SetString takes a C string here, so a code of 0 would end the text early.
LWChunkString Chunk(const Codes& c) {
  LWChunkString s;
  s.SetString(Text(c).c_str());
  return s;
}

Codes Repeat(int code, int n, Codes tail = {}) {
  Codes c(size_t(n), code);
  c.insert(c.end(), tail.begin(), tail.end());
  return c;
}

}  // namespace

// Writes value, expects exactly bytes, and reads them back whole into a V equal to value.
template <class W, class V>
void ExpectGolden(W value, const Codes& bytes, void (LWChunkString::*add)(W), bool (LWChunkString::*read)(V&)) {
  LWChunkString w;
  (w.*add)(value);
  EXPECT_EQ(CodesOf(w), bytes) << value;
  // The reader gets the handwritten bytes, not the writer's output, so matching mistakes in both
  // cannot cancel out.
  LWChunkString r = Chunk(bytes);
  V v{};
  ASSERT_TRUE((r.*read)(v)) << value;
  // -0.0 compares equal to 0.0, which is why the sign is checked separately below.
  EXPECT_EQ(W(v), value);
  EXPECT_FALSE(std::signbit(double(v))) << value << ": -0.0 reads back as 0";
  EXPECT_EQ(r.pos, int(bytes.size()));
}

// Bytes written by hand from the code's description: digits 64 + 6 bits, least significant first.
TEST(LWChunkString, IntegersAndDoublesAsGoldenBytes) {
  // Values up to 63 take one character, 64 + value. Larger ones start with 32 + the digit count:
  // 64 becomes 34 for two digits, then 64 for digit 0 and 65 for digit 1. 2147483647 needs six
  // digits, five full ones and a top digit of 1.
  struct IntCase { unsigned long long v; Codes bytes; };
  for (const IntCase& c : {IntCase{0, {64}}, IntCase{5, {69}}, IntCase{63, {127}}, IntCase{64, {34, 64, 65}},
                           IntCase{2147483647, {38, 127, 127, 127, 127, 127, 65}}})
    ExpectGolden(c.v, c.bytes, &LWChunkString::AddUInt, &LWChunkString::ReadUInt);
  // 0.5 = 0x3FE0000000000000 and 32.0 = 0x4040000000000000: groups 8, 9 and 10 carry the bits.
  struct DoubleCase { double v; Codes bytes; };
  // 0, 1 and 31 take one character, 32 + value, while 0.5 and 32.0 take all 64 bits in 11 digits.
  // For 0.5 the top 16 bits 0x3FE0 split into 32, 63 and 3, hence 96, 127 and 67.
  for (const DoubleCase& c : {DoubleCase{0.0, {32}}, DoubleCase{-0.0, {32}}, DoubleCase{1.0, {33}},
                              DoubleCase{31.0, {63}}, DoubleCase{0.5, Repeat(64, 8, {96, 127, 67})},
                              DoubleCase{32.0, Repeat(64, 9, {65, 68})}})
    ExpectGolden(c.v, c.bytes, &LWChunkString::AddDouble, &LWChunkString::ReadDouble);
}

// One line segment: one segment of two points, degree 1 and knots 0 0 1 1, weights 1 1.
TEST(LWChunkString, LineSegmentCurveTags) {
  LWChunkString nurb, knot, wght;
  nurb.AddUInt(1);
  nurb.AddUInt(2);
  knot.AddUInt(1);
  // The text carries no type marks, so reads must follow the order and types of the writes. Byte
  // 33 is 1.0 to ReadDouble, but to ReadUInt it announces a single digit.
  for (double k : {0.0, 0.0, 1.0, 1.0}) knot.AddDouble(k);
  wght.AddDouble(1.0);
  wght.AddDouble(1.0);
  EXPECT_EQ(CodesOf(nurb), (Codes{65, 66}));
  EXPECT_EQ(CodesOf(knot), (Codes{65, 32, 32, 33, 33}));
  EXPECT_EQ(CodesOf(wght), (Codes{33, 33}));
  EXPECT_GE(nurb.str.capacity, 1024) << "writers start with room for 1024 characters";

  int s = 0, m = 0, p = 0;
  // Writing does not move the read position, so the same objects can be read from their start.
  ASSERT_TRUE(nurb.ReadUInt(s) && nurb.ReadUInt(m) && knot.ReadUInt(p));
  EXPECT_EQ(s, 1);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(p, 1);
  std::vector<double> k(4);
  for (double& v : k) ASSERT_TRUE(knot.ReadDouble(v));
  EXPECT_EQ(k, (std::vector<double>{0, 0, 1, 1}));
  EXPECT_FALSE(nurb.ReadUInt(s)) << "nothing after the last value";
  nurb.Reset();
  EXPECT_EQ(nurb.pos, 0);
  EXPECT_TRUE(nurb.IsEmpty());
}

TEST(LWChunkString, MalformedValuesFailAndKeepThePosition) {
  struct Case { const char* what; Codes bytes; };
  // Each entry breaks one rule of the integer form. In the last one six digits with a top digit of
  // 2 make 2^31, one more than an int holds.
  std::vector<Case> intCases = {
      {"empty", {}},
      {"first character 1", {1}},
      {"first character 32", {32}},
      {"length announces digits past the end", {35, 64, 64}},
      {"digit below 64", {34, 64, 63}},
      {"digit above 127", {34, 64, 128}},
      {"one-digit byte of 128 or more", {200}},
      {"6 digits, 2^31", {38, 64, 64, 64, 64, 64, 66}},
  };
  // 63 announces 31 digits. Thirty zeros and then a 1 put a bit at position 180, far beyond an
  // int.
  Codes top = {63};
  for (int i = 0; i < 30; ++i) top.push_back(64);
  top.push_back(65);
  intCases.push_back({"31 digits, top digit non-zero", top});
  for (const Case& c : intCases) {
    LWChunkString s = Chunk(c.bytes);
    // A preset value shows that a failed read leaves its output untouched as well as its position.
    int v = 12345;
    EXPECT_FALSE(s.ReadUInt(v)) << c.what;
    EXPECT_EQ(v, 12345) << c.what;
    EXPECT_EQ(s.pos, 0) << c.what;
  }

  // Eleven digits hold 66 bits, so the last may use only its low four: 79 is the highest allowed,
  // and 80 sets a bit beyond 64.
  const std::vector<Case> doubleCases = {
      {"empty", {}},
      {"first character 31", {31}},
      {"NaN pattern 0x7FF8000000000000", Repeat(64, 8, {120, 127, 71})},
      {"truncated 11-character double", Repeat(64, 10)},
      {"digit above 127", Repeat(64, 10, {200})},
      {"first digit of 128 or more", Repeat(200, 11)},
      {"last digit with bits beyond 64", Repeat(64, 10, {80})},
  };
  for (const Case& c : doubleCases) {
    LWChunkString s = Chunk(c.bytes);
    double v = 3.5;
    EXPECT_FALSE(s.ReadDouble(v)) << c.what;
    EXPECT_EQ(v, 3.5) << c.what;
    EXPECT_EQ(s.pos, 0) << c.what;
  }
}

// Leading zero digits and a length character for one digit are accepted; an infinity is no NaN.
// A long text grows by as much as it holds: a few reallocations, not one per 1,024 characters
// (which copied a long tag text quadratically), and every value reads back.
TEST(LWChunkString, ALongTextGrowsByWhatItHolds) {
  LWChunkString s;
  int grows = 0, capacity = s.str.capacity;
  constexpr int kValues = 200000;
  for (int i = 0; i < kValues; ++i) {
    // The added half keeps every value out of the one-character form, so each takes 11 characters,
    // and it is exact in a double, so the read-back can be compared with ==.
    s.AddDouble(0.5 + i);
    if (s.str.capacity != capacity) ++grows, capacity = s.str.capacity;
  }
  // The count includes the terminating zero: 200,000 * 11 + 1 = 2,200,001.
  EXPECT_EQ(s.str.count, kValues * 11 + 1);
  // Doubling from 1,024 passes that size after 12 steps, so 24 leaves slack for a different start
  // while still ruling out growth by a fixed amount.
  EXPECT_LE(grows, 24);
  for (int i = 0; i < kValues; ++i) {
    double v = 0;
    ASSERT_TRUE(s.ReadDouble(v)) << i;
    ASSERT_EQ(v, 0.5 + i);
  }
}

TEST(LWChunkString, UnusualButWellFormedValues) {
  // 31 digits, of which the first is 5 and the rest are zero. The digit count alone is no reason
  // to refuse, as the value still fits.
  Codes padded = {63, 69};
  for (int i = 0; i < 30; ++i) padded.push_back(64);
  LWChunkString a = Chunk(padded);
  int v = 0;
  ASSERT_TRUE(a.ReadUInt(v));
  EXPECT_EQ(v, 5);
  LWChunkString b = Chunk({33, 70});
  ASSERT_TRUE(b.ReadUInt(v));
  EXPECT_EQ(v, 6);
  // The bits 0x7FF0000000000000. The NaN refused above differs by a single bit, which makes its
  // digit 120 instead of 112.
  LWChunkString inf = Chunk(Repeat(64, 8, {112, 127, 71}));
  double d = 0;
  ASSERT_TRUE(inf.ReadDouble(d));
  EXPECT_TRUE(std::isinf(d) && d > 0);
}

namespace {

// Tag reads through the stand-in's mesh edit.
class EditReader : public LwPolRead {
 public:
  explicit EditReader(st_MeshEditOp* o) : op(o) {}
  const char* GetPolTag(st_GCorePolygon* p, unsigned tag) override { return op->polygonTag(op->state, p, tag); }
  // Borrowed, not owned: the edit must stay open as long as the reader is used.
  st_MeshEditOp* op;
};

// Sets up a host with one two-point polygon and an open mesh edit, through which the tests write
// and read tags. TearDown closes the edit first and then requires that the host recorded no
// failures.
class TagChain : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetLayers(1, {1});
    auto* a = host.AddPoint(0, 0, 0);
    auto* b = host.AddPoint(1, 0, 0);
    pol = host.AddPolygon(HS_CUR2, {a, b});
    edit = host.BeginEdit(HS_OPSEL_ALL, false);
    ASSERT_NE(edit, nullptr);
  }
  void TearDown() override {
    edit->op.done(edit->op.state, 0, 0);
    EXPECT_EQ(host.Failures(), "");
  }
  // Returns a copy of the host's current tags, so each call shows the state after the latest
  // write.
  std::map<uint32_t, std::string> Tags() { return host.PolygonOf(pol)->tags; }
  bool Write(const std::string& s) { return LwPol::WritePolTag(&edit->op, pol, NURB, NURB_CHAIN, s.c_str()); }
  std::string Read(bool* ok = nullptr) {
    EditReader r(&edit->op);
    // Starts from an empty string each time, because ReadPolTag appends to what it is given.
    DynamicString<char> out;
    const bool got = LwPol::ReadPolTag(out, r, pol, 0, 0, NURB, NURB_CHAIN);
    if (ok) *ok = got;
    return out.Text();
  }
  memhost::Host host;
  st_GCorePolygon* pol = nullptr;
  memhost::Edit* edit = nullptr;
};

// The letters run on through the alphabet, so a character lost or moved where two pieces meet
// shows up in the comparison.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('A' + i % 26);
  return s;
}

}  // namespace

TEST_F(TagChain, TextsUpTo255GoIntoTheTagLongerOnesIntoPieces) {
  ASSERT_TRUE(Write(Letters(255)));
  EXPECT_EQ(Tags().at(NURB), Letters(255));
  EXPECT_EQ(Tags().count(NURB_CHAIN), 0u);

  // One character past the limit gives pieces of 255 and 1. Character 255 is 'A' + 255 % 26 = 'A'
  // + 21, which is 'V'.
  ASSERT_TRUE(Write(Letters(256)));
  EXPECT_EQ(Tags().count(NURB), 0u) << "the single tag is removed";
  EXPECT_EQ(Tags().at(NURB_CHAIN | 0), Letters(255));
  EXPECT_EQ(Tags().at(NURB_CHAIN | 1), "V");
  EXPECT_EQ(Tags().count(NURB_CHAIN | 2), 0u);
  EXPECT_EQ(Read(), Letters(256));
}

TEST_F(TagChain, ShortTextRemovesEveryPiece) {
  // 600 characters make three pieces of 255, 255 and 90, numbered 0 to 2.
  ASSERT_TRUE(Write(Letters(600)));
  ASSERT_EQ(Tags().count(NURB_CHAIN | 2), 1u);
  ASSERT_TRUE(Write("AB"));
  EXPECT_EQ(Tags().at(NURB), "AB");
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Tags().count(NURB_CHAIN | i), 0u) << i;
  ASSERT_TRUE(Write(""));
  EXPECT_EQ(Tags().at(NURB), "") << "an empty text is a present, empty tag";
  bool ok = false;
  EXPECT_EQ(Read(&ok), "");
  EXPECT_TRUE(ok);
}

// A 3-piece chain rewritten with 2 pieces keeps piece 2; the reader joins it on.
TEST_F(TagChain, ShorterChainLeavesTheLastPiece) {
  // The pieces are 255, 255 and 90 characters long; the 300 that follow fill pieces 0 and 1 with
  // 255 and 45.
  ASSERT_TRUE(Write(std::string(600, 'x')));
  ASSERT_TRUE(Write(std::string(300, 'y')));
  EXPECT_EQ(Tags().at(NURB_CHAIN | 1), std::string(45, 'y'));
  EXPECT_EQ(Tags().at(NURB_CHAIN | 2), std::string(90, 'x'));
  EXPECT_EQ(Read(), std::string(300, 'y') + std::string(90, 'x'));
}

// A polygon just made takes its text whole up to 255 characters and in pieces past them, whatever
// room the text is held in (here with a second text after its end).
TEST_F(TagChain, ANewPolygonTakesItsTextWholeOrInPieces) {
  st_GCoreVertex* const* ends = host.PolygonOf(pol)->points.data();
  st_GCoreVertex* pts[2] = {ends[0], ends[1]};
  // n is the length of the text proper, after the number of characters that follow its terminating
  // zero in the same buffer.
  for (const auto& [n, after] : {std::pair{0, 0}, {255, 0}, {256, 0}, {600, 0}, {2, 400}, {255, 40}}) {
    // A new polygon in each round, so no tag from an earlier length can affect the result.
    st_GCorePolygon* p = edit->op.addTypedPolygon(edit->op.state, HS_CUR2, nullptr, nullptr, 2, pts);
    ASSERT_NE(p, nullptr);
    std::string held = Letters(n);
    if (after > 0) held += '\0' + std::string(size_t(after), 'z');
    DynamicString<char> text;
    // The explicit length keeps the bytes behind the zero. For {2, 400} the buffer holds 403
    // characters, yet the text is "AB" and must go into the single tag: the length counts up to
    // the first zero.
    text.SetString(held.data(), int(held.size()));
    ASSERT_TRUE(LwPol::WriteNewPolTag(&edit->op, p, NURB, NURB_CHAIN, text)) << n;
    const std::map<uint32_t, std::string> tags = host.PolygonOf(p)->tags;
    EXPECT_EQ(tags.count(NURB), n <= 255 ? 1u : 0u) << n << " " << after;
    EXPECT_EQ(tags.count(NURB_CHAIN), n <= 255 ? 0u : 1u) << n << " " << after;
    EditReader r(&edit->op);
    DynamicString<char> back;
    ASSERT_TRUE(LwPol::ReadPolTag(back, r, p, 0, 0, NURB, NURB_CHAIN)) << n;
    EXPECT_EQ(std::string(back.Text()), Letters(n)) << n << " " << after;
  }
}

TEST_F(TagChain, ReadingAppendsAndFailsWithoutTagOrChain) {
  EditReader r(&edit->op);
  DynamicString<char> out("ab");
  // With neither a tag nor a chain the read fails and leaves the earlier contents alone.
  EXPECT_FALSE(LwPol::ReadPolTag(out, r, pol, 0, 0, NURB, NURB_CHAIN));
  EXPECT_STREQ(out.Text(), "ab");
  ASSERT_TRUE(Write("cd"));
  // Index 3 of 10 leaves seven polygons to read, so at two characters each the buffer should have
  // room for at least 2 + 2 * 7 = 16.
  EXPECT_TRUE(LwPol::ReadPolTag(out, r, pol, 3, 10, NURB, NURB_CHAIN));
  EXPECT_STREQ(out.Text(), "abcd");
  // Four letters and the terminating zero.
  EXPECT_EQ(out.Count(), 5);
  EXPECT_GE(out.str.capacity, 2 + 2 * 7) << "room for the polygons still to read";
}

TEST(LwPolWrite, WithoutAnEditNothingIsWritten) {
  // Zero-initialised, so all its function pointers are null. The write must return false for this
  // as well as for a null edit.
  st_MeshEditOp none{};
  EXPECT_FALSE(LwPol::WritePolTag(nullptr, nullptr, NURB, NURB_CHAIN, "a"));
  EXPECT_FALSE(LwPol::WritePolTag(&none, nullptr, NURB, NURB_CHAIN, "a"));
}

}  // namespace lw_pol_test
