#include "foundation/gates/FileGateIo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text/BFile.h"
#include "support/FullDisk.h"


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

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

size_t EntryCount(const std::string& dir) {
  return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Over an existing file a failed write leaves it whole, by either road into the gate; the old
// file's mode, a link to it and a write that succeeds are kept as the user expects.
TEST_F(FileGateIo, OverwritesReplaceTheOldFileOnlyWhenWhole) {
  const std::string old(5000, 'o'), fresh(20000, 'n');
  const std::string target = dir + "/doc.bin";
  const struct {
    const char* road;
    std::function<bool(const std::string&)> write;
  } roads[] = {
      {"whole file", [&](const std::string& p) { return FileGateWriteFile(p.c_str(), fresh.data(), fresh.size()); }},
      {"text writer",
       [&](const std::string& p) {
         return WriteFileReplacing(p.c_str(), [&](FILE* f) { return std::fputs(fresh.c_str(), f) >= 0; });
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    std::ofstream(target, std::ios::binary) << old;
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    bool crashed = false;
    EXPECT_FALSE(WriteOnFullDisk([&] { return r.write(target); }, crashed));
    EXPECT_FALSE(crashed);
    EXPECT_EQ(Bytes(target), old);
    EXPECT_EQ(EntryCount(dir), 1u) << "no temporary file is left";

    // Through a link: the link stays and the file it names is replaced.
    const std::string link = dir + "/link.bin";
    fs::create_symlink(target, link);
    EXPECT_TRUE(r.write(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Bytes(target), fresh);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    fs::remove(link);
    EXPECT_EQ(EntryCount(dir), 1u);
  }
}

// A save through a link whose file does not exist yet makes that file where the link points, a
// relative link read from its own folder, and the link stays; where it cannot (no such folder, a
// loop of links) the save fails and nothing changes.
TEST_F(FileGateIo, ALinkToAFileNotYetMadeMakesItAndStays) {
  fs::create_directories(dir + "/other");
  const std::string data = "the new file\n";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in dir, then what it points to
    std::string made;                                      // in dir; empty: the save fails
  } cases[] = {
      {"a link into another folder", {{"abs.lnk", dir + "/other/abs.bin"}}, "other/abs.bin"},
      {"a relative link", {{"rel.lnk", "other/rel.bin"}}, "other/rel.bin"},
      {"a relative link climbing out of its folder", {{"other/up.lnk", "../up.bin"}}, "up.bin"},
      {"a chain of links", {{"first.lnk", dir + "/second.lnk"}, {"second.lnk", "other/chain.bin"}}, "other/chain.bin"},
      {"a link into a folder that does not exist", {{"gone.lnk", dir + "/missing/gone.bin"}}, ""},
      {"a loop of links", {{"loop1.lnk", "loop2.lnk"}, {"loop2.lnk", "loop1.lnk"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, to] : c.links) fs::create_symlink(to, dir + "/" + name);
    const size_t here = EntryCount(dir), there = EntryCount(dir + "/other");
    const std::string link = dir + "/" + c.links.front().first;
    EXPECT_EQ(FileGateWriteFile(link.c_str(), data.data(), data.size()), !c.made.empty());
    for (const auto& [name, to] : c.links) {
      std::error_code ec;
      EXPECT_EQ(fs::read_symlink(dir + "/" + name, ec), to) << name << " is still the link";
    }
    if (!c.made.empty()) {
      EXPECT_TRUE(fs::is_regular_file(dir + "/" + c.made));
      EXPECT_EQ(Bytes(link), data);
      fs::remove(dir + "/" + c.made);
    }
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_EQ(EntryCount(dir), here) << "no temporary file is left";
    EXPECT_EQ(EntryCount(dir + "/other"), there);
    for (const auto& [name, to] : c.links) fs::remove(dir + "/" + name);
  }
}

// A file with a second name is written in place, so both names see the save. A write that fails
// there (the disk full past limit bytes) leaves the old bytes under both names, whether it
// failed growing the file or part way over the old bytes, which are put back.
TEST_F(FileGateIo, InPlaceWritesPutTheOldBytesBack) {
  const std::string target = dir + "/doc.bin", second = dir + "/second.bin";
  const std::string old(9000, 'o');
  const struct {
    const char* what;
    size_t size;
    rlim_t limit;  // 0: room enough
  } cases[] = {
      {"a longer file on a full disk", 20000, 9000},
      {"a shorter file failing part way", 5000, 4096},
      {"a shorter file failing at once", 5000, 1},
      {"a shorter file", 5000, 0},
      {"a longer file", 20000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(second);
    std::ofstream(target, std::ios::binary) << old;
    fs::create_hard_link(target, second);
    std::string fresh(c.size, 'n');
    fresh.front() = fresh.back() = 'e';
    auto write = [&] { return FileGateWriteFile(target.c_str(), fresh.data(), fresh.size()); };
    bool crashed = false;
    const bool ok = c.limit ? WriteOnFullDisk(write, crashed, c.limit) : write();
    EXPECT_FALSE(crashed);
    EXPECT_EQ(ok, c.limit == 0);
    EXPECT_EQ(Bytes(target), ok ? fresh : old);
    EXPECT_EQ(Bytes(second), ok ? fresh : old);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
    EXPECT_EQ(EntryCount(dir), 2u) << "no temporary file is left";
  }
  // A stream that seeks back to mend what it wrote, and one dropped unfinished, which writes nothing.
  FILE* f = FileGateOpenReplacing(target.c_str());
  ASSERT_NE(f, nullptr);
  std::fputs("header body", f);
  std::fseek(f, 0, SEEK_SET);
  std::fputs("HEAD", f);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(Bytes(second), "HEADer body");
  s_FileGateWrite w;
  f = FileGateOpenWrite(target.c_str(), w);
  ASSERT_NE(f, nullptr);
  std::fputs("dropped", f);
  EXPECT_FALSE(FileGateFinish(f, target.c_str(), w, false));
  EXPECT_EQ(Bytes(second), "HEADer body");
}

}  // namespace

}  // namespace file_gate_io_test
