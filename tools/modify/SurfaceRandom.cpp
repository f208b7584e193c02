/*
 * Gives polygons or connected pieces a surface drawn at random from up to kSurfRndSlots slots,
 * each with a share, a surface choice and a colour. The command fills a record, assigns once and
 * opens the panel; each accepted panel event then reads the changed control, shows and saves the
 * values, undoes the last assignment and assigns anew. The callbacks reach the record through
 * p_surfRand and the panel through two namespace globals, so these must be set before the panel
 * opens. Mode, count, seed and colours live in the options; shares and surface choices last only
 * as long as the record.
 */
#include "tools/modify/SurfaceRandom.h"

#include <algorithm>
#include <cmath>

#include "document/GObj.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "hostsdk/globals.h"
#include "math/RandomSeam.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PanelRows.h"

// Points to the record on the stack of Activate_w_SurfaceRandom and is null outside that call, so
// each function that uses it tests it first.
st_SurfaceRandomData* p_surfRand = nullptr;

namespace surface_random_detail {

constexpr const char* kSurfRndOneLayer = "Select only one foreground layer!";
constexpr const char* kSurfRndNewEntry = "(new surface)";
constexpr const char* kSurfRndNoSlot = "----";
constexpr const char* kSurfRndUndo = "UNDO";
// Host builds after this one show the colour controls themselves.
constexpr int kSurfRndLastColorBuild = 2847;

const st_LWXPanelFuncs* surfrnd_xpanel = nullptr;
// Set only while the panel is open; SetSurfacePanel and ReadSurfacePanel do nothing without it.
LWXPanelID surfrnd_panel = nullptr;

// The options' colour of slot: three doubles from the first slot's.
double* SurfRndOptColor(OPTIONS& o, int slot) { return &o.d1584 + 3 * slot; }

// Fills all kSurfRndSlots entries whatever the count, so out must have room for them.
void SurfRndColours(OPTIONS& o, Vec3<double>* out) {
  for (int k = 0; k < kSurfRndSlots; ++k) {
    const double* c = SurfRndOptColor(o, k);
    out[k] = Vec3<double>(c[0], c[1], c[2]);
  }
}

// The BaseColor storage of a surface of the current object, or null when it does not exist.
double* SurfRndBaseColor(const char* name) {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  if (!sf || !sf->byName || !sf->getFlt || !name) return nullptr;
  const char* object = q && q->object ? q->object() : nullptr;
  LWSurfaceID* list = sf->byName(name, object);
  // Takes the first surface of that name. RefreshSceneColors writes through the returned pointer.
  return list && list[0] ? sf->getFlt(list[0], HS_SURF_BASECOLOR) : nullptr;
}

void SurfRndUndo() {
  st_LWModCommand* cmd = localm;
  if (cmd && cmd->evaluate) cmd->evaluate(cmd->data, kSurfRndUndo);
}

// Takes back the last assignment, only when it is the host's last undo step: an undo after a
// refused or empty edit would take back the user's own work.
void SurfRndTakeBack(st_SurfaceRandomData& rec) {
  if (!rec.kept) return;
  SurfRndUndo();
  rec.kept = false;
}

// Entry index of the surface list shown by the chooser of slot; "----" for a slot beyond the count.
const char* SurfRndPopName(int slot, int index) {
  const st_SurfaceRandomData* rec = p_surfRand;
  if (!rec || index < 0 || index >= rec->surfList.count) return nullptr;
  const OPTIONS* o = options.object;
  // The first two slots are always in use, as the count is at least 2. With a count of 3, slot 2
  // shows names and slots 3 and 4 show "----".
  if (slot >= 2 && (!o || o->i1580 <= slot)) return kSurfRndNoSlot;
  const DynamicString<char>* name = rec->surfList.items[index];
  return name ? name->Text() : "";
}

}  // namespace surface_random_detail

namespace srf = surface_random_detail;

st_SurfaceRandomData::st_SurfaceRandomData() {
  elements = new LwElements();
  obj = new GObj(*elements);
  // Room for every slot is taken once; RefreshCount_SurfaceRandom later changes only the counts
  // and still writes all the entries.
  if (!slotSurf.ReAllocMem(kSurfRndSlots) || !slotRatio.ReAllocMem(kSurfRndSlots)) return;
  for (int k = 0; k < kSurfRndSlots; ++k) {
    slotSurf.items[k] = 0;
    slotRatio.items[k] = 0;
    auto* name = new DynamicString<char>();
    name->Printf(16, "new surface %d", k + 1);
    newNames.AddOwned(name, kSurfRndSlots);
  }
}

st_SurfaceRandomData::~st_SurfaceRandomData() {
  // Goes first because obj was built over elements.
  delete obj;
  delete elements;
}

// Index 0 is the "(new surface)" entry. An index outside the list, or an entry without a name,
// also answers 0, so a stale choice falls back to a new surface.
int st_SurfaceRandomData::SlotSurf(int slot) const {
  const int k = slot >= 0 && slot < slotSurf.count ? slotSurf.items[slot] : 0;
  return k > 0 && k < surfList.count && surfList.items[k] ? k : 0;
}

// A chosen list entry gives its own name, else the slot's "new surface" name; null only for a slot
// without one.
const char* st_SurfaceRandomData::SlotName(int slot) const {
  const int k = SlotSurf(slot);
  if (k > 0) return surfList.items[k]->Text();
  return slot >= 0 && slot < newNames.count ? newNames.items[slot]->Text() : nullptr;
}

bool st_SurfaceRandomData::SurfaceRandom(int mode, int seed, Vec3<double>* colours) {
  // Cleared before anything can fail, so a refused edit leaves nothing to take back. The caller
  // has to undo the previous assignment before this call, since the mark for it is lost here.
  kept = false;
  st_LWModCommand* cmd = localm;
  st_MeshEditOp* op = cmd && cmd->editBegin ? cmd->editBegin(0, 0, 1) : nullptr;
  if (!op) return false;
  // Every edit reads again: the ids of the last read belong to a finished edit.
  elements->AddLwMesh(1, LW_FACE, 0, op);
  RandomSeed(unsigned(seed));
  // The object is reused from run to run, so geometry from the previous read is dropped before the
  // volumes are built again.
  obj->ResetGeom();
  // The slot whose running share first exceeds r, or -1.
  const auto pick = [this](double r) {
    // With shares 0.5, 0.3 and 0.2 and r = 0.6 the sum runs 0.5, then 0.8, which gives slot 1. The
    // strict comparison keeps a slot with share 0 from being chosen.
    double sum = 0;
    for (int k = 0; k < slotRatio.count; ++k)
      if ((sum += slotRatio.items[k]) > r) return k;
    // Reached when rounding leaves the total at or just below r; assign then leaves the element's
    // surface as it is.
    return -1;
  };
  int assigned = 0;
  const auto assign = [&](int elem, int slot) {
    // elem is an index into polIds, not a polygon id, hence the range test before the lookup.
    if (slot < 0 || elem < 0 || elem >= elements->polIds.count || !op->setPolygonSurface) return;
    // Counts only assignments the host reports as done; kept depends on this number.
    assigned += op->setPolygonSurface(op->state, elements->polIds.items[elem], SlotName(slot)) != 0;
  };
  if (mode == 0) {
    obj->AllocVolumesUV(true, false);
    for (int i = 0; i < elements->polIds.count; ++i) assign(i, pick(RandomFraction()));
  } else if (mode == 1) {
    obj->AllocVolumesUV(false, false);
    const Container<CutEdg>& volumes = obj->volumes.objects;
    for (int v = 0; v < volumes.count; ++v) {
      // Drawn before the null test, so each entry uses exactly one draw, and all polygons of a
      // piece share its slot.
      const int slot = pick(RandomFraction());
      if (!volumes.items[v]) continue;
      const CutEdg& vol = *volumes.items[v];
      for (int k = 0; k < vol.pols.count; ++k)
        if (vol.pols.items[k]) assign(vol.pols.items[k]->elem, slot);
    }
  }
  // The edit is closed before the colours are set, because RefreshSceneColors looks up surfaces
  // that this edit may have created.
  if (op->done) op->done(op->state, 0, 0);
  // An edit that assigned nothing must not be undone later, as the undo would then hit an earlier
  // step.
  kept = assigned > 0;
  RefreshSceneColors(colours);
  return true;
}

void st_SurfaceRandomData::RefreshSceneColors(Vec3<double>* colours) {
  if (!colours) return;
  for (int k = 0; k < slotSurf.count && k < kSurfRndSlots; ++k) {
    // Slots set to an existing surface are passed over, so its colour stays as the user has it.
    if (SlotSurf(k) != 0) continue;
    double* rgb = srf::SurfRndBaseColor(newNames.items[k]->Text());
    // Null when no such surface exists, for instance when no element drew this slot.
    if (!rgb) continue;
    rgb[0] = colours[k].x, rgb[1] = colours[k].y, rgb[2] = colours[k].z;
  }
}

int Activate_w_SurfaceRandom(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  localm = static_cast<st_LWModCommand*>(local);
  LoadOptions(options, g_opt);
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(srf::kSurfRndOneLayer, nullptr);
    return 0;
  }
  OPTIONS* o = options.object;
  if (!o) return 0;
  st_SurfaceRandomData rec;
  // Set before RefreshCount_SurfaceRandom, which fills the record through this pointer.
  p_surfRand = &rec;
  RefreshCount_SurfaceRandom(o->i1580);
  // Must be the first entry, since index 0 means a new surface in SlotSurf.
  rec.surfList.AddOwned(new DynamicString<char>(srf::kSurfRndNewEntry), 16);
  // Read before the first assignment, so surfaces made by this command do not appear in the
  // choosers.
  const int surfaces = get_surfcount(nullptr);
  for (int i = 0; i < surfaces; ++i) rec.surfList.AddOwned(new DynamicString<char>(get_surfname(nullptr, i)), 16);
  Vec3<double> colours[kSurfRndSlots];
  srf::SurfRndColours(*o, colours);
  rec.SurfaceRandom(o->i1576, o->i1556, colours);
  PanelSurfaceRandom();
  // The panel has closed by now; cleared before rec goes out of scope so that no pointer to it
  // remains.
  p_surfRand = nullptr;
  return 0;
}

// Clamps the count, stores it in the options even without a record, and resets all slots to new
// surfaces with equal shares: a count of 4 gives four shares of 0.25 and 0 for the fifth.
void RefreshCount_SurfaceRandom(int count) {
  st_SurfaceRandomData* rec = p_surfRand;
  OPTIONS* o = options.object;
  count = std::clamp(count, 2, kSurfRndSlots);
  if (o) o->i1580 = count;
  if (!rec) return;
  rec->slotSurf.count = rec->slotRatio.count = count;
  for (int k = 0; k < kSurfRndSlots; ++k) {
    rec->slotSurf.items[k] = 0;
    rec->slotRatio.items[k] = k < count ? 1.0 / count : 0.0;
  }
}

// Keeps the shares adding up to 1 after one was changed: the changed slot holds its value and the
// others divide the rest.
void RefreshRatio_SurfaceRandom(int slot) {
  st_SurfaceRandomData* rec = p_surfRand;
  if (!rec || slot < 0 || slot >= kSurfRndSlots) return;
  double* share = rec->slotRatio.items;
  const int n = rec->slotRatio.count;
  // A slot beyond the count gets no share, and the others stay untouched.
  if (slot >= n) {
    share[slot] = 0;
    return;
  }
  const double a = std::isnan(share[slot]) ? 0.0 : std::clamp(share[slot], 0.0, 1.0);
  share[slot] = a;
  double s = 0;
  for (int k = 0; k < n; ++k)
    if (k != slot) s += share[k];
  for (int k = 0; k < n; ++k) {
    if (k == slot) continue;
    // The others keep their proportions: from 0.5, 0.3, 0.2 with the first set to 0.6, s is 0.5
    // and they become 0.24 and 0.16. If they were all 0, they split the rest evenly. The count is
    // at least 2, so n - 1 is not 0.
    share[k] = s != 0 && std::isfinite(s) ? share[k] * (1 - a) / s : (1 - a) / (n - 1);
  }
  for (int k = n; k < kSurfRndSlots; ++k) share[k] = 0;
}

// Answers with the options' colour for a new surface and the host's own for an existing one, or
// null when that has none to give.
const double* GetSurfaceColor(int slot) {
  const st_SurfaceRandomData* rec = p_surfRand;
  OPTIONS* o = options.object;
  if (!rec || !o || slot < 0 || slot >= kSurfRndSlots) return nullptr;
  if (rec->SlotSurf(slot) == 0) return srf::SurfRndOptColor(*o, slot);
  return srf::SurfRndBaseColor(rec->SlotName(slot));
}

int PopCnt_surfrandINDEX(void*) { return p_surfRand ? p_surfRand->surfList.count : 0; }
// Serves slots 0 and 1 alike, as neither ever shows "----". The functions below carry the surface
// number of the panel, one more than the slot they pass.
const char* PopFnc_surfrandINDEX(void*, int index) { return srf::SurfRndPopName(0, index); }
const char* PopFnc_surfrandINDEX3(void*, int index) { return srf::SurfRndPopName(2, index); }
const char* PopFnc_surfrandINDEX4(void*, int index) { return srf::SurfRndPopName(3, index); }
const char* PopFnc_surfrandINDEX5(void*, int index) { return srf::SurfRndPopName(4, index); }

void SetSurfacePanel() {
  const st_LWXPanelFuncs* xp = srf::surfrnd_xpanel;
  LWXPanelID panel = srf::surfrnd_panel;
  st_SurfaceRandomData* rec = p_surfRand;
  OPTIONS* o = options.object;
  if (!xp || !xp->formSet || !panel || !rec || !o) return;
  xp->formSet(panel, SURFRND_MODE, &o->i1576);
  xp->formSet(panel, SURFRND_COUNT, &o->i1580);
  xp->formSet(panel, SURFRND_SEED, &o->i1556);
  // The colour controls are filled only up to this host build; later ones are left alone.
  const bool colours = sys.object && sys.object->LwBuildVersion() <= srf::kSurfRndLastColorBuild;
  static double blackColor[3] = {0, 0, 0};
  static double zeroRatio = 0;
  for (int k = 0; k < kSurfRndSlots; ++k) {
    // A slot beyond the count shows ratio 0 and black, and its surface chooser is not set.
    const bool used = k < o->i1580 && k < rec->slotRatio.count;
    if (used) xp->formSet(panel, SurfRndSurfId(k), &rec->slotSurf.items[k]);
    xp->formSet(panel, SurfRndRatioId(k), used ? &rec->slotRatio.items[k] : &zeroRatio);
    if (!colours) continue;
    double shown[3] = {0, 0, 0};
    const double* c = used ? GetSurfaceColor(k) : blackColor;
    if (c) std::copy(c, c + 3, shown);
    xp->formSet(panel, SurfRndColorId(k), c ? shown : nullptr);
  }
}

void ReadSurfacePanel(unsigned long cid) {
  const st_LWXPanelFuncs* xp = srf::surfrnd_xpanel;
  LWXPanelID panel = srf::surfrnd_panel;
  st_SurfaceRandomData* rec = p_surfRand;
  OPTIONS* o = options.object;
  if (!xp || !xp->formGet || !panel || !rec || !o) return;
  const void* value = xp->formGet(panel, cid);
  if (!value) return;
  // Two views of one untyped value; only the one that fits the control cid may be read.
  const int* i = static_cast<const int*>(value);
  const double* d = static_cast<const double*>(value);
  if (cid == SURFRND_SEED) o->i1556 = std::max(*i, 0);
  else if (cid == SURFRND_MODE) o->i1576 = *i;
  else if (cid == SURFRND_COUNT) RefreshCount_SurfaceRandom(*i);
  for (int k = 0; k < kSurfRndSlots; ++k) {
    if (cid == SurfRndSurfId(k) && k < rec->slotSurf.count) {
      // Stored unchecked, since SlotSurf tests the index at each use.
      rec->slotSurf.items[k] = *i;
    } else if (cid == SurfRndRatioId(k)) {
      if (std::isnan(*d)) return;
      // The new share must be in place before the others are rescaled around it.
      rec->slotRatio.items[k] = std::clamp(*d, 0.0, 1.0);
      RefreshRatio_SurfaceRandom(k);
    } else if (cid == SurfRndColorId(k)) {
      // Goes to the options only; it reaches a surface in the next run, and only if the slot makes
      // a new one.
      std::copy(d, d + 3, srf::SurfRndOptColor(*o, k));
    }
  }
}

void EventSurfaceRandom(LWXPanelID, unsigned long cid, unsigned long, int event) {
  st_SurfaceRandomData* rec = p_surfRand;
  OPTIONS* o = options.object;
  if (!(event & 2) || !rec || !o) return;
  // Reading comes first, as it may change other shares too, and SetSurfacePanel then shows them
  // all. The old assignment is undone before the new one, so a single undo step remains.
  ReadSurfacePanel(cid);
  SetSurfacePanel();
  SaveOptions(options, g_opt);
  srf::SurfRndTakeBack(*rec);
  Vec3<double> colours[kSurfRndSlots];
  srf::SurfRndColours(*o, colours);
  rec->SurfaceRandom(o->i1576, o->i1556, colours);
}

void PanelSurfaceRandom() {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  srf::surfrnd_xpanel = xp;
  if (!xp || !xp->create || !p_surfRand) return;
  // The ids must agree with SurfRndSurfId, SurfRndRatioId and SurfRndColorId, by which the panel
  // functions address the rows of a slot.
  static constexpr st_XPControl controls[] = {
      {SURFRND_MODE, "Mode", "iChoice"},      {SURFRND_COUNT, "Count", "integer"},
      {SURFRND_SEED, "Seed", "integer"},      {0x8010, "Surface 1", "iPopChoice"},
      {0x8013, "Color", "color"},             {0x8012, "Ratio", "percent"},
      {0x8020, "Surface 2", "iPopChoice"},    {0x8023, "Color", "color"},
      {0x8022, "Ratio", "percent"},           {0x8030, "Surface 3", "iPopChoice"},
      {0x8033, "Color", "color"},             {0x8032, "Ratio", "percent"},
      {0x8040, "Surface 4", "iPopChoice"},    {0x8043, "Color", "color"},
      {0x8042, "Ratio", "percent"},           {0x8050, "Surface 5", "iPopChoice"},
      {0x8053, "Color", "color"},             {0x8052, "Ratio", "percent"},
      {0, nullptr, nullptr}};
  static constexpr auto data = PanelRows(controls);
  static const char* const modes[] = {"Polygons", "Objects", nullptr};
  PanelHints hints;
  hints.Popup(0x8010, &PopCnt_surfrandINDEX, &PopFnc_surfrandINDEX);
  hints.Popup(0x8020, &PopCnt_surfrandINDEX, &PopFnc_surfrandINDEX);
  hints.Popup(0x8030, &PopCnt_surfrandINDEX, &PopFnc_surfrandINDEX3);
  hints.Popup(0x8040, &PopCnt_surfrandINDEX, &PopFnc_surfrandINDEX4);
  hints.Popup(0x8050, &PopCnt_surfrandINDEX, &PopFnc_surfrandINDEX5);
  hints.Items(SURFRND_MODE, modes);
  // One divider over the seed and the first four ratios.
  hints.Dividers({SURFRND_SEED, 0x8012, 0x8022, 0x8032, 0x8042}).ChangeNotify(&EventSurfaceRandom);
  LWXPanelID panel = xp->create(HS_XPANEL_FORM, controls);
  if (!panel) return;
  // Stored before SetSurfacePanel, which finds the panel through it.
  srf::surfrnd_panel = panel;
  if (xp->describe) xp->describe(panel, data, nullptr, nullptr);
  if (xp->hint) xp->hint(panel, 0, hints.End());
  SetSurfacePanel();
  const int answer = xp->post ? xp->post(panel) : 0;
  // An answer of 0, or a host without post, takes back the last assignment; any other answer
  // leaves it in place.
  if (answer == 0) srf::SurfRndTakeBack(*p_surfRand);
  if (xp->destroy) xp->destroy(panel);
  srf::surfrnd_panel = nullptr;
}
