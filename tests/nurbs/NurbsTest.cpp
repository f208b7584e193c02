#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NurbsFixtures.h"
#include "cells/Crc64.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/PRef.h"
#include "plugin/RegisterAllCells.h"

namespace nurbs_test {

namespace {

using namespace nurbstest;

// A curve of two segments, a triangle, a quad and a bilinear patch over shared points, with one
// UV map whose value sits on point 0.
void MakeMixed(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0.5)});
  AddCurve(n, {0, 1, 2});
  AddTriangle(n, 0, 1, 3);
  AddQuad(n, 1, 4, 5, 2);
  AddPatch(n, 0, 3, 1, 2);
  n.uvNames.AddEmptyM(1) = "Texture";
  n.matNames.AddEmptyM(1) = "Steel";
  n.pnts.AddUvToUvIntr(n.pnts.pnts.items[0].uvIntr, Vec2<double>(0.25, 0.5), 0, 1);
}

std::vector<unsigned char> Bytes(const Nurbs<double>& n) {
  MemBlock block(64);
  MemBlockWriter w(block);
  EXPECT_TRUE(n.Export(w));
  std::vector<unsigned char> out(block.CalcSize());
  MemBlockReader r(block);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

bool Read(Nurbs<double>& n, const std::vector<unsigned char>& bytes) {
  MemBlock block(64);
  MemBlockWriter w(block);
  w.WriteNextRaw(bytes.data(), bytes.size());
  MemBlockReader r(block);
  return n.Import(r, 1.0);
}

void PutI32(std::vector<unsigned char>& b, int32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back((unsigned char)((uint32_t)v >> (8 * k)));
}

TEST(Nurbs, CellIdentityAndRegistry) {
  EXPECT_EQ(Nurbs<double>::SKEY, Crc64("NURBSD"));
  EXPECT_EQ(Nurbs<float>::SKEY, Crc64("NURBSF"));
  StartupProgramTables();
  std::unique_ptr<Cell> d(Cell::CreateByKey(Nurbs<double>::SKEY));
  std::unique_ptr<Cell> f(Cell::CreateByKey(Nurbs<float>::SKEY));
  ASSERT_TRUE(d && f);
  EXPECT_STREQ(d->CellName(), "NURBSD");
  EXPECT_STREQ(f->CellName(), "NURBSF");
  EXPECT_EQ(d->BaseCellSKey(), Cell::SKEY);
  // Slave references taken from a plain pointer go empty with the object.
  SSlave<Cell> weak;
  weak = d.get();
  EXPECT_EQ(weak.Obj(), d.get());
  d.reset();
  EXPECT_EQ(weak.Obj(), nullptr);
  ShutdownCellTables();
}

TEST(Nurbs, StreamRoundTripAndEmptyImage) {
  Nurbs<double> a;
  MakeMixed(a);
  Nurbs<double> b;
  ASSERT_TRUE(Read(b, Bytes(a)));
  double err = -1;
  EXPECT_TRUE(b.IsEqualErrThresh(err, a, 1e-12));
  EXPECT_EQ(err, 0.0);
  ASSERT_EQ(b.elems.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.elems.items[i]->Type(), a.elems.items[i]->Type());
    EXPECT_EQ(b.elems.items[i]->elemId, i);
  }

  // The empty object by hand: empty store (no points, no UV values), no elements, two empty lists.
  std::vector<unsigned char> empty;
  for (int k = 0; k < 5; ++k) PutI32(empty, 0);
  EXPECT_EQ(Bytes(Nurbs<double>()), empty);
  Nurbs<double> c;
  ASSERT_TRUE(Read(c, empty));
  EXPECT_EQ(c.elems.count, 0);
  EXPECT_EQ(c.pnts.Count(), 0);
}

TEST(Nurbs, ImportRefusesBadStreams) {
  Nurbs<double> src;
  MakeMixed(src);
  const std::vector<unsigned char> good = Bytes(src);
  // The element count follows the store: 6 points of 32 bytes, then the UV list of one entry.
  const size_t countAt = 4 + 6 * 32 + 4 + 20;
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  auto withCount = [&](int32_t n, std::vector<int32_t> after) {
    std::vector<unsigned char> b(good.begin(), good.begin() + countAt);
    PutI32(b, n);
    for (int32_t v : after) PutI32(b, v);
    return b;
  };
  cases.push_back({"type code 0", withCount(1, {0, 0, 0, 0})});
  cases.push_back({"type code 8", withCount(1, {8, 0, 0, 0})});
  cases.push_back({"negative count", withCount(-1, {})});
  cases.push_back({"count beyond the bytes", withCount(0x7fffffff, {1, 0})});
  // No names at all: the stored UV value's map has no name.
  cases.push_back({"uvMapI without a name", withCount(0, {0, 0})});
  cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.end() - 3)});
  for (const Case& c : cases) {
    Nurbs<double> n;
    EXPECT_FALSE(Read(n, c.bytes)) << c.what;
  }
  Nurbs<double> n;
  EXPECT_TRUE(Read(n, good));
}

TEST(Nurbs, CopyIsIndependentAndCarriesNoIncidence) {
  auto a = std::make_unique<Nurbs<double>>();
  MakeMixed(*a);
  a->tol = 0.125;
  a->AllocPntTopo();
  ASSERT_GT(a->pnts.topos.count, 0);
  Nurbs<double> b(*a);
  std::unique_ptr<Nurbs<double>> c(a->Clone());
  a.reset();
  EXPECT_EQ(b.tol, 0.125);
  EXPECT_EQ(b.pnts.topos.count, 0);
  EXPECT_EQ(b.pnts.pnts.items[0].topoIntr, Interval1D(-1, 0));
  double err = -1;
  EXPECT_TRUE(b.IsEqualErrThresh(err, *c, 1e-12));
  EXPECT_EQ(err, 0.0);
  for (int i = 0; i < b.elems.count; ++i) EXPECT_EQ(b.elems.items[i]->pnts, &b.pnts);
  // The copy answers topology on an incidence list of its own.
  b.AllocPntTopo();
  EXPECT_FALSE(b.IsOpenEdg(0, 0, 0));  // 0-1: triangle and patch
  EXPECT_TRUE(b.IsOpenEdg(1, 0, 1));   // 1-3
  EXPECT_EQ(b.CalcElemEdgCount(), 2 + 3 + 4 + 4);
}

TEST(Nurbs, ClearPlatfDetachesEverything) {
  Nurbs<double> n;
  MakeMixed(n);
  int dummy = 0;
  for (int i = 0; i < n.pnts.Count(); ++i) {
    n.pnts.pnts.items[i].state = kPntStateHost;
    n.pnts.pnts.items[i].platfPnt = &dummy;
  }
  n.elems.items[0]->gpol = reinterpret_cast<st_GCorePolygon*>(&dummy);
  n.ClearPlatf();
  for (int i = 0; i < n.pnts.Count(); ++i) {
    EXPECT_EQ(n.pnts.pnts.items[i].state, kPntStateNew);
    EXPECT_EQ(n.pnts.pnts.items[i].platfPnt, nullptr);
  }
  EXPECT_EQ(n.elems.items[0]->gpol, nullptr);
}

// Two triangles on the diagonal 0-2 of a square, a third on it from below, a curve over 0-1.
TEST(Nurbs, SharedOpenAndCountedEdges) {
  Nurbs<double> n;
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.5, 0.5, -1)});
  AddTriangle(n, 0, 1, 2);  // edge 2: 2-0
  AddTriangle(n, 0, 2, 3);  // edge 0: 0-2
  AddTriangle(n, 2, 0, 4);  // edge 0: 2-0
  AddCurve(n, {1, 0});
  n.AllocPntTopo();
  struct Case {
    EdgTopo a, b;
    bool shared;
  };
  for (const Case& c : {Case{{0, 0, 2, -1}, {0, 0, 2, -1}, true},   // with itself
                        Case{{0, 0, 2, -1}, {1, 0, 0, -1}, true},   // reversed point lists
                        Case{{0, 0, 2, -1}, {2, 0, 0, -1}, true},   // same direction
                        Case{{0, 0, 0, -1}, {0, 0, 1, -1}, false},  // two edges of one element
                        Case{{0, 0, 0, -1}, {3, 0, 0, -1}, true},   // a curve over a face edge
                        Case{{0, 0, 1, -1}, {1, 0, 1, -1}, false}})
    EXPECT_EQ(n.IsSharedEdg(c.a, c.b), c.shared) << c.a.elem << "/" << c.a.edg << " " << c.b.elem << "/" << c.b.edg;

  EXPECT_FALSE(n.IsOpenEdg(0, 0, 2));  // shared three ways
  EXPECT_TRUE(n.IsOpenEdg(0, 0, 1));   // boundary 1-2
  EXPECT_FALSE(n.IsOpenEdg(0, 0, 0));  // the curve lies on it

  Vec2<EdgTopo> out(EdgTopo{}, EdgTopo{});
  EXPECT_EQ(n.CalcEdgIncidEtpMax2(out, EdgTopo{0, 0, 1, -1}), 1);
  EXPECT_EQ(out.x, (EdgTopo{0, 0, 1, -1}));
  EXPECT_EQ(n.CalcEdgIncidEtpMax2(out, EdgTopo{1, 0, 0, -1}), 3);
  EXPECT_EQ(out.x.elem, 0);
  EXPECT_EQ(out.y.elem, 1);

  // Without incidences nothing reads as open.
  Nurbs<double> lone;
  AddPnts(lone, {V3(0, 0, 0), V3(1, 0, 0)});
  AddCurve(lone, {0, 1});
  EXPECT_FALSE(lone.IsOpenEdg(0, 0, 0));  // no incidence list built yet
  lone.AllocPntTopo();
  EXPECT_TRUE(lone.IsOpenEdg(0, 0, 0));

  // A collapsed edge: every point one stored point.
  Nurbs<double> pole;
  AddPnts(pole, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  AddPatch(pole, 0, 2, 1, 2);  // edge 1 runs 1-2, edge 2 runs 2-2
  EXPECT_TRUE(pole.IsSingularEdg(PntTopo{0, -1, 0, 2, 0, 0, 0}));
  EXPECT_FALSE(pole.IsSingularEdg(PntTopo{0, -1, 0, 1, 0, 0, 0}));
}

std::vector<EdgTopo> Ring(const Nurbs<double>& n, EdgTopo e) {
  DynamicArray<EdgTopo> ring;
  n.CalcEdgIncidEtp(ring, e);
  return std::vector<EdgTopo>(ring.items, ring.items + ring.count);
}

TEST(Nurbs, EdgeRings) {
  Nurbs<double> tube;
  MakeTube(tube);
  tube.AllocPntTopo();
  // Once round the closed strip: every seam edge of every patch exactly once.
  std::vector<EdgTopo> r = Ring(tube, EdgTopo{0, 0, 1, -1});
  ASSERT_EQ(r.size(), 8u);
  for (int k = 0; k < 4; ++k)
    for (int edg : {1, 3}) {
      int seen = 0;
      for (const EdgTopo& e : r) seen += e.elem == k && e.edg == edg;
      EXPECT_EQ(seen, 1) << "patch " << k << " edge " << edg;
    }
  // Consecutive entries alternate between a neighbour and the opposite side.
  for (size_t k = 1; k < r.size(); ++k) EXPECT_TRUE(tube.IsSharedEdg(r[k - 1], r[k]) || r[k - 1].elem == r[k].elem);

  // A curve alone: a ring of one.
  Nurbs<double> lone;
  AddPnts(lone, {V3(0, 0, 0), V3(1, 0, 0)});
  AddCurve(lone, {0, 1});
  lone.AllocPntTopo();
  EXPECT_EQ(Ring(lone, EdgTopo{0, 0, 0, -1}), std::vector<EdgTopo>{(EdgTopo{0, 0, 0, -1})});

  // An open strip of two patches, started in the middle, runs from end to end.
  Nurbs<double> strip;
  AddPnts(strip, {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(2, 1, 0)});
  AddPatch(strip, 0, 1, 2, 3);
  AddPatch(strip, 2, 3, 4, 5);
  strip.AllocPntTopo();
  EXPECT_EQ(Ring(strip, EdgTopo{0, 0, 1, -1}).size(), 4u);
}

// A curve along a seam, listed after the patches: its incident edge leads onto the tube, which
// never leads back to the curve. The walk must end, having gone round the tube once.
TEST(Nurbs, EdgeRingFromACurveOnASeamEnds) {
  Nurbs<double> tube;
  MakeTube(tube);
  const int curve = AddCurve(tube, {1, 5});
  tube.AllocPntTopo();
  std::vector<EdgTopo> r = Ring(tube, EdgTopo{curve, 0, 0, -1});
  EXPECT_EQ(r.size(), 8u);
  for (const EdgTopo& e : r) EXPECT_NE(e.elem, curve);
}

TEST(Nurbs, WeldEdgOnlyFreshReferences) {
  Nurbs<double> n;
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)});
  AddCurve(n, {0, 1});
  AddCurve(n, {2, 3});
  AddCurve(n, {0, 1, 2});
  int next = 7;
  // References that already name points are left alone.
  EXPECT_EQ(n.WeldEdg(next, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, -1}), 0);
  EXPECT_EQ(next, 7);
  // Different point counts.
  EXPECT_EQ(n.WeldEdg(next, EdgTopo{0, 0, 0, -1}, EdgTopo{2, 0, 0, -1}), 0);
  // Fresh references weld pairwise; one flipped edge pairs first with last.
  for (int e : {0, 1}) n.elems.items[e]->ClearPnt();
  EXPECT_EQ(n.WeldEdg(next, EdgTopo{0, 0, 0, -1}, EdgTopo{1, 0, 0, 1}), 2);
  EXPECT_EQ(next, 9);
  PntTopo a, b;
  n.elems.items[0]->CalcPT(a, 0, 0, 0, 0);
  n.elems.items[1]->CalcPT(b, 1, 0, 0, 1);
  EXPECT_EQ(n.elems.items[0]->TpPM(a).pntId, 7);
  EXPECT_EQ(n.elems.items[1]->TpPM(b).pntId, 7);
  EXPECT_EQ(n.elems.items[1]->TpPM(b).state, 3);
}

TEST(Nurbs, BuildingFromAnotherObject) {
  Nurbs<double> src;
  MakeMixed(src);
  Nurbs<double> part;
  DynamicArray<int> list;
  list.Add(2, 1);  // the quad: points 1, 4, 5, 2
  part.AllocNurbs(src, list);
  ASSERT_EQ(part.elems.count, 1);
  EXPECT_EQ(part.pnts.Count(), 4);
  EXPECT_EQ(part.uvNames.count, 1);
  EXPECT_EQ(part.matNames.count, 0);
  BBox<double> box;
  part.CalcPntBox(box);
  EXPECT_EQ(box.min, V3(1, 0, 0));
  EXPECT_EQ(box.max, V3(2, 1, 0.5));
  part.elems.items[0]->RefreshBox();
  BBox<double> ebox;
  part.CalcBox(ebox);
  EXPECT_EQ(ebox.min, box.min);
  EXPECT_EQ(ebox.max, box.max);

  Nurbs<double> curves;
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{3, 0, 1, -1}, 2);  // the patch's edge 1-2
  edges.Add(EdgTopo{0, 0, 0, -1}, 2);  // the curve's first segment 0-1
  curves.AllocEdgCurs(src, edges);
  ASSERT_EQ(curves.elems.count, 2);
  EXPECT_EQ(curves.pnts.Count(), 3);  // 1 is shared
  for (int i = 0; i < 2; ++i) EXPECT_EQ(curves.elems.items[i]->Type(), kElemCurve);
}

}  // namespace

}  // namespace nurbs_test
