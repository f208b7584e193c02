/*
 * Checks how nodes wrap objects, classify them, change the tree, lend out edit buffers and
 * collapse to generic nodes. The fixtures stand in for a host platform: the scene hands out a
 * recording undo, objects carry switchable build and modify flags, and node classes override the
 * hooks through which a host would move frames, make nodes and export meshes. Most of the checks
 * compare node addresses, so both identity and order matter. In the collapse tests a mesh is first
 * written as a store's output, then exported or rebuilt, and finally read from the generic
 * object's tags.
 */
#include "document/Wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "DocFixtures.h"
#include "cells/ListCells.h"
#include "document/KelboObj.h"
#include "mesh/quad/QuadElem.h"
#include "tests/mesh/MeshFixtures.h"

namespace wrap_test {

using namespace doctest;

namespace {

using V3 = Vec3<double>;

// Keeps addresses in call order, so a test can check which node was announced first as well as
// whether it was announced.
class CountingUndo : public BUndo {
 public:
  std::vector<const Wrap*> deleted, modified;
  void WrapWillBeDeleted(Wrap& w) override { deleted.push_back(&w); }
  void WrapNodeWillBeModified(Wrap& w) override { modified.push_back(&w); }
};

// Both accessors return the same recorder, so notices end up in one place whichever of them the
// node code uses.
class UndoScene : public LwScene {
 public:
  CountingUndo counting;
  BUndo& UndoM() override { return counting; }
  const BUndo& UndoC() const override { return counting; }
};

// An object that builds, modifies, both or neither; optionally of the generic object's class.
class TestObj : public GObj {
 public:
  bool build, modify;
  // Swaps the class key at run time, which lets one test class pass for the generic object without
  // being one.
  bool kelbo = false;
  TestObj(Elements& s, bool b, bool m) : GObj(s), build(b), modify(m) {}
  bool IsBuild() const override { return build; }
  bool IsModify() const override { return modify; }
  unsigned long long CellSKey() const override { return kelbo ? KelboObj::SKEY : GObj::SKEY; }
};

class WrapTest : public Tables {
 protected:
  meshfix::FaceStore store;
  UndoScene scene;
};

std::vector<const Wrap*> Nodes(const Container<SSlave<Wrap> >& list) {
  std::vector<const Wrap*> out;
  for (int i = 0; i < list.count; ++i) out.push_back(list.items[i]->Obj());
  return out;
}

// The list takes ownership of the heap reference, not of the node, so nodes may live on the test's
// stack.
void Add(Container<SSlave<Wrap> >& list, Wrap& w) {
  auto* r = new SSlave<Wrap>();
  *r = &w;
  list.AddOwned(r, 4);
}

TEST_F(WrapTest, KindByObject) {
  TestObj plain(store, true, false), generic(store, true, false);
  generic.kelbo = true;
  LwWrap host(scene);
  // Both objects build and do not modify, so the different kinds 3 and 4 come from the class key
  // alone.
  LwWrap a(scene, plain), b(scene, generic);
  EXPECT_EQ(host.kind, 0);
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(b.kind, 4);
  EXPECT_EQ(plain.node.Obj(), &a) << "the object's node reference reaches its node";
  EXPECT_EQ(host.GObjP(), nullptr);
  EXPECT_FALSE(host.IsValid());
  EXPECT_TRUE(a.IsValid());
  EXPECT_EQ(KelboObj::SKEY, 0xeb9cee1b17f310a9ull);
}

TEST_F(WrapTest, HostFrameExchangesYAndZAgainstTheNodeFrame) {
  LwWrap host(scene);
  // The host frame maps its J axis to world z and its K axis to world y, while the node frame
  // keeps the usual order.
  const CSys<double> world = host.GetPlatfObjCSys(), node = Wrap::CalcWrapCSys();
  EXPECT_EQ(world.I, V3(1, 0, 0));
  EXPECT_EQ(world.J, V3(0, 0, 1));
  EXPECT_EQ(world.K, V3(0, 1, 0));
  EXPECT_EQ(world.O, V3(0, 0, 0));
  EXPECT_EQ(node.J, V3(0, 1, 0));
  EXPECT_EQ(node.K, V3(0, 0, 1));
  SObject<GObj> none;
  // A negative start value shows that the call leaves the tolerance untouched when there is no
  // parent.
  double tol = -1;
  host.CalcParentGObjCs_npol(none, false, tol);
  EXPECT_EQ(none.object, nullptr) << "the host node has no parent";
  EXPECT_EQ(tol, -1);
  GObj out(store);
  EXPECT_FALSE(host.CalcParent_nvol(out, false, 1, 0));
  host.buff.ResetWrapBuff();  // an empty buffer stays empty
  EXPECT_FALSE(host.buff.IsActive());
}

// The tree is p over m1 and c, c over d, and q over m2. The builders c and both come first in
// input order. Then m1 brings in its parent p, while m2 brings in nothing because q does not
// build, and d follows as a builder below c. The second m1 is dropped as a duplicate, and the node
// without an object joins neither set. An object that builds and modifies lands in both.
TEST_F(WrapTest, RebuildSetsListEachNodeOnceAndOnlyBuildingParents) {
  TestObj pObj(store, true, false), m1Obj(store, false, true), cObj(store, true, false), dObj(store, true, false),
      qObj(store, false, false), m2Obj(store, false, true), bothObj(store, true, true);
  TreeWrap p(scene, &pObj), m1(scene, &m1Obj), c(scene, &cObj), d(scene, &dObj), q(scene, &qObj), m2(scene, &m2Obj),
      both(scene, &bothObj), empty(scene, nullptr);
  m1.Under(p);
  c.Under(p);
  d.Under(c);
  m2.Under(q);
  Container<SSlave<Wrap> > nodes, build, modif;
  for (Wrap* w : std::vector<Wrap*>{&m1, &m2, &m1, &c, &empty, &both}) Add(nodes, *w);
  Wrap::CalcIncidBuildModif(build, modif, nodes);
  EXPECT_EQ(Nodes(build), (std::vector<const Wrap*>{&c, &both, &p, &d}));
  EXPECT_EQ(Nodes(modif), (std::vector<const Wrap*>{&m1, &m2, &both}));
}

TEST_F(WrapTest, TreeChangesTellTheUndoRecorder) {
  TestObj pObj(store, true, false), cObj(store, true, false);
  TreeWrap p(scene, &pObj), c(scene, &cObj), dead(scene, nullptr);
  // An empty reference and a node without an object are both refused before the recorder hears of
  // them.
  EXPECT_FALSE(Wrap::DeleteNode(SSlave<Wrap>()));
  SSlave<Wrap> deadRef;
  deadRef = &dead;
  EXPECT_FALSE(Wrap::DeleteNode(deadRef));
  EXPECT_TRUE(scene.counting.deleted.empty());
  SSlave<Wrap> ref;
  ref = &c;
  EXPECT_TRUE(Wrap::DeleteNode(ref));
  EXPECT_EQ(scene.counting.deleted, (std::vector<const Wrap*>{&c}));

  EXPECT_FALSE(p.AttachChild(dead));
  EXPECT_TRUE(p.AttachChild(c));
  // Attaching announces the parent first and then the child; detaching below announces the child
  // first.
  EXPECT_EQ(scene.counting.modified, (std::vector<const Wrap*>{&p, &c}));
  EXPECT_FALSE(p.DetachFromParent()) << "no parent";
  // AttachChild left the parent unset in this host, so the link is made by hand. Under records
  // nothing, which keeps the final list at four entries.
  c.Under(p);
  EXPECT_TRUE(c.DetachFromParent());
  EXPECT_EQ(scene.counting.modified, (std::vector<const Wrap*>{&p, &c, &c, &p}));
}

// A tree whose attach moves the child as a host does, keeping its place in the world: its own
// frame shifts by the new parent's origin unless given back.
class LinkWrap : public TreeWrap {
 public:
  using TreeWrap::TreeWrap;
  // The base call comes first because it can refuse the child and it tells the recorder; on a
  // refusal the tree stays as it was. The casts rely on each node of the tree being a LinkWrap.
  bool AttachChild(Wrap& child) override {
    if (!Wrap::AttachChild(child)) return false;
    auto& c = static_cast<LinkWrap&>(child);
    if (auto* old = static_cast<TreeWrap*>(c.parent.Obj()))
      old->children.erase(std::find(old->children.begin(), old->children.end(), &c));
    c.Under(*this);
    // With this node at (5,0,0), a child at (0,7,0) becomes (-5,7,0). Reconnect has to hand the
    // old frame back through SetPlatfObjCSys, or the frame checks would fail.
    c.frame.O = c.frame.O - frame.O;
    return true;
  }
  void SetPlatfObjCSys(const CSys<double>& cs, bool) override { frame = cs; }
};

TEST_F(WrapTest, ReconnectPutsTheNodeInTheOldOnesPlaceKeepingEveryFrame) {
  TestObj o[5] = {{store, true, false}, {store, true, false}, {store, true, false}, {store, true, false},
                  {store, true, false}};
  LinkWrap top(scene, &o[0]), old(scene, &o[1]), a(scene, &o[2]), b(scene, &o[3]), node(scene, &o[4]),
      dead(scene, nullptr);
  top.frame.O = V3(5, 0, 0);
  old.Under(top);
  a.Under(old);
  b.Under(old);
  // The frames differ from each other and from the default, so a shift left uncorrected or a frame
  // given to the wrong node would show.
  a.frame.O = V3(1, 2, 3);
  node.frame.O = V3(0, 7, 0);

  // An invalid node on either side must stop the exchange before anything is attached or recorded.
  Wrap::Reconnect(node, dead);
  Wrap::Reconnect(dead, old);
  EXPECT_EQ(node.parent.Obj(), nullptr) << "an invalid node takes no place";
  EXPECT_EQ(a.parent.Obj(), &old);
  EXPECT_TRUE(scene.counting.modified.empty());

  Wrap::Reconnect(node, old);
  EXPECT_EQ(node.parent.Obj(), &top);
  EXPECT_EQ(a.parent.Obj(), &node);
  EXPECT_EQ(b.parent.Obj(), &node);
  EXPECT_EQ(node.children, (std::vector<Wrap*>{&a, &b})) << "the children in their order";
  EXPECT_TRUE(old.children.empty());
  EXPECT_EQ(node.frame.O, V3(0, 7, 0));
  EXPECT_EQ(a.frame.O, V3(1, 2, 3));
  EXPECT_EQ(b.frame.O, V3(0, 0, 0));
  // Three attaches give three parent and child pairs. The node goes under top before it takes over
  // a and b, and no separate detach is recorded.
  EXPECT_EQ(scene.counting.modified, (std::vector<const Wrap*>{&top, &node, &node, &a, &node, &b}));
}

TEST_F(WrapTest, ABuilderWrittenByItselfIsTheSnapSource) {
  TestObj builder(store, true, false), modifier(store, false, true);
  TreeWrap a(scene, &builder), b(scene, &modifier);
  EXPECT_EQ(a.buff.SnapGObjSrc().Obj(), &builder);
  EXPECT_EQ(b.buff.SnapGObjSrc().Obj(), nullptr);
  EXPECT_EQ(a.buff.SnapGObjBuff().Obj(), nullptr) << "this host keeps no buffered object to snap to";
  // The builder remains the node's object, but since a modifier wrote last it no longer counts as
  // the deferred snap source.
  builder.lastWriter = &modifier;
  EXPECT_EQ(a.buff.SnapGObjDefer().Obj(), nullptr) << "a modifier wrote last";
  // Setting a frame is enough to make the buffer active; ending the object's edit clears it again.
  a.buff.SetDownCSys(Wrap::CalcWrapCSys());
  EXPECT_TRUE(a.buff.IsActive());
  a.buff.EndEditByGObj();
  EXPECT_FALSE(a.buff.IsActive());
}

TEST_F(WrapTest, AUtilityEditsAFreshObjectOfTheNodesInput) {
  // The bits of i give the corners (0,0), (1,0), (0,1) and (1,1). The face lists them as 0, 1, 3,
  // 2 to walk round the border without crossing itself.
  for (int i = 0; i < 4; ++i) store.inPnts.Add(V3(i & 1, i >> 1, 0), 4);
  store.AddFace({0, 1, 3, 2});
  TestObj obj(store, true, false);
  TreeWrap node(scene, &obj), bare(scene, nullptr);
  EXPECT_EQ(bare.buff.BeginEditByUtil(OBJ_ALLOC_POLYS).Obj(), nullptr) << "nothing to read";
  // The store holds just a face, so asking for curves yields no edit object, whereas the polygon
  // request below succeeds.
  EXPECT_EQ(node.buff.BeginEditByUtil(OBJ_ALLOC_CURS).Obj(), nullptr) << "the store holds no curve";

  SSlave<GObj> first = node.buff.BeginEditByUtil(OBJ_ALLOC_POLYS | OBJ_ALLOC_UV);
  ASSERT_NE(first.Obj(), nullptr);
  EXPECT_NE(first.Obj(), &obj) << "a fresh object, not the node's own";
  EXPECT_EQ(first->store, &store);
  EXPECT_EQ(first->polys.pols.count, 1);
  EXPECT_EQ(obj.polys.pols.count, 0) << "the node's object is not read";
  EXPECT_EQ(node.buff.EditObjDefer(OBJ_ALLOC_POLYS | OBJ_ALLOC_UV).Obj(), nullptr)
      << "the edit object is not kept for later edits in this host";
  // Beginning another edit releases the earlier object and empties references to it, so a caller
  // must not hold on to first across this call.
  SSlave<GObj> second = node.buff.BeginEditByUtil(OBJ_ALLOC_POLYS);
  EXPECT_EQ(first.Obj(), nullptr) << "the previous edit object is released";
  ASSERT_NE(second.Obj(), nullptr);
  node.buff.EndEditByUtil();
  EXPECT_EQ(node.buff.editObj.Obj(), second.Obj()) << "ending a utility's edit keeps the object";
}

// A named platform form with a tree whose built mesh is its object's store output; it makes
// generic-object nodes that own their object and store, handed to the scene.
class MeshNode : public TreeWrap {
 public:
  DynamicString<char> name;
  bool selected = false;
  // Declared before ownObj so that it is destroyed after it, since the object is built on this
  // store.
  std::unique_ptr<QuadElem> ownStore;
  std::unique_ptr<KelboObj> ownObj;
  MeshNode(Scene& s, GObj* o, const char* n) : TreeWrap(s, o), name(n) {}
  // The base is initialised first, so o.get() is read while o still holds the object; the move
  // into ownObj comes later.
  MeshNode(Scene& s, std::unique_ptr<QuadElem> st, std::unique_ptr<KelboObj> o)
      : TreeWrap(s, o.get()), ownStore(std::move(st)), ownObj(std::move(o)) {}
  DynamicString<char> Name() const override { return name; }
  void SetNodeName(const DynamicString<char>& n) override { name = n; }
  void SelectNodeInScene() override { selected = true; }
  // The object refers to the store by address, and moving the unique_ptr does not move the store
  // itself, so the reference stays good. The scene receives the raw node.
  SSlave<Wrap> NewKelboNode(int step) override {
    auto st = std::make_unique<QuadElem>();
    auto o = std::make_unique<KelboObj>(*st);
    return scene->MoveWrap(new MeshNode(*scene, std::move(st), std::move(o)), step);
  }
  void ExportPlatfMeshToElemIn(KelboObj& k) override {
    // Copies only between two QuadElem stores. With no object, or with another kind of store on
    // either side, k is left as it is.
    auto* from = obj ? dynamic_cast<QuadElem*>(obj->store) : nullptr;
    auto* to = dynamic_cast<QuadElem*>(k.store);
    if (!from || !to) return;
    to->outPnts = from->outPnts;
    to->outRecs = from->outRecs;
    // The copied mesh sits in the output arrays until this turns it into input, which is where a
    // rebuild reads from.
    to->QuadElemOutToIn();
  }
  using TreeWrap::ExportPlatfMeshToElemIn;
};

// A unit square and a triangle beside it, written as a build of the store.
void BuildMesh(QuadElem& q, Scene& scene) {
  Polys m(q);
  // Points 0 to 3 are the square; point 4 at (2,0,0) forms the triangle 1, 4, 2, which shares the
  // edge between points 1 and 2.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0)}) m.pnts.AddNewPoint(p, 5);
  m.AddPol(meshfix::Ids({0, 1, 2, 3}), 2);
  m.AddPol(meshfix::Ids({1, 4, 2}), 2);
  // A node without an object is enough here, as it serves only as the argument that BuildBegin
  // asks for.
  LwWrap w(scene);
  q.BuildBegin(w);
  q.WritePolys(m.pols, m.uvMaps, nullptr);
  q.BuildEnd();
}

// Point and polygon counts held in the generic object's tags.
std::pair<int, int> TagMesh(const KelboObj& k) { return {k.Points()->value.count, k.PolysData()->value.count}; }

TEST_F(WrapTest, CollapseClonesABuilderWithItsModifierIntoOneNamedGenericNode) {
  QuadElem bStore;
  BuildMesh(bStore, scene);
  TestObj bObj(bStore, true, false), mObj(store, false, true);
  MeshNode b(scene, &bObj, "Wall"), m(scene, &mObj, "Window"), none(scene, nullptr, "Empty");
  // The modifier is not put in the list; it is reached only as a child of the builder.
  m.Under(b);
  Container<SSlave<Wrap> > nodes;
  Add(nodes, none);
  Add(nodes, b);
  Wrap::CollapseToKelbo(nodes);
  ASSERT_EQ(scene.gobjNodes.count, 1) << "one clone; the modifier and the kind-0 node make none";
  auto* c = static_cast<MeshNode*>(scene.gobjNodes.items[0]);
  EXPECT_EQ(c->kind, Wrap::KIND_KELBO);
  EXPECT_STREQ(c->name.Text(), "Wall");
  EXPECT_TRUE(c->selected);
  EXPECT_FALSE(b.selected);
  // Five points and two polygons are the whole of BuildMesh, so the export reached the clone and
  // was built into its tags.
  EXPECT_EQ(TagMesh(*c->ownObj), std::make_pair(5, 2));
  EXPECT_EQ(c->ownObj->polys.pnts.pnts.items[0].state, 2) << "the clone's points are new";
  EXPECT_EQ(c->ownStore->inElems.count, 0) << "the input is spent";
}

TEST_F(WrapTest, CollapseRebuildsAGenericNodeInPlace) {
  QuadElem kStore;
  KelboObj k(kStore);
  // Writes the mesh to the store's output after k was made, so k's tags can receive it only
  // through the collapse.
  BuildMesh(kStore, scene);
  MeshNode node(scene, &k, "Generic");
  ASSERT_EQ(node.kind, Wrap::KIND_KELBO);
  Container<SSlave<Wrap> > nodes;
  Add(nodes, node);
  Wrap::CollapseToKelbo(nodes);
  EXPECT_EQ(scene.gobjNodes.count, 0);
  EXPECT_FALSE(node.selected) << "no clone was made";
  EXPECT_EQ(TagMesh(k), std::make_pair(5, 2));
  EXPECT_EQ(k.PolysData()->value.items[0]->indices.count, 4) << "the quad comes back whole";

  // Converting and cleaning up change nothing here.
  Wrap::ConvertToMesh(nodes);
  Wrap::CleanupModifiers(nodes);
  EXPECT_EQ(scene.gobjNodes.count + scene.platfNodes.count, 0);
  EXPECT_EQ(TagMesh(k), std::make_pair(5, 2));
  EXPECT_EQ(node.ClonePlatfMesh(1).Obj(), nullptr);
}

}  // namespace

}  // namespace wrap_test
