/*
 * Holds the parts of the edit servers that do not depend on the tool's type, so the templates in
 * the header stay thin. Panel rows are expanded into matching control and data tables, closed, and
 * passed to the common panel maker. The remaining functions serve the tool's zones and the drawn
 * result, and each accepts a missing tool, zone or result by doing nothing or returning null.
 */
#include "tools/edit/EditPlugin.h"

#include <memory>

#include "cells/Tag.h"
#include "cells/VaultObj.h"
#include "foundation/text/Path.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "tools/measure/MeasureOpt.h"
#include "view/ZoneKinds.h"

s_EditPanelTables::s_EditPanelTables(const s_EditPanelRow* lead, std::initializer_list<s_EditPanelRow> rows) {
  const auto add = [this](const s_EditPanelRow& r) {
    // Each row goes into both tables in the same step, so controls and data keep the same order
    // and length.
    controls.push_back({r.id, r.label, r.ctrlClass});
    data.push_back(r.dataType ? st_XPData{r.id, r.label, r.dataType}
                              : PanelDataRow({r.id, r.label, r.ctrlClass}));
  };
  if (lead) add(*lead);
  for (const s_EditPanelRow& r : rows) add(r);
  controls.push_back({0, nullptr, nullptr});
  data.push_back({0, nullptr, nullptr});
}

LWXPanelID MakeEditPanel(const st_LWXPanelFuncs*& funcs, LWXPanelID& panel, const s_EditPanel& tables) {
  funcs = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  panel = LwTool::MakePanel(tables.controls, tables.data, tables.hints, tables.get, tables.set);
  return panel;
}

LWXPanelID MakeEditPanel(const st_LWXPanelFuncs*& funcs, LWXPanelID& panel, const s_EditPanelTables& tables,
                         PanelHints& hints, XPGetFunc get, XPSetFunc set) {
  return MakeEditPanel(funcs, panel, {tables.controls.data(), tables.data.data(), hints.End(), get, set});
}

void BindEdgeChoice(EdgeTool& tool, Tag* cur, Tag* sur) {
  EdgeSelect* s = tool.Select();
  if (!s) return;
  if (cur) s->SetCurEdg(*cur);
  if (sur) s->SetSurEdg(*sur);
}

const EdgesZone* OnlyEdgesZone(const EditTool& tool) {
  const Zone* only = nullptr;
  for (int i = 0; i < tool.zones.count; ++i) {
    const Zone* z = tool.zones.items[i];
    if (!z) continue;
    // A second zone settles the answer at once; empty slots are not counted.
    if (only) return nullptr;
    only = z;
  }
  return only && only->CellSKey() == EdgesZone::SKEY ? static_cast<const EdgesZone*>(only) : nullptr;
}

void SelectAllEdges(EditTool* tool) {
  if (tool) tool->ProcessingAllToZones();
}

void SaveResultToVault(const BaseNurbsObject<double>* result) {
  if (!result) return;
  // The case made for this save is owned here and released on every return.
  std::unique_ptr<VaultObj> c(result->Vault());
  if (!c) return;
  const VaultOpt* o = g_opt.object ? g_opt.object->ChildAs<VaultOpt>(Opt::TAG_VAULT) : nullptr;
  Path<char> path(o ? o->Root() : "");
  path.JoinPath("FEATURE DISABLED IN RELEASE!");
  LwSysIO* io = sys.ObjDefer();
  const char* name = io->GetStringDialog("Case");
  if (!name || !name[0]) return;
  // The name is checked before it joins the path; a refused one shows the naming rule and saves
  // nothing.
  if (!IsEntryName(name)) {
    io->MessageError(ENTRY_NAME_REFUSED, ENTRY_NAME_RULE);
    return;
  }
  path.JoinPath(name);
  c->Save(path, *io);
}
