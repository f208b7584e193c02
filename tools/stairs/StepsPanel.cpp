// The steps section that the stored stairs' and the edge stair utility's panels share.
#include <cfloat>
#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace steps_panel_detail {

// Builds a path that starts at the steps options and goes down one step per entry. Each step gives
// a tag index, the tag's name and the key of the cell type expected there, so the three have to
// belong together.
void StepsPath(TagPath& p, std::initializer_list<PanelStep> steps) { FillPanelPath(p, "StepsOpt", StepsOpt::SKEY, steps); }

// The step into the railing preset, kept once so that the preset popup and the High, Low and
// Offset rows go through the same cell.
constexpr PanelStep kRailPreset{StepsOpt::TAG_RAIL_PRESET, "RailPreset", PopupRailingObjOpt::SKEY};

TagPath Steps(int tag, const char* name, unsigned long long key) {
  TagPath p;
  StepsPath(p, {{tag, name, key}});
  return p;
}

// Goes through the preset to one of its values and finds the tag by name. The last step is keyed
// as a distance cell, so this suits distance values only.
TagPath Railing(const char* name) {
  TagPath p;
  StepsPath(p, {kRailPreset, {RailingOpt::StatTagFind(name), name, DistCell::SKEY}});
  return p;
}

// FillType and FillRail are plain functions because their addresses go both to PathOf for the
// control and to PathInt for the conditions, which keeps the two on the same value.
void FillType(TagPath& p) { StepsPath(p, {{StepsOpt::TAG_TYPE, "Type", ec_StepsType::SKEY}}); }
void FillRail(TagPath& p) { StepsPath(p, {{StepsOpt::TAG_RAIL, "Rail", ec_StairRail::SKEY}}); }

// The steps options cell itself: one step without a tag.
void FillSelf(TagPath& p) {
  p.AddItem(StepsOpt::SKEY, -1, 0, "");
  p.SetStringPath("StepsOpt", StepsOpt::SKEY);
}

// "Rail" read off the steps options the panel reaches; -1 when it reaches none.
int SelfRail(NumPanel& panel) {
  const Cell& c = panel.TagPathToCell(&FillSelf);
  // The key must match exactly before the cast below. Any other cell gives -1, which fails both
  // range tests made on this result.
  if (c.CellSKey() != StepsOpt::SKEY) return -1;
  const Tag* rail = static_cast<const StepsOpt&>(c).TagAt(StepsOpt::TAG_RAIL);
  return rail ? rail->Int() : -1;
}

bool OpenSteps(NumPanel& panel) { return PathInt(panel, &FillType, -1) == StepsOpt::TYPE_STEPS; }
// A rail that can't be read falls back to 0 and counts as none, while the tests for one exact kind
// fall back to -1, which equals no kind.
bool AnyRail(NumPanel& panel) { return PathInt(panel, &FillRail, 0) != 0; }
bool PresetRail(NumPanel& panel) { return PathInt(panel, &FillRail, -1) == 3; }
// Kinds 1 to 3 are Curve, Surface and Preset in the order of the control's items. With 4,
// Children, AnyRail still holds, so Left and Right apply while High, Low and Offset do not.
bool RailWithTop(NumPanel& panel) {
  const int r = SelfRail(panel);
  return r >= 1 && r <= 3;
}
// Curve (1) is left out: it takes High and Offset, but no Low.
bool RailWithBottom(NumPanel& panel) {
  const int r = SelfRail(panel);
  return r == 2 || r == 3;
}

}  // namespace steps_panel_detail

void StepsOpt::AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool withPlatform, bool withSidesPerSeg) {
  using namespace steps_panel_detail;
  const ConditionWrapper always;
  // Has no lower limit, so step height, thickness and the offsets may go negative; Step Depth gets
  // its own range that starts at 0.
  const DblParamCell unbounded(0.0, -DBL_MAX, DBL_MAX);
  panel.AddGroup(gen, TagPath(), false, "Steps", true);
  // The control works by index, so the items must keep the order of TYPE_BOX, TYPE_SLAB and
  // TYPE_STEPS; OpenSteps relies on the third being 2.
  panel.AddEnumControl(gen, PathOf(&FillType), ENUM_CONTROL_INDEX, PanStrItems(3, "Box", "Slab", "Steps"), "", always);
  panel.AddBoolControl(gen, Steps(TAG_REDUCE, "Reduce", IntCell::SKEY), "Reduce", always);
  if (withSidesPerSeg)
    panel.AddIntControl(gen, Steps(TAG_SIDES_PER_SEG, "SidesPerSeg", IntCell::SKEY), IntParamCell(0, 2, INT_MAX),
                        "Sides per Seg", always);
  if (withPlatform)
    panel.AddEnumControl(gen, Steps(TAG_PLATF, "Platf", ec_StairPlatf::SKEY), ENUM_CONTROL_INDEX,
                         PanStrItems(4, "None", "Corner", "Even", "Odd"), "Platform", always);
  panel.AddDblControl(gen, Steps(TAG_STEP_DEPTH, "StepDepth", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0.0, 0.0, DBL_MAX), "Step Depth", always);
  // Only satisfies the reference parameter of the tag lookup; its value is not used.
  int scratch = 0;
  TagPath snap;
  // Snap belongs to the stairs options rather than the steps options, so this path starts at Opt
  // and goes through "Stairs".
  FillPanelPath(snap, "Opt", Opt::SKEY,
                {{Opt::StatTagFind910("Stairs", scratch), "Stairs", StairsOpt::SKEY},
                 {StairsOpt::TAG_SNAP, "Snap", IntCell::SKEY}});
  panel.AddBoolControl(gen, snap, "Step Snap", always);
  panel.AddDblControl(gen, Steps(TAG_STEP_HEIGHT, "StepHeight", DistCell::SKEY), UNIT_TYPE_DIST, unbounded,
                      "Step Height", always);
  panel.AddDblControl(gen, Steps(TAG_THICKNESS, "Thickness", DistCell::SKEY), UNIT_TYPE_DIST, unbounded, "Thickness",
                      When(&OpenSteps));
  panel.AddDblControl(gen, Steps(TAG_STEP_OFFSET, "StepOffset", DistCell::SKEY), UNIT_TYPE_DIST, unbounded,
                      "Step Offset", When(&OpenSteps));
  panel.AddGroup(gen, TagPath(), false, "Railing", true);
  panel.AddEnumControl(gen, PathOf(&FillRail), ENUM_CONTROL_INDEX,
                       PanStrItems(5, "None", "Curve", "Surface", "Preset", "Children"), "Railing", always);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, Steps(TAG_LEFT_RAIL, "LeftRail", IntCell::SKEY), "Left", When(&AnyRail));
  panel.AddBoolControl(gen, Steps(TAG_RIGHT_RAIL, "RightRail", IntCell::SKEY), "Right", When(&AnyRail));
  panel.EndHGroup(gen);
  TagPath preset;
  StepsPath(preset, {kRailPreset});
  panel.AddPopupCellControl(gen, preset, "", When(&PresetRail));
  panel.AddDblControl(gen, Railing("High"), UNIT_TYPE_DIST, unbounded, "High", When(&RailWithTop));
  panel.AddDblControl(gen, Railing("Low"), UNIT_TYPE_DIST, unbounded, "Low", When(&RailWithBottom));
  panel.AddDblControl(gen, Railing("Offset"), UNIT_TYPE_DIST, unbounded, "Offset", When(&RailWithTop));
}
