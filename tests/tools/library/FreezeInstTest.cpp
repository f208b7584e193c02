// The instance commands in the stand-in host: Freeze Instance replaces selected instances by their
// shapes' geometry and keeps those whose shape is missing; Instance Data writes the placements of
// each distinct shape; Instance Lwo saves each distinct shape once as an object.
#include "tools/library/FreezeInst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostsdk/globals.h"
#include "tools/library/InstFixture.h"

namespace freeze_inst_test {

using inst_fixture::Frame;
using inst_fixture::V;

// World axes as the frame: J lies along world Y, so CalcInstHPB gives it a pitch of -90. kNeutral
// has J along world Z instead, and it is the frame whose three angles come out as zero.
const CSys<double> kWorld = Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
const CSys<double> kNeutral = Frame(V(1, 0, 0), V(0, 0, 1), V(0, 1, 0));

// Binary mode keeps line ends as they are in the file, so a comparison is byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Six decimals, as in the exported text. A negative zero keeps its sign, so "-0.000000" and
// "0.000000" are different results here.
std::string Printed(const Vec3<double>& v) {
  char t[128];
  std::snprintf(t, sizeof t, "%lf, %lf, %lf", v.x, v.y, v.z);
  return t;
}

TEST(InstAngles, HeadingPitchAndBankOfFrames) {
  struct Case {
    const char* name;
    V i, j;
    const char* want;
  } const cases[] = {
      {"the neutral frame", V(1, 0, 0), V(0, 0, 1), "-0.000000, -0.000000, 0.000000"},
      {"a quarter turn about world Y", V(0, 0, 1), V(-1, 0, 0), "-90.000000, -0.000000, 0.000000"},
      {"lying on its back: J along world Y has no heading", V(1, 0, 0), V(0, 1, 0), "-0.000000, -90.000000, 0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The angles are compared as text, which also fixes the sign of each zero; a numeric
    // comparison would accept either.
    EXPECT_EQ(Printed(CalcInstHPB(Frame(c.i, c.j, CrossVec(c.i, c.j)))), c.want);
  }
}

TEST(InstDataNames, FolderOfTheChosenPathAndTheSaveCommand) {
  // The slash stays on the folder because the file name is appended straight to it.
  EXPECT_EQ(InstDataFolder("/home/u/out/inst.txt"), "/home/u/out/");
  EXPECT_EQ(InstDataFolder("inst.txt"), "inst.txt");
  EXPECT_EQ(InstDataFolder(""), "");
  EXPECT_EQ(InstLwoSaveCommand("/o/", "chair.s3d"), "SAVE\"/o/chair.s3d.lwo\"");
  // A quote would end the quoted path early, and a slash of either kind would lead into another
  // folder. The empty string stands for a refusal.
  for (const char* bad : {"a\"b", "x/y", "x\\y"}) EXPECT_EQ(InstLwoSaveCommand("/o/", bad), "") << bad;
  // SAVE, the two quotes and .lwo take 10 characters. With "/o/" the command is 10 + 3 + cap - 12
  // = cap + 1 characters and is refused; with no folder it is cap - 2 and fits.
  const std::string longName(kInstCommandCap - 12, 'n');
  EXPECT_EQ(InstLwoSaveCommand("/o/", longName.c_str()), "") << "a command cut to its cap names another file";
  EXPECT_NE(InstLwoSaveCommand("", std::string(kInstCommandCap - 12, 'n').c_str()), "");
}

TEST(InstDataNames, AHugePlacementIsWrittenWhole) {
  Container<ShpInst> shapes;
  shapes.AddOwned(new ShpInst(kWorld, V(1, 1, 1), nullptr, nullptr, e_LibType(9), "F", "c.s3d"), 1);
  Container<DynamicArray<MoveHPBScale>> placements;
  // The placement lists run parallel to the shapes: entry 0 belongs to shape 0.
  placements.AddEmpty(1);
  placements.items[0]->Add(MoveHPBScale{V(-1e300, 1e300, -1e300), V(0, 0, 0), V(1e300, -1e300, 1e300)}, 1);
  const std::string text = InstDataText("", shapes, placements);
  // The header is the quoted object name, then the number of placements on a line of its own. The
  // first "1\n" is that number, so the measured text starts at the placement itself.
  const size_t line = text.find("1\n") + 2;
  // Six numbers of 301 digits before the point (three with a sign), three zeros, the separators.
  EXPECT_EQ(text.size() - line, size_t(6 * 308 + 3 + 3 * 8 + 8 * 2 + 2));
  EXPECT_EQ(text.substr(text.size() - 2), " \n");
}

class InstCommands : public inst_fixture::InstHost {
 protected:
  int Run(const char* server) { return host.RunCommand(module, server); }
  // Text() is checked first because building a std::string from a null pointer is undefined.
  std::string Tag(const ShpInst& i) { return std::string(i.part.Text() ? i.part.Text() : ""); }
};

TEST_F(InstCommands, FreezeReplacesSelectedInstancesAndKeepsNestedOnesAsInstances) {
  SaveShape(3, "win.s3d", V(1, 1, 1));
  SaveShape(8, "knob.s3d", V(1, 1, 1));
  // The knob sits at the table's origin, so once the table is frozen its position must equal the
  // origin of the table's instance, (5, 0, 0).
  SaveShape(9, "table.s3d", V(1, 1, 1), 0, 0, {Inst(8, "knob.s3d", kWorld, V(0.1, 0.1, 0.1))});
  Seed(Inst(3, "win.s3d", kWorld, V(2, 1, 1)), true);
  Seed(Inst(9, "table.s3d", Frame(V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), V(5, 0, 0)), V(1, 1, 1)), true);
  Seed(Inst(3, "win.s3d", kWorld, V(1, 1, 1)), false);
  ASSERT_EQ(Run("MENU_KELBO2018_FreezeInst"), 0);
  // One quad from the window and one from the table. The knob adds no face because only one level
  // is frozen: it comes out as an instance.
  EXPECT_EQ(Faces(), 2) << host.Dump();
  std::vector<ShpInst> left = Instances();
  ASSERT_EQ(left.size(), 2u) << host.Dump();
  EXPECT_EQ(Tag(left[0]), "win.s3d") << "the unselected instance stays";
  EXPECT_EQ(Tag(left[1]), "knob.s3d");
  EXPECT_TRUE(inst_fixture::Near(left[1].cs.O, V(5, 0, 0))) << "the nested instance is placed with its table";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(InstCommands, FreezeKeepsAnInstanceWhoseShapeIsMissingAndSaysSo) {
  SaveShape(3, "win.s3d", V(1, 1, 1));
  // No file named gone.s3d is saved. It comes first in the selection, so the test also shows that
  // a missing shape does not stop the ones after it.
  Seed(Inst(3, "gone.s3d", kWorld, V(1, 1, 1)), true);
  Seed(Inst(3, "win.s3d", kWorld, V(1, 1, 1)), true);
  ASSERT_EQ(Run("MENU_KELBO2018_FreezeInst"), 0);
  std::vector<ShpInst> left = Instances();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(Tag(left[0]), "gone.s3d");
  // A kept instance must still name its shape in full, by type, folder and part, or it could not
  // be resolved later.
  EXPECT_EQ(left[0].libType, 3);
  EXPECT_STREQ(left[0].folder.Text(), "F");
  EXPECT_EQ(Faces(), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_EQ(host.messages[0].line1, FREEZE_SHAPE_MISSING);
  EXPECT_EQ(host.messages[0].line2, "1 instance(s) kept.");
}

TEST_F(InstCommands, FreezeRefusesTwoForegroundLayersAndLeavesAnUnselectedLayer) {
  SaveShape(3, "win.s3d", V(1, 1, 1));
  Seed(Inst(3, "win.s3d", kWorld, V(1, 1, 1)), true);
  const std::string before = host.Dump();
  host.SetLayers(2, {1, 2});
  ASSERT_EQ(Run("MENU_KELBO2018_FreezeInst"), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].line1, FREEZE_ONE_LAYER);
  // Layer 1 becomes the only foreground layer again, as it was when the dump was taken, so the two
  // dumps are compared under the same layer setup.
  host.SetLayers(2, {1});
  EXPECT_EQ(host.Dump(), before);

  host.messages.clear();
  // With nothing selected the command returns 0 and changes nothing, and unlike the two-layer case
  // it shows no message.
  host.SelectPolygon(host.LivePolygons(0)[0]->id, false);
  const std::string unselected = host.Dump();
  ASSERT_EQ(Run("MENU_KELBO2018_FreezeInst"), 0);
  EXPECT_EQ(host.Dump(), unselected);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_FreezeInst", 4), 1);
}

TEST_F(InstCommands, InstanceDataWritesEachShapeOnceWithItsPlacements) {
  SaveShape(9, "chair.s3d", V(0.5, 0.5, 1));
  SaveShape(9, "table.s3d", V(2, 1, 0));
  // Scale is size over the saved dimension: (1, 0.5, 2) / (0.5, 0.5, 1) = (2, 1, 2). It is written
  // in the order x, z, y, hence "2, 2, 1" in the expected text.
  Seed(Inst(9, "chair.s3d", Frame(V(1, 0, 0), V(0, 0, 1), V(0, 1, 0), V(1, 2, 3)), V(1, 0.5, 2)), false);
  // The table's dimension is 0 in z, where no ratio exists; the size 3 is then written as it is.
  // The result (2, 1, 3) appears as "2, 3, 1".
  Seed(Inst(9, "table.s3d", kWorld, V(4, 1, 3)), false);
  // Selection plays no part in this export: this is the only selected instance, yet all four are
  // written. The chairs are gathered under one header although the table was seeded between them.
  Seed(Inst(9, "chair.s3d", Frame(V(0, 0, 1), V(-1, 0, 0), V(0, 1, 0)), V(0.5, 0.5, 1)), true);
  Seed(Inst(9, "chair.s3d", kWorld, V(0.5, 0.5, 1)), false);
  const std::string path = root + "/inst.txt";
  host.fileAnswers.push_back(path);
  ASSERT_EQ(Run("MENU_KELBO2018_ExportInstData"), 0);
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].title, EXPORT_INST_TITLE);
  const std::string f = root + "/";
  EXPECT_EQ(ReadText(path), "\"" + f + "chair.s3d.lwo\"\n3\n"
                            "1.000000, 2.000000, 3.000000; -0.000000, -0.000000, 0.000000; 2.000000, 2.000000, 1.000000 \n"
                            "0.000000, 0.000000, 0.000000; -90.000000, -0.000000, 0.000000; 1.000000, 1.000000, 1.000000 \n"
                            "0.000000, 0.000000, 0.000000; -0.000000, -90.000000, 0.000000; 1.000000, 1.000000, 1.000000 \n"
                            "\"" + f + "table.s3d.lwo\"\n1\n"
                            "0.000000, 0.000000, 0.000000; -0.000000, -90.000000, 0.000000; 2.000000, 3.000000, 1.000000 \n");
}

TEST_F(InstCommands, InstanceDataCancelledOrWithoutInstancesWritesNothing) {
  ASSERT_EQ(Run("MENU_KELBO2018_ExportInstData"), 0);
  // This run comes before any instance is seeded. The request list is not cleared afterwards, so
  // the count of 1 below belongs to the second run alone.
  EXPECT_TRUE(host.fileRequests.empty()) << "no instances: no file is asked for";
  Seed(Inst(9, "chair.s3d", kWorld, V(1, 1, 1)), false);
  host.fileAnswers.push_back(std::nullopt);
  ASSERT_EQ(Run("MENU_KELBO2018_ExportInstData"), 0);
  EXPECT_EQ(host.fileRequests.size(), 1u);
  EXPECT_FALSE(std::ifstream(root + "/inst.txt").good());
}

// A file the data does not reach whole: the error box names it, and no partial file stays.
TEST_F(InstCommands, InstanceDataSaysWhenTheFileCannotBeWritten) {
  Seed(Inst(9, "chair.s3d", kWorld, V(1, 1, 1)), false);
  std::filesystem::create_directories(root + "/folder");
  // The first three paths cannot be opened for writing: a missing parent, a folder, and a name
  // /proc will not create. /dev/full opens but fails when data reaches it, so a check of the open
  // alone would miss it.
  for (const std::string& path : {root + "/missing/inst.txt", root + "/folder", std::string("/proc/kelbo-inst.txt"),
                                  std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    host.messages.clear();
    host.fileAnswers.push_back(path);
    ASSERT_EQ(Run("MENU_KELBO2018_ExportInstData"), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "error");
    EXPECT_EQ(host.messages[0].line1, std::string(EXPORT_INST_DATA_FAILED));
    EXPECT_EQ(host.messages[0].line2, path);
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/missing"));
  // Removing a partial file must not take away an empty folder that was already at the chosen
  // path.
  EXPECT_TRUE(std::filesystem::is_directory(root + "/folder"));
}

TEST_F(InstCommands, InstanceLwoSavesEachDistinctShapeAtTheNeutralPlacement) {
  SaveShape(9, "chair.s3d", V(0.5, 0.5, 1));
  Seed(Inst(9, "chair.s3d", kWorld, V(1, 1, 1)), false);
  // Same shape, but turned and moved by 3. It must cause no second save, and its placement must
  // not show in the saved object.
  Seed(Inst(9, "chair.s3d", Frame(V(0, 1, 0), V(-1, 0, 0), V(0, 0, 1), V(3, 0, 0)), V(1, 1, 1)), false);
  Seed(Inst(9, "a\"b.s3d", kWorld, V(1, 1, 1)), false);
  Seed(Inst(9, "x/y.s3d", kWorld, V(1, 1, 1)), false);
  const std::string dir = root + "/lwo/";
  host.fileAnswers.push_back(dir);
  ASSERT_EQ(Run("MENU_KELBO2018_ExportInstLwo"), 0);
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].kind, HS_FREQ_DIRECTORY);
  const std::string save = "SAVE\"" + dir + "chair.s3d.lwo\"";
  // The whole log is compared, so the two refused names must not have issued any command, not even
  // a NEW.
  EXPECT_EQ(host.commandLog, (std::vector<std::string>{"NEW", save}));
  ASSERT_EQ(host.saved.size(), 1u);
  EXPECT_EQ(host.saved[0].path, dir + "chair.s3d.lwo");
  // The unit quad at the shape's own size in the neutral frame: unit X along X, unit Y up along Z.
  const std::string& object = host.saved[0].dump;
  // The quad's corner (1, 1) at dimension 0.5 by 0.5 becomes (0.5, 0.5), and the neutral frame
  // carries its second coordinate to Z: (0.5, 0, 0.5).
  EXPECT_NE(object.find("point 2 0.500000 0.000000 0.500000"), std::string::npos) << object;
  EXPECT_NE(object.find("polygon 0 FACE"), std::string::npos) << object;
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].line1, EXPORT_PART_INVALID);
  EXPECT_EQ(host.messages[0].line2, "2 shape(s) not saved.");
}

TEST_F(InstCommands, InstanceLwoStopsAfterACancelledFolderDialog) {
  SaveShape(9, "chair.s3d", V(0.5, 0.5, 1));
  Seed(Inst(9, "chair.s3d", kWorld, V(1, 1, 1)), false);
  host.fileAnswers.push_back(std::nullopt);
  const std::string before = host.Dump();
  ASSERT_EQ(Run("MENU_KELBO2018_ExportInstLwo"), 0);
  EXPECT_EQ(host.fileRequests.size(), 1u);
  // The folder is asked for before NEW is issued, so cancelling leaves the user's current object
  // as it was.
  EXPECT_TRUE(host.commandLog.empty());
  EXPECT_EQ(host.Dump(), before);
}

}  // namespace freeze_inst_test
