// The scene's own snap and pick passes: which nodes lie near the event, the snap pass over
// their objects, and the polygon (with its node) under the event.

#include <cmath>

#include "document/GObj.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace {

// The snap kinds the options ask for; none without options.
f_SnapMask OptSnapMask() {
  const SnapOpt* s = g_opt.object ? g_opt.object->Snap() : nullptr;
  return s ? s->CalcSnapMask() : 0;
}

// Every candidate node's object snaps the event.
void SnapNodes(BEvent& event, const Container<SSlave<Wrap> >& nodes, const SSlave<Hnd>& handle, f_SnapMask mask) {
  for (int i = 0; i < nodes.count; ++i) {
    const SSlave<Wrap>* n = nodes.items[i];
    const GObj* o = n && *n ? (*n)->GObjC() : nullptr;
    if (o) o->CalcNearSnap(event, handle, *n, mask);
  }
}

}  // namespace

void Scene::CalcBB(Container<SSlave<Wrap> >& out, double tolerance) {
  const Choice* current = focus.object ? focus.object->choice.Obj() : nullptr;
  const CSys<double> cs = Wrap::CalcWrapCSys();
  const e_PAxis axis = event.PAxis();
  DropDeadSlaves(allNodes);
  for (int i = allNodes.count - 1; i >= 0; --i) {
    SSlave<Wrap>* ref = allNodes.items[i];
    Wrap& node = **ref;
    if (node.IsDocNode() && current && static_cast<const Choice*>(node.GObjC()) == current) continue;
    const BBox<double> box = node.BoxWorld(&cs);
    // An empty box would give an endless sphere: a node without bounds is near nothing.
    if (!box.valid) continue;
    bool hit = false;
    if (axis == 6 || axis == 7) {
      BBubble<double> b;
      b.SetBoxPersp(box);
      hit = event.IsIntersectBubble(b, tolerance * tolerance);
    } else if (axis >= 0 && axis <= 5) {
      hit = event.IsIntersectBox(box, tolerance);
    }
    if (hit) out.AddOwned(new SSlave<Wrap>(*ref), 16);
  }
}

void Scene::CalcSceneSnap(const Ucs& ucs, const SSlave<Hnd>& handle) {
  event.ResetSnap();
  event.SnapConstrain(handle, ucs);
  Container<SSlave<Wrap> > nodes;
  CalcBB(nodes, SnapOpt::OptInt(SnapOpt::TAG_SNAP_PIX, 1) * event.PixSize());
  SnapNodes(event, nodes, handle, OptSnapMask());
  event.SnapGeomEdg(handle, ucs);
  event.SnapUcs(handle, ucs);
  event.RefreshSnapOut();
}

bool Scene::CalcPolPick(SObject<WrapEventPick>& pick) {
  // Candidates of an earlier pass must not become the pick.
  event.ResetSnap();
  Container<SSlave<Wrap> > nodes;
  CalcBB(nodes, 1e-10);
  SnapNodes(event, nodes, SSlave<Hnd>(), kSnapPol);
  const EventPick<double>* best = event.CalcBestEPick();
  const auto* w = dynamic_cast<const WrapEventPick*>(best);
  const bool made = w && w->IsPickValid();
  if (made) {
    pick.ResetObj();
    pick.object = new WrapEventPick(*w);
  }
  event.ResetSnap();
  return made;
}

SSlave<Wrap> Scene::CalcPickObj() {
  SObject<WrapEventPick> pick;
  if (!CalcPolPick(pick)) return SSlave<Wrap>();
  return pick.object->pick.object->wrap;
}
