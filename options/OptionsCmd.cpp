/*
 * Runs a modal form over the options record and the options tree. The command entry loads both
 * from their files, Paneloptions builds and posts the form, SetOptionsPanel fills it, and ReadBack
 * stores the values once the user has confirmed, after which the entry saves. The default button
 * is the exception: it changes record and tree while the form is still open. The helpers reach the
 * form through s_xp and s_panel, and s_panel is set only while a form exists.
 */
#include "options/OptionsCmd.h"

#include <algorithm>
#include <cstring>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "host/WebCmd.h"
#include "hostsdk/command.h"
#include "hostsdk/globals.h"
#include "hostsdk/xpanel.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"

namespace {

// These ids tie each row of kControls to its row of kData and also key the hints, ChgFunc and
// ReadBack, so a control needs the same id in all of them.
enum : unsigned long {
  ID_ABOUT = 0x8000,
  ID_HELP = 0x8001,
  ID_VERSION = 0x8002,
  ID_PRESET_PATH = 0x8007,
  ID_UNIT = 0x8009,
  ID_DIGITS = 0x8010,
  ID_KNOT_DIGITS = 0x8011,
  ID_WEIGHT_STEP = 0x8012,
  ID_ANGLE_STEP = 0x8013,
  ID_SNAP_THRESHOLD = 0x8015,
  ID_NURBS_DIVISIONS = 0x8016,
  ID_DEFAULTS = 0x8017,
};

// Gives the widget for each id, while kData gives the type of its value. ID_UNIT is an "iChoice"
// here and an "integer" there, which is why ReadInt can read a choice as an int. The null row ends
// the table.
const st_XPControl kControls[] = {
    {ID_ABOUT, "about", "vButton"},
    {ID_HELP, "online help", "vButton"},
    {ID_VERSION, "", "sInfo"},
    {ID_PRESET_PATH, "preset path", "sFileName"},
    {ID_UNIT, "Dimension Unit", "iChoice"},
    {ID_DIGITS, "Distance Precision [digit]", "integer"},
    {ID_KNOT_DIGITS, "Knot Precision [digit]", "integer"},
    {ID_WEIGHT_STEP, "Mouse Weight Step", "iChoice"},
    {ID_ANGLE_STEP, "Mouse Angle Step", "iChoice"},
    {ID_SNAP_THRESHOLD, "Snap Threshold [pix]", "integer"},
    {ID_NURBS_DIVISIONS, "Nurbs Divisions", "integer"},
    {ID_DEFAULTS, "Default Settings", "vButton"},
    {0, nullptr, nullptr},
};

const st_XPData kData[] = {
    {ID_ABOUT, "about", "integer"},
    {ID_HELP, "online help", "integer"},
    {ID_VERSION, "", "sInfo"},
    {ID_PRESET_PATH, "preset path", "string"},
    {ID_UNIT, "Dimension Unit", "integer"},
    {ID_DIGITS, "Distance Precision [digit]", "integer"},
    {ID_KNOT_DIGITS, "Knot Precision [digit]", "integer"},
    {ID_WEIGHT_STEP, "Mouse Weight Step", "integer"},
    {ID_ANGLE_STEP, "Mouse Angle Step", "integer"},
    {ID_SNAP_THRESHOLD, "Snap Threshold [pix]", "integer"},
    {ID_NURBS_DIVISIONS, "Nurbs Divisions", "integer"},
    {ID_DEFAULTS, "Default Settings", "integer"},
    {0, nullptr, nullptr},
};

// The options store the position in these lists, not the text: weight step 2 stands for "0.01",
// angle step 0 for "1[deg]". Reordering the entries would change the meaning of saved options.
const char* kUnits[] = {"SI", "English", nullptr};
const char* kWeightSteps[] = {"1", "0.1", "0.01", "0.001", nullptr};
const char* kAngleSteps[] = {"1[deg]", "0.1[deg]", "0.01[deg]", nullptr};

const st_LWXPanelFuncs* s_xp = nullptr;
LWXPanelID s_panel = nullptr;

GlobalOpt* Global() { return g_opt.object ? g_opt.object->Global() : nullptr; }

// The integer of tag index sub of the "Units" node of the global options; null when missing.
int* UnitsInt(int sub, bool dirty) {
  GlobalOpt* g = Global();
  Tag* units = g ? g->TagAt(GlobalOpt::TAG_UNITS) : nullptr;
  Cell* v = units ? units->value.object : nullptr;
  // The value can be any kind of cell, so its key is checked before the cast to HCell.
  if (!v || !IsKindOfKey(v->CellSKey(), HCell::SKEY)) return nullptr;
  Tag* t = static_cast<HCell*>(v)->TagAt(sub);
  if (!t) return nullptr;
  return dirty ? t->IntDirt() : t->IntM();
}

int* SnapInt(int tag, bool dirty) {
  SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  Tag* t = s ? s->TagAt(tag) : nullptr;
  if (!t) return nullptr;
  return dirty ? t->IntDirt() : t->IntM();
}

constexpr int UNITS_SYSTEM = 0, UNITS_DIGITS = 1, UNITS_KNOT_DIGITS = 2;

void FormInt(unsigned long id, int v) {
  if (s_xp && s_panel) s_xp->formSet(s_panel, id, &v);
}

// The form's integer, or none.
bool ReadInt(LWXPanelID panel, unsigned long id, int& v) {
  // A missing value leaves v untouched. ReadBack reuses one v for all its fields, so it must test
  // the result or it would store the previous field's number.
  const int* p = s_xp ? static_cast<const int*>(s_xp->formGet(panel, id)) : nullptr;
  if (p) v = *p;
  return p != nullptr;
}

// A null field means the tree has no such tag; the value is then dropped.
void Store(int* field, int v) {
  if (field) *field = v;
}

// Reads from the live form, so it must run before the panel is destroyed, and with s_xp set.
void ReadBack(LWXPanelID panel) {
  const char* path = static_cast<const char*>(s_xp->formGet(panel, ID_PRESET_PATH));
  if (!path) path = "";
  GlobalOpt* g = Global();
  // 259 characters still pass, 260 are refused. Only the folder is skipped then; the fields below
  // are stored all the same.
  if (std::strlen(path) >= static_cast<size_t>(PRESET_PATH_LIMIT)) {
    // Refused: the stored folder and its kind stay, so the save does not replace a good folder.
    sys.ObjDefer()->MessageError(PRESET_PATH_TOO_LONG_MESSAGE, nullptr);
  } else if (g) {
    if (Tag* t = g->PresetPathTag()) {
      t->Dirty();
      // The cast relies on PresetPathTag giving a tag whose value is a StringCell.
      static_cast<StringCell*>(t->value.object)->value.SetString(path);
    }
    if (Tag* type = g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE))
      if (int* v = type->IntDirt()) *v = 1;
  }
  int v = 0;
  // Wraps values from -13 up into 0 to 12: -1 becomes 12, 13 becomes 0, and the two listed units,
  // 0 and 1, stay as they are.
  if (ReadInt(panel, ID_UNIT, v)) Store(UnitsInt(UNITS_SYSTEM, true), (v + 13) % 13);
  if (ReadInt(panel, ID_DIGITS, v)) Store(UnitsInt(UNITS_DIGITS, true), std::clamp(v, 0, 9));
  // The limits of both precisions match those in ChgFunc. They are applied again because ChgFunc
  // acts on two event kinds only.
  if (ReadInt(panel, ID_KNOT_DIGITS, v)) Store(UnitsInt(UNITS_KNOT_DIGITS, true), std::clamp(v, 2, 9));
  if (ReadInt(panel, ID_WEIGHT_STEP, v)) Store(SnapInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, true), std::clamp(v, 0, 9));
  if (ReadInt(panel, ID_ANGLE_STEP, v)) Store(SnapInt(SnapOpt::TAG_DELTA_ANGLE_PREC, true), std::clamp(v, 0, 9));
  OPTIONS& rec = *options.ObjDefer();
  if (ReadInt(panel, ID_SNAP_THRESHOLD, v)) rec.snapOptions.snapThresholdPix = std::clamp(v, 1, 30);
  // Zero and negative counts become 1.
  if (ReadInt(panel, ID_NURBS_DIVISIONS, v)) rec.i468 = v > 0 ? v : 1;
}

}  // namespace

void SetOptionsPanel() {
  if (!s_xp || !s_panel) return;
  s_xp->formSet(s_panel, ID_VERSION, const_cast<char*>(KELBO_VERSION_TEXT));
  GlobalOpt* g = Global();
  const char* path = g ? g->PresetPath() : "";
  s_xp->formSet(s_panel, ID_PRESET_PATH, const_cast<char*>(path && *path ? path : ""));
  // Indexed by the UNITS_ constants, so their values must stay 0, 1 and 2. Used when the tree
  // lacks the tag: SI, 2 distance digits, 2 knot digits.
  const int fallback[3] = {0, 2, 2};
  for (int sub : {UNITS_SYSTEM, UNITS_DIGITS, UNITS_KNOT_DIGITS}) {
    const int* v = UnitsInt(sub, false);
    FormInt(sub == UNITS_SYSTEM ? ID_UNIT : sub == UNITS_DIGITS ? ID_DIGITS : ID_KNOT_DIGITS, v ? *v : fallback[sub]);
  }
  FormInt(ID_WEIGHT_STEP, SnapOpt::OptInt(SnapOpt::TAG_DELTA_WEIGHT_PREC, 2));
  FormInt(ID_ANGLE_STEP, SnapOpt::OptInt(SnapOpt::TAG_DELTA_ANGLE_PREC, 0));
  const OPTIONS& rec = *options.ObjDefer();
  FormInt(ID_SNAP_THRESHOLD, rec.snapOptions.snapThresholdPix);
  FormInt(ID_NURBS_DIVISIONS, rec.i468);
}

// Controls without a range leave through the default case, so text, choices and buttons are not
// touched.
void ChgFunc(LWXPanelID panel, unsigned long cid, unsigned long, int event) {
  if ((event != 1 && event != 2) || !s_xp) return;
  int low = 0, high = 0;
  switch (cid) {
    case ID_DIGITS: low = 0, high = 9; break;
    case ID_KNOT_DIGITS: low = 2, high = 9; break;
    case ID_SNAP_THRESHOLD: low = 1, high = 30; break;
    case ID_NURBS_DIVISIONS: low = 1, high = 256; break;
    default: return;
  }
  int v = 0;
  if (!ReadInt(panel, cid, v)) return;
  const int kept = std::clamp(v, low, high);
  // Writes back only a value that was out of range: a snap threshold of 45 becomes 30, a knot
  // precision of 0 becomes 2. A corrected value passes unchanged if it is checked again.
  if (kept != v) s_xp->formSet(panel, cid, const_cast<int*>(&kept));
}

// Resets the values in memory only; the files change when the user confirms the form. The form is
// refilled last, because ReadBack would otherwise store the old form values over the defaults on
// confirmation.
void BtnDefaultFunc(LWXPanelID, int) {
  options.ObjDefer()->DefaultOptions();
  if (g_opt.object) g_opt.object->Processing(Opt_SetDefault());
  sys.ObjDefer()->MessageInfo(LEGACY_DEFAULTS_MESSAGE, nullptr);
  SetOptionsPanel();
}

void BtnAboutFunc(LWXPanelID, int) {
  auto* m = HostGlobal<st_LWMessageFuncs>(HS_GLOBAL_MESSAGE);
  if (m && m->okCancel) m->okCancel(ABOUT_TITLE, KELBO_VERSION_TEXT, nullptr);
}

void BtnHelpFunc(LWXPanelID, int) {
  sys.ObjDefer();
  OpenHelpPage();
}

// A missing host service or a failed create returns 0 just like a cancelled form, so the caller
// saves nothing.
int Paneloptions() {
  s_xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  if (!s_xp) return 0;
  LWXPanelID panel = s_xp->create(HS_XPANEL_FORM, kControls);
  if (!panel) return 0;
  s_panel = panel;
  s_xp->describe(panel, kData, nullptr, nullptr);
  // A flat list of words in which the position gives the meaning. Folder, item and button hints
  // name their control, each item list is followed by its own 0, the change callback names no
  // control, and the last 0 ends the list.
  const uintptr_t hints[] = {HS_XPH_FOLDER, ID_PRESET_PATH, reinterpret_cast<uintptr_t>(PRESET_DIRECTORY_TITLE),
                             HS_XPH_ITEMS, ID_UNIT, reinterpret_cast<uintptr_t>(kUnits), 0,
                             HS_XPH_ITEMS, ID_WEIGHT_STEP, reinterpret_cast<uintptr_t>(kWeightSteps), 0,
                             HS_XPH_ITEMS, ID_ANGLE_STEP, reinterpret_cast<uintptr_t>(kAngleSteps), 0,
                             HS_XPH_BUTTON, ID_ABOUT, reinterpret_cast<uintptr_t>(&BtnAboutFunc),
                             HS_XPH_BUTTON, ID_HELP, reinterpret_cast<uintptr_t>(&BtnHelpFunc),
                             HS_XPH_BUTTON, ID_DEFAULTS, reinterpret_cast<uintptr_t>(&BtnDefaultFunc),
                             HS_XPH_CHGNOTIFY, reinterpret_cast<uintptr_t>(&ChgFunc),
                             0};
  s_xp->hint(panel, 0, hints);
  SetOptionsPanel();
  const int result = s_xp->post(panel);
  if (result) ReadBack(panel);
  s_xp->destroy(panel);
  // From here on FormInt and SetOptionsPanel do nothing, instead of using a destroyed panel.
  s_panel = nullptr;
  return result;
}

int Activate_w_KelboOptions(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  // The host's pointers are stored first, since the steps below are not handed them.
  localm = static_cast<st_LWModCommand*>(local);
  globalm = global;
  // The result is not needed: when neither file could be read, the form still opens with what
  // record and tree hold.
  LoadOptions(options, g_opt);
  if (!Paneloptions()) return 0;
  bool recordWritten = false;
  // A result other than 1 does not say which file failed. With recordWritten true it was the tree
  // file; with false the record file failed, whatever became of the tree.
  if (SaveOptions(options, g_opt, &recordWritten) == 1) sys.ObjDefer()->MessageInfo(OPTIONS_SAVED_MESSAGE, nullptr);
  else if (recordWritten) sys.ObjDefer()->MessageError(OPTIONS_TREE_NOT_SAVED_MESSAGE, OPTIONS_TREE_NOT_SAVED_DETAIL);
  else sys.ObjDefer()->MessageError(OPTIONS_NOT_SAVED_MESSAGE, nullptr);
  return 0;
}
