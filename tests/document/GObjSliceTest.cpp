// Slicing, the knife and the boolean writers on stand-in layers: what the kept layer holds.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "LayerFixture.h"
#include "document/PrimObj.h"
#include "tests/mesh/BoxPolys.h"

using namespace doctest;

namespace {

constexpr double kTol = 1e-6;

struct Face {
  std::vector<st_GCoreVertex*> ids;
  std::vector<V3> pts;
};

class Slice : public Layer {
 protected:
  std::vector<Face> Faces3() {
    std::vector<Face> out;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      if (p->type != HS_FACE) continue;
      Face f;
      for (st_GCoreVertex* v : p->points) {
        const memhost::Point* q = host.PointOf(v);
        f.ids.push_back(v);
        f.pts.push_back(V3(q->pos[0], q->pos[1], q->pos[2]));
      }
      out.push_back(f);
    }
    return out;
  }
  // Signed volume by the divergence theorem over fan triangles of the faces.
  static double SignedVolume(const std::vector<Face>& faces) {
    double v = 0;
    for (const Face& f : faces)
      for (size_t k = 1; k + 1 < f.pts.size(); ++k) {
        const V3 &a = f.pts[0], &b = f.pts[k], &c = f.pts[k + 1];
        v += a.Dot(V3::CrossRight(b, c)) / 6;
      }
    return v;
  }
  // Every edge, split at the points lying on it, used once each way.
  static bool Closed(const std::vector<Face>& faces) {
    std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> use;
    std::vector<std::pair<st_GCoreVertex*, V3>> all;
    for (const Face& f : faces)
      for (size_t k = 0; k < f.ids.size(); ++k) all.push_back({f.ids[k], f.pts[k]});
    for (const Face& f : faces)
      for (size_t k = 0; k < f.ids.size(); ++k) {
        const size_t n = (k + 1) % f.ids.size();
        // The points on the edge, ordered along it: a T-junction splits the edge.
        std::vector<std::pair<double, st_GCoreVertex*>> on{{0, f.ids[k]}, {1, f.ids[n]}};
        const V3 d = f.pts[n] - f.pts[k];
        for (auto& [id, p] : all) {
          if (id == f.ids[k] || id == f.ids[n]) continue;
          const double t = (p - f.pts[k]).Dot(d) / d.Dot(d);
          if (t > 1e-9 && t < 1 - 1e-9 && (f.pts[k] + d * t - p).Length() < 1e-9) on.push_back({t, id});
        }
        std::sort(on.begin(), on.end());
        on.erase(std::unique(on.begin(), on.end()), on.end());
        for (size_t j = 0; j + 1 < on.size(); ++j) ++use[{on[j].second, on[j + 1].second}];
      }
    for (auto& [e, n] : use) {
      auto back = use.find({e.second, e.first});
      if (n != 1 || back == use.end() || back->second != 1) return false;
    }
    return !use.empty();
  }
  static bool InAxisPlane(const Face& f) {
    for (int a = 0; a < 3; ++a) {
      bool same = true;
      for (const V3& p : f.pts) same = same && p[a] == f.pts[0][a];
      if (same) return true;
    }
    return false;
  }
  void Slicing(std::vector<V3> const& line, int mode) {
    Curs c;
    c.AddPolyLine(PtList(line), false, -1, 1);
    WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) { o.SlicePolyLine(c, mode, 1.0, kTol); });
  }
};

TEST_F(Slice, PolylineAcrossOneOfTwoBoxes) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    AddBox(V3(0, 0, 0), V3(2, 2, 2));
    AddBox(V3(5, 0, 0), V3(7, 2, 2));
    Slicing({V3(-1, 1, 2), V3(3, 1, 2)}, mode);
    const auto faces = Faces3();
    EXPECT_EQ(faces.size(), 13u) << "only the crossed top splits, in two";
    for (const Face& f : faces) EXPECT_TRUE(InAxisPlane(f));
    EXPECT_TRUE(Closed(faces));
    EXPECT_NEAR(SignedVolume(faces), 16, 1e-9);
  }
}

TEST_F(Slice, NothingChanges) {
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  const auto before = Faces3();
  Slicing({V3(-1, 1, 2), V3(3, 1, 2)}, 0);
  WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) {
    Polys empty(*o.store);
    o.SliceWithPolygons(empty, kTol);
  });
  const auto after = Faces3();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].ids, before[i].ids);
}

TEST_F(Slice, CutterMeshSplitsTheFacesItCrosses) {
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) {
    Polys cutter(*o.store);
    const int q[4] = {cutter.pnts.AddNewPoint(V3(1, -1, -1), 4), cutter.pnts.AddNewPoint(V3(1, 3, -1), 4),
                      cutter.pnts.AddNewPoint(V3(1, 3, 3), 4), cutter.pnts.AddNewPoint(V3(1, -1, 3), 4)};
    cutter.AddPol(q, 4, 1);
    o.SliceWithPolygons(cutter, kTol);
  });
  const auto faces = Faces3();
  EXPECT_EQ(faces.size(), 10u) << "four faces crossed, each in two";
  EXPECT_TRUE(Closed(faces));
  EXPECT_NEAR(SignedVolume(faces), 8, 1e-9);
}

TEST_F(Slice, FarCutterWritesAVolumeNotInTheLayerOnce) {
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh);
    WithObj(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) {
      ASSERT_EQ(o.volumes.objects.count, 1);
      CutEdg& v = *o.volumes.objects.items[0];
      if (fresh)
        for (int i = 0; i < v.pols.count; ++i) v.pols.items[i]->elem = -1;
      Polys cutter(*o.store);
      const int q[3] = {cutter.pnts.AddNewPoint(V3(10, 10, 10), 4), cutter.pnts.AddNewPoint(V3(11, 10, 10), 4),
                        cutter.pnts.AddNewPoint(V3(10, 11, 10), 4)};
      cutter.AddPol(q, 3, 1);
      o.SliceWithPolygons(cutter, kTol);
    });
    EXPECT_EQ(Faces3().size(), fresh ? 12u : 6u);
  }
}

TEST(KnifeLines, BladesAlternateOutwards) {
  Curs c;
  GObj::KnifeLines(c, V3(0, 0, 0), V3(4, 0, 0), 2, 0.5, V3(0, 1, 0));
  ASSERT_EQ(c.curves.count, 5);
  const double y[5] = {0, 0.5, -0.5, 1, -1};
  for (int i = 0; i < 5; ++i) {
    const BaseSegment<double>& s = *c.C(i).segs.items[0];
    V3 a, b;
    s.CalcPnt(a, s.StartT());
    s.CalcPnt(b, s.EndT());
    EXPECT_EQ(c.C(i).segs.count, 1);
    EXPECT_EQ(c.C(i).sketchColor, -1);
    EXPECT_EQ(a, V3(0, y[i], 0));
    EXPECT_EQ(b, V3(4, y[i], 0));
  }
  Curs none;
  GObj::KnifeLines(none, V3(1, 1, 1), V3(1, 1, 1), 2, 0.5, V3(0, 1, 0));
  EXPECT_EQ(none.curves.count, 0);
}

TEST_F(Slice, KnifeCutsTheLayersCurves) {
  // A line across y = 0 at x = 1: the knife along X with its blades cuts it at every blade.
  for (double tol : {0.1, 0.6}) {
    SCOPED_TRACE(tol);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    Curs c;
    c.AddLine(V3(1, -5, 0), V3(1, 5, 0), -1, 1);
    PutCurs(c);
    WithObj(OBJ_ALLOC_CURS, [&](GObj& o) {
      Curs regions;
      o.Knife(V3(-3, 0, 0), V3(3, 0, 0), 2, 0.5, regions, tol, TopFrame());
    });
    Curs kept;
    ReadCurs(kept);
    EXPECT_EQ(kept.curves.count, tol < 0.5 ? 6 : 2) << "the knife lines are not written";
    EXPECT_NEAR(CursLength(kept), 10, 1e-9);
  }
}

TEST_F(Slice, KnifeSplitsTheBoxFacesItsWallsCross) {
  // Walls at y = 1 (and y = 0.5, 1.5 with a blade) cross the faces at x = 0, x = 2, z = 0, z = 2.
  for (auto [bladeCount, count] : {std::pair{0, 10u}, std::pair{1, 18u}}) {
    // clang 14 cannot capture a structured binding in a lambda.
    const int blades = bladeCount;
    SCOPED_TRACE(blades);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    AddBox(V3(0, 0, 0), V3(2, 2, 2));
    WithObj(OBJ_ALLOC_CURS | OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES, [&](GObj& o) {
      Curs regions;
      o.Knife(V3(-1, 1, 0), V3(3, 1, 0), blades, 0.5, regions, kTol, TopFrame());
    });
    const auto faces = Faces3();
    EXPECT_EQ(faces.size(), count);
    for (const Face& f : faces) EXPECT_TRUE(InAxisPlane(f));
    EXPECT_TRUE(Closed(faces));
    EXPECT_NEAR(SignedVolume(faces), 8, 1e-9);
  }
}

// The boolean writers.
class BoolRoad : public Slice {
 protected:
  // The box [0, 2]^3 as the target's volume, and a flat primitive writer over the same layer.
  template <class F>
  void IntoBox(F write) {
    AddBox(V3(0, 0, 0), V3(2, 2, 2));
    InEdit([&](LwElements& s) {
      GObj t(s);
      t.Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES);
      _PrimObj w(s);
      w.flat = true;
      write(t, w);
    });
  }
};

TEST_F(BoolRoad, SubtractedCubeLeavesAClosedPocket) {
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  const auto before = Faces3();
  InEdit([&](LwElements& s) {
    GObj t(s);
    t.Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES);
    GObj w(s);
    meshfix::AddCube(w.polys, V3(1.5, 1.5, 1.5), V3(2.5, 2.5, 2.5));
    w.WriteLegacy(e_RTBOOL_SUB, false, 1.0, 0, &t, TopFrame(), false, kTol, nullptr);
  });
  const auto faces = Faces3();
  EXPECT_TRUE(Closed(faces));
  EXPECT_NEAR(SignedVolume(faces), 7.875, 1e-9);
  // Faces of the box at x = 0, y = 0 and z = 0 are not touched and keep their host points.
  int untouched = 0;
  for (const Face& b : before)
    for (const Face& f : faces) untouched += f.ids == b.ids;
  EXPECT_EQ(untouched, 3);
}

TEST_F(BoolRoad, SliceByCurvesCutsTheTargetAndWritesNoneOfTheWriter) {
  IntoBox([&](GObj& t, _PrimObj& w) {
    w.curs.AddLine(V3(-1, 1, 2), V3(3, 1, 2), -1, 1);
    const int q[3] = {w.polys.pnts.AddNewPoint(V3(10, 0, 0), 4), w.polys.pnts.AddNewPoint(V3(11, 0, 0), 4),
                      w.polys.pnts.AddNewPoint(V3(10, 1, 0), 4)};
    w.polys.AddPol(q, 3, 1);
    w.WriteLegacy(e_RTBOOL_ADD, true, 1.0, 0, &t, TopFrame(), true, kTol, nullptr);
  });
  const auto faces = Faces3();
  EXPECT_EQ(faces.size(), 7u) << "the top in two; the writer's triangle is not written";
  EXPECT_NEAR(SignedVolume(faces), 8, 1e-9);
}

TEST_F(BoolRoad, ExtrudedOutlineSubtractsAColumn) {
  // An open outline round [1.5, 2.5]^2 is closed and swept through the box: a corner column goes.
  for (bool prim : {false, true}) {
    SCOPED_TRACE(prim);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    IntoBox([&](GObj& t, _PrimObj& w) {
      w.curs.AddPolyLine(PtList({V3(1.5, 1.5, 0), V3(2.5, 1.5, 0), V3(2.5, 2.5, 0), V3(1.5, 2.5, 0)}), false, -1,
                         1);
      if (prim)
        w.Draw(true, e_RTBOOL_SUB, 1.0, 0, &t, TopFrame(), false, kTol, nullptr);
      else
        w.WriteLegacy(e_RTBOOL_SUB, true, 1.0, 0, &t, TopFrame(), false, kTol, nullptr);
    });
    const auto faces = Faces3();
    for (const Face& f : faces) EXPECT_TRUE(InAxisPlane(f));
    EXPECT_TRUE(Closed(faces));
    EXPECT_NEAR(SignedVolume(faces), 8 - 0.25 * 2, 1e-9);
  }
}

TEST_F(BoolRoad, OpenOutlinesCloseInPlace) {
  InEdit([&](LwElements& s) {
    GObj t(s);
    GObj w(s);
    w.curs.AddPolyLine(PtList({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}), false, -1, 1);
    w.curs.AddLine(V3(5, 0, 0), V3(6, 0, 0), -1, 1);
    w.WriteLegacy(e_RTBOOL_SUB, true, 1.0, 0, &t, TopFrame(), false, kTol, nullptr);
    EXPECT_TRUE(w.curs.C(0).closed);
    EXPECT_EQ(w.curs.C(0).segs.count, 4);
    EXPECT_FALSE(w.curs.C(1).closed) << "one two-point segment stays open";
  });
}

TEST_F(BoolRoad, ReduceMergesWithinTheWritersAngle) {
  // Two quads folded by 0.05 rad along x = 1, added to an empty layer.
  for (bool prim : {false, true}) {
    SCOPED_TRACE(prim);
    InEdit([](LwElements& s) { s.RemoveAll(); });
    InEdit([&](LwElements& s) {
      GObj t(s);
      t.Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_VOLUMES);
      _PrimObj w(s);
      const double z = std::tan(0.05);
      int p[6];
      const V3 at[6] = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, z), V3(2, 1, z), V3(1, 1, 0), V3(0, 1, 0)};
      for (int k = 0; k < 6; ++k) p[k] = w.polys.pnts.AddNewPoint(at[k], 8);
      const int a[4] = {p[0], p[1], p[4], p[5]}, b[4] = {p[1], p[2], p[3], p[4]};
      w.polys.AddPol(a, 4, 1);
      w.polys.AddPol(b, 4, 1);
      if (prim)
        w.Draw(true, e_RTBOOL_ADD, 1.0, 1, &t, TopFrame(), false, kTol, nullptr);
      else
        w.WriteLegacy(e_RTBOOL_ADD, false, 1.0, 1, &t, TopFrame(), false, kTol, nullptr);
    });
    EXPECT_EQ(Faces3().size(), prim ? 2u : 1u);
  }
}

}  // namespace

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/BoolObj.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/CsTool.h"

namespace g_obj_slice_test {

namespace {

// A boolean object with a construction tool of the given depth type.
class ToolBoolObj : public BoolObj {
 public:
  using BoolObj::BoolObj;
  CsTool tool;
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
};

TEST_F(BoolRoad, BooleanObjectModifiesItsNodeOnlyWithAThreeDimensionalTool) {
  // The tool's depth type is read through the class table.
  StartupProgramTables();
  StartupGCellTable();
  AddBox(V3(0, 0, 0), V3(2, 2, 2));
  const auto before = Faces3();
  // 0: no tool, 1: a flat tool, 2: a solid tool.
  for (int k = 0; k < 3; ++k) {
    InEdit([&](LwElements& s) {
      LwScene scene;
      GObj t(s);
      LwWrap node(scene, t);
      ToolBoolObj withTool(s);
      BoolObj plain(s);
      BoolObj& b = k == 0 ? plain : withTool;
      *withTool.tool.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = k == 1 ? 0 : 1;
      meshfix::AddCube(b.polys, V3(1.5, 1.5, 1.5), V3(2.5, 2.5, 2.5));
      *b.BoolOpt()->TagAt(BoolObjOpt::TAG_BOOL_MODE)->IntM() = 2;
      b.WriteModifier(node, kTol);
    });
    const auto faces = Faces3();
    if (k < 2) {
      EXPECT_EQ(faces.size(), before.size()) << k;
      EXPECT_NEAR(SignedVolume(faces), 8, 1e-9) << k;
    } else {
      EXPECT_TRUE(Closed(faces));
      EXPECT_NEAR(SignedVolume(faces), 7.875, 1e-9);
    }
  }
  ShutdownGCellTable();
  ShutdownCellTables();
}

}  // namespace

}  // namespace g_obj_slice_test
