// Which library presets a profile sweep accepts: only files that loaded as curve shapes of the
// record's own kind, with segments, finite points and a finite proportion.
#include "tools/edit/ProfilePreset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/text/LibDesc.h"
#include "host/LwElements.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/OldLibFile.h"

namespace profile_preset_test {

// A version 2 file of one curve: the size line, then one segment of the given point lines.
std::string ShapeFile(bool twoD, const char* size, const std::string& points, int count) {
  return std::string("shape library ") + (twoD ? "2D" : "1D") + " version 2\n0\n" + size + "\n" + (twoD ? "1\n" : "") +
         "5\n1\n" + std::to_string(count) + "\n" + points;
}

const std::string kSquare = "0 0 0 1\n1 0 0 1\n1 1 0 1\n0 1 0 1\n0 0 0 1\n";
const std::string kTrapezoid = "0 0 0 1\n0.25 1 0 1\n0.75 1 0 1\n1 0 0 1\n";

struct Case {
  const char* what;
  int recordType;  // the record's library type
  int folderType;  // the type folder the file lies in
  const char* name;
  std::string text;
  double aspect;  // expected height / width; 0 when refused
};

class ProfilePresetTest : public LibraryRootTest {};

TEST_F(ProfilePresetTest, OnlyLoadedFiniteCurveShapesOfTheRecordsKindCount) {
  const Case cases[] = {
      {"2D square", 1, 1, "sq.s2d", ShapeFile(true, "2 1 0", kSquare, 5), 0.5},
      {"1D trapezoid", 0, 0, "tr.s1d", ShapeFile(false, "1 0.5 0", kTrapezoid, 4), 0.5},
      {"1D file in the 2D folder", 1, 1, "tr.s1d", ShapeFile(false, "1 0.5 0", kTrapezoid, 4), 0},
      {"width 0", 1, 1, "flat.s2d", ShapeFile(true, "0 1 0", kSquare, 5), 0},
      {"NaN point", 1, 1, "nan.s2d", ShapeFile(true, "1 1 0", "0 0 0 1\nnan 0 0 1\n1 1 0 1\n0 0 0 1\n", 4), 0},
      {"unreadable file", 1, 1, "bad.s2d", "garbage", 0},
      {"record of another type", 2, 2, "sq.s2d", ShapeFile(true, "1 1 0", kSquare, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = root + libDesc[c.folderType].folder + "/A";
    ASSERT_EQ(std::system(("rm -rf '" + root + "'/* && mkdir -p '" + dir + "'").c_str()), 0);
    std::ofstream(dir + "/" + c.name, std::ios::binary) << c.text;
    LwElements el;
    BShapeLibrary lib;
    st_LIB_OPTIONS rec{1, c.recordType, 0, -1, 0, 7, 2, 256};  // file index 7 wraps to 0
    lib.IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
    lib.libTable.Add(&rec, 16);
    lib.ChangeLibIndex_LOCK(0, true);
    ASSERT_EQ(lib.files.count, 1);
    Shape* s = ProfilePresetM(lib);
    EXPECT_EQ(rec.fileIndex, 0);
    if (c.aspect == 0) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(ProfileAspect(*s), c.aspect);
  }
}

TEST_F(ProfilePresetTest, AnEmptyFolderGivesNothing) {
  ASSERT_EQ(std::system(("mkdir -p '" + root + libDesc[1].folder + "/A'").c_str()), 0);
  LwElements el;
  BShapeLibrary lib;
  st_LIB_OPTIONS rec{1, 1, 0, -1, 0, 0, 2, 256};
  lib.IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
  lib.libTable.Add(&rec, 16);
  lib.ChangeLibIndex_LOCK(0, true);
  EXPECT_EQ(ProfilePresetM(lib), nullptr);
}

}  // namespace profile_preset_test
