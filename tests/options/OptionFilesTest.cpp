/*
 * Checks how the options survive being saved and loaded as two files: a flat image of the OPTIONS
 * record, and the exported bytes of the Opt tree beside it. The fixture builds start-up options
 * and works out both paths; a test then alters memory or file bytes, calls LoadOptions or
 * SaveOptions, and compares results with what is in memory and on disk. Options, tree, library and
 * write hook are globals shared between tests, so the teardown has to put them back. Literal
 * offsets into the record stand for its fields, so a change of its layout must be followed here.
 */
#include "options/Options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "support/FullDisk.h"
#include "tools/library/Lib.h"

namespace option_files_test {

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, just like an empty file; where that matters,
// test the size or use Exists.
Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The folder must exist already, since the stream creates only the file. Its destructor flushes
// and closes, so the bytes are on disk before the caller goes on to load them.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Copies the object's whole memory, padding included, so it can be compared directly with the
// 3000-byte file.
Bytes RecordBytes(const OPTIONS& o) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&o);
  return Bytes(b, b + sizeof o);
}

// Exports the tree into memory and reads it back, giving the bytes a save is expected to put in
// the tree file.
Bytes TreeBytes(const Opt& t) {
  MemBlock m(1024);
  MemBlockWriter w(m);
  EXPECT_TRUE(t.Export(w));
  Bytes out(m.CalcSize());
  MemBlockReader r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

// Name T at the call so that its width matches the field: Put<int32_t> writes 4 bytes, Put<double>
// writes 8. The copy works at unaligned offsets, but at + sizeof v must stay within b.
template <class T>
void Put(Bytes& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Refers into the given tree, so writing through it changes that tree. Fetch it again after a
// load, which may have replaced the tree object.
DblCell& FreezeErr(Opt& t) { return static_cast<DblCell&>(*t.TagAt(Opt::TAG_FREEZE_ERR)->value.object); }
int* SnapInt(Opt& t, int tag) { return t.Snap()->TagAt(tag)->IntM(); }

// The stand-in host with the options of a fresh start-up, and the two file paths.
class OptionFiles : public opttest::HostTest {
 protected:
  std::string record, tree;
  void SetUp() override {
    HostTest::SetUp();
    StartupOptions();
    Paths();
  }
  // The write hook is restored here too, because a failed ASSERT leaves a test early and would
  // otherwise pass a failing writer on to the next one. The library goes as well, since a load can
  // create it.
  void TearDown() override {
    s_optFileWrite = saved;
    ShutdownOptions();
    g_lib.ResetObj();
    HostTest::TearDown();
  }
  // The paths are stored as text, so a test that changes the product number or removes the folders
  // has to call this again.
  void Paths() {
    Path<char> p;
    io->PathToOptionsCfg(p, true);
    record = p.Text();
    tree = record + "g";
  }
  // A record file of the current version holding the defaults.
  Bytes DefaultRecordFile() const {
    OPTIONS o;
    o.version = OPTIONS::VERSION;
    return RecordBytes(o);
  }
  // Initialised when the fixture is constructed, before any test body can swap the hook.
  size_t (*saved)(const void*, size_t, std::FILE*) = s_optFileWrite;
};

// Writes stop after a budget of bytes, so a save fails half-way through a chosen file.
size_t g_budget = 0;
// The budget runs on across calls and files. With 1500 left, a request for 3000 bytes writes 1500
// and returns that short count; later requests then write nothing and return 0.
size_t WriteWithBudget(const void* data, size_t size, std::FILE* file) {
  const size_t n = size < g_budget ? size : g_budget;
  g_budget -= n;
  return std::fwrite(data, 1, n, file);
}

}  // namespace

TEST_F(OptionFiles, NoFilesGiveDefaultsAndTheSaveWritesBoth) {
  ::rmdir(record.substr(0, record.rfind('/')).c_str());
  // False means that no file was read, not that the options are unusable: they are marked as
  // loaded and hold the defaults.
  EXPECT_FALSE(LoadOptions(options, g_opt));
  EXPECT_TRUE(Opt::IsLoaded());
  const OPTIONS& o = *options.object;
  EXPECT_EQ(o.version, 2018.31);
  EXPECT_EQ(o.hostLocale, 1033);
  EXPECT_EQ(o.dxfFolder[0], 0);
  Bytes want = DefaultRecordFile();
  EXPECT_EQ(RecordBytes(o), want);
  ASSERT_NE(g_lib.object, nullptr);

  // Memory still holds 1033 from the load, so 1031 in the file proves that the save asks the host
  // again instead of writing the old value.
  host.localeInfo = 1031;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  Bytes saved = ReadFile(record);
  ASSERT_EQ(saved.size(), 3000u);
  int32_t product, locale;
  std::memcpy(&product, saved.data() + 32, 4);
  std::memcpy(&locale, saved.data() + 36, 4);
  EXPECT_EQ(uint32_t(product), host.productInfo);
  EXPECT_EQ(locale, 1031);
  EXPECT_EQ(ReadFile(tree), TreeBytes(*g_opt.object));
  EXPECT_FALSE(Exists(record + "~"));
  EXPECT_FALSE(Exists(tree + "~"));

  // Outside the host the two values stay.
  globalm = nullptr;
  options.object->hostLocale = 7;
  options.object->RefreshBeforeSave();
  EXPECT_EQ(options.object->hostLocale, 7);
}

TEST_F(OptionFiles, InstallationNumberNamesTheFiles) {
  struct Case {
    int build;
    int number;
  };
  // The naming changes between these two builds: 2284 uses the number less 65536, giving
  // options_hw19023207.cfg, while 2285 uses it whole, giving options_hw19088743.cfg.
  for (Case c : {Case{2284, 0x1234567 - 65536}, Case{2285, 0x1234567}}) {
    host.productInfo = HS_PRODUCT_MAKE(15, 3, c.build);
    Paths();
    EXPECT_EQ(record.substr(record.rfind('/') + 1), "options_hw" + std::to_string(c.number) + ".cfg");
    ASSERT_EQ(SaveOptions(options, g_opt), 1);
    EXPECT_TRUE(Exists(record));
    EXPECT_TRUE(Exists(tree));
  }
}

TEST_F(OptionFiles, CurrentRecordIsTakenByteForByte) {
  Bytes file = DefaultRecordFile();
  for (size_t i = 8; i < 32; ++i) file[i] = uint8_t(i);
  // Ten bytes: nine characters and the terminator.
  std::memcpy(file.data() + 40, "/home/dxf", 10);
  for (size_t at : {380u, 476u, 2964u}) file[at] = 0x5C;  // spare bytes
  Put<int32_t>(file, 464, 9);
  Put<double>(file, 2880, 0.25);
  // Marks eight bytes, from offset 8 of each block, that a load must not take from the file. For
  // the block at 656 these are bytes 664 to 671.
  for (size_t uv : {656u, 832u, 1840u, 1888u, 1936u, 2624u, 2688u})
    for (size_t i = 0; i < 8; ++i) file[uv + 8 + i] = 0xEE;
  WriteFile(record, file);
  Bytes before = RecordBytes(*options.object);
  EXPECT_TRUE(LoadOptions(options, g_opt));
  Bytes got = RecordBytes(*options.object);
  // The expected image takes those eight bytes from memory as it was before the load; everything
  // else must equal the file, spare bytes included.
  for (size_t uv : {656u, 832u, 1840u, 1888u, 1936u, 2624u, 2688u})
    for (size_t i = 0; i < 8; ++i) file[uv + 8 + i] = before[uv + 8 + i];
  EXPECT_EQ(got, file);
}

TEST_F(OptionFiles, OtherVersionKeepsOnlyTheBytesWithoutDefaults) {
  // NaN is equal to nothing, itself included, so it must end up on the same path as a differing
  // version.
  for (double version : {2018.3, std::numeric_limits<double>::quiet_NaN()}) {
    Bytes file = DefaultRecordFile();
    Put<double>(file, 0, version);
    for (size_t i = 8; i < 32; ++i) file[i] = uint8_t(0x40 + i);
    std::memcpy(file.data() + 40, "C:/dxf", 7);
    file[2964] = 0x5C;
    Put<int32_t>(file, 464, 9);
    // Offset 448 is the snap threshold. Like the 9 at 464, this 3 has a default to fall back on,
    // so the load must give 10 and 5 instead.
    Put<int32_t>(file, 328 + 120, 3);
    WriteFile(record, file);
    EXPECT_TRUE(LoadOptions(options, g_opt)) << version;
    const OPTIONS& o = *options.object;
    EXPECT_EQ(o.version, 2018.31);
    EXPECT_STREQ(o.dxfFolder, "C:/dxf");
    Bytes got = RecordBytes(o);
    EXPECT_TRUE(std::equal(got.begin() + 8, got.begin() + 32, file.begin() + 8));
    EXPECT_EQ(got[2964], 0x5C);
    EXPECT_EQ(o.i464, 5);
    EXPECT_EQ(o.snapOptions.snapThresholdPix, 10);
  }
}

TEST_F(OptionFiles, ShortRecordFiles) {
  struct Case {
    size_t size;
    bool keepsHead;
  };
  // Twenty bytes end inside the reserved bytes, and the load clears 8 to 23 instead of keeping a
  // part. A hundred bytes cover the head, so 8 to 31 are kept. Both files count as not read.
  for (Case c : {Case{20, false}, Case{100, true}}) {
    Bytes file(c.size);
    Put<double>(file, 0, 2018.31);
    for (size_t i = 8; i < c.size; ++i) file[i] = uint8_t(i);
    WriteFile(record, file);
    // Fills memory with a value found neither in the file nor in a cleared record, so bytes left
    // untouched would show up.
    std::memset(options.object->reserved8, 0x77, 16);
    options.object->i464 = 9;
    EXPECT_FALSE(LoadOptions(options, g_opt)) << c.size;
    Bytes got = RecordBytes(*options.object);
    EXPECT_EQ(options.object->version, 2018.31);
    for (size_t i = 8; i < 32; ++i) {
      if (c.keepsHead) {
        EXPECT_EQ(got[i], file[i]) << i;
      } else if (i < 24) {
        EXPECT_EQ(got[i], 0) << i;
      }
    }
    EXPECT_EQ(options.object->i464, 5);
  }
}

TEST_F(OptionFiles, EmptyAndCutTreeFiles) {
  // Empty: the tree keeps its values and the result is the record's.
  WriteFile(tree, Bytes());
  // 3 differs from the default 0.05, so finding it afterwards shows that the tree was not reset.
  // With no record file either, the load returns false.
  FreezeErr(*g_opt.object).value = 3;
  EXPECT_FALSE(LoadOptions(options, g_opt));
  EXPECT_EQ(FreezeErr(*g_opt.object).value, 3);

  // Cut short: a new default tree, a true result, the old tree gone.
  Bytes whole = TreeBytes(*g_opt.object);
  WriteFile(tree, Bytes(whole.begin(), whole.end() - 5));
  SSlave<Cell> old;
  // The slave does not keep the tree alive and turns null when it is destroyed, which shows that
  // the load replaced the object instead of refilling it.
  old = static_cast<Cell*>(g_opt.object);
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(old.Obj(), nullptr);
  ASSERT_NE(g_opt.object, nullptr);
  EXPECT_EQ(FreezeErr(*g_opt.object).value, 0.05);

  // A whole file fills the tree and counts as read.
  FreezeErr(*g_opt.object).value = 0.5;
  WriteFile(tree, TreeBytes(*g_opt.object));
  // Memory moves away from the saved 0.5, so only reading the file can bring that value back.
  FreezeErr(*g_opt.object).value = 1;
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(FreezeErr(*g_opt.object).value, 0.5);
}

TEST_F(OptionFiles, UnwritableFolderAndTreePathTakenByAFolder) {
  // The settings folder cannot be made: a file stands where a folder must go.
  const std::string library = host.home + "/Library";
  ::rmdir((host.home + "/Library/Preferences/Ostrelix/LightWave/ver2018.3").c_str());
  ::rmdir((host.home + "/Library/Preferences/Ostrelix/LightWave").c_str());
  ::rmdir((host.home + "/Library/Preferences/Ostrelix").c_str());
  ::rmdir((host.home + "/Library/Preferences").c_str());
  ::rmdir(library.c_str());
  WriteFile(library, Bytes{1});
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_FALSE(Exists(record));
  ::unlink(library.c_str());

  Paths();
  // A folder in the tree file's place lets the record through and stops only the tree, so the save
  // returns 0 with a complete record on disk.
  ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_EQ(ReadFile(record).size(), 3000u);
  // Loading: the tree path's size cannot be taken, so the load ends without a browser.
  EXPECT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(g_lib.object, nullptr);
  EXPECT_TRUE(Opt::IsLoaded());

  // Without a record or a tree nothing is written.
  SObject<Opt> none;
  EXPECT_EQ(SaveOptions(options, none), 0);
}

TEST_F(OptionFiles, FailedWriteKeepsThePreviousFile) {
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const Bytes oldRecord = ReadFile(record), oldTree = ReadFile(tree);
  options.object->i464 = 8;
  FreezeErr(*g_opt.object).value = 2;

  // The record write fails half-way: nothing changes on disk.
  s_optFileWrite = &WriteWithBudget;
  g_budget = 1500;
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_EQ(ReadFile(record), oldRecord);
  EXPECT_EQ(ReadFile(tree), oldTree);

  // The tree write fails half-way: the record is new, the tree file as it was.
  g_budget = 3000 + oldTree.size() / 2;
  EXPECT_EQ(SaveOptions(options, g_opt), 0);
  EXPECT_EQ(ReadFile(record), RecordBytes(*options.object));
  EXPECT_EQ(ReadFile(tree), oldTree);
  EXPECT_FALSE(Exists(record + "~"));
  EXPECT_FALSE(Exists(tree + "~"));

  // A full disk: both files stay as they were, and nothing is left beside them.
  s_optFileWrite = saved;
  const Bytes savedRecord = ReadFile(record);
  const std::string folder = record.substr(0, record.rfind('/'));
  const auto count = [&] {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  const auto entries = count();
  // A new value makes the record differ from the one on disk, so a replaced file could not pass
  // for the old one.
  options.object->i464 = 9;
  bool crashed = false;
  EXPECT_FALSE(WriteOnFullDisk([&] { return SaveOptions(options, g_opt) == 1; }, crashed));
  EXPECT_FALSE(crashed);
  EXPECT_EQ(ReadFile(record), savedRecord);
  EXPECT_EQ(ReadFile(tree), oldTree);
  EXPECT_EQ(count(), entries);
}

TEST_F(OptionFiles, LoadRepairsWhatLaterReadsRelyOn) {
  struct Case {
    int divisions, wantDivisions;
    double focal, wantFocal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Divisions are held to 1 to 256: 0 becomes 1, 100000 becomes 256, and 40 stays. A focal value
  // that is NaN or negative becomes 997.6312, while 500 is kept.
  for (Case c : {Case{0, 1, nan, 997.6312}, Case{100000, 256, -3, 997.6312}, Case{40, 40, 500, 500}}) {
    Bytes file = DefaultRecordFile();
    // Fills bytes 40 to 303 without a terminator. The load puts a zero at index 259 only, so the
    // text is 259 long and index 260 still holds 'x'.
    std::memset(file.data() + 40, 'x', 264);
    Put<int32_t>(file, 468, c.divisions);
    Put<double>(file, 456, c.focal);
    WriteFile(record, file);
    EXPECT_TRUE(LoadOptions(options, g_opt));
    const OPTIONS& o = *options.object;
    EXPECT_EQ(o.dxfFolder[299 - 40], 0);
    EXPECT_EQ(std::strlen(o.dxfFolder), 259u);
    EXPECT_EQ(o.dxfFolder[300 - 40], 'x');
    EXPECT_EQ(o.i468, c.wantDivisions);
    EXPECT_EQ(o.d456, c.wantFocal);
  }

  Opt& t = *g_opt.object;
  *SnapInt(t, SnapOpt::TAG_MODE) = 7;
  *SnapInt(t, SnapOpt::TAG_CORNER) = -9;
  *SnapInt(t, SnapOpt::TAG_DELTA_SENS) = 0;
  *SnapInt(t, SnapOpt::TAG_DELTA_WEIGHT_PREC) = 12;
  *SnapInt(t, SnapOpt::TAG_DELTA_ANGLE_PREC) = -3;
  *SnapInt(t, SnapOpt::TAG_SNAP_PIX) = 0;
  WriteFile(tree, TreeBytes(t));
  // Starting again gives a fresh tree, so the repaired values below come from the file and not
  // from the cells just edited.
  ShutdownOptions();
  StartupOptions();
  EXPECT_TRUE(LoadOptions(options, g_opt));
  Opt& back = *g_opt.object;
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_MODE), 1);
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_CORNER), 0);
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_DELTA_SENS), 1);
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_DELTA_WEIGHT_PREC), 9);
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_DELTA_ANGLE_PREC), 0);
  // Every other value is as the file gave it.
  EXPECT_EQ(*SnapInt(back, SnapOpt::TAG_SNAP_PIX), 0);
}

// Creating the options and loading them are separate steps: start-up gives usable defaults with
// IsLoaded false, the load sets it even without files, and shutdown clears it.
TEST_F(OptionFiles, StartupAndShutdown) {
  ShutdownOptions();
  EXPECT_EQ(options.object, nullptr);
  EXPECT_EQ(g_opt.object, nullptr);
  EXPECT_FALSE(Opt::IsLoaded());
  StartupOptions();
  ASSERT_NE(options.object, nullptr);
  ASSERT_NE(g_opt.object, nullptr);
  EXPECT_EQ(options.object->snapOptions.snap, 1);
  EXPECT_FALSE(Opt::IsLoaded());
  LoadOptions(options, g_opt);
  EXPECT_TRUE(Opt::IsLoaded());
  ShutdownOptions();
  EXPECT_FALSE(Opt::IsLoaded());
}

}  // namespace option_files_test
