// The clone-to servers driven by the stand-in host: activation and its refusals, a copy of the
// selection at a picked point, a grid of copies sized by the first click and stretched by its
// handle, copies along a drawn line, around a centre and over picked faces, and the panel tables
// of the five servers.
#include "tools/clone/CloneToServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/LayerFixture.h"
#include "document/LwScene.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/LineCloneObj.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/clone/RadialCloneObj.h"
#include "tools/clone/SurfaceCloneObj.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/NetTool.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/Shape3D.h"

namespace clone_to_server_test {

// C linkage makes this the same object as the module's own descriptor, even though the declaration
// sits inside a namespace. It is what Linked gets in SetUp.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
// These five pointers serve as identities as well as text. kKinds stores them, and PanelOrder and
// PanelDividers compare a name to them by address, so callers must pass one of these constants and
// not a string that merely spells the same.
constexpr const char* kPoint = "MENU_KELBO2018_CloneToPoint";
constexpr const char* kArray = "MENU_KELBO2018_CloneToArray";
constexpr const char* kLine = "MENU_KELBO2018_CloneToLine";
constexpr const char* kRadial = "MENU_KELBO2018_CloneToRadial";
constexpr const char* kSurface = "MENU_KELBO2018_CloneToSurface";

// Each server's activation and clone object.
struct s_ServerKind {
  const char* name;
  int (*activate)(int, HostGlobalFunc, void*, void*);
  unsigned long long key;
};
const s_ServerKind kKinds[] = {
    {kPoint, &Activate_CloneToPoint, PointCloneObj::SKEY},    {kArray, &Activate_CloneToArray, ArrayCloneObj::SKEY},
    {kLine, &Activate_CloneToLine, LineCloneObj::SKEY},       {kRadial, &Activate_CloneToRadial, RadialCloneObj::SKEY},
    {kSurface, &Activate_CloneToSurface, SurfaceCloneObj::SKEY},
};
constexpr uint32_t kPartTag = 0x50415254;  // 'PART'

// The cast is unchecked. It holds only after a successful activation has filled in
// record.instance, which is why the tests assert activateResult or the panel first, or use a
// server already known to activate.
st_CloneToData& Rec(memhost::ToolSession& t) { return *static_cast<st_CloneToData*>(t.record.instance); }

class CloneToServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test drives a module that
    // did not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  // Failures the host gathers during a test surface here, so a test whose own checks pass still
  // fails if the host recorded something.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The selected unit cube at 0..1 on each axis: surface "Wood" and a part tag on every face.
  void SelectedCube() {
    host.AddSurface("Wood", 0.6, 0.4, 0.2);
    std::vector<st_GCoreVertex*> c;
    // The bits of k are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z, so k = 5 gives (1, 0,
    // 1). The tests rely on these being the layer's first eight points and on this order.
    for (int k = 0; k < 8; ++k) c.push_back(host.AddPoint(k & 1, (k & 2) >> 1, (k & 4) >> 2));
    // Corner indices of the sides z = 0, z = 1, y = 0, y = 1, x = 0 and x = 1. Each is ordered so
    // that the cross product of its first two edges points out of the cube; for {4, 5, 7, 6} that
    // is X cross Y = +Z.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& f : faces) {
      st_GCorePolygon* p = host.AddPolygon(HS_FACE, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, "Wood");
      host.SetTag(p, kPartTag, "cube");
      host.SelectPolygon(p, true);
    }
  }
  int Points() { return int(host.LivePoints(0).size()); }
  int Faces() { return int(host.LivePolygons(0).size()); }
  // The layer's points after the first eight (the source), in groups of eight: each group's
  // bottom centre (mean x and z, least y).
  std::vector<V3> CopyBottoms() {
    std::vector<V3> out;
    const auto pts = host.LivePoints(0);
    // Relies on the layer listing the source's eight points first and then each copy as an
    // unbroken run of eight. A last group short of eight is dropped silently, so callers also
    // check the number of points or groups.
    for (size_t c = 8; c + 8 <= pts.size(); c += 8) {
      V3 sum(0, 0, 0);
      // Starts from the group's own first point, so the minimum never carries over from the group
      // before.
      double low = pts[c]->pos[1];
      for (size_t k = c; k < c + 8; ++k) {
        sum += V3(pts[k]->pos[0], 0, pts[k]->pos[2]);
        low = std::min(low, pts[k]->pos[1]);
      }
      // For a unit cube standing at x 4.5..5.5, y 0..1, z 2.5..3.5 this gives (5, 0, 3), the point
      // that the copy's pivot was placed on.
      out.push_back(V3(sum.x / 8, low, sum.z / 8));
    }
    return out;
  }
  // Press and release at the same place, with no drag between them.
  static void Click(memhost::ToolSession& t, const V3& p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
};

TEST_F(CloneToServer, ActivationRefusesOtherVersionsAndBindsTheLibraryRecords) {
  for (const s_ServerKind& kind : kKinds) {
    const char* name = kind.name;
    // Emptied for each server so that the check after the refusals sees only what this server
    // asked for, not the lookups of the session opened in the previous round.
    host.lookups.clear();
    const memhost::Server* s = module.Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->activate, nullptr);  // the module enters it through the build gate
    for (int v : {3, 5}) {
      // Both structures start zeroed, so the null instance and null done callback read after the
      // call show that a refused activation wrote neither.
      st_LWToolFuncs f{};
      st_LWMeshEditTool r{};
      r.tools = &f;
      EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << name << " " << v;
      EXPECT_EQ(r.instance, nullptr);
      EXPECT_EQ(f.done, nullptr);
    }
    EXPECT_TRUE(host.lookups.empty()) << "a refusal asks the host for nothing";

    // The last argument is false here, and the checks below find the session still waiting for its
    // first build: the test callback answers 1 until Pump is called by hand.
    memhost::ToolSession t(host, module, name, HS_TOOL_VERSION, false);
    ASSERT_EQ(t.activateResult, 0);
    st_CloneToData& d = Rec(t);
    // The callbacks have different signatures, so they are cast to void* to be checked for null in
    // one loop. The help and test callbacks are left out because they are called just below.
    for (void* slot : {(void*)t.funcs.done, (void*)t.funcs.draw, (void*)t.funcs.dirty, (void*)t.funcs.count,
                       (void*)t.funcs.handle, (void*)t.funcs.adjust, (void*)t.funcs.down, (void*)t.funcs.up,
                       (void*)t.funcs.event, (void*)t.funcs.panel, (void*)t.record.build, (void*)t.record.end})
      EXPECT_NE(slot, nullptr) << name;
    EXPECT_EQ(t.funcs.help(t.record.instance, nullptr), nullptr);
    EXPECT_EQ(t.record.test(t.record.instance), 1);
    // The scene's snap object and the record's are one and the same, so a change through either is
    // seen by both.
    EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
    EXPECT_EQ(d.clone->CellSKey(), kind.key);
    CShapeLibrary* lib = d.Library();
    ASSERT_NE(lib, nullptr);
    OPTIONS* o = options.object;
    ASSERT_EQ(lib->libTable.count, 4);
    // The position in this table is the library type: 0, 1 and 2 pick lib1460, lib1492 and
    // lib1524, as i1424 does in the panel test further down. The fourth entry, lib1428, is the
    // record for a scene source.
    const st_LIB_OPTIONS* order[4] = {&o->lib1460, &o->lib1492, &o->lib1524, &o->lib1428};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(lib->libTable.items[k], order[k]) << k;
    EXPECT_EQ(lib->cur, &o->lib1428) << "a scene source";
    // No press yet: the build places nothing and still clears the test code.
    EXPECT_EQ(BuildTolerance(), 1.5873015873015873e-06);
    t.Pump();
    EXPECT_EQ(t.record.test(t.record.instance), 0);
    EXPECT_EQ(Faces(), 0);
  }
}

TEST_F(CloneToServer, CloneToPointCopiesTheSelectionToTheClick) {
  SelectedCube();
  memhost::ToolSession t(host, module, kPoint);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // The panel's set callback answers 2 for a change it handled and 0 for an id it does not take,
  // so the 2 shows that the control was accepted.
  ASSERT_EQ(p->SetInt(0x8403, 1), 2) << "the top view";
  // In the top view the pivot is the bottom centre of the source, (0.5, 0, 0.5). Bringing it to
  // (5, 0, 3) is a move of (4.5, 0, 2.5), which is the offset the comparison below uses.
  Click(t, V3(5, 0, 3));
  // Eight source points plus eight copied, and six faces plus six: copies share no points with the
  // source.
  ASSERT_EQ(Points(), 16);
  ASSERT_EQ(Faces(), 12);
  // The source stays; the copy is the cube moved by (4.5, 0, 2.5), point for point.
  const auto pts = host.LivePoints(0);
  std::vector<std::array<double, 3>> source, copy;
  for (size_t k = 0; k < 8; ++k) {
    // The first eight points must still hold the x they were created with, which shows both that
    // the source did not move and that it still leads the list.
    EXPECT_EQ(pts[k]->pos[0], double(k & 1)) << k;
    source.push_back({pts[k]->pos[0] + 4.5, pts[k]->pos[1], pts[k]->pos[2] + 2.5});
    copy.push_back({pts[k + 8]->pos[0], pts[k + 8]->pos[1], pts[k + 8]->pos[2]});
  }
  // Both lists are sorted by x, then y, then z, so the comparison does not depend on the order in
  // which the copy's points were written.
  std::sort(source.begin(), source.end());
  std::sort(copy.begin(), copy.end());
  for (size_t k = 0; k < 8; ++k)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(copy[k][a], source[k][a], 1e-9) << k;
  // Runs over source and copy alike, so the copy must carry the surface and the part tag, and the
  // source must not have lost them.
  for (const memhost::Polygon* f : host.LivePolygons(0)) {
    EXPECT_STREQ(f->surface, "Wood");
    ASSERT_EQ(f->tags.count(kPartTag), 1u);
    EXPECT_EQ(f->tags.at(kPartTag), "cube");
  }
  // A panel change builds again in place of the last build.
  ASSERT_EQ(p->SetFloat(0x8105, 1.0), 2);
  // Still 16 and not 24: the rebuild removes the earlier copy before placing the new one.
  EXPECT_EQ(Points(), 16);
  EXPECT_EQ(Faces(), 12);
  // The alternate button keeps the copy and places a new one.
  const double q[3] = {5, 0, 3};
  // Pumping is turned off so that the code set by the press is still there to be read. The
  // alternate button gives 4, where an ordinary request for a build gives 1.
  t.autoPump = false;
  t.Down(q, HS_TOOLF_ALT);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  t.Up(q);
  t.Done();
}

TEST_F(CloneToServer, CloneToArraySizesTheGridByTheSourceAndFollowsItsHandle) {
  SelectedCube();
  memhost::ToolSession t(host, module, kArray);
  ASSERT_EQ(t.activateResult, 0);
  ASSERT_EQ(t.Panel()->SetInt(0x8403, 1), 2);
  Click(t, V3(0, 0, 0));
  const ArrayTool* tool = static_cast<ArrayCloneObj*>(Rec(t).clone)->ArrT();
  EXPECT_EQ(tool->SizeX(), 3);
  EXPECT_EQ(tool->SizeY(), 3);
  // Three by three copies of eight points plus the source: 9 * 8 + 8 = 80, and for faces 9 * 6 + 6
  // = 60.
  ASSERT_EQ(Points(), 80);
  ASSERT_EQ(Faces(), 60);
  CSys<double> cs;
  // The frame is taken once and kept for both grid checks, so the second check also requires that
  // dragging the size handle leaves the tool's origin and axes where they were.
  ASSERT_TRUE(const_cast<ArrayTool*>(tool)->CalcToolCSys(cs));
  // Expected copy bottoms in the order they must be written, J running fastest: entry k is column
  // k / 3 and row k % 3, so k = 5 sits at O + I * step + J * 3. Only the column step varies; rows
  // stay 1.5 apart.
  const auto table = [&](double step) {
    std::vector<V3> out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.push_back(cs.O + cs.I * (i * step) + cs.J * (j * 1.5));
    return out;
  };
  // An ASSERT inside the lambda leaves only the lambda, so the count check protects the indexing
  // below it but does not end the test.
  const auto expectGrid = [&](const std::vector<V3>& want, const char* what) {
    std::vector<V3> got = CopyBottoms();
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR((got[k] - want[k]).Length(), 0, 1e-9) << what << " " << k;
  };
  // A size of 3 over three columns has two intervals, hence a step of 3 / 2 = 1.5.
  expectGrid(table(1.5), "touching copies");
  // Checks the same positions in world space, without using the tool's frame. The sign of z is
  // left free because J may run either way along Z.
  for (const V3& b : CopyBottoms()) {
    EXPECT_TRUE(b.x == 0 || b.x == 1.5 || b.x == 3) << b.x;
    EXPECT_TRUE(std::abs(b.z) == 0 || std::abs(b.z) == 1.5 || std::abs(b.z) == 3) << b.z;
  }

  // The X size handle dragged to (6, 0, 0): the columns spread to 0, 3 and 6.
  const V3 handle = static_cast<ArrayCloneObj*>(Rec(t).clone)->ArrT()->sizeXHnd.object->pos;
  // The press starts at the position read from the handle itself, so that it takes hold of the
  // handle instead of landing elsewhere in the grid.
  const double a[3] = {handle.x, handle.y, handle.z}, b[3] = {6, 0, 0};
  t.Down(a);
  t.Drag(b);
  t.Up(b);
  EXPECT_NEAR(tool->SizeX(), 6, 1e-9);
  ASSERT_EQ(Points(), 80);
  // The size is now 6, so the columns are 6 / 2 = 3 apart. The point count has not changed: the
  // drag stretches the grid and adds no copies.
  expectGrid(table(3), "after the drag");
}


// The controls of each panel in order, from the source section to the collision section.
std::vector<unsigned long> PanelOrder(const char* name) {
  // The twelve controls that open all five panels. What follows is the kind's own group, then the
  // shared random group for three kinds, then the collision group; the point panel comes to 12 + 3
  // + 3 = 18.
  std::vector<unsigned long> ids = {0x8100, 0x8403, 0x8102, 0x8103, 0x8104, 0x8105,
                                    0x8106, 0x8107, 0x8510, 0x8512, 0x8520, 0x8530};
  // Array, line and radial take these four as a block. The point panel lists only 0x8504 and
  // 0x8505, as part of its own group, and the surface panel has none of them.
  const std::vector<unsigned long> random = {0x8502, 0x8503, 0x8504, 0x8505};
  std::vector<unsigned long> own;
  if (name == kArray)
    own = {0x8013, 0x8014, 0x8015, 0x8020, 0x8021, 0x8022, 0x8023, 0x8024, 0x8025, 0x8028, 0x8029, 0x802a, 0x802b, 0x802c};
  else if (name == kLine)
    own = {0x8010, 0x8000, 0x8001, 0x8002, 0x8003, 0x8011, 0x8012, 0x8013, 0x8014, 0x8015, 0x8016};
  else if (name == kRadial)
    own = {0x8014, 0x8015, 0x8016, 0x8017, 0x8019, 0x801a, 0x801b, 0x801c, 0x8020, 0x8021, 0x8022, 0x8023, 0x8024, 0x8025};
  else if (name == kSurface)
    own = {0x8000, 0x8001, 0x8002, 0x8003, 0x8004};
  else
    own = {0x8000, 0x8504, 0x8505};
  if (name == kArray || name == kLine || name == kRadial) own.insert(own.end(), random.begin(), random.end());
  own.insert(own.end(), {0x8600, 0x8601});
  // The point panel has no 0x8602. Elsewhere it must stand between 0x8601 and 0x8603, so it is
  // added before the last id.
  if (name != kPoint) own.push_back(0x8602);
  own.push_back(0x8603);
  ids.insert(ids.end(), own.begin(), own.end());
  return ids;
}

// The controls each panel puts a divider after.
std::set<unsigned long> PanelDividers(const char* name) {
  // Except on the surface panel, whose last divider follows its own 0x8004, the divider before the
  // collision group falls after 0x8505.
  if (name == kArray) return {0x8530, 0x8015, 0x802c, 0x8505};
  if (name == kLine) return {0x8530, 0x8003, 0x8016, 0x8505};
  if (name == kRadial) return {0x8530, 0x801c, 0x8025, 0x8505};
  if (name == kSurface) return {0x8530, 0x8004};
  return {0x8530, 0x8000, 0x8505};
}

// The options files of the host's home, the presets left out.
int OptionFiles(const std::string& home) {
  // Preset files lie under the same home folder, so they are told apart by their extension. Each
  // entry adds 0 or 1 to the count.
  int n = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(home))
    n += e.is_regular_file() && e.path().extension() != ".s3d";
  return n;
}

TEST_F(CloneToServer, PanelTablesHintsAndRules) {
  // The presets: one 3D shape.
  const std::string root = host.home + "/presets";
  // The preset goes in the folder of library type 2, the type the loop below selects through
  // 0x8106 before it expects exactly one preset.
  const std::string dir = root + "/" + libDesc[2].folder + "/Basic";
  std::filesystem::create_directories(dir);
  {
    LwElements el;
    Shape3D shape(el, e_LibType(2));
    shape.dimension = V3(1, 1, 1);
    // One triangle is enough: the panel only needs a 3D preset to exist before it shows the
    // instance and collision controls.
    for (V3 q : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) shape.polys.pnts.AddNewPoint(q, 3);
    DynamicArray<int> tri;
    for (int k = 0; k < 3; ++k) tri.Add(k, 3);
    shape.polys.AddPol(tri, 1);
    ASSERT_TRUE(shape.SaveFile((dir + "/tri.s3d").c_str()));
  }
  GlobalOpt* g = g_opt.object->Global();
  *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
  static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
  SaveOptions(options, g_opt);
  for (const s_ServerKind& kind : kKinds) {
    const char* name = kind.name;
    memhost::ToolSession t(host, module, name);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    std::vector<unsigned long> ids;
    for (const auto& c : p->controls) ids.push_back(c.id);
    EXPECT_EQ(ids, PanelOrder(name)) << name;
    // The two lists run in parallel, one data entry for each control.
    ASSERT_EQ(p->data.size(), p->controls.size());
    EXPECT_EQ(p->ControlByLabel("Shape")->id, 0x8512u);
    EXPECT_EQ(p->ControlByLabel("Library")->id, 0x8520u);
    EXPECT_EQ(p->items[0x8100], (std::vector<std::string>{"Scene", "Lib"}));
    EXPECT_EQ(p->items[0x8403].size(), 6u);
    EXPECT_EQ(p->items[0x8600], (std::vector<std::string>{"Off", "Bubb", "Box", "Cyl"}));
    EXPECT_EQ(p->thumbSizes[0x8510], (std::pair<uintptr_t, uintptr_t>(0, uintptr_t(0xFFFFFFFF80000008ull))));
    EXPECT_EQ(p->draws[0x8510], &DrawFunc_libthumb_F);
    EXPECT_EQ(p->zooms[0x8510], &ZoomFunc_libthumb_F);
    EXPECT_EQ(p->popups[0x8512].first, &PopCnt_preset_F);
    EXPECT_EQ(p->popups[0x8520].first, &PopCnt_dir_F);
    EXPECT_EQ(p->dividers, PanelDividers(name)) << name;
    // The global slot must follow the current session: each pass of the loop activates another
    // server with its own library.
    EXPECT_EQ(glv.lib[0], Rec(t).Library());

    // A scene source shows its view and no library; a library source the reverse.
    const auto shown = [&](unsigned long id) { return p->get(p->inst, id) != nullptr; };
    // A control counts as shown when the panel's get callback returns a value for it; a null
    // return means hidden.
    EXPECT_TRUE(shown(0x8403));
    for (unsigned long id : {0x8106ul, 0x8512ul, 0x8520ul, 0x8530ul}) EXPECT_FALSE(shown(id)) << id;
    for (unsigned long id : {0x8107ul, 0x8600ul, 0x8601ul, 0x8603ul}) EXPECT_FALSE(shown(id)) << "no 3D preset " << id;
    EXPECT_FALSE(shown(0x8510));
    OPTIONS* o = options.object;
    // Written straight into the options before the source is switched, so that the switch itself
    // has to look up the type. Type 1 must give lib1492.
    o->i1424 = 1;
    // Two choices, Scene and Lib, so -1 wraps round to 1 instead of stopping at 0.
    ASSERT_EQ(p->SetInt(0x8100, -1), 2);
    EXPECT_EQ(p->GetInt(0x8100), 1) << "-1 folds to Lib";
    EXPECT_EQ(Rec(t).Library()->cur, &o->lib1492) << "the options' library type";
    EXPECT_FALSE(shown(0x8403));
    for (unsigned long id : {0x8106ul, 0x8512ul, 0x8520ul, 0x8530ul}) EXPECT_TRUE(shown(id)) << id;
    // Unlike the choice controls this one is clamped, not wrapped: -3 becomes the lowest allowed
    // value, 1.
    ASSERT_EQ(p->SetInt(0x8530, -3), 2);
    EXPECT_EQ(p->GetInt(0x8530), 1) << "preview rows at least 1";
    // The chosen index is kept in two places. The tag takes the raw 7, while the record's
    // fileIndex changes only for a preset that exists, so the two may differ afterwards.
    const int index = Rec(t).Library()->cur->fileIndex;
    ASSERT_EQ(p->SetInt(0x8512, 7), 2);
    EXPECT_EQ(Rec(t).Library()->cur->fileIndex, index) << "beyond the presets: the record keeps its index";
    EXPECT_EQ(Rec(t).Library()->TagAt(BShapeLibrary::TAG_FILE_INDEX)->Int(), 7);
    // Three library types, so 5 wraps to 5 - 3 = 2, which selects lib1524 and with it the folder
    // that holds the triangle preset.
    ASSERT_EQ(p->SetInt(0x8106, 5), 2);
    EXPECT_EQ(o->i1424, 2) << "folded into the three types";
    EXPECT_EQ(Rec(t).Library()->cur, &o->lib1524);

    // A 3D preset: "Instances", then the collision type, then the collision settings.
    ASSERT_EQ(Rec(t).Library()->PresetCount(), 1);
    EXPECT_TRUE(shown(0x8107));
    // The controls depend on each other in a chain: 0x8107 off hides the collision type, and a
    // collision type of Off hides the settings below it. The steps walk down this chain one at a
    // time.
    ASSERT_EQ(p->SetInt(0x8107, 0), 2);
    EXPECT_FALSE(shown(0x8600));
    ASSERT_EQ(p->SetInt(0x8107, 1), 2);
    // Four collision types, so -4 wraps to 0, which is Off.
    ASSERT_EQ(p->SetInt(0x8600, -4), 2);
    EXPECT_EQ(p->GetInt(0x8600), 0) << "folded";
    EXPECT_FALSE(shown(0x8601));
    ASSERT_EQ(p->SetInt(0x8600, 2), 2);
    for (unsigned long id : {0x8601ul, 0x8603ul}) EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(shown(0x8602), name != kPoint) << name;
    // Puts the source back to Scene, the state that the checks at the top of the loop expect for
    // the next server.
    ASSERT_EQ(p->SetInt(0x8100, 0), 2);
    EXPECT_EQ(Rec(t).Library()->cur, &o->lib1428);

    // Every handled set saves both files, refreshes and asks for a build; an unknown id nothing.
    std::vector<std::filesystem::path> kept;
    // The paths are gathered first and removed afterwards, because deleting entries while the
    // directory is being walked leaves it unspecified what the iterator still visits.
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file() && e.path().extension() != ".s3d") kept.push_back(e.path());
    for (const auto& f : kept) std::filesystem::remove(f);
    int v = 1;
    // With the files gone, any file found after these calls would have been written by them. An id
    // the panel does not know must read as null, return 0 and save nothing.
    EXPECT_EQ(p->get(p->inst, 0x8999), nullptr);
    EXPECT_EQ(p->set(p->inst, 0x8999, &v), 0);
    if (name == kPoint) {
      EXPECT_EQ(p->get(p->inst, 0x8602), nullptr) << "no Self in the point panel";
      EXPECT_EQ(p->set(p->inst, 0x8602, &v), 0);
    }
    EXPECT_EQ(OptionFiles(host.home), 0) << "nothing saved";
    // Both flags are cleared first, so the 1s read below can only come from this one set.
    Rec(t).test = 0;
    Rec(t).redraw = 0;
    double scale = 1.0;
    EXPECT_EQ(p->set(p->inst, 0x8105, &scale), 2);
    EXPECT_EQ(Rec(t).test, 1);
    EXPECT_EQ(Rec(t).redraw, 1);
    EXPECT_EQ(OptionFiles(host.home), 2) << "both options files";
  }
}

TEST_F(CloneToServer, PointPanelSetsItsKindAndArrayPanelFollowsItsSpacing) {
  {
    memhost::ToolSession t(host, module, kPoint);
    memhost::XPanel* p = t.Panel();
    PointCloneObj& c = *static_cast<PointCloneObj*>(Rec(t).clone);
    // A negative value is accepted but raised to 0, and the panel reads back the corrected value.
    ASSERT_EQ(p->SetFloat(0x8504, -0.5), 2);
    EXPECT_EQ(p->GetFloat(0x8504), 0.0) << "refreshed to 0";
    ASSERT_EQ(p->SetInt(0x8000, 1), 2);
    EXPECT_EQ(c.VecT()->Mode(), 1);
    ASSERT_EQ(p->SetFloat(0x8102, 0.25), 2);
    EXPECT_EQ(p->GetFloat(0x8102), 0.25) << "pivots always shown";
  }
  memhost::ToolSession t(host, module, kArray);
  memhost::XPanel* p = t.Panel();
  const auto shown = [&](unsigned long id) { return p->get(p->inst, id) != nullptr; };
  struct Case {
    int spacing, priority;
    bool priorityShown, counts, gaps, pivots;
  };
  // With spacing 0 the copies are measured by pivots: the priority is hidden and has no effect, so
  // both of its values give the same panel. With spacing 1 the priority decides, 0 showing the
  // counts and 1 the gaps.
  for (const Case& c : {Case{0, 0, false, true, false, true}, Case{0, 1, false, true, false, true},
                        Case{1, 0, true, true, false, false}, Case{1, 1, true, false, true, false}}) {
    ASSERT_EQ(p->SetInt(0x8020, c.spacing), 2);
    // Setting the priority is still handled, and answers 2, while the control is hidden.
    ASSERT_EQ(p->SetInt(0x8021, c.priority), 2);
    EXPECT_EQ(shown(0x8021), c.priorityShown) << c.spacing << c.priority;
    for (unsigned long id : {0x8023ul, 0x8024ul, 0x8025ul}) EXPECT_EQ(shown(id), c.counts) << c.spacing << c.priority;
    for (unsigned long id : {0x8022ul, 0x8028ul, 0x8029ul, 0x802aul}) EXPECT_EQ(shown(id), c.gaps) << c.spacing << c.priority;
    for (unsigned long id : {0x8102ul, 0x8103ul, 0x8104ul}) EXPECT_EQ(shown(id), c.pivots) << c.spacing << c.priority;
  }
  // Two spacing choices, so 3 wraps to 1.
  ASSERT_EQ(p->SetInt(0x8020, 3), 2);
  EXPECT_EQ(p->GetInt(0x8020), 1) << "folded";
  EXPECT_FALSE(shown(0x8503));
  // 0x8503 is hidden until 0x8502 is on, so the switch must come before the three values can be
  // read back.
  ASSERT_EQ(p->SetInt(0x8502, 1), 2);
  ASSERT_EQ(p->Set3(0x8503, 0.1, 0.2, 0.3), 2);
  EXPECT_EQ(p->Get3(0x8503), (std::array<double, 3>{0.1, 0.2, 0.3}));
  // At this point spacing and priority are both 1, so the count is hidden. It is set while hidden
  // and can be read only after spacing returns to 0, when the 0 has become 1.
  ASSERT_EQ(p->SetInt(0x8023, 0), 2);
  ASSERT_EQ(p->SetInt(0x8020, 0), 2);
  EXPECT_EQ(p->GetInt(0x8023), 1) << "a count of 0 reads 1";
  ASSERT_EQ(p->SetFloat(0x8013, 4.5), 2);
  EXPECT_EQ(static_cast<ArrayCloneObj*>(Rec(t).clone)->ArrT()->SizeX(), 4.5);
}

// The selected box [0, 2] x [0, 1] x [0, 1], one face per side.
void SelectedBox(memhost::Host& host) {
  std::vector<st_GCoreVertex*> c;
  // The same bit scheme as the cube, with x doubled: k = 5 gives (2, 0, 1). The uneven length lets
  // the line test tell the box's length from its depth.
  for (int k = 0; k < 8; ++k) c.push_back(host.AddPoint(2 * (k & 1), (k & 2) >> 1, (k & 4) >> 2));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (auto& f : faces) host.SelectPolygon(host.AddPolygon(HS_FACE, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]}), true);
}

// The mean of each group of eight points after the first eight (the source).
std::vector<V3> CopyCentres(memhost::Host& host) {
  std::vector<V3> out;
  const auto pts = host.LivePoints(0);
  // Like CopyBottoms, this needs the source first and each copy as a run of eight points, and it
  // leaves out an incomplete last group. Here y is averaged too, so the result is the middle of
  // the box.
  for (size_t c = 8; c + 8 <= pts.size(); c += 8) {
    V3 sum(0, 0, 0);
    for (size_t k = c; k < c + 8; ++k) sum += V3(pts[k]->pos[0], pts[k]->pos[1], pts[k]->pos[2]);
    out.push_back(sum * (1.0 / 8));
  }
  return out;
}

TEST_F(CloneToServer, CloneToLineLaysTheBoxAlongTheChainByItsBounds) {
  SelectedBox(host);
  memhost::ToolSession t(host, module, kLine);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  // The layout is set before the first click, so the clicks only have to draw the chain.
  ASSERT_EQ(p->SetInt(0x8403, 1), 2);
  ASSERT_EQ(p->SetInt(0x8011, 1), 2) << "Bound";
  ASSERT_EQ(p->SetInt(0x8012, 0), 2) << "Count first";
  ASSERT_EQ(p->SetInt(0x8014, 3), 2);
  Click(t, V3(0, 0, 0));
  Click(t, V3(10, 0, 0));
  // The source and three copies: 4 * 8 = 32 points and 4 * 6 = 24 faces.
  EXPECT_EQ(Points(), 32);
  EXPECT_EQ(Faces(), 24);
  for (const memhost::Polygon* f : host.LivePolygons(0)) EXPECT_EQ(f->type, HS_FACE) << "no curve is written";
  // Three copies, ends touching the chain's ends, spread evenly between: the box is 2 long, so
  // 4 apart; the source's centre (1, 0.5, 0.5) comes to rest on the chain, half its depth down.
  const std::vector<V3> want = {V3(1, 0.5, 0), V3(5, 0.5, 0), V3(9, 0.5, 0)};
  std::vector<V3> got = CopyCentres(host);
  // Sorted by x because only the positions are being checked, not the order in which the copies
  // are written along the chain.
  std::sort(got.begin(), got.end(), [](const V3& a, const V3& b) { return a.x < b.x; });
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR((got[k] - want[k]).Length(), 0, 1e-9) << k;

  // The buttons find the record on "Delete last" and ask for a build, with no redraw and no save.
  ASSERT_EQ(p->userData[0x8002], t.record.instance);
  for (unsigned long id : {0x8001ul, 0x8002ul}) {
    ASSERT_NE(p->buttons[id], nullptr) << id;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    // Without pumping, the request the button leaves in the record stays there to be read.
    t.autoPump = false;
    Rec(t).test = 0;
    Rec(t).redraw = 0;
    p->Button(id);
    EXPECT_EQ(Rec(t).test, 1) << id;
    EXPECT_EQ(Rec(t).redraw, 0) << id;
    EXPECT_EQ(OptionFiles(host.home), 0) << id;
    int v = 1;
    // Buttons act through their own callback. The set callback does not take these ids and answers
    // 0.
    EXPECT_EQ(p->set(p->inst, id, &v), 0) << id;
  }
  // Two clicks made the chain, and after both buttons have run one point remains.
  EXPECT_EQ(static_cast<LineCloneObj*>(Rec(t).clone)->NetT()->PntCount(), 1) << "the last point deleted";
}

TEST_F(CloneToServer, CloneToRadialTurnsTheCopiesAlongTheCircle) {
  SelectedCube();
  memhost::ToolSession t(host, module, kRadial);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_EQ(p->SetInt(0x8403, 1), 2);
  ASSERT_EQ(p->SetInt(0x8020, 0), 2) << "Pivot";
  // Four copies over a full turn stand a quarter turn apart, so the circle has no doubled copy
  // where its end meets its start.
  ASSERT_EQ(p->SetInt(0x8023, 4), 2);
  Click(t, V3(0, 0, 0));
  ASSERT_EQ(p->SetFloat(0x8014, 2), 2);
  ASSERT_EQ(p->SetFloat(0x8015, 2 * 3.141592653589793), 2);
  // The source and four copies: 5 * 8 = 40 points and 5 * 6 = 30 faces.
  EXPECT_EQ(Points(), 40);
  EXPECT_EQ(Faces(), 30);
  RadialCloneObj& c = *static_cast<RadialCloneObj*>(Rec(t).clone);
  CSys<double> cs;
  ASSERT_TRUE(c.AngT()->CalcToolCSys(cs));
  // The pivot of the source (its bottom centre in the top view) on the circle every quarter
  // turn; each copy the first one turned about the tool's K by its angle, point for point, so
  // its X keeps to the circle's tangent.
  const auto pts = host.LivePoints(0);
  std::vector<bool> seen(4, false);
  std::vector<V3> first;  // the copy at 0 degrees, about its centre, in the tool frame
  std::vector<std::pair<int, std::vector<V3>>> copies;
  for (size_t g = 8; g + 8 <= pts.size(); g += 8) {
    std::vector<V3> local;
    V3 sum(0, 0, 0);
    for (size_t k = g; k < g + 8; ++k) {
      const V3 w(pts[k]->pos[0], pts[k]->pos[1], pts[k]->pos[2]);
      local.push_back(V3(cs.I.Dot(w - cs.O), cs.J.Dot(w - cs.O), cs.K.Dot(w - cs.O)));
      sum += local.back();
    }
    // The cube's centre lies straight above its pivot along K, so its two in-plane coordinates are
    // also those of the pivot on the circle.
    const V3 centre = sum * (1.0 / 8);
    // atan2 answers from -pi to pi, so negative angles are moved up by a full turn. The copy at
    // three quarters comes back as -pi/2, becomes 3pi/2 and gets q = 3.
    double a = std::atan2(centre.y, centre.x);
    if (a < 0) a += 2 * 3.141592653589793;
    const int q = int(std::lround(a / (3.141592653589793 / 2))) % 4;
    ASSERT_NEAR(a, q * 3.141592653589793 / 2, 1e-9) << g;
    EXPECT_NEAR(std::hypot(centre.x, centre.y), 2, 1e-9) << g;
    seen[q] = true;
    // Taking the centre away leaves only the orientation, so the turn can be checked apart from
    // the position.
    for (V3& v : local) v = v - centre;
    if (q == 0) first = local;
    // The copies are kept until the loop is done, because the one at 0 degrees, which the others
    // are compared with, need not come first.
    copies.push_back({q, local});
  }
  // Makes sure that a copy at 0 degrees was found before its eight points are indexed below.
  ASSERT_EQ(first.size(), 8u);
  for (const auto& [q, local] : copies) {
    const double c = std::cos(q * 3.141592653589793 / 2), s = std::sin(q * 3.141592653589793 / 2);
    for (size_t k = 0; k < 8; ++k) {
      // A turn about K by q quarter turns: for q = 1, (x, y) becomes (-y, x), and z is unchanged.
      // Point k is compared with point k, so each copy must keep the source's point order.
      const V3 turned(c * first[k].x - s * first[k].y, s * first[k].x + c * first[k].y, first[k].z);
      EXPECT_NEAR((local[k] - turned).Length(), 0, 1e-9) << q << " " << k;
    }
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST_F(CloneToServer, CloneToSurfaceScattersOverPickedFacesOnly) {
  // The source: a selected triangle. The picked faces: 1 x 1 and 3 x 1, unselected, on the ground.
  std::vector<st_GCoreVertex*> tri = {host.AddPoint(0, 5, 0), host.AddPoint(1, 5, 0), host.AddPoint(0, 5, 1)};
  // Only the triangle is selected, which makes it the source. The ground faces stay unselected so
  // that they are not copied along with it.
  host.SelectPolygon(host.AddPolygon(HS_FACE, tri), true);
  const auto quad = [&](double x0, double x1, double z1) {
    host.AddPolygon(HS_FACE, {host.AddPoint(x0, 0, 0), host.AddPoint(x0, 0, z1), host.AddPoint(x1, 0, z1),
                              host.AddPoint(x1, 0, 0)});
  };
  quad(10, 11, 1);
  quad(20, 23, 1);
  memhost::ToolSession t(host, module, kSurface);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_EQ(p->SetInt(0x8002, 200), 2);
  EXPECT_EQ(p->get(p->inst, 0x8000), nullptr) << "no pick yet: no Area Cut";
  SurfaceCloneObj& c = *static_cast<SurfaceCloneObj*>(Rec(t).clone);
  EXPECT_EQ(c.ExtrT()->obj.Obj(), Rec(t).snap);
  t.Pump();
  // Taken after a build with nothing picked, so it is the count of the original faces and the base
  // for both later comparisons.
  const int before = Faces();
  // The layer read as surfaces only: the triangle, then the two faces.
  const Polys& g = Rec(t).snap->polys;
  // The order matters for the picks below: surface 0 is the source triangle, and 1 and 2 are the
  // two ground faces.
  ASSERT_EQ(g.surfs.count, 3);
  EXPECT_EQ(g.pols.count, 0);
  // The picks go straight into the tool's zones, without mouse events.
  for (int k : {1, 2}) c.ExtrT()->AddPickToZones(ESurPick<double>(k, -1, -1, -1, GeomPick<double>::UNSET), 4);
  // Picks added this way ask for no build, so the request is made by hand before pumping.
  Rec(t).test = 1;
  t.Pump();
  EXPECT_EQ(p->GetInt(0x8000), 0) << "Area Cut shown, off";
  EXPECT_EQ(Faces(), before + 200);
  int triangles = 0;
  // Adds 1 for each three-sided polygon. A copy cut at a face's edge could have another number of
  // points and would be missed, so 201 also shows that the copies are whole.
  for (const memhost::Polygon* f : host.LivePolygons(0)) triangles += f->points.size() == 3;
  EXPECT_EQ(triangles, 201) << "the source and 200 whole copies";
  // Code 3 resets the pick tool: the next build writes nothing.
  t.Event(3);
  EXPECT_EQ(c.ExtrT()->zones.count, 0);
  // Back to the count from before the picks: the reset build also took away the 200 copies.
  EXPECT_EQ(Faces(), before);
  // The end keeps no work plane.
  LwScene* scene = lw_scene.object;
  // Null before the end as well, so the check after it shows that ending the tool stores no work
  // plane.
  ASSERT_EQ(scene->storedUcs.object, nullptr);
  t.End(0);
  EXPECT_EQ(scene->storedUcs.object, nullptr);
}

TEST_F(CloneToServer, KindPanelsShowWhatApplies) {
  // Checks the spacing controls that the line and radial panels share in the same order from their
  // own base id: spacing, priority, two gap controls around the count at base + 3, then align at
  // base + 5.
  const auto rail = [&](memhost::XPanel* p, unsigned long base) {
    const auto shown = [&](unsigned long id) { return p->get(p->inst, id) != nullptr; };
    struct Case {
      int spacing, priority;
      bool priorityShown, count, gapFirst;
    };
    // Pivot spacing shows the count whatever the priority, which is hidden. Otherwise priority 0
    // shows the count and 1 the two controls on either side of it.
    for (const Case& c : {Case{0, 0, false, true, false}, Case{0, 1, false, true, false}, Case{1, 0, true, true, false},
                          Case{1, 1, true, false, true}}) {
      ASSERT_EQ(p->SetInt(base, c.spacing), 2);
      ASSERT_EQ(p->SetInt(base + 1, c.priority), 2);
      EXPECT_EQ(shown(base + 1), c.priorityShown) << base << c.spacing << c.priority;
      EXPECT_EQ(shown(base + 3), c.count) << base << c.spacing << c.priority;
      EXPECT_EQ(shown(base + 2), c.gapFirst) << base << c.spacing << c.priority;
      EXPECT_EQ(shown(base + 4), c.gapFirst) << base << c.spacing << c.priority;
      EXPECT_EQ(shown(0x8102), c.spacing == 0) << "pivot X only while measured by pivots";
    }
    ASSERT_EQ(p->SetInt(base + 5, -1), 2);
    EXPECT_EQ(p->GetInt(base + 5), 1) << "align folded";
    for (unsigned long id : {0x8503ul, 0x8504ul, 0x8505ul}) EXPECT_FALSE(shown(id)) << id;
    ASSERT_EQ(p->SetInt(0x8502, 1), 2);
    for (unsigned long id : {0x8503ul, 0x8504ul, 0x8505ul}) EXPECT_TRUE(shown(id)) << id;
    // Switched off again, the state this lambda starts from, since it runs once for each of two
    // panels.
    ASSERT_EQ(p->SetInt(0x8502, 0), 2);
  };
  {
    memhost::ToolSession t(host, module, kLine);
    memhost::XPanel* p = t.Panel();
    rail(p, 0x8011);
    LineCloneObj& c = *static_cast<LineCloneObj*>(Rec(t).clone);
    ASSERT_EQ(p->SetInt(0x8010, 4), 2);
    EXPECT_EQ(c.Mode(), 1) << "(4 + 3) mod 3";
    EXPECT_EQ(p->get(p->inst, 0x8000), nullptr) << "nothing to lock yet";
    // The chain's ends meet, by the closing snap, and it is left open: it can be locked.
    *g_opt.object->TagAt(g_opt.object->FindTag("AutoLock"))->IntM() = 0;
    // Automatic locking is off by now, so the closed chain stays unlocked until the panel control
    // is used.
    for (const V3& q : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 3)}) Click(t, q);
    // The press is away from the three clicked points and the drag ends about 0.07 from the first
    // one, close enough for the closing snap to join the ends.
    const double a[3] = {2, 0, 2}, b[3] = {0.05, 0, 0.05};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
    ASSERT_TRUE(c.NetT()->IsLockable()) << c.NetT()->PntCount() << " " << c.NetT()->Locked();
    const int was = c.NetT()->Locked();
    EXPECT_EQ(p->GetInt(0x8000), was);
    // The control's current value is sent back on purpose: the set flips the lock without reading
    // the value, so sending it twice returns to the starting state.
    ASSERT_EQ(p->SetInt(0x8000, was), 2);
    EXPECT_EQ(c.NetT()->Locked(), 1 - was) << "toggled whatever the value";
    ASSERT_EQ(p->SetInt(0x8000, was), 2);
    EXPECT_EQ(c.NetT()->Locked(), was);
    ASSERT_EQ(p->SetFloat(0x8003, 0.5), 2);
    // Read from the option tag and not through the panel, to show that the value reached the clone
    // object's own data.
    EXPECT_EQ(OptTagDbl(c.Data(), LineCloneOpt::TAG_SCALE_END, 0), 0.5);
  }
  {
    memhost::ToolSession t(host, module, kRadial);
    memhost::XPanel* p = t.Panel();
    rail(p, 0x8020);
    const auto shown = [&](unsigned long id) { return p->get(p->inst, id) != nullptr; };
    RadialCloneObj& c = *static_cast<RadialCloneObj*>(Rec(t).clone);
    for (unsigned long id : {0x801bul, 0x801cul}) EXPECT_FALSE(shown(id)) << id;
    ASSERT_EQ(p->SetInt(0x801a, 1), 2);
    for (unsigned long id : {0x801bul, 0x801cul}) EXPECT_TRUE(shown(id)) << id;
    // The shared checks leave spacing at 1, so it has to go back to 0 before the count alone
    // decides whether 0x8016 is shown.
    ASSERT_EQ(p->SetInt(0x8020, 0), 2);
    ASSERT_EQ(p->SetInt(0x8023, 1), 2);
    EXPECT_FALSE(shown(0x8016)) << "one segment";
    ASSERT_EQ(p->SetInt(0x8023, 3), 2);
    EXPECT_TRUE(shown(0x8016));
    // The count is still 3 here, so it is the spacing alone that hides 0x8016 this time.
    ASSERT_EQ(p->SetInt(0x8020, 1), 2);
    EXPECT_FALSE(shown(0x8016)) << "unlinked";
    ASSERT_EQ(p->SetFloat(0x8014, 3.5), 2);
    EXPECT_EQ(c.AngT()->Radius(), 3.5);
    // Two depth types, so 3 wraps to 1, and the tool must hold the wrapped value as well.
    ASSERT_EQ(p->SetInt(0x8017, 3), 2);
    EXPECT_EQ(p->GetInt(0x8017), 1);
    EXPECT_EQ(c.AngT()->DepthType(), 1);
  }
  memhost::ToolSession t(host, module, kSurface);
  memhost::XPanel* p = t.Panel();
  SurfaceCloneObj& c = *static_cast<SurfaceCloneObj*>(Rec(t).clone);
  // The choice wraps, -1 to 1, while the number of copies and the amount below it are clamped at
  // their lowest values, 1 and 0.
  ASSERT_EQ(p->SetInt(0x8001, -1), 2);
  EXPECT_EQ(p->GetInt(0x8001), 1);
  ASSERT_EQ(p->SetInt(0x8002, 0), 2);
  EXPECT_EQ(p->GetInt(0x8002), 1) << "at least one copy";
  ASSERT_EQ(p->SetFloat(0x8004, -0.5), 2);
  EXPECT_EQ(p->GetFloat(0x8004), 0.0);
  ASSERT_EQ(p->SetInt(0x8003, 1), 2);
  EXPECT_EQ(OptTagInt(c.Data(), SurfaceCloneOpt::TAG_RAND_ROT, 0), 1);
  // The surface panel has neither the random switch nor the spacing controls of the line and
  // radial panels, so their ids read as null.
  for (unsigned long id : {0x8502ul, 0x8011ul, 0x8020ul}) EXPECT_EQ(p->get(p->inst, id), nullptr) << id;
}

}  // namespace

}  // namespace clone_to_server_test
