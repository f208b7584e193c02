#pragma once
// The frame of the edit-tool servers bound through LwPlugin<T>: the view panel built from a
// member's three tables, the common start of a build (the layer's NURBS object and the tool over
// it), the single edge zone an edge member builds from, the replaced result, and the select-all
// and vault-save actions. Members add their panel tables, get/set pair and build only.

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "tools/framework/EdgeTool.h"
#include "tools/framework/LwPlugin.h"
#include "tools/framework/PanelRows.h"

class EdgesZone;
class Tag;

// One control of a member's panel with the type of its value; without one, the type is what
// PanelDataRow derives from the control.
struct s_EditPanelRow {
  unsigned long id;
  const char* label;
  const char* ctrlClass;
  const char* dataType = nullptr;
};

// The button of the edge members, in front of their other controls; its value reads as an integer.
inline constexpr s_EditPanelRow kSelectAllEdgesRow = {0x8000, "Select All <ctrl-LMB>", "vButton", "integer"};

// The control and data tables of a panel, each ended by an all-zero row: the lead row (when
// given) first, then the rows.
struct s_EditPanelTables {
  std::vector<st_XPControl> controls;
  std::vector<st_XPData> data;

  s_EditPanelTables(const s_EditPanelRow* lead, std::initializer_list<s_EditPanelRow> rows);
};

// The principal view names in axis order 0 to 5, null-ended: the choice list of ground views.
inline constexpr const char* kViewAxisItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

// A member's panel: control and data tables ended by an all-zero row, hints ended by 0.
struct s_EditPanel {
  const st_XPControl* controls;
  const st_XPData* data;
  const uintptr_t* hints;
  XPGetFunc get;
  XPSetFunc set;
};

// A view panel over the tables, kept in funcs and panel; null when the host makes none.
LWXPanelID MakeEditPanel(const st_LWXPanelFuncs*& funcs, LWXPanelID& panel, const s_EditPanel& tables);
// The same over a member's tables and its hint list, which it closes.
LWXPanelID MakeEditPanel(const st_LWXPanelFuncs*& funcs, LWXPanelID& panel, const s_EditPanelTables& tables,
                         PanelHints& hints, XPGetFunc get, XPSetFunc set);

// The edge tool picks curve segments while cur is on and surface edges while sur is on; a null
// tag leaves that switch unlinked.
void BindEdgeChoice(EdgeTool& tool, Tag* cur, Tag* sur);

// The tool's only zone when it holds exactly one and it is an edge zone; else null.
const EdgesZone* OnlyEdgesZone(const EditTool& tool);

// Every edge the tool may pick offered to its zones; nothing without a tool.
void SelectAllEdges(EditTool* tool);

// The result's test case saved below the vault's path under a name the user gives; nothing
// without a result or a case, or when the user gives no name.
void SaveResultToVault(const BaseNurbsObject<double>* result);

// The NURBS object of the given layers (with its point topology and UV maps), read when missing.
template <class T>
void ReadEditLayer(LwPlugin<T>& p, st_MeshEditOp* op, int layers) {
  if (p.nurbs.object) return;
  auto* n = new LwNurbs(op, p.global, layers);
  n->AllocPntTopo();
  n->AllocUV(op, p.global);
  p.nurbs.object = n;
}

// The common start of a build: the layer's NURBS object and the tool over it, each made when
// missing. An edge tool's choice follows cur and sur.
template <class T>
void StartEditBuild(LwPlugin<T>& p, st_MeshEditOp* op, Tag* cur = nullptr, Tag* sur = nullptr) {
  ReadEditLayer(p, op, HS_LAYER_PRIMARY);
  if (!p.tool.object) {
    T* t = new T(*p.nurbs.object);
    if constexpr (std::is_base_of_v<EdgeTool, T>) BindEdgeChoice(*t, cur, sur);
    t->FocusOptTags();
    p.tool.object = t;
  }
}

// The previous result goes; r (may be null) is kept.
template <class T>
void ReplaceEditResult(LwPlugin<T>& p, BaseNurbsObject<double>* r) {
  p.drawn.ResetObj();
  p.drawn.object = r;
}

// The button actions of a member's static object.
template <auto& Inst>
void EditSelectAllFnc(LWXPanelID, int) {
  SelectAllEdges(Inst.tool.object);
}
template <auto& Inst>
void EditSaveToVaultFnc(LWXPanelID, int) {
  SaveResultToVault(Inst.drawn.object);
}

// The vault-save button hint: its control is one no panel has, so the action is reachable by id
// only.
inline constexpr unsigned long kEditVaultSaveId = 0x840E;
template <auto& Inst>
PanelHints& EditVaultSaveHint(PanelHints& hints) {
  return hints.Button(kEditVaultSaveId, &EditSaveToVaultFnc<Inst>);
}
