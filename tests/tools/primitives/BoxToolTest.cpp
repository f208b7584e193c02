// The box and cylinder tool servers driven by the stand-in host: the bodies of a press, a drag
// and typed values as the host holds them (points, faces, orientation by their signed volume),
// the polygon booleans against a selected box, library shapes, and the two panels' controls.
#include "tools/primitives/BoxTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PrimServerFixture.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocOpt.h"
#include "foundation/system/SysIO.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/HostBox.h"
#include "tools/framework/PrimOpt.h"
#include "tools/primitives/CylinderTool.h"

namespace box_tool_test {

namespace {

using V3 = Vec3<double>;
// The server names pick which tool a session opens; the bracketless control ids below belong to
// one panel each and mean nothing without the matching name.
constexpr const char* kBox = "MENU_KELBO2018_BoxTool";
constexpr const char* kCyl = "MENU_KELBO2018_CylinderTool";
// The same number stands for different controls on the two panels: 0x8015 is the depth type of the
// box but the depth itself of the cylinder. An id taken from the wrong row would set another
// control and still be accepted.
constexpr unsigned long kDepthTypeBox = 0x8015, kDepthBox = 0x8016, kPrimBox = 0x8010;
constexpr unsigned long kDepthTypeCyl = 0x8014, kDepthCyl = 0x8015, kPrimCyl = 0x8000;

using prim_server_fixture::HostVolume;

// Each body is built in a session that Box or Cylinder opens and ends, so the tests look at the
// host only after the helper has returned. A failed ASSERT inside a helper leaves the helper
// alone, and the test body goes on to its own checks.
class PrimPolServer : public prim_server_fixture::PrimServerBase {
 protected:
  // The box of the typical request: a press at the origin, a drag to (2, 0, -1), "3D" and a
  // depth of 3; then what set adds, and an end that keeps it.
  template <class F>
  void Box(F&& more) {
    memhost::ToolSession t(*host, module, kBox);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(2, 0, -1));
    t.Panel()->SetInt(kDepthTypeBox, 1);
    t.Panel()->SetFloat(kDepthBox, 3);
    // The caller's settings come after the drag and the depth, and before the end, so they change
    // a body that already has its size and are part of what End(1) keeps.
    more(t);
    t.End(1);
  }
  // The drag of length 1 gives the radius and the typed depth gives a height of 2, which are the
  // numbers behind the volumes expected of the cylinder and the cone.
  template <class F>
  void Cylinder(F&& more) {
    memhost::ToolSession t(*host, module, kCyl);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.Panel()->SetInt(kDepthTypeCyl, 1);
    t.Panel()->SetFloat(kDepthCyl, 2);
    more(t);
    t.End(1);
  }
  // A closed box of outward faces, selected.
  void SeedBox(V3 lo, V3 hi) { hostfix::SeedSelectedBox(*host, lo, hi); }
  // The faces grouped into pieces joined through shared points, each piece's signed volume.
  std::vector<double> SolidVolumes() {
    // A union-find over the faces: piece[i] leads from a face towards the representative of its
    // piece, and a face that points to itself is a representative. Each face starts as a piece of
    // its own.
    const std::vector<const memhost::Polygon*> faces = Faces();
    std::vector<int> piece(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) piece[i] = int(i);
    const auto root = [&](int i) {
      while (piece[i] != i) i = piece[i];
      return i;
    };
    // Points are compared by id, not by position, so two bodies that touch without sharing points
    // stay separate. Linking root to root moves a whole piece at once: if face 2 hangs under 0 and
    // then meets face 1, piece[0] becomes 1 and all three answer 1.
    for (size_t i = 0; i < faces.size(); ++i)
      for (size_t k = i + 1; k < faces.size(); ++k)
        for (st_GCoreVertex* a : faces[i]->points)
          for (st_GCoreVertex* b : faces[k]->points)
            if (a == b) piece[root(int(k))] = root(int(i));
    std::vector<double> out;
    std::set<int> roots;
    // Roots are gathered only after every pair has been joined, since a face that was a root
    // halfway through may have been linked under another.
    for (size_t i = 0; i < faces.size(); ++i) roots.insert(root(int(i)));
    for (int r : roots) {
      std::vector<const memhost::Polygon*> mine;
      for (size_t i = 0; i < faces.size(); ++i)
        if (root(int(i)) == r) mine.push_back(faces[i]);
      out.push_back(HostVolume(*host, mine));
    }
    // The order of the roots depends on the order of the faces in the host, so the volumes are
    // sorted and callers list theirs from small to large.
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

// The drag spans 2 along x and 1 along z, and the depth goes up y, so the volume is 2 * 1 * 3 = 6.
// Its positive sign is what shows that the faces look outwards; faces turned in would give -6.
TEST_F(PrimPolServer, BoxRisesAlongTheWorkPlaneNormalFacingOut) {
  Box([](memhost::ToolSession&) {});
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  ASSERT_EQ(pts.size(), 8u) << host->Dump();
  for (const memhost::Point* p : pts) {
    EXPECT_TRUE(p->pos[0] == 0 || p->pos[0] == 2) << p->pos[0];
    EXPECT_TRUE(p->pos[1] == 0 || p->pos[1] == 3) << p->pos[1];
    EXPECT_TRUE(p->pos[2] == -1 || p->pos[2] == 0) << p->pos[2];
  }
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  for (const memhost::Polygon* f : faces) {
    EXPECT_EQ(f->points.size(), 4u);
    // The tag has to be present before at() is called, because at() throws on a missing key.
    ASSERT_EQ(f->tags.count(LW_COLR), 1u);
    EXPECT_EQ(f->tags.at(LW_COLR), "White");
  }
  EXPECT_NEAR(Volume(), 6, 1e-12);
}


// The base is the same 2 by 1 rectangle and the height 3, so the volume is 2 * 1 * 3 / 3 = 2 and
// the apex stands over the rectangle's middle, at (1, 3, -0.5).
TEST_F(PrimPolServer, PyramidHasItsApexAboveTheCentre) {
  Box([](memhost::ToolSession& t) { t.Panel()->SetInt(kPrimBox, 1); });
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  ASSERT_EQ(pts.size(), 5u) << host->Dump();
  bool apex = false;
  for (const memhost::Point* p : pts) apex = apex || (p->pos[0] == 1 && p->pos[1] == 3 && p->pos[2] == -0.5);
  EXPECT_TRUE(apex) << host->Dump();
  int quads = 0, triangles = 0;
  // Every face without four corners is counted as a triangle; the five points and the volume
  // checked beside it keep that shortcut honest.
  for (const memhost::Polygon* f : Faces()) (f->points.size() == 4 ? quads : triangles) += 1;
  EXPECT_EQ(quads, 1);
  EXPECT_EQ(triangles, 4);
  EXPECT_NEAR(Volume(), 2, 1e-12);
}

TEST_F(PrimPolServer, BoxUvMapIsNamedOneAndKeepsItsStretchMode) {
  Box([](memhost::ToolSession& t) { t.Panel()->SetInt(0x8410, 1); });
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  // Values are keyed by the map's index in the object, so the index is looked up first by type and
  // name; -1 means that no such map was written.
  int map = -1;
  for (size_t i = 0; i < host->object().vmaps.size(); ++i)
    if (host->object().vmaps[i]->type == LW_TXUV && host->object().vmaps[i]->name == "1") map = int(i);
  ASSERT_NE(map, -1) << host->Dump();
  for (const memhost::Polygon* f : faces)
    for (st_GCoreVertex* p : f->points) {
      // A corner's UV may sit on the polygon, under the pair of map and point, or on the point
      // itself where faces share it. Either place counts, so the test does not depend on where
      // seams fall.
      const bool own = host->object().Values(*f).count({map, p}) > 0;
      const bool shared = host->object().Values(*host->PointOf(p)).count(map) > 0;
      EXPECT_TRUE(own || shared) << "every corner has a value";
    }
  EXPECT_EQ(options.object->uv656.StretchMode, 1);
}

// The selected box measures 3 * 1 * 3 = 9 and the tool's box 6, and they overlap in a unit cube.
// Mode 2 leaves 9 - 1 = 8, the selected box less the new one; the other way round would give 5.
// Mode 0 cuts nothing, so both bodies remain as separate pieces of 6 and 9.
TEST_F(PrimPolServer, BoxBooleansAgainstASelectedBox) {
  struct Case {
    int mode;
    std::vector<double> volumes;
  };
  for (const Case& c : {Case{2, {8}}, Case{0, {6, 9}}}) {
    // A new host for each case keeps the bodies of the last one out of the piece count.
    NewHost();
    SeedBox(V3(1, 1, -2), V3(4, 2, 1));
    // The mode is set for 0 too, so the second case does not rest on whatever the first left in
    // the options.
    Box([&](memhost::ToolSession& t) { t.Panel()->SetInt(0x8407, c.mode); });
    const std::vector<double> v = SolidVolumes();
    ASSERT_EQ(v.size(), c.volumes.size()) << c.mode << host->Dump();
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.volumes[i], 1e-9) << c.mode;
  }
}

TEST_F(PrimPolServer, CylinderRingsAboutTheNormal) {
  Cylinder([](memhost::ToolSession&) {});
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  // Two rings of 16 points, one at the base and one at height 2.
  ASSERT_EQ(pts.size(), 32u) << host->Dump();
  for (const memhost::Point* p : pts) {
    EXPECT_NEAR(std::hypot(p->pos[0], p->pos[2]), 1, 1e-12);
    EXPECT_TRUE(std::fabs(p->pos[1]) < 1e-12 || std::fabs(p->pos[1] - 2) < 1e-12) << p->pos[1];
  }
  int quads = 0, caps = 0;
  for (const memhost::Polygon* f : Faces()) {
    quads += f->points.size() == 4;
    caps += f->points.size() == 16;
  }
  EXPECT_EQ(quads, 16);
  EXPECT_EQ(caps, 2);
  // The body is a prism over a regular 16-gon, not a true cylinder: the area is 8 * sin(pi / 8),
  // about 3.0615, and twice that is 6.1229, a little under 2 * pi.
  EXPECT_NEAR(Volume(), 6.1229349178414365, 1e-12);
}

TEST_F(PrimPolServer, ConeAndEllipticCylinderFaceOut) {
  Cylinder([](memhost::ToolSession& t) { t.Panel()->SetInt(kPrimCyl, 1); });
  const std::vector<const memhost::Point*> pts = host->LivePoints(0);
  // One ring of 16 points and the apex. The volume below is a third of the prism's, about 2.041.
  ASSERT_EQ(pts.size(), 17u) << host->Dump();
  bool apex = false;
  for (const memhost::Point* p : pts) apex = apex || (p->pos[0] == 0 && p->pos[1] == 2 && p->pos[2] == 0);
  EXPECT_TRUE(apex);
  EXPECT_NEAR(Volume(), 8 * std::sin(kPi / 8) * 2 / 3, 1e-12);

  // The second body needs an empty host, and the primitive is put back to 0 because the panel has
  // just set it to the cone.
  NewHost();
  *CylOptTag(CylObjOpt::TAG_PRIM)->IntM() = 0;
  Cylinder([](memhost::ToolSession& t) {
    t.Panel()->SetInt(0x8010, 3);
    t.Panel()->SetFloat(0x8013, -1);
  });
  // A second radius of -1 mirrors the ring, which would turn its winding round. The volume must
  // still be the positive one of radius 1, so the faces have to be turned back out.
  EXPECT_NEAR(Volume(), 6.1229349178414365, 1e-12) << host->Dump();
}
}  // namespace box_tool_test

namespace box_tool_test {

TEST_F(PrimPolServer, BoxPanelTakesEnumerationsAndSizesAsTheyFit) {
  memhost::ToolSession t(*host, module, kBox);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  // The 3D library, without a folder, asks for one once: cancelled.
  host->fileAnswers.push_back(std::nullopt);
  struct Case {
    unsigned long id;
    int set, shows;
  };
  // Values outside a list wrap round by its length: over four primitives 5 shows 1 and -1 shows 3,
  // and 3 on a two-way choice shows 1. The order matters: -1 picks the 3D library and uses up the
  // cancelled file answer, 0 leaves it again, and 0x8404 stays at 1 for the NURBS checks after the
  // loop.
  for (const Case& c : {Case{kPrimBox, 5, 1}, Case{kPrimBox, -1, 3}, Case{kPrimBox, 0, 0}, Case{0x8404, 3, 1},
                        Case{0x8015, -1, 1}, Case{0x8400, 14, 1}}) {
    // A set answers 2 when the panel knows the id, even if the value is folded or ignored, and 0
    // when it does not.
    EXPECT_EQ(p.SetInt(c.id, c.set), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.shows) << std::hex << c.id << " " << std::dec << c.set;
  }
  // NURBS output: no boolean and no UV controls.
  for (unsigned long id : {0x8407ul, 0x8410ul, 0x8411ul, 0x8412ul, 0x8413ul})
    EXPECT_FALSE(p.Get(id).has_value()) << std::hex << id;
  // Back from NURBS output, since the UV controls used further down are missing while it is on.
  EXPECT_EQ(p.SetInt(0x8404, 0), 2);
  EXPECT_EQ(p.GetInt(0x8900), -1) << "the size popup shows no current entry";
  EXPECT_EQ(p.SetInt(0x8999, 1), 0) << "an unknown id";

  // The U size: held at 0 or above while UV and real-world size are on, else left alone.
  st_UV_OPTIONS& uv = options.object->uv656;
  // uv refers to the live options, so the checks see what the panel stores. Starting from 1 makes
  // the cut of -2 to 0 visible as a change.
  uv.SizeU = 1;
  p.SetInt(0x8410, 1);
  p.SetInt(0x8411, 1);
  EXPECT_EQ(p.SetFloat(0x8412, -2), 2);
  EXPECT_EQ(uv.SizeU, 0);
  EXPECT_EQ(p.GetFloat(0x8412), 0.0);
  p.SetInt(0x8411, 0);
  // With real-world size off the set still answers 2, but the stored 0 stays and the control shows
  // no value.
  EXPECT_EQ(p.SetFloat(0x8412, 5), 2);
  EXPECT_EQ(uv.SizeU, 0);
  EXPECT_FALSE(p.Get(0x8412).has_value());
  p.SetInt(0x8410, 0);
  t.End(0);
}

// Surfaces are chosen by their index in the order they were added, so 1 is B and 3 is the long
// name.
TEST_F(PrimPolServer, SurfaceChoiceOnlyWithinTheListAndCutToTheBuffer) {
  host->AddSurface("A");
  host->AddSurface("B");
  host->AddSurface("C");
  const std::string longName(2000, 'n');
  host->AddSurface(longName.c_str());
  std::snprintf(host->surfaceBuf, sizeof host->surfaceBuf, "%s", "A");
  memhost::ToolSession t(*host, module, kBox);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  // Both 99 and -1 are answered like a good set, so only the unchanged buffer tells that the
  // choice was refused. Unlike the enumerations, an index here does not wrap.
  EXPECT_EQ(p.SetInt(0x8402, 99), 2);
  EXPECT_STREQ(host->surfaceBuf, "A") << "an index past the list";
  EXPECT_EQ(p.SetInt(0x8402, -1), 2);
  EXPECT_STREQ(host->surfaceBuf, "A");
  p.SetInt(0x8402, 1);
  EXPECT_STREQ(host->surfaceBuf, "B");
  p.SetInt(0x8402, 3);
  // A name of 2000 characters is cut to its first 1023 with a closing zero after them; without
  // that zero, building the string would read past the buffer.
  EXPECT_EQ(std::string(host->surfaceBuf), longName.substr(0, 1023));
  t.End(0);
}

TEST_F(PrimPolServer, CylinderPanelTakesEnumerationsAndCounts) {
  memhost::ToolSession t(*host, module, kCyl);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int set, shows;
  };
  // The three primitives wrap, 4 to 1 and -1 to 2, while the count at 0x8001 is held at 1 or
  // above, so -5 gives 1 and 6 stays. The primitive is left at 2, the tube, which the offset check
  // after the loop needs.
  for (const Case& c : {Case{kPrimCyl, 4, 1}, Case{kPrimCyl, -1, 2}, Case{0x8001, 0, 1}, Case{0x8001, -5, 1},
                        Case{0x8001, 6, 6}, Case{0x8010, 7, 3}, Case{0x8010, 0, 0}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.shows) << std::hex << c.id << " " << std::dec << c.set;
  }
  EXPECT_TRUE(p.Get(0x8002).has_value()) << "a tube's offset";
  p.SetInt(kPrimCyl, 0);
  EXPECT_FALSE(p.Get(0x8002).has_value());
  // The drag gives the cylinder a base first, so that the empty answer for the depth comes from
  // the typed 0 and not from a missing body.
  Drag(t, V3(0, 0, 0), V3(1, 0, 0));
  p.SetInt(kDepthTypeCyl, 1);
  p.SetFloat(kDepthCyl, 0);
  EXPECT_FALSE(p.Get(kDepthCyl).has_value()) << "no depth to show";
  EXPECT_EQ(p.SetInt(0x8999, 1), 0);
  t.End(0);
}

TEST_F(PrimPolServer, UnknownPanelIdAnswersNothingAndSavesNothing) {
  for (const char* server : {kBox, kCyl}) {
    NewHost();
    memhost::ToolSession t(*host, module, server);
    ASSERT_EQ(t.activateResult, 0);
    t.Pump();
    EXPECT_EQ(t.Panel()->SetInt(0x8999, 1), 0) << server;
    EXPECT_EQ(HomeFiles(), 0) << server;
    // In the host's tool protocol a 0 from test means there is nothing to do, so the refused set
    // asks for no rebuild.
    EXPECT_EQ(t.record.test(t.record.instance), 0) << server;
    t.End(0);
  }
}

TEST_F(PrimPolServer, EmptyLibraryWritesNothing) {
  const std::string root = host->home + "/presets";
  // The library folder exists but holds no shape, which leaves the tool with a valid path and
  // nothing to build from.
  std::filesystem::create_directories(root + "/ShapeLib3D/Basic");
  GlobalOpt* g = g_opt.object->Global();
  *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
  static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 3;
  // Saved as well as set in memory, so that the options file agrees if activation reads it.
  SaveOptions(options, g_opt);
  Box([](memhost::ToolSession& t) {
    t.Pump();
    EXPECT_EQ(t.record.test(t.record.instance), 0);
  });
  EXPECT_EQ(host->LivePoints(0).size(), 0u) << host->Dump();
  EXPECT_EQ(host->LivePolygons(0).size(), 0u);
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 0;
  SaveOptions(options, g_opt);
}

TEST_F(PrimPolServer, LibraryShapeExtrudedIntoTheRectangle) {
  // A 2D library of one shape, the unit square's outline.
  const std::string root = host->home + "/presets";
  std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
  // After the header lines comes the number of loops, here 1, and in each loop the 4 is its number
  // of edges. Every edge then starts with its own point count, 2.
  std::string square = "shape library 2D version 2\n0\n1 1 0\n1\n5\n4\n";
  const char* corners[5] = {"0 0 0 1\n", "1 0 0 1\n", "1 1 0 1\n", "0 1 0 1\n", "0 0 0 1\n"};
  // Each edge writes both its ends, so inner corners appear twice. The fifth entry repeats the
  // first corner so that the last edge closes the loop.
  for (int i = 0; i < 4; ++i) square += std::string("2\n") + corners[i] + corners[i + 1];
  // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
  // before the session reads it.
  std::ofstream(root + "/ShapeLib2D/Basic/square.s2d") << square;
  GlobalOpt* g = g_opt.object->Global();
  *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
  static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 2;
  SaveOptions(options, g_opt);
  Box([](memhost::ToolSession&) {});
  EXPECT_EQ(host->LivePoints(0).size(), 8u) << host->Dump();
  EXPECT_EQ(Faces().size(), 6u);
  // The unit square is stretched to the dragged rectangle before it is extruded, so the volume
  // matches the plain box: 2 * 1 * 3 = 6.
  EXPECT_NEAR(Volume(), 6, 1e-9) << "the 2 x 1 rectangle, 3 deep, faces out";
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 0;
  SaveOptions(options, g_opt);
}

// A 2D library shape whose hole crosses its outline (a square with a square hole half outside
// it): the hole cannot be kept out of the face, so the tool builds no box, where it built the
// outline's box over the hole.
TEST_F(PrimPolServer, LibraryShapeWithAHoleAcrossItsOutlineBuildsNothing) {
  const std::string root = host->home + "/presets";
  std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
  std::string shape = "shape library 2D version 2\n0\n1 1 0\n2\n";
  // The hole runs from x = 0.5 to 1.5 and so crosses the outline's edge at x = 1. The remainder in
  // the index closes each loop by leading from corner 3 back to corner 0.
  for (const std::vector<const char*>& loop :
       {std::vector<const char*>{"0 0 0 1\n", "1 0 0 1\n", "1 1 0 1\n", "0 1 0 1\n"},
        std::vector<const char*>{"0.5 0.25 0 1\n", "1.5 0.25 0 1\n", "1.5 0.75 0 1\n", "0.5 0.75 0 1\n"}}) {
    shape += "5\n4\n";
    for (size_t i = 0; i < 4; ++i) shape += std::string("2\n") + loop[i] + loop[(i + 1) % 4];
  }
  std::ofstream(root + "/ShapeLib2D/Basic/crossed.s2d") << shape;
  GlobalOpt* g = g_opt.object->Global();
  *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
  static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 2;
  SaveOptions(options, g_opt);
  Box([](memhost::ToolSession&) {});
  EXPECT_TRUE(Faces().empty()) << host->Dump();
  *BoxOptTag(BoxObjOpt::TAG_PRIM)->IntM() = 0;
  SaveOptions(options, g_opt);
}

}  // namespace box_tool_test
