// The "KELBO Options" command through the stand-in host: the form's controls, range keeping while
// the user types, the read-back, the preset folder limit, the buttons and the save's report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/system/Web.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/OptionsCmd.h"
#include "options/SnapOpt.h"
#include "support/HomeFiles.h"
#include "support/OtherUser.h"

namespace options_cmd_test {

// C linkage makes this the same object as the module's descriptor, even though it is declared
// inside a namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

std::vector<std::string> g_urls;
// Stands in for the browser: the address is kept for the test and nothing is opened.
void RecordUrl(const char* url) { g_urls.push_back(url); }
// Returns 0 whatever the size, so a save fails at its first write.
size_t WriteNothing(const void*, size_t, std::FILE*) { return 0; }
// Writes the options file, the first of the two, and fails the tree file after it.
int g_optWrites = 0;
// Counts calls and not files, so it relies on the options file going out in a single call. Reset
// g_optWrites to 0 before each use.
size_t WriteFirstOnly(const void* data, size_t size, std::FILE* f) {
  return g_optWrites++ == 0 ? std::fwrite(data, 1, size, f) : 0;
}

class OptionsCmd : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void (*oldOpen)(const char*) = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    oldOpen = Web::s_open;
    Web::s_open = &RecordUrl;
    g_urls.clear();
  }
  void TearDown() override {
    Web::s_open = oldOpen;
    // A failure the host noted during the test fails it here, even if the test's own checks
    // passed.
    EXPECT_EQ(host.Failures(), "");
  }
  // Runs the command with one scripted post.
  int Run(std::function<int(memhost::XPanel&)> script) {
    host.postScripts.push_back(std::move(script));
    return host.RunCommand(module, "MENU_KELBO2018_KELBOOptions");
  }
  // Looks the tree up on each call, because a load may put another object in g_opt.
  static GlobalOpt& Global() { return *g_opt.object->Global(); }
  static int Units(int sub) {
    auto* units = static_cast<HCell*>(Global().TagAt(GlobalOpt::TAG_UNITS)->value.object);
    return units->TagAt(sub)->Int();
  }
  static int PathType() { return Global().TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->Int(); }
  int Files() const { return homefiles::Count(host.home); }
  // Finds a message anywhere in the list by kind and exact first line; the second line is not
  // looked at.
  bool Said(const char* kind, const std::string& text) const {
    for (const auto& m : host.messages)
      if (m.kind == kind && m.line1 == text) return true;
    return false;
  }
};

TEST_F(OptionsCmd, TheFormShowsTheOptionsAndKeepsFieldsInRange) {
  std::map<unsigned long, int> shownAfterTyping;
  EXPECT_EQ(Run([&](memhost::XPanel& p) {
              EXPECT_EQ(p.type, HS_XPANEL_FORM);
              EXPECT_EQ(p.controls.size(), 12u);
              EXPECT_EQ(p.GetString(0x8002), "2018.31 lw");
              EXPECT_EQ(p.folders[0x8007], "Choose preset directory.");
              EXPECT_EQ(p.items[0x8009], (std::vector<std::string>{"SI", "English"}));
              EXPECT_EQ(p.items[0x8013], (std::vector<std::string>{"1[deg]", "0.1[deg]", "0.01[deg]"}));
              EXPECT_EQ(p.buttons.size(), 3u);
              EXPECT_NE(p.change, nullptr);
              // Typed values are corrected at once, for example 12 to 9 and then -3 to 0 in
              // 0x8010. The last row for a control is what gets stored, so the order decides the
              // checks below: digits 0 and threshold 30.
              const struct {
                unsigned long id;
                int typed, shown;
              } table[] = {{0x8010, 12, 9}, {0x8010, -3, 0}, {0x8011, 1, 2},    {0x8015, 0, 1},
                           {0x8015, 45, 30}, {0x8016, 300, 256}, {0x8012, 15, 15}};
              for (const auto& row : table) {
                p.SetInt(row.id, row.typed);
                EXPECT_EQ(p.GetInt(row.id), row.shown) << std::hex << row.id << " " << std::dec << row.typed;
              }
              // Values that reach the read-back without a change notification.
              const int zero = 0;
              // FormSet skips the correction made while typing, so the read-back has to cope by
              // itself: divisions 0 is stored as 1, and unit 14 wraps to 27 mod 13 = 1.
              p.FormSet(0x8016, &zero);
              const int unit = 14;
              p.FormSet(0x8009, &unit);
              return 1;
            }),
            0);
  EXPECT_EQ(Units(1), 0) << "digits";
  EXPECT_EQ(Units(2), 2) << "knot digits";
  EXPECT_EQ(Units(0), 1) << "(14 + 13) mod 13";
  EXPECT_EQ(options.object->snapOptions.snapThresholdPix, 30);
  EXPECT_EQ(options.object->i468, 1) << "divisions 0 stored as 1";
  // The form let 15 stand in 0x8012, so this limit is applied at read-back. The fallback -1 would
  // show up if the tag were not found.
  EXPECT_EQ(SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, -1), 9) << "step index limited to 9";
  EXPECT_TRUE(Said("info", "Kelbo options saved."));
  EXPECT_EQ(Files(), 2);
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_KELBOOptions", 4), 1);
}

TEST_F(OptionsCmd, PresetFoldersUpTo259CharactersAreStored) {
  // The longest folder accepted and the first one refused.
  const std::string ok259(259, 'a'), long260(260, 'b');
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              p.SetString(0x8007, ok259);
              return 1;
            }),
            0);
  EXPECT_STREQ(Global().PresetPath(), ok259.c_str());
  EXPECT_EQ(PathType(), 1);

  // A refused folder is reported but does not fail the command: it returns 0, and the earlier
  // folder and path type stay.
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              EXPECT_EQ(p.GetString(0x8007), ok259) << "the form shows the stored folder";
              p.SetString(0x8007, long260);
              return 1;
            }),
            0);
  EXPECT_TRUE(Said("error", "Preset path too long!"));
  EXPECT_STREQ(Global().PresetPath(), ok259.c_str());
  EXPECT_EQ(PathType(), 1);
  // Reads the files again to show that the refused text did not reach the disk either.
  LoadOptions(options, g_opt);
  EXPECT_STREQ(Global().PresetPath(), ok259.c_str()) << "the saved folder stays";

  // Empty text is a valid entry that clears the folder; the path type remains 1.
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              p.SetString(0x8007, "");
              return 1;
            }),
            0);
  EXPECT_STREQ(Global().PresetPath(), "");
  EXPECT_EQ(PathType(), 1);
}

TEST_F(OptionsCmd, DefaultsThenCancelKeepTheDefaultsInMemoryOnly) {
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              p.SetInt(0x8015, 25);
              return 1;
            }),
            0);
  // Removes what the first run saved, so that finding no files at the end proves the cancelled run
  // wrote none.
  homefiles::Clear(host.home);
  host.messages.clear();
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              // The button acts on the options in memory straight away: the form shows 10 instead
              // of 25, and cancelling afterwards does not bring 25 back.
              p.Button(0x8017);
              EXPECT_EQ(p.GetInt(0x8015), 10) << "the form refreshed";
              return 0;
            }),
            0);
  EXPECT_TRUE(Said("info", "Default (legacy) options loaded!"));
  EXPECT_EQ(options.object->snapOptions.snapThresholdPix, 10);
  EXPECT_EQ(Files(), 0);
}

// The save's report names the file that was not written: the options file ("cfg"), or only its
// tree file beside it ("cfgg"), and then says that the options file was saved. The folder that
// takes no new file is the user's case: the options file is written in place, its tree file
// cannot be made.
TEST_F(OptionsCmd, TheReportNamesTheFileThatWasNotWritten) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    size_t (*write)(const void*, size_t, std::FILE*);  // null: the files' own writes
    bool folderTakesNoNewFile;
    const char* kind;
    const char* line1;
    const char* line2;  // null: none
  } cases[] = {
      {"both files written", nullptr, false, "info", "Kelbo options saved.", nullptr},
      {"the options file's write fails", &WriteNothing, false, "error", "Cannot write to cfg file!", nullptr},
      {"only the tree file's write fails", &WriteFirstOnly, false, "error", "Cannot write to cfgg file!",
       "The cfg file was saved; the preset folder, units, precisions and steps were not."},
      {"a folder that takes no new file, without a tree file", nullptr, true, "error", "Cannot write to cfgg file!",
       "The cfg file was saved; the preset folder, units, precisions and steps were not."},
  };
  auto* const saved = s_optFileWrite;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty home and lets one confirmed run create the folder and both
    // files, so the case itself is always a later save over existing files.
    homefiles::Clear(host.home);
    host.messages.clear();
    // The settings folder and both files, as an earlier save left them.
    ASSERT_EQ(Run([](memhost::XPanel&) { return 1; }), 0);
    std::string record, folder;
    // The extension must be exactly ".cfg", which leaves out the tree file's ".cfgg".
    for (const auto& e : fs::recursive_directory_iterator(host.home))
      if (e.path().extension() == ".cfg") record = e.path().string(), folder = e.path().parent_path().string();
    ASSERT_FALSE(record.empty());
    host.messages.clear();
    const auto typeThreshold = [&] {
      return Run([](memhost::XPanel& p) {
        p.SetInt(0x8015, 25);
        return 1;
      });
    };
    // A case without a second line demands a message that has none, so an extra explanation fails
    // the check as much as a wrong one.
    const auto said = [&] {
      for (const auto& m : host.messages)
        if (m.kind == c.kind && m.line1 == c.line1 && (c.line2 ? m.line2 == std::string(c.line2) : !m.line2))
          return true;
      return false;
    };
    if (c.folderTakesNoNewFile) {
      // With the tree file gone the save would have to create it, which the folder's mode 0555
      // forbids. The options file still exists and belongs to the writing user, so it can be
      // overwritten in place.
      fs::remove(record + "g");
      for (const auto& e : fs::recursive_directory_iterator(host.home))
        ASSERT_EQ(lchown(e.path().c_str(), WriterUid(), WriterGid()), 0);
      // The iterator yields only what lies below the home folder, so the folder itself needs its
      // own change of owner.
      ASSERT_EQ(chown(host.home.c_str(), WriterUid(), WriterGid()), 0);
      ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
      bool crashed = false;
      // Mode bits do not hold back root, hence the child under another user. Messages added there
      // stay in the child's memory, so said() has to run inside it; only the files are seen by the
      // parent.
      EXPECT_TRUE(RunInChild(BecomeWriter, [&] { return typeThreshold() == 0 && said(); }, crashed));
      EXPECT_FALSE(crashed);
      chmod(folder.c_str(), 0755);
      EXPECT_FALSE(fs::exists(record + "g"));
    } else {
      g_optWrites = 0;
      if (c.write) s_optFileWrite = c.write;
      EXPECT_EQ(typeThreshold(), 0);
      s_optFileWrite = saved;
      EXPECT_TRUE(said()) << (host.messages.empty() ? "no message" : host.messages.back().line1.value_or("null"));
    }
    // The options file holds what the form confirmed unless its own write failed.
    options.object->snapOptions.snapThresholdPix = 0;
    // The threshold in memory was just set to 0, so 25 can only come from the file. It must be
    // there in every case except the one where the options file's own write failed.
    LoadOptions(options, g_opt);
    EXPECT_EQ(options.object->snapOptions.snapThresholdPix == 25, c.line1 != std::string("Cannot write to cfg file!"));
  }
}

TEST_F(OptionsCmd, AFailedSaveIsReportedAndTheButtonsAnswer) {
  auto* saved = s_optFileWrite;
  s_optFileWrite = &WriteNothing;
  // The about box asks for an answer, so one is queued before the form opens.
  host.okCancelAnswers.push_back(1);
  ASSERT_EQ(Run([&](memhost::XPanel& p) {
              p.Button(0x8000);
              p.Button(0x8001);
              return 1;
            }),
            0);
  // The real writer is back before the checks, so an ASSERT that ends the test below cannot leave
  // the failing one in place.
  s_optFileWrite = saved;
  EXPECT_TRUE(Said("error", "Cannot write to cfg file!"));
  ASSERT_FALSE(host.messages.empty());
  bool about = false;
  for (const auto& m : host.messages)
    about |= m.kind == "okCancel" && m.title == "About Kelbo." && m.line1 == "2018.31 lw";
  EXPECT_TRUE(about);
  // Comparing the whole list also proves that the two buttons together opened one page and no
  // more.
  EXPECT_EQ(g_urls, (std::vector<std::string>{"https://www.ostrelix.com/help.php?event=plugin_help"}));
}

}  // namespace

}  // namespace options_cmd_test
