/*
 * Drives LwSysIO against a host kept in memory and checks both what reaches the host and what
 * comes back to the caller. Answers to dialogs are queued in the host before the call that uses
 * them; messages and file requests are read from its records afterwards. The fixture routes the
 * global function pointer to this host for the length of a test.
 */
#include "host/LwSysIO.h"

#include <gtest/gtest.h>

#include <string>

#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"

namespace lw_sys_i_o_test {

namespace {

// The host binding over the stand-in host.
class LwSysIOHost : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  LwSysIO io;
  void SetUp() override {
    // globalm is shared by the whole process, so the former value is kept and put back in
    // TearDown; otherwise later tests would call into a host that is gone.
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    globalm = old;
    // Failure text gathered by the host fails the test even when the test's own expectations held.
    EXPECT_EQ(host.Failures(), "");
  }
};

}  // namespace

TEST_F(LwSysIOHost, MessagesAndDialogs) {
  io.MessageWarning("a", "b");
  io.MessageError("c", nullptr);
  host.okCancelAnswers.push_back(1);
  EXPECT_EQ(io.MessageOkCancel("d", "e"), 1);
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].kind, "warning");
  EXPECT_EQ(host.messages[1].kind, "error");
  // A null second line reaches the host as an absent value, not as an empty text.
  EXPECT_FALSE(host.messages[1].line2.has_value());
  EXPECT_EQ(host.messages[2].title, "KELBO");

  Path<char> p("keep");
  host.fileAnswers.push_back(std::string("/x/y.s3d"));
  EXPECT_TRUE(io.OpenFileDialog(p, "T", FILE_FILTER_S3D));
  EXPECT_STREQ(p.Text(), "/x/y.s3d");
  EXPECT_EQ(host.fileRequests.back().baseName, "s3d");
  EXPECT_EQ(host.fileRequests.back().bufLen, 260);
  // An empty answer plays a cancelled dialog: the call returns false and p keeps the path from the
  // successful dialog before it.
  host.fileAnswers.push_back(std::nullopt);
  EXPECT_FALSE(io.SelectFolderDialog(p, "F"));
  EXPECT_EQ(host.fileRequests.back().kind, 3);
  EXPECT_STREQ(p.Text(), "/x/y.s3d");

  host.colorAnswers.push_back(std::nullopt);
  ColorVec<float> c = io.ColorDialog(ColorVec<float>(0.5f, 0.5f, 0.5f, 1), "C");
  // Cancelling gives zero in all four components, not the colour that was passed in.
  EXPECT_EQ(c, ColorVec<float>(0, 0, 0, 0));
  host.colorAnswers.push_back(std::array<float, 3>{0.25f, 0.5f, 1});
  // The host answers with three components, and alpha comes back as 0 here too, so alpha does not
  // tell an accepted colour from a cancelled one.
  EXPECT_EQ(io.ColorDialog(c, "C"), ColorVec<float>(0.25f, 0.5f, 1, 0));

  Path<char> dll("same");
  EXPECT_FALSE(io.PathToCurrentDLLDir(dll));
  EXPECT_STREQ(dll.Text(), "same");
}

TEST_F(LwSysIOHost, OptionsFileAndVersion) {
  host.productInfo = HS_PRODUCT_MAKE(11, 6, 2285);
  // The file name below carries 0x1234567, which is 19088743, so the top four bits of this id are
  // dropped.
  host.systemId = 0xF1234567;
  EXPECT_DOUBLE_EQ(io.PlatfVersion(), 11.6);
  EXPECT_EQ(io.LwBuildVersion(), 2285);
  Path<char> p;
  io.PathToOptionsCfg(p, false);
  EXPECT_EQ(std::string(p.Text()),
            host.home + "/Library/Preferences/Ostrelix/LightWave/ver2018.3/options_hw" +
                std::to_string(0x1234567) + ".cfg");
  Path<char> lang;
  io.PathToLangCfg(lang, false);
  EXPECT_EQ(std::string(lang.Text()), host.home + "/Library/Preferences/Ostrelix/LightWave/ver2018.3/lang.cfg");
  host.productInfo = HS_PRODUCT_MAKE(11, 6, 2284);
  // One build lower, the number is shifted down: 19088743 - 65536 = 19023207. The options file
  // name above, taken at build 2285, has no such shift.
  EXPECT_EQ(io.InstallationNumber(), 0x1234567 - 65536);
  EXPECT_STREQ(io.PlatfFullName(), "LightWave");
  EXPECT_STREQ(io.PlatfShortName(), "LW");
}

TEST_F(LwSysIOHost, StringDialog) {
  std::string preset;
  // The script runs while the dialog is up, so it can read the preset text; its result 0 makes
  // GetStringDialog return null.
  host.postScripts.push_back([&](memhost::XPanel& p) {
    preset = p.GetString(0x8000).value_or("?");
    return 0;
  });
  EXPECT_EQ(io.GetStringDialog("x"), nullptr);
  EXPECT_EQ(preset, "x");
  EXPECT_EQ(host.LastXPanel()->ControlByLabel("Enter Name")->id, 0x8000u);

  // 260 characters pass; 261 give the error box.
  for (size_t n : {size_t(260), size_t(261)}) {
    std::string entry(n, 'a');
    // The script refers to entry by reference, so the dialog has to run before this pass of the
    // loop ends.
    host.postScripts.push_back([&](memhost::XPanel& p) {
      p.SetString(0x8000, entry);
      return 1;
    });
    const char* got = io.GetStringDialog("");
    if (n == 260) {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::string(got), entry);
    } else {
      EXPECT_EQ(got, nullptr);
      ASSERT_FALSE(host.messages.empty());
      EXPECT_EQ(host.messages.back().line1, "Too long name!");
    }
  }
}

}  // namespace lw_sys_i_o_test
