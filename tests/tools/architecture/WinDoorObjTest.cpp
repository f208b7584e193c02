// The window-and-door object made from the registry: its tags and older data, the quarter-turn
// message, the rebuild from the drawn rectangle and the layers' shapes, the offset tests, the
// drill body drawn in the rectangle's frame, and its panel description with the conditions.
#include "tools/architecture/WinDoorObj.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../construction/ToolHarness.h"
#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "document/LayerFixture.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "support/HostFaces.h"
#include "tools/framework/CsTool.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "support/RecordingViewport.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WinDoorOpt.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/library/Lib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"
#include "view/Ucs.h"

namespace win_door_obj_test {

using V3 = Vec3<double>;

// A node that notes every name it is given.
class NamingWrap : public doctest::PlainWrap {
 public:
  // Names in the order given, a null text noted as an empty string. back() is the latest name, and
  // the size before and after a rebuild tells whether that rebuild named the node.
  std::vector<std::string> names;
  NamingWrap(Scene& s, GObj* o) : PlainWrap(s, o) {}
  void SetNodeName(const DynamicString<char>& name) override { names.emplace_back(name.Text() ? name.Text() : ""); }
};

// The object over the options, its rectangle drawn in the stand-in host's top view, its shapes in
// a preset root of its own: "win.s3d" and "win2.s3d" (kind 0), "deep.s3d" (kind 1) and "plain.s3d" (no kind) in
// the window library, "door.s3d" (kind 1) in the door library.
class WinDoorObjTest : public constrtest::ToolHarness {
 protected:
  // Folder made anew by SetUp for each test and removed whole by TearDown.
  std::string root;
  HCell holder;  // owns the preset path tag the library tree follows
  LwElements el;
  std::unique_ptr<WinDoorObj> obj;
  std::unique_ptr<NamingWrap> wrap;

  // The steps depend on each other: shapes are on disk before a library looks at the folder, the
  // library exists before the object is made, and DefaultTags() gives the object its tags before
  // IniObj() works with them.
  void SetUp() override {
    ToolHarness::SetUp();
    // mkdtemp replaces the X's in place, so the template must be a writable array, and root is
    // taken from it only after the call.
    char tmpl[] = "/tmp/kelbo_windoor_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    shape_build::MakeTypeFolders(root);
    // The second argument of these calls is the library type, 3 for windows and 4 for doors. The
    // last is the part kind the offset tests depend on, with -1 for a shape that gives none.
    SaveShape(3, "win.s3d", 0);
    SaveShape(3, "win2.s3d", 0);
    SaveShape(3, "deep.s3d", 1);
    SaveShape(3, "plain.s3d", -1);
    SaveShape(4, "door.s3d", 1);
    Tag* preset = holder.AddTag("PresetPath", new StringCell());
    static_cast<StringCell*>(preset->value.object)->value.SetString(root.c_str());
    // The library in place is dropped before the pointer is set to one that follows the tag held
    // by holder.
    g_lib.ResetObj();
    g_lib.object = new Lib(*preset);
    obj.reset(static_cast<WinDoorObj*>(Cell::CreateByKey(WinDoorObj::SKEY)));
    ASSERT_NE(obj, nullptr);
    obj->DefaultTags();
    obj->IniObj();
    wrap = std::make_unique<NamingWrap>(*scene, obj.get());
    // The object reaches its node through this raw pointer, so the wrap has to last as long as the
    // object does.
    obj->node = wrap.get();
  }
  void TearDown() override {
    // The object goes before the wrap its node pointer refers to. The library is then reset while
    // holder still owns the tag it follows, and only after that is the folder deleted.
    obj.reset();
    wrap.reset();
    g_lib.ResetObj();
    std::system(("rm -rf '" + root + "'").c_str());
    ToolHarness::TearDown();
  }
  // Hands the harness the object's own rectangle tool, so the stroke in Draw() fills the rectangle
  // that AllocWindoor() builds from.
  CsTool& Driven() override { return *obj->RecT(); }

  // Writes a unit cube with a square outline as a shape file. The outline repeats its first point
  // to close, so it has five points for four sides.
  void SaveShape(int type, const char* name, int kind) {
    Shape3D s(el, e_LibType(type));
    shape_build::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) s.outline.Add(p, 8);
    s.partKind = kind;
    // The cube is 1 deep but the stated dimension is 0.1 deep. A rebuilt layer that measures 0.1
    // therefore follows the dimension and not the extents of the body.
    s.dimension = V3(1, 1, 0.1);
    // The box is computed from the polygons, so this has to come after AddBox and before the save.
    s.polys.CalcBox(s.box);
    ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, type, name).c_str()));
  }
  WinDoorObjOpt& Data() { return *obj->Data(); }
  // An integer, enumeration or switch of "Data".
  void SetInt(int tag, int v) {
    // Marks the tag as changed, then writes by cell type: a BoolCell takes v != 0, so 2 becomes
    // true, while another cell takes the integer unchanged.
    Data().TagAt(tag)->Dirty();
    if (BoolCell* b = TagValueAs<BoolCell>(Data(), tag))
      b->value = v != 0;
    else
      *Data().TagAt(tag)->IntM() = v;
  }
  int Int(int tag) { return Data().TagAt(tag)->Int(); }
  // Layer must be 0, 1 or 2; it indexes the table of view tags directly.
  WinDoorView& View(int layer) {
    const int tags[3] = {WinDoorObjOpt::TAG_VIEW0, WinDoorObjOpt::TAG_VIEW1, WinDoorObjOpt::TAG_VIEW2};
    return *TagValueAs<WinDoorView>(Data(), tags[layer]);
  }
  // The layer's view on file of the window (0) or door (1) library; an empty name chooses none.
  void Choose(int layer, int library, const char* file) {
    // Only library 1 means doors here; any other number edits the window reference.
    WinDoorView& v = View(layer);
    *v.TagAt(WinDoorView::TAG_OWN_OPTI)->IntDirt() = library;
    // The new library choice is settled before its file reference is edited. The reference is then
    // marked as changed and refreshed in turn, so that the view takes up the new file.
    v.Refresh();
    LibOpt& ref = library == 1 ? v.DoorOptM() : v.WinOptM();
    ref.DirM().SetString("F");
    ref.FileM().SetString(file);
    v.TagAt(library == 1 ? WinDoorView::TAG_DOOR_OPT : WinDoorView::TAG_WIN_OPT)->Dirty();
    v.Refresh();
  }
  // The 1 x 1.2 rectangle drawn on the ground.
  void Draw() { Stroke(V3(0, 0, 0), V3(1, 0, 1.2)); }
};

TEST_F(WinDoorObjTest, RegistryMakesItWithItsTagsAndRules) {
  WinDoorObj& o = *obj;
  // The keys are written out as literals, so a change to the class's own SKEY constant fails here
  // instead of passing unnoticed.
  EXPECT_EQ(o.CellSKey(), 0x486a9a4767c48227ull);
  EXPECT_EQ(o.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(o.CellName(), "WinDoorObj");
  EXPECT_EQ(TagNames(o), (std::vector<std::string>{"SetSuggest", "UV", "RecT", "Data", "Pan"}));
  // Looking up a tag's name must give its position in the list, which is what lets the TAG_
  // constants serve as indices.
  for (int i = 0; i < WinDoorObj::TAG_COUNT; ++i) EXPECT_EQ(WinDoorObj::StatTagFind(o.tags.items[i]->name.Text()), i);
  EXPECT_EQ(WinDoorObj::StatTagFind("Lib"), -1);
  EXPECT_EQ(o.Data()->CellSKey(), WinDoorObjOpt::SKEY);
  EXPECT_TRUE(o.initialised);
  EXPECT_STREQ(o.StartNote(), "Create WinDoor");
  EXPECT_EQ(o.ToolM(), o.RecT());
  EXPECT_EQ(o.CSysOwner(), 0);
  EXPECT_EQ(o.RecT()->Corn()->TagAt(RectCorn::TAG_ENABLED)->Int(), 1);
  // Compares addresses: the rectangle tool and the object's data share one size record, so a size
  // drawn or edited through either is seen by both.
  EXPECT_EQ(o.RecT()->SizeRec(), TagValueAs<RectToolSize>(Data(), WinDoorObjOpt::TAG_SIZE)) << "the object's size";

  // One lookup in the table of older tags: entry is the index expected for that name and version,
  // or -1 when no rule applies.
  struct Rule {
    double version;
    const char* name;
    unsigned long long key;
    int entry;
  };
  // The version limits differ by name: "ParentName" matches at 5.5 but no longer at 5.51, while
  // "ShapeInstances" still matches at 5.5103. Neither "Pan" nor "ShapeInstances" matches at
  // 2018.1.
  for (const Rule& r : {Rule{5.5103, "Pan", ObjPanel::SKEY, 1}, Rule{5.5103, "ShapeInstances", ec_PolInst::SKEY, 2},
                        Rule{5.5, "ShapeInstances", ec_PolInst::SKEY, 2}, Rule{2018.1, "Pan", ObjPanel::SKEY, -1},
                        Rule{2018.1, "ShapeInstances", ec_PolInst::SKEY, -1},
                        Rule{5.5, "ParentName", StringCell::SKEY, 0}, Rule{5.51, "ParentName", StringCell::SKEY, -1}}) {
    EXPECT_EQ(o.LegacyTagFindByVerName(r.version, r.name, LEGACY_ANY_DELTA), r.entry) << r.name << " " << r.version;
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(r.version, r.name, r.key, LEGACY_ANY_DELTA), r.entry) << r.name;
    // A key of the wrong type must be refused even where name and version match, so data of
    // another type is not taken for the old tag.
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(r.version, r.name, IntCell::SKEY + 1, LEGACY_ANY_DELTA), -1) << r.name;
  }
  // The older panel and instance switch are read and go nowhere.
  celltest::ByteImage data;
  // The image holds the record count first, then for each record its name, type key, payload and
  // version text.
  data.I32(2)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("ShapeInstances", ec_PolInst::SKEY, celltest::ByteImage().I32(1), "5.510300");
  WinDoorObj old;
  ASSERT_TRUE(ImportAt(old, data, 5.5103));
  EXPECT_EQ(old.tags.count, WinDoorObj::TAG_COUNT);
  // The old "Pan" has the same name as a current tag, so the name alone can't tell them apart. The
  // current tag must not end up holding the old panel type.
  EXPECT_NE(old.TagAt(WinDoorObj::TAG_PAN)->value.object->CellSKey(), ObjPanel::SKEY);
}

// A new object starts from the options' drill and layer settings and the rectangle's orientation;
// the dimension switch stays its own.
TEST_F(WinDoorObjTest, NewObjectFollowsTheOptionsDrillAndLayers) {
  int scratch = 0;
  // This is the live options record, not a copy, so the writes below are what the next new object
  // starts from.
  WinDoorObjOpt& opt = *g_opt.object->ChildAs<WinDoorObjOpt>(Opt::StatTagFind910("WinDoor", scratch));
  *opt.TagAt(WinDoorObjOpt::TAG_DRILL_MODE)->IntM() = 2;
  *opt.TagAt(WinDoorObjOpt::TAG_ROT1)->IntM() = 3;
  *opt.TagAt(WinDoorObjOpt::TAG_SHOW_DIM)->IntM() = 1;
  *opt.TagAt(WinDoorObjOpt::TAG_ORIENT_HV)->IntM() = 1;
  TagValueAs<DblCell>(opt, WinDoorObjOpt::TAG_OFFSET2)->value = 0.25;
  // A second object is needed because the fixture's own was initialised in SetUp, before these
  // options were changed.
  std::unique_ptr<WinDoorObj> fresh(static_cast<WinDoorObj*>(Cell::CreateByKey(WinDoorObj::SKEY)));
  fresh->DefaultTags();
  fresh->IniObj();
  const WinDoorObjOpt& d = *fresh->Data();
  EXPECT_EQ(d.TagAt(WinDoorObjOpt::TAG_DRILL_MODE)->Int(), 2);
  EXPECT_EQ(d.TagAt(WinDoorObjOpt::TAG_ROT1)->Int(), 3);
  EXPECT_EQ(TagValueAs<DblCell>(d, WinDoorObjOpt::TAG_OFFSET2)->value, 0.25);
  EXPECT_EQ(d.TagAt(WinDoorObjOpt::TAG_SHOW_DIM)->Int(), 0) << "not connected";
  // Asked of the rectangle tool and not of the data, since the orientation has to reach the tool
  // that draws.
  EXPECT_EQ(fresh->RecT()->OrientHV(), 1) << "the rectangle's orientation is the options'";
}

TEST_F(WinDoorObjTest, QuarterTurnMessagesTurnOnlyTheirLayer) {
  const auto send = [&](int layer) {
    // The message carries only the layer number; the handler adds one quarter turn to that layer.
    WinDoorObj_Rot90 m;
    m.value = layer;
    obj->Processing(m);
  };
  const auto turns = [&] {
    return std::vector<int>{Int(WinDoorObjOpt::TAG_ROT0), Int(WinDoorObjOpt::TAG_ROT1), Int(WinDoorObjOpt::TAG_ROT2)};
  };
  const std::vector<int> start = turns();
  // 3 is the first number past the last layer, and the negative values would index before the
  // first. Each must leave all three turns as they were.
  for (int bad : {3, -1, INT_MIN}) {
    send(bad);
    EXPECT_EQ(turns(), start) << bad;
  }
  // Four messages go once round from 0 back to 0, and the other two layers are compared each time
  // with their starting values.
  for (int want : {1, 2, 3, 0}) {
    send(1);
    EXPECT_EQ(turns(), (std::vector<int>{start[0], want, start[2]}));
  }
  // INT_MAX leaves 3 when divided by 4, so the next quarter turn is 0. Adding one before reducing
  // would overflow the int.
  SetInt(WinDoorObjOpt::TAG_ROT2, INT_MAX);
  send(2);
  EXPECT_EQ(Int(WinDoorObjOpt::TAG_ROT2), 0) << "no overflow on the way round";
}

TEST_F(WinDoorObjTest, RebuildPlacesTheLayersInTheRectanglesFrame) {
  // The size comes from the drawn rectangle, so without one the rebuild reports false.
  EXPECT_FALSE(obj->AllocWindoor(*wrap)) << "no rectangle yet";
  Choose(0, 0, "win.s3d");
  Draw();
  ASSERT_TRUE(obj->AllocWindoor(*wrap));
  // One box shape gives six faces. Layer 0 is not switched on here, so this also relies on it
  // being enabled from the start.
  ASSERT_EQ(obj->polys.pols.count, 6);
  EXPECT_EQ(wrap->names.back(), "win.s3d");
  EXPECT_EQ(obj->drill.object, nullptr) << "no parent: no wall, no drill body";
  // The shape spans the rectangle about the frame's centre, 0.1 deep.
  BBox<double> box;
  // Measured in the rectangle's frame with the origin at its centre: for the 1 by 1.2 rectangle x
  // runs from -0.5 to 0.5, so its two limits add up to 0.
  obj->polys.CalcBox(box);
  EXPECT_NEAR(box.max.x - box.min.x, 1.0, 1e-9);
  EXPECT_NEAR(box.max.y - box.min.y, 1.2, 1e-9);
  EXPECT_NEAR(box.max.z - box.min.z, 0.1, 1e-9);
  EXPECT_NEAR(box.min.x + box.max.x, 0, 1e-9);

  // Each layer on its own: the name follows layer 0 only, an empty view places nothing.
  struct Case {
    const char* name;
    std::function<void()> set;
    int pols;
    const char* node;  // null: not named
  };
  // The cases run in order on one object and keep each other's settings. Layer 1 stays on from the
  // first case, so the second counts two boxes of six faces, 12 in all.
  const Case cases[] = {
      {"layer 1 alone", [&] {
         SetInt(WinDoorObjOpt::TAG_ENABLED0, 0);
         SetInt(WinDoorObjOpt::TAG_ENABLED1, 1);
         Choose(1, 1, "door.s3d");
       }, 6, nullptr},
      {"layers 0 and 1", [&] {
         SetInt(WinDoorObjOpt::TAG_ENABLED0, 1);
         Choose(0, 0, "win.s3d");
       }, 12, "win.s3d"},
  };
  for (const Case& c : cases) {
    c.set();
    // Taken before the rebuild, so that only names given by this case count.
    const size_t named = wrap->names.size();
    // The previous case's geometry is dropped first, so the polygon count belongs to this case
    // alone.
    obj->ResetGeom();
    ASSERT_TRUE(obj->AllocWindoor(*wrap)) << c.name;
    EXPECT_EQ(obj->polys.pols.count, c.pols) << c.name;
    if (c.node) {
      ASSERT_EQ(wrap->names.size(), named + 1) << c.name;
      EXPECT_EQ(wrap->names.back(), c.node) << c.name;
    } else {
      EXPECT_EQ(wrap->names.size(), named) << c.name;
    }
  }
}

TEST_F(WinDoorObjTest, SidesNotAboveTheThresholdAreRefused) {
  Choose(0, 0, "win.s3d");
  Draw();
  RectTool& t = *obj->RecT();
  const double thresh = t.CalcThresh();
  for (int side : {RectToolSize::TAG_X, RectToolSize::TAG_Y}) {
    // A reference into the live size record, so each write below is what the next rebuild reads.
    double& v = TagValueAs<DblCell>(*t.SizeRec(), side)->value;
    const double kept = v;
    // A side exactly at the threshold is refused and one larger by a billionth part is accepted,
    // which pins the comparison as strict.
    v = thresh;
    EXPECT_FALSE(obj->AllocWindoor(*wrap)) << side;
    v = thresh * (1 + 1e-9);
    EXPECT_TRUE(obj->AllocWindoor(*wrap)) << side;
    // Put back so that the second pass tests the other side with this one at its drawn length.
    v = kept;
  }
}

TEST_F(WinDoorObjTest, OffsetAppliesToLoadedFrontShapesOfAnEnabledLayer) {
  struct Case {
    const char* name;
    int layer, library;
    const char* file;
    bool enabled, load, want;
  };
  // An offset needs four things at once: the layer on, the window library, the shape loaded and
  // its kind 0. The unloaded case takes "win2.s3d", which no other case uses, so an earlier load
  // can't make it pass for loaded.
  const Case cases[] = {
      {"front shape", 0, 0, "win.s3d", true, true, true},
      {"layer switched off", 0, 0, "win.s3d", false, true, false},
      {"not loaded yet", 1, 0, "win2.s3d", true, false, false},
      {"front-back shape", 1, 0, "deep.s3d", true, true, false},
      {"no kind given", 2, 0, "plain.s3d", true, true, false},
      {"door library", 2, 1, "door.s3d", true, true, false},
      {"layer 2 front shape", 2, 0, "win.s3d", true, true, true},
  };
  const int enabled[3] = {WinDoorObjOpt::TAG_ENABLED0, WinDoorObjOpt::TAG_ENABLED1, WinDoorObjOpt::TAG_ENABLED2};
  for (const Case& c : cases) {
    SetInt(enabled[c.layer], c.enabled);
    Choose(c.layer, c.library, c.file);
    // Loads the shape. The offset test doesn't do so itself, which is why the case without this
    // call expects false.
    if (c.load) View(c.layer).ShapeDeferMP();
    EXPECT_EQ(obj->IsOffsetLib(c.layer), c.want) << c.name;
    const bool named[3] = {obj->IsOffsetLib0(), obj->IsOffsetLib1(), obj->IsOffsetLib2()};
    // Only the tested layer's entry is compared, since the other layers still hold whatever
    // earlier cases left in them.
    EXPECT_EQ(named[c.layer], c.want) << c.name << ", the layer's own test";
  }
}

TEST_F(WinDoorObjTest, DrillBodyIsDrawnWhileDrillingIsOn) {
  Draw();
  // Records the lines drawn so that they can be counted by colour.
  RecordingViewport view(1, 0.01);
  // The rectangle's own guides share the colour: count what the drill body adds to them.
  const auto drawn = [&](int mode) {
    SetInt(WinDoorObjOpt::TAG_DRILL_MODE, mode);
    view.Clear();
    obj->Draw(view, *scene);
    return view.CountLines(e_Col(6));
  };
  // Counted with drilling on but no drill body yet, so this is the rectangle's share alone.
  const int guides = drawn(1);
  obj->drill.object = new Polys(obj->elements);
  // A flat quad has four edges, hence exactly four more lines in modes 1 and 2 and none in mode 0.
  shape_build::AddFlatQuad(*obj->drill.object, 0, 1, 0, 1, 0);
  EXPECT_EQ(drawn(0), guides);
  EXPECT_EQ(drawn(1), guides + 4);
  EXPECT_EQ(drawn(2), guides + 4);
}

// A wall object whose frame is its own: moved and turned a quarter about the world's Y, of the
// handedness of a tool's frame (the rectangle's too).
class FramedTool : public CsTool {
 public:
  CSys<double> frame;
  bool CalcToolCSys(CSys<double>& out) override {
    out = frame;
    return true;
  }
};
// Presents itself as an object with a tool, so that its coordinate system is the frame set by the
// test. Both accessors return the same member.
class FramedWall : public GObj {
 public:
  using GObj::GObj;
  FramedTool tool;
  int CSysOwner() const override { return 0; }
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
};

// The drill body lies in the rectangle's frame; written into a wall of another frame, the hole is
// cut where the body is in the world, read in the wall's own coordinates.
TEST_F(WinDoorObjTest, ModifierDrillsTheWallWhereTheBodyIsInTheWorld) {
  Draw();
  CSys<double> from;
  ASSERT_TRUE(obj->CalcObjCSys(from));
  // A 0.2 x 0.6 prism through the rectangle's centre, long along its normal.
  obj->drill.object = new Polys(obj->elements);
  // The prism is 2 long and centred on the frame's origin, so it sticks out of both faces of a
  // slab 0.3 thick and the hole goes right through.
  shape_build::AddBox(*obj->drill.object, V3(-0.1, -0.3, -1), V3(0.1, 0.3, 1));
  const V3 centre = from.O;

  memhost::Host host;
  const LwGlobalFunc old = globalm;
  // Host calls go to the local host until the old table is put back at the end. Keep the checks in
  // between to EXPECT: an ASSERT would return early and leave globalm pointing at a host that is
  // gone.
  globalm = &memhost::Host::Global;
  host.SetLayers(1, {1});
  CSys<double> into;
  // A shifted origin and turned axes make a mix-up of the two frames show. The world point (5, 2,
  // -4), for example, is (1, 0, 0) in the wall's coordinates.
  into.O = V3(5, 2, -3);
  into.I = V3(0, 0, -1);
  into.J = V3(0, 1, 0);
  into.K = V3(-1, 0, 0);
  // The body's centre in the wall's coordinates and the wall's extents about it: a slab 0.3 thin
  // across the body's long direction, wide enough to hold the hole.
  const V3 local((centre - into.O).Dot(into.I), (centre - into.O).Dot(into.J), (centre - into.O).Dot(into.K));
  // The rectangle's normal in the wall's axes, signs dropped. For a rectangle on the ground it is
  // (0, 1, 0), which makes half (2, 0.15, 2): thin along the body and wide across it.
  const V3 along(std::fabs(from.K.Dot(into.I)), std::fabs(from.K.Dot(into.J)), std::fabs(from.K.Dot(into.K)));
  const V3 half = V3(2, 2, 2) - along * (2 - 0.15);
  // The box is given in the wall's own coordinates, because that is how the layer's points are
  // read.
  doctest::AddLayerBox(host, local - half, local + half);
  const double full = 8 * half.x * half.y * half.z;
  doctest::InLayerEdit(host, [&](LwElements& s) {
    FramedWall wall(s);
    wall.tool.frame = into;
    doctest::PlainWrap node(*scene, &wall);
    node.kind = 4;
    obj->WriteModifier(node, 1e-6);
  });
  std::vector<const memhost::Polygon*> faces;
  for (const memhost::Polygon* p : host.LivePolygons(0))
    if (p->type == HS_FACE) faces.push_back(p);
  // A closed surface shows that the hole got its inner walls and that no opening was left at its
  // rims.
  EXPECT_TRUE(hostfix::Closed(faces));
  // The slab holds 8 * 2 * 0.15 * 2 = 4.8, and the 0.2 by 0.6 hole through its 0.3 thickness takes
  // away 0.036, leaving 4.764.
  EXPECT_NEAR(hostfix::Volume(host, faces), full - 0.2 * 0.6 * 0.3, 1e-9);
  EXPECT_EQ(host.Failures(), "");
  globalm = old;
}

// ---- the panel description ----

TEST_F(WinDoorObjTest, PanelDescription) {
  // The second panel receives the snap sections alone. They also open the object's panel, so the
  // number of calls they make tells where the object's own rows begin.
  panelfix::DescribingPanel p, head;
  s_PanGenHelper gen(p), g0(head);
  DescribeWinDoorObjPanel(p, gen);
  Ucs::AddSnapPanel(head, g0, true, true);
  const size_t k = head.calls.size();
  std::vector<std::string> rows;
  // Kind and label are joined by a space, so a row without a label, such as "sep ", ends in one.
  for (size_t i = k; i < p.calls.size(); ++i) rows.push_back(p.calls[i].kind + " " + p.calls[i].label);
  const std::vector<std::string> want = {
      "group Wall", "enum Drill Mode", "dbl Drill Depth", "sep ", "row ", "bool Left Corner", "bool Right Corner",
      "end ", "group Size", "popupcell ", "dbl Width", "dbl Height", "sep ", "bool Show Dimension",
      "group Layer 0", "gx View0", "libview View0", "enum Library", "dbl Offset", "btn Rotate Shape 90",
      "group Layer 1", "bool Enabled", "gx View1", "libview View1", "enum Library", "dbl Offset",
      "btn Rotate Shape 90", "group Layer 2", "bool Enabled", "gx View2", "libview View2", "enum Library",
      "dbl Offset", "btn Rotate Shape 90", "group UV Maps"};
  // At least as many rows, not exactly: the UV group's own content follows and is not compared
  // here.
  ASSERT_GE(rows.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + want.size()), want);
  const auto& c = p.calls;
  // Offsets from k are positions in the list above: 14, 20 and 27 are the three layer groups. A
  // row added to or removed from the list moves every index after it.
  EXPECT_EQ(c[k + 14].path, "") << "layer 0 has no switch";
  EXPECT_TRUE(c[k + 14].flag2);
  // The row right after each of these two groups is its "Enabled" switch, so both must lead to the
  // same setting.
  for (size_t g : {k + 20, k + 27}) {
    EXPECT_FALSE(c[g].flag2);
    EXPECT_EQ(c[g].path, c[g + 1].path) << "the group's path is its layer's switch";
  }
  for (size_t i : {k + 18, k + 25, k + 32}) EXPECT_EQ(c[i].min, -DBL_MAX) << "offsets both ways";
  for (size_t i : {k + 2, k + 10, k + 11}) EXPECT_EQ(c[i].min, 0) << "depth and sizes from 0";
  EXPECT_EQ(c[k + 1].items, (std::vector<std::string>{"Off", "Auto", "User"}));
  EXPECT_EQ(c[k + 17].items, (std::vector<std::string>{"Window", "Door"}));
  std::vector<int> layers;
  // Searches all the calls, so it also shows that the layers' three buttons are the only ones.
  // Each index is the layer that its quarter-turn message names.
  for (const auto& call : c)
    if (call.kind == "btn") layers.push_back(call.messageIndex);
  EXPECT_EQ(layers, (std::vector<int>{0, 1, 2}));
  // Repeated calls must return the same panel and not build a new one.
  EXPECT_EQ(&WinDoorObj_GetNumPanel(), &WinDoorObj_GetNumPanel());
}

TEST_F(WinDoorObjTest, PanelConditionsFollowTheSettings) {
  panelfix::DescribingPanel p, head;
  s_PanGenHelper gen(p), g0(head);
  DescribeWinDoorObjPanel(p, gen);
  Ucs::AddSnapPanel(head, g0, true, true);
  // The nth call of that label past the snap sections.
  const auto find = [&](const std::string& label, int nth) {
    // The search is counted from 0, and nth goes down only on a matching label because && stops
    // earlier otherwise. "View1" with 1 is thus the second such row, the library view after the
    // "gx" one.
    for (size_t i = head.calls.size(); i < p.calls.size(); ++i)
      if (p.calls[i].label == label && nth-- == 0) return int(i);
    return -1;
  };
  // Both objects are given as roots for the data paths: the drill and layer settings live in the
  // object, the corner flags in its rectangle tool.
  p.AddTagsRootPath(*obj, ROOT_PATH_DATA);
  p.AddTagsRootPath(*obj->RecT(), ROOT_PATH_DATA);
  RectCorn& corn = *obj->RecT()->Corn();
  const auto corner = [&](int on, bool left, bool right) {
    *corn.TagAt(RectCorn::TAG_ENABLED)->IntM() = on;
    corn.ShowLeftCorn = left;
    corn.ShowRightCorn = right;
  };
  // Sets the switch, picks a window shape and loads it, since the offset condition can only tell
  // the kind of a loaded shape.
  const auto layer = [&](int l, int on, const char* file) {
    const int tags[3] = {WinDoorObjOpt::TAG_ENABLED0, WinDoorObjOpt::TAG_ENABLED1, WinDoorObjOpt::TAG_ENABLED2};
    SetInt(tags[l], on);
    Choose(l, 0, file);
    View(l).ShapeDeferMP();
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* label;
    int nth;
    bool want;
  };
  // The order matters: an empty step tests the state left by the case before it. "D layer off"
  // leaves layer 0 off, so the next case shows its view enabled even then. Layer 0 has no switch
  // row, so "Enabled" with 0 is the switch of layer 1.
  const std::vector<Case> cases = {
      {"A off", [&] { SetInt(WinDoorObjOpt::TAG_DRILL_MODE, 0); }, "Drill Depth", 0, false},
      {"A auto", [&] { SetInt(WinDoorObjOpt::TAG_DRILL_MODE, 1); }, "Drill Depth", 0, false},
      {"A user", [&] { SetInt(WinDoorObjOpt::TAG_DRILL_MODE, 2); }, "Drill Depth", 0, true},
      {"B corners off", [&] { corner(0, true, true); }, "Left Corner", 0, false},
      {"B flag", [&] { corner(1, true, false); }, "Left Corner", 0, true},
      {"C no flag", [&] { corner(1, true, false); }, "Right Corner", 0, false},
      {"C flag", [&] { corner(1, false, true); }, "Right Corner", 0, true},
      {"D front", [&] { layer(0, 1, "win.s3d"); }, "Offset", 0, true},
      {"D front-back", [&] { layer(0, 1, "deep.s3d"); }, "Offset", 0, false},
      {"D no kind", [&] { layer(0, 1, "plain.s3d"); }, "Offset", 0, false},
      {"D layer off", [&] { layer(0, 0, "win.s3d"); }, "Offset", 0, false},
      {"layer 0 view always", [] {}, "View0", 0, true},
      {"E off", [&] { layer(1, 0, "win.s3d"); }, "View1", 0, false},
      {"F off", [] {}, "View1", 1, false},
      {"G off", [] {}, "Library", 1, false},
      {"H off", [] {}, "Offset", 1, false},
      {"I off", [] {}, "Rotate Shape 90", 1, false},
      {"switch always", [] {}, "Enabled", 0, true},
      {"E on", [&] { layer(1, 1, "win.s3d"); }, "View1", 0, true},
      {"G on", [] {}, "Library", 1, true},
      {"H on", [] {}, "Offset", 1, true},
      {"I on", [] {}, "Rotate Shape 90", 1, true},
      {"J off", [&] { layer(2, 0, "win.s3d"); }, "View2", 0, false},
      {"N off", [] {}, "Rotate Shape 90", 2, false},
      {"K on", [&] { layer(2, 1, "deep.s3d"); }, "View2", 1, true},
      {"L on", [] {}, "Library", 2, true},
      {"M front-back", [] {}, "Offset", 2, false},
      {"M front", [&] { layer(2, 1, "win.s3d"); }, "Offset", 2, true},
  };
  // The panel is described once, before the loop, so every answer here has to come from the
  // settings as they stand when asked, not from those at the time of description.
  for (const Case& c : cases) {
    c.set();
    const int at = find(c.label, c.nth);
    // A missing row gives -1, which must stop the test before it becomes a huge unsigned index.
    ASSERT_GE(at, 0) << c.name;
    EXPECT_EQ(p.Enabled(size_t(at)), c.want) << c.name;
  }
}

}  // namespace win_door_obj_test
