/*
 * Counts and labels what the user has picked. ReadStores turns the layer into a mesh of points and
 * surfaces, the pick tool groups picks on it into zones, and Compute walks those zones and writes
 * its findings to the options tree's information node. DrawInfo and the panel callbacks only read
 * the results from there, so a build must run before they show new picks. The per-zone arrays in
 * the node run in parallel, with one entry for each non-null zone in zone order.
 */
#include "tools/measure/MeshInfoTool.h"

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/measure/MeasureOpt.h"
#include "view/LwViewport.h"
#include "view/Zone.h"

namespace {

constexpr int kInfoTextMax = 128;
constexpr int kInfoChild = 64;  // the options tree's child "Info"

st_InfoData& InfoRec(void* inst) { return *static_cast<st_InfoData*>(inst); }

// Null while there is no options tree or no such child; each caller has to allow for that.
InfoOpt* InfoNode() {
  return g_opt.object ? g_opt.object->ChildAs<InfoOpt>(kInfoChild) : nullptr;
}

bool InfoSwitch(const InfoOpt& info, int tag) {
  const Tag* t = info.TagAt(tag);
  // A missing tag reads as switched off.
  return t && t->Int() != 0;
}

// Compares by text and passes over empty slots; Compute uses it to keep both its lists of names
// free of duplicates.
bool HasName(const Container<DynamicString<char>>& names, const DynamicString<char>& name) {
  for (int i = 0; i < names.count; ++i)
    if (names.items[i] && names.items[i]->IsEqual(name)) return true;
  return false;
}

Pnt<double> InfoLabel(const Vec3<double>& pos, int number) {
  Pnt<double> label;
  label.pos = pos;
  label.elemPntI = number;
  return label;
}

// The kind counter a surface adds to: 0 polygon, 1 flat surface, 2 NURBS surface, -1 none.
int InfoKind(const LwElements& store, const Surf& s) {
  // The element type is tested first because ReadStores has turned ordinary polygons into flat
  // surfaces; testing IsFSurf first could count them as flat surfaces.
  if (s.elem >= 0 && s.elem < store.polTypes.count && store.IsFace(s.elem)) return 0;
  if (s.IsFSurf()) return 1;
  if (s.IsNSurf()) return 2;
  return -1;
}

// The zone's text: its kind counts and points, then its materials, each piece cut at the limit.
void InfoZoneText(DynamicString<char>& text, const InfoOpt& info, int z) {
  // Empties the text, which DrawInfo reuses from zone to zone; what follows only appends.
  text.Printf(kInfoTextMax, "%s", "");
  if (InfoSwitch(info, InfoOpt::TAG_SHOW_GEOM)) {
    const int p = info.zonePolCount.items[z], f = info.zoneFSurCount.items[z], n = info.zoneNSurCount.items[z];
    // A lone surface is named without a number. One polygon with 4 points gives "[pol] 4[pnt] ",
    // while two polygons and a flat surface with 9 points give "2[pol] 1[fsur] 9[pnt] ".
    if (p + f + n == 1) {
      text.PrintfAdd(kInfoTextMax, "%s", p ? "[pol] " : f ? "[fsur] " : "[nsur] ");
    } else {
      if (p > 0) text.PrintfAdd(kInfoTextMax, "%d[pol] ", p);
      if (f > 0) text.PrintfAdd(kInfoTextMax, "%d[fsur] ", f);
      if (n > 0) text.PrintfAdd(kInfoTextMax, "%d[nsur] ", n);
    }
    text.PrintfAdd(kInfoTextMax, "%d[pnt] ", info.zonePntCount.items[z]);
  }
  if (InfoSwitch(info, InfoOpt::TAG_SHOW_MAT)) {
    const Container<DynamicString<char>>* names = info.zoneMaterials.items[z];
    for (int i = 0; names && i < names->count; ++i)
      text.PrintfAdd(kInfoTextMax, "<%s> ", names->items[i] ? names->items[i]->Text() : "");
  }
}

void DrawInfo(void* inst, st_LWWireDrawAccess* access) {
  st_InfoData& d = InfoRec(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  if (const InfoOpt* info = InfoNode()) {
    const Container<Zone>& zones = d.pickTool->zones;
    // A pick since the last build adds zones that build has not counted: only counted ones show.
    const int counted = info->zonePntCount.count;
    DynamicString<char> text;
    // Two indices, because Compute makes no entry for a null zone. With zones A, null, B the
    // results of B are at index 1 although its z is 2.
    for (int z = 0, shown = 0; z < zones.count && shown < counted; ++z) {
      if (!zones.items[z]) continue;
      InfoZoneText(text, *info, shown++);
      BBox<double> box;
      zones.items[z]->CalcBox(box);
      vp.DRAW_TEXT((box.min + box.max) * 0.5, text.Text(), 1);
    }
    // No switch is tested here: Compute fills each list only when its switch is on, so a
    // switched-off list is empty.
    const DynamicArray<Pnt<double>>* lists[2] = {&info->polLabels, &info->pntLabels};
    for (const DynamicArray<Pnt<double>>* labels : lists)
      for (int i = 0; i < labels->count; ++i) {
        text.Printf(kInfoTextMax, "%d", labels->items[i].elemPntI);
        vp.DRAW_TEXT(labels->items[i].pos, text.Text(), 1);
      }
  }
  // Drawn even without an information node, so the picks themselves stay visible.
  d.pickTool->Draw(vp, true, false);
  d.redraw = 0;
}

int DownInfo(void* inst, st_LWToolEvent* event) {
  st_InfoData& d = InfoRec(inst);
  const bool alternate = event && (event->flags & HS_TOOLF_ALT);
  LwScene* s = lw_scene.object;
  if (s && event) {
    LwViewport& vp = d.DownViewportM();
    vp.RefreshDown(event);
    s->event.Down(event, &vp);
    // A press with Alt still updates the event and the viewport but changes no pick.
    if (!alternate) d.pickTool->MouseDown(s->event, *s);
  }
  d.test = alternate ? 4 : 1;
  return 1;
}

void UpInfo(void* inst, st_LWToolEvent* event) {
  LwTool::Up(inst, event);
  st_InfoData& d = InfoRec(inst);
  // Set after the shared handler, so whatever it leaves in these two fields does not last.
  d.test = 1;
  d.redraw = 1;
}

}  // namespace

st_InfoData::st_InfoData() {
  lwElements = new LwElements();
  // Built from the bottom up, since each object takes a reference to the one before it.
  snap = new CSnap(*lwElements, options.ObjDefer()->snapOptions);
  pickTool = new PickSurfTool(*snap);
  // Each goes before what it was built over.
  Own(pickTool);
  Own(snap);
  Own(lwElements);
  pickTool->FocusOptTags();
  test = 1;
}

BTool* st_InfoData::ToolM() { return pickTool; }

// Defined here because turning a CSnap into a GObj needs the full class, which the header only
// declares.
GObj* st_InfoData::LayerObj() { return snap; }

void st_InfoData::ReadStores(st_MeshEditOp* op) {
  lwElements->AddLwMesh(0, 0, 0, op);
  snap->ResetGeom();
  snap->Alloc(true, false, true, true, false, false);
  Polys& mesh = snap->polys;
  // The conversion reads the polygons, so they may be emptied only afterwards. The
  // point-to-polygon table and the UV maps go with them, and Compute then finds everything it
  // counts among the surfaces.
  mesh.PolysToFSurf(nullptr);
  mesh.pols.Reset();
  mesh.topoPol.pntPols.Reset();
  mesh.uvMaps.Reset();
}

void st_InfoData::Compute(st_MeshEditOp* op) {
  InfoOpt* info = InfoNode();
  if (info) {
    info->ClearResults();
    const bool polIds = InfoSwitch(*info, InfoOpt::TAG_SHOW_POL_ID);
    const bool pntIds = InfoSwitch(*info, InfoOpt::TAG_SHOW_PNT_ID);
    const Polys& mesh = snap->polys;
    const int pntCount = mesh.pnts.pnts.count;
    DynamicArray<unsigned char> seen;
    if (!seen.ReAlloc(pntCount)) return;
    DynamicArray<int> zonePnts;
    if (!zonePnts.ReAllocMem(pntCount)) return;
    const Container<Zone>& zones = pickTool->zones;
    // Both tables are indexed by the result of InfoKind, so their order must stay polygon, flat
    // surface, NURBS surface.
    int32_t* totals[3] = {&info->polCount, &info->fsurCount, &info->nsurCount};
    DynamicArray<int>* perZone[3] = {&info->zonePolCount, &info->zoneFSurCount, &info->zoneNSurCount};
    for (int z = 0; z < zones.count; ++z) {
      if (!zones.items[z]) continue;
      Container<GeomPick<double>> picks;
      zones.items[z]->ExportPicks(picks);
      // Drops the previous zone's points while the array is used again.
      zonePnts.count = 0;
      // Each zone adds one entry to every per-zone array, even if none of its picks counts, so
      // that one index serves them all.
      for (DynamicArray<int>* a : perZone) a->Add(0, zones.count);
      info->zonePntCount.Add(0, zones.count);
      Container<DynamicString<char>>& names = info->zoneMaterials.AddEmptyM(zones.count);
      // Taken from the results and not from z, which runs ahead once a null zone has been skipped.
      const int zi = info->zonePntCount.count - 1;
      for (int k = 0; k < picks.count; ++k) {
        const GeomPick<double>* pick = picks.items[k];
        if (!pick || !pick->IsESurfPick()) continue;
        // A pick whose index lies outside the current surfaces is passed over.
        const int si = pick->ItemI();
        const Surf* s = si >= 0 && si < mesh.surfs.count ? mesh.surfs.items[si] : nullptr;
        if (!s) continue;
        // A surface of no known kind raises no counter, yet its points, label and material are
        // still taken in below.
        if (const int kind = InfoKind(*lwElements, *s); kind >= 0) {
          ++perZone[kind]->items[zi];
          ++*totals[kind];
        }
        if (polIds) {
          Vec3<double> c;
          s->CalcCenter(c);
          // The number shown is the surface's index in the mesh, not the host's polygon id.
          info->polLabels.Add(InfoLabel(c, si), picks.count);
        }
        // Collects points with repeats, as neighbouring surfaces share corners; the distinct ones
        // are counted after the loop.
        for (int ih = 0; ih < s->IhCount(); ++ih) s->ExportPnt(zonePnts, ih);
        // The material comes from the host, so the element must have a polygon id and the host
        // must offer the query.
        const bool hostPol = s->elem >= 0 && s->elem < lwElements->polIds.count && op->polygonInfo;
        const st_EDPolygonInfo* pi = hostPol ? op->polygonInfo(op->state, lwElements->polIds.items[s->elem]) : nullptr;
        if (pi && pi->surface) {
          DynamicString<char> name(pi->surface);
          if (!HasName(names, name)) names.AddOwned(new DynamicString<char>(name), 16);
        }
      }
      // Merges the zone's names into the panel's list, where a material used in several zones
      // appears once.
      for (int i = 0; i < names.count; ++i)
        if (names.items[i] && !HasName(info->materials, *names.items[i]))
          info->materials.AddOwned(new DynamicString<char>(*names.items[i]), 16);
      // Clears the flags of this zone's points only, so the array needs neither a first fill nor a
      // full wipe per zone. For points 4, 7, 4, 9 three flags are cleared and the next loop counts
      // 3.
      for (int i = 0; i < zonePnts.count; ++i) seen.items[zonePnts.items[i]] = 0;
      for (int i = 0; i < zonePnts.count; ++i) {
        unsigned char& flag = seen.items[zonePnts.items[i]];
        if (flag) continue;
        flag = 1;
        ++info->zonePntCount.items[zi];
      }
      // A sum over zones, so a point that belongs to two zones is counted in both.
      info->pntCount += info->zonePntCount.items[zi];
      if (pntIds)
        for (int i = 0; i < zonePnts.count; ++i)
          info->pntLabels.Add(InfoLabel(mesh.pnts.pnts.items[zonePnts.items[i]].pos, zonePnts.items[i]),
                              zonePnts.count);
    }
  }
  if (op->done) op->done(op->state, 0, 1);
}

int Activate_w_Info(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_InfoData>(version, global, local, PanelInfo);
  // On failure the code is passed on before local is read; the handlers below replace the shared
  // ones only in an activated tool.
  if (r != 0) return r;
  if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
    f->draw = DrawInfo;
    f->down = DownInfo;
    f->adjust = LwTool::AdjustUnlessAlt;
    f->up = UpInfo;
  }
  return 0;
}

LWXPanelID PanelInfo(void*) {
  static constexpr st_XPControl ctl[] = {{INFO_POL_COUNT, "Polygon Count", "integer"},
                                         {INFO_FSUR_COUNT, "Flat Surf Count", "integer"},
                                         {INFO_NSUR_COUNT, "Nurbs Surf Count", "integer"},
                                         {INFO_PNT_COUNT, "Points Count", "integer"},
                                         {INFO_MATERIALS, "Materials", "iPopChoice"},
                                         {INFO_SHOW_GEOM, "Show Geom Info", "iBoolean"},
                                         {INFO_SHOW_MAT, "Show Materials", "iBoolean"},
                                         {0, nullptr, nullptr}};
  static constexpr auto cdata = PanelRows(ctl);
  PanelHints hints;
  hints.Popup(INFO_MATERIALS, &get_info_surfcount, &get_info_surfname).Divider(INFO_MATERIALS);
  return LwTool::MakePanel(ctl, cdata, hints.End(), GetInfo, SetInfo);
}

void* GetInfo(void* inst, unsigned long vid) {
  InfoOpt* info = InfoNode();
  if (!inst || !info) return nullptr;
  switch (vid) {
    case INFO_POL_COUNT: return &info->polCount;
    case INFO_FSUR_COUNT: return &info->fsurCount;
    case INFO_NSUR_COUNT: return &info->nsurCount;
    case INFO_PNT_COUNT: return &info->pntCount;
    case INFO_MATERIALS: {
      // Static because the panel receives its address, which has to outlive the call. It holds the
      // last valid index, 2 for three materials, and an empty list gives null instead.
      static int material_item;
      material_item = info->materials.count - 1;
      return info->materials.count > 0 ? &material_item : nullptr;
    }
    case INFO_SHOW_GEOM: return info->TagAt(InfoOpt::TAG_SHOW_GEOM)->IntM();
    case INFO_SHOW_MAT: return info->TagAt(InfoOpt::TAG_SHOW_MAT)->IntM();
    default: return nullptr;
  }
}

int SetInfo(void* inst, unsigned long vid, void* value) {
  if (!inst) return HS_XPRC_NONE;
  InfoOpt* info = InfoNode();
  switch (vid) {
    // Results cannot be set from the panel: the value is ignored, but the call still ends in
    // PanelSet.
    case INFO_POL_COUNT:
    case INFO_FSUR_COUNT:
    case INFO_NSUR_COUNT:
    case INFO_PNT_COUNT:
    case INFO_MATERIALS: break;
    case INFO_SHOW_GEOM:
    case INFO_SHOW_MAT: {
      const int tag = vid == INFO_SHOW_GEOM ? InfoOpt::TAG_SHOW_GEOM : InfoOpt::TAG_SHOW_MAT;
      // Through IntDirt and not IntM, so that the tag is marked as changed.
      int* v = info ? info->TagAt(tag)->IntDirt() : nullptr;
      if (v && value) *v = *static_cast<const int*>(value);
      break;
    }
    // An unknown id is refused without reaching PanelSet.
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}

int get_info_surfcount(void*) {
  const InfoOpt* info = InfoNode();
  return info ? info->materials.count : 0;
}

const char* get_info_surfname(void*, int i) {
  const InfoOpt* info = InfoNode();
  if (!info || i < 0 || i >= info->materials.count) return nullptr;
  const DynamicString<char>* name = info->materials.items[i];
  // An empty slot shows as a blank entry; null is kept for an index outside the list or a missing
  // node.
  return name && name->Text() ? name->Text() : "";
}
