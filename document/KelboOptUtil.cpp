/*
 * Describes and fills the options utility's numeric panel, and carries out the options reset. A
 * static panel built at library load holds the full description; each utility copies it into its
 * own "Pan" tag in IniPanel, after registering the roots from which the paths are resolved. The
 * paths are written as chains of class key and tag index starting at Opt, so the controls edit the
 * shared options tree and not the utility. The tags must exist before the panel is set up, and the
 * three viewport buttons need the "TestVal" tag, so the constructor runs in that order.
 */
#include "document/KelboOptUtil.h"

#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwSysIO.h"
#include "host/panel/PanStrItems.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/BTool.h"

// ---------------------------------------------------------------- the utility

KelboOptUtil::KelboOptUtil() : buttons(SSlave<BTool>()) {
  // The tags come first because IniPanel looks up the "Pan" tag and the buttons below bind to
  // "TestVal".
  KelboOptUtil::AllocTags();
  KelboOptUtil::IniPanel();
  Tag* test = TagAt(TAG_TEST_VAL);
  ButGroup* group = buttons.first.Obj();
  // Without the tag or the button group the utility is still complete, just without buttons.
  if (!test || !group) return;
  const char* names[3] = {"But1", "But2", "But3"};
  // Button i also sits in column i of row 0, so "But3" is at (2, 0).
  for (int i = 0; i < 3; ++i) group->AddBut(new ChoiceBut(names[i], *test, i, Vec2<int>(i, 0)), 1);
}

KelboOptUtil::~KelboOptUtil() {}

KELBO_CELL_KEYS_DEF(KelboOptUtil, Util)

void KelboOptUtil::AllocTags() {
  // Each step tests the exact count reached by the one before, so an empty list runs through all
  // three and a partly filled one resumes where it stopped. The order must match the TAG_ values,
  // since tags are found by position.
  if (tags.count == 0) Choice::AllocTags();
  if (tags.count == 1) AddTag("TestVal", new IntCell());
  if (tags.count == 2) AddTag("Pan", NumPanel::Create());
}

void KelboOptUtil::DefaultTags() {
  // The panel resets its own tags; "TestVal" is not set here.
  if (HCell* pan = PanelM()) pan->DefaultTags();
  SetSuggestDefault();
}

void KelboOptUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  buttons.Draw(viewport);
}

HCell* KelboOptUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void KelboOptUtil::IniPanel() {
  // The cast holds because PanelM returns nothing but a NumPanel or null.
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  // The description's paths start at Opt, so the settings root must be the options tree. Without
  // an options object just the data root is registered.
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(KelboOptUtil_GetNumPanel());
}

// ---------------------------------------------------------------- the description

namespace {

// Addresses the options tree itself: -1 and key 0 stand where a child's tag and class key would
// be.
void FillTree(TagPath& path) {
  path.AddItem(Opt::SKEY, -1, 0, "Opt");
  path.SetStringPath("Opt", Opt::SKEY);
}

// Each item gives the owner's class key, the tag index in it, and the child's key and name, so one
// item's child is the next item's owner. The string path repeats the same chain and has to agree
// with it.
void FillGlobal(TagPath& path, int tag, const char* name, unsigned long long key) {
  path.AddItem(Opt::SKEY, Opt::TAG_GLOBAL, GlobalOpt::SKEY, "Global");
  path.AddItem(GlobalOpt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "Global", GlobalOpt::SKEY, name, key);
}

// One level deeper than FillGlobal: Opt, Global, Units, then the setting, whose tag is a plain
// index (0 "System", 1 "Digits").
void FillUnits(TagPath& path, int tag, const char* name, unsigned long long key) {
  path.AddItem(Opt::SKEY, Opt::TAG_GLOBAL, GlobalOpt::SKEY, "Global");
  path.AddItem(GlobalOpt::SKEY, GlobalOpt::TAG_UNITS, UnitsData::SKEY, "Units");
  path.AddItem(UnitsData::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "Global", GlobalOpt::SKEY, "Units", UnitsData::SKEY, name, key);
}

// The final cell is an IntCell for each snap setting, also for those shown as a check box or a
// list.
void FillSnap(TagPath& path, int tag, const char* name) {
  path.AddItem(Opt::SKEY, Opt::TAG_SNAP_DATA, SnapOpt::SKEY, "SnapData");
  path.AddItem(SnapOpt::SKEY, tag, IntCell::SKEY, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "SnapData", SnapOpt::SKEY, name, IntCell::SKEY);
}

void FillButtonsEnabled(TagPath& path) {
  FillGlobal(path, GlobalOpt::TAG_BUTTONS_ENABLED, "ButtonsEnabled", IntCell::SKEY);
}

// Evaluated through FnCondition for the size and gap controls, so they follow the "OGL Buttons"
// setting.
bool ButtonsOn(NumPanel& panel) { return IsPathNonZero(panel, &FillButtonsEnabled); }

}  // namespace

void DescribeKelboOptUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  TagPath tree, presetPath, system, digits, hover, snapPix, gripPix, weight, angle, enabled, size, gap;
  FillTree(tree);
  FillGlobal(presetPath, GlobalOpt::TAG_PRESET_PATH, "PresetPath", StringCell::SKEY);
  FillUnits(system, 0, "System", ec_DistUnits::SKEY);
  FillUnits(digits, 1, "Digits", IntCell::SKEY);
  FillSnap(hover, SnapOpt::TAG_HOVER, "Hover");
  FillSnap(snapPix, SnapOpt::TAG_SNAP_PIX, "SnapPix");
  FillSnap(gripPix, SnapOpt::TAG_GRIP_PIX, "GripPix");
  FillSnap(weight, SnapOpt::TAG_DELTA_WEIGHT_PREC, "DeltaWeightPrec");
  FillSnap(angle, SnapOpt::TAG_DELTA_ANGLE_PREC, "DeltaAnglePrec");
  FillButtonsEnabled(enabled);
  FillGlobal(size, GlobalOpt::TAG_BUTTON_SIZE_PIX, "ButtonSizePix", IntCell::SKEY);
  FillGlobal(gap, GlobalOpt::TAG_BUTTON_GAP_PIX, "ButtonGapPix", IntCell::SKEY);

  panel.BeginHGroup(gen);
  AddMessageBtn<Opt_SetPresetPathUser>(panel, gen, tree, "Custom Preset Path", always);
  panel.AddStringControl(gen, presetPath, "", always);
  panel.EndHGroup(gen);

  panel.AddGroup(gen, TagPath(), true, "Units", true);
  panel.AddEnumControl(gen, system, ENUM_CONTROL_INDEX, PanStrItems(2, "SI", "English"), "Dimension Unit", always);
  panel.AddIntControl(gen, digits, IntParamCell(0, 0, 16), "Distance Precision [digit]", always);

  panel.AddGroup(gen, TagPath(), true, "Snapping", true);
  panel.AddBoolControl(gen, hover, "UCS Hover", always);
  panel.AddIntControl(gen, snapPix, IntParamCell(1, 1, INT_MAX), "Snap Size [px]", always);
  panel.AddIntControl(gen, gripPix, IntParamCell(1, 1, INT_MAX), "Handle Grip Size [px]", always);
  panel.AddSeparator(gen);
  // The tag is an integer cell and cannot hold 0.1 itself; the control works by index. Reordering
  // these labels would therefore change what already stored numbers mean.
  panel.AddEnumControl(gen, weight, ENUM_CONTROL_INDEX, PanStrItems(4, "1", "0.1", "0.01", "0.001"),
                       "Mouse Weight Step", always);
  panel.AddEnumControl(gen, angle, ENUM_CONTROL_INDEX, PanStrItems(3, "1[deg]", "0.1[deg]", "0.01[deg]"),
                       "Mouse Angle Step", always);

  panel.AddGroup(gen, TagPath(), true, "Tool Buttons", true);
  panel.AddBoolControl(gen, enabled, "OGL Buttons", always);
  panel.AddIntControl(gen, size, IntParamCell(1, 1, INT_MAX), "Button Size [px]",
                      ConditionWrapper(new FnCondition(&ButtonsOn)));
  panel.AddIntControl(gen, gap, IntParamCell(0, 0, INT_MAX), "Button Gap [px]",
                      ConditionWrapper(new FnCondition(&ButtonsOn)));
}

LightWavePanel_KelboOptUtil::LightWavePanel_KelboOptUtil() {
  // Runs during static initialisation, so the description uses just keys, indices and texts and
  // does not touch the live options object.
  s_PanGenHelper gen(*this);
  DescribeKelboOptUtilPanel(*this, gen);
}

LightWavePanel_KelboOptUtil::~LightWavePanel_KelboOptUtil() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_KelboOptUtil s_kelboOptUtilPanel;
}  // namespace

NumPanel& KelboOptUtil_GetNumPanel() { return s_kelboOptUtilPanel; }

// ---------------------------------------------------------------- the reset command

ResetOptCmd::~ResetOptCmd() {}
KELBO_CELL_KEYS_DEF(ResetOptCmd, Cmd)
bool ResetOptCmd::IsEnabled() { return true; }
bool ResetOptCmd::IsActive() { return false; }

void ResetOptCmd::Execute(Scene&) {
  // An answer of 0 leaves the options as they are.
  if (sys.ObjDefer()->MessageOkCancel(RESET_OPTIONS_QUESTION, "") == 0) return;
  // With no options object the question is still asked, but an OK changes nothing.
  if (g_opt.object) g_opt.object->SetDefaultOpt();
}
