/*
 * Gives each connected piece of the selected faces its own random UV change and serves the numeric
 * panel that sets how large the change may be. The ranges live only in the option cells: SetSpray
 * writes them, GetSpray hands out their addresses, and each build reads them again through
 * RandUvOptRanges. BuildRand starts from the instance's store, takes the pieces from the object
 * over it, changes each piece's map in place and writes it back. Activation runs the shared setup
 * first and then puts three callbacks of its own into the tool's table.
 */
#include "tools/uv/UvRandomTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "hostsdk/ids.h"
#include "math/RandomSeam.h"
#include "mesh/cut/CutEdg.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"
#include "tools/uv/UVOpt.h"

namespace {

enum : unsigned long { ID_POS_U = 0x8000, ID_POS_V = 0x8001, ID_ROTATE = 0x8002, ID_SCALE = 0x8003 };

st_UvRandData& RandOf(void* inst) { return *static_cast<st_UvRandData*>(inst); }

// The "RandUV" value a panel id names; null for another id or without the options.
DblCell* SprayCell(unsigned long id) {
  // The four ids are consecutive, so subtracting the first gives the option tag: 0x8002 gives tag
  // 2. A new id has to keep both the run and the order of the tags.
  if (id < ID_POS_U || id > ID_SCALE) return nullptr;
  Tag* t = RandUVOptTag(int(id - ID_POS_U));
  Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<DblCell*>(c) : nullptr;
}

// The tag becomes an id only for SprayCell to turn it back, so one check of range and cell kind
// serves both the panel and the build. A missing cell gives 0, which means no change from that
// range.
double SprayValue(int tag) {
  const DblCell* c = SprayCell(ID_POS_U + unsigned(tag));
  return c ? c->value : 0;
}

}  // namespace

s_RandUvRanges RandUvOptRanges() {
  s_RandUvRanges r;
  r.posU = SprayValue(RandUVOpt::TAG_POS_U);
  r.posV = SprayValue(RandUVOpt::TAG_POS_V);
  r.rotate = SprayValue(RandUVOpt::TAG_ROTATE);
  r.scale = SprayValue(RandUVOpt::TAG_SCALE);
  return r;
}

void RandomizePieceUv(UVMapD& map, const DynamicArray<int>& pols, const s_RandUvRanges& r) {
  DynamicArray<int> used;
  DynamicArray<bool> seen;
  map.CalcObjUv(used, seen, pols);
  // Stretches one draw over the range: with posU 0.1 a draw of 0.75 gives 2 * 0.1 * 0.75 - 0.1 =
  // 0.05. Each draw stands in its own statement, which fixes their order.
  const double du = 2 * r.posU * RandomUnit() - r.posU;
  const double dv = 2 * r.posV * RandomUnit() - r.posV;
  for (int k = 0; k < used.count; ++k) map.values.items[used.items[k]] += Vec2<double>(du, dv);
  map.values.AritmeticRotAcw(2 * r.rotate * RandomUnit() - r.rotate, used);
  double s = 2 * r.scale * RandomUnit() - r.scale + 1;
  // A range above 1 can take the factor below zero: scale 1.5 with a draw of 0 gives -0.5.
  // Stopping at 0 shrinks the piece to a point instead of mirroring it.
  if (s < 0) s = 0;
  for (int k = 0; k < used.count; ++k) {
    Vec2<double>& v = map.values.items[used.items[k]];
    // The offset is already in the value, so it is scaled too: without a turn, 0.5 moved by 0.05
    // and scaled by 0.9 ends at 0.495.
    v = v * s;
  }
}

st_UvRandData::st_UvRandData() {
  store = new LwElements();
  object = Own(new GObj(*store));
  Own(store);  // the object goes before the store it reads
  test = 1;
}

void st_UvRandData::ReadStores(st_MeshEditOp* op) { store->AddLwMesh(1, HS_FACE, SnapLayers(), op); }

void st_UvRandData::Compute(st_MeshEditOp* op) { BuildRand(*this, op); }

void BuildRand(st_UvRandData& d, st_MeshEditOp*) {
  // Cleared before the early returns, so a build that finds no wrap object or no current map also
  // leaves the mark at 0.
  d.test = 0;
  if (!lw_wrap.object) return;
  d.store->BuildBegin(*lw_wrap.object);
  GObj& o = *d.object;
  o.ResetGeom();
  o.Alloc(OBJ_ALLOC_VOLUMES | OBJ_ALLOC_UV);
  const char* name = get_active_UVmap_name();
  if (!name) return;
  // Read once before the loop, so all pieces of a build share the same ranges and differ only by
  // their draws.
  const s_RandUvRanges ranges = RandUvOptRanges();
  for (int j = 0; j < o.volumes.objects.count; ++j) {
    CutEdg* piece = o.volumes.objects.items[j];
    UVMapD* map = piece ? piece->uvMaps.Map(piece->uvMaps.FindMap(name)) : nullptr;
    if (!map) continue;
    DynamicArray<int> all;
    // Lists the polygons by their position within the piece, 0 to count - 1, while WriteUv below
    // gets the piece's own pols array.
    for (int k = 0; k < piece->pols.count; ++k) all.Add(k, piece->pols.count);
    RandomizePieceUv(*map, all, ranges);
    d.store->WriteUv(piece->pols, piece->uvMaps, nullptr);
  }
}

int DownRand(void*, st_LWToolEvent*) { return 0; }

int AdjustRand(void*, st_LWToolEvent*, int i) { return i; }

void EventRand(void* inst, int code) {
  if (code < 0 || code > 3) return;
  st_UvRandData& d = RandOf(inst);
  // Sets again the mark that BuildRand clears; a build that follows draws new numbers even if the
  // ranges are unchanged.
  d.test = 1;
  d.redraw = 3;
}

void* GetSpray(void*, unsigned long id) {
  DblCell* c = SprayCell(id);
  return c ? &c->value : nullptr;
}

int SetSpray(void* inst, unsigned long id, void* value) {
  DblCell* c = SprayCell(id);
  if (!inst || !c || !value) return HS_XPRC_NONE;
  // The tag needs no null check: SprayCell has just found its cell through the same tag.
  RandUVOptTag(int(id - ID_POS_U))->Dirty();
  c->value = *static_cast<const double*>(value);
  return LwTool::PanelSet(inst);
}

LWXPanelID PanelUvRand(void*) {
  static constexpr st_XPControl controls[] = {{ID_POS_U, "Pos U", "percent"},
                                              {ID_POS_V, "Pos V", "percent"},
                                              {ID_ROTATE, "Rotate", "angle"},
                                              {ID_SCALE, "Scale", "percent"},
                                              {0, nullptr, nullptr}};
  static constexpr auto data = PanelRows(controls);
  static const uintptr_t noHints[] = {0};
  return LwTool::MakePanel(controls, data, noHints, GetSpray, SetSpray);
}

int Activate_UvRandom(int version, HostGlobalFunc global, void* local, void*) {
  // Has to come first: the code below relies on a successful activation when it treats local as
  // the mesh edit tool and replaces entries of its function table.
  const int r = ActivateLwTool<st_UvRandData>(version, global, local, PanelUvRand);
  if (r != 0) return r;
  if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
    f->event = EventRand;
    f->down = DownRand;
    f->adjust = AdjustRand;
  }
  return 0;
}
