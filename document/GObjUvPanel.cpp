// The "UV Maps" section that the panels of UV-generating objects share: whether a UV map is made
// and at what real-world size. Described while static panels are built at load time, so nothing
// here may need the class table.

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "host/panel/NumPanel.h"
#include "tools/uv/UVOpt.h"

namespace {

constexpr char kActive[] = "Active";
constexpr char kRealWorld[] = "RealWorld";
constexpr char kSizeU[] = "SizeU";
constexpr char kSizeV[] = "SizeV";

// GObj -> "UV" -> the named tag of UVOpt.
void FillUvPath(TagPath& path, const char* name, unsigned long long valueKey) {
  path.AddItem(GObj::SKEY, GObj::TAG_UV, UVOpt::SKEY, "UV");
  path.AddItem(UVOpt::SKEY, UVOpt::StatTagFind273(name), valueKey, name);
  path.finalName = name;
  path.SetStringPath("GObj", GObj::SKEY, "UV", UVOpt::SKEY, name, valueKey);
}

void FillActive(TagPath& path) { FillUvPath(path, kActive, IntCell::SKEY); }
void FillRealWorld(TagPath& path) { FillUvPath(path, kRealWorld, IntCell::SKEY); }
void FillSizeU(TagPath& path) { FillUvPath(path, kSizeU, DistCell::SKEY); }
void FillSizeV(TagPath& path) { FillUvPath(path, kSizeV, DistCell::SKEY); }

// "Make UV Map" is on.
class EnableIfActive : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfActive(); }
  bool Condition(NumPanel& panel) const override { return IsPathNonZero(panel, &FillActive); }
};

// "Make UV Map" and then "Real-World Size" are on; the second is not read when the first is off.
class EnableIfRealWorld : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfRealWorld(); }
  bool Condition(NumPanel& panel) const override {
    return IsPathNonZero(panel, &FillActive) && IsPathNonZero(panel, &FillRealWorld);
  }
};

}  // namespace

void GObj::AddUvPanel(NumPanel& panel, s_PanGenHelper& generator) {
  TagPath active, realWorld, sizeU, sizeV;
  FillActive(active);
  FillRealWorld(realWorld);
  FillSizeU(sizeU);
  FillSizeV(sizeV);
  // The sizes take any value, negative ones included.
  const DblParamCell limits(0.0, -DBL_MAX, DBL_MAX);
  panel.AddGroup(generator, TagPath(), false, "UV Maps", true);
  panel.AddBoolControl(generator, active, "Make UV Map", ConditionWrapper());
  panel.AddBoolControl(generator, realWorld, "Real-World Size", ConditionWrapper(new EnableIfActive()));
  panel.AddDblControl(generator, sizeU, UNIT_TYPE_DIST, limits, "U Size", ConditionWrapper(new EnableIfRealWorld()));
  panel.AddDblControl(generator, sizeV, UNIT_TYPE_DIST, limits, "V Size", ConditionWrapper(new EnableIfRealWorld()));
}
