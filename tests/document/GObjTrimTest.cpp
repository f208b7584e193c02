// Trims and booleans of picked elements on stand-in layers: what the kept layer holds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LayerFixture.h"
#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "geometry/pick/GeomPick.h"
#include "plugin/RegisterAllCells.h"

namespace g_obj_trim_test {

using namespace doctest;

namespace {

constexpr double kTol = 1e-6;

class PickedTrim : public Layer {
 protected:
  void SetUp() override {
    Layer::SetUp();
    StartupProgramTables();
    StartupGCellTable();
  }
  void TearDown() override {
    ShutdownGCellTable();
    ShutdownCellTables();
    Layer::TearDown();
  }
  void AddFace(std::vector<V3> const& pts) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : pts) ids.push_back(host.AddPoint(p.x, p.y, p.z));
    host.AddPolygon(HS_FACE, ids);
  }
  // Squares (0,0)-(2,2) and (1,1)-(3,3), and a line of length 3 at z = 5.
  void PutTwoSquaresAndALineAbove() {
    Curs c;
    c.AddPolyLine(SquarePts(0, 0, 2), true, -1, 1);
    c.AddPolyLine(SquarePts(1, 1, 2), true, -1, 1);
    c.AddLine(V3(0, 0, 5), V3(3, 0, 5), -1, 1);
    PutCurs(c);
  }
  std::vector<std::vector<V3>> FacePoints() { return LayerFaces(host); }
};

TEST_F(PickedTrim, MiddlePieceOfACrossedLine) {
  Curs c;
  c.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 1);
  c.AddLine(V3(1, -1, 0), V3(1, 1, 0), -1, 1);
  c.AddLine(V3(3, -1, 0), V3(3, 1, 0), -1, 1);
  PutCurs(c);
  WithObj(OBJ_ALLOC_CURS, [&](GObj& o) {
    ASSERT_EQ(o.curs.curves.count, 3);
    EXPECT_TRUE(o.TrimCurve(CurPick<double>(0, 0, -1, 0.5), TopFrame(), kTol));
  });
  Curs kept;
  ReadCurs(kept);
  ASSERT_EQ(kept.curves.count, 4);
  EXPECT_NEAR(CursLength(kept), 2 + 2 + 1 + 1, 1e-9);
  for (int i = 0; i < kept.curves.count; ++i) {
    V3 mid;
    const BaseSegment<double>& s = *kept.C(i).segs.items[0];
    s.CalcPnt(mid, s.MidT());
    EXPECT_FALSE(mid.y == 0 && mid.x > 1 && mid.x < 3) << "the piece between the crossings is gone";
  }
}

TEST_F(PickedTrim, BoolCursUnionKeepsCurvesOffThePlane) {
  PutTwoSquaresAndALineAbove();
  WithObj(OBJ_ALLOC_CURS, [&](GObj& o) {
    ASSERT_EQ(o.curs.curves.count, 3);
    EXPECT_TRUE(o.BoolCurs(CurPick<double>(1, 0, -1, 0.5), e_RTBOOL_ADD, kTol, TopFrame(), 2));
  });
  Curs kept;
  ReadCurs(kept);
  Curs flat, off;
  for (int i = 0; i < kept.curves.count; ++i) {
    Curs& to = kept.C(i).StartPos().z == 0 ? flat : off;
    to.AddCurEx(*to.points, kept.C(i), 1);
  }
  ASSERT_EQ(off.curves.count, 1) << "the curve off the plane stays";
  EXPECT_NEAR(CursLength(off), 3, 1e-12);
  EXPECT_NEAR(CursLength(flat), 12, 1e-9);
  EXPECT_LT(MaxOffOutline(flat, {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}}), 1e-9);
}

TEST_F(PickedTrim, BoolCursOnAStalePickChangesNothing) {
  PutTwoSquaresAndALineAbove();
  for (int item : {-1, 9}) {
    SCOPED_TRACE(item);
    WithObj(OBJ_ALLOC_CURS, [&](GObj& o) {
      EXPECT_TRUE(o.BoolCurs(CurPick<double>(item, 0, -1, 0.5), e_RTBOOL_ADD, kTol, TopFrame(), 2));
    });
    Curs kept;
    ReadCurs(kept);
    EXPECT_EQ(kept.curves.count, 3);
    EXPECT_NEAR(CursLength(kept), 8 + 8 + 3, 1e-9);
  }
}

TEST_F(PickedTrim, BoolVolumesKeepsTheToolOnRequest) {
  // A box sunk into the top of a larger one: subtracting it leaves a pocket.
  size_t faces[2] = {0, 0};
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    AddBox(V3(0, 0, 0), V3(4, 4, 4));
    AddBox(V3(1, 1, 2), V3(3, 3, 5));
    WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) {
      ASSERT_EQ(o.volumes.objects.count, 2);
      BBox<double> b;
      o.volumes.objects.items[1]->CalcBox(b);
      ASSERT_NEAR(b.max.z, 5, 1e-12) << "volume 1 is the small box";
      o.BoolVolumes(1, e_RTBOOL_SUB, keep, 1e-6);
    });
    const auto all = FacePoints();
    faces[keep] = all.size();
    bool floor = false, toolTop = false;
    for (const auto& f : all) {
      bool atFloor = true, atTop = true;
      for (const V3& p : f) {
        atFloor = atFloor && p.z == 2 && p.x >= 1 && p.x <= 3 && p.y >= 1 && p.y <= 3;
        atTop = atTop && p.z == 5;
      }
      floor = floor || atFloor;
      toolTop = toolTop || atTop;
    }
    EXPECT_TRUE(floor) << "the pocket's floor";
    EXPECT_EQ(toolTop, keep == 1) << "the tool's top face only when kept";
  }
  EXPECT_EQ(faces[1], faces[0] + 6) << "the kept tool is a solid of its own";
}

TEST_F(PickedTrim, TrimPolygonWithoutHostElementLeavesTheLayer) {
  AddFace({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddFace({V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)});
  LwScene scene;
  LwWrap node(scene);
  for (bool madeHere : {true, false}) {
    SCOPED_TRACE(madeHere);
    WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_TOPO, [&](GObj& o) {
      ASSERT_EQ(o.polys.pols.count, 2);
      if (madeHere) o.polys.pols.items[0]->elem = -1;
      o.TrimPolygon(node, PolPick<double>(0, V3(0.5, 0.5, 0)), kTol);
    });
    const auto all = FacePoints();
    if (madeHere) {
      EXPECT_EQ(all.size(), 2u) << "nothing removed";
    } else {
      ASSERT_EQ(all.size(), 1u) << "the uncrossed mesh goes, nothing is written";
      EXPECT_EQ(all[0][0].x, 5);
    }
  }
}

TEST_F(PickedTrim, TrimPolygonDropsThePickedPiece) {
  // A floor crossed by a wall at x = 2: picking the floor's left part leaves its right part.
  AddFace({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
  AddFace({V3(2, -1, -1), V3(2, 5, -1), V3(2, 5, 1), V3(2, -1, 1)});
  LwScene scene;
  LwWrap node(scene);
  WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_TOPO, [&](GObj& o) {
    ASSERT_EQ(o.polys.pols.count, 2);
    o.TrimPolygon(node, PolPick<double>(0, V3(1, 2, 0)), kTol);
  });
  const auto all = FacePoints();
  ASSERT_EQ(all.size(), 2u);
  bool wall = false, right = false;
  for (const auto& f : all) {
    double minX = 1e9, maxX = -1e9, maxZ = -1e9;
    for (const V3& p : f) {
      minX = std::fmin(minX, p.x);
      maxX = std::fmax(maxX, p.x);
      maxZ = std::fmax(maxZ, p.z);
    }
    wall = wall || (minX == 2 && maxX == 2 && maxZ == 1);
    right = right || (maxZ == 0 && std::fabs(minX - 2) < 1e-9 && maxX == 4);
  }
  EXPECT_TRUE(wall) << "the other polygons stay";
  EXPECT_TRUE(right) << "the floor's unpicked part is written";
}

}  // namespace

}  // namespace g_obj_trim_test
