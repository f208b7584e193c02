/*
 * Clears the selection, draws one random number for each point, polygon or connected piece, and
 * selects those whose number falls below the ratio. The command loads the options, runs
 * SelectRandom once and then opens the panel; each accepted panel event stores its values in the
 * options, saves them and runs SelectRandom again. All steps share the global options and the
 * command pointer localm, which must be set first.
 */
#include "tools/modify/SelectRandom.h"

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

namespace select_random_detail {

constexpr const char* kSelRndOneLayer = "Select only one foreground layer!";
constexpr int kSelRndEditMode = 0x8002;

// Set by PanelSelectRandom before the panel is made, because the event callback is given only the
// panel id.
const st_LWXPanelFuncs* selrnd_xpanel = nullptr;

void SelRndFormPut(LWXPanelID panel, OPTIONS& o) {
  const st_LWXPanelFuncs* xp = selrnd_xpanel;
  if (!xp || !xp->formSet || !panel) return;
  xp->formSet(panel, SELRND_MODE, &o.i1560);
  xp->formSet(panel, SELRND_SEED, &o.i1556);
  xp->formSet(panel, SELRND_RATIO, &o.d1568);
}

}  // namespace select_random_detail

namespace srd = select_random_detail;

int Activate_w_SelectRandom(int version, HostGlobalFunc global, void* local, void*) {
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  localm = static_cast<st_LWModCommand*>(local);
  LoadOptions(options, g_opt);
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(srd::kSelRndOneLayer, nullptr);
    return 0;
  }
  SelectRandom();
  PanelSelectRandom();
  return 0;
}

bool SelectRandom() {
  OPTIONS* o = options.object;
  st_LWModCommand* cmd = localm;
  if (!o || !cmd || o->i1560 < 0 || o->i1560 > 2) return false;
  const int mode = o->i1560;
  // Runs before the edit opens, so the old selection is already gone if editBegin then fails.
  if (cmd->evaluate) cmd->evaluate(cmd->data, mode == 0 ? "SEL_POINT CLEAR" : "SEL_POLYGON CLEAR");
  st_MeshEditOp* op = cmd->editBegin ? cmd->editBegin(0, 0, srd::kSelRndEditMode) : nullptr;
  if (!op) return false;
  LwElements store;
  store.AddLwMesh(0, 0, 1, op);
  // Seeding at every run restarts the sequence, which makes the result repeatable for the same
  // mesh.
  RandomSeed(unsigned(o->i1556));
  const double ratio = o->d1568;
  if (mode == 0) {
    // Each point uses one draw, selected or not. With ratio 0.25 the draws 0.1, 0.6 and 0.2 select
    // the first and third point.
    for (int i = 0; i < store.pntIds.count; ++i)
      if (ratio > RandomFraction() && op->selectPoint) op->selectPoint(op->state, store.pntIds.items[i], 1);
  } else if (mode == 1) {
    for (int i = 0; i < store.polIds.count; ++i)
      if (ratio > RandomFraction() && op->selectPolygon) op->selectPolygon(op->state, store.polIds.items[i], 1);
  } else {
    GObj obj(store);
    obj.AllocVolumesUV(false, false);
    const Container<CutEdg>& volumes = obj.volumes.objects;
    for (int v = 0; v < volumes.count; ++v) {
      // One draw decides for a whole piece. It comes first in the test, so an empty entry uses up
      // a draw too.
      if (!(ratio > RandomFraction()) || !volumes.items[v]) continue;
      const CutEdg& vol = *volumes.items[v];
      for (int k = 0; k < vol.pols.count; ++k)
        if (vol.pols.items[k]) store.SetElemSelection(vol.pols.items[k]->elem, 1);
    }
  }
  // Ends the edit in every mode, even when nothing was selected.
  if (op->done) op->done(op->state, 0, mode == 0 ? 0 : 2);
  return true;
}

void PanelSelectRandom() {
  OPTIONS* o = options.object;
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  srd::selrnd_xpanel = xp;
  if (!o || !xp || !xp->create) return;
  static constexpr st_XPControl controls[] = {
      {SELRND_MODE, "Mode", "iChoice"}, {SELRND_SEED, "Seed", "integer"}, {SELRND_RATIO, "Ratio", "percent"},
      {0, nullptr, nullptr}};
  static constexpr auto data = PanelRows(controls);
  static const char* const modes[] = {"Points", "Polygons", "Objects", nullptr};
  PanelHints hints;
  hints.Title("Select Random").Items(SELRND_MODE, modes).ChangeNotify(&EventSelectRandom);
  LWXPanelID panel = xp->create(HS_XPANEL_FORM, controls);
  if (!panel) return;
  if (xp->describe) xp->describe(panel, data, nullptr, nullptr);
  if (xp->hint) xp->hint(panel, 0, hints.End());
  // The values go in before post, since the events arrive while post runs; destroy follows once it
  // returns.
  srd::SelRndFormPut(panel, *o);
  if (xp->post) xp->post(panel);
  if (xp->destroy) xp->destroy(panel);
}

void EventSelectRandom(LWXPanelID panel, unsigned long, unsigned long, int event) {
  OPTIONS* o = options.object;
  const st_LWXPanelFuncs* xp = srd::selrnd_xpanel;
  if (!(event & 2) || !o || !xp || !xp->formGet || !panel) return;
  // A mode outside 0 to 2 is stored as it comes; SelectRandom refuses it. A null answer for any
  // control keeps the old option.
  if (const int* mode = static_cast<const int*>(xp->formGet(panel, SELRND_MODE))) o->i1560 = *mode;
  // A negative seed becomes 0. A ratio of 1.7 becomes 1, while NaN keeps the old ratio, as clamp
  // would let it through.
  if (const int* seed = static_cast<const int*>(xp->formGet(panel, SELRND_SEED))) o->i1556 = std::max(*seed, 0);
  if (const double* ratio = static_cast<const double*>(xp->formGet(panel, SELRND_RATIO)))
    o->d1568 = std::isnan(*ratio) ? o->d1568 : std::clamp(*ratio, 0.0, 1.0);
  SaveOptions(options, g_opt);
  // Shows the corrected values in place of what was typed.
  srd::SelRndFormPut(panel, *o);
  SelectRandom();
}
