/*
 * Runs the interaction between one focused choice and the scene's nodes: it makes and drops the
 * focus, begins and ends choices, routes mouse phases and wraps a press in an undo step. Nodes are
 * owned by two lists, split by IsDocNode, while the all-nodes and selection lists hold only slave
 * references that can read empty. BeginChoice needs a focus from ReAllocFocus first. EndChoice
 * clears the choice but leaves the focus object, so another choice can follow.
 */
#include "document/Scene.h"

#include <cstdio>
#include <limits>

#include "document/BUndo.h"
#include "document/Choice.h"
#include "document/GObj.h"
#include "document/Util.h"
#include "document/Wrap.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "options/SnapOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Ucs.h"

namespace {

SSlave<Wrap> RefTo(Wrap* w) {
  SSlave<Wrap> r;
  r = w;
  return r;
}

// The buffer is filled only for a live node; a null one takes DEAD_REF_TEXT, so the unset text is
// not read. The list owns the new string.
void Describe(Container<DynamicString<char> >& out, const Wrap* w) {
  char text[64];
  if (w) std::snprintf(text, sizeof text, "node kind %d%s", w->kind, w->IsValid() ? "" : " invalid");
  DynamicString<char>* s = new DynamicString<char>(w ? text : Scene::DEAD_REF_TEXT);
  out.AddOwned(s, 8);
}

}  // namespace

// Starting at the lowest double makes the first gap measured in ReAllocFocus huge, so the first
// object focus synchronises the nodes.
Scene::Scene() : lastFocusReset(-std::numeric_limits<double>::max()) {}

Scene::~Scene() {
  // References go before the lists that own the nodes they point to.
  selNodes.Reset();
  allNodes.Reset();
  platfNodes.Reset();
  gobjNodes.Reset();
  ownUcs.ResetObj();
  storedUcs.ResetObj();
  focus.ResetObj();
}

unsigned long long Scene::BaseCellSKeyStat() { return GCell::SKEY; }
unsigned long long Scene::BaseCellSKey() const { return GCell::SKEY; }
unsigned long long Scene::CellSKey() const { return SKEY; }
const char* Scene::CellName() const { return "Scene"; }

void Scene::StoreUcs(const Ucs& ucs) {
  // Overwrites in place, so the stored object keeps its address; EndChoice instead replaces it
  // with a clone.
  if (storedUcs.object) storedUcs.object->Copy(ucs);
  else storedUcs.object = ucs.CloneUcs();
}

Ucs* Scene::PrevUcsDefer() { return storedUcs.ObjDefer(); }

bool Scene::IsFocusInherited(unsigned long long key) const {
  return focus.object && IsKindOfKey(focus.object->key, key);
}

void Scene::ReAllocFocus(unsigned long long key) {
  // The old focus goes without counting as a reset: only ResetFocus starts the quiet interval.
  if (focus.object && focus.object->choice.Obj()) EndChoice();
  focus.ResetObj();
  focus.object = new Focus(key);
  if (IsFocusInherited(FOCUS_GOBJ)) {
    // With a reset at 12.00 s and a new focus at 12.05 s the gap is 0.05, not above 0.1, so the
    // nodes stay and only the selection is cleared. A utility focus synchronises whatever the gap.
    if (SysIO::Ticks() - lastFocusReset > REFOCUS_SECONDS) SyncAll();
    SyncSel();
  } else if (IsFocusInherited(FOCUS_UTIL)) {
    SyncAll();
    SyncSel();
  }
}

void Scene::ResetFocus() {
  // Must run while the focus still exists, because EndChoice reads its key to pick the clean-up.
  if (focus.object && focus.object->choice.Obj()) EndChoice();
  focus.ResetObj();
  lastFocusReset = SysIO::Ticks();
}

// Cleans up by focus kind, then empties the choice, mode and parent for both kinds. Without a
// focus it does nothing; without a live choice it only clears those fields.
void Scene::EndChoice() {
  Focus* f = focus.object;
  if (!f) return;
  if (Choice* c = f->choice.Obj()) {
    if (IsFocusInherited(FOCUS_GOBJ)) {
      if (c->IsToolCast<CsTool>()) {
        // The tool's plane is cloned because the stored one has to outlive the tool. A tool
        // without a work plane leaves the stored one as it was.
        if (Ucs* u = static_cast<CsTool*>(c->ToolM())->WorkUcs()) {
          storedUcs.ResetObj();
          storedUcs.object = u->CloneUcs();
        }
      }
      if (IsKindOfKey(c->CellSKey(), GObj::SKEY))
        if (Wrap* w = static_cast<GObj*>(c)->node.Obj()) w->buff.EndEditByGObj();
      SyncSel();
    } else if (IsFocusInherited(FOCUS_UTIL)) {
      c->Reset();
      for (int i = 0; i < selNodes.count; ++i) {
        Wrap* w = selNodes.items[i] ? selNodes.items[i]->Obj() : nullptr;
        if (w && w->buff.IsActive()) w->buff.ResetWrapBuff();
      }
    }
  }
  f->choice = static_cast<const Choice*>(nullptr);
  f->mode = 0;
  f->parent = static_cast<const Wrap*>(nullptr);
}

bool Scene::BeginChoice(e_FocusMode mode, SSlave<Choice> choice) {
  ++choicesBegun;
  // Rearms ShowOneShotError, which stays silent while this flag is set. This happens even when the
  // call is refused below.
  if (sys.object) sys.object->oneShotMsg = 0;
  if (!IsFocusInherited(FOCUS_GOBJ)) {
    if (!IsFocusInherited(FOCUS_UTIL)) return false;
    SyncAll();
    SyncSel();
    for (int i = 0; i < selNodes.count; ++i) {
      Wrap* w = selNodes.items[i] ? selNodes.items[i]->Obj() : nullptr;
      if (w && w->buff.IsActive()) w->buff.SetDownCSys(w->GetPlatfObjCSys());
    }
  }
  Focus* f = focus.object;
  f->Refresh(mode, choice, *this);
  // A tool's object with no parent to hang under starts as a new element: its points are new.
  Choice* c = choice.Obj();
  if (c && c->IsTool() && !f->parent.Obj() && IsKindOfKey(c->CellSKey(), GObj::SKEY))
    static_cast<GObj*>(c)->MarkNewElem();
  return true;
}

SSlave<Wrap> Scene::OwnNode(Container<Wrap>& list, Wrap* node, int step) {
  // A step below 1 is raised to 1 before either list sees it.
  if (step < 1) step = 1;
  list.AddOwned(node, step);
  SSlave<Wrap> ref = RefTo(node);
  allNodes.AddOwned(new SSlave<Wrap>(ref), step);
  return ref;
}

SSlave<Wrap> Scene::MoveGObj(Wrap* node, int step) { return OwnNode(gobjNodes, node, step); }

SSlave<Wrap> Scene::MovePlatf(Wrap* node, int step) { return OwnNode(platfNodes, node, step); }

SSlave<Wrap> Scene::MoveWrap(Wrap* node, int step) {
  // Null is turned away here because OwnNode has no check of its own.
  if (!node) return SSlave<Wrap>();
  return node->IsDocNode() ? MoveGObj(node, step) : MovePlatf(node, step);
}

void Scene::SyncAll() {
  // Walking down keeps the indexes still to be visited correct while entries are deleted. The
  // references are swept last, once the nodes they named are gone.
  for (int i = gobjNodes.count - 1; i >= 0; --i)
    if (!gobjNodes.items[i] || !gobjNodes.items[i]->IsValid()) gobjNodes.DeleteFast(i);
  platfNodes.Reset();
  DropDeadSlaves(allNodes);
  ++stats.syncs;
}

void Scene::SyncSel() {
  selNodes.Reset();
  ++stats.selResets;
}

void Scene::RefreshAfterUndo() {
  SyncAll();
  SyncSel();
}

void Scene::ShrinkSelWrapsM() {
  for (int i = selNodes.count - 1; i >= 0; --i) {
    Wrap* w = selNodes.items[i] ? selNodes.items[i]->Obj() : nullptr;
    if (!w || !w->IsValid()) selNodes.DeleteFast(i);
  }
}

SSlave<Wrap> Scene::CalcSelObj() {
  // Dead and invalid entries go first, so the first entry left is a usable node; an empty
  // selection gives an empty reference.
  ShrinkSelWrapsM();
  return selNodes.count > 0 && selNodes.items[0] ? *selNodes.items[0] : SSlave<Wrap>();
}

// Phase 0 is the press, 1 the release and 3 the hover. The choice's suggest state decides who gets
// the event: states 1 and 3 keep it in the scene, others pass it to the choice. From state 1 a
// press moves to 3 and returns 6; the release then moves 3 to 0, and the choice's own mouse sees
// that release. From state 0 a press moves to 2 and reaches the choice at once.
int Scene::Mouse() {
  Focus* f = focus.object;
  if (!f) return 0;
  Choice* c = f->choice.Obj();
  const int phase = event.kind;
  BUndo& undo = UndoM();
  // Opened before the choice handles the press, so its changes fall inside the step.
  if (phase == 0 && c && !undo.active) undo.Begin(*this, UNDO_NAME, UNDO_DOWN);
  int result = 0;
  if (!c) {
    if (phase == 3) {
      // Dropped on each hover, so no old plane stays on screen once the mode or tool no longer
      // asks for one.
      ownUcs.ResetObj();
      // A construction tool hovering in Auto mode shows the plane it would work on.
      const Choice* proto = f->proto.object;
      if (SnapOpt::OptInt(SnapOpt::TAG_HOVER, 0) != 0 && SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) == 1 && proto && proto->IsToolCast<CsTool>()) {
        ownUcs.object = new Ucs();
        ownUcs.object->Alloc(event, *this, SnapOpt::OptInt(SnapOpt::TAG_CORNER, 0));
      }
      f->Refresh(f->mode, SSlave<Choice>(), *this);
    }
  } else {
    const int entry = c->SetSuggest();
    int value = entry;
    if (entry == 1) {
      if (phase == 3) {
        f->RefreshSuggest(ec_Suggest(2), *c, *this);
      } else if (phase == 0) {
        value = 3;
        // The warning does not stop the change of state: the choice goes on to 3 without a parent.
        if (c->IsSuggestNecessary() && !f->parent.Obj()) {
          if (!sys.object) sys.Alloc();
          sys.object->MessageWarning(c->SuggestNoteA(), c->SuggestNoteB());
        }
      }
    } else if (entry == 0 && phase == 0) {
      value = 2;
    } else if ((entry == 2 || entry == 3) && phase == 1) {
      value = 0;
      if (IsKindOfKey(c->CellSKey(), GObj::SKEY)) static_cast<GObj*>(c)->RefreshLinkToParent();
    }
    if (value != entry) c->SetSuggestValue(value, true);
    if (value == 1 || value == 3) result = entry == 1 ? 6 : 0;
    else result = c->Mouse(*this);
  }
  // Tests only the undo state, so the step also closes when the choice ended between press and
  // release.
  if (undo.active && phase == 1) undo.End(*this, UNDO_NAME, UNDO_UP);
  return result;
}

void Scene::Modify() {
  Choice* c = focus.object ? focus.object->choice.Obj() : nullptr;
  if (c && IsKindOfKey(c->CellSKey(), Util::SKEY)) static_cast<Util*>(c)->Modify();
}

void Scene::Draw(Viewport& vp) {
  Focus* f = focus.object;
  if (!f) return;
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  if (mode == 1 || mode == 2) {
    const Choice* c = f->choice.Obj();
    // The live tool's plane wins in both modes; otherwise mode 1 shows the hover plane and mode 2
    // the stored one.
    const Ucs* toolUcs = c && c->IsToolCast<CsTool>() ? static_cast<const CsTool*>(c->Tool())->WorkUcs() : nullptr;
    if (toolUcs) toolUcs->Draw(vp, event, 1);
    else if (mode == 1 && ownUcs.object) ownUcs.object->Draw(vp, event, 0);
    else if (mode == 2 && storedUcs.object) storedUcs.object->Draw(vp, event, 5);
  }
  f->Draw(vp, *this);
  event.Draw(vp);
}

void Scene::CalcStatsTexts(Container<DynamicString<char> >& objects, Container<DynamicString<char> >& platforms,
                           Container<DynamicString<char> >& all, Container<DynamicString<char> >& selected) {
  // The owning lists skip invalid nodes, while the reference lists below describe every entry, so
  // the lists can differ in length.
  for (int i = 0; i < gobjNodes.count; ++i)
    if (gobjNodes.items[i] && gobjNodes.items[i]->IsValid()) Describe(objects, gobjNodes.items[i]);
  for (int i = 0; i < platfNodes.count; ++i)
    if (platfNodes.items[i] && platfNodes.items[i]->IsValid()) Describe(platforms, platfNodes.items[i]);
  for (int i = 0; i < allNodes.count; ++i) Describe(all, allNodes.items[i] ? allNodes.items[i]->Obj() : nullptr);
  for (int i = 0; i < selNodes.count; ++i) Describe(selected, selNodes.items[i] ? selNodes.items[i]->Obj() : nullptr);
}
