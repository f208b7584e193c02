/*
 * Finds a parent node for the active choice and shows it at the mouse. Refresh stores the choice
 * and mode and works out the parent; Draw later reads that state, so it shows the result of the
 * last Refresh. The prototype stands in for the choice in mode 0.
 */
#include "view/Focus.h"

#include "document/Choice.h"
#include "document/GObj.h"
#include "document/Scene.h"
#include "document/Wrap.h"
#include "foundation/text/DynamicString.h"
#include "tools/framework/BTool.h"
#include "view/Viewport.h"

Focus::Focus(unsigned long long k) : key(k) {
  Cell* c = Cell::CreateByKey(k);
  // The new cell is owned here: it is kept as prototype if it is a Choice and deleted otherwise.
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
  // The parent may be empty by now; the choice is asked about that too, so it can accept having
  // none.
  return ch.IsSuggestValid(parent);
}

bool Focus::Refresh(e_FocusMode m, SSlave<Choice> c, Scene& scene) {
  choice = c;
  mode = m;
  switch (m) {
    case 0:
      if (proto.object && IsKindOfKey(key, GObj::SKEY)) RefreshSuggest(proto.object->CalcSuggestSelMethod(), *proto.object, scene);
      // The parent found is kept for Draw to frame, though the answer is false.
      return false;
    case 1:
      return choice.Obj() && RefreshSuggest(choice->CalcSuggestSelMethod(), *choice, scene);
    case 2: {
      if (!choice.Obj()) return false;
      GObj* o = IsKindOfKey(choice->CellSKey(), GObj::SKEY) ? static_cast<GObj*>(choice.Obj()) : nullptr;
      parent = o && o->node.Obj() ? o->node->ParentSL() : SSlave<Wrap>();
      // Suggestion 0 keeps the parent just set as the start of the climb. A choice without a node
      // of its own starts from an empty one.
      return RefreshSuggest(ec_Suggest(0), *choice, scene);
    }
    case 3:
      return scene.selNodes.count > 0;
    default:
      return false;
  }
}

bool Focus::IsChoicePhased() const {
  const Choice* c = choice.Obj();
  if (!c) return false;
  if (!c->IsTool()) return true;
  const BTool* t = c->Tool();
  // A choice marked as a tool but without a tool object counts as not phased.
  return t && t->IsPhased();
}

bool Focus::IsChoiceInherited(unsigned long long k) const {
  const Choice* c = choice.Obj();
  return c && IsKindOfKey(c->CellSKey(), k);
}

namespace {

// The node's world box framed with its name after prefix.
void FrameNode(Viewport& viewport, const Wrap& node, const char* prefix, e_Col col) {
  DynamicString<char> text(prefix);
  text.AddString(node.Name().Text());
  viewport.DRAW_OBJ_FRAME(node.BoxWorld(nullptr), text.Text(), col);
}

}  // namespace

void Focus::Draw(Viewport& viewport, Scene& scene) {
  Vec2<int> at = viewport.CalcPntVptToPix(scene.event.EventVpt());
  at.y -= 30;
  const char* label = "";
  Choice* c = choice.Obj();
  if (mode != 0) {
    if (c && c->SetSuggest() == 1) {
      if (const Wrap* p = parent.Obj()) FrameNode(viewport, *p, "", 2);
      label = "Pick Parent";
    } else if (c && IsChoiceInherited(GObj::SKEY)) {
      const Wrap* own = static_cast<GObj*>(c)->node.Obj();
      // The real parent is preferred; the suggested one is framed just for a node that has no
      // parent.
      if (own) {
        const SSlave<Wrap> up = own->ParentSL();
        if (const Wrap* p = up.Obj()) FrameNode(viewport, *p, "Parent :", 5);
        else if (const Wrap* s = parent.Obj()) FrameNode(viewport, *s, "Suggested Parent :", 1);
      }
    }
  } else {
    if (const Wrap* p = parent.Obj()) FrameNode(viewport, *p, "", 2);
    const char* note = proto.object ? proto.object->StartNote() : nullptr;
    label = note ? note : "";
  }
  if (c) c->Draw(viewport, scene);
  if (*label) viewport.DRAW_TEXT_PIX(at, label, 2, 4);
}
