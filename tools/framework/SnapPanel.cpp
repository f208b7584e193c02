/*
 * Builds the panel from one static table of rows and carries values between its controls and the
 * options. Opening fetches the host's panel functions, adds the controls row by row, keeps their
 * handles in an array indexed by control number, and ends with a refresh that fills them in. A
 * user's change arrives in the shared event function, which turns the handle back into its number,
 * writes the matching option, refreshes the whole panel and saves. The refresh can correct the
 * snap record as well as show it, so it has to run before the save.
 */
#include "tools/framework/SnapPanel.h"

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "hostsdk/globals.h"
#include "hostsdk/panel.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"

namespace {

// The controls in creation order; separators have no handle of their own.
enum e_SnapCtl {
  // The order carries meaning: code below tests and walks ranges of these numbers, SNAP_BG to
  // SNAP_ANGLE_BOOL, SNAP to SNAP_GRID_MODE, SNAP_NEAR to SNAP_INST and SNAP_PROJ_COUNT to
  // SNAP_PROJ_ORTHO. A new control put inside a range takes part in its enabling and display.
  UCS_MODE,
  UCS_RULER,
  UCS_CORN,
  SNAP,
  SNAP_BG,
  SNAP_NEAR,
  SNAP_END,
  SNAP_PNT,
  SNAP_PERP,
  SNAP_TAN,
  SNAP_CENT,
  SNAP_INT,
  SNAP_AXIS,
  SNAP_INST,
  SNAP_RULER,
  SNAP_RULER_MODE,
  SNAP_RULER_ABS,
  SNAP_RULER_REL,
  SNAP_PROJ,
  SNAP_PROJ_COUNT,
  SNAP_PROJ_PERP,
  SNAP_PROJ_TAN,
  SNAP_PROJ_ORTHO,
  SNAP_ANGLE_BOOL,
  SNAP_ANGLE_CHOICE,
  SNAP_ANGLE,
  SNAP_GRID_MODE,
  SNAP_GRID_VALUE,
  SNAP_CLEAR,
  CTL_COUNT,
  SEPARATOR = -1,
};

// The null entry ends each list. An entry's position is the number stored in the options, so
// reordering changes what saved values mean: mode 1 is "auto" and grid mode 2 is "UCS", as the
// refresh tests them.
const char* kUcsModes[] = {"off", "auto", "fixed", nullptr};
const char* kCorners[] = {"Left Down", "Right Down", "Right Up", "Left Up", nullptr};
const char* kRulerModes[] = {"absolute", "relative", nullptr};
// Positions match kPresets in eventSNAP; change both together.
const char* kAnglePresets[] = {"na", "90", "45", "30", "15", "5", nullptr};
const char* kGridModes[] = {"OFF", "LW", "UCS", nullptr};

struct s_SnapCtlRow {
  int ctl;  // SEPARATOR for an empty canvas
  int kind;
  const char* label;
  int width;
  const char** items;
  int min, max;
  int x;       // -1: placed by the host
  // Must name a control from an earlier row, since its y is read while the panel is being built.
  // Rows placed by the host ignore it.
  int rowOf;   // the control whose y it takes
  int below;   // added to that y
};

constexpr int AUTO = -1;
// Three switches 48 wide sit at x 4, 55 and 106, which leaves gaps of 3. SNAP_PERP starts a new
// line at the y of SNAP_NEAR plus HS_PAN_ROW; SNAP_TAN and SNAP_CENT then take the y of SNAP_PERP
// with nothing added.
const s_SnapCtlRow kSnapPanelRows[] = {
    {UCS_MODE, HS_PAN_CHOICE, "UCS", 0, kUcsModes, 0, 0, AUTO, 0, 0},
    {UCS_RULER, HS_PAN_SWITCH, "Ucs Ruler", 72, nullptr, 0, 0, AUTO, 0, 0},
    {UCS_CORN, HS_PAN_POPUP, "", 72, kCorners, 0, 0, 75, UCS_RULER, 0},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP, HS_PAN_SWITCH, "SNAP", 72, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_BG, HS_PAN_SWITCH, "BG LAYERS", 72, nullptr, 0, 0, 82, SNAP, 0},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_NEAR, HS_PAN_SWITCH, "NEAR", 48, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_END, HS_PAN_SWITCH, "END", 48, nullptr, 0, 0, 55, SNAP_NEAR, 0},
    {SNAP_PNT, HS_PAN_SWITCH, "PNT", 48, nullptr, 0, 0, 106, SNAP_NEAR, 0},
    {SNAP_PERP, HS_PAN_SWITCH, "PERP", 48, nullptr, 0, 0, 4, SNAP_NEAR, HS_PAN_ROW},
    {SNAP_TAN, HS_PAN_SWITCH, "TAN", 48, nullptr, 0, 0, 55, SNAP_PERP, 0},
    {SNAP_CENT, HS_PAN_SWITCH, "CENT", 48, nullptr, 0, 0, 106, SNAP_PERP, 0},
    {SNAP_INT, HS_PAN_SWITCH, "INT", 48, nullptr, 0, 0, 4, SNAP_PERP, HS_PAN_ROW},
    {SNAP_AXIS, HS_PAN_SWITCH, "AXIS", 48, nullptr, 0, 0, 55, SNAP_INT, 0},
    {SNAP_INST, HS_PAN_SWITCH, "INST", 48, nullptr, 0, 0, 106, SNAP_INT, 0},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_RULER, HS_PAN_SWITCH, "RULER SNAP", 154, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_RULER_MODE, HS_PAN_CHOICE, "Mode", 0, kRulerModes, 0, 0, AUTO, 0, 0},
    {SNAP_RULER_ABS, HS_PAN_FLOAT, "Value", 0, nullptr, 0, 0, 4, SNAP_RULER_MODE, HS_PAN_ROW},
    {SNAP_RULER_REL, HS_PAN_MINISLIDER, "division", 0, nullptr, 1, 100, 4, SNAP_RULER_ABS, HS_PAN_ROW},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_PROJ, HS_PAN_SWITCH, "PROJECTION SNAP", 154, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_PROJ_COUNT, HS_PAN_MINISLIDER, "Max", 0, nullptr, 1, 100, AUTO, 0, 0},
    {SNAP_PROJ_PERP, HS_PAN_SWITCH, "PERP", 48, nullptr, 0, 0, 4, SNAP_PROJ_COUNT, HS_PAN_ROW},
    {SNAP_PROJ_TAN, HS_PAN_SWITCH, "TAN", 48, nullptr, 0, 0, 55, SNAP_PROJ_PERP, 0},
    {SNAP_PROJ_ORTHO, HS_PAN_SWITCH, "ORTHO", 48, nullptr, 0, 0, 106, SNAP_PROJ_PERP, 0},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_ANGLE_BOOL, HS_PAN_SWITCH, "ANGLE SNAP <ctrl>", 154, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_ANGLE_CHOICE, HS_PAN_CHOICE, "", 0, kAnglePresets, 0, 0, AUTO, 0, 0},
    {SNAP_ANGLE, HS_PAN_ANGLE, "angle", 0, nullptr, 0, 0, AUTO, 0, 0},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_GRID_MODE, HS_PAN_CHOICE, "GRID", 0, kGridModes, 0, 0, AUTO, 0, 0},
    {SNAP_GRID_VALUE, HS_PAN_FLOAT, "Value", 0, nullptr, 0, 0, 4, SNAP_GRID_MODE, HS_PAN_ROW},
    {SEPARATOR, HS_PAN_CANVAS, "", 149, nullptr, 0, 0, AUTO, 0, 0},
    {SNAP_CLEAR, HS_PAN_BUTTON, "clear all", 154, nullptr, 0, 0, AUTO, 0, 0},
};

// Fetched at each opening and kept after a close, so a set s_funcs does not mean that a panel is
// open; s_panel tells that.
const st_LWPanelFuncs* s_funcs = nullptr;
LWPanelID s_panel = nullptr;
LWControlID s_ctl[CTL_COUNT] = {};

SNAP_OPTIONS& SnapRec() { return options.ObjDefer()->snapOptions; }

// The record field a plain integer control edits; null for the others.
int32_t* IntField(SNAP_OPTIONS& s, int ctl) {
  // The UCS controls are missing because their values live in the options tree, and the float,
  // angle, preset and button controls because they hold no plain integer. ClearKinds uses the
  // result untested, so each control in its list needs a case here.
  switch (ctl) {
    case SNAP: return &s.snap;
    case SNAP_BG: return &s.snapBg;
    case SNAP_NEAR: return &s.snapNear;
    case SNAP_END: return &s.snapEnd;
    case SNAP_PNT: return &s.snapPnt;
    case SNAP_PERP: return &s.snapPerp;
    case SNAP_TAN: return &s.snapTan;
    case SNAP_CENT: return &s.snapCent;
    case SNAP_INT: return &s.snapInt;
    case SNAP_AXIS: return &s.snapAxis;
    case SNAP_INST: return &s.snapInst;
    case SNAP_RULER: return &s.snapRuler;
    case SNAP_RULER_MODE: return &s.rulerMode;
    case SNAP_RULER_REL: return &s.rulerRel;
    case SNAP_PROJ: return &s.snapProj;
    case SNAP_PROJ_COUNT: return &s.projCount;
    case SNAP_PROJ_PERP: return &s.projPerp;
    case SNAP_PROJ_TAN: return &s.projTan;
    case SNAP_PROJ_ORTHO: return &s.projOrtho;
    case SNAP_ANGLE_BOOL: return &s.snapAngle;
    case SNAP_GRID_MODE: return &s.gridMode;
    default: return nullptr;
  }
}

// Switches shown as 0 while snapping is off.
bool IsSnapGated(int ctl) {
  // Display only: with snap 0 and snapNear 1 the NEAR switch shows 0 while the record keeps 1, and
  // it shows 1 again once snapping is back on.
  return ctl == SNAP_BG || (ctl >= SNAP_NEAR && ctl <= SNAP_INST) || ctl == SNAP_RULER || ctl == SNAP_PROJ ||
         ctl == SNAP_ANGLE_BOOL;
}

void Enable(int ctl, bool on) {
  if (!s_ctl[ctl]) return;
  if (on) s_funcs->unghost(s_ctl[ctl]);
  else s_funcs->ghost(s_ctl[ctl]);
}

void ShowInt(int ctl, int v) {
  if (s_ctl[ctl]) s_funcs->setInt(s_ctl[ctl], v);
}

void ShowFloat(int ctl, double v) {
  if (s_ctl[ctl]) s_funcs->setFloat(s_ctl[ctl], v);
}

int ControlOf(LWControlID control) {
  // The test for a null control keeps it from matching the empty slot of a control that was not
  // created.
  for (int i = 0; i < CTL_COUNT; ++i)
    if (control && s_ctl[i] == control) return i;
  return -1;
}

// The corner option, and the tool tag linked to it when a tool has one focused.
void StoreCorner(int v) {
  // Wraps into 0 to 3 for negative values too: -1 gives -1 + 4 = 3, and 5 gives (1 + 4) % 4 = 1.
  const int corner = ((v % 4) + 4) % 4;
  SnapOpt::OptSet(SnapOpt::TAG_CORNER, corner);
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* opt = s ? s->TagAt(SnapOpt::TAG_CORNER) : nullptr;
  Cell* f = opt ? opt->focus.Obj() : nullptr;
  if (f && f->CellSKey() == Tag::SKEY) {
    if (int* linked = static_cast<Tag*>(f)->IntDirt()) *linked = corner;
    g_opt.object->Refresh();
  }
}

void ClearKinds(SNAP_OPTIONS& s) {
  const int cleared[] = {SNAP_NEAR, SNAP_END, SNAP_PNT, SNAP_PERP, SNAP_TAN, SNAP_PROJ,
                         SNAP_INT, SNAP_CENT, SNAP_AXIS, SNAP_INST, SNAP_RULER, SNAP_ANGLE_BOOL};
  for (int ctl : cleared) {
    *IntField(s, ctl) = 0;
    ShowInt(ctl, 0);
  }
}

}  // namespace

bool IsSnapPanelOpen() { return s_panel != nullptr; }

void RefreshPanelSNAP() {
  if (!s_panel || !s_funcs) return;
  SNAP_OPTIONS& s = SnapRec();
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);

  Enable(UCS_CORN, mode == 1);
  // First pass over the snap controls: enabled with snapping, and the projection details need
  // projection snapping as well. The ruler block below then overrides its four controls, so it has
  // to come second.
  for (int c = SNAP_BG; c <= SNAP_ANGLE_BOOL; ++c) {
    const bool projPart = c >= SNAP_PROJ_COUNT && c <= SNAP_PROJ_ORTHO;
    Enable(c, s.snap != 0 && (!projPart || s.snapProj != 0));
  }
  if (s.snap && (s.snapNear || s.snapProj)) {
    Enable(SNAP_RULER, true);
    if (s.snapRuler) {
      Enable(SNAP_RULER_MODE, true);
      // Mode 0 opens the absolute value and mode 1 the division; another number in the record
      // would open both.
      Enable(SNAP_RULER_ABS, s.rulerMode != 1);
      Enable(SNAP_RULER_REL, s.rulerMode != 0);
    } else {
      Enable(SNAP_RULER_MODE, false);
      Enable(SNAP_RULER_ABS, false);
      Enable(SNAP_RULER_REL, false);
    }
  } else {
    for (int c : {SNAP_RULER, SNAP_RULER_MODE, SNAP_RULER_ABS, SNAP_RULER_REL}) Enable(c, false);
    // This changes the record, not just the display: the ruler switch stays off when snapping or
    // its conditions return.
    s.snapRuler = 0;
  }
  Enable(SNAP_GRID_VALUE, s.gridMode == 2);

  ShowInt(UCS_MODE, mode);
  ShowInt(UCS_RULER, SnapOpt::OptInt(SnapOpt::TAG_UCS_RUL, 0));
  ShowInt(UCS_CORN, SnapOpt::OptInt(SnapOpt::TAG_CORNER, 0));
  for (int c = SNAP; c <= SNAP_GRID_MODE; ++c)
    if (int32_t* f = IntField(s, c)) ShowInt(c, IsSnapGated(c) && !s.snap ? 0 : *f);
  ShowFloat(SNAP_RULER_ABS, s.rulerAbs);
  ShowFloat(SNAP_GRID_VALUE, s.gridValue);
  // Written as a negated test so that a NaN is set to 0 along with negative steps.
  if (!(s.angleStep > 0)) s.angleStep = 0;
  ShowFloat(SNAP_ANGLE, s.angleStep);
}

void eventSNAP(LWControlID control, void*) {
  const int ctl = ControlOf(control);
  if (ctl < 0 || !s_funcs) return;
  SNAP_OPTIONS& s = SnapRec();
  switch (ctl) {
    case UCS_MODE: SnapOpt::OptSet(SnapOpt::TAG_MODE, s_funcs->getInt(control)); break;
    case UCS_RULER: SnapOpt::OptSet(SnapOpt::TAG_UCS_RUL, s_funcs->getInt(control)); break;
    case UCS_CORN: StoreCorner(s_funcs->getInt(control)); break;
    case SNAP_BG:
      s.snapBg = s_funcs->getInt(control);
      sys.ObjDefer()->MessageInfo(SNAP_BG_RESTART_MESSAGE, nullptr);
      break;
    case SNAP_RULER_ABS: s.rulerAbs = s_funcs->getFloat(control); break;
    case SNAP_GRID_VALUE: s.gridValue = s_funcs->getFloat(control); break;
    case SNAP_ANGLE_CHOICE: {
      // Radians, in the order of the preset list: entry 3 is pi / 6, or 30 degrees. Entry 0 ("na")
      // leaves the current step as it is.
      static constexpr double kPresets[] = {0, std::numbers::pi / 2, std::numbers::pi / 4, std::numbers::pi / 6,
                                            std::numbers::pi / 12, std::numbers::pi / 36};
      const int v = s_funcs->getInt(control);
      if (v >= 1 && v <= 5) s.angleStep = kPresets[v];
      break;
    }
    case SNAP_ANGLE:
      s.angleStep = s_funcs->getFloat(control);
      ShowInt(SNAP_ANGLE_CHOICE, 0);
      break;
    case SNAP_CLEAR: ClearKinds(s); break;
    default:
      if (int32_t* f = IntField(s, ctl)) *f = s_funcs->getInt(control);
      break;
  }
  RefreshPanelSNAP();
  SaveOptions(options, g_opt);
}

void closePanSnap(LWPanelID panel, void*) {
  if (panel == s_panel) s_panel = nullptr;
}

void ShutdownSnapPanel() {
  // Destroying needs the function table, so this comes before both pointers are cleared.
  if (s_panel && s_funcs) s_funcs->destroy(s_panel);
  s_panel = nullptr;
  s_funcs = nullptr;
  for (LWControlID& c : s_ctl) c = nullptr;
}

void showSNAPpanel(bool close) {
  if (s_panel) {
    if (close) {
      if (s_funcs) s_funcs->destroy(s_panel);
      s_panel = nullptr;
    }
    return;
  }
  s_funcs = HostGlobal<const st_LWPanelFuncs>(HS_GLOBAL_PANEL);
  if (!s_funcs) return;
  LWPanelID panel = s_funcs->create(SNAP_PANEL_TITLE, nullptr);
  if (!panel) return;
  // Drops the last panel's handles; a leftover one could pass the rowOf test below.
  for (LWControlID& c : s_ctl) c = nullptr;
  for (const s_SnapCtlRow& r : kSnapPanelRows) {
    LWControlID c = s_funcs->addControl(panel, r.kind, r.label, r.width, r.items, r.min, r.max);
    if (r.ctl == SEPARATOR) continue;
    s_ctl[r.ctl] = c;
    if (!c) continue;
    if (r.x != AUTO && s_ctl[r.rowOf]) {
      s_funcs->setX(c, r.x);
      s_funcs->setY(c, s_funcs->getY(s_ctl[r.rowOf]) + r.below);
    }
    s_funcs->setEvent(c, eventSNAP, nullptr);
  }
  // Set after the controls exist and before the refresh, which returns at once while s_panel is
  // null.
  s_panel = panel;
  s_funcs->setCloseNotify(panel, closePanSnap, nullptr);
  s_funcs->open(panel, HS_PANF_PASSALLKEYS | HS_PANF_RESIZE);
  RefreshPanelSNAP();
}

int Activate_w_SNAP(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  localm = static_cast<st_LWModCommand*>(local);
  globalm = global;
  LoadOptions(options, g_opt);
  showSNAPpanel(true);
  return 0;
}
