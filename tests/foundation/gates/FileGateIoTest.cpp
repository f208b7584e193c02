#include "foundation/gates/FileGateIo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>


namespace file_gate_io_test {

namespace fs = std::filesystem;

namespace {

class FileGateIo : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/kelbo_gate_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
};

// Every place a write can fail is reported, and a regular file the failed write left behind is
// gone; a device stays a device.
TEST_F(FileGateIo, WholeWritesReportEveryFailure) {
  fs::create_directories(dir + "/folder");
  const std::string data(100000, 'x');
  const struct {
    std::string path;
    bool ok;
  } cases[] = {
      {dir + "/a.bin", true},
      {dir + "/missing/a.bin", false},
      {dir + "/folder", false},
      {"/proc/kelbo-no-such-file", false},
      {"/dev/full", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileGateWriteFile(c.path.c_str(), data.data(), data.size()), c.ok);
    if (c.ok) EXPECT_EQ(fs::file_size(c.path), data.size());
  }
  EXPECT_TRUE(fs::is_directory(dir + "/folder"));
  if (fs::exists("/dev/full")) EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_FALSE(FileGateWriteFile(nullptr, "", 0));
}

}  // namespace

}  // namespace file_gate_io_test
