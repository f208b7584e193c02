// Library windows and doors fitted into hand-built walls: the wall depth and faces under the
// rectangle, the drill body, the placed shapes, quarter turns and mitred corners. The shapes are
// written with the shape file writer into a temporary preset root and read back from it.
#include "tools/architecture/WinDoor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "mesh/cut/CVolumes.h"
#include "tools/construction/RectCorn.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"

namespace win_door_test {

using V3 = Vec3<double>;
using Foot = std::vector<std::pair<double, double>>;
// Where footprint coordinates (u, v) at height w land in the world.
using Map = std::function<V3(double u, double v, double w)>;

constexpr double kTol = 1e-6;
constexpr double kDepth = 0.3;

// The point at p, shared with an earlier one at the same place so faces share their edges.
int SharedPoint(Polys& m, const V3& p) {
  for (int i = 0; i < m.pnts.Count(); ++i)
    if (Coincide(m.pnts.Pos(i), p, 1e-12)) return i;
  return m.pnts.AddNewPoint(p, 16);
}

void AddFace(Polys& m, const std::vector<V3>& pos, int id) {
  DynamicArray<int> l;
  for (const V3& p : pos) l.Add(SharedPoint(m, p), 8);
  ASSERT_TRUE(m.AddPol(l, 8));
  m.pols.items[m.pols.count - 1]->SetElemSketchMat(id, -1, -1, -1);
}

// A closed prism over the footprint from height w0 to w1: side k (footprint edge k to k + 1) gets
// id firstId + k, the cap at w1 the next id and the cap at w0 the one after.
void AddPrism(Polys& m, const Foot& foot, double w0, double w1, const Map& at, int firstId) {
  const int n = int(foot.size());
  for (int k = 0; k < n; ++k) {
    const auto& a = foot[size_t(k)];
    const auto& b = foot[size_t((k + 1) % n)];
    AddFace(m,
            {at(a.first, a.second, w0), at(b.first, b.second, w0), at(b.first, b.second, w1),
             at(a.first, a.second, w1)},
            firstId + k);
  }
  std::vector<V3> top, bottom;
  for (int k = 0; k < n; ++k) top.push_back(at(foot[size_t(k)].first, foot[size_t(k)].second, w1));
  for (int k = n - 1; k >= 0; --k) bottom.push_back(at(foot[size_t(k)].first, foot[size_t(k)].second, w0));
  AddFace(m, top, firstId + n);
  AddFace(m, bottom, firstId + n + 1);
}

// Walls stand on y = 0 with their footprint in the XZ plane, 3 high.
const Map kWallMap = [](double x, double z, double y) { return V3(x, y, z); };
// Shapes are unit prisms over their outline, from z = -1 to 0.
const Map kShapeMap = [](double x, double y, double z) { return V3(x, y, z); };

// The box wall x 0..4, z -0.3..0, its front (z = 0) split at the given x values: front ids
// 10, 11, ..., then the right end, the back (id 10 + splits + 2) and the left end.
Foot BoxWall(const std::vector<double>& splits = {}) {
  Foot f{{0, 0}};
  for (double x : splits) f.push_back({x, 0});
  f.insert(f.end(), {{4, 0}, {4, -kDepth}, {0, -kDepth}});
  return f;
}

// An L-shaped wall turning at x = 0: the front x 0..4 at z = 0 (id 10), the back from x = 0.3
// (id 12), the other leg running to z = -3 with its outer face at x = 0 (id 15).
const Foot kCornerWall = {{0, 0}, {4, 0}, {4, -kDepth}, {kDepth, -kDepth}, {kDepth, -3}, {0, -3}};

const Foot kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Foot kL = {{0, 0}, {1, 0}, {1, 0.4}, {0.4, 0.4}, {0.4, 1}, {0, 1}};

CSys<double> Opening(double x, double y, double w = 1, double h = 1.2) {
  return shape_build::Frame(V3(w, 0, 0), V3(0, h, 0), V3(0, 0, 1), V3(x, y, 0));
}

struct Box {
  V3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  void Add(const V3& p) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
};

Box PointsBox(const Polys& m) {
  Box b;
  for (int i = 0; i < m.pols.count; ++i)
    if (const Pol* p = m.pols.items[i])
      for (int k = 0; k < p->points.count; ++k) b.Add(p->Pos(k));
  return b;
}

void ExpectBox(const Box& b, const V3& lo, const V3& hi, const std::string& what) {
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(b.lo[a], lo[a], 1e-9) << what << ", axis " << a;
    EXPECT_NEAR(b.hi[a], hi[a], 1e-9) << what << ", axis " << a;
  }
}

// Every edge of every polygon is met once the other way round: a closed, consistently turned
// surface.
bool IsClosed(const Polys& m) {
  std::map<std::pair<int, int>, int> edges;
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol* p = m.pols.items[i];
    if (!p) return false;
    for (int k = 0; k < p->points.count; ++k)
      ++edges[{p->points.items[k], p->points.items[(k + 1) % p->points.count]}];
  }
  for (const auto& [e, n] : edges)
    if (n != 1 || edges.count({e.second, e.first}) != 1 || edges.at({e.second, e.first}) != 1) return false;
  return true;
}

// The points of the polygons whose points all lie at height z.
std::vector<V3> PointsAtZ(const Polys& m, double z) {
  std::vector<V3> out;
  for (int i = 0; i < m.pnts.Count(); ++i)
    if (std::fabs(m.pnts.Pos(i).z - z) < 1e-9) out.push_back(m.pnts.Pos(i));
  return out;
}

bool SamePointSets(const std::vector<V3>& a, const std::vector<V3>& b) {
  auto covers = [](const std::vector<V3>& x, const std::vector<V3>& y) {
    for (const V3& p : x) {
      bool found = false;
      for (const V3& q : y) found = found || Coincide(p, q, 1e-9);
      if (!found) return false;
    }
    return true;
  };
  return covers(a, b) && covers(b, a);
}

std::vector<V3> Outline(const WinDoor& w) {
  return std::vector<V3>(w.outline.items, w.outline.items + w.outline.count);
}

// One placement: up to three layers with their offsets and turns.
struct Layers {
  DynamicArray<Shape3D*> shapes;
  double offsets[3] = {0, 0, 0};
  int turns[3] = {0, 0, 0};
  Layers(Shape3D* a, Shape3D* b = nullptr, Shape3D* c = nullptr) {
    for (Shape3D* s : {a, b, c}) shapes.Add(s, 3);
  }
};

struct Placing {
  double x = 1.5;
  double width = 1;
  int drillMode = 1;
  double userDepth = 0;
  int instanceMode = 0;
  double tolerance = kTol;
};

class WinDoorTest : public LibraryRootTest {
 protected:
  LwElements el;
  std::unique_ptr<Polys> wall;
  std::unique_ptr<GObj> doc;
  RectCorn corn;
  std::vector<std::unique_ptr<Shape3D>> loaded;

  void SetUp() override {
    LibraryRootTest::SetUp();
    shape_build::MakeTypeFolders(root);
    SaveShape(3, "box.s3d", kSquare, 0, 0.1);
    SaveShape(3, "l.s3d", kL, 0, 0.1);
    SaveShape(4, "door.s3d", kSquare, 1, 0.05);
    SaveShape(3, "bare.s3d", kSquare, 0, 0.1, false);
    doc = std::make_unique<GObj>(el);
  }

  // A unit prism over the outline with its placement kind and depth, saved as F/name.
  void SaveShape(int type, const char* name, const Foot& outline, int kind, double depth,
                 bool drillOutline = true) {
    Shape3D s(el, e_LibType(type));
    AddPrism(s.polys, outline, -1, 0, kShapeMap, 0);
    if (drillOutline) {
      for (const auto& p : outline) s.outline.Add(V3(p.first, p.second, 0), 8);
      s.outline.Add(V3(outline[0].first, outline[0].second, 0), 8);
    }
    s.partKind = kind;
    s.dimension = V3(1, 1, depth);
    s.polys.CalcBox(s.box);
    ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, type, name).c_str()));
  }
  Shape3D* Load(int type, const char* name) {
    loaded.push_back(std::make_unique<Shape3D>(el, e_LibType(type)));
    EXPECT_TRUE(loaded.back()->LoadFile(root.c_str(), "F", name)) << name;
    return loaded.back().get();
  }
  // The walls, each a volume of the document.
  void Walls(const std::vector<Foot>& feet) {
    int id = 10;
    for (const Foot& f : feet) {
      Polys m(el);
      AddPrism(m, f, 0, 3, kWallMap, id);
      doc->volumes.AddObject(m, false, 4, nullptr);
      id += 100;
    }
  }
  // The layers placed on the rectangle (x, 1.0)-(x + 1, 2.2) of the document's walls.
  std::unique_ptr<WinDoor> Place(Layers& l, SObject<Polys>& drill, const Placing& set = {}) {
    auto w = std::make_unique<WinDoor>(el, doc.get(), corn, l.shapes, l.offsets, l.turns);
    w->drillMode = set.drillMode;
    w->userDepth = set.userDepth;
    w->instanceMode = set.instanceMode;
    CSys<double> frame = Opening(set.x, 1.0, set.width);
    EXPECT_TRUE(w->CreateWinDoor(drill, frame, set.tolerance));
    return w;
  }
  void Corner(int enabled, int left, int right) {
    *corn.TagAt(RectCorn::TAG_ENABLED)->IntM() = enabled;
    *corn.TagAt(RectCorn::TAG_LEFT_CORN)->IntM() = left;
    *corn.TagAt(RectCorn::TAG_RIGHT_CORN)->IntM() = right;
  }
};

TEST_F(WinDoorTest, FindsTheWallAndDrillsAClosedPrismThroughIt) {
  Walls({BoxWall()});
  Layers l(Load(3, "box.s3d"));
  SObject<Polys> drill;
  std::unique_ptr<WinDoor> w = Place(l, drill);
  EXPECT_NEAR(w->wallDepth, kDepth, 1e-12);
  EXPECT_EQ(w->frontPolId, 10);
  EXPECT_EQ(w->backPolId, 12);
  EXPECT_EQ(w->frontVol, 0);
  EXPECT_EQ(w->frontPol, 0);
  EXPECT_EQ(w->backPol, 2);
  ASSERT_NE(drill.object, nullptr);
  EXPECT_EQ(drill.object->pols.count, 6);
  EXPECT_TRUE(IsClosed(*drill.object));
  ExpectBox(PointsBox(*drill.object), V3(1.5, 1.0, -kDepth), V3(2.5, 2.2, 0), "drill");
  for (int i = 0; i < drill.object->pols.count; ++i) EXPECT_EQ(drill.object->pols.items[i]->elem, 10) << i;

  // A document without walls: the shapes are still placed, nothing is drilled.
  doc = std::make_unique<GObj>(el);
  SObject<Polys> none;
  std::unique_ptr<WinDoor> bare = Place(l, none);
  EXPECT_EQ(none.object, nullptr);
  EXPECT_EQ(bare->frontVol, -1);
  EXPECT_GT(bare->polys.pols.count, 0);

  // A shape file without a drill outline: placed, measured by the centre ray, nothing drilled.
  doc = std::make_unique<GObj>(el);
  Walls({BoxWall()});
  Layers bareShape(Load(3, "bare.s3d"));
  std::unique_ptr<WinDoor> noOutline = Place(bareShape, none);
  EXPECT_NEAR(noOutline->wallDepth, kDepth, 1e-12);
  EXPECT_EQ(none.object, nullptr);
  EXPECT_GT(noOutline->polys.pols.count, 0);

  Layers empty(nullptr);
  WinDoor nothing(el, doc.get(), corn, empty.shapes, empty.offsets, empty.turns);
  CSys<double> frame = Opening(1.5, 1.0);
  EXPECT_FALSE(nothing.CreateWinDoor(none, frame, kTol));
  EXPECT_TRUE(nothing.outline.count == 0 && nothing.polys.pols.count == 0);
}

TEST_F(WinDoorTest, PlacesShapesByTheirKindOffsetAndMode) {
  struct Case {
    const char* what;
    int type;
    const char* file;
    double offset;
    int mode;
    double zLo, zHi;  // the placed polygons' depth range; no polygons when equal
  };
  const Case cases[] = {
      {"window in the front face", 3, "box.s3d", 0, 0, -0.1, 0},
      {"window standing out", 3, "box.s3d", 0.05, 0, -0.05, 0.05},
      {"an offset not a number stays in the face", 3, "box.s3d", NAN, 0, -0.1, 0},
      {"door through the wall ignores its offset", 4, "door.s3d", 0.05, 0, -kDepth, 0},
      {"window as an instance", 3, "box.s3d", 0, 1, 0, 0},
  };
  Walls({BoxWall()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layers l(Load(c.type, c.file));
    l.offsets[0] = c.offset;
    SObject<Polys> drill;
    std::unique_ptr<WinDoor> w = Place(l, drill, {.instanceMode = c.mode});
    if (c.mode == 1) {
      EXPECT_EQ(w->polys.pols.count, 0);
      ASSERT_EQ(w->polys.insts.count, 1);
      EXPECT_EQ(int(w->polys.insts.items[0]->libType), 3);
      continue;
    }
    EXPECT_EQ(w->polys.insts.count, 0);
    ExpectBox(PointsBox(w->polys), V3(1.5, 1.0, c.zLo), V3(2.5, 2.2, c.zHi), c.what);
  }
}

TEST_F(WinDoorTest, DepthIsTheNearestBackFaceAheadAndFollowsTheDrillMode) {
  // Rays under the left half of the rectangle (x 1.5) meet one wall, those under the right half
  // (x 2.5) the other; a thin slab lying on the front can give a back face at distance 0 or
  // just behind the start.
  const Foot thin = {{0, 0}, {4, 0}, {4, -0.3}, {0, -0.3}};
  const Foot left03 = {{0, 0}, {2, 0}, {2, -0.3}, {0, -0.3}};
  const Foot right05 = {{2, 0}, {4, 0}, {4, -0.5}, {2, -0.5}};
  const Foot left05 = {{0, 0}, {2, 0}, {2, -0.5}, {0, -0.5}};
  const Foot right03 = {{2, 0}, {4, 0}, {4, -0.3}, {2, -0.3}};
  const Foot deep = {{0, 0}, {4, 0}, {4, -0.5}, {0, -0.5}};
  const Foot onFront = {{0, 0.1}, {2, 0.1}, {2, 0}, {0, 0}};
  const Foot behind = {{0, 0.1}, {2, 0.1}, {2, 0.0005}, {0, 0.0005}};
  struct Case {
    const char* what;
    std::vector<Foot> walls;
    int mode;
    double user, depth;
    bool drilled;
  };
  const Case cases[] = {
      {"thinner on the left", {left03, right05}, 1, 0, 0.3, true},
      {"thinner on the right", {left05, right03}, 1, 0, 0.3, true},
      {"a back face at distance 0", {deep, onFront}, 1, 0, 0.5, true},
      {"a back face behind the start", {deep, behind}, 1, 0, 0.5, true},
      {"off still measures", {thin}, 0, 0, 0.3, false},
      {"user depth", {thin}, 2, 0.7, 0.7, true},
      {"user depth 0", {thin}, 2, 0, 0, false},
      {"user depth not a number", {thin}, 2, NAN, 0, false},
      {"unknown mode", {thin}, 5, 0.7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = std::make_unique<GObj>(el);
    Walls(c.walls);
    Layers l(Load(3, "box.s3d"));
    SObject<Polys> drill;
    // A tolerance wide enough that the cut reports the face just behind the start.
    std::unique_ptr<WinDoor> w =
        Place(l, drill, {.drillMode = c.mode, .userDepth = c.user, .tolerance = 1e-3});
    EXPECT_NEAR(w->wallDepth, c.depth, 1e-12);
    ASSERT_EQ(drill.object != nullptr, c.drilled);
    if (c.drilled) ExpectBox(PointsBox(*drill.object), V3(1.5, 1.0, -c.depth), V3(2.5, 2.2, 0), "drill");
  }
}

TEST_F(WinDoorTest, FrontFaceIsTheFirstLongestRunOfRayHits) {
  struct Case {
    double split;
    int turns;
  };
  for (const Case c : {Case{2.2, 0}, Case{2.2, 1}, Case{1.8, 0}, Case{1.8, 1}}) {
    SCOPED_TRACE("split " + std::to_string(c.split) + ", turns " + std::to_string(c.turns));
    doc = std::make_unique<GObj>(el);
    Walls({BoxWall({c.split})});
    Layers l(Load(3, "box.s3d"));
    l.turns[0] = c.turns;
    SObject<Polys> drill;
    std::unique_ptr<WinDoor> w = Place(l, drill);
    // The rays in their order (outline points, then the centre), each on the half it starts in.
    std::vector<int> hits;
    for (const V3& p : Outline(*w)) hits.push_back(p.x < c.split ? 10 : 11);
    hits.push_back(2.0 < c.split ? 10 : 11);
    int want = -1, longest = 0;
    for (size_t s = 0; s < hits.size(); ++s) {
      size_t e = s;
      while (e < hits.size() && hits[e] == hits[s]) ++e;
      if (int(e - s) > longest && (s == 0 || hits[s - 1] != hits[s])) {
        longest = int(e - s);
        want = hits[s];
      }
    }
    EXPECT_EQ(w->frontPolId, want);
    EXPECT_EQ(w->frontPol, want - 10);
    EXPECT_EQ(w->backPolId, 13);
  }
}

TEST_F(WinDoorTest, RecessedDrillIsBuiltInTwoStepsFromTheFirstFilledLayer) {
  Walls({BoxWall()});
  // The first filled layer is the box, 0.1 into the wall; the L behind it has an offset of its own.
  Layers l(nullptr, Load(3, "box.s3d"), Load(3, "l.s3d"));
  l.offsets[1] = -0.1;
  l.offsets[2] = 0.2;
  l.turns[2] = 1;
  SObject<Polys> drill;
  std::unique_ptr<WinDoor> w = Place(l, drill);
  EXPECT_EQ(w->outline.count, 4);
  ASSERT_NE(drill.object, nullptr);
  const Polys& d = *drill.object;
  EXPECT_EQ(d.pols.count, 10);
  EXPECT_TRUE(IsClosed(d));
  ExpectBox(PointsBox(d), V3(1.5, 1.0, -kDepth), V3(2.5, 2.2, 0), "drill");
  for (int i = 0; i < d.pols.count; ++i) {
    Box b;
    const Pol& p = *d.pols.items[i];
    for (int k = 0; k < p.points.count; ++k) b.Add(p.Pos(k));
    EXPECT_FALSE(std::fabs(b.lo.z + 0.1) < 1e-9 && std::fabs(b.hi.z + 0.1) < 1e-9)
        << "a face inside at " << i;
    EXPECT_EQ(p.elem, b.lo.z > -0.1 - 1e-9 ? 10 : 12) << i;
  }
  // Both shapes are placed, each by its own offset.
  const Box placed = PointsBox(w->polys);
  EXPECT_NEAR(placed.lo.z, -0.2, 1e-9);
  EXPECT_NEAR(placed.hi.z, 0.2, 1e-9);
}

TEST_F(WinDoorTest, QuarterTurnsKeepTheDrillOutlineOnThePlacedShape) {
  Walls({BoxWall()});
  std::map<int, std::vector<V3>> outlines;
  for (int q : {0, 1, 2, 3, 4, 6, -1, 2147483647}) {
    SCOPED_TRACE("turns " + std::to_string(q));
    Layers l(Load(3, "l.s3d"));
    l.turns[0] = q;
    SObject<Polys> drill;
    std::unique_ptr<WinDoor> w = Place(l, drill);
    ASSERT_EQ(w->outline.count, 6);
    outlines[q] = Outline(*w);
    EXPECT_TRUE(SamePointSets(outlines[q], PointsAtZ(w->polys, 0)));
    ASSERT_NE(drill.object, nullptr);
    EXPECT_TRUE(SamePointSets(outlines[q], PointsAtZ(*drill.object, 0)));
  }
  EXPECT_FALSE(SamePointSets(outlines[0], outlines[1]));
  EXPECT_FALSE(SamePointSets(outlines[1], outlines[3]));
  EXPECT_TRUE(SamePointSets(outlines[4], outlines[0]));
  EXPECT_TRUE(SamePointSets(outlines[6], outlines[2]));
  EXPECT_TRUE(SamePointSets(outlines[-1], outlines[3]));
  EXPECT_TRUE(SamePointSets(outlines[2147483647], outlines[3]));
}

TEST_F(WinDoorTest, CornerAtTheLeftSideMitresTheDrillAndMovesTheShape) {
  struct Case {
    const char* what;
    int enabled, leftCorn;
    bool flag;
    double capLeftX;    // the drill's left points at the back
    double frontLeftX;  // the placed shape's left side at its front
  };
  const double offset = 0.05;
  // The outer corner of walls meeting square: the drill's left side runs to the inner corner, and
  // a shape standing out by the offset reaches as far out as the mitre plane x = -z.
  const Case cases[] = {
      {"mitred", 1, 1, true, kDepth, -offset},
      {"found, not mitred", 1, 0, true, 0, 0},
      {"switched off", 0, 1, false, 0, 0},
  };
  Walls({kCornerWall});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Corner(c.enabled, c.leftCorn, 1);
    corn.ShowRightCorn = true;
    Layers l(Load(3, "box.s3d"));
    l.offsets[0] = offset;
    SObject<Polys> drill;
    std::unique_ptr<WinDoor> w = Place(l, drill, {.x = 0});
    EXPECT_NEAR(w->wallDepth, kDepth, 1e-12);
    EXPECT_EQ(corn.ShowLeftCorn, c.flag);
    EXPECT_FALSE(corn.ShowRightCorn);
    EXPECT_EQ(w->rightAngle, 0);
    EXPECT_NEAR(w->leftAngle, c.flag ? 1.5 * kPi : 0, 1e-9);
    ASSERT_NE(drill.object, nullptr);
    EXPECT_TRUE(IsClosed(*drill.object));
    Box back;
    for (const V3& p : PointsAtZ(*drill.object, -kDepth)) back.Add(p);
    EXPECT_NEAR(back.lo.x, c.capLeftX, 1e-9);
    EXPECT_NEAR(back.hi.x, 1, 1e-9);
    Box front;
    for (const V3& p : PointsAtZ(w->polys, offset)) front.Add(p);
    EXPECT_NEAR(front.lo.x, c.frontLeftX, 1e-9);
    EXPECT_NEAR(front.hi.x, 1, 1e-9);
    // The corner allowance on its own: the shift the placement gave the shape's left side.
    if (c.enabled && c.leftCorn) EXPECT_NEAR(w->FindCornerOffset(0, offset, w->leftAngle), c.frontLeftX, 1e-9);
    EXPECT_EQ(w->FindCornerOffset(-1, offset, 1.5 * kPi), 0) << "no neighbour";
    w->frontPol = -1;
    EXPECT_EQ(w->FindCornerOffset(0, offset, 1.5 * kPi), 0) << "no front face";
  }

  // A rectangle without width on the corner: its allowances have no width to take from, and
  // nothing placed becomes not-a-number.
  Corner(1, 1, 1);
  Layers l(Load(3, "box.s3d"));
  l.offsets[0] = offset;
  SObject<Polys> drill;
  std::unique_ptr<WinDoor> w = Place(l, drill, {.x = 0, .width = 0});
  EXPECT_TRUE(corn.ShowLeftCorn && corn.ShowRightCorn);
  ASSERT_GT(w->polys.pnts.Count(), 0);
  for (int i = 0; i < w->polys.pnts.Count(); ++i) {
    const V3& p = w->polys.pnts.Pos(i);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
  }
}

}  // namespace win_door_test
