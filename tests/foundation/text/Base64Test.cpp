/*
 * Checks the decoder against fixed vectors, and both directions against the coreutils base64
 * program, which gives an answer independent of this code. Decoded runs the reader and ties its
 * return value to its output, so both tests check that as well as the bytes.
 */
#include "foundation/text/Base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"

namespace base64_test {

namespace {
std::string Decoded(char const* text) {
  DynamicArray<unsigned char> data;
  data.Add(0xEE, 1);  // whatever was there goes
  bool ok = Base64_Decode(text, int(strlen(text)), data);
  // A refused text must leave the array empty: the 0xEE byte put in beforehand would keep the
  // count at 1 and fail this.
  EXPECT_EQ(ok, data.count > 0) << text;
  return std::string(reinterpret_cast<char const*>(data.items), size_t(data.count));
}
}  // namespace

TEST(Base64, StrictReader) {
  struct C { char const* text; std::string want; };
  // The bytes wanted for "+/8A" carry a length because the last of them is zero.
  for (C c : {C{"QQ==", "A"}, C{"QUI=", "AB"}, C{"Zm9vYmFy", "foobar"}, C{"Zm9vYg==", "foob"}, C{"+/8A", std::string("\xFB\xFF\x00", 3)},
              C{"=AAA", ""}, C{"A=AA", ""}, C{"AA=A", ""}, C{"A===", ""}, C{"====", ""}, C{"abc", ""}, C{"", ""},
              C{"Zm9v\nYmFy", ""}, C{"Zm9v YmE=", ""}, C{"Zm9vYmFy\n", ""}, C{"Zm9v-mFy", ""}, C{"QQ==QQ==", ""}}) {
    EXPECT_EQ(Decoded(c.text), c.want) << c.text;
  }
}

TEST(Base64, AgreesWithCoreutilsBothWays) {
  std::mt19937 rng(11);
  // 57 bytes encode to 76 characters, where base64 wraps by default, so 57 to 59 straddle a line
  // end; -w 0 turns wrapping off.
  for (int size : {0, 1, 2, 3, 4, 5, 57, 58, 59, 1000}) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes.push_back(char(rng() & 0xFF));
    char name[] = "/tmp/kelbo_b64_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
    FILE* p = popen((std::string("base64 -w 0 ") + name).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string want;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) want.append(buf, n);
    pclose(p);
    remove(name);

    DynamicString<char> s;
    s.ImportBase64(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(s.Text()), want) << size << " bytes";
    if (size > 0) {
      EXPECT_EQ(Decoded(want.c_str()), bytes);
    }
  }
}

}  // namespace base64_test
