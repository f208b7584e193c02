// The window's option cells: tags, first values and defaults, lookups, the derived values the
// window's geometry reads, streams, the options tree's "Window" child and the window presets.
#include "tools/architecture/WindowOpt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/stream/MemBlock.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/DialogServices.h"
#include "support/SnapFixtures.h"
#include "tools/architecture/ArchOpt.h"

namespace window_opt_test {

namespace fs = std::filesystem;

// Every tag as "name=value", nested nodes by their path, a colour as its three components.
void Dump(const HCell& c, const std::string& prefix, std::vector<std::string>& out) {
  // Nested cells are walked in place and give no line of their own, so comparing two dumps checks
  // names and order as well as values. to_string keeps six decimals, so a smaller difference
  // doesn't show.
  for (int i = 0; i < c.tags.count; ++i) {
    const Tag* t = c.TagAt(i);
    const std::string name = prefix + t->name.Text();
    if (const HCell* h = TagValueAs<HCell>(t)) {
      Dump(*h, name + ".", out);
      continue;
    }
    std::string v;
    if (const DblCell* d = TagValueAs<DblCell>(t))
      v = std::to_string(d->value);
    else if (const Vec3DCell* p = TagValueAs<Vec3DCell>(t))
      v = std::to_string(p->value.x) + "," + std::to_string(p->value.y) + "," + std::to_string(p->value.z);
    else if (const StringCell* s = TagValueAs<StringCell>(t))
      v = s->value.Text() ? s->value.Text() : "";
    else if (t->IntMP())
      v = std::to_string(*t->IntMP());
    out.push_back(name + "=" + v);
  }
}

std::vector<std::string> Dump(const HCell& c) {
  std::vector<std::string> out;
  Dump(c, "", out);
  return out;
}

// Every value below c moved off its default: integers and doubles to 3 + their index.
void Scramble(HCell& c) {
  // The index is the tag's place in its own cell and starts again at 0 in a nested one: GlassMat,
  // at 3, becomes (3, 6, 9), GlassThick, at 24, becomes 27.5, and HCount in WindowShape becomes 3.
  // A reset or stream that skips such a tag then shows up in the dump.
  for (int i = 0; i < c.tags.count; ++i) {
    Tag* t = c.TagAt(i);
    if (HCell* h = TagValueAs<HCell>(t))
      Scramble(*h);
    else if (DblCell* d = TagValueAs<DblCell>(t))
      d->value = 3.5 + i;
    else if (Vec3DCell* p = TagValueAs<Vec3DCell>(t))
      p->value = Vec3<double>(i, 2 * i, 3 * i);
    else if (StringCell* s = TagValueAs<StringCell>(t))
      s->value.SetString("renamed");
    else if (t->IntMP())
      *t->IntM() = 3 + i;
  }
}

void SetInt(HCell& c, int tag, int v) { *c.TagAt(tag)->IntM() = v; }
void SetDbl(HCell& c, int tag, double v) { TagValueAs<DblCell>(c, tag)->value = v; }

class WindowOptions : public OptionsFixture {};

TEST_F(WindowOptions, TagsFirstValuesAndDefaults) {
  WindowOpt w;
  const std::vector<std::string> fresh = Dump(w);
  const std::string c1 = std::to_string(200.0 / 255.0), c2 = std::to_string(225.0 / 255.0);
  const std::string f2 = std::to_string(175.0 / 255.0), f3 = std::to_string(130.0 / 255.0);
  auto D = [](double v) { return std::to_string(v); };
  EXPECT_EQ(fresh, (std::vector<std::string>{
                       "GeomType=2", "Sides=8", "Materials=1", "GlassMat=" + c1 + "," + c2 + "," + D(1),
                       "FrameMat=" + c1 + "," + f2 + "," + f3, "WindowShape.HCount=1", "WindowShape.VCount=1",
                       "WindowShape.TopType=0", "WindowShape.TopSlope=" + D(std::atan(1.0)), "InFrame=1",
                       "InFrameSize=" + D(0.08), "InFrameDepth=" + D(0.08), "OutFrame=0", "OutFrameLeft=1",
                       "OutFrameRight=1", "OutFrameDown=1", "OutFrameUp=1", "OutFrameSize=" + D(0.1),
                       "OutFrameDepth=" + D(0.02), "OutFrameDepthFrom=1", "Sill=0", "SillWall=0",
                       "SillHeight=" + D(0.02), "SillDepth=" + D(0.05), "SillExtend=" + D(0), "SillDepthFrom=1",
                       "Glass=1", "GlassThick=" + D(0.004)}));
  // Checked on the double itself, since the dump above rounds to six decimals.
  EXPECT_EQ(TagValueAs<Vec3DCell>(w, WindowOpt::TAG_GLASS_MAT)->value.x, 200.0 / 255.0);
  EXPECT_EQ(TagValueAs<DblCell>(*w.Shape(), WindowShapeOpt::TAG_TOP_SLOPE)->CellSKey(), AngleCell::SKEY);

  // The defaults bring back every value, the colours and the frame shape included.
  Scramble(w);
  // Without a real change here, the comparison after DefaultTags would pass even if that call did
  // nothing.
  ASSERT_NE(Dump(w), fresh);
  w.DefaultTags();
  EXPECT_EQ(Dump(w), fresh);
  // The tags exist already from construction; a further call has to leave the 25 and not append a
  // second set.
  w.AllocTags();
  EXPECT_EQ(w.tags.count, 25);

  WindowObjOpt o;
  const std::vector<std::string> objFresh = Dump(o);
  EXPECT_EQ(std::vector<std::string>(objFresh.begin(), objFresh.begin() + 5),
            (std::vector<std::string>{"Name=", "DrillMode=1", "DrillDepth=" + D(0), "Offset=" + D(0),
                                      "Size.X=" + D(1)}));
  // A dump shows values but not classes, so the keys are compared to make sure the tags hold the
  // popup classes and the drill mode's own enumeration.
  EXPECT_EQ(TagValueAs<Cell>(o, WindowObjOpt::TAG_SIZE)->CellSKey(), PopupRectToolSize::SKEY);
  EXPECT_EQ(TagValueAs<Cell>(o, WindowObjOpt::TAG_PRESET)->CellSKey(), PopupWindowOpt::SKEY);
  EXPECT_EQ(TagValueAs<Cell>(o, WindowObjOpt::TAG_DRILL_MODE)->CellSKey(), ec_DrillMode::SKEY);
  Scramble(o);
  o.DefaultTags();
  std::vector<std::string> back = Dump(o);
  EXPECT_EQ(back[0], "Name=renamed");  // the defaults leave the name
  back[0] = "Name=";
  EXPECT_EQ(back, objFresh);
}

TEST_F(WindowOptions, LookupsByName) {
  struct Case {
    int (*find)(const char*);
    const char* name;
    int want;
  };
  // Names match whole and by case: Top is only the start of TopType and is not found. The answer
  // is the tag's index, or -1 for an unknown, empty or null name.
  for (Case c : {Case{&WindowObjOpt::StatTagFind, "Name", 0}, Case{&WindowObjOpt::StatTagFind, "Preset", 6},
                 Case{&WindowObjOpt::StatTagFind, "preset", -1}, Case{&WindowObjOpt::StatTagFind, "", -1},
                 Case{&WindowOpt::StatTagFind, "GeomType", 0}, Case{&WindowOpt::StatTagFind, "SillExtend", 21},
                 Case{&WindowOpt::StatTagFind, "GlassThick", 24}, Case{&WindowOpt::StatTagFind, "glassthick", -1},
                 Case{&WindowShapeOpt::StatTagFind, "TopSlope", 3}, Case{&WindowShapeOpt::StatTagFind, "Top", -1}})
    EXPECT_EQ(c.find(c.name), c.want) << c.name;
  EXPECT_EQ(WindowOpt::StatTagFind(nullptr), -1);
}

TEST_F(WindowOptions, DerivedValues) {
  struct Case {
    const char* what;
    int outFrame, left, sill, glass, inFrame, fromWall;
    Vec4<double> drifts;
    double maxThick, drift;
  };
  // In drifts the left frame fills x with its size, 0.1, and the sill fills y with its height,
  // 0.02. maxThick is the greatest depth among the parts that count: 0.08 for the inner frame,
  // 0.02 for a window-based outer frame, 0.004 for the glass. A wall-based frame is not counted,
  // so that row falls to 0.004.
  const Case cases[] = {
      {"fresh", 0, 1, 0, 1, 1, 1, {0, 0, 0, 0}, 0.08, -0.02},
      {"left frame", 1, 1, 0, 1, 1, 1, {0.1, 0, 0, 0}, 0.08, -0.02},
      {"left frame and sill", 1, 1, 1, 1, 1, 1, {0.1, 0.02, 0, 0}, 0.08, -0.02},
      {"sill alone", 0, 1, 1, 1, 1, 1, {0, 0.02, 0, 0}, 0.08, -0.02},
      {"window-based frame", 1, 1, 0, 1, 0, 0, {0.1, 0, 0, 0}, 0.02, 0},
      {"wall-based frame", 1, 1, 0, 1, 0, 1, {0.1, 0, 0, 0}, 0.004, -0.02},
      {"nothing thick", 1, 0, 0, 0, 0, 1, {0, 0, 0, 0}, 0, -0.02},
  };
  for (const Case& c : cases) {
    WindowOpt w;
    SetInt(w, WindowOpt::TAG_OUT_FRAME, c.outFrame);
    SetInt(w, WindowOpt::TAG_OUT_FRAME_LEFT, c.left);
    SetInt(w, WindowOpt::TAG_OUT_FRAME_RIGHT, 0);
    SetInt(w, WindowOpt::TAG_OUT_FRAME_DOWN, 0);
    SetInt(w, WindowOpt::TAG_OUT_FRAME_UP, 0);
    SetInt(w, WindowOpt::TAG_SILL, c.sill);
    SetInt(w, WindowOpt::TAG_GLASS, c.glass);
    SetInt(w, WindowOpt::TAG_IN_FRAME, c.inFrame);
    SetInt(w, WindowOpt::TAG_OUT_FRAME_DEPTH_FROM, c.fromWall);
    const Vec4<double> d = w.CalcDrifts();
    EXPECT_EQ(d, c.drifts) << c.what << ": " << d.x << " " << d.y << " " << d.z << " " << d.w;
    EXPECT_EQ(w.CalcMaxThick(), c.maxThick) << c.what;
    EXPECT_EQ(w.CalcOutFrameDrift(0), c.drift) << c.what;
    // The argument shifts the frame only when its depth is measured from the window: 0 + 0.5
    // there, but still -0.02 from the wall.
    EXPECT_NEAR(w.CalcOutFrameDrift(0.5), c.fromWall ? c.drift : c.drift + 0.5, 1e-15) << c.what;
    EXPECT_EQ(w.IsOutFrame(), c.outFrame && c.left) << c.what;
    // The side's own switch decides, even with the outer frame off as in the fresh row, so
    // IsOutFrame has to be asked separately.
    EXPECT_EQ(w.IsOutSegFrame(5), c.left != 0) << c.what;
    EXPECT_FALSE(w.IsOutSegFrame(0)) << c.what;
    EXPECT_FALSE(w.IsOutSegFrame(-1)) << c.what;

    DynamicArray<int> ids, got;
    // The result has one entry per id: the id's own position if that piece is framed, otherwise
    // -1. Ids 1 and 5 belong to the left side and stand at positions 0 and 3, giving 0, -1, -1, 3;
    // 0 is no side, and 2 belongs to one that is off.
    for (int v : {1, 0, 2, 5}) ids.Add(v, 4);
    got.Add(99, 1);  // the result is replaced, not appended to
    w.CalcOutFrameSegI(got, ids);
    const std::vector<int> want = c.left ? std::vector<int>{0, -1, -1, 3} : std::vector<int>{-1, -1, -1, -1};
    EXPECT_EQ(std::vector<int>(got.items, got.items + got.count), want) << c.what;
  }
  // All four sides: each frames its side and its corner pieces.
  WindowOpt all;
  SetInt(all, WindowOpt::TAG_OUT_FRAME, 1);
  SetDbl(all, WindowOpt::TAG_OUT_FRAME_SIZE, 0.25);
  // The drifts point inward from the window's edges, so those of the two far sides are negative.
  EXPECT_EQ(all.CalcDrifts(), Vec4<double>(0.25, 0.25, -0.25, -0.25));
  for (int id = 1; id <= 8; ++id) EXPECT_TRUE(all.IsOutSegFrame(id)) << id;
  EXPECT_FALSE(all.IsOutSegFrame(9));
  DynamicArray<int> none, got;
  all.CalcOutFrameSegI(got, none);
  EXPECT_EQ(got.count, 0);
}

TEST_F(WindowOptions, EveryCellSurvivesAStream) {
  // A failed ASSERT leaves only the lambda, so the comparisons after the call still run.
  auto roundTrip = [](HCell& from, HCell& to) {
    MemBlock m(7);
    MemBlockWriter w(m);
    ASSERT_TRUE(from.Export(w));
    MemBlockReader r(m);
    ASSERT_TRUE(to.Import(r, CELL_DATA_VERSION));
  };
  WindowObjOpt from, to;
  Scramble(from);
  roundTrip(from, to);
  EXPECT_EQ(Dump(to), Dump(from));
  // Rules out that both cells merely stand at their defaults, where the comparison above would
  // prove nothing.
  EXPECT_NE(Dump(to), Dump(WindowObjOpt()));

  PopupWindowSizeOpt size, sizeBack;
  Scramble(size);
  roundTrip(size, sizeBack);
  EXPECT_EQ(Dump(sizeBack), Dump(size));

  // A window shape of another build keeps a top type outside the table.
  WindowShapeOpt shape, shapeBack;
  // The panel offers seven top types, so 11 is none of them; the import has to keep it and not
  // clamp it.
  SetInt(shape, WindowShapeOpt::TAG_TOP_TYPE, 11);
  roundTrip(shape, shapeBack);
  EXPECT_EQ(*shapeBack.TagAt(WindowShapeOpt::TAG_TOP_TYPE)->IntMP(), 11);
}

TEST_F(WindowOptions, ClassesOfTheRegistryAndTheOptionsTree) {
  struct Row {
    unsigned long long key, base;
  };
  for (Row r : {Row{WindowOpt::SKEY, HCell::SKEY}, Row{PopupWindowOpt::SKEY, WindowOpt::SKEY},
                Row{PopupWindowSizeOpt::SKEY, RectToolSize::SKEY}, Row{WindowObjOpt::SKEY, HCell::SKEY},
                Row{WindowShapeOpt::SKEY, HCell::SKEY}}) {
    // The new cell is owned here. A null answer means that no class is registered under the key.
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    EXPECT_EQ(c->BaseCellSKey(), r.base) << c->CellName();
  }
  PopupWindowOpt preset;
  PopupWindowSizeOpt sizes;
  EXPECT_TRUE(preset.IsPopupCell());
  EXPECT_TRUE(sizes.IsPopupCell());
  EXPECT_STREQ(preset.PopupManager()->subFolder.Text(), "Window");
  EXPECT_STREQ(sizes.PopupManager()->subFolder.Text(), "Window Size");
  DynamicString<char> name;
  preset.PopupIniName(name);
  EXPECT_STREQ(name.Text(), "Window1");

  // The position is checked along with the name: a tag inserted ahead of Window would move it from
  // 70.
  const int at = g_opt.object->FindTag("Window");
  ASSERT_EQ(at, 70);
  const WindowObjOpt* window = TagValueAs<WindowObjOpt>(*g_opt.object, at);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->tags.count, 7);
  EXPECT_TRUE((window->TagAt(WindowObjOpt::TAG_PRESET)->flags & Tag::FLAG_OPT) != 0);
}

class WindowPresets : public WindowOptions {
 protected:
  std::string root;
  DialogServices dialog;
  void SetUp() override {
    // The base goes first, as the preset path is written into g_opt below; TearDown runs the other
    // way round.
    WindowOptions::SetUp();
    char tmpl[] = "/tmp/kelbo_window_presets_XXXXXX";
    // mkdtemp writes the unique name into tmpl itself, which is why that is an array and not a
    // pointer to a literal. With a folder of its own, a run can't have its preset counts changed
    // by files of another.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    auto* s = static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object);
    s->value.SetString((root + "/").c_str());
  }
  void TearDown() override {
    fs::remove_all(root);
    WindowOptions::TearDown();
  }
};

TEST_F(WindowPresets, ALoadedPresetReplacesEveryTag) {
  PopupWindowOpt saved;
  PresetPopupCellManager& m = *saved.PopupManagerM();
  // The manager asks for a preset's name through this dialog, which notes the proposed name for
  // the check at the end.
  m.services = &dialog;
  m.PopupRefreshName();
  EXPECT_EQ(m.PopupCount(), 2);  // no preset of its own: save and open only
  Scramble(saved);
  ASSERT_TRUE(m.SavePresetAs("Arched"));
  EXPECT_TRUE(fs::exists(root + "/Window/Arched.kelbo"));

  PopupWindowOpt loaded;
  PresetPopupCellManager& n = *loaded.PopupManagerM();
  // This cell has a manager of its own, which reads the folder here. The preset saved through m
  // stands ahead of the save and open entries, so the count is 1 + 2 = 3.
  n.PopupRefreshName();
  ASSERT_EQ(n.PopupCount(), 3);
  EXPECT_STREQ(n.PopupName(0), "Arched.kelbo");
  loaded.Refresh();
  ASSERT_TRUE(n.LoadPreset(0));
  EXPECT_EQ(Dump(loaded), Dump(saved));
  EXPECT_TRUE(loaded.IsDirty());

  // The save entry offers the set's own name.
  dialog.takeProposal = true;
  // Save is the second entry from the end, so counting back finds it however many presets are
  // listed: with one, 3 - 2 = 1.
  m.ChangePopupI(m.PopupCount() - 2);
  EXPECT_EQ(dialog.proposed, "Window1");
  EXPECT_TRUE(fs::exists(root + "/Window/Window1.kelbo"));
}

}  // namespace window_opt_test
