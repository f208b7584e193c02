// The UV utility base and the random UV utility: the lists of UV maps and materials, the new-name
// dialog, the edit flow with its once-per-choice box, the outlines, the panel block, and the
// random utility made from the class table and run on a node.
#include "tools/uv/UVUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "cells/ListCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"
#include "mesh/Material.h"
#include "mesh/quad/QuadElem.h"
#include "options/Opt.h"
#include "support/CountingRandom.h"
#include "support/DescribingPanel.h"
#include "support/PlainViewport.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/framework/GroundClicks.h"
#include "tools/uv/RandUVUtil.h"
#include "tools/uv/UVOpt.h"

namespace u_v_util_test {

namespace {

using V3 = Vec3<double>;
using Names = std::vector<std::string>;

// A utility whose mapping notes the names it was given.
class ProbeUtil : public UVUtil {
 public:
  // One entry is added per mapping call, so the size also tells how often an edit reached the
  // mapping.
  Names names;
  ProbeUtil() = default;
  void IniPanel() override {}
  void ModifyUV(SSlave<GObj>, Wrap&, const char* name) override { names.push_back(name); }
  ObjAllocFlag ModifyFlag() override { return OBJ_ALLOC_POLYS; }
};

// A scene that lists the materials it is given.
class MaterialScene : public LwScene {
 public:
  // Read anew at each scan, so a test can change the list between scans to stand for an edited
  // scene.
  Names materials;
  void ScanMaterials(MaterialsCell& list) override {
    for (const std::string& m : materials) {
      // AddOwned hands the new cell to the list, so nothing is freed here. Names go in as given,
      // unsorted; the sorted order checked later is not prepared by this scene.
      auto* c = new CMaterial();
      c->value.SetString(m.c_str());
      list.value.AddOwned(c, 4);
    }
  }
};

class Node : public doctest::PlainWrap {
 public:
  // The base constructor takes no kind, so it is set in the body. A null object is allowed and is
  // how tests make a node that has nothing to edit.
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
};

// A viewport keeping the lines it draws.
class LineViewport : public PlainViewport {
 public:
  struct Line {
    V3 a, b;
    int col;
  };
  std::vector<Line> drawn;
  LineViewport() : PlainViewport(e_PAxis(1)) {}
  // Keeps the segment instead of painting it, in call order, with the colour as a plain int for
  // comparison.
  void DRAW_LINE(const V3& a, const V3& b, e_Col col) override { drawn.push_back({a, b, int(col)}); }
};

// One unit quad on the ground (element 0).
void OneQuad(meshfix::RecordingStore& s) {
  // The ids 0 to 3 below are positions in the point list, so the store must be empty when this is
  // called. Points added afterwards start at id 4.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)}) s.inPnts.Add(p, 4);
  DynamicArray<int>& e = s.inElems.AddEmptyM(1);
  for (int id : {0, 1, 2, 3}) e.Add(id, 4);
}

class UVUtilTest : public GroundClicks {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  // The base fixture is set up first; then the global function is saved and pointed at the
  // in-memory host, so that message boxes and dialogs land there.
  void SetUp() override {
    GroundClicks::SetUp();
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  // Undoes SetUp in reverse. The system objects are reset while the in-memory host is still
  // installed, and the host's failures are read last so that any raised during the teardown count
  // too.
  void TearDown() override {
    sys.ResetObj();
    globalm = old;
    GroundClicks::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  // Reads the utility's own list tag, in stored order, so comparisons also check the sorting.
  static Names List(const UVUtil& u) {
    Names out;
    const auto* c = TagValueAs<StringContCell>(u, UVUtil::TAG_UV_MAPS);
    for (int i = 0; i < c->value.count; ++i) out.push_back(c->value.items[i]->Text());
    return out;
  }
  static std::string Chosen(const UVUtil& u) { return u.UvMapName(); }
  static std::string Mat(const UVUtil& u, int tag) { return TagValueAs<BMaterial>(u, tag)->NameP(); }
  static void SetMat(Tag* t, const char* name) { static_cast<BMaterial*>(t->value.object)->value.SetString(name); }
  // Messages pile up over a whole test, so this is a running total and not the number since the
  // last call.
  size_t ErrorBoxes() const {
    size_t n = 0;
    for (const auto& m : host.messages) n += m.kind == "error";
    return n;
  }
  // A node of the scene whose input elements carry maps of these names.
  void NodeWithMaps(Scene& s, const Names& maps) {
    // The node has no object and its elements have neither points nor polygons: the scan for map
    // names needs just the named maps on the input elements.
    auto* n = new Node(s, nullptr, 4);
    n->buff.elemIn.object = new QuadElem();
    for (const std::string& m : maps) n->buff.elemIn.object->inMaps.AddEmpty(m.c_str(), 1);
    s.MoveWrap(n, 4);
  }
};

// ---------------------------------------------------------------- the lists

TEST_F(UVUtilTest, TheMapListGrowsSortedAndTheChoiceFollowsIt) {
  // In the first row "a" is on both nodes yet listed once, and the unlisted choice "c" joins the
  // list. In the second the empty map name is left out, and the empty choice becomes "m", the
  // first after sorting, although "z" was met first.
  const struct {
    const char* what;
    Names nodeA, nodeB;
    const char* chosen;
    Names list;
    const char* after;
  } table[] = {
      {"an unlisted choice is appended", {"b", "a"}, {"a"}, "c", {"a", "b", "c"}, "c"},
      {"an empty choice takes the first", {"z"}, {"m", ""}, "", {"m", "z"}, "m"},
      {"nothing listed, nothing chosen", {}, {}, "", {}, ""},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    LwScene s;
    NodeWithMaps(s, row.nodeA);
    NodeWithMaps(s, row.nodeB);
    ProbeUtil u;
    // The choice has to be in place before IniScene, which builds the list and settles the choice
    // in one go.
    TagValueAs<StringCell>(u, UVUtil::TAG_UV_MAP_POINTER)->value.SetString(row.chosen);
    SSlave<Scene> ref;
    ref = &s;
    u.IniScene(ref);
    EXPECT_EQ(List(u), row.list);
    EXPECT_EQ(Chosen(u), row.after);
  }
  // The refresh of a dirty choice: a new unlisted name joins the list.
  LwScene s;
  NodeWithMaps(s, {"b"});
  ProbeUtil u;
  SSlave<Scene> ref;
  ref = &s;
  u.IniScene(ref);
  // This refresh comes before the change, so what the next one does is due to the new choice.
  u.Refresh();
  Tag* chosen = u.TagAt(UVUtil::TAG_UV_MAP_POINTER);
  chosen->Dirty();
  TagValueAs<StringCell>(chosen)->value.SetString("a");
  u.Refresh();
  EXPECT_EQ(List(u), (Names{"a", "b"}));
  // The refresh must clear the mark it has acted on.
  EXPECT_FALSE(chosen->IsDirty());
}

TEST_F(UVUtilTest, ChosenMaterialsFollowTheScenesList) {
  // Unlike a UV map, a material that is not listed is not added: in the second row "Stone" is
  // replaced by "Brick", the first name after sorting, while the listed "Wood" stays.
  const struct {
    const char* what;
    Names scene;
    const char* apply;
    const char* only;
    const char* wantApply;
    const char* wantOnly;
  } table[] = {
      {"an empty list empties both", {}, "Brick", "Wood", "", ""},
      {"a listed name stays", {"Wood", "Brick"}, "Wood", "Stone", "Wood", "Brick"},
      {"empty names take the first", {"Wood", "Brick"}, "", "", "Brick", "Brick"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // The options hold the last choices; a new utility starts from them.
    SetMat(UVUtilOptTag(UVUtilOpt::TAG_APPLY_MAT), row.apply);
    SetMat(UVUtilOptTag(UVUtilOpt::TAG_ONLY_MAT), row.only);
    // Must come after the options are set, because the utility copies its start values from them
    // on construction. The check that follows sees the copied name before any scene has been
    // scanned.
    ProbeUtil u;
    EXPECT_EQ(Mat(u, UVUtil::TAG_APPLY_MAT), row.apply);
    MaterialScene s;
    s.materials = row.scene;
    SSlave<Scene> ref;
    ref = &s;
    u.IniScene(ref);
    EXPECT_EQ(Mat(u, UVUtil::TAG_APPLY_MAT), row.wantApply);
    EXPECT_EQ(Mat(u, UVUtil::TAG_ONLY_MAT), row.wantOnly);
    const auto* list = TagValueAs<MaterialsCell>(u, UVUtil::TAG_MATERIALS);
    ASSERT_EQ(list->value.count, int(row.scene.size()));
    if (list->value.count == 2) EXPECT_STREQ(list->value.items[0]->NameP(), "Brick") << "sorted";
  }
  // Rescanning reads the scene again and leaves the choices to the next refresh.
  MaterialScene s;
  ProbeUtil u;
  SSlave<Scene> ref;
  ref = &s;
  // The scene has no materials yet, so the single entry expected at the end can only come from the
  // rescan.
  u.IniScene(ref);
  s.materials = {"Tile"};
  UVUtil_RescanMaterials rescan;
  u.Processing(rescan);
  EXPECT_EQ(TagValueAs<MaterialsCell>(u, UVUtil::TAG_MATERIALS)->value.count, 1);
}

// ---------------------------------------------------------------- names, edits, box, outlines

TEST_F(UVUtilTest, ANewNameFromTheDialogOrOneAtTheNextEdit) {
  meshfix::RecordingStore store;
  OneQuad(store);
  GObj obj(store);
  Node node(*scene, &obj, 4);
  ProbeUtil u;
  UVUtil_NewUvMap ask;
  // Typed.
  host.postScripts.push_back([](memhost::XPanel& p) {
    // The name field is the dialog's first control. Returning 1 accepts the dialog; the script
    // further down returns 0 to cancel it.
    p.SetString(p.controls[0].id, "Stone");
    return 1;
  });
  u.Processing(ask);
  EXPECT_EQ(Chosen(u), "Stone");
  // The dirty mark is what lets the next refresh add the new name to the list.
  EXPECT_TRUE(u.TagAt(UVUtil::TAG_UV_MAP_POINTER)->IsDirty());
  // Cancelled: no name, and with none listed the next edit writes "1" and keeps it.
  host.postScripts.push_back([](memhost::XPanel&) { return 0; });
  // Cancelling does not keep the earlier "Stone"; the choice becomes empty.
  u.Processing(ask);
  EXPECT_EQ(Chosen(u), "");
  // With an empty choice and an empty list the edit has to supply a name itself. It must reach the
  // mapping and be stored as the choice, so that later edits go to the same map.
  u.Modify(node, 0, *scene);
  EXPECT_EQ(u.names, (Names{"1"}));
  EXPECT_EQ(Chosen(u), "1");
  EXPECT_EQ(ErrorBoxes(), 0u);

  // A node whose edit gives no object calls no mapping.
  Node empty(*scene, nullptr, 2);
  u.Modify(empty, 0, *scene);
  // Still the one entry from the edit before, so the mapping was not called for the empty node.
  EXPECT_EQ(u.names.size(), 1u);
}

TEST_F(UVUtilTest, TheBoxShowsOncePerChoiceAcrossUtilities) {
  ProbeUtil a;
  // The second utility is of another class, so a shown-once mark kept inside a utility or its
  // class would give two boxes. The two nodes differ in kind as well.
  std::unique_ptr<Cell> b(Cell::CreateByKey(RandUVUtil::SKEY));
  ASSERT_NE(b, nullptr);
  Node n1(*scene, nullptr, 3), n2(*scene, nullptr, 0);
  a.Modify(n1, 0, *scene);
  static_cast<UVUtil*>(b.get())->Modify(n2, 0, *scene);
  ASSERT_EQ(ErrorBoxes(), 1u);
  EXPECT_EQ(host.messages.back().line1, std::string(UV_UTIL_ERROR_TITLE));
  EXPECT_EQ(host.messages.back().line2, std::string(UV_UTIL_ERROR_TEXT));
  // A new choice allows the box again: the total goes from 1 to 2 even though n1 has been refused
  // before.
  scene->BeginChoice(0, SSlave<Choice>());
  static_cast<UVUtil*>(b.get())->Modify(n1, 0, *scene);
  EXPECT_EQ(ErrorBoxes(), 2u);
  // Neither node has an object, so the edit stops before the mapping.
  EXPECT_TRUE(a.names.empty());
}

TEST_F(UVUtilTest, OutlinesCloseInColourTwo) {
  ProbeUtil u;
  auto* c = new VectorArray<V3, double>();
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1)}) c->Add(p, 3);
  // The utility takes ownership of the point array, so the test does not delete it.
  u.outlines.AddOwned(c, 1);
  LineViewport vp;
  u.Draw(vp, *scene);
  // Three points give three segments: two between neighbours and the closing one, which is the
  // last drawn.
  ASSERT_EQ(vp.drawn.size(), 3u);
  EXPECT_EQ(vp.drawn[2].a, V3(0, 0, 1));
  EXPECT_EQ(vp.drawn[2].b, V3(0, 0, 0)) << "the last back to the first";
  for (const auto& l : vp.drawn) EXPECT_EQ(l.col, 2);
}

TEST_F(UVUtilTest, TheBlockWithAndWithoutPrefer) {
  for (bool prefer : {true, false}) {
    panelfix::DescribingPanel panel;
    s_PanGenHelper gen(panel);
    UVUtil::AddUvMatPanel(panel, gen, prefer);
    std::vector<std::string> got;
    for (const auto& c : panel.calls) got.push_back(c.kind + " " + c.label);
    // Without Prefer, the row with its switch and material combo gives way to two hidden entries;
    // the rest of the block is the same.
    const std::vector<std::string> want =
        prefer ? std::vector<std::string>{"group Materials", "bool Apply", "combo ", "row ", "bool Prefer", "combo ",
                                          "end ", "btn Rescan Materials", "sep ", "group UV Maps", "combo UV Map",
                                          "btn Create UV Map", "sep "}
               : std::vector<std::string>{"group Materials", "bool Apply", "combo ", "hidden ", "hidden ",
                                          "btn Rescan Materials", "sep ", "group UV Maps", "combo UV Map",
                                          "btn Create UV Map", "sep "};
    EXPECT_EQ(got, want);
    // The two layouts first differ at index 3, so index 1 is the Apply switch and index 2 its
    // material in both.
    EXPECT_NE(panel.calls[2].cond, nullptr) << "the material only while Apply is on";
    // A find from position 0 that yields 0 is a prefix test.
    EXPECT_EQ(panel.calls[1].path.rfind("UVUtil(", 0), 0u) << "paths from the utility";
  }
}

// ---------------------------------------------------------------- the random utility

TEST_F(UVUtilTest, RandomUtilityFromTheClassTable) {
  // Set before the utility is made, because its data starts from the options; the 0.5 is looked
  // for further down.
  static_cast<DblCell*>(RandUVOptTag(RandUVOpt::TAG_SCALE)->value.object)->value = 0.5;
  // The caller owns what the factory returns, hence the unique_ptr.
  std::unique_ptr<Cell> c(Cell::CreateByKey(RandUVUtil::SKEY));
  ASSERT_NE(c, nullptr);
  auto& u = *static_cast<RandUVUtil*>(c.get());
  EXPECT_STREQ(u.CellName(), "RandUVUtil");
  EXPECT_EQ(u.BaseCellSKey(), UVUtil::SKEY);
  EXPECT_STREQ(u.StartNote(), "Random UV");
  EXPECT_EQ(u.ModifyFlag(), 24u);
  ASSERT_EQ(u.tags.count, 10);
  const char* names[] = {"SetSuggest", "UvMapPointer", "UvMaps", "Apply", "Only",
                         "ApplyMat", "OnlyMat", "Materials", "Data", "Pan"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_STREQ(u.TagAt(i)->name.Text(), names[i]);
    EXPECT_EQ(RandUVUtil::StatTagFind1154(names[i]), i);
  }
  // "Scale" lies one level down, in the cell held by the "Data" tag, so the utility's own lookup
  // must not find it.
  EXPECT_EQ(RandUVUtil::StatTagFind1154("Scale"), -1);
  u.AllocTags();
  EXPECT_EQ(u.tags.count, 10);
  auto* pan = static_cast<NumPanel*>(u.PanelM());
  ASSERT_NE(pan, nullptr);
  ASSERT_EQ(pan->roots.count, 2);
  EXPECT_EQ(pan->roots.items[1]->mode, ROOT_PATH_SETTINGS);
  EXPECT_EQ(Cell::CreateByKey(UVUtil::SKEY), nullptr) << "the base is made by no key";

  // The ranges start from "RandUV" and a change reaches it.
  auto* data = TagValueAs<RandUVOpt>(u, RandUVUtil::TAG_DATA);
  Tag* scale = data->TagAt(RandUVOpt::TAG_SCALE);
  EXPECT_EQ(TagValueAs<DblCell>(scale)->value, 0.5);
  // The order matters: the option link is set up first, then the value is written, then the tag is
  // marked dirty because a direct write does not announce itself, and the options' refresh carries
  // 0.25 across.
  u.FocusOptTags();
  TagValueAs<DblCell>(scale)->value = 0.25;
  scale->Dirty();
  g_opt.object->Refresh();
  EXPECT_EQ(static_cast<DblCell*>(RandUVOptTag(RandUVOpt::TAG_SCALE)->value.object)->value, 0.25);
}

TEST(RandUVUtilPanel, FourRanges) {
  panelfix::DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeRandUVUtilPanel(panel, gen);
  // Offsets are unbounded, the rotation spans half a turn either way in radians, and the scale may
  // not go below 0.
  const struct {
    const char* label;
    const char* tag;
    int unit;
    double min, max;
  } table[] = {
      {"Offset U", "PosU", 1, -DBL_MAX, DBL_MAX},
      {"Offset V", "PosV", 1, -DBL_MAX, DBL_MAX},
      {"Rotate UV", "Rotate", 2, -kPi, kPi},
      {"Scale UV", "Scale", 3, 0, DBL_MAX},
  };
  ASSERT_EQ(panel.calls.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& c = panel.calls[i];
    EXPECT_EQ(c.label, table[i].label);
    EXPECT_EQ(c.kind, "dbl");
    EXPECT_EQ(c.unit, table[i].unit);
    EXPECT_EQ(c.min, table[i].min);
    EXPECT_EQ(c.max, table[i].max);
    EXPECT_EQ(c.cond, nullptr);
    EXPECT_EQ(c.path.rfind("RandUVUtil(", 0), 0u) << c.path;
    // The arrow and the opening bracket enclose the tag name, so a longer name that merely
    // contains it does not match.
    EXPECT_NE(c.path.find(std::string("->") + table[i].tag + "("), std::string::npos) << c.path;
  }
}

// A store that records, per polygon written, its UVs in every map.
class UvStore : public meshfix::RecordingStore {
 public:
  std::vector<std::vector<std::string>> mapNames;  // per write call
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override {
    // The base still records the write, so polWrites and mapNames grow together and share their
    // indices.
    RecordingStore::WritePolys(pols, maps, subset);
    std::vector<std::string> n;
    for (int m = 0; m < maps.count; ++m) n.push_back(maps.items[m]->name.Text());
    mapNames.push_back(n);
  }
};

TEST_F(UVUtilTest, RandomUtilityAddsTheMapRewritesTheFacesAndDrawsFourPerPiece) {
  UvStore store;
  // Takes point ids 0 to 3, so the triangle's points become 4 to 6. Sharing no point with the quad
  // is what makes it a piece of its own.
  OneQuad(store);
  // A second piece apart from the first.
  for (const V3& p : {V3(5, 0, 0), V3(6, 0, 0), V3(6, 0, 1)}) store.inPnts.Add(p, 4);
  DynamicArray<int>& e = store.inElems.AddEmptyM(1);
  for (int id : {4, 5, 6}) e.Add(id, 4);
  GObj obj(store);
  Node node(*scene, &obj, 4);
  std::unique_ptr<Cell> c(Cell::CreateByKey(RandUVUtil::SKEY));
  auto& u = *static_cast<RandUVUtil*>(c.get());
  // The store has no map of this name, so the edit has to add it.
  TagValueAs<StringCell>(u, UVUtil::TAG_UV_MAP_POINTER)->value.SetString("fresh");
  // Must be alive before and during the edit, so that the utility's random numbers come from the
  // counted source.
  SeededSeam seam(5);
  u.Modify(node, 0, *scene);
  // Two pieces with four draws each give 8. Drawing per polygon would give the same total here,
  // since each piece has one polygon.
  EXPECT_EQ(CountingRandom::draws, 8);
  // Both old elements are removed and written again with their new UVs, which is why the writes
  // below cover the whole mesh.
  EXPECT_EQ(store.removed, (std::vector<int>{0, 1}));
  ASSERT_EQ(store.polWrites.size(), 2u) << "one write per piece";
  for (const auto& names : store.mapNames) EXPECT_EQ(names, (std::vector<std::string>{"fresh"}));
  // The random utility leaves no outlines to draw.
  EXPECT_EQ(u.outlines.count, 0);
}

}  // namespace

}  // namespace u_v_util_test
