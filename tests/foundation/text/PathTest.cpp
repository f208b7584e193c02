/*
 * Checks how paths are joined, cut and split, how library file paths are built, and how BFile
 * writes and reads its line formats. The path tests compare whole texts and often Count, which
 * includes the terminator. The BFile tests write through one handle, let it go out of scope and
 * open the file again by name. Failed reads are checked as closely as good ones: the caller's
 * values must survive them.
 */
#include "foundation/text/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/text/BFile.h"
#include "foundation/text/FileIdentifier.h"

namespace path_test {

namespace {
std::vector<std::string> Parts(char const* p) {
  Container<DynamicString<char> > parts;
  Path<char>(p).DecomposePath(parts);
  std::vector<std::string> r;
  for (int i = 0; i < parts.count; ++i) {
    r.push_back(parts.items[i]->Text());
    // Catches a component whose stored length disagrees with its text, which comparing the texts
    // alone would miss.
    EXPECT_EQ(parts.items[i]->Count(), int(r.back().size()) + 1);
  }
  return r;
}

// A temporary file that goes with the test.
struct TempFile {
  // mkstemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char name[32] = "/tmp/kelbo_bfile_XXXXXX";
  // The descriptor is closed at once; only the name is kept, and the tests open the file again in
  // the mode they need.
  TempFile() { close(mkstemp(name)); }
  ~TempFile() { remove(name); }
};
}  // namespace

TEST(Path, JoinsWithExactlyOneSlash) {
  struct C { char const* a; char const* b; char const* want; };
  // At most one slash is dropped at the joint, so "a//" and "/b" keep two. An empty side adds no
  // slash, which keeps "b" from turning into the absolute "/b".
  for (C c : {C{"a", "b", "a/b"}, C{"a/", "b", "a/b"}, C{"a", "/b", "a/b"}, C{"a/", "/b", "a/b"},
              C{"a//", "/b", "a//b"}, C{"", "b", "b"}, C{"a", "", "a"}, C{"/", "/x", "/x"}}) {
    Path<char> p(c.a);
    p.JoinPath(c.b);
    EXPECT_STREQ(p.Text(), c.want) << c.a << " + " << c.b;
    EXPECT_EQ(p.Count(), int(strlen(c.want)) + 1);
    EXPECT_STREQ((Path<char>(c.a) + DynamicString<char>(c.b)).Text(), c.want);
  }
  Path<char> none;
  // A path without text takes the other side as it is, and joining a null pointer changes nothing.
  none.JoinPath("b");
  EXPECT_STREQ(none.Text(), "b");
  none.JoinPath(nullptr);
  EXPECT_STREQ(none.Text(), "b");
}

TEST(Path, CutsTheExtensionOfTheLastComponentOnly) {
  struct C { char const* in; char const* want; int count; };
  // The last dot counts only after the last slash, so "a.b/c" stays whole. The count is checked
  // too: "dir/file" is 8 characters plus the terminator, and ".cfg" becomes an empty text with
  // Count 1.
  for (C c : {C{"dir/file.s3d", "dir/file", 9}, C{"a.b/c", "a.b/c", 6}, C{".cfg", "", 1}, C{"x.tar.gz", "x.tar", 6},
              C{"noext", "noext", 6}, C{"", "", 1}}) {
    Path<char> p(c.in, true);
    EXPECT_STREQ(p.Text(), c.want) << c.in;
    EXPECT_EQ(p.Count(), c.count) << c.in;
  }
  EXPECT_EQ(Path<char>(nullptr, true).Count(), 0);
  EXPECT_STREQ(Path<char>("a.b", false).Text(), "a.b");
}

TEST(Path, DecomposesIntoComponents) {
  // A leading or doubled slash gives an empty component, while a trailing slash adds none.
  EXPECT_EQ(Parts("/a/b"), (std::vector<std::string>{"", "a", "b"}));
  EXPECT_EQ(Parts("a//b/"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Parts("abc"), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(Parts(""), (std::vector<std::string>{}));
  Container<DynamicString<char> > parts;
  parts.AddOwned(new DynamicString<char>("keep"), 1);
  Path<char>("x/y").DecomposePath(parts);
  EXPECT_EQ(parts.count, 3) << "parts is not emptied first";
}

TEST(FileIdentifier, RendersTheLibraryPath) {
  struct C { char const* root; int type; char const* sub; char const* want; };
  // The root is put in front untrimmed, so "/lib/" leads to a double slash. The subfolder is
  // joined with single slashes even when it brings its own, as "/p/" does, and an empty one is
  // left out.
  for (C c : {C{"/lib", 2, "Chairs", "/lib/ShapeLib3D/Chairs/a.s3d"}, C{"/lib/", 2, "Chairs", "/lib//ShapeLib3D/Chairs/a.s3d"},
              C{"/lib", 2, "", "/lib/ShapeLib3D/a.s3d"}, C{"/r", 10, "/p/", "/r/ShingleRoof/p/a.s3d"},
              C{"/r", 0, "s", "/r/ShapeLib1D/s/a.s3d"}}) {
    st_FileIdentifier f;
    f.type = e_LibType(c.type);
    f.subfolder.SetString(c.sub);
    f.name.SetString("a.s3d");
    Path<char> p;
    f.RenderAbsPath(p, c.root);
    EXPECT_STREQ(p.Text(), c.want);
  }
  EXPECT_STREQ(libDesc[9].folder, "/ShapeLibFurniture");
  EXPECT_STREQ(libDesc[10].ext, ".psr");
  EXPECT_EQ(libDesc[10].kind, 3u);
  EXPECT_EQ(libDesc[1].kind, 1u);
}

TEST(BFile, WritesTheLineFormats) {
  TempFile t;
  {
    // The inner scope ends f before the file is read back, since buffered output reaches the file
    // only when it is flushed or closed.
    BFile f(fopen(t.name, "w+"));
    ASSERT_NE(f.file, nullptr);
    struct V3 { double x, y, z; };
    f.WriteDBLuni(1.5);
    f.WriteVEC3Duni(V3{1, -2, 0.25});
    f.WriteSTR(DynamicString<char>("ab c"));
    f.WriteSTR(DynamicString<char>());
  }
  FILE* r = fopen(t.name, "r");
  char buf[256] = {};
  size_t n = fread(buf, 1, sizeof(buf) - 1, r);
  fclose(r);
  // A string is written as its byte length, one blank and the text. One without text still gets
  // its 0 and the blank.
  EXPECT_EQ(std::string(buf, n), "1.500000\n1.000000 -2.000000 0.250000\n4 ab c\n0 \n");
}

TEST(BFile, ReadsBackWhatItWrote) {
  TempFile t;
  // Leading blanks and a line break inside the text mean the reader must skip exactly one blank
  // after the length and then take that many bytes; it cannot stop at a line end.
  char const* texts[] = {"ab c", "  x", " ", "line\nbreak", "\xC3\xA9t\xC3\xA9", "tail "};
  {
    BFile f(fopen(t.name, "w+"));
    f.WriteDBLuni(-3.25);
    for (char const* s : texts) f.WriteSTR(DynamicString<char>(s));
    f.WriteSTR(DynamicString<char>());
    struct V3 { double x, y, z; };
    f.WriteVEC3Duni(V3{1, 2, 3});
  }
  BFile f(fopen(t.name, "r"));
  double d = 0;
  EXPECT_TRUE(f.ReadDBLuni(d));
  EXPECT_EQ(d, -3.25);
  for (char const* s : texts) {
    DynamicString<char> got;
    EXPECT_TRUE(f.ReadSTR(got));
    EXPECT_STREQ(got.Text(), s) << "a text that begins with a blank round-trips";
  }
  DynamicString<char> empty;
  EXPECT_TRUE(f.ReadSTR(empty));
  // The stored length 0 comes back as no text at all, not as an empty text with Count 1.
  EXPECT_EQ(empty.Count(), 0);
  struct V3 { double x, y, z; } v{0, 0, 0};
  EXPECT_TRUE(f.ReadVEC3Duni(v));
  EXPECT_EQ(v.z, 3);
  EXPECT_FALSE(f.ReadDBLuni(d)) << "end of file";
  DynamicString<char> none;
  EXPECT_FALSE(f.ReadSTR(none));
}

// The two-number read: what a line does not hold keeps its value, only the end of the file (or
// no file) is a failure.
TEST(BFile, ReadVEC2DKeepsWhatTheLineLacks) {
  struct V2 { double x, y; };
  struct C {
    char const* file;
    bool ok;
    double x, y;
  };
  // The start values -8 and -9 show what was left alone: "7" sets x only, and "x y" sets neither
  // yet still succeeds. A third number on the line is ignored.
  for (C c : {C{"1.5 -2\n", true, 1.5, -2}, C{"3e2 0.25 9\n", true, 300, 0.25}, C{"7\n", true, 7, -9},
              C{"x y\n", true, -8, -9}, C{"", false, -8, -9}}) {
    TempFile t;
    FILE* w = fopen(t.name, "w");
    fputs(c.file, w);
    fclose(w);
    BFile f(fopen(t.name, "r"));
    V2 v{-8, -9};
    EXPECT_EQ(f.ReadVEC2D(v), c.ok) << c.file;
    EXPECT_EQ(v.x, c.x) << c.file;
    EXPECT_EQ(v.y, c.y) << c.file;
  }
  BFile none;
  V2 v{1, 2};
  EXPECT_FALSE(none.ReadVEC2D(v));
  EXPECT_EQ(v.x, 1);
}

TEST(BFile, RefusesHostileStrings) {
  struct C { char const* file; };
  // The lengths here are longer than the data, negative, not followed by a blank, or missing. With
  // 2147483647, adding one for the terminator would overflow an int, so the length has to be
  // checked before it is used for a buffer.
  for (C c : {C{"9 abc\n"}, C{"-1 \n"}, C{"3abc\n"}, C{"x\n"}, C{"2147483647 a\n"}}) {
    TempFile t;
    FILE* w = fopen(t.name, "w");
    fputs(c.file, w);
    fclose(w);
    BFile f(fopen(t.name, "r"));
    DynamicString<char> s("keep");
    EXPECT_FALSE(f.ReadSTR(s)) << c.file;
    EXPECT_STREQ(s.Text(), "keep") << "a failed read loses nothing";
  }
  BFile none;
  double d = 7;
  EXPECT_FALSE(none.ReadDBLuni(d));
  DynamicString<char> s;
  EXPECT_FALSE(none.ReadSTR(s));

  TempFile t;
  FILE* w = fopen(t.name, "w");
  fputs("abc\n", w);
  fclose(w);
  BFile f(fopen(t.name, "r"));
  EXPECT_TRUE(f.ReadDBLuni(d)) << "a line without a number still reads";
  EXPECT_EQ(d, 7);
}

// A name joined onto a folder names one entry of it and cannot lead out of it.
TEST(Path, EntryNamesStayInTheirFolder) {
  const struct {
    const char* name;
    // -1 means the name runs to its zero byte; otherwise this is the number of characters.
    int length;
    bool ok;
  } cases[] = {
      {"bend", -1, true},         {"my shape.s3d", -1, true}, {"caf\xc3\xa9", -1, true}, {".hidden", -1, true},
      {"a.b.c", -1, true},        {"bend", 4, true},          {nullptr, -1, false},      {"", -1, false},
      {".", -1, false},           {"..", -1, false},          {"../y", -1, false},       {"../../../x", -1, false},
      {"a/b", -1, false},         {"/abs", -1, false},        {"a\\b", -1, false},       {"x..y", -1, false},
      {"tab\there", -1, false},   {"line\n", -1, false},      {"del\x7f", -1, false},    {"esc\x1b[0m", -1, false},
      {"nul", 5, false},  // a counted text with a NUL inside: "nul\0x"
  };
  // Two dots in a row are refused even inside a name, so "x..y" fails while "a.b.c" passes.
  // Backslashes and control characters are refused as well, but UTF-8 bytes above 0x7F are
  // allowed.
  for (const auto& c : cases) EXPECT_EQ(IsEntryName(c.name, c.length), c.ok) << (c.name ? c.name : "(null)");
}


}  // namespace path_test
