// The Distance server driven by the stand-in host: the dimension each build leaves, the panel's
// values and buttons, the clone code of an alternate click, the total of selected dimensions and
// the refusals.
#include "tools/measure/DistanceTool.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/LiveDims.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/VectorTool.h"

namespace distance_tool_test {

// The descriptor SetUp hands to module.Linked. C linkage is what lets this declaration, though
// inside a namespace, name the same object as a C-linkage definition elsewhere.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_DistanceTool";

// Valid only after an activation that succeeded: a refused version leaves instance null, and the
// cast does not check for it.
st_DistanceData& Rec(memhost::ToolSession& t) { return *static_cast<st_DistanceData*>(t.record.instance); }

using Dim = LiveDim;

// Each test gets its own module and host. Sessions are locals of the test bodies, so they are gone
// before TearDown asks the host what went wrong, and failures raised while a session closes are
// counted too.
class DistanceServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test drives a module that did
    // not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  std::vector<Dim> Dims() { return LiveDims(host); }
  // Sends the press alone, with no release. The flags carry qualifiers such as HS_TOOLF_ALT; 0 is
  // a plain click.
  static void Click(memhost::ToolSession& t, V3 p, int flags = 0) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w, flags);
  }
  // A session in the front view (its view plane is XY).
  static void Front(memhost::ToolSession& t) { t.view = memhost::View::Axis(2, 0.01); }
};

// The order of the ends matters: a dimension from b to a fails. The size is asserted first because
// both points are indexed below, but that assertion leaves only this helper, and the calling test
// goes on.
void ExpectEnds(const Dim& d, V3 a, V3 b, const char* what) {
  ASSERT_EQ(d.pts.size(), 2u) << what;
  EXPECT_NEAR((d.pts[0] - a).Length(), 0, 1e-9) << what;
  EXPECT_NEAR((d.pts[1] - b).Length(), 0, 1e-9) << what;
}

// One edit carried through every way of changing it, each step starting from the ends the last one
// left. The single dimension is replaced and never added to, which is why the count is asked for
// again after each rebuild.
TEST_F(DistanceServer, TwoClicksLeaveOneDimensionThatFollowsThePanel) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(lw_scene.object->snap.Obj(), Rec(t).snap) << "the scene snaps through the tool's engine";
  EXPECT_EQ(Rec(t).vectorTool->Mode(), 2);
  EXPECT_EQ(t.funcs.start, nullptr);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  Front(t);
  Click(t, V3(0, 0, 0));
  Click(t, V3(3, 4, 0));
  std::vector<Dim> dims = Dims();
  ASSERT_EQ(dims.size(), 1u) << host.Dump();
  ExpectEnds(dims[0], V3(0, 0, 0), V3(3, 4, 0), "two new points, start first");
  EXPECT_STREQ(dims[0].surface, "Dimension");
  // Brown and unit 0 are what untouched options give. Comparing the whole map also fails on a tag
  // that should not be there.
  EXPECT_EQ(dims[0].tags, (std::map<uint32_t, std::string>{{LW_COLR, "Brown"}, {LW_UNIT, "0"}}));
  EXPECT_EQ(host.LivePoints().size(), 2u);
  EXPECT_EQ(p->GetFloat(DIST_DISTANCE), 5.0);

  // The start stays and the end is scaled along the unit direction: (3,4)/5 times 2.5 gives
  // (1.5,2).
  EXPECT_EQ(p->SetFloat(DIST_DISTANCE, 2.5), HS_XPRC_DRAW);
  dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  ExpectEnds(dims[0], V3(0, 0, 0), V3(1.5, 2, 0), "the end along the same direction");

  // Flipping swaps the ends, so the offset, end minus start, becomes (0,0) - (1.5,2) = (-1.5,-2),
  // while the distance stays 2.5.
  p->Button(DIST_FLIP);
  dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  ExpectEnds(dims[0], V3(1.5, 2, 0), V3(0, 0, 0), "flipped");
  const auto offset = p->Get3(DIST_OFFSET);
  ASSERT_TRUE(offset);
  EXPECT_NEAR((V3((*offset)[0], (*offset)[1], (*offset)[2]) - V3(-1.5, -2, 0)).Length(), 0, 1e-9);
  EXPECT_EQ(p->GetFloat(DIST_DISTANCE), 2.5);

  // An offset typed with a start: the end follows it.
  EXPECT_EQ(p->Set3(DIST_OFFSET, 0, 1, 0), HS_XPRC_DRAW);
  ExpectEnds(Dims()[0], V3(1.5, 2, 0), V3(1.5, 3, 0), "offset");
  EXPECT_EQ(p->GetFloat(DIST_DISTANCE), 1.0);
  // Ending the edit keeps the dimension in the object but must leave no points in the tool's own
  // store.
  t.End(1);
  EXPECT_EQ(Dims().size(), 1u);
  EXPECT_EQ(Rec(t).lwElements->inPnts.count, 0) << "the end empties the store";
  t.Done();
  EXPECT_EQ(lw_scene.object->snap.Obj(), nullptr) << "the engine went with the record";
}

// The alternate click ends work on the first dimension and begins a second from the same start,
// (0,0,0), to the clicked point. From then on only the second may change.
TEST_F(DistanceServer, AnAlternateClickKeepsTheDimensionAndStartsAnother) {
  memhost::ToolSession t(host, module, kServer);
  Front(t);
  Click(t, V3(0, 0, 0));
  Click(t, V3(3, 4, 0));
  Click(t, V3(6, 0, 0), HS_TOOLF_ALT);
  EXPECT_EQ(t.tests.back(), 0);
  // The 4 is the clone code and has to appear somewhere in the recorded answers. The last answer
  // must be 0 again, or the plain click that follows could clone once more.
  EXPECT_NE(std::find(t.tests.begin(), t.tests.end(), 4), t.tests.end());
  std::vector<Dim> dims = Dims();
  ASSERT_EQ(dims.size(), 2u) << host.Dump();
  ExpectEnds(dims[0], V3(0, 0, 0), V3(3, 4, 0), "kept as last built");
  ExpectEnds(dims[1], V3(0, 0, 0), V3(6, 0, 0), "the new edit's dimension to the clicked end");
  // The click lies 2 from the end (6,0,0) and about 6.3 from the start.
  Click(t, V3(6, 2, 0));  // nearer the end than the start: the end moves
  dims = Dims();
  ASSERT_EQ(dims.size(), 2u) << host.Dump();
  ExpectEnds(dims[0], V3(0, 0, 0), V3(3, 4, 0), "the kept one stays");
  ExpectEnds(dims[1], V3(0, 0, 0), V3(6, 2, 0), "only the new one is built again");
  t.End(1);
}

// The option decides who shows the length: a dimension polygon when on, the tool's own drawing
// when off. Switching it rebuilds the pending edit at once, without another click.
TEST_F(DistanceServer, ShownNotWrittenWithPermanentOff) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  Front(t);
  Click(t, V3(0, 0, 0));
  Click(t, V3(3, 4, 0));
  EXPECT_EQ(Dims().size(), 1u);
  EXPECT_EQ(p->SetInt(DIST_PERMANENT, 0), HS_XPRC_DRAW);
  EXPECT_TRUE(Dims().empty()) << "the pending edit built again without it";
  bool shown = false;
  // The text is the 3-4-5 length with two decimals and the unit. The flag gathers over all draw
  // calls because the text may come anywhere among them.
  for (const memhost::WireCall& c : t.lastDraw) shown |= c.fn == "text" && c.text == "5.00[m]";
  EXPECT_TRUE(shown) << "the tool draws the distance itself";
  EXPECT_EQ(p->SetInt(DIST_PERMANENT, 1), HS_XPRC_DRAW);
  EXPECT_EQ(Dims().size(), 1u);
  for (const memhost::WireCall& c : t.lastDraw) EXPECT_NE(c.text, "5.00[m]") << "the polygon shows it now";
  t.End(1);
}

// Covers a missing start and a zero length. Both leave the offset without a value, and neither may
// put a dimension into the object.
TEST_F(DistanceServer, CoincidentEndsWriteNothing) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->Get3(DIST_OFFSET)) << "no start yet";
  // An offset with no start moves nothing and makes no handle.
  EXPECT_EQ(p->Set3(DIST_OFFSET, 1, 2, 3), HS_XPRC_DRAW);
  EXPECT_EQ(Rec(t).vectorTool->pivotHnd.object, nullptr);
  EXPECT_EQ(Rec(t).vectorTool->dirHnd.object, nullptr);
  Front(t);
  Click(t, V3(1, 1, 0));
  Click(t, V3(1, 1, 0));
  EXPECT_TRUE(Dims().empty());
  EXPECT_FALSE(p->Get3(DIST_OFFSET));
  t.End(1);
}

TEST_F(DistanceServer, ColourAndUnitOfTheOptions) {
  // Each row changes one option after the panel is made and before the clicks, then names the
  // exact tags expected. A colour of -1 or one out of range drops the colour tag but still leaves
  // the dimension and its unit.
  const struct {
    const char* name;
    void (*set)(memhost::XPanel&);
    std::map<uint32_t, std::string> tags;
  } table[] = {
      {"no colour", [](memhost::XPanel& p) { p.SetInt(DIST_SKETCH_COLOR, -1); }, {{LW_UNIT, "0"}}},
      {"a damaged colour", [](memhost::XPanel&) { options.object->i464 = 99; }, {{LW_UNIT, "0"}}},
      {"English", [](memhost::XPanel& p) { p.SetInt(DIST_UNIT, 1); }, {{LW_COLR, "Brown"}, {LW_UNIT, "1"}}},
      {"-1 folds to the last unit", [](memhost::XPanel& p) { p.SetInt(DIST_UNIT, -1); },
       {{LW_COLR, "Brown"}, {LW_UNIT, "12"}}},
      {"Red", [](memhost::XPanel& p) { p.SetInt(DIST_SKETCH_COLOR, 9); }, {{LW_COLR, "Red"}, {LW_UNIT, "0"}}},
  };
  for (const auto& row : table) {
    host.NewObject();
    host.SetLayers(1, {1});
    {
      // The inner block closes the session before the home folder is removed below.
      memhost::ToolSession t(host, module, kServer);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      row.set(*p);
      Front(t);
      Click(t, V3(0, 0, 0));
      Click(t, V3(1, 0, 0));
      std::vector<Dim> dims = Dims();
      ASSERT_EQ(dims.size(), 1u) << row.name;
      EXPECT_EQ(dims[0].tags, row.tags) << row.name;
      t.End(1);
    }
    // Back to the defaults for the next row.
    std::filesystem::remove_all(host.home);
    // Options live both in files under home and in memory, and both outlast a session, so both are
    // put back. Colour 5 is the Brown the other rows expect.
    std::filesystem::create_directories(host.home);
    *GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM)->IntM() = 0;
    options.object->i464 = 5;
  }
}

// The total is the selected two-point dimensions plus the one being edited: 1 + 2 + 0.5 = 3.5. The
// unselected 7 and the three-point polygon stay out.
TEST_F(DistanceServer, TotalDistanceCountsSelectedTwoPointDimensions) {
  const auto dim = [&](std::vector<V3> pts, bool selected) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& q : pts) ids.push_back(host.AddPoint(q.x, q.y, q.z));
    st_GCorePolygon* pol = host.AddPolygon(HS_WDIM, ids, "Dimension");
    host.SelectPolygon(pol, selected);
  };
  dim({V3(10, 0, 0), V3(11, 0, 0)}, true);
  dim({V3(10, 1, 0), V3(12, 1, 0)}, true);
  dim({V3(10, 2, 0), V3(17, 2, 0)}, false);
  dim({V3(10, 3, 0), V3(11, 3, 0), V3(11, 4, 0)}, true);
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  Front(t);
  Click(t, V3(0, 0, 0));
  Click(t, V3(0.5, 0, 0));
  EXPECT_DOUBLE_EQ(*p->GetFloat(DIST_TOTAL), 3.5);
  // Typing a total changes only the edited dimension: 5 - 3 = 2.
  EXPECT_EQ(p->SetFloat(DIST_TOTAL, 5), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(*p->GetFloat(DIST_DISTANCE), 2);
  EXPECT_DOUBLE_EQ(*p->GetFloat(DIST_TOTAL), 5);
  // 2 - 3 would be -1, so the distance stops at 0 and the total reads back as 3, not the 2 typed.
  EXPECT_EQ(p->SetFloat(DIST_TOTAL, 2), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(*p->GetFloat(DIST_DISTANCE), 0);
  EXPECT_DOUBLE_EQ(*p->GetFloat(DIST_TOTAL), 3);
  t.End(1);
}

// A panel service whose panels are always refused.
void* NoPanel(LWXPanelID, unsigned long) { return nullptr; }
LWXPanelID RefuseCreate(int, const st_XPControl*) { return nullptr; }
void* RefusingGlobal(const char* name, int) {
  // Static, so the pointer handed out stays valid after the return. The other callbacks are null,
  // so a panel function that went on after the refusal would call through null.
  static st_LWXPanelFuncs xp = [] {
    st_LWXPanelFuncs f{};
    f.create = RefuseCreate;
    f.getData = NoPanel;
    return f;
  }();
  return std::string(name) == HS_GLOBAL_XPANEL ? &xp : nullptr;
}

// Path and bytes are joined, so an added, removed or altered file changes the result. Rewriting a
// file with the same bytes does not show.
std::vector<std::string> HomeContents(const std::string& home) {
  std::vector<std::string> all;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      all.push_back(e.path().string() + std::string(std::istreambuf_iterator<char>(in), {}));
    }
  return all;
}

TEST_F(DistanceServer, Refusals) {
  // A version other than 4: nothing made, nothing looked up.
  for (int v : {2, 3, 5}) {
    memhost::ToolSession t(host, module, kServer, v);
    EXPECT_EQ(t.activateResult, 1) << v;
    EXPECT_EQ(t.record.instance, nullptr) << v;
  }
  // Has to come before the accepted session below, which needs the host's services.
  EXPECT_TRUE(host.lookups.empty());

  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SetInt(DIST_PERMANENT, 1), HS_XPRC_DRAW);  // the options files written
  const auto before = HomeContents(host.home);
  ASSERT_FALSE(before.empty());
  int v = 3;
  for (unsigned long id : {0x8000ul, 0x8007ul, 0x8401ul}) {
    // Ids the panel does not serve: reading gives null, setting gives HS_XPRC_NONE, and the
    // options files must stay as they were.
    EXPECT_EQ(GetDistance(t.record.instance, id), nullptr) << id;
    EXPECT_EQ(SetDistance(t.record.instance, id, &v), HS_XPRC_NONE) << id;
  }
  // A button holds no value to read.
  EXPECT_EQ(GetDistance(t.record.instance, DIST_FLIP), nullptr);
  EXPECT_EQ(HomeContents(host.home), before);

  // The host makes no panel, or has no panel service: no panel, nothing called.
  const LwGlobalFunc kept = globalm;
  // globalm is shared by the whole program, so it is put back before the session ends and uses the
  // host again.
  globalm = RefusingGlobal;
  EXPECT_EQ(PanelDistance(t.record.instance), nullptr);
  globalm = [](const char*, int) -> void* { return nullptr; };
  EXPECT_EQ(PanelDistance(t.record.instance), nullptr);
  BtnDistaceFlip(nullptr, DIST_FLIP);  // without the service the button does nothing
  globalm = kept;
  t.End(1);
}

}  // namespace

}  // namespace distance_tool_test
