/*
 * Runs a list of recorded cases from a panel: buttons load, replay and open cases, and three
 * switches choose which geometry of the active case UpdateMesh writes. The cases and the active
 * index live in the global vault, while the switches live in option cells. Panel getters and
 * setters, button callbacks and the mesh build meet only through that shared state. Load All has
 * to fill the list before a case can be picked, tested or written.
 */
#include "tools/measure/vault/ValutTool.h"

#include "cells/Tag.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "nurbs/edits/EditNurbs.h"
#include "tools/framework/PanelRows.h"
#include "tools/measure/MeasureOpt.h"
#include "tools/measure/vault/VaultScript.h"

ValutLwPlugin Valut_lw_plugin;

namespace {

// Null whenever g_opt holds no object, so callers test the result before using it.
VaultOpt* ValutOptions() { return g_opt.object ? g_opt.object->ChildAs<VaultOpt>(Opt::TAG_VAULT) : nullptr; }

// The switch's value cell, not marked changed; null without it.
int* ValutSwitchValue(int tag) {
  VaultOpt* o = ValutOptions();
  Tag* t = o ? o->TagAt(tag) : nullptr;
  return t ? t->IntM() : nullptr;
}

// A missing options object or cell counts as off.
int ValutSwitch(int tag) {
  const int* v = ValutSwitchValue(tag);
  return v ? *v : 0;
}

}  // namespace

int Activate_w_Valut(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<EditTool>::ActivateServer(Valut_lw_plugin, version, global, local, serverData);
}

LWXPanelID ValutLwPlugin::Panel() {
  xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  // Cleared before the early return, so a host without the panel service leaves no pointer from an
  // earlier call.
  panel = nullptr;
  if (!xpanel || !xpanel->create) return nullptr;
  static const st_XPControl ctl[] = {{VALUT_LOAD_ALL, "Load All", "vButton"},
                                     {VALUT_TEST_ALL, "Test All", "vButton"},
                                     {VALUT_ACTIVE, "Active Vault ", "iPopChoice"},
                                     {VALUT_TEST_ACTIVE, "Test Active", "vButton"},
                                     {VALUT_OPEN_FOLDER, "Open Folder", "vButton"},
                                     {VALUT_WRITE_IN, "Write Scene In", "iBoolean"},
                                     {VALUT_WRITE_OUT, "Write Scene Out", "iBoolean"},
                                     {VALUT_WRITE_TEST, "Write Test Obj", "iBoolean"},
                                     {0, nullptr, nullptr}};
  // One control's label ends in a space its data row does not have.
  static const st_XPData cdata[] = {{VALUT_LOAD_ALL, "Load All", "integer"},
                                    {VALUT_TEST_ALL, "Test All", "integer"},
                                    {VALUT_ACTIVE, "Active Vault", "integer"},
                                    {VALUT_TEST_ACTIVE, "Test Active", "integer"},
                                    {VALUT_OPEN_FOLDER, "Open Folder", "integer"},
                                    {VALUT_WRITE_IN, "Write Scene In", "integer"},
                                    {VALUT_WRITE_OUT, "Write Scene Out", "integer"},
                                    {VALUT_WRITE_TEST, "Write Test Obj", "integer"},
                                    {0, nullptr, nullptr}};
  // The popup gets a count and a name function instead of a fixed list, so it can follow the vault
  // after a reload.
  PanelHints hints;
  hints.Button(VALUT_LOAD_ALL, &ValutLoadAllFnc)
      .Button(VALUT_TEST_ALL, &ValutTestAllFnc)
      .Button(VALUT_OPEN_FOLDER, &ValutOpenFolderFnc)
      .Popup(VALUT_ACTIVE, &vault_popupcount, &vault_popupname)
      .Button(VALUT_TEST_ACTIVE, &ValutTestActiveFnc)
      .Divider(VALUT_TEST_ALL)
      .Divider(VALUT_OPEN_FOLDER);
  panel = LwTool::MakePanel(ctl, cdata, hints.End(), GetValut, SetValut);
  return panel;
}

void ValutLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  VaultObj* c = vault.Active();
  if (!c) return;
  // The three tests are independent, so several parts can land in one mesh. The casts are
  // unchecked: sceneIn and sceneOut must hold Nurbs<double>, the type OpenVaultCase opens cases
  // with.
  if (ValutSwitch(VaultOpt::TAG_SCENE_IN) && c->sceneIn.object)
    LwNurbs::Write(op, *static_cast<const Nurbs<double>*>(c->sceneIn.object));
  if (ValutSwitch(VaultOpt::TAG_SCENE_OUT) && c->sceneOut.object)
    LwNurbs::Write(op, *static_cast<const Nurbs<double>*>(c->sceneOut.object));
  // The test output is held by the tool, and OutNurbs may answer null, in which case nothing is
  // written.
  if (ValutSwitch(VaultOpt::TAG_TEST_OBJ) && c->testTool.object)
    if (Nurbs<double>* out = static_cast<EditNurbs<double>*>(c->testTool.object)->OutNurbs()) LwNurbs::Write(op, *out);
}

// Hands out the address of the live value, either the vault's index or an option cell, not a copy.
// Buttons have no value and get null.
void* GetValut(void*, unsigned long id) {
  switch (id) {
    case VALUT_ACTIVE:
      return &vault.active;
    case VALUT_WRITE_IN:
      return vault.count > 0 ? ValutSwitchValue(VaultOpt::TAG_SCENE_IN) : nullptr;
    case VALUT_WRITE_OUT:
      return vault.count > 0 ? ValutSwitchValue(VaultOpt::TAG_SCENE_OUT) : nullptr;
    case VALUT_WRITE_TEST: {
      VaultObj* c = vault.Active();
      // Stricter than the two switches above: the active case itself must hold a test tool, not
      // just the list some case.
      return c && c->testTool.object ? ValutSwitchValue(VaultOpt::TAG_TEST_OBJ) : nullptr;
    }
    default:
      return nullptr;
  }
}

// Answers 2 for a control that takes a value, even when the options are absent and nothing was
// stored, and 0 otherwise.
int SetValut(void*, unsigned long id, void* value) {
  if (!value) return 0;
  // Read only once the control is known.
  const auto v = [value] { return *static_cast<const int*>(value); };
  switch (id) {
    case VALUT_ACTIVE:
      // An index at or past the end falls back to the first case: with 3 cases, 5 becomes 0. On an
      // empty list 0 is stored too, and Active() still answers null.
      vault.active = v() < vault.count ? v() : 0;
      return 2;
    case VALUT_WRITE_IN:
    case VALUT_WRITE_OUT:
    case VALUT_WRITE_TEST:
      if (VaultOpt* o = ValutOptions()) {
        // Must come before the store below, so that the chosen switch ends with the new value
        // whatever the reset does to it.
        o->ResetWrite();
        // The tag is found by offset: VALUT_WRITE_OUT (0x8014) less VALUT_WRITE_IN (0x8013) gives
        // TAG_SCENE_IN + 1. The control ids and the option tags must therefore keep the same order
        // without gaps.
        if (int* s = o->Switch(VaultOpt::TAG_SCENE_IN + int(id - VALUT_WRITE_IN))) *s = v();
      }
      return 2;
    default:
      return 0;
  }
}

void ValutLoadAllFnc(LWXPanelID, int) {
  if (vault.count > 0) {
    if (sys.ObjDefer()->MessageOkCancel("Vault is already Loaded. Reload again?", "") == 0) return;
    // Read anew rather than appended: each case is listed once.
    vault.Reset();
    // The old index would otherwise select an unrelated case of the new list.
    vault.active = 0;
  }
  VaultOpt* o = ValutOptions();
  const char* root = o ? o->Root() : "";
  // An empty root is reported only when the options are damaged; otherwise the load below just
  // reads nothing.
  if (!*root && Opt::IsDamaged()) sys.ObjDefer()->MessageError(ValutLwPlugin::MSG_OPTIONS_DAMAGED, nullptr);
  vault.LoadValutObjRecur(root);
}

void ValutTestAllFnc(LWXPanelID, int) { vault.TestAll(); }

void ValutTestActiveFnc(LWXPanelID, int) { vault.TestActive(); }

void ValutOpenFolderFnc(LWXPanelID, int) {
  if (VaultObj* c = vault.Active()) SysIO::OpenFolder(c->path);
}

int vault_popupcount(void*) { return vault.count; }

const char* vault_popupname(void*, int index) {
  // Covers an empty slot as well as an index outside the list.
  if (index < 0 || index >= vault.count || !vault.items[index]) return nullptr;
  return vault.items[index]->path.Text();
}
