/*
 * Tests how Shape3D reads and writes its text files, from version 1 to version 4. Each test gets a
 * temporary preset root, writes a file into the folder "F" of a library type, loads it and checks
 * the fields, or saves a shape and compares the bytes. The golden text kGolden is the common base:
 * it must survive a load and save unchanged, and damaged variants are made by replacing parts of
 * it. A damaged body must leave an empty shape, while an unknown header must leave the earlier
 * content alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/LwElements.h"
#include "tools/library/Shape3D.h"
#include "tools/library/Shape3DGolden.h"
#include "support/FullDisk.h"

namespace shape3_d_test {

namespace {

// Binary mode keeps the bytes as they are for the exact comparisons. A file that cannot be opened
// reads as an empty string, so it fails a comparison with real content.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any earlier content. The stream closes on return, so the text is in the file before a
// load opens it.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A preset root with one library folder "F" for every library type.
class Shape3DFile : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/kelbo_s3d_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    for (int t = 0; t < LIB_TYPE_COUNT; ++t) {
      mkdir((root + libDesc[t].folder).c_str(), 0700);
      mkdir((root + libDesc[t].folder + "/F").c_str(), 0700);
    }
  }
  void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
  std::string PathOf(int type, const std::string& name) const { return root + libDesc[type].folder + "/F/" + name; }
  // Writes text as F/name of the type's library and loads it into shape.
  bool Load(Shape3D& shape, const std::string& text, const std::string& name = "s.s3d") {
    WriteAll(PathOf(int(shape.identifier.type), name), text);
    return shape.LoadFile(root.c_str(), "F", name.c_str());
  }
};


TEST_F(Shape3DFile, GoldenVersion4ReadsAndWritesBackByteForByte) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  ASSERT_TRUE(Load(s, kGolden));
  EXPECT_EQ(s.state, 1);
  EXPECT_FALSE(s.IsDirty());
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.volumeKind, 1);
  EXPECT_EQ(s.partKind, 3);
  EXPECT_EQ(s.dimension.x, 2.0);
  EXPECT_EQ(s.patternRange.x, -0.25);
  EXPECT_EQ(s.outline.count, 4);
  ASSERT_EQ(s.polys.pols.count, 2);
  EXPECT_EQ(s.polys.pols.items[0]->sketch, 3);
  EXPECT_EQ(s.polys.pols.items[1]->points.count, 3);
  // The element table was empty before the load, so these two materials are the file's own, in
  // file order.
  ASSERT_EQ(el.mats.count, 2);
  EXPECT_STREQ(el.mats.items[1]->NameP(), " brick");
  EXPECT_EQ(s.polys.pols.items[0]->mat, 1);
  EXPECT_EQ(s.polys.pols.items[0]->spare, 5);
  EXPECT_EQ(s.polys.pols.items[1]->mat, 0);
  EXPECT_STREQ(el.mats.items[0]->NameP(), "Default");
  ASSERT_EQ(s.polys.insts.count, 1);
  const ShpInst& in = *s.polys.insts.items[0];
  EXPECT_EQ(int(in.libType), 8);
  EXPECT_TRUE(in.folder.IsEmpty());
  EXPECT_STREQ(in.part.Text(), "Win.s3d");
  EXPECT_EQ(in.cs.O.z, 3.0);
  EXPECT_EQ(in.points.count, 1);
  ASSERT_EQ(s.polys.uvMaps.count, 1);
  EXPECT_EQ(s.polys.uvMaps.items[0]->values.count, 3);
  EXPECT_EQ(s.polys.uvMaps.items[0]->pols.items[1]->items[1], 2);
  EXPECT_EQ(s.intervals[0].count, 1);
  EXPECT_EQ(s.intervals[1].count, 0);
  EXPECT_EQ(s.intervals[2].items[1].min, 0.9);
  EXPECT_EQ(s.pivots.count, 2);
  EXPECT_TRUE(s.box.valid);
  // The instance sits at z = 3, so its box decides the upper limit.
  EXPECT_EQ(s.box.max.z, 3.5);  // the instance's box counts

  const std::string out = root + "/out.s3d";
  ASSERT_TRUE(s.SaveFile(out.c_str()));
  EXPECT_EQ(ReadAll(out), std::string(kGolden));
}

TEST_F(Shape3DFile, HandBuiltShapeRoundTrips) {
  LwElements el;
  // Takes number 0 but no polygon uses it, which puts glass at 1 and wood at 2. The save has to
  // leave it out and renumber the others.
  el.AddMatNameUniq("unused", Vec3<double>(1, 0, 0), 4);
  const int glass = el.AddMatNameUniq(" glass", Vec3<double>(0.1, 0.2, 0.3), 4);
  const int wood = el.AddMatNameUniq("wood", Vec3<double>(0.4, 0.5, 0.6), 4);
  Shape3D s(el, e_LibType(3));
  s.volumeKind = 1;
  s.partKind = 1;  // front-back
  s.dimension = Vec3<double>(1.5, 0.25, 2.125);
  s.patternRange = Vec2<double>(0.125, 0.875);
  for (auto p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 0, 1), Vec3<double>(0, 0, 0)})
    s.outline.Add(p, 4);
  for (auto p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0.333333),
                 Vec3<double>(0, 1, -1.5)})
    s.polys.pnts.AddNewPoint(p, 4);
  const int quad[4] = {0, 1, 2, 3}, tri[3] = {3, 2, 1};
  s.polys.AddPol(quad, 4, 2);
  s.polys.AddPol(tri, 3, 2);
  s.polys.pols.items[0]->SetElemSketchMat(-1, 4, wood, 11);
  s.polys.pols.items[1]->SetElemSketchMat(-1, -1, glass, 12);
  UVMapD* map = s.polys.uvMaps.Map(s.polys.uvMaps.AddEmptyMap("Texture", 2));
  map->AddValue(Vec2<double>(0.5, 0.25), 2);
  map->AddValue(Vec2<double>(1, 1), 2);
  // A list entry is an index into the map's values, and -1 marks a corner without one. Only
  // polygon 0 gets a list; polygon 1 is left empty on purpose.
  for (int k : {0, 1, -1, 0}) map->pols.items[0]->Add(k, 4);
  CSys<double> cs;
  cs.O = Vec3<double>(0.5, 0, 0);
  VectorArray<Vec3<double>, double> piv;
  piv.Add(Vec3<double>(0.1, 0.2, 0.3), 1);
  s.polys.insts.AddOwned(
      new ShpInst(cs, Vec3<double>(0.2, 0.3, 0.4), &piv, nullptr, e_LibType(8), "Elems", "Knob.s3d"), 1);
  for (int a = 0; a < 3; ++a) {
    Range<double> r;
    r.min = 0.1 * a;
    // The ranges are 0 to 0.05, 0.1 to 0.15 and 0.2 to 0.25, so a mix-up of the three axes shows.
    r.max = 0.1 * a + 0.05;
    s.intervals[a].Add(r, 1);
  }
  s.pivots.Add(Vec3<double>(0, 0, 0), 2);
  s.pivots.Add(Vec3<double>(1, 0.5, 0), 2);

  const std::string first = PathOf(3, "r.s3d");
  ASSERT_TRUE(s.SaveFile(first.c_str()));
  const std::string bytes = ReadAll(first);
  EXPECT_EQ(bytes.rfind("shape library 3D version 4\n", 0), 0u);
  EXPECT_EQ(bytes.find("unused"), std::string::npos);
  // Saving goes by way of a side file next to the target, and none may remain after success.
  EXPECT_EQ(access((first + ".tmp").c_str(), F_OK), -1);

  // A fresh table proves that names, colours and numbers come from the file and not from the shape
  // that was saved.
  LwElements other;
  Shape3D r(other, e_LibType(3));
  ASSERT_TRUE(r.LoadFile(root.c_str(), "F", "r.s3d"));
  ASSERT_EQ(other.mats.count, 2);
  EXPECT_STREQ(other.mats.items[0]->NameP(), " glass");
  EXPECT_EQ(other.mats.items[1]->colour.z, 0.6);
  // Materials are written in table order, not in the order polygons use them: glass becomes 0 and
  // wood 1, although polygon 0, the first one, uses wood.
  EXPECT_EQ(r.polys.pols.items[0]->mat, 1);
  EXPECT_EQ(r.polys.pols.items[1]->mat, 0);
  EXPECT_EQ(r.polys.pols.items[1]->spare, 12);
  EXPECT_EQ(r.polys.pols.items[0]->sketch, 4);
  EXPECT_NEAR(r.polys.pnts.Pos(2).z, 0.333333, 1e-12);
  EXPECT_EQ(r.volumeKind, 1);
  EXPECT_EQ(r.partKind, 1);
  EXPECT_EQ(r.dimension.z, 2.125);
  EXPECT_EQ(r.outline.count, 4);
  EXPECT_EQ(r.pivots.count, 2);
  // The file holds a limited number of decimals, so the sums are compared with a tolerance.
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(r.intervals[a].items[0].max, 0.1 * a + 0.05, 1e-6);
  ASSERT_EQ(r.polys.uvMaps.count, 1);
  EXPECT_EQ(r.polys.uvMaps.items[0]->pols.items[0]->items[2], -1);
  EXPECT_EQ(r.polys.uvMaps.items[0]->pols.items[1]->items[0], -1);  // a polygon without a list
  ASSERT_EQ(r.polys.insts.count, 1);
  EXPECT_STREQ(r.polys.insts.items[0]->folder.Text(), "Elems");
  EXPECT_EQ(r.polys.insts.items[0]->points.items[0].y, 0.2);
  EXPECT_TRUE(r.IsEqualPresetPath(ShpInst(cs, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType(3), "F", "r.s3d")));

  const std::string second = root + "/again.s3d";
  ASSERT_TRUE(r.SaveFile(second.c_str()));
  // What was read must write the same text again, so repeated loading and saving does not drift.
  EXPECT_EQ(ReadAll(second), bytes);
}

TEST_F(Shape3DFile, EmptyMapsAreNeitherWrittenNorCounted) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  s.polys.pnts.AddNewPoint(Vec3<double>(0, 0, 0), 3);
  s.polys.pnts.AddNewPoint(Vec3<double>(1, 0, 0), 3);
  s.polys.pnts.AddNewPoint(Vec3<double>(0, 1, 0), 3);
  const int tri[3] = {0, 1, 2};
  s.polys.AddPol(tri, 3, 1);
  // A map with a name but no values. Were it counted in the file without being written, the reader
  // would take the following lines for a map; a count of 1 after loading shows that both sides
  // agree.
  s.polys.uvMaps.AddEmptyMap("NoValues", 1);
  UVMapD* m = s.polys.uvMaps.Map(s.polys.uvMaps.AddEmptyMap("Real", 1));
  m->AddValue(Vec2<double>(0.5, 0.5), 1);
  for (int k = 0; k < 3; ++k) m->pols.items[0]->Add(0, 3);
  const std::string p = PathOf(2, "m.s3d");
  ASSERT_TRUE(s.SaveFile(p.c_str()));
  Shape3D r(el, e_LibType(2));
  ASSERT_TRUE(r.LoadFile(root.c_str(), "F", "m.s3d"));
  ASSERT_EQ(r.polys.uvMaps.count, 1);
  EXPECT_STREQ(r.polys.uvMaps.items[0]->name.Text(), "Real");
  EXPECT_EQ(r.intervals[0].count, 0);
}

TEST_F(Shape3DFile, FailedSaveKeepsTheOldFile) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  const std::string p = PathOf(2, "keep.s3d");
  WriteAll(p, kGolden);
  // The disk is full: the save fails and the old file stays whole.
  bool crashed = false;
  // The shape is empty while the file holds the golden text, so even a partial overwrite would
  // show in the comparison below.
  EXPECT_FALSE(WriteOnFullDisk([&] { return s.SaveFile(p.c_str()); }, crashed));
  EXPECT_FALSE(crashed);
  EXPECT_EQ(ReadAll(p), std::string(kGolden));
  EXPECT_FALSE(s.SaveFile((root + "/no/such/folder/x.s3d").c_str()));
  // A full device fails the writes themselves.
  FILE* full = fopen("/dev/full", "w");
  if (full) {
    // Writes through stdio are buffered, so the error may appear only when the buffer is flushed.
    // Either a false result or a failed flush counts as the expected failure. Systems without this
    // device skip the check.
    EXPECT_FALSE(s.SaveStream(full) && fflush(full) == 0);
    fclose(full);
  }
}

// The same old files in two libraries, and the labelled version 1.
TEST_F(Shape3DFile, OlderVersionsAsATable) {
  // Three segments of 2, 1 and 1 lines give the points (0, 0, 0), (1, 0, 0) and (1, 1, 0), and a
  // copy of the first closes the ring: four in all. The fourth number of a line is not a
  // coordinate. Strings carry their length in front, as in "4 Tile".
  const std::string v2 =
      "shape library 3D version 2\n"
      "0\n"
      "2\n"                               // part kind: a shingle library only
      "1.000000 1.000000 1.000000\n"
      "1\n7\n3\n"                         // outline flag, ignored value, three segments
      "2\n0 0 0 9\n5 5 5 5\n"             // each first line counts
      "1\n1 0 0 9\n"
      "1\n1 1 0 9\n"
      "1\n3\n"                            // one polygon, three points
      "0 0 0\n1 0 0\n1 1 0\n"
      "2\n3\n0\n1\n2\n"
      "1\n4 Tile\n0.5 0.5 0.5\n"          // one material
      "0\n"                               // its number; no spare id before version 4
      "0\n"                               // UV maps
      "0\n0\n0\n"                         // intervals
      "1\n0.5 0.5 0.5\n";                 // pivots: a shingle library only
  {
    LwElements el;
    Shape3D shingle(el, e_LibType(7));
    ASSERT_TRUE(Load(shingle, v2));
    EXPECT_EQ(shingle.partKind, 2);
    EXPECT_EQ(shingle.pivots.count, 1);
    ASSERT_EQ(shingle.outline.count, 4);
    EXPECT_EQ(shingle.outline.items[1].x, 1.0);
    EXPECT_EQ(shingle.outline.items[3].y, 0.0);  // the closing copy
    EXPECT_EQ(shingle.polys.pols.items[0]->mat, 0);
    EXPECT_EQ(shingle.polys.pols.items[0]->spare, -1);
    // Version 2 has no pattern line, so the range ends at its full value of 1.
    EXPECT_EQ(shingle.patternRange.y, 1.0);
  }
  {
    // Without the part kind and pivots lines the same file reads them as the next rows: a window
    // library reads its own version 2 file.
    std::string win = v2;
    // Removes the two characters of the part kind line, then everything from the pivot count to
    // the end, as pivots are the last block.
    win.erase(win.find("2\n1.000000"), 2);
    win.erase(win.rfind("1\n0.5 0.5 0.5\n"));
    LwElements el;
    Shape3D window(el, e_LibType(3));
    ASSERT_TRUE(Load(window, win));
    EXPECT_EQ(window.partKind, -1);
    EXPECT_EQ(window.pivots.count, 0);
  }
  // Three instances with type numbers outside 0 to 10, and no polygons. The numbers wrap around
  // the 11 library types: -1 becomes 10, 12 becomes 1, and -23 + 33 becomes 10.
  const std::string v3 =
      "shape library 3D version 3\n0\n0\n1 1 1\n0.9 0.1\n0\n0\n0\n"
      "3\n"
      "-1\n0 \n3 A.x\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n0\n"
      "12\n0 \n3 B.x\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n0\n"
      "-23\n0 \n3 C.x\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n0\n"
      "0\n0\n0\n0\n0\n0\n";
  {
    LwElements el;
    Shape3D s(el, e_LibType(2));
    ASSERT_TRUE(Load(s, v3));
    EXPECT_EQ(s.patternRange.x, 0.1);  // the smaller number is lo
    ASSERT_EQ(s.polys.insts.count, 3);
    EXPECT_EQ(int(s.polys.insts.items[0]->libType), 10);
    EXPECT_EQ(int(s.polys.insts.items[1]->libType), 1);
    EXPECT_EQ(int(s.polys.insts.items[2]->libType), 10);
    EXPECT_TRUE(s.IsPresetValid());  // instances alone make a shape
  }
  // Version 1 puts labels before its values and a leading extra number before the coordinates of a
  // segment line, so "9 1 2 3" is the point (1, 2, 3). The name length of a material stands on a
  // line of its own.
  const std::string v1 =
      "shape library 3D version 1\n"
      "origin dim 2 3 4\n"
      "sketch color 5\n"
      "segcount 1\n"
      "segpntcount 2\n9 1 2 3\n9 9 9 9\n"
      "pol count 1\n"
      "pnt count 3\n0 0 1\n1 0 1\n1 1 -2\n"
      "sketch color 6\n"
      "polpnt count 3\n0 \n1 \n2 \n"
      "surf count 1\n"
      "5\nStone\n0.3 0.3 0.3\n"
      "0\n";
  {
    LwElements el;
    Shape3D a(el, e_LibType(2)), b(el, e_LibType(2));
    ASSERT_TRUE(Load(a, v1));
    // The z of mesh points changes sign on loading, 1 to -1 and -2 to 2. The dimension and the
    // outline keep theirs.
    EXPECT_EQ(a.polys.pnts.Pos(0).z, -1.0);
    EXPECT_EQ(a.polys.pnts.Pos(2).z, 2.0);
    EXPECT_EQ(a.dimension.z, 4.0);
    // One segment gives one point, its first line, and the closing copy makes two; the line of
    // nines is dropped.
    ASSERT_EQ(a.outline.count, 2);
    EXPECT_EQ(a.outline.items[0].x, 1.0);
    EXPECT_EQ(a.outline.items[1].z, 3.0);
    EXPECT_EQ(a.volumeKind, 2);
    EXPECT_EQ(a.polys.pols.items[0]->sketch, 6);
    ASSERT_EQ(el.mats.count, 1);
    // The name comes back with a space at its end.
    EXPECT_STREQ(el.mats.items[0]->NameP(), "Stone ");
    // A second shape with the same material name keeps one material, with the last colour.
    std::string recoloured = v1;
    // The 11 characters are the length of the old colour text; the name stays the same, so both
    // shapes meet in one material.
    recoloured.replace(recoloured.find("0.3 0.3 0.3"), 11, "0.9 0.8 0.7");
    ASSERT_TRUE(Load(b, recoloured, "b.s3d"));
    EXPECT_EQ(el.mats.count, 1);
    EXPECT_EQ(el.mats.items[0]->colour.x, 0.9);
    EXPECT_EQ(b.polys.pols.items[0]->mat, 0);
  }
}

TEST_F(Shape3DFile, ClosedBoxIsAVolumeAndAnOpenOneIsNot) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  // The bits of k choose the corner: bit 0 is x, bit 1 is y, bit 2 is z, so k = 6 is (0, 1, 1).
  for (int k = 0; k < 8; ++k) s.polys.pnts.AddNewPoint(Vec3<double>(k & 1, (k >> 1) & 1, (k >> 2) & 1), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Faces share the eight points, and each edge belongs to two faces that run along it in opposite
  // directions. Without the last face four edges have only one neighbour, and the box is no longer
  // closed.
  for (auto& f : faces) s.polys.AddPol(f, 4, 6);
  EXPECT_TRUE(s.isShapeVolume());
  EXPECT_TRUE(s.isShapeSingleObject());
  s.polys.pols.DeleteLast();
  EXPECT_FALSE(s.isShapeVolume());
  EXPECT_TRUE(s.isShapeSingleObject()) << "any polygon makes one object";
  s.Reset();
  EXPECT_FALSE(s.isShapeSingleObject());
}

// Thumbnail axes: X and Y for the eight shape library types; other types leave them as given.
TEST_F(Shape3DFile, ThumbAxesForTheShapeTypesOnly) {
  LwElements el;
  for (int t : {0, 2, 7, 8, 10, -1}) {
    Shape3D s(el, e_LibType(2));
    // Set after construction so that thumbXY itself meets numbers such as -1 and 10, whatever the
    // constructor makes of them.
    s.identifier.type = e_LibType(t);
    int a = 5, b = 6;
    s.thumbXY(a, b);
    const bool set = t >= 0 && t <= 7;
    EXPECT_EQ(a, set ? 0 : 5) << t;
    EXPECT_EQ(b, set ? 1 : 6) << t;
  }
}

// Every damaged file fails, reads nothing outside its tables and leaves an empty, unloaded shape.
TEST_F(Shape3DFile, HostileFilesAreRefused) {
  // Every case differs from a text that is known to load, or is a short older file with one wrong
  // value, so a refusal can be traced to the named damage.
  const std::string good(kGolden);
  std::vector<std::pair<std::string, std::string>> bad;
  // Cut after every line in turn.
  for (size_t at = good.find('\n'); at + 1 < good.size(); at = good.find('\n', at + 1))
    bad.push_back({"cut at " + std::to_string(at), good.substr(0, at + 1)});
  // Replaces the first match only, so the searched text has to be long enough to hit the intended
  // block. If the golden text changes and the match is gone, the assertion reports it instead of
  // adding an undamaged file to the list.
  auto swap = [&](const std::string& what, const std::string& with, const std::string& why) {
    std::string s = good;
    const size_t p = s.find(what);
    ASSERT_NE(p, std::string::npos) << what;
    s.replace(p, what.size(), with);
    bad.push_back({why, s});
  };
  // The golden text has two polygons and four points here.
  swap("2\n4\n0.000000", "-1\n4\n0.000000", "negative polygon count");
  swap("2\n4\n0.000000", "2000000000\n4\n0.000000", "polygon count beyond the file");
  swap("2\n4\n0.000000", "2\n2000000000\n0.000000", "point count beyond the file");
  // Four points allow the indices 0 to 3, so 4 is the first one outside.
  swap("3\n3\n0\n1\n2\n", "3\n3\n0\n1\n4\n", "point index N");
  swap("3\n3\n0\n1\n2\n", "3\n3\n0\n1\n-1\n", "negative point index");
  swap("3\n3\n0\n1\n2\n", "3\n0\n", "no vertices");
  // Two materials allow the numbers 0 and 1. Below them -1 is still accepted as no material, so -2
  // is the first refused.
  swap("1\n5\n0\n-1\n", "2\n5\n0\n-1\n", "material number M");
  swap("1\n5\n0\n-1\n", "-2\n5\n0\n-1\n", "material number below -1");
  // The map holds three values, so an entry may be 0 to 2, or -1 for none.
  swap("0\n1\n2\n-1\n2\n-1\n", "0\n1\n3\n-1\n2\n-1\n", "UV value index c");
  swap("7 Win.s3d", "99 Win.s3d", "string length beyond the file");
  swap("7 Win.s3d", "-3 Win.s3d", "negative string length");
  swap("0.700000 0.700000 0.700000", "0.700000 x 0.700000", "a line that does not parse");
  // C number parsing accepts "nan", so a line can parse well and still has to be refused for its
  // value.
  swap("0.700000 0.700000 0.700000", "0.700000 nan 0.700000", "not a number");
  swap("1\n0.100000 0.200000\n", "99999999999\n0.100000 0.200000\n", "count beyond int");
  // This count fits an int, so a check of the int range does not stop it; it has to be weighed
  // against what the file can still hold.
  swap("3\n0.000000 0.000000\n", "2147483647\n0.000000 0.000000\n", "UV value count beyond the file");
  // The segment really has its 1025 lines and the other blocks are present and empty, so the
  // refusal cannot come from a file cut short.
  const std::string seg1024 = [] {
    std::string s = "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount 1\nsegpntcount 1025\n";
    for (int k = 0; k < 1025; ++k) s += "0 0 0 0\n";
    return s + "pol count 0\npnt count 0\nsurf count 0\n";
  }();
  bad.push_back({"a version 1 segment of 1025 lines", seg1024});
  const std::string v1 =
      "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount 0\npol count 1\npnt count 3\n"
      "0 0 0\n1 0 0\n0 1 0\nsketch color 0\npolpnt count 3\n0\n1\n2\nsurf count 1\n1\nA\n1 1 1\n";
  // One surface allows only the number 0.
  bad.push_back({"version 1 surface number S", v1 + "1\n"});
  std::string v1Sketch = v1 + "0\n";
  // The header also has a "sketch color 0" line, so the search includes the start of the next line
  // to reach the polygon's. The added surface number 0 is valid, which leaves the colour as the
  // only damage.
  v1Sketch.replace(v1Sketch.find("sketch color 0\npolpnt"), 14, "sketch color 13");
  bad.push_back({"version 1 polygon sketch colour 13", v1Sketch});
  bad.push_back({"version 1 segment without points",
                 "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount 1\nsegpntcount 0\n"});
  bad.push_back({"version 1 negative segment count",
                 "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount -1\n"});
  // For library type 2 this version has no part kind line: the dimension follows the volume kind
  // directly, then the outline flag and the ignored value. The segment count comes next, where the
  // two cases add theirs.
  const std::string v2 = "shape library 3D version 2\n0\n1 1 1\n1\n0\n";
  bad.push_back({"version 2 negative segment count", v2 + "-1\n"});
  bad.push_back({"version 2 segment without points", v2 + "1\n0\n"});

  for (const auto& [why, text] : bad) {
    // A new table and shape for each case, so nothing left over from one load can hide a failure
    // in the next.
    LwElements el;
    Shape3D s(el, e_LibType(2));
    EXPECT_FALSE(Load(s, text)) << why;
    EXPECT_FALSE(s.loaded) << why;
    EXPECT_EQ(s.state, 0) << why;
    EXPECT_EQ(s.polys.pols.count, 0) << why;
    EXPECT_EQ(s.polys.pnts.Count(), 0) << why;
    EXPECT_EQ(s.polys.insts.count, 0) << why;
    // The identity survives the refusal: the shape still tells which file it was asked to load.
    EXPECT_STREQ(s.identifier.name.Text(), "s.s3d") << why;
    EXPECT_STREQ(s.root, root.c_str()) << why;
  }
}

// Volume kind, part kind and sketch colour hold only what shapes are made with: the part kinds of
// the library's type (shingles 0 to 10, windows, doors and furniture 0 and 1, -1 for none), a
// type without part kinds keeping any. Another value marks a damaged file.
TEST_F(Shape3DFile, KindsAndSketchColoursOutsideTheirRangesAreRefused) {
  const std::string head = "shape library 3D version 4\n1\n3\n", sketch = "3\n3\n0\n1\n2\n";
  // The rows sit on both sides of each limit: volume kind 2 passes and 3 fails, sketch colour 12
  // passes and 13 fails, -1 passes and -2 fails, shingle part kind 10 passes and 11 fails. Type 2
  // accepts even 999 as part kind.
  const struct {
    int type;
    std::string volumeKind, partKind, sketch;
    bool ok;
  } cases[] = {
      {2, "1", "3", "3", true},   {2, "2", "999", "12", true}, {2, "3", "3", "3", false},
      {2, "-1", "3", "3", false}, {2, "1", "3", "13", false},  {2, "1", "3", "-2", false},
      {7, "0", "10", "-1", true}, {7, "0", "-1", "0", true},   {7, "0", "11", "3", false},
      {7, "0", "-2", "3", false}, {3, "0", "1", "3", true},    {3, "0", "2", "3", false},
      {4, "0", "-7", "3", false}, {9, "0", "2", "3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ": " + c.volumeKind + " " + c.partKind + " " + c.sketch);
    std::string text = kGolden;
    // The replacement below cuts by length, so the golden text must begin with exactly this head:
    // volume kind 1 and part kind 3.
    ASSERT_EQ(text.compare(0, head.size(), head), 0);
    text.replace(0, head.size(), "shape library 3D version 4\n" + c.volumeKind + "\n" + c.partKind + "\n");
    const size_t at = text.find(sketch);
    ASSERT_NE(at, std::string::npos);
    // Only the first digit of the match is the sketch colour; the point count and the indices
    // after it stay.
    text.replace(at, 1, c.sketch);
    LwElements el;
    Shape3D s(el, e_LibType(c.type));
    EXPECT_EQ(Load(s, text), c.ok);
    EXPECT_EQ(s.polys.pols.count, c.ok ? 2 : 0);
  }
}

TEST_F(Shape3DFile, UnknownVersionAndBadTypeLeaveTheShapeAsItWas) {
  LwElements el;
  Shape3D s(el, e_LibType(2));
  ASSERT_TRUE(Load(s, kGolden));
  // The header is judged before the old content is given up, unlike damage further down, which
  // empties the shape. The empty text stands for a file without even a header.
  for (const char* text : {"shape library 3D version 5\n1\n", "shape library 2D version 4\n", ""}) {
    EXPECT_FALSE(Load(s, text)) << text;
    EXPECT_EQ(s.polys.pols.count, 2) << text;
    EXPECT_TRUE(s.loaded) << text;
  }
  // A type outside the table would render a path without its type folder: nothing is opened.
  Shape3D odd(el, e_LibType(11));
  // The file is placed exactly where a path without type folder would lead, so the load fails by
  // refusing the type and not because nothing is there. It is written by hand because PathOf would
  // index libDesc with 11.
  mkdir((root + "/F").c_str(), 0700);
  WriteAll(root + "/F/s.s3d", kGolden);
  EXPECT_FALSE(odd.LoadFile(root.c_str(), "F", "s.s3d"));
  // The requested folder is recorded even though the load is refused.
  EXPECT_STREQ(odd.identifier.subfolder.Text(), "F");
  EXPECT_EQ(odd.polys.pols.count, 0);
  Shape3D missing(el, e_LibType(2));
  EXPECT_FALSE(missing.LoadFile(root.c_str(), "F", "none.s3d"));
}

}  // namespace

}  // namespace shape3_d_test
