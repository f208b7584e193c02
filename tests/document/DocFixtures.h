#pragma once
// Shared pieces of the document tests: the class table started per test, a tool that records
// which mouse operation ran, and a choice or object that owns such a tool.

#include <gtest/gtest.h>

#include <vector>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/Choice.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"

namespace doctest {

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
  }
  void TearDown() override {
    ShutdownGCellTable();
    ShutdownCellTables();
  }
};

// Answers 10 + the operation: 0 down, 1 up, 2 move, 3 hover.
template <class Base>
class RecordingTool : public Base {
 public:
  int calls = 0;
  int last = -1;
  int MouseDown(BEvent&, Scene&) override { return Note(0); }
  int MouseUp(BEvent&, Scene&) override { return Note(1); }
  int MouseMove(BEvent&, Scene&) override { return Note(2); }
  int MouseHover(BEvent&) override { return Note(3); }
  bool CalcToolCSys(CSys<double>& out) override { return Base::CalcToolCSys(out); }
  bool IsPhased() const override { return Base::IsPhased(); }

 private:
  int Note(int op) {
    ++calls;
    last = op;
    return 10 + op;
  }
};

// A choice (or an object) with a tool of its own, whose suggestion rules are set by the test.
template <class Base>
class ToolChoice : public Base {
 public:
  using Base::Base;
  BTool* tool = nullptr;
  bool necessary = false;
  bool IsTool() const override { return tool != nullptr; }
  const BTool* Tool() const override { return tool; }
  BTool* ToolM() override { return tool; }
  bool IsSuggestNecessary() const override { return necessary; }
};

// A platform node of the tests around one object (or none): no tree, no platform scene; the
// tests give it a tree or a box where they need one.
class PlainWrap : public Wrap {
 public:
  GObj* obj;
  PlainWrap(Scene& s, GObj* o) : Wrap(s, Ref(o)), obj(o) {}
  static SSlave<GObj> Ref(GObj* o) {
    SSlave<GObj> r;
    r = o;
    return r;
  }
  bool IsValid() const override { return obj != nullptr; }
  bool IsGObj() const override { return obj != nullptr; }
  bool IsParent() const override { return false; }
  bool IsEqual(Wrap& o) const override { return &o == this; }
  bool IsHidden() const override { return false; }
  void SetNodeName(const DynamicString<char>&) override {}
  CSys<double> GetPlatfObjCSys() const override { return CalcWrapCSys(); }
  void SetPlatfObjCSys(const CSys<double>&, bool) override {}
  void CopyMaterials(Wrap&) override {}
  void SelectNodeInScene() override {}
  void ExportPlatfMeshToElemIn(Elements&) override {}
  void ExportPlatfMeshToElemIn(KelboObj&) override {}
  DynamicString<char> Name() const override { return DynamicString<char>(); }
  BBox<double> BoxWorld(const CSys<double>*) const override { return BBox<double>(); }
  const GObj* GObjC() const override { return obj; }
  GObj* GObjP() override { return obj; }
  GObj* GObjM() override { return obj; }
};

// A platform form with a tree: a parent reference, a child list and a frame of its own. Its
// platform mesh is its object's polygon mesh, which a child's parent geometry reads.
class TreeWrap : public PlainWrap {
 public:
  SSlave<Wrap> parent;
  std::vector<Wrap*> children;
  CSys<double> frame = CalcWrapCSys();
  using PlainWrap::PlainWrap;
  CSys<double> GetPlatfObjCSys() const override { return frame; }
  void Under(TreeWrap& p) {
    parent = &p;
    p.children.push_back(this);
  }
  bool IsParent() const override { return parent.Obj() != nullptr; }
  SSlave<Wrap> ParentSL() const override { return parent; }
  void ChildrenSL(Container<SSlave<Wrap> >& out) const override {
    for (Wrap* c : children) {
      auto* r = new SSlave<Wrap>();
      *r = c;
      out.AddOwned(r, 4);
    }
  }
  // The object's points and polygons as the store's input, each polygon a face, with the
  // polygons around each point.
  void ExportPlatfMeshToElemIn(Elements& store) override {
    store.ResetIn();
    auto* host = dynamic_cast<LwElements*>(&store);
    if (host) host->polTypes.Reset();
    auto* faces = dynamic_cast<meshfix::FaceStore*>(&store);
    if (faces) faces->faces.clear();
    if (!obj) return;
    const Polys& m = obj->polys;
    for (int i = 0; i < m.pnts.Count(); ++i) {
      store.inPnts.Add(m.pnts.Pos(i), 64);
      store.pntElems.AddOwned(new DynamicArray<int>(), 64);
    }
    for (int k = 0; k < m.pols.count; ++k) {
      const Pol* pol = m.pols.items[k];
      if (!pol) continue;
      const int e = store.inElems.AddOwned(new DynamicArray<int>(pol->points), 16);
      for (int i = 0; i < pol->points.count; ++i) store.pntElems.items[pol->points.items[i]]->Add(e, 4);
      if (host) host->polTypes.Add(LW_FACE, 16);
      if (faces) faces->faces.push_back(true);
    }
  }
  using PlainWrap::ExportPlatfMeshToElemIn;
};

}  // namespace doctest
