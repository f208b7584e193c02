#include "view/Focus.h"

#include "document/Choice.h"
#include "document/GObj.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "view/Viewport.h"

Focus::Focus(unsigned long long k) : key(k) {
  Cell* c = Cell::CreateByKey(k);
  if (c && IsKindOfKey(c->CellSKey(), Choice::SKEY)) proto.object = static_cast<Choice*>(c);
  else delete c;
}

Focus::~Focus() {}

bool Focus::RefreshSuggest(const ec_Suggest& s, Choice& ch, Scene& scene) {
  if (s.value == 1) parent = scene.CalcSelObj();
  else if (s.value == 2) parent = scene.CalcPickObj();
  // A rejected node hands the suggestion to its parent, up to an empty one.
  for (int guard = 0; parent.Obj() && !ch.IsSuggestValid(parent) && guard < 100000; ++guard) {
    SSlave<Wrap> up = parent->ParentSL();
    parent = up;
  }
  return ch.IsSuggestValid(parent);
}

bool Focus::Refresh(e_FocusMode m, SSlave<Choice> c, Scene& scene) {
  choice = c;
  mode = m;
  switch (m) {
    case 0:
      if (proto.object && IsKindOfKey(key, GObj::SKEY)) RefreshSuggest(proto.object->CalcSuggestSelMethod(), *proto.object, scene);
      return false;
    case 1:
      return choice.Obj() && RefreshSuggest(choice->CalcSuggestSelMethod(), *choice, scene);
    case 2: {
      if (!choice.Obj()) return false;
      GObj* o = IsKindOfKey(choice->CellSKey(), GObj::SKEY) ? static_cast<GObj*>(choice.Obj()) : nullptr;
      parent = o && o->node.Obj() ? o->node->ParentSL() : SSlave<Wrap>();
      return RefreshSuggest(ec_Suggest(0), *choice, scene);
    }
    case 3:
      return scene.selNodes.count > 0;
    default:
      return false;
  }
}

void Focus::Draw(Viewport& viewport, Scene& scene) {
  Choice* c = choice.Obj();
  if (!c) return;
  const Vec3<double> at = scene.event.eventRay.origin;
  const char* text = c->SetSuggest() == 1 ? "Pick Parent" : parent.Obj() ? "Suggested Parent :" : c->StartNote();
  if (text) viewport.DRAW_TEXT_UP(at, 30, text, 1);
  c->Draw(viewport, scene);
}
