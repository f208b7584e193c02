/*
 * Runs the path, folder, file, copy, delete, clock, key and launch services of SysIO and LwSysIO
 * against the real file system and checks exact results. The fixture points HOME at a fresh
 * temporary folder, so that per-user paths resolve below it and whatever a test writes there goes
 * away in teardown. Tests of the clock, the date, the keys and the launch words replace a static
 * hook of SysIO with a fake and put the old one back before they end. HOME and those hooks belong
 * to the whole process, so these tests must not run side by side in one process.
 */
#include "foundation/system/SysIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/LwSysIO.h"

namespace sys_i_o_test {

namespace fs = std::filesystem;

namespace {

// A fresh folder as HOME for each test; the old HOME comes back afterwards.
class SysIOFolders : public ::testing::Test {
 protected:
  std::string root, oldHome;
  // Tells a HOME that was not set from one that was set but empty, so that teardown can bring back
  // either state.
  bool hadHome = false;

  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kelbo_sysio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    if (char const* h = getenv("HOME")) {
      hadHome = true;
      // Copied before setenv runs, because changing the variable may invalidate the pointer that
      // getenv returned.
      oldHome = h;
    }
    setenv("HOME", root.c_str(), 1);
  }
  // Also runs after a fatal assertion in a test body, so a test may change or unset HOME without
  // restoring it.
  void TearDown() override {
    if (hadHome) setenv("HOME", oldHome.c_str(), 1);
    else unsetenv("HOME");
    fs::remove_all(root);
  }
  // Joins as plain text and normalizes nothing, so expected paths can be compared character by
  // character.
  std::string P(std::string const& rel) const { return root + "/" + rel; }
  // Makes the parent folders first, since ofstream creates only the file itself. The temporary
  // stream closes at the end of its statement, so the next call already sees the bytes.
  void Write(std::string const& rel, std::string const& bytes) {
    fs::create_directories(fs::path(P(rel)).parent_path());
    std::ofstream(P(rel), std::ios::binary) << bytes;
  }
  // Takes a full path, unlike Write. A file that cannot be opened gives an empty string, just as
  // an empty file does.
  static std::string Read(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Keeps the order of the container, so a comparison with the result also checks the order in which
// a scan found its files.
std::vector<std::string> Paths(Container<WFILE> const& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.count; ++i) v.push_back(c.items[i]->path);
  return v;
}
std::vector<std::string> Paths(Container<WDIR> const& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.count; ++i) v.push_back(c.items[i]->path);
  return v;
}

}  // namespace

TEST_F(SysIOFolders, FolderStrings) {
  LwSysIO io;
  Path<char> p;
  // With false the call only builds the text, as the check for a missing folder shows; with true
  // it makes the whole chain of folders.
  io.PathToUsersOstrelixPlatfVerDir(p, false);
  EXPECT_STREQ(p.Text(), (root + "/Library/Preferences/Ostrelix/LightWave/ver2018.3").c_str());
  EXPECT_FALSE(fs::exists(p.Text()));
  io.PathToUsersOstrelixPlatfVerDir(p, true);
  EXPECT_TRUE(fs::is_directory(p.Text()));

  SysIO::PathToLogFile(p, LOG_DEBUG, nullptr);
  EXPECT_STREQ(p.Text(), (root + "/Library/Preferences/Ostrelix/Log/debug.log").c_str());
  // PathToLogFile takes no create flag, yet the folder for the log exists after the call.
  EXPECT_TRUE(fs::is_directory(root + "/Library/Preferences/Ostrelix/Log"));
  SysIO::PathToLogFile(p, LOG_NAMED, "x");
  EXPECT_STREQ(p.Text(), (root + "/Library/Preferences/Ostrelix/Log/x.log").c_str());
  // The expected text is the one the call before left in p.
  SysIO::PathToLogFile(p, e_LogType(5), "x");
  EXPECT_STREQ(p.Text(), (root + "/Library/Preferences/Ostrelix/Log/x.log").c_str());

  io.PathToProgramsOstrelixPlatfDir(p, false);
  EXPECT_STREQ(p.Text(), (root + "/Applications/Ostrelix/LightWave").c_str());
  p.SetString("/base");
  // The base folder goes in through the same argument that brings the result out, so the file name
  // is appended to what p already holds.
  io.PathToParamMapFile(p);
  EXPECT_STREQ(p.Text(), "/base/param_map.kelbo");

  // Without HOME the prefix is empty and the path starts at the file system root; false keeps the
  // call from creating folders there.
  unsetenv("HOME");
  SysIO::PathToUsersOstrelixDir(p, false);
  EXPECT_STREQ(p.Text(), "/Library/Preferences/Ostrelix");
}

// Each path service in a fresh HOME: the path it gives and the folders it leaves behind. The
// per-user root is made by every log service; any other folder only when asked to create it.
TEST_F(SysIOFolders, PathServicesGiveTheirFoldersAndCreateOnlyWhatTheySay) {
  LwSysIO io;
  struct Case {
    const char* what;
    const char* want;     // below HOME
    const char* made;     // a folder that must exist afterwards (below HOME), or null
    const char* notMade;  // a folder that must not, or null
  };
  // Serves as the folder that must exist in the first case: with create off the per-user root is
  // made, but Log below it is not.
  const char* userRoot = "/Library/Preferences/Ostrelix";
  // Gives each case its own HOME, home0, home1 and so on, so that a folder made by one case cannot
  // satisfy the check of another.
  int k = 0;
  for (Case c : {Case{"PathToLogDir", "/Library/Preferences/Ostrelix/Log", userRoot,
                      "/Library/Preferences/Ostrelix/Log"},
                 Case{"PathToLogDir, create", "/Library/Preferences/Ostrelix/Log", "/Library/Preferences/Ostrelix/Log",
                      nullptr},
                 Case{"PathToLogFile, main", "/Library/Preferences/Ostrelix/Log/kelbo.log",
                      "/Library/Preferences/Ostrelix/Log", "/Library/Preferences/Ostrelix/Log/kelbo.log"},
                 Case{"PathToLogFile, debug", "/Library/Preferences/Ostrelix/Log/debug.log",
                      "/Library/Preferences/Ostrelix/Log", nullptr},
                 Case{"PathToLogFile, named", "/Library/Preferences/Ostrelix/Log/site plan.log",
                      "/Library/Preferences/Ostrelix/Log", nullptr},
                 Case{"PathToProgramsOstrelixDir", "/Applications/Ostrelix", nullptr, "/Applications"},
                 Case{"PathToProgramsOstrelixDir, create", "/Applications/Ostrelix", "/Applications/Ostrelix",
                      nullptr},
                 Case{"PathToProgramsOstrelixPlatfDir", "/Applications/Ostrelix/LightWave", nullptr, "/Applications"},
                 Case{"PathToProgramsOstrelixPlatfDir, create", "/Applications/Ostrelix/LightWave",
                      "/Applications/Ostrelix/LightWave", nullptr}}) {
    std::string home = P("home" + std::to_string(k++));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // Starts with a text so that a service which appended to the path instead of replacing it
    // would fail the comparison.
    Path<char> p("/previous");
    std::string w = c.what;
    // The label picks the call. Whole strings are compared, so a label with ", create" does not
    // also match the shorter one.
    if (w == "PathToLogDir") SysIO::PathToLogDir(p, false);
    if (w == "PathToLogDir, create") SysIO::PathToLogDir(p, true);
    // The name is passed for the main log as well and must have no effect: the path still ends in
    // kelbo.log.
    if (w == "PathToLogFile, main") SysIO::PathToLogFile(p, LOG_MAIN, "ignored");
    if (w == "PathToLogFile, debug") SysIO::PathToLogFile(p, LOG_DEBUG, nullptr);
    if (w == "PathToLogFile, named") SysIO::PathToLogFile(p, LOG_NAMED, "site plan");
    if (w == "PathToProgramsOstrelixDir") SysIO::PathToProgramsOstrelixDir(p, false);
    if (w == "PathToProgramsOstrelixDir, create") SysIO::PathToProgramsOstrelixDir(p, true);
    if (w == "PathToProgramsOstrelixPlatfDir") io.PathToProgramsOstrelixPlatfDir(p, false);
    if (w == "PathToProgramsOstrelixPlatfDir, create") io.PathToProgramsOstrelixPlatfDir(p, true);
    EXPECT_EQ(std::string(p.Text()), home + c.want) << c.what;
    if (c.made) EXPECT_TRUE(fs::is_directory(home + c.made)) << c.what;
    if (c.notMade) EXPECT_FALSE(fs::exists(home + c.notMade)) << c.what;
  }

  // An unknown log type leaves the path alone.
  Path<char> p("/previous");
  SysIO::PathToLogFile(p, e_LogType(3), "x");
  EXPECT_STREQ(p.Text(), "/previous");
}

TEST_F(SysIOFolders, MakeDirAndTests) {
  EXPECT_TRUE(SysIO::MakeDirRecur(P("a/b/c").c_str()));
  EXPECT_TRUE(SysIO::IsDir(P("a/b/c").c_str()));
  // Looks at a folder made on the way, not at the last one. The umask can only be read by setting
  // it, so umask(0) returns the current mask and leaves 0 in force until the next statement sets
  // 022. With a mask of 022 the expected mode is 0775 & ~022 = 0755.
  EXPECT_EQ(fs::status(P("a/b")).permissions() & fs::perms::all,
            fs::perms(0775) & ~fs::perms(umask(0)) & fs::perms::all);
  umask(022);
  EXPECT_TRUE(SysIO::MakeDirRecur(P("a/b/c").c_str()));  // existing
  Write("f", "x");
  EXPECT_FALSE(SysIO::MakeDirRecur(P("f").c_str()));     // last part is a plain file
  EXPECT_FALSE(SysIO::MakeDirRecur(P("f/g").c_str()));   // below a plain file
  EXPECT_FALSE(SysIO::MakeDirRecur(""));

  EXPECT_TRUE(SysIO::IsFile(P("f").c_str()));
  EXPECT_FALSE(SysIO::IsDir(P("f").c_str()));
  EXPECT_FALSE(SysIO::IsFile(P("a").c_str()));
  // Devices and pipes are neither folders nor plain files.
  EXPECT_FALSE(SysIO::IsDir("/dev/null"));
  EXPECT_FALSE(SysIO::IsFile("/dev/null"));
  // Nobody holds the other end of this pipe, so a blocking open would hang; the two checks have to
  // learn its type without one.
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(SysIO::IsFile(P("fifo").c_str()));
  EXPECT_FALSE(SysIO::IsDir(P("fifo").c_str()));

  // Starts at a value that is not the file's size, so the 1 checked below must come from the call.
  uint64_t size = 99;
  EXPECT_EQ(SysIO::FileSize(P("f").c_str(), size), 0);
  EXPECT_EQ(size, 1u);
  // Here 0 means success and 1 failure, and a folder fails in the same way as a missing path.
  EXPECT_EQ(SysIO::FileSize(P("a").c_str(), size), 1);
  EXPECT_EQ(SysIO::FileSize(P("missing").c_str(), size), 1);
  long t = 0;
  EXPECT_EQ(SysIO::LastModifTime(P("f").c_str(), t), 0);
  EXPECT_GT(t, 0);
}

TEST_F(SysIOFolders, WholeFiles) {
  // Both failed reads, of a missing file and of a folder, must leave this text as it is.
  DynamicString<char> text("keep");
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(P("missing").c_str(), text), 1);
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(root.c_str(), text), 1);
  EXPECT_STREQ(text.Text(), "keep");

  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(P("e").c_str(), DynamicString<char>()), 0);
  EXPECT_EQ(fs::file_size(P("e")), 0u);
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(P("e").c_str(), text), 0);
  // The count includes the terminating zero, so an empty text has 1, while the file written from
  // one has 0 bytes.
  EXPECT_EQ(text.Count(), 1);
  EXPECT_STREQ(text.Text(), "");

  // The byte order mark and the CR LF have to come through writing and reading unchanged: nothing
  // is stripped and no line end is translated.
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(P("u").c_str(), DynamicString<char>("\xEF\xBB\xBFz\r\n")), 0);
  EXPECT_EQ(Read(P("u")), "\xEF\xBB\xBFz\r\n");
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDASTR(P("u").c_str(), text), 0);
  EXPECT_STREQ(text.Text(), "\xEF\xBB\xBFz\r\n");
  // The explicit length carries the zero into the file, which gets 5 bytes. Read back as C text,
  // the content ends after "ab".
  Write("zero", std::string("ab\0cd", 5));
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(P("zero").c_str(), text), 0);
  EXPECT_STREQ(text.Text(), "ab");

  // A file of 2 GiB is refused before anything is allocated (sparse here, so nothing is written).
  Write("big", "");
  // The cast comes before the shift because a 32-bit int cannot hold 2147483648, which is one more
  // than its largest value.
  fs::resize_file(P("big"), uintmax_t(1) << 31);
  // The 5 tells a file that is too large from an unreadable path, which gives 1, and the text
  // keeps its earlier content.
  EXPECT_EQ(SysIO::ReadTextUTF8FileToDACSTR(P("big").c_str(), text), 5);
  EXPECT_STREQ(text.Text(), "ab");

  // Failed writes have codes of their own: 4 when the folder of the target is missing, 6 when the
  // file opens but its bytes cannot be written.
  EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR(P("nofolder/x").c_str(), text), 4);
  // On Linux this device can be opened, but writing to it fails for lack of space, which reaches
  // the error that comes after a successful open. Other systems may not have it.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(SysIO::WriteTextUTF8FileFromDACSTR("/dev/full", text), 6);
  }

  // Opening for writing makes the missing parent folders; the read of none/file.bin at the end of
  // this test must not make any.
  FILE* f = SysIO::OpenFileRecur(P("deep/er/file.bin").c_str(), RW_WRITE);
  ASSERT_NE(f, nullptr);
  fclose(f);
  // A file opened for writing over an old one leaves it whole until the close puts the new one.
  Write("kept.bin", "old");
  f = SysIO::OpenFileRecur(P("kept.bin").c_str(), RW_WRITE);
  ASSERT_NE(f, nullptr);
  // The flush pushes the new bytes out of the stdio buffer, so buffering cannot be the reason why
  // the old content is still seen below.
  EXPECT_TRUE(fputs("new", f) >= 0 && fflush(f) == 0);
  EXPECT_EQ(Read(P("kept.bin")), "old");
  EXPECT_EQ(fclose(f), 0);
  EXPECT_EQ(Read(P("kept.bin")), "new");
  EXPECT_EQ(SysIO::OpenFileRecur(P("none/file.bin").c_str(), RW_READ), nullptr);
  EXPECT_FALSE(fs::exists(P("none")));
}

TEST_F(SysIOFolders, ScansKeepMasksOrderAndLimits) {
  // Sets traps for the mask *.s3d: a.s2d has the wrong ending, x.s3d matches but is a folder, and
  // Tool.app/c.s3d matches but lies in a folder that the recursive scan passes over. Only a.s3d
  // and sub/b.s3d may be reported.
  Write("lib/a.s3d", "1");
  Write("lib/a.s2d", "2");
  fs::create_directories(P("lib/x.s3d"));
  Write("lib/sub/b.s3d", "3");
  Write("lib/Tool.app/c.s3d", "4");
  std::string lib = P("lib");

  Container<WFILE> files;
  SysIO::ScanFiles(files, lib.c_str(), "*.s3d", false);
  EXPECT_EQ(Paths(files), std::vector<std::string>{lib + "/a.s3d"});
  EXPECT_STREQ(files.items[0]->name, "a.s3d");
  files.Reset();
  // ScanFiles adds its separator even after a trailing slash, hence the double slash in the
  // result. ScanDirectories, given the same folder below, yields a single one.
  SysIO::ScanFiles(files, (lib + "/").c_str(), "*.s3d", false);
  EXPECT_EQ(Paths(files), std::vector<std::string>{lib + "//a.s3d"});
  files.Reset();
  SysIO::ScanFiles(files, lib.c_str(), "*.s3d", true);
  EXPECT_EQ(Paths(files), (std::vector<std::string>{lib + "/a.s3d", lib + "/sub/b.s3d"}));

  Container<WDIR> dirs;
  SysIO::ScanDirectories(dirs, (lib + "/").c_str(), "sub", false);
  EXPECT_EQ(Paths(dirs), std::vector<std::string>{lib + "/sub"});

  Write("t/a/b/f", "");
  Write("t/a/c/f", "");
  dirs.Reset();
  // The mask picks what is reported, not where the scan goes: b is found below a, although a
  // itself does not match.
  SysIO::ScanDirectories(dirs, P("t").c_str(), "b", true);
  EXPECT_EQ(Paths(dirs), std::vector<std::string>{P("t/a/b")});

  // dir + "/" + name may take 258 characters, not one more.
  std::string deep = P("long");
  fs::create_directories(deep);
  // The root has 23 characters, so deep has 28 and fits gets 258 - 28 - 1 = 229. The path with
  // over then comes to 259, one too many, while its name of 230 is still short enough for the file
  // system to create.
  std::string fits(258 - deep.size() - 1, 'n'), over(fits.size() + 1, 'n');
  Write("long/" + fits, "");
  Write("long/" + over, "");
  files.Reset();
  SysIO::ScanFiles(files, deep.c_str(), "*", false);
  EXPECT_EQ(Paths(files), std::vector<std::string>{deep + "/" + fits});

  files.Reset();
  // A missing folder leaves the container empty.
  SysIO::ScanFiles(files, P("missing").c_str(), "*", true);
  EXPECT_EQ(files.count, 0);
}

// A link inside the tree to a folder outside it goes as a link; the outside stays whole.
TEST_F(SysIOFolders, RecursiveDeleteAndCopyDoNotFollowLinks) {
  Write("outside/keep.txt", "keep");
  Write("tree/a.txt", "a");
  Write("tree/sub/b.txt", "b");
  fs::create_directory_symlink(P("outside"), P("tree/sub/link"));
  fs::create_directories(P("copy"));

  ASSERT_TRUE(SysIO::CpyDirContent(P("tree").c_str(), P("copy").c_str(), FILE_OVR_OVERWRITE, nullptr));
  EXPECT_EQ(Read(P("copy/a.txt")), "a");
  EXPECT_EQ(Read(P("copy/sub/b.txt")), "b");
  // The copy leaves the link out altogether. exists() follows links, and as the outside folder is
  // still there, a copied link would be noticed too.
  EXPECT_FALSE(fs::exists(P("copy/sub/link")));

  struct Log : SysIOInfoCallback {
    std::vector<std::string> deleted;
    void Notify(int action, char const*, char const* target) override {
      if (action == 0) deleted.push_back(target);
    }
  } log;
  EXPECT_TRUE(SysIO::DelDirRecursive(P("tree").c_str(), &log));
  EXPECT_FALSE(fs::exists(P("tree")));
  EXPECT_EQ(Read(P("outside/keep.txt")), "keep");
  // A folder can be removed only once it is empty, so the tree itself has to be the last deletion
  // reported.
  EXPECT_EQ(log.deleted.back(), P("tree"));

  // Here the link is the very path to delete: the link goes and its target stays. is_symlink looks
  // at the link itself, where exists() would follow it.
  fs::create_directory_symlink(P("outside"), P("toplink"));
  EXPECT_TRUE(SysIO::DelDirRecursive(P("toplink").c_str(), nullptr));
  EXPECT_FALSE(fs::is_symlink(P("toplink")));
  EXPECT_EQ(Read(P("outside/keep.txt")), "keep");
}

TEST_F(SysIOFolders, CopyReportsFailuresAndKeepsTargets) {
  Write("s", "new");
  Write("t", "old");
  // Keeping an existing target counts as success, although nothing is copied.
  EXPECT_TRUE(SysIO::CpyFile(P("s").c_str(), P("t").c_str(), FILE_OVR_KEEP));
  EXPECT_EQ(Read(P("t")), "old");
  EXPECT_TRUE(SysIO::CpyFile(P("s").c_str(), P("t").c_str(), FILE_OVR_OVERWRITE));
  EXPECT_EQ(Read(P("t")), "new");
  EXPECT_FALSE(SysIO::CpyFile(P("missing").c_str(), P("t2").c_str(), FILE_OVR_OVERWRITE));
  // CpyFile does not make the missing folder of its target, unlike OpenFileRecur when it opens for
  // writing.
  EXPECT_FALSE(SysIO::CpyFile(P("s").c_str(), P("nofolder/t").c_str(), FILE_OVR_OVERWRITE));
  // Copied onto itself the file stays whole: it is read before anything replaces it.
  EXPECT_TRUE(SysIO::CpyFile(P("s").c_str(), P("s").c_str(), FILE_OVR_OVERWRITE));
  EXPECT_EQ(Read(P("s")), "new");

  // A copy into a target folder below a plain file fails and says so.
  Write("src/x/y.txt", "y");
  Write("dst/x", "file in the way");
  EXPECT_FALSE(SysIO::CpyDirContent(P("src").c_str(), P("dst").c_str(), FILE_OVR_OVERWRITE, nullptr));
}

TEST_F(SysIOFolders, DeleteBySource) {
  Write("src/a", "");
  Write("src/d/b", "");
  Write("dst/a", "");
  Write("dst/d/b", "");
  Write("dst/d/other", "");
  Write("dst/keep", "");
  // The source only names what has to go: a and d/b have a counterpart there and are deleted,
  // while d/other and keep have none and stay.
  EXPECT_TRUE(SysIO::DelDirContentBySrc(P("src").c_str(), P("dst").c_str(), true, nullptr));
  EXPECT_FALSE(fs::exists(P("dst/a")));
  EXPECT_FALSE(fs::exists(P("dst/d/b")));
  EXPECT_TRUE(fs::exists(P("dst/d/other")));
  EXPECT_TRUE(fs::exists(P("dst/keep")));

  // A file below that cannot go (procfs refuses every unlink, even to root) fails the whole call.
  Write("proc/self/status", "");
  // The source file proc/self/status pairs with /proc/self/status on the target side.
  EXPECT_FALSE(SysIO::DelDirContentBySrc(P("proc").c_str(), "/proc", false, nullptr));
}

TEST(SysIO, MasksClockDateKeys) {
  LwSysIO io;
  EXPECT_STREQ(io.FileFilterToMask(FILE_FILTER_NONE), "");
  // A value without a mask gives an empty text and not null, the same as FILE_FILTER_NONE.
  EXPECT_STREQ(io.FileFilterToMask(e_FileFilter(7)), "");
  EXPECT_STREQ(io.FileFilterToMask(FILE_FILTER_KELBO), "kelbo");
  EXPECT_STREQ(io.FileFilterToName(FILE_FILTER_TXT), "");
  EXPECT_STREQ(io.KelboVersionDirName().Text(), "ver2018.3");
  EXPECT_EQ(SysIO::DetectExeBits("/bin/sh"), -1);

  auto oldClock = SysIO::s_steadySeconds;
  SysIO::s_steadySeconds = [] { return 12.3456789; };
  // Ticks cuts to whole milliseconds and does not round: 12.3456789 gives 12.345, where rounding
  // would give 12.346.
  EXPECT_EQ(SysIO::Ticks(), 12.345);
  SysIO::s_steadySeconds = oldClock;

  auto oldNow = SysIO::s_calendarNow;
  SysIO::s_calendarNow = [] { return time_t(951782400); };  // 2000-02-29 00:00 UTC
  DynamicString<char> d;
  // The result is the length of the text without its terminator: 29.02.2000 has 10 characters.
  EXPECT_EQ(SysIO::DateUTC(d), 10);
  EXPECT_STREQ(d.Text(), "29.02.2000");
  SysIO::s_calendarNow = oldNow;

  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_SHIFT));
  auto oldKeys = SysIO::s_keyState;
  // Answers true for code 1 alone, so KEY_CONTROL must reach the hook as 1, while KEY_SHIFT and
  // the value 3 must not.
  SysIO::s_keyState = [](int key) { return key == 1; };
  EXPECT_TRUE(SysIO::IsKeyPressed(KEY_CONTROL));
  EXPECT_FALSE(SysIO::IsKeyPressed(KEY_SHIFT));
  EXPECT_FALSE(SysIO::IsKeyPressed(e_Key(3)));
  SysIO::s_keyState = oldKeys;
}

namespace {
// Holds the words of the latest launch as copies, so they can be compared after the argument
// container of the call is gone.
std::vector<std::string> g_argv;
bool g_launchResult = true;
// Takes the place of the real launcher: it records the words, starts no program and returns
// whatever g_launchResult says.
bool RecordLaunch(Container<DynamicString<char> > const& argv) {
  g_argv.clear();
  for (int i = 0; i < argv.count; ++i) g_argv.push_back(argv.items[i]->Text());
  return g_launchResult;
}
}  // namespace

TEST(SysIO, LaunchPassesWordsWithoutShell) {
  auto old = SysIO::s_launch;
  SysIO::s_launch = &RecordLaunch;
  // A shell would split this path at its blanks and act on the quotes, the semicolon and the
  // backticks. It has to arrive as one unchanged word.
  Path<char> prog("/opt/it's; `rm -rf x` \"q\"/run");
  // Empty arguments add no empty word: argv holds the program alone.
  EXPECT_TRUE(SysIO::Execute(prog, DynamicString<char>(), false));
  EXPECT_EQ(g_argv, std::vector<std::string>{prog.Text()});
  EXPECT_TRUE(SysIO::Execute(prog, DynamicString<char>("-drop -window_pos 10 20"), false));
  EXPECT_EQ(g_argv, (std::vector<std::string>{prog.Text(), "-drop", "-window_pos", "10", "20"}));
  // Paths as written back by the argument cells: quoted when they hold a blank, bare otherwise.
  EXPECT_TRUE(SysIO::Execute(prog, DynamicString<char>("\"/a b/it's;`x`.kelbo\" /c/d;'e'`f`.kelbo"), false));
  // The double quotes only group and are removed; apostrophes, semicolons and backticks pass
  // through as plain characters, in the quoted path and in the bare one.
  EXPECT_EQ(g_argv, (std::vector<std::string>{prog.Text(), "/a b/it's;`x`.kelbo", "/c/d;'e'`f`.kelbo"}));
  // Goes through the same hook, with the folder as a single word in spite of its blank and
  // semicolon.
  EXPECT_TRUE(SysIO::OpenFolder(Path<char>("/a b/c;d")));
  EXPECT_EQ(g_argv, (std::vector<std::string>{"xdg-open", "/a b/c;d"}));
  g_launchResult = false;
  EXPECT_FALSE(SysIO::OpenFolder(Path<char>("/x")));
  g_launchResult = true;
  SysIO::s_launch = old;
}

TEST(SysIO, RealSpawnReportsItsResult) {
  Container<DynamicString<char> > argv;
  argv.AddOwned(new DynamicString<char>("true"), 2);
  EXPECT_TRUE(SysIO::LaunchWithSystem(argv));
  // A program that cannot be found must be reported as false by the launch itself, not only by a
  // child that ends early.
  argv.items[0]->SetString("/nonexistent/kelbo-no-such-program");
  EXPECT_FALSE(SysIO::LaunchWithSystem(argv));

  Path<char> exe;
  EXPECT_TRUE(SysIO::PathToCurrentExe(exe));
  EXPECT_TRUE(SysIO::IsFile(exe.Text()));
}

}  // namespace sys_i_o_test
