// The shingles server driven by the stand-in host: a selected gable roof covered after one press,
// the polygon limit, when the build is armed and the mesh read, the form and its buttons.
#include "tools/roofs/ShinglesTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "document/LwScene.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/architecture/LibraryToolFixture.h"
#include "tools/framework/PointCsTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShingleRoof.h"
#include "tools/roofs/ShingleShapes.h"
#include "tools/roofs/ShinglesPreset.h"

// Runs the shingles server through full host sessions and checks the mesh, the messages and the
// panel it leaves behind. The fixture writes two shape files and a preset that lists them below a
// root folder, then points the options at that root. This has to happen before a session is made,
// because activation reads the options and imports the current preset. A test then seeds selected
// polygons where it needs them, opens a session, presses or works the panel, and closes with End
// followed by Done. Results are read from the host's polygon and message records and from the
// server's own instance data, which is reached through Rec.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace shingles_tool_test {

using library_tool_fixture::V3;

constexpr const char* kServer = "MENU_KELBO2018_ShinglesTool";
// The gable roof's covering: 90 slope shingles and 14 ridge pieces, six faces each.
constexpr int kCovering = (90 + 14) * 6;

// The host keeps the instance as an untyped pointer, so the cast is unchecked. Use it only after a
// successful activation: a refused one leaves the instance null.
st_ShinglesData& Rec(memhost::ToolSession& t) { return *static_cast<st_ShinglesData*>(t.record.instance); }

// The preset root of the library tools' fixture, its empty preset folder "F" replaced by "Roofs".
class ShinglesServer : public library_tool_fixture::LibraryToolBase {
 protected:
  void SetUp() override {
    LibraryToolBase::SetUp();
    // This call deletes a directory only when it is empty and throws otherwise, so a file put into
    // F by the base set-up would stop the test here.
    std::filesystem::remove(root + "/ShingleRoof/F");
    std::filesystem::create_directories(root + "/ShingleRoof/Roofs");
    SaveShape("a_shingle.s3d", 0, 0.5, 0.4);
    SaveShape("b_ridge.s3d", 3, 0.2, 0.3);
    SavePreset("Roofs", "gable.psr", 0.05);
    // Comes last, when the folder, the shapes and the preset are all on disk for the next
    // activation to find.
    UseShingleRoot();
  }

  void SaveShape(const std::string& name, int kind, double w, double h) {
    Shape3D s(el, e_LibType(7));
    shingle_shapes::MakeBox(s, w, h, 0.02);
    s.partKind = kind;
    // A failed ASSERT in a helper returns from the helper alone. The calling test runs on, so a
    // missing shape can show up later as a wrong face count.
    ASSERT_TRUE(s.SaveFile((root + "/ShapeLibShingle/F/" + name).c_str()));
  }
  // A preset of the regular shingle and the ridge piece; overlayX tells presets apart.
  void SavePreset(const std::string& folder, const std::string& name, double overlayX) {
    ShinglesPreset p;
    for (const char* shape : {"a_shingle.s3d", "b_ridge.s3d"}) {
      // The braces zero the whole record, so the fields other than the path reach the list in a
      // defined state.
      WFILE f{};
      std::snprintf(f.path, sizeof(f.path), "%s/ShapeLibShingle/F/%s", root.c_str(), shape);
      ASSERT_TRUE(p._AddListFile_unsafe(f, e_LibType(7), true));
    }
    p.OverlayX = overlayX;
    p.OverlayY = 0.1;
    ASSERT_TRUE(p.SaveFile((root + "/ShingleRoof/" + folder + "/" + name).c_str()));
  }
  // The options name root, folder and preset 0 of both libraries; read by the next activation.
  void UseShingleRoot() {
    for (st_LIB_OPTIONS* b : {&options.object->lib2008, &options.object->lib1108}) b->dirIndex = b->fileIndex = 0;
    UseRoot();
  }

  // The closed gable roof 4 x 2 at 45 degrees, ridge along x at height 1, on shared points,
  // every face selected.
  void SeedGableRoof() {
    // The eaves lie at z 0 and z 2 and the ridge at z 1, y 1, so each slope rises 1 over a run of
    // 1. Six points serve five faces; separate points per face would leave the slopes unconnected
    // at the ridge.
    const double p[6][3] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}, {0, 1, 1}, {4, 1, 1}};
    std::vector<st_GCoreVertex*> v;
    for (auto& q : p) v.push_back(host.AddPoint(q[0], q[1], q[2]));
    // The two slopes come first, then the two gable ends, then the floor. Their point orders
    // agree, so that all five normals point the same way relative to the solid; keep this when
    // changing a face.
    for (std::vector<int> f : {std::vector<int>{0, 4, 5, 1}, {3, 2, 5, 4}, {0, 3, 4}, {1, 5, 2}, {0, 1, 2, 3}}) {
      std::vector<st_GCoreVertex*> pts;
      for (int i : f) pts.push_back(v[i]);
      host.SelectPolygon(host.AddPolygon(LW_FACE, pts), true);
    }
  }
  // A closed upright prism of n sides, n + 2 selected polygons.
  void SeedPrism(int n) {
    std::vector<st_GCoreVertex*> low, high;
    for (int i = 0; i < n; ++i) {
      const double a = kTwoPi * i / n;
      low.push_back(host.AddPoint(std::cos(a), 0, std::sin(a)));
      high.push_back(host.AddPoint(std::cos(a), 1, std::sin(a)));
    }
    for (int i = 0; i < n; ++i) {
      // The last wall joins back to point 0. With n = 4 and i = 3, j is 0, which closes the ring
      // and keeps the index inside the lists.
      const int j = (i + 1) % n;
      host.SelectPolygon(host.AddPolygon(LW_FACE, {low[i], high[i], high[j], low[j]}), true);
    }
    host.SelectPolygon(host.AddPolygon(LW_FACE, low), true);
    // The upper ring is walked backwards so that this cap faces away from the lower one. In the
    // same order both caps would face the same way and the prism would not be consistently
    // oriented.
    host.SelectPolygon(host.AddPolygon(LW_FACE, std::vector<st_GCoreVertex*>(high.rbegin(), high.rend())), true);
  }
  // Counts the seeded faces as well as the laid ones, hence the "5 +" in the expectations on the
  // gable roof.
  int Faces() { return Count(LW_FACE); }
  // Counts from the last time the messages were cleared, so a test that loops over cases has to
  // clear them for each one.
  int Errors() {
    int n = 0;
    for (const memhost::MessageRecord& m : host.messages) n += m.kind == "error";
    return n;
  }
  // Scripts the next string dialog.
  void Answer(const std::string& text) {
    // The text is captured by value because the script runs later, when the dialog is posted, and
    // the argument may be a temporary that is gone by then.
    host.postScripts.push_back([text](memhost::XPanel& p) {
      p.SetString(0x8000, text);
      return 1;
    });
  }
};

TEST_F(ShinglesServer, OnePressCoversTheSelectedGableRoofOnce) {
  SeedGableRoof();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // The server leaves these five callbacks unset, so a press has to work without handles, a start
  // or an event callback.
  EXPECT_EQ(t.funcs.count, nullptr);
  EXPECT_EQ(t.funcs.handle, nullptr);
  EXPECT_EQ(t.funcs.adjust, nullptr);
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.funcs.event, nullptr);
  EXPECT_EQ(lw_scene.object->snap.Obj(), Rec(t).snap);
  EXPECT_EQ(Rec(t).roof->shinglePreset->toolList.count, 2) << "the current preset imported";
  EXPECT_EQ(Faces(), 5) << "nothing before a press";
  Press(t, V3(2, 1, 1));
  // 5 seeded faces and (90 + 14) * 6 = 624 laid ones make 629.
  EXPECT_EQ(Faces(), 5 + kCovering) << host.Dump();
  // A panel change builds again over the taken-back edit.
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SetFloat(0x8014, 0.0), 2);
  // Still 629. If the first edit had not been withdrawn before the rebuild, the count would be 5 +
  // 2 * 624 = 1253.
  EXPECT_EQ(Faces(), 5 + kCovering);
  t.End(1);
  EXPECT_EQ(Faces(), 5 + kCovering);
  EXPECT_EQ(Rec(t).tool->active, 0);
  EXPECT_EQ(Errors(), 0);
  t.Done();
}

// A preset or shape file that does not hold what its writer writes is named in one error box and
// the press lays nothing: versions never written, one flipped bit (a folder name the library
// lacks, a blank that splits a number), and shape files whose kinds, sketch colours or counts no
// shape holds.
TEST_F(ShinglesServer, ADamagedPresetOrShapeIsNamedAndLaysNothing) {
  SeedGableRoof();
  const std::string preset = root + "/ShingleRoof/Roofs/gable.psr",
                    shingle = root + "/ShapeLibShingle/F/a_shingle.s3d",
                    ridge = root + "/ShapeLibShingle/F/b_ridge.s3d";
  const struct {
    const char* what;
    // A reference to one of the three path strings above, which have to outlive the table.
    const std::string& file;
    size_t line;  // from 0
    const char* text;
  } cases[] = {
      {"version 99", preset, 0, "version 99"},
      {"version 0", preset, 0, "version 0"},
      {"version -1", preset, 0, "version -1"},
      {"version 3, one bit from 2", preset, 0, "version 3"},
      {"the ridge's folder G, one bit from F", preset, 6, "1 G"},
      {"a blank in the reserved number", preset, 9, "0. 00000"},
      {"a shingle of part kind 10^9", shingle, 2, "1000000000"},
      {"a shingle of part kind -7", shingle, 2, "-7"},
      {"a ridge of volume kind 10^9", ridge, 1, "1000000000"},
      {"a ridge of sketch colour -7", ridge, 16, "-7"},
      {"a ridge of 10^9 pivots", ridge, 70, "1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string good, line;
    std::vector<std::string> lines;
    {
      // The inner block closes the reader before the same file is opened for writing, which
      // matters on systems that lock open files.
      std::ifstream in(c.file);
      while (std::getline(in, line)) lines.push_back(line);
    }
    // Stops the test if the file is shorter than the case assumes; the assignment below would
    // otherwise write past the end of the list.
    ASSERT_LT(c.line, lines.size());
    // The sound text is put together before the line is replaced, so that it can be written back
    // after the case.
    for (const std::string& l : lines) good += l + "\n";
    lines[c.line] = c.text;
    {
      // Binary mode keeps the line ends as single newlines on Windows too, so the replaced line is
      // the only difference.
      std::ofstream out(c.file, std::ios::binary);
      for (const std::string& l : lines) out << l << "\n";
    }
    host.messages.clear();
    memhost::ToolSession t(host, module, kServer);
    Press(t, V3(2, 1, 1));
    // The roof is seeded once, before the loop, so 5 also shows that no earlier case left anything
    // in the mesh.
    EXPECT_EQ(Faces(), 5) << "the scene stays as it was";
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(host.messages.back().line1, std::string(LIB_FILE_DAMAGED));
    EXPECT_EQ(host.messages.back().line2, c.file);
    t.End(0);
    t.Done();
    // The temporary stream is flushed and closed at the end of this statement, so the next case
    // starts from whole files.
    std::ofstream(c.file, std::ios::binary) << good;
  }
}

// An entry without a file, as the shingles object saves a part switched on with no shape picked,
// names no shape: the rest is laid, and nothing is said.
TEST_F(ShinglesServer, AnEntryWithoutAFileIsSkipped) {
  SeedGableRoof();
  const std::string preset = root + "/ShingleRoof/Roofs/gable.psr";
  std::string text;
  {
    std::ifstream in(preset);
    for (std::string line; std::getline(in, line);) text += line + "\n";
  }
  const size_t at = text.find("2\n1 F\n");
  // "version 2" and its newline take 10 characters, so the entry count starts at offset 10. A
  // match elsewhere would mean that the layout has changed.
  ASSERT_EQ(at, 10u);
  // Only the count "2" and its newline are replaced. The count becomes 3 and a new entry with an
  // empty file name goes in front of the two real ones, whose lines stay as they were.
  text.replace(at, 2, "3\n1 F\n0 \n7\n0.000000\n");
  std::ofstream(preset, std::ios::binary) << text;
  memhost::ToolSession t(host, module, kServer);
  // The nameless entry stays in the list and is passed over only when shingles are laid.
  EXPECT_EQ(Rec(t).roof->shinglePreset->toolList.count, 3);
  Press(t, V3(2, 1, 1));
  EXPECT_EQ(Faces(), 5 + kCovering);
  EXPECT_EQ(Errors(), 0);
  t.End(0);
  t.Done();
}

TEST_F(ShinglesServer, VolumesAboveTheLimitShowOneErrorAndWriteNothing) {
  struct Case {
    int sides, errors;
  };
  // A prism of n sides selects n + 2 polygons: 1022 sides give 1024, which is still accepted, and
  // 1023 give 1025, which is one too many.
  for (const Case c : {Case{1022, 0}, Case{1023, 1}}) {
    SCOPED_TRACE(c.sides);
    host.messages.clear();
    SeedPrism(c.sides);
    // Taken after seeding, because the first prism stays in the scene: 1024 faces in the first
    // round, 1024 + 1025 = 2049 in the second.
    const int before = Faces();
    memhost::ToolSession t(host, module, kServer);
    Press(t, V3(0, 1, 0));
    EXPECT_EQ(Faces(), before) << "walls and caps take no shingles";
    ASSERT_EQ(Errors(), c.errors);
    if (c.errors) {
      EXPECT_EQ(host.messages.back().line1, "Roof Error!");
      EXPECT_EQ(host.messages.back().line2, "Too many roof polygons!");
    }
    EXPECT_EQ(t.tests.back(), 0);
    t.End(0);
    t.Done();
    // Deselects this round's prism so that the next one is counted alone; otherwise the second
    // round would have 2049 selected polygons and prove nothing about the limit.
    for (const memhost::Polygon* q : host.LivePolygons(0)) host.SelectPolygon(q->id, false);
  }
}

TEST_F(ShinglesServer, BuildIsArmedByAPressAndReadsOnlyAStaleMesh) {
  SeedGableRoof();
  {
    // Asks for version 3 in place of HS_TOOL_VERSION. The server has to refuse with 1 and leave no
    // instance behind.
    memhost::ToolSession refused(host, module, kServer, 3);
    EXPECT_EQ(refused.activateResult, 1);
    EXPECT_EQ(refused.record.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer);
  st_ShinglesData& d = Rec(t);
  EXPECT_GE(t.builds, 1);
  EXPECT_FALSE(d.roof->IsEmpty()) << "the first build reads the mesh";
  ASSERT_NE(roof_node.object, nullptr);
  EXPECT_EQ(roof_node.object->object.Obj(), d.roof);
  EXPECT_EQ(Faces(), 5) << "and writes nothing before a press";
  Press(t, V3(2, 1, 1));
  // Read between the two presses, so that only scans caused by the second one can change it.
  const int scans = host.scanCount;
  Press(t, V3(2, 1, 1));
  EXPECT_EQ(host.scanCount, scans) << "an unchanged mesh is not read again";
  // The second press replaces the covering of the first, so the count is 629 again and not 1253.
  EXPECT_EQ(Faces(), 5 + kCovering);
  t.End(0);
  EXPECT_EQ(d.tool->active, 0);
  // End already empties the roof, while the instance lives on until Done. The reference d may be
  // read here but not after Done.
  EXPECT_TRUE(d.roof->IsEmpty());
  t.Done();
}

TEST_F(ShinglesServer, DrawAndBuildWrapTheStoredPresetIndex) {
  // Four presets beside gable.psr make five files. All share one overlay, so the expected covering
  // is the same whichever index is chosen.
  for (const char* name : {"h.psr", "i.psr", "j.psr", "k.psr"}) SavePreset("Roofs", name, 0.05);
  SeedGableRoof();
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(Rec(t).presetLib->files.count, 5);
  st_LIB_OPTIONS& block = options.object->lib2008;
  // Past the end of five files: 7 % 5 = 2.
  block.fileIndex = 7;
  t.funcs.draw(t.record.instance, nullptr);
  EXPECT_EQ(block.fileIndex, 2) << "the draw stores the wrapped index";
  EXPECT_EQ(Rec(t).redraw, 0);
  // Set again because the draw has stored 2; without this the build would start from a valid index
  // and its own wrapping would go untested.
  block.fileIndex = 7;
  Press(t, V3(2, 1, 1));
  t.Pump();
  EXPECT_EQ(block.fileIndex, 2) << "the build too";
  EXPECT_EQ(Faces(), 5 + kCovering);
  t.End(0);
  t.Done();
}

TEST_F(ShinglesServer, ASecondActivationNeverReachesTheFirstOnesRoof) {
  SeedGableRoof();
  {
    memhost::ToolSession first(host, module, kServer);
    Press(first, V3(2, 1, 1));
    first.End(0);
    first.Done();
  }
  // The node outlives the session and keeps only its reference to the roof, which has to read null
  // after Done.
  ASSERT_NE(roof_node.object, nullptr);
  EXPECT_EQ(roof_node.object->object.Obj(), nullptr) << "the node reads empty once its roof is gone";
  memhost::ToolSession second(host, module, kServer, HS_TOOL_VERSION, false);
  // Drawn before any press of the second session, when a reference left over from the first would
  // be followed into a destroyed roof.
  second.funcs.draw(second.record.instance, nullptr);
  second.End(0);
  second.Done();
}

// One expected row, compared by position with both the control and the data description, so the
// order of the table matters as much as its contents.
struct PanelRow {
  unsigned long id;
  const char* label;
  const char* ctrl;
  const char* type;
};

TEST_F(ShinglesServer, FormRowsAndHintsAsTheHostParsedThem) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  const PanelRow rows[] = {
      {0x8630, "Preset", "iPopChoice", "integer"},    {0x8631, "Save", "vButton", "integer"},
      {0x8632, "Delete", "vButton", "integer"},       {0x8633, "Library", "iPopChoice", "integer"},
      {0x8634, "New", "vButton", "integer"},          {0x8635, "Delete", "vButton", "integer"},
      {0x8640, "Shape List", "iPopChoice", "integer"}, {0x8642, "add", "vButton", "integer"},
      {0x8645, "Replace", "vButton", "integer"},      {0x8646, "Remove", "vButton", "integer"},
      {0x8510, "dThumbnail", "dThumbnail", "dThumbnail"}, {0x8512, "Shape", "iPopChoice", "integer"},
      {0x8520, "Library", "iPopChoice", "integer"},   {0x8530, "preview rows", "integer", "integer"},
      {0x8010, "Allow Shingle Scaling", "iBoolean", "integer"}, {0x8011, "Fix Overlay Y", "iBoolean", "integer"},
      {0x8012, "Overlay X", "distance", "distance"},  {0x8013, "Drift X", "percent", "percent"},
      {0x8014, "Overhang X", "distance", "distance"}, {0x8021, "Overlay Y", "distance", "distance"},
      {0x8022, "Overhang Y", "distance", "distance"}, {0x8030, "Top Overlay", "distance", "distance"},
      {0x8031, "Top Overhang", "distance", "distance"}, {0x8032, "Top Offset", "distance", "distance"},
      {0x8033, "Slope Overlay", "distance", "distance"}, {0x8034, "Slope Offset", "distance", "distance"},
      {0x8035, "Barge Overlay", "distance", "distance"}, {0x8036, "Barge Overhang", "distance", "distance"},
      {0x8037, "Barge Offset", "distance", "distance"}, {0x8040, "Inner Offset", "distance", "distance"}};
  // Both sizes are asserted first because the loop below indexes the two lists by the table's
  // length.
  ASSERT_EQ(p->controls.size(), std::size(rows));
  ASSERT_EQ(p->data.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(p->controls[i].id, rows[i].id) << i;
    EXPECT_EQ(p->controls[i].label, rows[i].label) << i;
    EXPECT_EQ(p->controls[i].ctrlClass, rows[i].ctrl) << i;
    EXPECT_EQ(p->data[i].id, rows[i].id) << i;
    EXPECT_EQ(p->data[i].name, rows[i].label) << i;
    EXPECT_EQ(p->data[i].dataType, rows[i].type) << i;
  }
  // Tag, first argument and word count of each hint, the end word not counted.
  struct Hint {
    unsigned long code, first;
    size_t args;
  };
  const Hint hints[] = {
      {0x3d016203, 0x8630, 3}, {0x3d015f02, 0x8631, 2}, {0x3d015f02, 0x8632, 2}, {0x3d016203, 0x8633, 3},
      {0x3d015f02, 0x8634, 2}, {0x3d015f02, 0x8635, 2}, {0x3d016203, 0x8640, 3}, {0x3d015f02, 0x8642, 2},
      {0x3d015f02, 0x8646, 2}, {0x3d015f02, 0x8643, 2}, {0x3d015f02, 0x8644, 2}, {0x3d015f02, 0x8645, 2},
      {0x3d021481, 0x8635, 2}, {0x3d021481, 0x8646, 2}, {0x3d016502, 0x8510, 2}, {0x3d016603, 0x8510, 3},
      {0x3d017403, 0x8510, 3}, {0x3d016203, 0x8512, 3}, {0x3d016203, 0x8520, 3}, {0x3d021481, 0x8530, 2},
      {0x3d021481, 2, 2},      {0x3d021481, 0x8014, 2}, {0x3d021481, 0x8022, 2}, {0x3d021481, 0x8032, 2},
      {0x3d021481, 0x8034, 2}, {0x3d021481, 0x8037, 2}, {0x3d021481, 0x8040, 2}};
  ASSERT_EQ(p->hints.size(), std::size(hints));
  // Starts at 1 for the end word. The 27 hints add 27 tags and 61 arguments, so the total is 1 +
  // 27 + 61 = 89.
  size_t words = 1;
  for (size_t i = 0; i < std::size(hints); ++i) {
    EXPECT_EQ(p->hints[i].scope, 0u) << i;
    EXPECT_EQ(p->hints[i].code, hints[i].code) << i;
    ASSERT_FALSE(p->hints[i].args.empty()) << i;
    EXPECT_EQ(p->hints[i].args[0], hints[i].first) << i;
    words += 1 + hints[i].args;
  }
  EXPECT_EQ(words, 89u);
  // Ids 0x8643 and 0x8644 have callbacks and hints but no row in the table above, so they are
  // checked separately.
  EXPECT_EQ(p->buttons[0x8643], &Btn_ToolList_AddFence);
  EXPECT_EQ(p->buttons[0x8644], &Btn_ToolList_AddColumn);
  EXPECT_EQ(p->thumbSizes[0x8510], std::make_pair(uintptr_t(0), uintptr_t(0xFFFFFFFF80000008ull)));
  EXPECT_EQ(glv.lib[0], Rec(t).shapeLib);
  EXPECT_EQ(p->Popup(0x8630), std::vector<std::string>{"gable.psr"});
  EXPECT_EQ(p->Popup(0x8633), std::vector<std::string>{"Roofs"});
  EXPECT_EQ(p->Popup(0x8640), (std::vector<std::string>{"a_shingle.s3d", "b_ridge.s3d"}));
  t.End(0);
  t.Done();
}

TEST_F(ShinglesServer, FormValuesGoToThePresetAndTheLibraries) {
  // Each preset has its own overlay (0.05, 0.07, 0.09, 0.11), so reading OverlayX tells which file
  // was imported.
  SavePreset("Roofs", "second.psr", 0.07);
  SavePreset("Roofs", "third.psr", 0.09);
  std::filesystem::create_directories(root + "/ShingleRoof/Other");
  SavePreset("Other", "other.psr", 0.11);
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  st_ShinglesData& d = Rec(t);
  ShinglesPreset& pre = *d.roof->shinglePreset;
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // Checks one set and then clears both flags, so that the next call has to raise them itself. It
  // also leaves d.test at 0, which the unknown id check further down relies on.
  auto handled = [&](int answer) {
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(d.test, 1);
    EXPECT_EQ(d.redraw, 1);
    d.test = d.redraw = 0;
  };

  // The drift is held between 0 and 1: 1.5 is stored as 1 and -0.2 as 0.
  handled(p->SetFloat(0x8013, 1.5));
  EXPECT_EQ(pre.DriftX, 1);
  handled(p->SetFloat(0x8013, -0.2));
  EXPECT_EQ(pre.DriftX, 0);
  handled(p->SetFloat(0x8040, 0.3));
  EXPECT_EQ(pre.InnerOffset, 0.3);

  handled(p->SetInt(0x8011, 1));
  handled(p->SetInt(0x8010, 1));
  EXPECT_FALSE(p->GetInt(0x8011).has_value()) << "no value while scaling is on";
  handled(p->SetInt(0x8010, 0));
  // Turning scaling on hides the fixed overlay but does not clear it: the 1 set earlier is back
  // once scaling is off.
  EXPECT_EQ(p->GetInt(0x8011), 1);
  EXPECT_EQ(pre.flags, ShinglesPreset::FLAG_OVERLAY_Y_FIX);

  // Written past the panel to get an index that the two-entry list does not have. Reading the
  // control corrects the stored value too.
  pre.selected.value.value = 5;
  EXPECT_EQ(p->GetInt(0x8640), 0) << "outside the list";
  EXPECT_EQ(pre.Selected(), 0) << "kept";

  // The folder's files by name: gable, second, third.
  auto fileIndex = [&](const std::string& name) {
    // Looks the index up by name, so the test does not depend on the order in which the library
    // lists its files.
    for (int i = 0; i < d.presetLib->files.count; ++i)
      if (name == d.presetLib->files.items[i]->name) return i;
    return -1;
  };
  ASSERT_EQ(d.presetLib->files.count, 3);
  handled(p->SetInt(0x8630, fileIndex("third.psr")));
  EXPECT_DOUBLE_EQ(pre.OverlayX, 0.09) << "the chosen preset is imported at once";
  // Three files, so 9 % 3 = 0.
  handled(p->SetInt(0x8630, 9));
  EXPECT_EQ(p->GetInt(0x8630), 0) << "9 wraps by the file count and is stored back";
  EXPECT_DOUBLE_EQ(pre.OverlayX, d.presetLib->files.items[0]->name == std::string("gable.psr") ? 0.05 : 0.07);

  const int other = d.presetLib->dirs.items[0]->name == std::string("Other") ? 0 : 1;
  handled(p->SetInt(0x8633, other));
  EXPECT_DOUBLE_EQ(pre.OverlayX, 0.11) << "another folder imports its selected preset";

  // An unknown id: no value, nothing changed, no options written.
  Path<char> cfg;
  sys.ObjDefer()->PathToOptionsCfg(cfg, false);
  // The sets above have already written this file. It is removed so that its absence, and later
  // its return, can be put down to the calls that follow.
  std::filesystem::remove(cfg.Text());
  EXPECT_FALSE(p->Get(0x8999).has_value());
  int v = 1;
  // Called directly to see the raw answer: 0 for an id it does not know, where a handled set gives
  // 2.
  EXPECT_EQ(SetShinglePanel(&d, 0x8999, &v), 0);
  EXPECT_EQ(d.test, 0);
  EXPECT_FALSE(std::filesystem::exists(cfg.Text()));
  handled(p->SetInt(0x8530, 0));
  // A row count of 0 is raised to 1.
  EXPECT_EQ(options.object->lib1108.previewRows, 1);
  EXPECT_TRUE(std::filesystem::exists(cfg.Text())) << "a handled set writes the options";
  t.End(0);
  t.Done();
}

TEST_F(ShinglesServer, PresetAndShapeListButtons) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  st_ShinglesData& d = Rec(t);
  ShinglesPreset& pre = *d.roof->shinglePreset;
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);

  // Saving under a scripted name selects the new file.
  Answer("mine");
  p->Button(0x8631);
  EXPECT_TRUE(std::filesystem::exists(root + "/ShingleRoof/Roofs/mine.psr"));
  ASSERT_EQ(d.presetLib->files.count, 2);
  EXPECT_STREQ(d.presetLib->files.items[d.presetLib->cur->fileIndex]->name, "mine.psr");
  EXPECT_EQ(p->GetInt(0x8630), d.presetLib->cur->fileIndex);

  // The shape library's current file is already listed: add changes nothing.
  ASSERT_EQ(pre.toolList.count, 2);
  p->Button(0x8642);
  EXPECT_EQ(pre.toolList.count, 2);
  // Without a valid current shape nothing is added, and the list control is refreshed.
  d.shapeLib->cur->fileIndex = 9;
  pre.selected.value.value = 7;
  p->Button(0x8642);
  EXPECT_EQ(pre.toolList.count, 2);
  EXPECT_EQ(pre.Selected(), 0);
  EXPECT_EQ(p->form[0x8640].i, 0);

  // Remove the first of three: the selection falls to -1 and is normalised to 0.
  SaveShape("c_extra.s3d", 0, 0.5, 0.4);
  // Chooses the folder again after c_extra.s3d was written, so that index 2 names a shape the list
  // does not hold yet.
  d.shapeLib->ChangeDirIndex_LOCK(0);
  d.shapeLib->cur->fileIndex = 2;
  p->Button(0x8642);
  ASSERT_EQ(pre.toolList.count, 3);
  pre.selected.value.value = 0;
  p->Button(0x8646);
  EXPECT_EQ(pre.toolList.count, 2);
  EXPECT_EQ(pre.Selected(), 0);
  // The roof's loaded shapes have to shrink together with the preset's list.
  EXPECT_EQ(d.roof->shapes.count, 2);
  pre.selected.value.value = -1;
  p->Button(0x8646);
  EXPECT_EQ(pre.toolList.count, 2) << "nothing selected, nothing removed";
  for (int k = 0; k < 2; ++k) {
    // Selected anew each turn, so that both passes remove the first entry and the list ends empty.
    pre.selected.value.value = 0;
    p->Button(0x8646);
  }
  EXPECT_EQ(pre.toolList.count, 0);
  EXPECT_EQ(p->GetInt(0x8640), -1) << "an empty list reads -1";

  // A new folder under a scripted name becomes the current one.
  Answer("Fresh");
  p->Button(0x8634);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/ShingleRoof/Fresh"));
  EXPECT_STREQ(d.presetLib->dirs.items[d.presetLib->cur->dirIndex]->name, "Fresh");
  t.End(0);
  t.Done();
}

TEST_F(ShinglesServer, SavingWithoutAPresetFolderShowsTheLibraryMessage) {
  std::filesystem::remove_all(root + "/ShingleRoof/Roofs");
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // Noted before the press, since opening the panel may already have set and refreshed the form.
  const size_t sets = p->formSets.size();
  const int refreshes = p->refreshCount;
  p->Button(0x8631);
  ASSERT_EQ(Errors(), 1);
  EXPECT_EQ(host.messages.back().line1, "Library is empty!");
  EXPECT_EQ(host.messages.back().line2, "Create a new lib folder.");
  EXPECT_EQ(p->formSets.size(), sets) << "the form is left alone";
  EXPECT_EQ(p->refreshCount, refreshes);
  // The refused save must not create a folder or a file on its own.
  EXPECT_TRUE(std::filesystem::is_empty(root + "/ShingleRoof"));
  t.End(0);
  t.Done();
}

}  // namespace shingles_tool_test
