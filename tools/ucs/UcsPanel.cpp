// The work plane's section of the numeric panels. Described while static panels are built at
// load time, so nothing here may need the class table.

#include <cfloat>
#include <climits>
#include <numbers>

#include "cells/ParamCells.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "view/Ucs.h"

namespace {

// Opt -> "SnapData" -> the snap option tag.
void FillSnap(TagPath& path, int tag, const char* name, unsigned long long valueKey) {
  // Each step gives the owner's key, the tag in that owner, the key of the value found there and
  // its name. The second step's owner must therefore be the first step's value, SnapOpt. Only
  // constant keys are used, so describing a path looks up no class.
  path.AddItem(Opt::SKEY, Opt::TAG_SNAP_DATA, SnapOpt::SKEY, "SnapData");
  path.AddItem(SnapOpt::SKEY, tag, valueKey, name);
  path.finalName = name;
  // The string form repeats the same two steps as name and key pairs; keep it in step with the
  // AddItem calls above.
  path.SetStringPath("Opt", Opt::SKEY, "SnapData", SnapOpt::SKEY, name, valueKey);
}

// Makes one plain function per option, because PathOf and the conditions take a function address
// and so cannot pass a tag along. The key has to be that of the cell type stored under the tag,
// such as DistCell for a length and AngleCell for an angle.
#define KELBO_SNAP_PATH(Fn, Tag, Name, Key) \
  void Fn(TagPath& path) { FillSnap(path, SnapOpt::Tag, Name, Key); }
KELBO_SNAP_PATH(FillMode, TAG_MODE, "Mode", ec_UcsMode::SKEY)
KELBO_SNAP_PATH(FillCorner, TAG_CORNER, "Corner", ec_Corn4::SKEY)
KELBO_SNAP_PATH(FillUcsRul, TAG_UCS_RUL, "UcsRul", IntCell::SKEY)
KELBO_SNAP_PATH(FillGrid, TAG_GRID, "Grid", BoolCell::SKEY)
KELBO_SNAP_PATH(FillGridUnit, TAG_GRID_UNIT, "GridUnit", DistCell::SKEY)
KELBO_SNAP_PATH(FillAngleCtrl, TAG_ANGLE_CTRL, "AngleCtrl", BoolCell::SKEY)
KELBO_SNAP_PATH(FillAngleVal, TAG_ANGLE_VAL, "AngleVal", AngleCell::SKEY)
KELBO_SNAP_PATH(FillSurf, TAG_SURF, "Surf", BoolCell::SKEY)
KELBO_SNAP_PATH(FillEdg, TAG_EDG, "Edg", BoolCell::SKEY)
KELBO_SNAP_PATH(FillPnt, TAG_PNT, "Pnt", BoolCell::SKEY)
KELBO_SNAP_PATH(FillPerp, TAG_PERP, "Perp", BoolCell::SKEY)
KELBO_SNAP_PATH(FillTan, TAG_TAN, "Tan", BoolCell::SKEY)
KELBO_SNAP_PATH(FillInt, TAG_INT, "Int", BoolCell::SKEY)
KELBO_SNAP_PATH(FillPivot, TAG_PIVOT, "Pivot", BoolCell::SKEY)
KELBO_SNAP_PATH(FillCent, TAG_CENT, "Cent", BoolCell::SKEY)
KELBO_SNAP_PATH(FillRul, TAG_RUL, "Rul", BoolCell::SKEY)
KELBO_SNAP_PATH(FillRulDiv, TAG_RUL_DIV, "RulDiv", IntCell::SKEY)
#undef KELBO_SNAP_PATH

// The panel's own work plane: its "Corner".
void FillOwnCorner(TagPath& path) {
  // One step only, since the path starts at the panel's own Ucs cell and not at the options.
  path.AddItem(Ucs::SKEY, Ucs::TAG_CORNER, ec_Corn4::SKEY, "Corner");
  path.finalName = "Corner";
  path.SetStringPath("Ucs", Ucs::SKEY, "Corner", ec_Corn4::SKEY);
}

// These conditions read the options through the panel's paths when they are called, so they hold
// no state of their own. Mode 1 passes both ModeOn and ModeAuto, mode 2 passes ModeOn alone, and
// mode 0 passes neither.
bool ModeOn(NumPanel& p) { return PathInt(p, &FillMode, 0) != 0; }
bool ModeAuto(NumPanel& p) { return PathInt(p, &FillMode, 0) == 1; }
bool AutoWithGrid(NumPanel& p) { return ModeAuto(p) && IsPathNonZero(p, &FillGrid); }
bool EdgOrSurf(NumPanel& p) { return IsPathNonZero(p, &FillEdg) || IsPathNonZero(p, &FillSurf); }
// A condition that is false in every state; the Tan control uses it.
bool Never(NumPanel&) { return false; }
bool EdgOn(NumPanel& p) { return IsPathNonZero(p, &FillEdg); }
// The ruler count needs both switches: with Rul on but Edg off the result is false, just as Rul
// itself depends on EdgOn.
bool EdgAndRul(NumPanel& p) { return EdgOn(p) && IsPathNonZero(p, &FillRul); }


}  // namespace

void Ucs::AddSnapPanel(NumPanel& panel, s_PanGenHelper& gen, bool b, bool ownCorner) {
  const ConditionWrapper always;
  // The list keeps the order of the mode values, as the control is an index control: entry 1 must
  // stay the mode that ModeAuto tests for.
  const PanStrItems modes(3, ec_UcsMode_Names[0], ec_UcsMode_Names[1], ec_UcsMode_Names[2]);
  const PanStrItems corners(4, ec_Corn4_Names[0], ec_Corn4_Names[1], ec_Corn4_Names[2], ec_Corn4_Names[3]);
  // The count covers labels and values together, so four pairs give 8. The values are radians:
  // "45" stands beside pi/4.
  const PanStrValItems<double, AngleCell> presets(8, "90", std::numbers::pi / 2, "45", std::numbers::pi / 4, "30",
                                                  std::numbers::pi / 6, "10", std::numbers::pi / 18);

  panel.AddGroup(gen, TagPath(), true, "Ucs", b);
  panel.AddEnumControl(gen, PathOf(&FillMode), ENUM_CONTROL_INDEX, modes, "", always);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillUcsRul), "Ruler", When(&ModeOn));
  // The caller decides where the corner is stored: in the panel's own work plane or in the snap
  // options. The choices and the condition are the same for both.
  panel.AddComboControl(gen, PathOf(ownCorner ? &FillOwnCorner : &FillCorner), corners, "", When(&ModeAuto));
  panel.EndHGroup(gen);

  panel.AddGroup(gen, TagPath(), true, "Snapping", b);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillGrid), "Grid", When(&ModeOn));
  panel.AddDblControl(gen, PathOf(&FillGridUnit), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "",
                      When(&AutoWithGrid));
  panel.EndHGroup(gen);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillAngleCtrl), "Angle <ctrl>", always);
  // The limits are radians as well: 0.01745... is pi/180, one degree, and the last argument, pi,
  // is 180 degrees.
  panel.AddDblControl(gen, PathOf(&FillAngleVal), UNIT_TYPE_ANGLE,
                      DblParamCell(0.017453292519943295, 0.0, std::numbers::pi), "", always);
  panel.EndHGroup(gen);
  // Bound to the same path as the number control above, so a preset and a typed angle are one
  // option and not two.
  panel.AddEnumControl(gen, PathOf(&FillAngleVal), static_cast<e_EnumControlType>(1), presets, "", always);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillSurf), "Surf", always);
  panel.AddBoolControl(gen, PathOf(&FillEdg), "Edg", always);
  panel.AddBoolControl(gen, PathOf(&FillPnt), "Pnt", always);
  panel.EndHGroup(gen);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillPerp), "Perp", When(&EdgOrSurf));
  panel.AddBoolControl(gen, PathOf(&FillTan), "Tan", When(&Never));
  panel.AddBoolControl(gen, PathOf(&FillInt), "Int", When(&EdgOrSurf));
  panel.EndHGroup(gen);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, PathOf(&FillPivot), "Pivot", always);
  panel.AddBoolControl(gen, PathOf(&FillCent), "Cent", When(&EdgOrSurf));
  panel.AddBoolControl(gen, PathOf(&FillRul), "Rul", When(&EdgOn));
  panel.EndHGroup(gen);
  panel.AddIntControl(gen, PathOf(&FillRulDiv), IntParamCell(0, 1, INT_MAX), "Rul Count", When(&EdgAndRul));
}
