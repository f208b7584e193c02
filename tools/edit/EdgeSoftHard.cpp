/*
 * Turns picked edges into soft zones and rebuilds the layer's surfaces around them. A pick reaches
 * the tool, which lets an existing zone take it or makes a new zone; a build then lists the zones
 * as shared edges and hands them to the softening edit with the options. The panel reads and
 * writes those same options through their tags, so the next build sees a changed switch without
 * any copy in between.
 */
#include "tools/edit/EdgeSoftHard.h"

#include "cells/Tag.h"
#include "nurbs/edits/SoftNurbs.h"
#include "options/Opt.h"
#include "tools/edit/EditPlugin.h"
#include "view/ZoneKinds.h"

EdgeSoftHardLwPlugin EdgeSoftHard_lw_plugin;

SoftTool::SoftTool(Nurbs<double>& n) : EditTool(n) {}
SoftTool::~SoftTool() {}
unsigned long long SoftTool::BaseCellSKeyStat() { return EditTool::SKEY; }
unsigned long long SoftTool::BaseCellSKey() const { return EditTool::SKEY; }
unsigned long long SoftTool::CellSKey() const { return SKEY; }
const char* SoftTool::CellName() const { return "SoftTool"; }

int SoftTool::AddPickToZones(const GeomPick<double>& p, int step) {
  // The first zone that accepts a grid surface ends the search and its index is returned; -1 says
  // that nothing took the pick.
  if (p.IsGSurfPick()) {
    for (int i = 0; i < zones.count; ++i)
      if (zones.items[i] && zones.items[i]->AddPick(p) >= 0) return i;
    return -1;
  }
  const Nurbs<double>* n = nurbs.Obj();
  if (!n || !p.IsEdgI() || !p.IsESurfPick()) return -1;
  Vec2<EdgTopo> pair(EdgTopo{}, EdgTopo{});
  // Softening works on two sides, so an edge whose incidence count is not 2, such as an open
  // border, makes no zone.
  if (n->CalcEdgIncidEtpMax2(pair, EdgTopo{p.ItemI(), p.Ih(), p.EdgI(), -1}) != 2) return -1;
  if (!SoftZone::IsValidShaEdg(*n, pair)) return -1;
  zones.AddOwned(static_cast<Zone*>(new SoftZone(*this, pair)), step);
  return zones.count - 1;
}

void SoftTool::CalcShEdg(DynamicArray<ShEdg<double>>& out) const {
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    // The class key is compared before the cast, because the list holds plain Zone pointers.
    if (!z || z->CellSKey() != SoftZone::SKEY) continue;
    const auto& s = static_cast<const SoftZone&>(*z);
    ShEdg<double> e;
    e.soft0 = s.side0;
    e.soft1 = s.side1;
    e.etp0 = s.edges.x;
    e.etp1 = s.edges.y;
    out.Add(e, zones.count);
  }
}

namespace {

SoftOpt* SoftOptions() { return g_opt.object ? g_opt.object->ChildAs<SoftOpt>(Opt::TAG_SOFT_EDG) : nullptr; }

// The panel's ids follow the options' tags in order.
Tag* SoftOptTag(unsigned long id) {
  SoftOpt* o = SoftOptions();
  // Id 0x8002 gives tag 2; an id outside the four switches, or missing options, gives null.
  return o && id >= SOFT_RESET_WGHT && id <= SOFT_SHOW_WGHT ? o->TagAt(int(id - SOFT_RESET_WGHT)) : nullptr;
}

}  // namespace

int EdgeSoftHardActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<SoftTool>::ActivateServer(EdgeSoftHard_lw_plugin, version, global, local, serverData);
}

LWXPanelID EdgeSoftHardLwPlugin::Panel() {
  PanelHints hints;
  hints.Divider(SOFT_RESET_WGHT);
  static const s_EditPanelTables t(nullptr, {{SOFT_RESET_WGHT, "Reset Weights", "iBoolean"},
                                             {SOFT_SHOW_NORM, "Show Normals", "iBoolean"},
                                             {SOFT_SHOW_TAN, "Show Tangents", "iBoolean"},
                                             {SOFT_SHOW_WGHT, "Show Weights", "iBoolean"}});
  return MakeEditPanel(xpanel, panel, t, hints, GetEdgeSoftHard, SetEdgeSoftHard);
}

void EdgeSoftHardLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  StartEditBuild(*this, op);
  const SoftOpt* o = SoftOptions();
  if (!o) {
    ReplaceEditResult(*this, nullptr);
    return;
  }
  DynamicArray<ShEdg<double>> shared;
  tool.object->CalcShEdg(shared);
  // The edit is written to the mesh first and then kept as the drawn result in place of the
  // previous one.
  auto* edit = new SoftNurbs<double>(*nurbs.object, shared, *o);
  LwNurbs::WriteRemove(op, *edit);
  ReplaceEditResult(*this, edit);
}

void* GetEdgeSoftHard(void*, unsigned long id) {
  Tag* t = SoftOptTag(id);
  return t ? t->IntM() : nullptr;
}

int SetEdgeSoftHard(void*, unsigned long id, void* value) {
  if (id < SOFT_RESET_WGHT || id > SOFT_SHOW_WGHT) return 0;
  Tag* t = SoftOptTag(id);
  if (int* s = t && value ? t->IntDirt() : nullptr) *s = *static_cast<const int*>(value);
  return 2;
}
