// A preset root named relative to the working folder: the options tree file kept beside the
// scripted session names "lib", and with the working folder at HOME the library scans and loads
// its shapes from HOME/lib.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/LwElements.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/LibTree.h"
#include "tools/library/Shape3D.h"

namespace relative_preset_test {

namespace {

// Where the session keeps the file and where the plug-in reads it, relative to HOME.
const char* const kKept = KELBO_TEST_SOURCE_DIR "/../scripts/session-options.cfgg";
const char* const kTreeInHome = "Library/Preferences/Ostrelix/LightWave/ver2018.3/options_hw19088743.cfgg";

// A file that cannot be opened gives an empty string, so it compares as different from one with
// content.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class RelativePreset : public LibTreeTest {
 protected:
  // The working folder belongs to the whole process, so TearDown must put it back for the tests
  // that run later.
  std::filesystem::path startDir;
  void SetUp() override {
    LibTreeTest::SetUp();
    startDir = std::filesystem::current_path();
    g_opt.ResetObj();
    options.ResetObj();
  }
  void TearDown() override {
    std::filesystem::current_path(startDir);
    // Loading the options leaves a library in this global, which would otherwise carry over into
    // the next test.
    g_lib.ResetObj();
    g_opt.ResetObj();
    options.ResetObj();
    LibTreeTest::TearDown();
  }
  // PathToOptionsCfg gives the path ending in .cfg, and the added g turns it into the .cfgg tree
  // file.
  std::string TreeFile() const {
    Path<char> p;
    sys.ObjDefer()->PathToOptionsCfg(p, false);
    return std::string(p.Text()) + "g";
  }
};

TEST_F(RelativePreset, TheKeptTreeFileIsWhatSaveOptionsWritesForLib) {
  // Starting from the defaults, only the path type and the path below differ in the saved tree.
  options.ObjDefer()->DefaultOptions();
  GlobalOpt& g = *g_opt.ObjDefer()->Global();
  *g.TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntDirt() = 1;
  static_cast<StringCell*>(g.PresetPathTag()->value.object)->value.SetString("lib");
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  const std::string tree = TreeFile();
  EXPECT_EQ(std::filesystem::relative(tree, host.home).string(), kTreeInHome);
  // The saved tree is copied to the build folder before teardown, so it can still be compared with
  // the kept file after the test has failed.
  if (Bytes(tree) != Bytes(kKept)) {
    std::error_code ec;
    std::filesystem::copy_file(tree, KELBO_TEST_BINARY_DIR "/session-options.cfgg",
                               std::filesystem::copy_options::overwrite_existing, ec);
    ADD_FAILURE() << "the kept file differs; the saved one is " KELBO_TEST_BINARY_DIR "/session-options.cfgg";
  }
}

TEST_F(RelativePreset, ARelativeRootScansAndLoadsFromTheWorkingFolder) {
  const std::filesystem::path tree = std::filesystem::path(host.home) / kTreeInHome;
  std::error_code ec;
  std::filesystem::create_directories(tree.parent_path(), ec);
  ASSERT_TRUE(std::filesystem::copy_file(kKept, tree, ec)) << ec.message();
  const std::string lib3d = host.home + "/lib" + libDesc[2].folder + "/F1";
  MakeDir(lib3d);
  WriteShape(lib3d + "/w.s3d", 0);
  // This has to come before LoadOptions, because "lib" is resolved against the working folder when
  // the files are opened.
  std::filesystem::current_path(host.home);

  LoadOptions(options, g_opt);
  EXPECT_STREQ(g_opt.object->Global()->PresetPath(), "lib");
  ASSERT_NE(g_lib.object, nullptr);
  LibOpt opt(e_LibType(2), DynamicString<char>("F1"), DynamicString<char>("w.s3d"));
  g_lib.object->RefreshLibView(opt, -1, -1, true, true);
  // The lookup fills opt.fileLink, so it must succeed before the next line follows that pointer.
  ASSERT_TRUE(g_lib.object->FindShapeDefer(opt, -1, -1));
  EXPECT_NE(opt.fileLink->ShapeP(), nullptr);
  LwElements el;
  // The same file is loaded once more without the library's scan, straight from the relative root.
  Shape3D direct(el, e_LibType(2));
  EXPECT_TRUE(direct.LoadFile("lib", "F1", "w.s3d"));
}

}  // namespace

}  // namespace relative_preset_test
