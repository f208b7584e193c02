// The stored stairs: their tags and lookups, defaults, rename rules for older data, the links to
// the options, the rebuild from their inputs with the height kept only after a height edit, the
// line stair's messages, and the two panel descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/stream/MemBlock.h"
#include "host/LwElements.h"
#include "mesh/MeshFixtures.h"
#include "mesh/cut/SolidCheck.h"
#include "support/DescribingPanel.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/construction/ToolSize.h"
#include "tools/stairs/ArcStairObj.h"
#include "tools/stairs/LineStairObj.h"
#include "tools/stairs/RectStairObj.h"
#include "tools/stairs/SpiralStairObj.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Ucs.h"

namespace stair_obj_test {

using V3 = Vec3<double>;

// Gives the tag names in index order, so comparing the list fixes both which tags exist and the
// index of each.
std::vector<std::string> Names(const HCell& c) {
  std::vector<std::string> v;
  for (int i = 0; i < c.tags.count; ++i) v.push_back(c.tags.items[i]->name.Text());
  return v;
}

// Writing the value directly marks nothing, so the tag is marked dirty by hand; the refresh that
// follows relies on that mark to notice the edit.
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
  // Sorting frees the checks from the axis order. For the 3 long line stair the entries are width,
  // rise and run, as long as the rise stays between the other two.
  std::sort(e.begin(), e.end());
  return e;
}

// The extent along +Z, the up axis of the frame the stored stairs build in.
double Rise(const GObj& o) {
  // With no points this would return a huge negative number, so callers first assert that the
  // stair has polygons.
  double lo = 1e300, hi = -1e300;
  for (int i = 0; i < o.polys.pnts.Count(); ++i) {
    lo = std::min(lo, o.polys.pnts.Pos(i).z);
    hi = std::max(hi, o.polys.pnts.Pos(i).z);
  }
  return hi - lo;
}

// Builders for the four stored stairs. Each creates the object by class key, gives its tool a
// ground work plane and phase 1, sets the tool's inputs, then marks the object dirty and refreshes
// it once. Tests then edit tags and refresh again, or compare the polygons with another build.
class StairObjects : public OptionsFixture {
 protected:
  template <class T>
  static std::unique_ptr<T> Made() {
    std::unique_ptr<T> o(static_cast<T*>(Cell::CreateByKey(T::SKEY)));
    EXPECT_NE(o, nullptr);
    // Defaults come first and IniObj second, because IniObj takes over the options' values. For
    // the line stair, DefaultTags sets a chain width of 0.3, yet the built stair is 1 wide as the
    // options say; the reverse order would lose that.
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
    // The points went into the tool, so the stair itself is marked before the refresh that builds
    // it.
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
    // The sign turns the direction of the run while the size stays 3; callers pass 1 or -1.
    SetDist(s.TagAt(RectToolSize::TAG_SIGN_X), signX);
    o->Dirty();
    o->Refresh();
    return o;
  }
  // The steps cell in the options, not the one inside a stair. A test must change it before it
  // makes a stair if the stair is to start with the new value.
  static StepsOpt& OptSteps() { return *StairOptCell<StepsOpt>("Steps"); }
  // A line stair along the points of its work plane, built once.
  static std::unique_ptr<LineStairObj> LineAlong(std::initializer_list<V3> points) {
    auto o = Made<LineStairObj>();
    NetTool& t = *o->NetT();
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    for (const V3& p : points) t.AddPnt(p);
    o->Dirty();
    o->Refresh();
    return o;
  }
  // An arc stair of radius 2 over the signed sweep, built once.
  static std::unique_ptr<ArcStairObj> Arc(double sweep) {
    auto o = Made<ArcStairObj>();
    ArcTool& t = *o->ArcT();
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    SetDist(t.SizeRec()->TagAt(ArcToolSize::TAG_RADIUS), 2);
    // The angle is in radians and its sign gives the direction of turn, so M_PI / 2 and -M_PI / 2
    // are quarter turns opposite ways.
    SetDist(t.SizeRec()->TagAt(ArcToolSize::TAG_ANGLE), sweep);
    o->Dirty();
    o->Refresh();
    return o;
  }
  // A spiral stair of radius 2 and that inner fraction over the signed angle, built once.
  static std::unique_ptr<SpiralStairObj> Spiral(double angle, double scale) {
    auto o = Made<SpiralStairObj>();
    AngleTool& t = *o->AngT();
    t.WorkUcs()->Alloc(Ucs::GroundCSys());
    t.SetPhase(1);
    SetDist(t.TagAt(AngleTool::TAG_RADIUS), 2);
    SetDist(t.TagAt(AngleTool::TAG_ANGLE), angle);
    // The scale is a fraction of the outer radius: 0.25 of 2 puts the inner edge at 0.5, and 1
    // leaves no width at all.
    SetDist(t.TagAt(AngleTool::TAG_SCALE), scale);
    o->Dirty();
    o->Refresh();
    return o;
  }
};

// The object's polygons as fan triangles, nine coordinates each: the winding number below visits
// every triangle for every face, and plain numbers keep that affordable in an unoptimised build.
std::vector<double> FanTriangles(const GObj& o) {
  std::vector<double> out;
  for (int j = 0; j < o.polys.pols.count; ++j) {
    const Pol& f = *o.polys.pols.items[j];
    const V3 a = o.polys.pnts.Pos(f.points.items[0]);
    // A face with n corners gives n - 2 triangles that share its first corner and keep its
    // direction of turn. Fewer than three corners give none.
    for (int k = 1; k + 1 < f.points.count; ++k) {
      const V3 b = o.polys.pnts.Pos(f.points.items[k]), c = o.polys.pnts.Pos(f.points.items[k + 1]);
      out.insert(out.end(), {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z});
    }
  }
  return out;
}

// The generalised winding number of the triangles about p (solid angles): 1 inside a closed
// surface whose faces turn anticlockwise about their outward normals, -1 inside an inside-out
// one, 0 outside.
double Winding(const std::vector<double>& tris, const V3& p) {
  double sum = 0;
  const double* t = tris.data();
  for (size_t i = 0; i < tris.size(); i += 9, t += 9) {
    const double ax = t[0] - p.x, ay = t[1] - p.y, az = t[2] - p.z;
    const double bx = t[3] - p.x, by = t[4] - p.y, bz = t[5] - p.z;
    const double cx = t[6] - p.x, cy = t[7] - p.y, cz = t[8] - p.z;
    const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz),
                 lc = std::sqrt(cx * cx + cy * cy + cz * cz);
    // The numerator is the triple product of the three corner vectors seen from p, so its sign
    // tells which way the triangle faces. With the denominator below it gives the tangent of half
    // the solid angle.
    const double num = ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
    const double den = la * lb * lc + (ax * bx + ay * by + az * bz) * lc + (ax * cx + ay * cy + az * cz) * lb +
                       (bx * cx + by * cy + bz * cz) * la;
    // atan2 keeps the right quadrant when the denominator is negative, which happens for a
    // triangle seen at a very wide angle; a plain division would lose that. From inside a closed
    // outward body the angles add up to 4π, so the result is 1.
    sum += 2 * std::atan2(num, den);
  }
  return sum / (4 * M_PI);
}

// The faces that do not point out of the object: 1 mm along the normal from the centroid is not
// outside, or 1 mm against it is not inside; faces inside the body are not counted.
int InwardFaces(const GObj& o) {
  // The triangles are gathered once, since the loop walks all of them twice for each face.
  const std::vector<double> tris = FanTriangles(o);
  int inward = 0;
  for (int j = 0; j < o.polys.pols.count; ++j) {
    const Pol& f = *o.polys.pols.items[j];
    // The area centroid: a face along an arc has most of its corners on the arc.
    V3 centre, n;
    const V3 first = o.polys.pnts.Pos(f.points.items[0]);
    for (int k = 1; k + 1 < f.points.count; ++k) {
      const V3 b = o.polys.pnts.Pos(f.points.items[k]), c = o.polys.pnts.Pos(f.points.items[k + 1]);
      // The cross product's length is twice the triangle's area. The sum in n gives the face
      // normal, and the same length weights the triangle's centroid in the next lines.
      const V3 a = V3::CrossRight(b - first, c - first);
      n += a;
      centre += (first + b + c) * (a.Length() / 3);
    }
    // Adds the same doubled areas that weighted the centre, so the factor of two cancels when the
    // centre is divided by this sum.
    double area = 0;
    for (int k = 1; k + 1 < f.points.count; ++k)
      area += V3::CrossRight(o.polys.pnts.Pos(f.points.items[k]) - first, o.polys.pnts.Pos(f.points.items[k + 1]) - first)
                  .Length();
    // Skips faces with no area or no clear normal, since both values are divisors just below.
    if (area < 1e-12 || n.Length() < 1e-12) continue;
    centre = centre * (1 / area);
    n = n * (0.001 / n.Length());
    const double along = Winding(tris, centre + n), against = Winding(tris, centre - n);
    // A face with the body on both sides (a tread under the next step's box) faces nothing.
    if (along > 0.5 && against > 0.5) continue;
    // For a good face the point in front has winding 0 and the point behind has 1. fabs also
    // catches an inside-out body, where the point in front lies inside and reads -1.
    if (std::fabs(along) > 0.5 || against < 0.5) ++inward;
  }
  return inward;
}

// Fixes the tag order of each class, since the other tests and the lookups depend on the indices:
// the steps are tag 2, the tool tag 3 and the panel the last one.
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
  ArcStairObj arc;
  EXPECT_EQ(Names(arc), (std::vector<std::string>{"SetSuggest", "UV", "Steps", "ArcT", "ForceHeight", "ShowDim",
                                                  "ShowAng", "Pan"}));
  SpiralStairObj spiral;
  EXPECT_EQ(Names(spiral), (std::vector<std::string>{"SetSuggest", "UV", "Steps", "AngT", "ForceHeight", "ShowDim",
                                                     "ShowAng", "Pan"}));
  for (GObj* o : {static_cast<GObj*>(&line), static_cast<GObj*>(&rect), static_cast<GObj*>(&arc),
                  static_cast<GObj*>(&spiral)}) {
    EXPECT_EQ(o->BaseCellSKey(), StairObj::SKEY);
    EXPECT_STREQ(o->StartNote(), "Create Stairs");
    EXPECT_TRUE(o->IsTool());
    EXPECT_EQ(o->CSysOwner(), 0);
    EXPECT_EQ(o->Tool(), o->TagAt(3)->value.object);
    EXPECT_EQ(o->PanelM(), o->TagAt(o->tags.count - 1)->value.object);
    const int before = o->tags.count;
    // The constructors have already made the tags, so a second call must add none; otherwise every
    // index after the first set would be in doubt.
    o->AllocTags();
    EXPECT_EQ(o->tags.count, before);
  }
  StairObj base;
  EXPECT_EQ(base.BaseCellSKey(), GObj::SKEY);
  base.AllocTags();
  EXPECT_EQ(Names(base), (std::vector<std::string>{"SetSuggest", "UV", "Steps"})) << "nothing appended";
  // The button messages are plain cells, not stairs, so their base class is Cell.
  EXPECT_EQ(LineStairObj_Close().BaseCellSKey(), Cell::SKEY);

  struct Case {
    int (*find)(const char*, int&);
    const char* name;
    int index, level;
  };
  // The second number tells where the search stopped. For a class's own tags it is 1144 + index,
  // as in 9 → 1153, 7 → 1151 and 3 → 1147. Base tags and unknown names both end at 1147, so only
  // the index -1 tells a miss.
  const Case cases[] = {
      {&LineStairObj::StatTagFind1153, "Pan", 9, 1153},    {&LineStairObj::StatTagFind1153, "NetT", 3, 1147},
      {&LineStairObj::StatTagFind1153, "ShowDist", 7, 1151}, {&LineStairObj::StatTagFind1153, "Steps", 2, 1147},
      {&LineStairObj::StatTagFind1153, "Size", -1, 1147},  {&RectStairObj::StatTagFind1151, "Pan", 7, 1151},
      {&RectStairObj::StatTagFind1151, "RecT", 3, 1147},   {&RectStairObj::StatTagFind1151, "ShowDim", 6, 1150},
      {&RectStairObj::StatTagFind1151, "SetSuggest", 0, 1147}, {&RectStairObj::StatTagFind1151, "NetT", -1, 1147},
  };
  for (const Case& c : cases) {
    // Starts from 0 for each case, so the expected level can only come from the lookup itself.
    int level = 0;
    EXPECT_EQ(c.find(c.name, level), c.index) << c.name;
    EXPECT_EQ(level, c.level) << c.name;
  }
}

// Each value is first moved off its default, so a DefaultTags that did nothing would fail. The
// height flag is the exception: it is set to true and must still be true afterwards.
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
  ArcStairObj arc;
  SpiralStairObj spiral;
  // Holds references, so the defaults are applied to the objects declared above. The two indices
  // differ from class to class and are therefore part of each case.
  struct Case {
    GObj& obj;
    int force, flag;
  };
  const Case cases[] = {{rect, RectStairObj::TAG_FORCE_HEIGHT, RectStairObj::TAG_SHOW_DIM},
                        {arc, ArcStairObj::TAG_FORCE_HEIGHT, ArcStairObj::TAG_SHOW_ANG},
                        {spiral, SpiralStairObj::TAG_FORCE_HEIGHT, SpiralStairObj::TAG_SHOW_DIM}};
  for (const Case& c : cases) {
    TagValueAs<BoolCell>(c.obj, c.force)->value = true;
    *c.obj.TagAt(c.flag)->IntM() = 1;
    c.obj.DefaultTags();
    EXPECT_EQ(c.obj.TagAt(c.flag)->Int(), 0) << c.obj.CellName();
    EXPECT_TRUE(TagValueAs<BoolCell>(c.obj, c.force)->value) << c.obj.CellName();
  }
}

TEST_F(StairObjects, StepsDefaultResetsTheStepsOnly) {
  LineStairObj line;
  StepsOpt fresh;
  fresh.DefaultTags();
  *line.Steps()->TagAt(StepsOpt::TAG_REDUCE)->IntM() = 77;
  *line.TagAt(LineStairObj::TAG_SHOW_ANG)->IntM() = 1;
  line.StepsDefault();
  // Compares with a fresh default cell instead of a fixed number. The next check makes sure that
  // default is not 77 itself, which would hide a reset that never happened.
  EXPECT_EQ(line.Steps()->Int(StepsOpt::TAG_REDUCE), fresh.Int(StepsOpt::TAG_REDUCE));
  EXPECT_NE(line.Steps()->Int(StepsOpt::TAG_REDUCE), 77);
  EXPECT_EQ(line.TagAt(LineStairObj::TAG_SHOW_ANG)->Int(), 1) << "the object's own tags stay";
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
      {std::make_unique<ArcStairObj>(), ArcStairObj::TAG_ARC_T, 5.5103, 2.4},
      {std::make_unique<SpiralStairObj>(), SpiralStairObj::TAG_ANG_T, 5.5, 2.4},
      {std::make_unique<SpiralStairObj>(), SpiralStairObj::TAG_ANG_T, 5.6, 0},
  };
  for (Case& c : cases) {
    celltest::ByteImage data;
    // The count 2 must match the records that follow. "Pan" comes before "Height", so the reader
    // has to get past one record to reach the one under test.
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
  // The rule ends between 5.5103 and 5.5104: the older version finds an index for "Height", the
  // newer one gets -1, meaning no rule applies.
  EXPECT_EQ(rect.LegacyTagFindByVerName(5.5104, "Height", 1e300), -1);
  EXPECT_EQ(LineStairObj().LegacyTagFindByVerName(5.5103, "Height", 1e300), 2);
  ArcStairObj arc;
  SpiralStairObj spiral;
  // The arc and spiral stairs share these answers, so both go through one loop; -1 again starts at
  // 5.5104.
  for (GObj* o : {static_cast<GObj*>(&arc), static_cast<GObj*>(&spiral)}) {
    EXPECT_EQ(o->LegacyTagFindByVerName(5.4, "ParentName", 1e300), 0) << o->CellName();
    EXPECT_EQ(o->LegacyTagFindByVerNameKey(5.51, "Pan", ObjPanel::SKEY, 1e300), 1) << o->CellName();
    EXPECT_EQ(o->LegacyTagFindByVerNameKey(5.5103, "Height", DistCell::SKEY, 1e300), 2) << o->CellName();
    EXPECT_EQ(o->LegacyTagFindByVerName(5.5104, "Height", 1e300), -1) << o->CellName();
  }
}

// The options are changed before the stair exists. Reduce has the same class on both sides and is
// joined; the step depth is given another class on purpose and must keep its own cell.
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
  // Ten risers at the default 0.15 give 1.5. Sorted, that falls between the width of 1 and the run
  // of 3, so the index stays valid for the 2.4 used below as well.
  EXPECT_NEAR(e[1], 1.5, 1e-9) << "ten risers";
  EXPECT_NEAR(e[2], 3, 1e-9);
  NetTool& t = *line->NetT();

  // Only the depth tag is marked, not the stair. The refresh must notice this edit, raise the
  // force flag and fit the risers to the height: 2.4 / 10 = 0.24.
  SetDist(t.TagAt(CsTool::TAG_DEPTH), 2.4);
  line->Refresh();
  EXPECT_TRUE(TagValueAs<BoolCell>(*line, LineStairObj::TAG_FORCE_HEIGHT)->value);
  EXPECT_NEAR(Extents(*line)[1], 2.4, 1e-9);
  EXPECT_NEAR(line->Steps()->Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.24, 1e-9);

  // An edit of anything other than the height drops the flag again, and the height is then taken
  // from the risers. Ten of 0.24 give the same 2.4, so the typed height does not jump.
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
  // Deleting the last point left one, so two more are added to give the chain three corners before
  // it is closed. Closing locks the tool.
  t.AddPnt(V3(3, 0, 0));
  t.AddPnt(V3(3, 0, 3));
  line->Processing(LineStairObj_Close());
  EXPECT_NE(t.Locked(), 0);
}

TEST_F(StairObjects, RectangleStairRunsByItsSignsAndNeedsASize) {
  auto plus = Rect(1);
  auto minus = Rect(-1);
  ASSERT_GT(plus->polys.pols.count, 0);
  // The direction must not change the shape: both signs give the same number of polygons.
  ASSERT_EQ(plus->polys.pols.count, minus->polys.pols.count);
  EXPECT_NEAR(Extents(*plus)[1], 1.5, 1e-9);
  // The top tread lies at the far end of the run: +x for a positive sign, -x for a negative one.
  const auto topX = [](const GObj& o) {
    double top = -1e9, x = 0;
    for (int i = 0; i < o.polys.pnts.Count(); ++i) {
      const V3 p = o.polys.pnts.Pos(i);
      // Takes the larger of y and z as height, so the lambda does not depend on which one is up.
      // It works because the rise of 1.5 is greater than the width of 1.
      const double h = std::max({p.y, p.z});
      // The tolerance keeps the first point found at the top; others at the same height do not
      // replace it. Height and x are updated together.
      if (h > top + 1e-9) top = h, x = p.x;
    }
    return x;
  };
  // A negative product means the two tops lie on opposite sides of x = 0.
  EXPECT_LT(topX(*plus) * topX(*minus), 0) << "the flight starts from the other edge";

  // A zero width must clear the polygons of the earlier build, not leave the old stair in place.
  SetDist(plus->RecT()->SizeRec()->TagAt(RectToolSize::TAG_X), 0);
  plus->Refresh();
  EXPECT_EQ(plus->polys.pols.count, 0) << "no width, no stair";
  EXPECT_FALSE(plus->AllocRectStair());
}

// Panels are recorded as a list of rows, and the tests address them by position. Row offsets are
// counted from the end of the snap section, whose length is measured first, not written down.
TEST_F(StairObjects, PanelsDescribeTheirRowsInOrder) {
  panelfix::DescribingPanel snapOnly;
  s_PanGenHelper g0(snapOnly);
  Ucs::AddSnapPanel(snapOnly, g0, true, true);
  const size_t snapOnlyRows = snapOnly.calls.size();
  // The snap section, then the steps section (with "Platform" on the line stair).
  const size_t snapRows = snapOnlyRows + 19;

  auto line = Made<LineStairObj>();
  panelfix::DescribingPanel lp;
  // Both the stair and its tool are given as roots before the panel is described, which is why
  // some paths below begin at NetTool or CsTool and others at LineStairObj.
  lp.AddTagsRootPath(*line, ROOT_PATH_DATA);
  lp.AddTagsRootPath(*line->NetT(), ROOT_PATH_DATA);
  s_PanGenHelper g1(lp);
  DescribeLineStairObjPanel(lp, g1);
  std::vector<std::string> rows;
  for (size_t i = snapRows; i < lp.calls.size(); ++i) rows.push_back(lp.calls[i].kind + ":" + lp.calls[i].label);
  // Makes sure that the first six and last three rows can be taken without running past the list.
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
  // Row 4 after the steps section is "dbl:Height". Depth type 0 turns it off, and 1, set again
  // below, turns it back on, so the row follows the tag as it stands when asked.
  EXPECT_FALSE(lp.Enabled(snapRows + 4)) << "no height in 2D";
  *line->NetT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 1;
  EXPECT_TRUE(lp.Enabled(snapRows + 4));

  EXPECT_EQ(lp.calls[snapOnlyRows].label, "Steps");
  EXPECT_EQ(lp.calls[snapOnlyRows + 3].label, "Platform");

  auto rect = Made<RectStairObj>();
  panelfix::DescribingPanel rp;
  rp.AddTagsRootPath(*rect, ROOT_PATH_DATA);
  s_PanGenHelper g2(rp);
  DescribeRectStairObjPanel(rp, g2);
  EXPECT_EQ(rp.calls[snapOnlyRows].label, "Steps");
  EXPECT_EQ(rp.calls[snapOnlyRows + 3].label, "Step Depth") << "neither platform nor sides";
  rows.clear();
  // This panel has no "Platform" row, so its steps section is one row shorter and its own rows
  // begin at snapRows - 1. "Width" is third in the list and so at snapRows + 1; the last "Height"
  // is sixth and at snapRows + 4.
  for (size_t i = snapRows - 1; i < rp.calls.size(); ++i) rows.push_back(rp.calls[i].kind + ":" + rp.calls[i].label);
  EXPECT_EQ(rows, (std::vector<std::string>{"group:Tool", "popupcell:", "dbl:Width", "dbl:Height", "enum:", "dbl:Height",
                                            "sep:", "bool:Show Dimension"}));
  EXPECT_EQ(rp.calls[snapRows + 1].path,
            "RectStairObj(1668ede14021fecc)->Size(61300ef98eeb8bca)->X(c192119123276a27)");
  EXPECT_EQ(rp.calls[snapRows + 4].path, "RectStairObj(1668ede14021fecc)->RecT(2b792b227ece4418)->Depth(c192119123276a27)");
  *rect->RecT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  EXPECT_FALSE(rp.Enabled(snapRows + 4));
  *rect->RecT()->TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 1;
  EXPECT_TRUE(rp.Enabled(snapRows + 4));

  // The arc and spiral panels: the snap section, the steps section with "Sides per Seg", then
  // the tool's rows.
  struct Case {
    void (*describe)(NumPanel&, s_PanGenHelper&);
    std::vector<std::string> tail;
    std::string angle, show;
    double angleMax;
  };
  const Case cases[] = {
      {&DescribeArcStairObjPanel,
       {"group:Tool", "enum:", "dbl:Radius", "dbl:Angle", "enum:", "dbl:Height", "sep:", "bool:Show Dimension",
        "bool:Show Angle"},
       "ArcTool(2211fb2c6da7b762)->Size(e03705ad3574711c)->Angle(",
       "ArcStairObj(1345dc7006da498f)->ShowDim(df95f7aa8d070204)",
       2 * M_PI},
      {&DescribeSpiralStairObjPanel,
       {"group:Tool", "dbl:Angle", "dbl:Radius", "enum:", "dbl:Height", "sep:", "bool:Show Dimension", "bool:Show Angle"},
       "AngleTool(9133e7b64c87761)->Angle(",
       "SpiralStairObj(b1c1c72269112a3f)->ShowDim(df95f7aa8d070204)",
       DBL_MAX},
  };
  for (const Case& c : cases) {
    panelfix::DescribingPanel p;
    s_PanGenHelper g(p);
    c.describe(p, g);
    rows.clear();
    for (const auto& call : p.calls) rows.push_back(call.kind + ":" + call.label);
    ASSERT_GT(rows.size(), c.tail.size());
    // Counts back from the end, so the test does not depend on how many rows the snap and steps
    // sections have.
    EXPECT_EQ(std::vector<std::string>(rows.end() - c.tail.size(), rows.end()), c.tail);
    EXPECT_GE(p.Find("Sides per Seg", "int"), 0);
    EXPECT_EQ(p.Find("Platform"), -1);
    const auto& angle = p.calls[p.Find("Angle", "dbl")];
    EXPECT_EQ(angle.path.substr(0, c.angle.size()), c.angle);
    EXPECT_EQ(angle.unit, 2);
    EXPECT_EQ(angle.max, c.angleMax);
    EXPECT_EQ(p.calls[p.Find("Show Dimension")].path, c.show);
  }
}

// Every stored stair faces outward in its own coordinates: the line along an L, the rectangle,
// arcs both ways and a spiral with the options' chain settings.
TEST_F(StairObjects, StoredStairsFaceOutward) {
  StairsOpt& stairs = *StairOptCell<StairsOpt>("Stairs");
  *stairs.TagAt(StairsOpt::TAG_CHAIN_SIDE)->IntM() = 2;
  TagValueAs<DblCell>(stairs.TagAt(StairsOpt::TAG_CHAIN_WIDTH))->value = 1;
  std::vector<std::unique_ptr<GObj>> objects;
  objects.push_back(LineAlong({V3(0, 0, 0), V3(3, 0, 0), V3(3, 0, 2)}));
  objects.push_back(Rect(1));
  objects.push_back(Arc(M_PI / 2));
  objects.push_back(Arc(-M_PI / 2));
  objects.push_back(Spiral(1.5 * M_PI, 0.25));
  objects.push_back(Spiral(-1.5 * M_PI, 0.25));
  for (auto& o : objects) {
    // Stored, then read back by class key and rebuilt.
    const std::vector<uint8_t> written = celltest::PayloadOf(*o);
    MemBlock m(7);
    celltest::Fill(m, written);
    o.reset(static_cast<GObj*>(Cell::CreateByKey(o->CellSKey())));
    MemBlockReader r(m);
    ASSERT_TRUE(o->Import(r, CELL_DATA_VERSION));
    // The test gives the read stair a work plane itself, before IniObj and Refresh, because the
    // tool needs one to build.
    static_cast<CsTool*>(o->ToolM())->WorkUcs()->Alloc(Ucs::GroundCSys());  // the scene's work plane
    // IniObj joins the options and leaves the stair marked dirty, so the refresh after it rebuilds
    // without a separate call to Dirty.
    o->IniObj();
    o->Refresh();
    EXPECT_GT(o->polys.pols.count, 0) << o->CellName();
    EXPECT_EQ(InwardFaces(*o), 0) << o->CellName() << " of " << o->polys.pols.count;
  }
  // Entry 1 is the rectangle stair. A closed surface with positive volume confirms by a second
  // method that its faces point outward.
  SolidLoops box;
  box.Add(objects[1]->polys, nullptr);
  EXPECT_TRUE(box.Closed());
  EXPECT_GT(box.Volume(), 0);
}

// The arc's sweep limits, the spiral's zero angle and equal radii, a turning angle past any
// sense, and the height kept only after a height edit.
TEST_F(StairObjects, ArcAndSpiralRefreshRules) {
  const struct {
    double sweep;
    bool built;
  } sweeps[] = {{0.001, false}, {-0.001, false}, {0.0011, true}, {6.282185307179586, false}, {-6.28, true}};
  for (const auto& c : sweeps) {
    auto arc = Arc(c.sweep);
    EXPECT_EQ(arc->polys.pols.count > 0, c.built) << c.sweep;
    EXPECT_EQ(arc->AllocArcStair(), 0);
  }
  auto flat = Spiral(0, 0.25);
  EXPECT_EQ(flat->polys.pols.count, 0);
  // A zero angle is refused already at layout. Equal radii, below, pass the layout and only the
  // build leaves no polygons, so the two cases give different answers.
  EXPECT_FALSE(flat->AllocSpiralStair());
  auto ring = Spiral(M_PI, 1);
  EXPECT_EQ(ring->polys.pols.count, 0) << "no width between equal radii";
  EXPECT_TRUE(ring->AllocSpiralStair());
  // An angle this large must end with neither polygons nor curves, not with a partial stair.
  auto wild = Spiral(1e9, 0.25);
  EXPECT_EQ(wild->polys.pols.count, 0);
  EXPECT_EQ(wild->curs.curves.count, 0);

  std::vector<std::unique_ptr<GObj>> objects;
  objects.push_back(Arc(M_PI / 2));
  objects.push_back(Spiral(1.5 * M_PI, 0.25));
  for (const auto& o : objects) {
    CsTool& tool = *static_cast<CsTool*>(o->ToolM());
    // The force flag is tag 4 in both classes, after the three base tags and the tool, so one
    // number serves the whole loop.
    const int force = 4;
    ASSERT_GT(o->polys.pols.count, 0) << o->CellName();
    // The first edit is to the height: the flag goes up, the stair rises exactly 2.4 and the riser
    // moves away from 0.15.
    SetDist(tool.TagAt(CsTool::TAG_DEPTH), 2.4);
    o->Refresh();
    EXPECT_TRUE(TagValueAs<BoolCell>(*o, force)->value) << o->CellName();
    EXPECT_NEAR(Rise(*o), 2.4, 1e-9) << o->CellName() << ": the height kept";
    const double riser = static_cast<StairObj&>(*o).Steps()->Dbl(StepsOpt::TAG_STEP_HEIGHT);
    EXPECT_NE(riser, 0.15) << o->CellName() << ": the riser follows";

    // The second edit is to the riser, so the roles swap: the flag must go down and the height
    // become a whole number of 0.2 risers. Marking before writing is enough, since the refresh
    // comes after both.
    static_cast<StairObj&>(*o).Steps()->TagAt(StepsOpt::TAG_STEP_HEIGHT)->Dirty();
    TagValueAs<DblCell>(static_cast<StairObj&>(*o).Steps()->TagAt(StepsOpt::TAG_STEP_HEIGHT))->value = 0.2;
    o->Dirty();
    o->Refresh();
    EXPECT_FALSE(TagValueAs<BoolCell>(*o, force)->value) << o->CellName();
    const double depth = CsTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH));
    // The small addition keeps a quotient just under a whole number, such as 11.999999999999998
    // for 2.4 / 0.2, from leaving a remainder near 1 instead of near 0.
    EXPECT_NEAR(std::fmod(depth / 0.2 + 1e-9, 1.0), 0, 1e-6) << o->CellName() << ": whole risers of 0.2, " << depth;
  }
}

// Both stream back with equal tags: read by class key, they write what they were read from.
TEST_F(StairObjects, ArcAndSpiralStreamBack) {
  std::vector<std::unique_ptr<GObj>> objects;
  objects.push_back(Arc(-M_PI / 3));
  objects.push_back(Spiral(2.0, 0.4));
  for (const auto& o : objects) {
    const std::vector<uint8_t> written = celltest::PayloadOf(*o);
    MemBlock m(7);
    celltest::Fill(m, written);
    std::unique_ptr<GObj> back(static_cast<GObj*>(Cell::CreateByKey(o->CellSKey())));
    MemBlockReader r(m);
    ASSERT_TRUE(back->Import(r, CELL_DATA_VERSION)) << o->CellName();
    // Byte equality of the second writing covers the whole object, including the tool in tag 3,
    // which the loop below leaves out.
    EXPECT_EQ(celltest::PayloadOf(*back), written) << o->CellName();
    // Compares the steps, the force flag and the two display flags one by one, so a failure names
    // the tag. The cast gives the list a single element type.
    for (int i : {int(StairObj::TAG_STEPS), 4, 5, 6})
      EXPECT_TRUE(*back->TagAt(i)->value.object == *o->TagAt(i)->value.object) << o->CellName() << " tag " << i;
  }
}

// The curves are drawn in colour 1 in the tool's frame, and not at all without one.
TEST_F(StairObjects, CurvesDrawInTheToolsFrameOnly) {
  *OptSteps().TagAt(StepsOpt::TAG_RAIL)->IntM() = 1;  // curve rails: a stair with curves
  // The rail option is set first, because the arc takes the options' steps when it is made.
  auto arc = Arc(M_PI / 2);
  ASSERT_GT(arc->curs.curves.count, 0);
  LwScene scene;
  RecordingViewport view, vp;
  // One view records the base drawing, the other the stair's drawing, which includes the base. The
  // difference is the lines drawn for the curves.
  arc->GObj::Draw(view, scene);
  arc->StairObj::Draw(vp, scene);
  const int curveLines = int(vp.lines.size() - view.lines.size());
  EXPECT_GT(curveLines, 0);
  EXPECT_EQ(vp.CountLines(1) - view.CountLines(1), curveLines) << "the curves in colour 1";

  ArcStairObj unplaced;
  // The curves are copied from the built arc, so this stair has something to draw and lacks only
  // the work plane. That leaves the missing frame as the reason nothing is added.
  unplaced.curs.AddCurs(*unplaced.curs.points, arc->curs);
  ASSERT_GT(unplaced.curs.curves.count, 0);
  vp.Clear();
  view.Clear();
  unplaced.GObj::Draw(view, scene);
  unplaced.StairObj::Draw(vp, scene);
  EXPECT_EQ(vp.lines.size(), view.lines.size()) << "the view only";
}

using Faces = std::vector<std::vector<V3>>;

// The object's polygons mapped from its own coordinates through cs, mirrored across the J-K
// plane first when mirror.
Faces MappedFaces(const GObj& o, const CSys<double>& cs, bool mirror) {
  Faces out;
  for (int j = 0; j < o.polys.pols.count; ++j) {
    const Pol& f = *o.polys.pols.items[j];
    std::vector<V3> face;
    for (int k = 0; k < f.points.count; ++k) {
      V3 p = o.polys.pnts.Pos(f.points.items[k]), w;
      // The mirror acts in the object's own coordinates, before the frame is applied; afterwards
      // it would be a mirror in a world plane. It also reverses each face's direction, which is
      // why the comparison ignores direction.
      if (mirror) p.x = -p.x;
      cs.CalcPntCsToWorld(w, p);
      face.push_back(w);
    }
    out.push_back(face);
  }
  return out;
}

// The stair laid out by alloc and built over the options' steps and railing with the height
// kept, its surfaces frozen as the stored stairs freeze them.
template <class Alloc>
Faces KernelFaces(double height, e_Orient orient, Alloc alloc) {
  LwElements store;
  Stair stair(store, *StairOptChild("Steps"));
  // The layout has to come before the build, which makes its steps from what was allocated. The
  // caller's function decides whether that is a chain, an arc or a spiral.
  alloc(stair);
  HCell holder;
  auto* h = new DistCell();
  // A height other than 0 makes the risers follow it; with 0 the build would set the height from
  // the risers instead.
  h->value = height;
  stair.BuildStair(true, *holder.AddTag("Depth", h), orient, *StairOptCell<RailingOpt>("Railing"), 1e-6);
  // The conversions run in this order because each works on the result of the one before: curved
  // surfaces become flat ones, and those become polygons.
  stair.polys.NSurfToFSurf(1e-6);
  stair.polys.FSurfToPolys();
  stair.FreezeSurfaces(stair.Steps()->Int(StepsOpt::TAG_SIDES_PER_SEG));
  // Positions are copied out, since the stair and its store end with this function.
  Faces out;
  for (int j = 0; j < stair.polys.pols.count; ++j) {
    const Pol& f = *stair.polys.pols.items[j];
    std::vector<V3> face;
    for (int k = 0; k < f.points.count; ++k) face.push_back(stair.polys.pnts.Pos(f.points.items[k]));
    out.push_back(face);
  }
  return out;
}

// Every face of a matched by one of b with the same corners, whatever its start and direction.
bool SameFaces(const Faces& a, const Faces& b) {
  // Equal counts together with the used marks make the match one to one, so a face doubled in one
  // list cannot match the same face twice.
  if (a.size() != b.size()) return false;
  std::vector<bool> used(b.size(), false);
  const auto near = [](const V3& p, const V3& q) { return (p - q).Length() < 1e-9; };
  for (const auto& f : a) {
    bool found = false;
    for (size_t j = 0; j < b.size() && !found; ++j) {
      if (used[j] || b[j].size() != f.size()) continue;
      bool all = true;
      // Looks for each corner of f among the other face's corners, within 1e-9. The sizes are
      // already equal, so a quad turned round or started at another corner still matches.
      for (const V3& p : f) all = all && std::any_of(b[j].begin(), b[j].end(), [&](const V3& q) { return near(p, q); });
      if (all) used[j] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Mapped through the tool's frame, the centred line stair is the one its server builds; arcs
// and spirals come out mirrored across the frame's J-K plane, the program frame's I being the
// tool frame's -I.
TEST_F(StairObjects, StoredStairsAgainstTheServersBuild) {
  StairsOpt& stairs = *StairOptCell<StairsOpt>("Stairs");
  *stairs.TagAt(StairsOpt::TAG_CHAIN_SIDE)->IntM() = 2;
  TagValueAs<DblCell>(stairs.TagAt(StairsOpt::TAG_CHAIN_WIDTH))->value = 1;
  CSys<double> cs;

  auto line = LineAlong({V3(0, 0, 0), V3(3, 0, 0), V3(3, 0, 2)});
  NetTool& net = *line->NetT();
  ASSERT_TRUE(net.CalcToolCSys(cs));
  VectorArray<V3, double> chain;
  ASSERT_TRUE(net.ExportChain(chain, nullptr, nullptr, nullptr));
  // The height is read back after the stair was built, so the second build gets the one the stored
  // stair ended with.
  const double lineHeight = CsTool::TagNumber(net.TagAt(CsTool::TAG_DEPTH));
  const Faces lineServer = KernelFaces(lineHeight, 1, [&](Stair& s) {
    // The 2 and the 1 repeat the chain side and width put into the options at the top of the test;
    // they must change together.
    s.AllocChain(chain, 2, 1, lineHeight, &net.WorkUcs()->cs, 1e-6);
  });
  ASSERT_GT(lineServer.size(), 0u);
  EXPECT_TRUE(SameFaces(MappedFaces(*line, cs, false), lineServer));

  for (double sweep : {M_PI / 2, -M_PI / 2}) {
    auto arc = Arc(sweep);
    ArcTool& tool = *arc->ArcT();
    ASSERT_TRUE(tool.CalcToolCSys(cs));
    const double h = CsTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH));
    // The orientation follows the sign of the sweep: 1 for a positive turn, 0 for a negative one.
    // Radius 2 is the one the arc builder sets.
    const Faces server = KernelFaces(h, sweep > 0 ? 1 : 0, [&](Stair& s) { s.AllocArc(2, sweep, h, &cs, 1e-6); });
    ASSERT_GT(server.size(), 0u);
    EXPECT_TRUE(SameFaces(MappedFaces(*arc, cs, true), server)) << sweep;
    // The unmirrored stair must not match. Without this check a stair that looked the same in the
    // mirror would pass the line above and prove nothing.
    EXPECT_FALSE(SameFaces(MappedFaces(*arc, cs, false), server)) << sweep;
  }

  auto spiral = Spiral(1.5 * M_PI, 0.25);
  AngleTool& tool = *spiral->AngT();
  ASSERT_TRUE(tool.CalcToolCSys(cs));
  const double h = CsTool::TagNumber(tool.TagAt(CsTool::TAG_DEPTH));
  // The inner radius is given as a length here: 0.25 of 2 is 0.5.
  const Faces server = KernelFaces(h, 1, [&](Stair& s) { s.AllocSpiral(2, 0.5, 1.5 * M_PI, h, &cs, 1e-6); });
  ASSERT_GT(server.size(), 0u);
  EXPECT_TRUE(SameFaces(MappedFaces(*spiral, cs, true), server));
}

}  // namespace stair_obj_test
