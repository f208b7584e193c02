// The dimension polygon writer through an edit of the test's own that records every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/LwScene.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/SketchColor.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/CountingRandom.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CSnap.h"
#include "tools/measure/Dimension.h"

namespace dimension_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// The id packs four characters with the first in the highest byte.
std::string TagName(uint32_t id) {
  return std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// The calls an edit received, one line each; the host refuses polygons while refuse is set.
struct Recorder {
  // Static because the edit's callbacks are plain functions that carry no pointer to a recorder.
  static inline std::vector<std::string> calls;
  static inline bool refuse = false;
  // The last id handed out. Ids are made-up addresses 16 apart, distinct and not null, and must
  // not be dereferenced. Op does not reset it, so ids keep growing from one test to the next.
  static inline uintptr_t next = 0x1000;

  static st_GCoreVertex* AddPoint(st_EDStateRef, const double p[3]) {
    calls.push_back("point " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
    return reinterpret_cast<st_GCoreVertex*>(next += 16);
  }
  static st_GCorePolygon* AddTyped(st_EDStateRef, uint32_t type, st_GCorePolygon* tmpl, const char* surface, int n,
                                   st_GCoreVertex* const* ids) {
    // The word "template" appears only if a template polygon was passed, so the expected lines
    // also show that none was.
    std::string line = "polygon " + TagName(type) + (tmpl ? " template " : " ") + surface;
    for (int i = 0; i < n; ++i) line += " " + std::to_string(reinterpret_cast<uintptr_t>(ids[i]));
    calls.push_back(line);
    // The call is recorded before the refusal, so a refused polygon still leaves its line.
    return refuse ? nullptr : reinterpret_cast<st_GCorePolygon*>(next += 16);
  }
  static int SetTag(st_EDStateRef, st_GCorePolygon*, uint32_t tag, const char* text) {
    calls.push_back("tag " + TagName(tag) + " " + text);
    return 1;
  }
  // Clears the record and the refusal, so refuse has to be set after this call. Entries not filled
  // in here stay null, which limits the writer to these three.
  static st_MeshEditOp Op() {
    calls.clear();
    refuse = false;
    st_MeshEditOp op{};
    // Any value but null will do: it stands for an open edit and is not followed.
    op.state = reinterpret_cast<st_EDStateRef>(uintptr_t(1));
    op.addPoint = AddPoint;
    op.addTypedPolygon = AddTyped;
    op.setPolygonTag = SetTag;
    return op;
  }
};

// A bare braced list cannot be passed to EXPECT_EQ, as its type cannot be deduced; this gives it
// one.
std::vector<std::string> Lines(std::initializer_list<std::string> l) { return l; }

class Writer : public ::testing::Test {
 protected:
  memhost::Module module;  // its start-up makes the options tree's classes
  memhost::Host host;      // a fresh HOME: the options load their defaults
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    LoadOptions(options, g_opt);
  }
};

TEST_F(Writer, TagsFollowTheKindInOrder) {
  // Small numbers in place of real points, since the recorder prints ids in decimal: 16, 32 and 48
  // in the expected line.
  auto* a = reinterpret_cast<st_GCoreVertex*>(uintptr_t(16));
  auto* b = reinterpret_cast<st_GCoreVertex*>(uintptr_t(32));
  auto* c = reinterpret_cast<st_GCoreVertex*>(uintptr_t(48));
  st_GCoreVertex* const triangle[] = {a, b, c};
  // The tag of the kind comes first, then colour, then unit. Distance has no tag of its own, and
  // an angle has no unit either.
  const struct {
    const char* name;
    e_DimKind kind;
    std::vector<std::string> tags;
  } table[] = {
      {"area", DIM_AREA, {"tag WARE true", "tag COLR Brown", "tag UNIT 0"}},
      {"volume", DIM_VOLUME, {"tag WVOL true", "tag COLR Brown", "tag UNIT 0"}},
      {"distance", DIM_DISTANCE, {"tag COLR Brown", "tag UNIT 0"}},
      {"angle", DIM_ANGLE, {"tag COLR Brown"}},
  };
  for (const auto& row : table) {
    st_MeshEditOp op = Recorder::Op();
    EXPECT_NE(WriteDimension(&op, row.kind, triangle, 3), nullptr) << row.name;
    std::vector<std::string> want = {"polygon WDIM Dimension 16 32 48"};
    want.insert(want.end(), row.tags.begin(), row.tags.end());
    EXPECT_EQ(Recorder::calls, want) << row.name << ": the measured points, no new ones";
  }
  // Refused by the host: no tag.
  st_MeshEditOp op = Recorder::Op();
  // Nothing may follow the refused polygon, as there would be no polygon to put a tag on.
  Recorder::refuse = true;
  EXPECT_EQ(WriteDimension(&op, DIM_AREA, triangle, 3), nullptr);
  EXPECT_EQ(Recorder::calls, Lines({"polygon WDIM Dimension 16 32 48"}));
  // Without an edit nothing is called.
  op = Recorder::Op();
  // The callbacks remain set, so an empty record shows that the writer checks the state before
  // using them.
  op.state = nullptr;
  EXPECT_EQ(WriteDimension(&op, DIM_AREA, triangle, 3), nullptr);
  EXPECT_TRUE(Recorder::calls.empty());
}

TEST_F(Writer, NewPointsAtThePositionsInOrder) {
  const Vec3<double> arms[3] = {{1, 0, 0}, {0, 0, 0}, {0, 2, 0}};
  st_MeshEditOp op = Recorder::Op();
  // AddPoint advances next before returning it, so the first new id is 16 past the present value:
  // 4112 if next is still 0x1000.
  const uintptr_t first = Recorder::next + 16;
  ASSERT_NE(WriteDimensionAt(&op, DIM_ANGLE, arms, 3), nullptr);
  const auto id = [&](int k) { return std::to_string(first + 16 * k); };
  // All points are made before the polygon that refers to them, in the order of the positions,
  // with the vertex in the middle.
  EXPECT_EQ(Recorder::calls, Lines({"point 1.000000 0.000000 0.000000", "point 0.000000 0.000000 0.000000",
                                    "point 0.000000 2.000000 0.000000",
                                    "polygon WDIM Dimension " + id(0) + " " + id(1) + " " + id(2), "tag COLR Brown"}));
}

TEST_F(Writer, ColourAndUnitFollowTheOptions) {
  auto* a = reinterpret_cast<st_GCoreVertex*>(uintptr_t(16));
  // The same point twice is enough, as this test looks at the tags alone.
  st_GCoreVertex* const ends[] = {a, a};
  const struct {
    int colour;
    // 0 and 12 are the ends of the valid range; values on either side of it, among them -1, give
    // no colour.
    const char* colr;  // null: no COLR tag
  } table[] = {{0, "Black"}, {12, "White"}, {-1, nullptr}, {13, nullptr}, {99, nullptr}, {-2, nullptr}};
  for (const auto& row : table) {
    options.object->i464 = row.colour;
    // The null case is tested first because a std::string must not be built from a null pointer.
    EXPECT_EQ(DimensionColour(false) ? std::string(DimensionColour(false)) : "none", row.colr ? row.colr : "none")
        << row.colour;
    st_MeshEditOp op = Recorder::Op();
    WriteDimension(&op, DIM_DISTANCE, ends, 2);
    EXPECT_EQ(Recorder::calls.back(), "tag UNIT 0") << row.colour;
    // Polygon, colour and unit make 3 calls; without a colour there are 2, and the unit is still
    // written last.
    EXPECT_EQ(Recorder::calls.size(), row.colr ? 3u : 2u) << row.colour;
  }
  // Room for the unit number as text with its terminator; "12" needs 3 characters.
  char unit[8];
  for (int system : {1, 12}) {
    *GlobalOpt::UnitsTag(UnitsData::TAG_SYSTEM)->IntM() = system;
    DimensionUnit(unit);
    EXPECT_EQ(std::string(unit), std::to_string(system));
  }
}

TEST_F(Writer, RandomColoursFollowTheSeededDraws) {
  auto* a = reinterpret_cast<st_GCoreVertex*>(uintptr_t(16));
  st_GCoreVertex* const tri[] = {a, a, a};
  options.object->i464 = -1;  // random mode does not read the user's colour
  SeededSeam seam(7);
  // Steps alongside the seam from the same seed, one step for each dimension written.
  uint64_t s = 7;
  for (int i = 0; i < 5; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    st_MeshEditOp op = Recorder::Op();
    WriteDimension(&op, DIM_VOLUME, tri, 3, true);
    ASSERT_EQ(Recorder::calls.size(), 4u);
    // Index 2 is the colour, after the polygon and the WVOL tag. The shift leaves 31 bits, so the
    // remainder cannot be negative.
    EXPECT_EQ(Recorder::calls[2], std::string("tag COLR ") + sketchCOLOR[int(s >> 33) % kSketchColorCount]) << i;
  }
  // One draw for each dimension; an extra one would also shift every later colour.
  EXPECT_EQ(CountingRandom::draws, 5);
}

TEST_F(Writer, AngleRecordHoldsItsInputOnTheStoresEngine) {
  auto* d = new st_AngleData();
  EXPECT_EQ(d->angleTool->Mode(), 0);
  // The cast gives both sides the base type, so the same object is compared even if the base's
  // address differs.
  EXPECT_EQ(d->ToolM(), static_cast<BTool*>(d->angleTool));
  EXPECT_EQ(d->SnapM(), d->snap);
  EXPECT_EQ(d->OutStore(), d->lwElements);
  EXPECT_EQ(d->test, 1);
  // End comes before Done, and the record is not touched after Done.
  LwTool::End(d, 0);
  LwTool::Done(d);
}

TEST_F(Writer, FaceRecordsEndOnTheirOwnEngine) {
  LwScene* scene = lw_scene.object;
  ASSERT_NE(scene, nullptr);
  // Noted before the records exist, to show below that making and ending them leaves the scene's
  // snap alone.
  CSnap* before = scene->snap.Obj();
  // The cast gives the list one element type. Both records are made before the first pass, so the
  // second exists while the first is ended.
  for (st_AreaData* d : {new st_AreaData(), static_cast<st_AreaData*>(new st_VolumeData())}) {
    EXPECT_EQ(d->OutStore(), d->lwElements);
    EXPECT_EQ(d->LayerObj(), static_cast<GObj*>(d->snap)) << "the end clears the engine's geometry";
    EXPECT_EQ(d->SnapM(), nullptr) << "not the scene's snap";
    EXPECT_EQ(d->ToolM(), nullptr);
    LwTool::End(d, 0);
    EXPECT_EQ(d->test, 1);
    EXPECT_EQ(scene->snap.Obj(), before);
    LwTool::Done(d);
  }
}

}  // namespace

}  // namespace dimension_test
