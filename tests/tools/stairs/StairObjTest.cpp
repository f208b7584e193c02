// The stored stairs: their tags and lookups, defaults, rename rules for older data, the links to
// the options, the rebuild from their inputs with the height kept only after a height edit, the
// line stair's messages, and the two panel descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "mesh/MeshFixtures.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/stairs/LineStairObj.h"
#include "tools/stairs/RectStairObj.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Ucs.h"

namespace stair_obj_test {

using V3 = Vec3<double>;

std::vector<std::string> Names(const HCell& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.tags.count; ++i) v.push_back(c.tags.items[i]->name.Text());
  return v;
}

void SetDist(Tag* t, double v) {
  TagValueAs<DblCell>(t)->value = v;
  t->Dirty();
}

// The extents of the object's points, smallest first.
std::vector<double> Extents(const GObj& o) {
  BBox<double> b;
  b.SetAccumStart();
  for (int i = 0; i < o.polys.pnts.Count(); ++i) b.AddPnt(o.polys.pnts.Pos(i));
  std::vector<double> e = {b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z};
  std::sort(e.begin(), e.end());
  return e;
}

class StairObjects : public OptionsFixture {
 protected:
  template <class T>
  static std::unique_ptr<T> Made() {
    std::unique_ptr<T> o(static_cast<T*>(Cell::CreateByKey(T::SKEY)));
    EXPECT_NE(o, nullptr);
    o->DefaultTags();
    o->IniObj();
    return o;
  }
  // A line stair over the chain (0, 0, 0)-(3, 0, 0) of its work plane, built once.
  static std::unique_ptr<LineStairObj> Line() {
    auto o = Made<LineStairObj>();
    NetTool& t = *o->NetT();
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    t.AddPnt(V3(0, 0, 0));
    t.AddPnt(V3(3, 0, 0));
    o->Dirty();
    o->Refresh();
    return o;
  }
  // A rectangle stair over 3 by 1, built once.
  static std::unique_ptr<RectStairObj> Rect(double signX) {
    auto o = Made<RectStairObj>();
    RectTool& t = *o->RecT();
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    RectToolSize& s = *t.SizeRec();
    SetDist(s.TagAt(RectToolSize::TAG_X), 3);
    SetDist(s.TagAt(RectToolSize::TAG_Y), 1);
    SetDist(s.TagAt(RectToolSize::TAG_SIGN_X), signX);
    o->Dirty();
    o->Refresh();
    return o;
  }
  static StepsOpt& OptSteps() { return *StairOptCell<StepsOpt>("Steps"); }
};

TEST_F(StairObjects, TagsLookupsAndFixedAnswers) {
  meshfix::FaceStore store;
  HCell holder;
  EXPECT_EQ(Names(Stair(store, *holder.AddTag("Steps", new StepsOpt()))),
            (std::vector<std::string>{"SetSuggest", "UV", "Steps"}));

  LineStairObj line;
  EXPECT_EQ(Names(line), (std::vector<std::string>{"SetSuggest", "UV", "Steps", "NetT", "ForceHeight", "ChainSide",
                                                   "ChainWidth", "ShowDist", "ShowAng", "Pan"}));
  EXPECT_EQ(line.Steps()->tool.Obj(), line.NetT()) << "the steps read the chain input from the start";
  RectStairObj rect;
  EXPECT_EQ(Names(rect),
            (std::vector<std::string>{"SetSuggest", "UV", "Steps", "RecT", "Size", "ForceHeight", "ShowDim", "Pan"}));
  for (GObj* o : {static_cast<GObj*>(&line), static_cast<GObj*>(&rect)}) {
    EXPECT_EQ(o->BaseCellSKey(), StairObj::SKEY);
    EXPECT_STREQ(o->StartNote(), "Create Stairs");
    EXPECT_TRUE(o->IsTool());
    EXPECT_EQ(o->CSysOwner(), 0);
    EXPECT_EQ(o->Tool(), o->TagAt(3)->value.object);
    EXPECT_EQ(o->PanelM(), o->TagAt(o->tags.count - 1)->value.object);
    const int before = o->tags.count;
    o->AllocTags();
    EXPECT_EQ(o->tags.count, before);
  }
  EXPECT_EQ(StairObj().BaseCellSKey(), GObj::SKEY);
  EXPECT_EQ(LineStairObj_Close().BaseCellSKey(), Cell::SKEY);

  struct Case {
    int (*find)(const char*, int&);
    const char* name;
    int index, level;
  };
  const Case cases[] = {
      {&LineStairObj::StatTagFind1153, "Pan", 9, 1153},    {&LineStairObj::StatTagFind1153, "NetT", 3, 1147},
      {&LineStairObj::StatTagFind1153, "ShowDist", 7, 1151}, {&LineStairObj::StatTagFind1153, "Steps", 2, 1147},
      {&LineStairObj::StatTagFind1153, "Size", -1, 1147},  {&RectStairObj::StatTagFind1151, "Pan", 7, 1151},
      {&RectStairObj::StatTagFind1151, "RecT", 3, 1147},   {&RectStairObj::StatTagFind1151, "ShowDim", 6, 1150},
      {&RectStairObj::StatTagFind1151, "SetSuggest", 0, 1147}, {&RectStairObj::StatTagFind1151, "NetT", -1, 1147},
  };
  for (const Case& c : cases) {
    int level = 0;
    EXPECT_EQ(c.find(c.name, level), c.index) << c.name;
    EXPECT_EQ(level, c.level) << c.name;
  }
}

TEST_F(StairObjects, DefaultsLeaveTheHeightFlag) {
  LineStairObj line;
  TagValueAs<BoolCell>(line, LineStairObj::TAG_FORCE_HEIGHT)->value = true;
  SetDist(line.TagAt(LineStairObj::TAG_CHAIN_WIDTH), 2);
  *line.TagAt(LineStairObj::TAG_CHAIN_SIDE)->IntM() = 0;
  *line.TagAt(LineStairObj::TAG_SHOW_ANG)->IntM() = 1;
  line.DefaultTags();
  EXPECT_EQ(CsTool::TagNumber(line.TagAt(LineStairObj::TAG_CHAIN_WIDTH)), 0.3);
  EXPECT_EQ(line.TagAt(LineStairObj::TAG_CHAIN_SIDE)->Int(), 2);
  EXPECT_EQ(line.TagAt(LineStairObj::TAG_SHOW_ANG)->Int(), 0);
  EXPECT_TRUE(TagValueAs<BoolCell>(line, LineStairObj::TAG_FORCE_HEIGHT)->value);

  RectStairObj rect;
  TagValueAs<BoolCell>(rect, RectStairObj::TAG_FORCE_HEIGHT)->value = true;
  *rect.TagAt(RectStairObj::TAG_SHOW_DIM)->IntM() = 1;
  rect.DefaultTags();
  EXPECT_EQ(rect.TagAt(RectStairObj::TAG_SHOW_DIM)->Int(), 0);
  EXPECT_TRUE(TagValueAs<BoolCell>(rect, RectStairObj::TAG_FORCE_HEIGHT)->value);
}

TEST_F(StairObjects, OlderHeightBecomesTheToolsDepth) {
  struct Case {
    std::unique_ptr<GObj> obj;
    int tool;
    double version;
    double depth;
  };
  Case cases[] = {
      {std::make_unique<LineStairObj>(), LineStairObj::TAG_NET_T, 5.5, 2.4},
      {std::make_unique<RectStairObj>(), RectStairObj::TAG_REC_T, 5.5, 2.4},
      {std::make_unique<LineStairObj>(), LineStairObj::TAG_NET_T, 5.6, 0},
  };
  for (Case& c : cases) {
    celltest::ByteImage data;
    data.I32(2)
        .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.500000")
        .Record("Height", DistCell::SKEY, celltest::ByteImage().F64(2.4), "5.500000");
    MemBlock m(7);
    celltest::Fill(m, data.b);
    MemBlockReader r(m);
    GObj& o = *c.obj;
    ASSERT_TRUE(o.Import(r, c.version)) << o.CellName() << " " << c.version;
    const CsTool* tool = TagValueAs<CsTool>(o, c.tool);
    EXPECT_EQ(CsTool::TagNumber(tool->TagAt(CsTool::TAG_DEPTH)), c.depth) << o.CellName() << " " << c.version;
  }
  RectStairObj rect;
  EXPECT_EQ(rect.LegacyTagFindByVerNameKey(5.5103, "OrientHV", 0x87c5e7ba895239c8ull, 1e300), 2);
  EXPECT_EQ(rect.LegacyTagFindByVerName(5.5104, "Height", 1e300), -1);
  EXPECT_EQ(LineStairObj().LegacyTagFindByVerName(5.5103, "Height", 1e300), 2);
}

TEST_F(StairObjects, StepsJoinTheOptionsWhereTheClassesAgree) {
  StepsOpt& opt = OptSteps();
  *opt.TagAt(StepsOpt::TAG_REDUCE)->IntM() = 1;
  TagValueAs<DblCell>(opt.TagAt(StepsOpt::TAG_STEP_DEPTH))->value = 0.5;
  LineStairObj line;
  // A stored steps cell whose "StepDepth" holds another class.
  line.Steps()->TagAt(StepsOpt::TAG_STEP_DEPTH)->value.ResetObj();
  line.Steps()->TagAt(StepsOpt::TAG_STEP_DEPTH)->value.object = new IntCell();
  line.IniObj();
  EXPECT_EQ(line.Steps()->Int(StepsOpt::TAG_REDUCE), 1) << "joined, the option's value taken";
  EXPECT_EQ(line.Steps()->TagAt(StepsOpt::TAG_STEP_DEPTH)->value.object->CellSKey(), IntCell::SKEY) << "left alone";
  EXPECT_EQ(line.Steps()->tool.Obj(), line.NetT());
  EXPECT_TRUE(line.IsDirty()) << "marked for a rebuild";
}

TEST_F(StairObjects, LineStairRebuildsAndKeepsAnEditedHeight) {
  auto line = Line();
  EXPECT_GT(line->polys.pols.count, 0);
  EXPECT_EQ(line->polys.surfs.count, 0) << "polygons only";
  const std::vector<double> e = Extents(*line);
  EXPECT_NEAR(e[0], 1, 1e-9) << "the options' chain width";
  EXPECT_NEAR(e[1], 1.5, 1e-9) << "ten risers";
  EXPECT_NEAR(e[2], 3, 1e-9);
  NetTool& t = *line->NetT();

  SetDist(t.TagAt(CsTool::TAG_DEPTH), 2.4);
  line->Refresh();
  EXPECT_TRUE(TagValueAs<BoolCell>(*line, LineStairObj::TAG_FORCE_HEIGHT)->value);
  EXPECT_NEAR(Extents(*line)[1], 2.4, 1e-9);
  EXPECT_NEAR(line->Steps()->Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.24, 1e-9);

  SetDist(line->TagAt(LineStairObj::TAG_CHAIN_WIDTH), 0.8);
  line->Refresh();
  EXPECT_FALSE(TagValueAs<BoolCell>(*line, LineStairObj::TAG_FORCE_HEIGHT)->value);
  EXPECT_NEAR(Extents(*line)[0], 0.8, 1e-9);
  EXPECT_NEAR(CsTool::TagNumber(t.TagAt(CsTool::TAG_DEPTH)), 2.4, 1e-9) << "ten risers of 0.24";

  // The two buttons' messages, and another that changes nothing.
  line->Processing(StepsOpt());
  EXPECT_EQ(t.PntCount(), 2);
  EXPECT_EQ(line->Processing(LineStairObj_DeleteLast()).Obj(), nullptr);
  EXPECT_EQ(t.PntCount(), 1);
  t.AddPnt(V3(3, 0, 0));
  t.AddPnt(V3(3, 0, 3));
  line->Processing(LineStairObj_Close());
  EXPECT_NE(t.Locked(), 0);
}

TEST_F(StairObjects, RectangleStairRunsByItsSignsAndNeedsASize) {
  auto plus = Rect(1);
  auto minus = Rect(-1);
  ASSERT_GT(plus->polys.pols.count, 0);
  ASSERT_EQ(plus->polys.pols.count, minus->polys.pols.count);
  EXPECT_NEAR(Extents(*plus)[1], 1.5, 1e-9);
  // The top tread lies at the far end of the run: +x for a positive sign, -x for a negative one.
  const auto topX = [](const GObj& o) {
    double top = -1e9, x = 0;
    for (int i = 0; i < o.polys.pnts.Count(); ++i) {
      const V3 p = o.polys.pnts.Pos(i);
      const double h = std::max({p.y, p.z});
      if (h > top + 1e-9) top = h, x = p.x;
    }
    return x;
  };
  EXPECT_LT(topX(*plus) * topX(*minus), 0) << "the flight starts from the other edge";

  SetDist(plus->RecT()->SizeRec()->TagAt(RectToolSize::TAG_X), 0);
  plus->Refresh();
  EXPECT_EQ(plus->polys.pols.count, 0) << "no width, no stair";
  EXPECT_FALSE(plus->AllocRectStair());
}

TEST_F(StairObjects, PanelsDescribeTheirRowsInOrder) {
  panelfix::DescribingPanel snapOnly;
  s_PanGenHelper g0(snapOnly);
  Ucs::AddSnapPanel(snapOnly, g0, true, true);
  const size_t snapRows = snapOnly.calls.size();

  auto line = Made<LineStairObj>();
  panelfix::DescribingPanel lp;
  lp.AddTagsRootPath(*line, ROOT_PATH_DATA);
  lp.AddTagsRootPath(*line->NetT(), ROOT_PATH_DATA);
  s_PanGenHelper g1(lp);
  DescribeLineStairObjPanel(lp, g1);
  std::vector<std::string> rows;
  for (size_t i = snapRows; i < lp.calls.size(); ++i) rows.push_back(lp.calls[i].kind + ":" + lp.calls[i].label);
  ASSERT_GE(rows.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 6),
            (std::vector<std::string>{"group:Stairs", "enum:", "dbl:Width", "enum:", "dbl:Height", "group:Tool"}));
  EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()),
            (std::vector<std::string>{"sep:", "bool:Show Distance", "bool:Show Angle"}));
  EXPECT_EQ(lp.calls[snapRows + 1].path, "NetTool(ee7a389c9cc9edae)->Side(8c996939f313b6db)");
  EXPECT_EQ(lp.calls[snapRows + 1].items, (std::vector<std::string>{"Left", "Right", "Center"}));
  EXPECT_EQ(lp.calls[snapRows + 4].path, "CsTool(b7ac79c6e1e21463)->Depth(c192119123276a27)");
  EXPECT_EQ(lp.calls.back().path, "LineStairObj(96d55c701af44720)->ShowAng(df95f7aa8d070204)");
  *line->NetT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  EXPECT_FALSE(lp.Enabled(snapRows + 4)) << "no height in 2D";
  *line->NetT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 1;
  EXPECT_TRUE(lp.Enabled(snapRows + 4));

  auto rect = Made<RectStairObj>();
  panelfix::DescribingPanel rp;
  rp.AddTagsRootPath(*rect, ROOT_PATH_DATA);
  s_PanGenHelper g2(rp);
  DescribeRectStairObjPanel(rp, g2);
  rows.clear();
  for (size_t i = snapRows; i < rp.calls.size(); ++i) rows.push_back(rp.calls[i].kind + ":" + rp.calls[i].label);
  EXPECT_EQ(rows, (std::vector<std::string>{"group:Tool", "popupcell:", "dbl:Width", "dbl:Height", "enum:", "dbl:Height",
                                            "sep:", "bool:Show Dimension"}));
  EXPECT_EQ(rp.calls[snapRows + 2].path,
            "RectStairObj(1668ede14021fecc)->Size(61300ef98eeb8bca)->X(c192119123276a27)");
  EXPECT_EQ(rp.calls[snapRows + 5].path, "RectStairObj(1668ede14021fecc)->RecT(2b792b227ece4418)->Depth(c192119123276a27)");
  *rect->RecT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  EXPECT_FALSE(rp.Enabled(snapRows + 5));
  *rect->RecT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 1;
  EXPECT_TRUE(rp.Enabled(snapRows + 5));
}

}  // namespace stair_obj_test
