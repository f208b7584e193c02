/*
 * Runs the explode and join edits on small layers, takes the record each one makes of itself, and
 * checks that an edit rebuilt from that record gives the same geometry. Replayed() creates the
 * edit from the recorded key, hands it the options, selection and source through Processing(), and
 * calls Alloc() last; ExpectSame() then compares the result with the recorded output. Leaving out
 * the options or the source shows what the edit does without them. The remaining tests pin the
 * keys, names and bases under which cells are registered, and run the float edits straight from
 * the registry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EditFixtures.h"
#include "cells/Crc64.h"
#include "cells/ListCells.h"
#include "cells/VaultObj.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/IntersectNurbs.h"
#include "nurbs/edits/JoinNurbs.h"

namespace vault_case_test {

namespace {

using namespace edittest;

using VaultCase = EditTest;

// Two quads sharing the edge 1-2, a closed curve of four segments apart from them.
void MakeLayer(Nurbs<double>& n) {
  // The quads and the curve name their points by index, so the layer passed in has to be empty.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0), V3(5, 0, 0),
              V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)});
  AddQuad(n, 0, 1, 2, 3);
  AddQuad(n, 1, 4, 5, 2);
  AddCurve(n, {6, 7, 8, 9}, true);
  // Comes after the elements, because the incidence list records which of them meet at each point.
  n.AllocPntTopo();
}

// The case replayed as the vault runner does: a registry-made edit fed the recorded parts that
// are present (the source through a stream, so without its incidence list), then Alloc().
struct Replay {
  std::unique_ptr<Cell> edit;
  std::unique_ptr<Nurbs<double>> source;
  // The casts are unchecked: they hold only for a key that made a double edit.
  Nurbs<double>* Out() { return static_cast<EditNurbs<double>*>(edit.get())->OutNurbs(); }
};

// A part that is switched off or was not recorded is never handed over, so the edit runs on its
// own defaults or on no input.
Replay Replayed(const VaultObj& c, bool withOpt, bool withSource) {
  Replay r;
  r.edit.reset(Cell::CreateByKey(c.toolKey));
  EXPECT_NE(r.edit, nullptr);
  if (!r.edit) return r;
  if (withOpt && c.opt.object) r.edit->Processing(*c.opt.object);
  if (c.sel.object) r.edit->Processing(*c.sel.object);
  if (withSource && c.sceneIn.object) {
    r.source.reset(StreamCopy(*static_cast<const Nurbs<double>*>(c.sceneIn.object)));
    // Proves that the copy really lacks the list MakeLayer() built, so the edit has to cope
    // without it.
    EXPECT_EQ(r.source->pnts.topos.count, 0);
    r.edit->Processing(*r.source);
  }
  // Has to follow every Processing() call, since the result is built from what was handed over
  // before.
  static_cast<BaseNurbsObject<double>*>(r.edit.get())->Alloc();
  return r;
}

// The ASSERT leaves only this helper, so the calling test goes on after a missing record. Point
// counts are compared separately from the geometry.
void ExpectSame(Nurbs<double>& got, const Cell* want) {
  ASSERT_NE(want, nullptr);
  double err = -1;
  EXPECT_TRUE(got.IsEqualErrThresh(err, *static_cast<const Nurbs<double>*>(want), 1e-12));
  EXPECT_EQ(got.pnts.Count(), static_cast<const Nurbs<double>*>(want)->pnts.Count());
}

TEST_F(VaultCase, ExplodeRecordsAndReplays) {
  Nurbs<double> src;
  MakeLayer(src);
  ExplodeOpt whole, segs;
  SetTag(segs, ExplodeOpt::TAG_EXPL_CUR_TO, 2);
  DynamicArray<EdgTopo> picked;
  picked.Add(EdgTopo{0, 0, 1, -1}, 1);  // the shared edge, from A's side: a seam

  struct Case {
    const char* what;
    std::function<ExplodeNurbs<double>*()> make;
    bool defaults;  // recorded with default options: the replay without them matches too
  };
  const Case cases[] = {
      {"whole kinds", [&] { return new ExplodeNurbs<double>(src, whole, 1e-5); }, true},
      {"whole, every joint", [&] { return new ExplodeNurbs<double>(src, segs, 1e-5); }, false},
      {"picked surface edge", [&] { return new ExplodeNurbs<double>(src, picked, whole, 1e-5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The factories capture the source and options by reference and hand over ownership of a new
    // edit.
    std::unique_ptr<ExplodeNurbs<double>> e(c.make());
    std::unique_ptr<VaultObj> rec(e->Vault());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->toolKey, ExplodeNurbs<double>::SKEY);
    EXPECT_EQ(rec->optKey, ExplodeOpt::SKEY);
    EXPECT_EQ(rec->selKey, EtpsCell::SKEY);
    EXPECT_EQ(rec->tolerance, 1e-5);
    // The recorded output is a plain Nurbs, not the edit itself, which is what lets ExpectSame()
    // cast it.
    EXPECT_EQ(rec->sceneOut.object->CellSKey(), Nurbs<double>::SKEY);
    ExpectSame(*e, rec->sceneOut.object);

    Replay r = Replayed(*rec, true, true);
    ExpectSame(*r.Out(), rec->sceneOut.object);
    if (c.defaults) {
      Replay d = Replayed(*rec, false, true);
      ExpectSame(*d.Out(), rec->sceneOut.object);
    }
    Replay none = Replayed(*rec, true, false);
    EXPECT_EQ(none.Out()->elems.count, 0);
    EXPECT_EQ(none.Out()->pnts.Count(), 0);
  }
}

// Options passed to a constructor are recorded even at their defaults; here none are handed over,
// so the record has key 0 and a null object.
TEST_F(VaultCase, ExplodeWithoutOptionsRecordsNone) {
  Nurbs<double> src;
  MakeLayer(src);
  ExplodeNurbs<double> e;
  e.Processing(src);
  DynamicArray<EdgTopo> all;
  EtpNurbs<double>::EtpNurbs_CalcAllEtpFnc(all, src, 0xff);
  EtpsCell sel;
  sel.value = all;
  e.Processing(sel);
  // The two quads stay one element each and the closed curve falls into its four segments: 2 + 4 =
  // 6.
  e.Alloc();
  // The option defaults: both kinds, the curve cut after each picked segment.
  EXPECT_EQ(e.elems.count, 6);
  std::unique_ptr<VaultObj> rec(e.Vault());
  EXPECT_EQ(rec->optKey, 0u);
  EXPECT_EQ(rec->opt.object, nullptr);
}

TEST_F(VaultCase, JoinRecordsAndReplays) {
  Nurbs<double> src;
  const V3 c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  for (int k = 0; k < 4; ++k) {
    // Each side brings its own two points, so neighbouring sides meet by position only: side 0
    // ends at id 1 and side 1 starts at id 2, both at (1, 0, 0).
    AddPnts(src, {c[k], c[(k + 1) % 4]});
    AddCurve(src, {2 * k, 2 * k + 1});
  }
  AddPnts(src, {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)});
  // Eight curve points come first, so the quad starts at id 8; ids 8 and 11 lie on square corners
  // without sharing their ids.
  AddQuad(src, 8, 9, 10, 11);
  src.AllocPntTopo();
  JoinOpt opt;
  JoinNurbs<double> j(src, opt);
  std::unique_ptr<VaultObj> rec(j.Vault());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->toolKey, JoinNurbs<double>::SKEY);
  EXPECT_EQ(rec->optKey, JoinOpt::SKEY);
  // The constructor was given no tolerance, so the record carries the default of the options.
  EXPECT_EQ(rec->tolerance, double(JoinOpt::DEFAULT_THRESH));
  EXPECT_EQ(static_cast<const EtpsCell*>(rec->sel.object)->value.count, 8);
  ExpectSame(*j.OutNurbs(), rec->sceneOut.object);

  Replay r = Replayed(*rec, true, true);
  ExpectSame(*r.Out(), rec->sceneOut.object);
  Replay d = Replayed(*rec, false, true);
  ExpectSame(*d.Out(), rec->sceneOut.object);
  Replay none = Replayed(*rec, true, false);
  EXPECT_EQ(none.Out()->elems.count, 0);
}

TEST_F(VaultCase, EditCellIdentities) {
  struct Case {
    const char* name;
    unsigned long long key, base;
  };
  const Case cases[] = {
      {"EXPLNURBD", ExplodeNurbs<double>::SKEY, EtpNurbs<double>::SKEY},
      {"EXPLNURBF", ExplodeNurbs<float>::SKEY, EtpNurbs<float>::SKEY},
      {"INURBD", IntersectNurbs<double>::SKEY, ExplodeNurbs<double>::SKEY},
      {"INURBF", IntersectNurbs<float>::SKEY, ExplodeNurbs<float>::SKEY},
      {"JOINNURBD", JoinNurbs<double>::SKEY, Cell::SKEY},
      {"JOINNURBF", JoinNurbs<float>::SKEY, Cell::SKEY},
      {"ec_ExplCurTo", ec_ExplCurTo::SKEY, EnumICell::SKEY},
      {"ec_MergeThresh", ec_MergeThresh::SKEY, EnumICell::SKEY},
      {"VaultObj", VaultObj::SKEY, Cell::SKEY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A key is the checksum of the cell's name, so renaming a cell changes its key and records
    // holding the old one no longer find it.
    EXPECT_EQ(Crc64(c.name), c.key);
    std::unique_ptr<Cell> cell(Cell::CreateByKey(c.key));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CellSKey(), c.key);
    EXPECT_EQ(cell->BaseCellSKey(), c.base);
    EXPECT_STREQ(cell->CellName(), c.name);
    // The base is checked on the registered description too, which needs no instance.
    const s_CellDesc* d = Cell::FindCellDesc(c.key);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BaseCellSKeyStat(), c.base);
  }
  // The merge and the chaining stage answer with their base's identity.
  Nurbs<double> empty;
  MergeNurbs<double> m(empty, 0, 0, 1e-5);
  EXPECT_EQ(m.CellSKey(), EtpNurbs<double>::SKEY);
  JoinEtpNurbs<float> jf;
  EXPECT_EQ(jf.CellSKey(), EtpNurbs<float>::SKEY);
}

TEST_F(VaultCase, FloatEditsRunFromTheRegistry) {
  Nurbs<float> src;
  src.pnts.AddNewPoint(Vec3<float>(0, 0, 0), 4);
  src.pnts.AddNewPoint(Vec3<float>(1, 0, 0), 4);
  src.pnts.AddNewPoint(Vec3<float>(1, 1, 0), 4);
  DynamicArray<int> ids;
  for (int k : {0, 1, 2}) ids.Add(k, 4);
  auto* cur = new NurbsCurve<float>(src.pnts, ids, false);
  // Set by hand because the curve goes straight into the element list.
  cur->elemId = 0;
  cur->RefreshBox();
  src.elems.AddOwned(static_cast<Element<float>*>(cur), 1);
  EtpsCell sel;
  EtpNurbs<float>::EtpNurbs_CalcAllEtpFnc(sel.value, src, 0xff);
  ExplodeOpt opt;
  SetTag(opt, ExplodeOpt::TAG_EXPL_CUR_TO, 2);
  for (unsigned long long key : {ExplodeNurbs<float>::SKEY, IntersectNurbs<float>::SKEY, JoinNurbs<float>::SKEY}) {
    std::unique_ptr<Cell> e(Cell::CreateByKey(key));
    // All three edits get the same ExplodeOpt, so the join runs with options that are not its own
    // type.
    e->Processing(opt);
    e->Processing(sel);
    e->Processing(src);
    static_cast<BaseNurbsObject<float>*>(e.get())->Alloc();
    Nurbs<float>* out = static_cast<EditNurbs<float>*>(e.get())->OutNurbs();
    // Only a non-empty result is required here.
    EXPECT_GT(out->elems.count, 0) << key;
  }
}

}  // namespace

}  // namespace vault_case_test
