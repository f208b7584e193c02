#pragma once
// A clone kind for tests (its frame, bound axis and tool given by the test), a scene source of box
// corners, straight rails and a shape library of tiny 3D presets written by the program's own
// shape writer under a temporary root.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/CloneObj.h"
#include "tools/framework/CsTool.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/Shape3D.h"

namespace clonetest {

inline CSys<double> Identity() {
  return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                      Vec3<double>(0, 0, 0)};
}

class TestClone : public CloneObj {
 public:
  CSys<double> frame = Identity();
  bool hasFrame = true;
  bool boundX = false;

  TestClone(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) {}
  bool CalcObjCSys(CSys<double>& out) override {
    out = frame;
    return hasFrame;
  }
  bool IsBoundX() const override { return boundX; }
  bool IsTool() const override { return tool != nullptr; }
  const BTool* Tool() const override { return tool.get(); }
  BTool* ToolM() override { return tool.get(); }
  std::unique_ptr<CsTool> tool;  // none unless the test gives one

  void SetInt(int tag, int i, int v) { *TagValueAs<HCell>(*this, tag)->TagAt(i)->IntM() = v; }
  void SetDbl(int tag, int i, double v) {
    Tag* t = TagValueAs<HCell>(*this, tag)->TagAt(i);
    TagValueAs<DblCell>(t)->value = v;
    t->Dirty();
  }
  void SetVec(int tag, int i, const Vec3<double>& v) {
    Tag* t = TagValueAs<HCell>(*this, tag)->TagAt(i);
    TagValueAs<Vec3DCell>(t)->value = v;
    t->Dirty();
  }
};

class CloneFixture : public LibraryRootTest {
 protected:
  LwElements el;
  std::vector<st_LIB_OPTIONS> records;
  BShapeLibrary* lib = nullptr;  // owned by obj
  std::unique_ptr<TestClone> obj;

  void SetUp() override {
    LibraryRootTest::SetUp();
    StartupGCellTable();
    StartupOptions();
    records.reserve(4);
    lib = new BShapeLibrary();
    obj = std::make_unique<TestClone>(el, lib);
  }
  void TearDown() override {
    obj.reset();
    ShutdownOptions();
    ShutdownGCellTable();
    LibraryRootTest::TearDown();
  }

  // The source frame's box [lo, hi] as eight scene points (world) and one polygon over them.
  void SceneBox(const Vec3<double>& lo, const Vec3<double>& hi) {
    const CSys<double> f = obj->SrcFrame();
    for (int k = 0; k < 8; ++k) {
      Vec3<double> w;
      f.CalcPntCsToWorld(w, (k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
      el.inPnts.Add(w, 8);
    }
    auto* pol = new DynamicArray<int>();
    for (int k : {0, 1, 3, 2}) pol->Add(k, 4);
    el.inElems.AddOwned(pol, 1);
  }

  // A 3D shape file of one triangle with that origin size.
  void WriteShape(const std::string& folder, const std::string& name, const Vec3<double>& size,
                  int type = 2) {
    const std::string dir = root + libDesc[type].folder + "/" + folder;
    std::filesystem::create_directories(dir);
    Shape3D s(el, e_LibType(type));
    s.dimension = size;
    for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0)})
      s.polys.pnts.AddNewPoint(p, 3);
    DynamicArray<int> tri;
    for (int k = 0; k < 3; ++k) tri.Add(k, 3);
    s.polys.AddPol(tri, 1);
    ASSERT_TRUE(s.SaveFile((dir + "/" + name + ".s3d").c_str()));
  }

  // Shows the library of that type, its first folder and preset index.
  void OpenLibrary(int type, int index = 0) {
    records.push_back(st_LIB_OPTIONS{1, type, 0, -1, 0, index, 2, 256});
    if (records.size() == 1) lib->IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
    lib->libTable.Add(&records.back(), 16);
    lib->ChangeLibIndex_LOCK(int(records.size()) - 1, true);
    lib->cur->fileIndex = index;
    obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_TYPE, 1);
  }
};

}  // namespace clonetest
