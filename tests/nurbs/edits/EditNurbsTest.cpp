/*
 * Exercises the bookkeeping an edit keeps about its source: which edges are picked, which elements
 * get replaced and which point incidences lie on picked surface edges. The EtpNurbs tests add
 * elements to a source, call AllocPntTopo, and only then construct the edit, from either a mask of
 * edge kinds or an explicit list of picks. Expectations are lists of indices, so the order in
 * which points and elements are added is part of them. The last test reaches the same state
 * through the cell registry and compares it with direct construction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../NurbsFixtures.h"
#include "cells/Crc64.h"
#include "cells/ListCells.h"
#include "nurbs/edits/EditNurbs.h"
#include "plugin/RegisterAllCells.h"

namespace edit_nurbs_test {

namespace {

using namespace nurbstest;

std::vector<int> Ints(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

// A null entry gives an empty vector, which differs from a list of zeros: zeros mean that the
// element has a state list although none of its edges is picked.
std::vector<int> States(const EtpNurbs<double>& e, int elem) {
  std::vector<int> out;
  const DynamicArray<EtpI>* s = e.elemEtpI.items[elem];
  if (s)
    for (int k = 0; k < s->count; ++k) out.push_back(s->items[k].state);
  return out;
}

// A curve of three segments (points 0..3) and a separate bilinear patch (points 4..7).
void MakeCurveAndPatch(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(0, 1, 0), V3(0, 2, 0), V3(1, 1, 0),
              V3(1, 2, 0)});
  // The order fixes the numbering the tests rely on: the curve is element 0 with edges 0..2, the
  // patch element 1 with edges 0..3, seven edges in total.
  AddCurve(n, {0, 1, 2, 3});
  AddPatch(n, 4, 5, 6, 7);
  n.AllocPntTopo();
}

TEST(EditNurbs, CellIdentities) {
  struct Case {
    unsigned long long key, base;
    const char* name;
    Cell* (*create)();
  };
  // Since the key must equal the Crc64 of the class name, the two can only change together. The
  // bases form the chain Nurbs, EditNurbs, EtpNurbs within one precision.
  for (const Case& c : {Case{EditNurbs<double>::SKEY, Nurbs<double>::SKEY, "EDITNURBD", &EditNurbs<double>::Create},
                        Case{EditNurbs<float>::SKEY, Nurbs<float>::SKEY, "EDITNURBF", &EditNurbs<float>::Create},
                        Case{EtpNurbs<double>::SKEY, EditNurbs<double>::SKEY, "ETPNURBD", &EtpNurbs<double>::Create},
                        Case{EtpNurbs<float>::SKEY, EditNurbs<float>::SKEY, "ETPNURBF", &EtpNurbs<float>::Create}}) {
    std::unique_ptr<Cell> cell(c.create());
    EXPECT_EQ(c.key, Crc64(c.name));
    EXPECT_EQ(cell->CellSKey(), c.key);
    EXPECT_EQ(cell->BaseCellSKey(), c.base);
    EXPECT_STREQ(cell->CellName(), c.name);
  }
  // A plain edit is its own result and records no vault case.
  EditNurbs<double> e;
  EXPECT_EQ(e.OutNurbs(), &e);
  EXPECT_EQ(e.Vault(), nullptr);
}

TEST(EtpNurbs, EveryEdgeOfTheChosenKinds) {
  Nurbs<double> src;
  MakeCurveAndPatch(src);
  EtpNurbs<double> all(src, 0xff);
  EXPECT_EQ(all.etps.count, 7);
  EXPECT_EQ(Ints(all.replaced), (std::vector<int>{0, 1}));
  EXPECT_EQ(States(all, 0), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(States(all, 1), (std::vector<int>{1, 1, 1, 1}));
  // Edges are listed element by element, so k = 5 is edge 2 of element 1. The per-element table
  // must lead back to the same k.
  for (int k = 0; k < all.etps.count; ++k) {
    const EdgTopo& e = all.etps.items[k];
    EXPECT_EQ(e.orient, -1);
    EXPECT_EQ(e.elem, k < 3 ? 0 : 1);
    EXPECT_EQ(e.edg, k < 3 ? k : k - 3);
    EXPECT_EQ(all.elemEtpI.items[e.elem]->items[e.edg].etpI, k);
  }
  // Every incidence of the patch lies on a picked surface edge; none of the curve's is flagged.
  int flagged = 0;
  for (int k = 0; k < all.usedTopo.count; ++k) {
    flagged += all.usedTopo.items[k];
    if (all.usedTopo.items[k]) { EXPECT_EQ(src.pnts.topos.items[k].elem, 1); }
  }
  EXPECT_EQ(all.usedTopo.count, src.pnts.topos.count);
  // Four patch edges with two end incidences each.
  EXPECT_EQ(flagged, 8);

  // Mask 3 lets only the curve through; the patch is then neither replaced nor given a state list.
  EtpNurbs<double> curves(src, 3);
  EXPECT_EQ(curves.etps.count, 3);
  EXPECT_EQ(Ints(curves.replaced), (std::vector<int>{0}));
  EXPECT_EQ(curves.elemEtpI.items[1], nullptr);
  // Refilled with every edge of every element, whatever kinds it was made with.
  curves.IniAllEtp();
  ASSERT_EQ(curves.etps.count, all.etps.count);
  for (int k = 0; k < all.etps.count; ++k) EXPECT_EQ(curves.etps.items[k], all.etps.items[k]) << k;
  curves.IniAllEtp();
  EXPECT_EQ(curves.etps.count, 7) << "refilled, not appended";

  EtpNurbs<double> none(src, 0);
  EXPECT_EQ(none.etps.count, 0);
  EXPECT_EQ(none.replaced.count, 0);
  // With nothing picked the per-element table stays empty, so it must not be indexed by element
  // without checking its count.
  EXPECT_EQ(none.elemEtpI.count, 0);
}

// Two patches sharing the edge 2-3, a curve through point 3 and an unrelated curve.
TEST(EtpNurbs, PickedSharedSurfaceEdge) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(2, 1, 0), V3(5, 5, 0),
                V3(6, 5, 0)});
  // The unrelated curve is element 0, so the replaced elements do not start at index 0 and a
  // mix-up of list position and element index would show.
  AddCurve(src, {6, 7});
  AddPatch(src, 0, 1, 2, 3);  // edge 1: 2-3
  AddPatch(src, 2, 3, 4, 5);  // edge 3: 3-2
  AddCurve(src, {3, 5});
  src.AllocPntTopo();
  DynamicArray<EdgTopo> pick;
  pick.Add(EdgTopo{1, 0, 1, -1}, 1);
  EtpNurbs<double> e(src, pick);
  // Element 1 owns the pick, element 2 shares the edge and element 3 starts at its end point 3.
  // Curve 0 uses only points 6 and 7 and stays out.
  EXPECT_EQ(Ints(e.replaced), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(States(e, 1), (std::vector<int>{0, 1, 0, 0}));
  // The neighbour's edge 3 joins the same two points, but the pick names element 1, so no state is
  // set on this side.
  EXPECT_EQ(States(e, 2), (std::vector<int>{0, 0, 0, 0}));
  int flagged = 0;
  for (int k = 0; k < e.usedTopo.count; ++k)
    if (e.usedTopo.items[k]) {
      ++flagged;
      const PntTopo& t = src.pnts.topos.items[k];
      EXPECT_EQ(t.elem, 1);
      EXPECT_EQ(t.edg, 1);
    }
  // One picked edge has two end incidences; those of the neighbour at the same points stay
  // unflagged.
  EXPECT_EQ(flagged, 2);

  // Source element 1 becomes result element 9, and its picked edge 1 is carried over under the new
  // element number.
  e.AddElemOutEtp(9, 1, 4);
  e.AddElemOutEtp(9, 2, 4);  // touched, nothing picked
  ASSERT_EQ(e.outEtps.count, 1);
  EXPECT_EQ(e.outEtps.items[0], (EdgTopo{9, 0, 1, -1}));
}

TEST(EditNurbs, AddEditCurIKeepsCurvesOnce) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)});
  for (int k = 0; k < 3; ++k) AddCurve(src, {0, 1});
  AddPatch(src, 0, 2, 1, 3);
  AddCurve(src, {2, 3});
  AddCurve(src, {1, 3});
  DynamicArray<EdgTopo> edges;
  // Given out of order, with curve 4 twice in opposite orientations and an edge of patch 3. The
  // result must be ascending, without the repeat and without the patch.
  for (EdgTopo e : {EdgTopo{5, 0, 0, -1}, EdgTopo{4, 0, 0, -1}, EdgTopo{3, 0, 1, -1}, EdgTopo{4, 0, 0, 1}})
    edges.Add(e, 4);
  EditNurbs<double> edit(&src);
  edit.AddEditCurI(edges);
  EXPECT_EQ(Ints(edit.replaced), (std::vector<int>{4, 5}));
}

TEST(EtpNurbs, RegistryMadeEditEqualsConstructedOne) {
  Nurbs<double> src;
  MakeCurveAndPatch(src);
  DynamicArray<EdgTopo> pick;
  pick.Add(EdgTopo{1, 0, 2, -1}, 2);
  pick.Add(EdgTopo{0, 0, 1, -1}, 2);
  EtpNurbs<double> direct(src, pick);

  StartupProgramTables();
  std::unique_ptr<Cell> cell(Cell::CreateByKey(EtpNurbs<double>::SKEY));
  ASSERT_TRUE(cell);
  auto& made = static_cast<EtpNurbs<double>&>(*cell);
  EtpsCell edges;
  edges.Ini(pick);
  // Inputs arrive one cell at a time, the edges before the source; Alloc then builds the state
  // that the constructor of the direct edit leaves ready.
  made.Processing(edges);
  made.Processing(src);
  made.Alloc();
  ShutdownCellTables();

  // The edit points at the caller's source and not at a copy, so src has to outlive it.
  EXPECT_EQ(made.src, &src);
  EXPECT_EQ(Ints(made.replaced), Ints(direct.replaced));
  ASSERT_EQ(made.elemEtpI.count, direct.elemEtpI.count);
  for (int i = 0; i < made.elemEtpI.count; ++i) EXPECT_EQ(States(made, i), States(direct, i));
  ASSERT_EQ(made.usedTopo.count, direct.usedTopo.count);
  for (int k = 0; k < made.usedTopo.count; ++k) EXPECT_EQ(made.usedTopo.items[k], direct.usedTopo.items[k]);
  // A second Alloc rebuilds rather than appends.
  made.Alloc();
  EXPECT_EQ(Ints(made.replaced), Ints(direct.replaced));
}

}  // namespace

}  // namespace edit_nurbs_test
