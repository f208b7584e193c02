/*
 * Pins down the string class: its storage, editing, formatting, comparison, escaping, stream form
 * and conversions between UTF-8 and 16-bit units held in wide characters. Much of it rests on one
 * distinction: Count includes the terminator, so 0 means no text at all and 1 means an empty text.
 * The helpers carry raw bytes and units in and out by count, so malformed sequences can be fed in
 * and compared exactly. Conversion is checked by hand-made vectors first and then against iconv.
 */
#include "foundation/text/DynamicString.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/stream/MemBlock.h"

namespace dynamic_string_test {

namespace {
using Str = DynamicString<char>;
using WStr = DynamicString<wchar_t>;

Str Bytes(std::vector<unsigned char> const& b) {
  Str s;
  s.SetString(reinterpret_cast<char const*>(b.data()), int(b.size()));
  return s;
}

std::vector<unsigned char> BytesOf(Str const& s) {
  std::vector<unsigned char> r;
  // Stopping at i + 1 leaves out the terminator and gives an empty result for both Count 0 and
  // Count 1.
  for (int i = 0; i + 1 < s.Count(); ++i) r.push_back(static_cast<unsigned char>(s.str.items[i]));
  return r;
}

std::vector<unsigned> UnitsOf(WStr const& w) {
  std::vector<unsigned> r;
  for (int i = 0; i + 1 < w.Count(); ++i) r.push_back(unsigned(w.str.items[i]));
  return r;
}

WStr Units(std::vector<unsigned> const& u) {
  WStr w;
  // Values such as 0x110000 are passed through here, so the tests need a wchar_t wider than 16
  // bits.
  std::vector<wchar_t> t(u.begin(), u.end());
  w.SetString(t.data(), int(t.size()));
  return w;
}
}  // namespace

TEST(DynamicString, CountIncludesTerminatorAndEmptyForms) {
  Str a("abc");
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.str.items[3], 0);
  Str empty("");
  EXPECT_EQ(empty.Count(), 1);
  Str none;
  none.SetString("x");
  none.Reset();
  EXPECT_EQ(none.Count(), 0);
  EXPECT_GT(none.str.capacity, 0) << "Reset keeps the buffer";
  Str nul(static_cast<char const*>(nullptr));
  EXPECT_EQ(nul.Count(), 0);

  Str zeros;
  // With a length given, zeros are ordinary content: 5 characters plus the terminator make Count
  // 6, although Text() read as a C string stops at "ab".
  zeros.SetString("ab\0cd", 5);
  EXPECT_EQ(zeros.Count(), 6);
  EXPECT_STREQ(zeros.Text(), "ab");
  EXPECT_EQ(zeros.str.items[3], 'c');
  Str neg;
  // A negative length gives an empty text with its terminator, not the state without text that a
  // null pointer gives.
  neg.SetString("abc", -2);
  EXPECT_EQ(neg.Count(), 1);
}

TEST(DynamicString, GrowthIsExact) {
  Str s("abc");
  EXPECT_EQ(s.str.capacity, 4);
  s.AddString("de");
  EXPECT_STREQ(s.Text(), "abcde");
  EXPECT_EQ(s.Count(), 6);
  // The 4 elements already there plus 3 for "de" and its terminator make 7; the old terminator is
  // overwritten, so Count is only 6.
  EXPECT_EQ(s.str.capacity, 7);
  s.AddString(static_cast<char const*>(nullptr));
  s.AddString("");
  EXPECT_EQ(s.Count(), 6);
  Str t;
  // The first character added to a string without text also brings the terminator, hence capacity
  // 2.
  t.Add('x', 1);
  EXPECT_EQ(t.str.capacity, 2);
  t.Add('y', 1);
  EXPECT_EQ(t.str.capacity, 3);
  EXPECT_STREQ(t.Text(), "xy");
  // Clone hands back a new object that the caller must delete; the unique_ptr takes it over.
  std::unique_ptr<Str> c(Str("abc").Clone());
  EXPECT_STREQ(c->Text(), "abc");
  EXPECT_EQ(c->str.capacity, 4);
  // 0x20AC is cut to 0xAC. This constructor does not convert to UTF-8; UCS2_to_T does.
  Str w(L"h\x20ACi");
  EXPECT_STREQ(w.Text(), "h\xACi") << "the low 8 bits of each wide unit";
}

TEST(DynamicString, AddsPiecesAndAppendsFromItself) {
  Str s;
  Str piece("b");
  Str emptyPiece;
  // Null pointers and strings without text among the pieces add nothing and do not end the list.
  s.AddString("a", piece, static_cast<char const*>(nullptr), emptyPiece, "c");
  EXPECT_STREQ(s.Text(), "abc");
  // The source points into the string's own buffer, which may move when it grows, so the append
  // must not read through a stale pointer.
  s.AddString(s.Text());
  EXPECT_STREQ(s.Text(), "abcabc");
  Str sum = Str("x") + Str("y");
  EXPECT_STREQ(sum.Text(), "xy");
}

TEST(DynamicString, IncludeAndDelete) {
  Str s("abc");
  s.IncludeString(Str("XY"), 1);
  EXPECT_STREQ(s.Text(), "aXYbc");
  EXPECT_EQ(s.Count(), 6);
  Str e("abc");
  // Index 3 is where the terminator stands, so inserting there appends.
  e.IncludeString(Str("XY"), 3);
  EXPECT_STREQ(e.Text(), "abcXY");
  Str d("abcd");
  // Both ends belong to the interval: 1 to 2 removes "b" and "c".
  d.DelInterval(1, 2);
  EXPECT_STREQ(d.Text(), "ad");
  EXPECT_EQ(d.Count(), 3);
  Str tail("abcd");
  tail.DelInterval(2, 4);  // the terminator goes too and comes back
  EXPECT_STREQ(tail.Text(), "ab");
  EXPECT_EQ(tail.Count(), 3);
}

TEST(DynamicString, NumbersInText) {
  EXPECT_EQ(Str("42abc").GetInt(), 42);
  EXPECT_EQ(Str("abc").GetInt(), 0);
  EXPECT_EQ(Str().GetInt(), 0);
  EXPECT_EQ(Str(" 1.5").GetDouble(), 1.5);
  // This value is above the largest 32-bit signed int, so it has to be read as unsigned.
  EXPECT_EQ(Str("4000000000").GetUInt(), 4000000000u);
  EXPECT_EQ(Str("18446744073709551615").GetU64(), 18446744073709551615ull);
  struct V { double x, y, z; };
  Str v;
  // SetVector takes a type local to this test, so it relies on the members x, y and z and not on a
  // particular vector class.
  v.SetVector(V{1, -2.5, 0});
  EXPECT_STREQ(v.Text(), "1.000000 -2.500000 0.000000");
}

TEST(DynamicString, PrintfReplacesCutsAndReturnsFullLength) {
  Str s;
  // The first argument limits the characters kept: 8 of the 12 stay, plus a terminator, while the
  // return value is the uncut length. A result above the limit therefore tells the caller that
  // text was lost.
  EXPECT_EQ(s.Printf(8, "%s", "abcdefghijkl"), 12);
  EXPECT_STREQ(s.Text(), "abcdefgh");
  EXPECT_EQ(s.Count(), 9);
  EXPECT_EQ(s.str.capacity, 9);
  // Capacity 9 leaves room for 8 characters and the terminator, so 10 digits are cut to 8.
  EXPECT_EQ(s.Printf(-1, "%d", 1234567890), 10) << "negative reserve: the capacity that is there";
  EXPECT_STREQ(s.Text(), "12345678");
  // The argument lies in the buffer being replaced, so the old text must stay readable until
  // formatting is done.
  EXPECT_EQ(s.Printf(64, "<%s>", s.Text()), 10) << "its own text as an argument";
  EXPECT_STREQ(s.Text(), "<12345678>");
  // PrintfAdd returns the length of the added piece alone, 2, not that of the whole text.
  EXPECT_EQ(s.PrintfAdd(16, "+%d", 7), 2);
  EXPECT_STREQ(s.Text(), "<12345678>+7");

  Str dai;
  DynamicArray<int> a;
  dai.SetString("keep");
  // An empty array leaves the old text alone; a filled one replaces it.
  dai.PrintfDAI(a);
  EXPECT_STREQ(dai.Text(), "keep");
  a.Add(3, 1);
  a.Add(-12, 1);
  dai.PrintfDAI(a);
  EXPECT_STREQ(dai.Text(), "[2] 3 -12");
  DynamicArray<Interval1D> iv;
  iv.Add(Interval1D(0, 3), 1);
  iv.Add(Interval1D(-1, 10), 1);
  Str intr;
  intr.PrintfINTR(iv);
  // The second number goes in parentheses just as it was given to the constructor: (-1, 10) prints
  // as -1(10).
  EXPECT_STREQ(intr.Text(), "[2] 0(3) -1(10)");
}

TEST(DynamicString, ComparisonsAndTheirEmptyStrings) {
  Str none, blank("");
  // IsEqual tells no text from an empty text, while Cmp and ICmp treat them as the same. Code that
  // swaps one for the other changes its result for such strings.
  EXPECT_FALSE(none.IsEqual(blank));
  EXPECT_FALSE(blank.IsEqual(none));
  EXPECT_TRUE(none.IsEqual(Str()));
  EXPECT_TRUE(blank.IsEqual(Str("")));
  EXPECT_EQ(none.Cmp(blank), 0);
  EXPECT_EQ(none.ICmp(blank), 0);
  EXPECT_EQ(blank.Cmp(Str("a")), -1);
  EXPECT_EQ(Str("a").Cmp(blank), 1);
  EXPECT_LT(Str("a").Cmp(Str("b")), 0);
  EXPECT_EQ(Str("ABC").ICmp(Str("abc")), 0);
  EXPECT_NE(Str("ABC").Cmp(Str("abc")), 0);
}

TEST(DynamicString, WildcardsKeepOneBacktrackPoint) {
  struct C { char const* text; char const* mask; int want; };
  for (C c : {C{"file.s3d", "*.s3d", 0}, C{"file.s3d", "*.s2d", 1}, C{"abc", "*?c", 0}, C{"axb", "*x??", 1},
              C{"", "", 0}, C{"a", "", 1}, C{"", "*", 0}, C{"", "?", 1}, C{"abc", "a*", 0},
              C{"aXbXc", "*X*c", 0}, C{"abcabd", "*abd", 0}, C{"ABC", "abc", 1}, C{"x.kelbo", "*", 0},
              C{"mississippi", "*sip*", 0}, C{"ab", "ab?", 1}}) {
    EXPECT_EQ(Str(c.text).CmpWildcards(c.mask), c.want) << c.text << " ~ " << c.mask;
  }
  EXPECT_EQ(Str().CmpWildcards(""), 0);
}

TEST(DynamicString, SeparatesArgumentsOnBlanksAndQuotes) {
  struct C { char const* text; std::vector<std::string> want; };
  // Only the space separates; a tab stays inside its token. A quote opens a quoted token only at a
  // token's start, so p"q is plain text, and the closing quote ends the token even with no space
  // after it. An unclosed quote is kept as a character, and "" gives an empty token.
  for (C c : {C{"-platf \"a b\" c", {"-platf", "a b", "c"}}, C{"x \"y", {"x", "\"y"}},
              C{"\"a b\"c", {"a b", "c"}}, C{"  a\tb  ", {"a\tb"}}, C{"\"\" z", {"", "z"}},
              C{"p\"q r", {"p\"q", "r"}}, C{"", {}}}) {
    Container<Str> tokens;
    Str(c.text).SeparateArguments(tokens);
    std::vector<std::string> got;
    for (int i = 0; i < tokens.count; ++i) got.push_back(tokens.items[i]->Text());
    EXPECT_EQ(got, c.want) << c.text;
    EXPECT_LE(tokens.capacity, Str(c.text).Count()) << "one allocation, no growth";
  }
  Container<Str> none;
  Str().SeparateArguments(none);
  EXPECT_EQ(none.count, 0);
}

TEST(DynamicString, CommandLineEscapes) {
  Str e("a b_c");
  e.EncodeCmdLine();
  EXPECT_STREQ(e.Text(), "a_20b__c");
  Str k("kln\"\\");
  k.EncodeCmdLine();
  // The letters k, l and n are escaped here, while a, b and c above pass unchanged. Escapes are
  // written as an underscore and two lower-case hex digits; an underscore itself is doubled.
  EXPECT_STREQ(k.Text(), "_6b_6c_6e_22_5c");
  Str d("a_20b__c");
  EXPECT_TRUE(d.DecodeCmdLine());
  EXPECT_STREQ(d.Text(), "a b_c");
  // The decoder also takes upper-case hex digits, which the encoder does not write.
  Str j("_4A");
  EXPECT_TRUE(j.DecodeCmdLine());
  EXPECT_STREQ(j.Text(), "J");
  // These have too few digits, a sign or a character that is not hex. "a_-1" matters because
  // common number parsers would accept the -1. A refused text stays as it was.
  for (char const* bad : {"a_2", "_", "a_-1", "_x"}) {
    Str b(bad);
    EXPECT_FALSE(b.DecodeCmdLine()) << bad;
    EXPECT_STREQ(b.Text(), bad);
  }
  Str none;
  none.EncodeCmdLine();
  // Encoding turns a string without text into an empty one.
  EXPECT_EQ(none.Count(), 1);

  // Every non-zero byte survives; the escaped text holds nothing a shell would split on.
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(char(c));
  Str s(all.c_str());
  s.EncodeCmdLine();
  // The loop stops before the zero byte, as strchr would find the terminator of the set and report
  // a false hit.
  for (char const* p = s.Text(); *p; ++p) EXPECT_EQ(strchr(" \t\n\"'$&;<>()*?!#[\\=", *p), nullptr);
  EXPECT_TRUE(s.DecodeCmdLine());
  EXPECT_EQ(std::string(s.Text()), all);
}

TEST(DynamicString, Base64Encoding) {
  // RFC 4648 section 10.
  struct C { char const* in; char const* out; };
  for (C c : {C{"", ""}, C{"f", "Zg=="}, C{"fo", "Zm8="}, C{"foo", "Zm9v"}, C{"foob", "Zm9vYg=="},
              C{"fooba", "Zm9vYmE="}, C{"foobar", "Zm9vYmFy"}}) {
    Str s("old text");
    ASSERT_TRUE(s.ImportBase64(c.in, strlen(c.in)));
    EXPECT_STREQ(s.Text(), c.out);
    EXPECT_EQ(s.Count(), int(strlen(c.out)) + 1);
  }
  // These bits split into 62, 63, 60 and 0, which reaches both non-alphanumeric digits, + and /,
  // and includes a zero byte that must not end the input.
  unsigned char bin[] = {0xFB, 0xFF, 0x00};
  Str b;
  b.ImportBase64(bin, 3);
  EXPECT_STREQ(b.Text(), "+/8A");
}

TEST(DynamicString, StreamRoundTripAndHostileLengths) {
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    EXPECT_TRUE(Str("h\xC3\xA9").Export(w));
    EXPECT_TRUE(Str().Export(w));
    // This number stands where the next string's length is expected, with no text behind it, so
    // the third import must refuse it.
    int bad = 1000;
    w.WriteNext(bad);
  }
  MemBlockReader r(m);
  Str s("x");
  EXPECT_TRUE(s.Import(r, 2018.31));
  EXPECT_STREQ(s.Text(), "h\xC3\xA9");
  EXPECT_TRUE(s.Import(r, 2018.31));
  EXPECT_EQ(s.Count(), 0) << "a stored empty string empties the target";
  Str t("keep");
  EXPECT_FALSE(t.Import(r, 2018.31));
  EXPECT_STREQ(t.Text(), "keep");
}

TEST(Utf8Ucs2, ConversionVectors) {
  WStr w;
  EXPECT_TRUE(Str::UTF8_to_UCS2(Bytes({0xE2, 0x82, 0xAC}), w));
  EXPECT_EQ(UnitsOf(w), (std::vector<unsigned>{0x20AC}));
  // A valid four-byte character does not fit in one unit: it becomes a single '?' and the
  // conversion still succeeds.
  EXPECT_TRUE(Str::UTF8_to_UCS2(Bytes({'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}), w));
  EXPECT_EQ(UnitsOf(w), (std::vector<unsigned>{'a', '?', 'b'}));

  struct Bad { std::vector<unsigned char> in; std::vector<unsigned> prefix; };
  // Malformed input fails but keeps the units before the bad sequence. The cases cover cut
  // sequences, stray or missing continuation bytes, overlong forms (E0 80 AF would be a slash), a
  // surrogate (ED A0 80), values above 0x10FFFF (F4 90 80 80) and five-byte forms.
  for (Bad b : {Bad{{'x', 0xC3}, {'x'}}, Bad{{0xC0, 0x80}, {}}, Bad{{'y', 0xED, 0xA0, 0x80}, {'y'}},
                Bad{{0xE0, 0x80, 0xAF}, {}}, Bad{{0xF0, 0x80, 0x80, 0xAF}, {}}, Bad{{0xF4, 0x90, 0x80, 0x80}, {}},
                Bad{{0xF5, 0x80, 0x80, 0x80}, {}}, Bad{{'a', 'b', 0x80}, {'a', 'b'}}, Bad{{0xC3, 'a'}, {}},
                Bad{{0xF8, 0x88, 0x80, 0x80, 0x80, 'z'}, {}}, Bad{{0xE2, 0x82}, {}}}) {
    WStr out;
    EXPECT_FALSE(Str::UTF8_to_UCS2(Bytes(b.in), out));
    EXPECT_EQ(UnitsOf(out), b.prefix);
  }

  Str u;
  // The pair joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
  EXPECT_TRUE(WStr::UCS2_to_UTF8(Units({0xD83D, 0xDE00}), u));
  EXPECT_EQ(BytesOf(u), (std::vector<unsigned char>{0xF0, 0x9F, 0x98, 0x80}));
  EXPECT_TRUE(WStr::UCS2_to_UTF8(Units({0xDE00}), u));
  EXPECT_EQ(BytesOf(u), (std::vector<unsigned char>{0xED, 0xB8, 0x80}));
  // A high surrogate followed by something else is written alone as three bytes, but at the end of
  // the text, as in the next case, it is a failure.
  EXPECT_TRUE(WStr::UCS2_to_UTF8(Units({0xD83D, 'a'}), u));
  EXPECT_EQ(BytesOf(u), (std::vector<unsigned char>{0xED, 0xA0, 0xBD, 'a'}));
  EXPECT_FALSE(WStr::UCS2_to_UTF8(Units({'a', 0xD83D}), u));
  EXPECT_EQ(BytesOf(u), (std::vector<unsigned char>{'a'}));
  // 0x10FFFF is the last valid code point; one above it becomes '?' without failing.
  EXPECT_TRUE(WStr::UCS2_to_UTF8(Units({0x110000, 0x10FFFF}), u));
  EXPECT_EQ(BytesOf(u), (std::vector<unsigned char>{'?', 0xF4, 0x8F, 0xBF, 0xBF}));
}

TEST(Utf8Ucs2, EveryBmpScalarAgreesWithIconv) {
  iconv_t toUtf8 = iconv_open("UTF-8", "UCS-2LE");
  ASSERT_NE(toUtf8, (iconv_t)-1);
  for (unsigned c = 1; c <= 0xFFFF; ++c) {
    // Surrogates are not characters, so iconv gives no reference answer for them.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Low byte first, to match the UCS-2LE that iconv was opened with.
    char in[2] = {char(c & 0xFF), char(c >> 8)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof(out);
    ASSERT_NE(iconv(toUtf8, &ip, &il, &op, &ol), size_t(-1)) << c;
    // iconv moves op past what it wrote, so the range from out to op is exactly the encoded
    // character.
    std::vector<unsigned char> want(out, op);

    Str u;
    ASSERT_TRUE(WStr::UCS2_to_UTF8(Units({c}), u));
    ASSERT_EQ(BytesOf(u), want) << std::hex << c;
    WStr w;
    ASSERT_TRUE(Str::UTF8_to_UCS2(Bytes(want), w));
    ASSERT_EQ(UnitsOf(w), std::vector<unsigned>{c}) << std::hex << c;
  }
  iconv_close(toUtf8);
}

TEST(Utf8Ucs2, FormsConvertThroughTheirOwnRules) {
  WStr w;
  EXPECT_STREQ(WStr::UTF8_to_T("\xE2\x82\xAC", w), L"\x20AC");
  Str n;
  EXPECT_STREQ(Str::UCS2_to_T(L"\x20AC!", n), "\xE2\x82\xAC!");
  char const* same = "abc";
  // No conversion is needed here, so the source pointer itself comes back and n is not where the
  // text lives; the result lasts only as long as the source.
  EXPECT_EQ(Str::UTF8_to_T(same, n), same);
  DynamicString<unsigned char> u;
  EXPECT_STREQ(reinterpret_cast<char const*>(DynamicString<unsigned char>::UCS2_to_T(L"\xE9", u)), "\xC3\xA9");
  WStr a;
  EXPECT_TRUE(WStr::ASCII_to_T(Str("A\xE9"), a));
  EXPECT_EQ(a.str.items[0], L'A');
  // 0xE9 is 233, which is -23 as a signed char. ASCII_to_T widens byte by byte and does not decode
  // UTF-8.
  EXPECT_EQ(a.str.items[1], wchar_t(-23)) << "bytes above 0x7F are sign-extended";
  Str back;
  EXPECT_TRUE(WStr::T_to_UTF8(WStr(L"\x00E9"), back));
  EXPECT_STREQ(back.Text(), "\xC3\xA9");
}

// The generic conversions dispatch on the string's form: the narrow form converts between UTF-8
// and UCS-2, the wide form copies. A target that held text before holds only the result.
TEST(Utf8Ucs2, GenericConversionsByForm) {
  struct Case {
    const char* what;
    bool ok;
    std::vector<unsigned> units;
  };
  auto toUnits = [](const char* what, WStr& out) {
    std::string w = what;
    if (w == "narrow T_to_UCS2") return Str::T_to_UCS2(Bytes({'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}), out);
    if (w == "narrow T_to_UCS2, cut") return Str::T_to_UCS2(Bytes({'x', 0xC3}), out);
    if (w == "wide T_to_UCS2") return WStr::T_to_UCS2(Units({0xD83D, 'b'}), out);
    if (w == "wide UCS2_to_T") return WStr::UCS2_to_T(Units({0xFFFF, 0x20AC}), out);
    if (w == "wide ASCII_to_T") return WStr::ASCII_to_T(Bytes({'A', 0x7F, 0x80, 0xFF}), out);
    // A label missing above would leave "old text" in out, so the comparison of units fails even
    // for a case that expects false.
    return false;
  };
  for (Case c : {Case{"narrow T_to_UCS2", true, {'a', 0xE9, 0x20AC}}, Case{"narrow T_to_UCS2, cut", false, {'x'}},
                 Case{"wide T_to_UCS2", true, {0xD83D, 'b'}}, Case{"wide UCS2_to_T", true, {0xFFFF, 0x20AC}},
                 Case{"wide ASCII_to_T", true, {'A', 0x7F, unsigned(wchar_t(-128)), unsigned(wchar_t(-1))}}}) {
    WStr out(L"old text");
    EXPECT_EQ(toUnits(c.what, out), c.ok) << c.what;
    EXPECT_EQ(UnitsOf(out), c.units) << c.what;
  }

  struct NarrowCase {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  auto toBytes = [](const char* what, Str& out) {
    std::string w = what;
    if (w == "narrow UCS2_to_T") return Str::UCS2_to_T(Units({'a', 0xE9, 0xD83D, 0xDE00}), out);
    // For the narrow form this is a plain copy: the two bytes of the UTF-8 character arrive
    // unchanged.
    if (w == "narrow ASCII_to_T") return Str::ASCII_to_T(Bytes({'z', 0xC3, 0xA9}), out);
    return false;
  };
  for (NarrowCase c : {NarrowCase{"narrow UCS2_to_T", {'a', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}},
                       NarrowCase{"narrow ASCII_to_T", {'z', 0xC3, 0xA9}}}) {
    Str out("old text");
    EXPECT_TRUE(toBytes(c.what, out)) << c.what;
    EXPECT_EQ(BytesOf(out), c.bytes) << c.what;
  }

  // The pointer form of the wide string hands the source back untouched.
  WStr untouched(L"keep");
  const wchar_t* src = L"\x20AC";
  EXPECT_EQ(WStr::UCS2_to_T(src, untouched), src);
  EXPECT_STREQ(untouched.Text(), L"keep");
}

}  // namespace dynamic_string_test
