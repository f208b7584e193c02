#pragma once
// A small edit tool for the zone tests, carrying the tags the zones read: "ProfValType" (a
// value type whose "Type" is the node value being edited: 1 radius, 2 angle), "Placement",
// "RoundValType", "RayValType" and the round mode. It picks in a document object or a NURBS
// object given by the test.

#include <memory>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "mesh/MeshFixtures.h"
#include "nurbs/Nurbs.h"
#include "support/SnapFixtures.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/ValType.h"

namespace zonetest {

class TestEditTool : public EditTool {
 public:
  Tag* profValType;
  Tag* placement;
  Tag* roundValType;
  Tag* rayValType;
  ec_RoundMode roundMode;

  TestEditTool() {
    profValType = AddTag("ProfValType", new ValType());
    placement = AddTag("Placement", new IntCell());
    roundValType = AddTag("RoundValType", new ValType());
    rayValType = AddTag("RayValType", new ValType());
    roundMode.value = 0;
  }
  void SetProfKind(int kind) { *static_cast<HCell*>(profValType->value.object)->TagAt(ValType::TAG_TYPE)->IntM() = kind; }
  void SetPlacement(int mode) { *placement->IntM() = mode; }
};

// A tool over a document object of the test's curves and polygons.
class ZoneFixture : public OptionsFixture {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  std::unique_ptr<TestEditTool> tool;

  void SetUp() override {
    OptionsFixture::SetUp();
    obj = std::make_unique<GObj>(store);
    tool = std::make_unique<TestEditTool>();
    tool->obj = obj.get();
  }
  void TearDown() override {
    tool.reset();
    obj.reset();
    OptionsFixture::TearDown();
  }
};

inline double Dbl(const HCell& c, int tag) { return static_cast<const DblCell*>(c.TagAt(tag)->value.object)->value; }
inline void SetDbl(HCell& c, int tag, double v) { static_cast<DblCell*>(c.TagAt(tag)->value.object)->value = v; }

}  // namespace zonetest
