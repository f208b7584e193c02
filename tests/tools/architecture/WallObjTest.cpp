// The wall object and the wall options: the options' tags and surface names, the object's tags
// and its rebuild from a drawn chain (the floor quad's rows, the box, the mitre at a corner, a
// ring, a U-turn without a spike, the three wall materials) and its rename rules.
#include "tools/architecture/WallObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../construction/ToolHarness.h"
#include "cells/ByteImage.h"
#include "cells/HCell.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "document/Wrap.h"
#include "mesh/Material.h"
#include "mesh/Pol.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "support/DescribingPanel.h"
#include "tools/construction/NetTool.h"
#include "view/Ucs.h"

namespace wall_obj_test {

namespace {

using V3 = Vec3<double>;

// A wall object made by the registry, whose chain the top view's clicks draw.
class WallObjChain : public constrtest::ToolHarness {
 protected:
  void SetUp() override {
    ToolHarness::SetUp();
    wall.reset(static_cast<WallObj*>(Cell::CreateByKey(WallObj::SKEY)));
    ASSERT_NE(wall, nullptr);
    wall->DefaultTags();
    wall->IniObj();
  }
  void TearDown() override {
    wall.reset();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *wall->NetT(); }

  // The chain's depth: flat (0) or solid (1).
  void SetDepthType(int v) {
    if (int* p = wall->NetT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntDirt()) *p = v;
  }
  void Set(int tag, double v) {
    Tag* t = wall->Data()->TagAt(tag);
    if (int* p = t->IntM())
      *p = int(v);
    else if (tag == WallObjOpt::TAG_WIDTH)
      TagValueAs<DblCell>(*TagValueAs<HCell>(t), 0)->value = v;
    else
      TagValueAs<DblCell>(t)->value = v;
    t->Dirty();
  }
  // Clicks the chain, closes it when asked, and rebuilds.
  bool Draw(std::initializer_list<V3> pts, bool close = false) {
    for (const V3& p : pts) {
      Press(p);
      Release();
    }
    if (close) wall->NetT()->Close();
    wall->ResetGeom();
    return wall->AllocWall();
  }
  V3 Pnt(int i) const { return wall->polys.pnts.Pos(i); }
  double Volume() const {
    const Polys& p = wall->polys;
    double v = 0;
    for (int k = 0; k < p.pols.count; ++k) {
      const Pol& pol = *p.pols.items[k];
      const V3 a = p.pnts.Pos(pol.points.items[0]);
      for (int i = 1; i + 1 < pol.points.count; ++i)
        v += a.Dot(V3::CrossRight(p.pnts.Pos(pol.points.items[i]), p.pnts.Pos(pol.points.items[i + 1]))) / 6;
    }
    return v;
  }

  std::unique_ptr<WallObj> wall;
};

}  // namespace

TEST_F(WallObjChain, OptionsTagsDefaultsAndSurfaceNames) {
  WallObjOpt o;
  ASSERT_EQ(o.tags.count, WallObjOpt::TAG_COUNT);
  EXPECT_EQ(WallObjOpt::StatTagFind("ShowAng"), 9);
  o.DefaultTags();
  EXPECT_EQ(o.TagAt(WallObjOpt::TAG_SIDE)->Int(), 2);
  EXPECT_EQ(o.TagAt(WallObjOpt::TAG_HEIGHT_TYPE)->Int(), 1);
  EXPECT_EQ(TagValueAs<DblCell>(o.TagAt(WallObjOpt::TAG_HEIGHT))->value, 2.5);
  EXPECT_EQ(TagValueAs<DblCell>(*TagValueAs<HCell>(o.TagAt(WallObjOpt::TAG_WIDTH)), 0)->value, 0.2);
  EXPECT_TRUE(o.TagAt(WallObjOpt::TAG_HEIGHT)->flags & Tag::FLAG_OPT);
  EXPECT_FALSE(o.TagAt(WallObjOpt::TAG_SIDE)->flags & Tag::FLAG_OPT);
  DynamicString<char> l, r;
  o.CalcLeftSurf(l);
  o.CalcRightSurf(r);
  EXPECT_STREQ(l.Text(), "Left Wall");
  EXPECT_STREQ(r.Text(), "Right Wall");
  TagValueAs<StringCell>(o.TagAt(WallObjOpt::TAG_LEFT_SURF))->value.SetString("Brick");
  o.CalcLeftSurf(l);
  EXPECT_STREQ(l.Text(), "Brick");
}

TEST_F(WallObjChain, TagsAndRenameRules) {
  ASSERT_EQ(wall->tags.count, WallObj::TAG_COUNT);
  EXPECT_EQ(WallObj::StatTagFind("Data"), 4);
  EXPECT_EQ(WallObj::StatTagFind("BoolOpt"), 2);
  EXPECT_STREQ(wall->StartNote(), "Create Wall");
  EXPECT_EQ(wall->CSysOwner(), 0);

  // "Height" on the object at 5.5 lands in the settings; the old panel is read and dropped.
  celltest::ByteImage data;
  data.I32(2)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.510300")
      .Record("Height", DistCell::SKEY, celltest::ByteImage().F64(3.25), "5.500000");
  WallObj old;
  ASSERT_TRUE(ImportAt(old, data, 5.5));
  EXPECT_EQ(old.tags.count, WallObj::TAG_COUNT);
  EXPECT_EQ(TagValueAs<DblCell>(old.Data()->TagAt(WallObjOpt::TAG_HEIGHT))->value, 3.25);
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5, "Height", LEGACY_ANY_DELTA), 5);
  EXPECT_EQ(old.LegacyTagFindByVerName(5.5103, "Pan", LEGACY_ANY_DELTA), 1);
  EXPECT_EQ(old.LegacyTagFindByVerName(2018.1, "Height", LEGACY_ANY_DELTA), -1);
}

TEST_F(WallObjChain, StraightRunFloorQuadAndBox) {
  Set(WallObjOpt::TAG_SIDE, 0);
  SetDepthType(0);
  ASSERT_TRUE(Draw({V3(0, 0, 0), V3(4, 0, 0)}));
  ASSERT_EQ(wall->polys.pols.count, 1);
  // Rows R (the chain) and L, 0.2 to the left in the tool's frame.
  for (int j = 0; j < 2; ++j) {
    const V3 d = Pnt(2 + j) - Pnt(j);
    EXPECT_NEAR(d.Length(), 0.2, 1e-12);
    EXPECT_NEAR(d.Dot(Pnt(1) - Pnt(0)), 0, 1e-12);
  }
  SetDepthType(1);
  wall->ResetGeom();
  ASSERT_TRUE(wall->AllocWall());
  EXPECT_EQ(wall->polys.pols.count, 6);
  EXPECT_NEAR(std::fabs(Volume()), 2.0, 1e-9);
}

TEST_F(WallObjChain, CornersRingsAndUTurns) {
  Set(WallObjOpt::TAG_SIDE, 2);
  SetDepthType(0);
  ASSERT_TRUE(Draw({V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 4)}));
  // The corner's rows lie a mitre apart: 0.2 times the square root of 2.
  EXPECT_NEAR((Pnt(4) - Pnt(1)).Length(), 0.2 * std::sqrt(2.0), 1e-12);

  Press(V3(0, 0, 4));
  Release();
  wall->NetT()->Close();
  wall->ResetGeom();
  ASSERT_TRUE(wall->AllocWall());
  EXPECT_EQ(wall->polys.pols.count, 4);

  // A U-turn: the third point pressed beside the first and dragged onto it, the chain left open.
  *Opt::OptTag(Opt::TAG_AUTO_LOCK)->IntM() = 0;
  wall->NetT()->Reset();
  Press(V3(0, 0, 0));
  Release();
  Press(V3(4, 0, 0));
  Release();
  Stroke(V3(1, 0, 1), V3(0, 0, 0));
  ASSERT_EQ(wall->NetT()->Locked(), 0);
  wall->ResetGeom();
  ASSERT_TRUE(wall->AllocWall());
  // The centred rows' midpoints are the chain; no point strays more than 1 from it.
  ASSERT_EQ(wall->polys.pnts.Count(), 6);
  const V3 a = (Pnt(0) + Pnt(3)) / 2, b = (Pnt(1) + Pnt(4)) / 2, d = b - a;
  for (int i = 0; i < 6; ++i) {
    const double s = std::clamp((Pnt(i) - a).Dot(d) / d.Dot(d), 0.0, 1.0);
    EXPECT_LE((a + d * s - Pnt(i)).Length(), 1) << i;
  }
}

TEST_F(WallObjChain, SideMaterialsByRow) {
  Set(WallObjOpt::TAG_CUST_SURF, 1);
  SetDepthType(1);
  ASSERT_TRUE(Draw({V3(0, 0, 0), V3(4, 0, 0)}));
  const Elements& s = *wall->store;
  int counts[3] = {};
  for (int k = 0; k < wall->polys.pols.count; ++k) {
    const int m = wall->polys.pols.items[k]->mat;
    ASSERT_GE(m, 0);
    const std::string name = s.mats.items[m]->NameP();
    counts[name == "Wall Left" ? 0 : name == "Wall Right" ? 1 : 2] += 1;
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 4);
}

// A store of a modifier's parent that keeps the positions of the polygons written into it.
class WrittenStore : public meshfix::FaceStore {
 public:
  std::vector<V3> written;
  int polygons = 0;
  void WritePolys(Container<Pol>& pols, UVMaps const&, DynamicArray<int> const*) override {
    for (int k = 0; k < pols.count; ++k)
      if (const Pol* p = pols.items[k]) {
        ++polygons;
        for (int i = 0; i < p->points.count; ++i) written.push_back(p->pnts->Pos(p->points.items[i]));
      }
  }
};

// As a modifier adding to its parent, the wall is written in the world: the top view's chain from
// (0, 0, 0) to (4, 0, 0), centred, 2.5 up along +Y.
TEST_F(WallObjChain, ModifierWritesTheWallInTheWorld) {
  Set(WallObjOpt::TAG_SIDE, 2);
  SetDepthType(1);
  ASSERT_TRUE(Draw({V3(0, 0, 0), V3(4, 0, 0)}));
  *wall->BoolOpt()->TagAt(BoolObjOpt::TAG_BOOL_MODE)->IntM() = 1;
  WrittenStore parentStore;
  GObj parent(parentStore);
  LwWrap node(*scene, parent);
  wall->WriteModifier(node, 1e-6);
  EXPECT_EQ(parentStore.polygons, 6);
  ASSERT_FALSE(parentStore.written.empty());
  for (const V3& q : parentStore.written) {
    EXPECT_TRUE(std::fabs(q.x) < 1e-9 || std::fabs(q.x - 4) < 1e-9) << q.x;
    EXPECT_TRUE(std::fabs(q.y) < 1e-9 || std::fabs(q.y - 2.5) < 1e-9) << q.y;
    EXPECT_NEAR(std::fabs(q.z), 0.1, 1e-9);
  }
}

// The description's own rows between the snap and boolean sections and the UV section, the chain's
// controls in the "Tool" group; "Height" only while the input's "DepthType" is 1.
TEST_F(WallObjChain, PanelDescription) {
  panelfix::DescribingPanel p, head, chain, uv;
  p.AddTagsRootPath(*wall, ROOT_PATH_DATA);
  p.AddTagsRootPath(*wall->NetT(), ROOT_PATH_DATA);
  s_PanGenHelper gen(p), g0(head), g1(chain), g2(uv);
  DescribeWallObjPanel(p, gen);
  Ucs::AddSnapPanel(head, g0, true, true);
  BoolObj::AddPanel(head, g0);
  NetTool::AddChainPanel(chain, g1);
  GObj::AddUvPanel(uv, g2);
  std::vector<std::string> expected = {"group:Wall", "bool:Side Surfaces", "enum:Side", "popupcell:Width preset",
                                       "dbl:Width", "enum:", "dbl:Height", "group:Tool"};
  for (const panelfix::DescribedCall& c : chain.calls) expected.push_back(c.kind + ":" + c.label);
  for (const char* row : {"sep:", "bool:Show Distance", "bool:Show Angle"}) expected.push_back(row);
  ASSERT_EQ(p.calls.size(), head.calls.size() + expected.size() + uv.calls.size());
  std::vector<std::string> own;
  for (size_t i = head.calls.size(); i < head.calls.size() + expected.size(); ++i)
    own.push_back(p.calls[i].kind + ":" + p.calls[i].label);
  EXPECT_EQ(own, expected);
  const int side = p.Find("Side", "enum"), width = p.Find("Width", "dbl"), height = p.Find("Height", "dbl");
  EXPECT_EQ(p.calls[side].items, (std::vector<std::string>{"Left", "Right", "Center"}));
  EXPECT_EQ(p.calls[width].path,
            "WallObj(5c1ed0408b2e4e42)->Data(d2759aa880e8a15)->Width(73680679045b384e)->Dist(c192119123276a27)");
  EXPECT_EQ(p.calls[width].min, 0);
  EXPECT_EQ(p.calls[height].path, "CsTool(b7ac79c6e1e21463)->Depth(c192119123276a27)");
  EXPECT_EQ(p.calls[height].min, -DBL_MAX);
  for (int type : {0, 1}) {
    SetDepthType(type);
    EXPECT_EQ(p.Enabled(height), type == 1) << type;
  }
  panelfix::DescribingPanel rootless;
  s_PanGenHelper gen3(rootless);
  DescribeWallObjPanel(rootless, gen3);
  EXPECT_FALSE(rootless.Enabled(rootless.Find("Height", "dbl"))) << "no input to read the depth type from";
  EXPECT_EQ(&WallObj_GetNumPanel(), &WallObj_GetNumPanel());
}

}  // namespace wall_obj_test
