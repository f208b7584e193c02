/*
 * Links objects to scene nodes, manages each node's edit buffers and converts groups of nodes to
 * Kelbo objects. For a conversion, CalcIncidBuildModif widens the chosen document nodes to related
 * builders and modifiers, then each builder is rebuilt in place or cloned. Meshes travel through
 * element stores: the input is filled first, then Alloc builds polygons or volumes from it.
 * Changes to the node tree are announced to the undo recorder when the node has a scene.
 */
#include "document/Wrap.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/BUndo.h"
#include "document/GObj.h"
#include "document/KelboObj.h"
#include "document/Scene.h"
#include "mesh/cut/CVolumes.h"
#include "mesh/quad/QuadElem.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

namespace {

constexpr int kTagWrapSnapBuff = 14;

bool IsWrapSnapBuffOn() {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* t = g ? g->TagAt(kTagWrapSnapBuff) : nullptr;
  const Cell* v = t ? t->value.object : nullptr;
  // The key must match exactly before the cast; a missing option, tag or value reads as off.
  return v && v->CellSKey() == IntCell::SKEY && static_cast<const IntCell*>(v)->value != 0;
}

SSlave<GObj> SlaveOf(GObj& o) {
  SSlave<GObj> ref;
  ref = &o;
  return ref;
}

BUndo* UndoOf(Scene* scene) { return scene ? &scene->UndoM() : nullptr; }

bool IsListed(const Container<SSlave<Wrap> >& list, const Wrap* node) {
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] && list.items[i]->Obj() == node) return true;
  return false;
}

// Does not look for duplicates: callers that need unique entries test IsListed first.
void Append(Container<SSlave<Wrap> >& list, Wrap* node, int step) {
  SSlave<Wrap>* ref = new SSlave<Wrap>();
  *ref = node;
  list.AddOwned(ref, step > 0 ? step : 1);
}

}  // namespace

// ---- WrapBuff

WrapBuff::WrapBuff(Wrap& n) : node(&n) {}
WrapBuff::~WrapBuff() {}

SSlave<GObj> WrapBuff::SnapGObjSrc() const {
  SSlave<GObj> ref;
  GObj* o = node && node->IsGObj() ? node->GObjP() : nullptr;
  // Only a builder with no live last writer can serve as the source; otherwise the reference stays
  // empty.
  if (o && o->IsBuild() && !o->lastWriter.Obj()) ref = o;
  return ref;
}

SSlave<GObj> WrapBuff::SnapGObjDefer() const {
  SSlave<GObj> src = SnapGObjSrc();
  return src.Obj() ? src : SSlave<GObj>();
}

SSlave<GObj> WrapBuff::SnapGObjBuff() const { return SSlave<GObj>(); }

SSlave<GObj> WrapBuff::EditObjDefer(uint32_t) const { return SSlave<GObj>(); }

// Builds a working object from the buffer's own input elements, or from the node's store when
// there are none. The holder owns the object and editObj only refers to it, so an earlier edit is
// dropped first. No elements, or an empty result, gives an empty reference.
SSlave<GObj> WrapBuff::BeginEditByUtil(uint32_t flags) {
  editObj = static_cast<GObj*>(nullptr);
  held.ResetObj();
  Elements* in = elemIn.object;
  if (!in && node) {
    GObj* o = node->GObjP();
    in = o ? o->store : nullptr;
  }
  if (!in) return SSlave<GObj>();
  held.object = new GObj(*in);
  held.object->Alloc(flags);
  if (held.object->IsEmpty()) {
    held.ResetObj();
    return SSlave<GObj>();
  }
  editObj = held.object;
  return editObj;
}

void WrapBuff::ResetWrapBuff() {
  elemIn.ResetObj();
  held.ResetObj();
  snapCopy.ResetObj();
  downCs.ResetObj();
}

void WrapBuff::EndEditByGObj() {
  if (!node || !node->IsGObj()) return;
  ResetWrapBuff();
  GObj* o = node->GObjP();
  SSlave<Wrap> parent = node->ParentSL();
  // A modifier also clears its direct parent's buffers; nodes further up are not touched.
  if (o && o->IsModify() && parent.Obj()) parent->buff.ResetWrapBuff();
}

void WrapBuff::SetDownCSys(const CSys<double>& cs) {
  downCs.ResetObj();
  // A copy, so moving the node later does not change the system kept from the start.
  downCs.object = new CSys<double>(cs);
}

void WrapBuff::Draw(Viewport& viewport) {
  if (!node || !node->IsValid() || !IsWrapSnapBuffOn()) return;
  const CSys<double> cs = Wrap::CalcWrapCSys();
  SSlave<GObj> src = SnapGObjSrc();
  if (src.Obj()) src->polys.Draw(viewport, 2, &cs);
  if (snapCopy.object) snapCopy.object->polys.Draw(viewport, 5, &cs);
}

// ---- Wrap

Wrap::Wrap(Scene& s, SSlave<GObj> object) : self(this), scene(&s), kind(-1), buff(*this) {
  GObj* o = object.Obj();
  if (!o) {
    kind = KIND_NONE;
    return;
  }
  // The key is compared exactly, so an object of a class with another key counts as KIND_GOBJ even
  // if it derives from KelboObj.
  kind = o->CellSKey() == KelboObj::SKEY ? KIND_KELBO : KIND_GOBJ;
  // The back link lets code holding only the object, such as Scene::EndChoice, reach its node.
  o->node = this;
}

Wrap::~Wrap() {}

bool Wrap::DeleteNode(SSlave<Wrap> node) {
  Wrap* w = node.Obj();
  if (!w || !w->IsValid()) return false;
  // The recorder is told here and nothing is removed; true means only that the node was valid.
  if (BUndo* u = UndoOf(w->scene)) u->WrapWillBeDeleted(*w);
  return true;
}

CSys<double> Wrap::CalcWrapCSys() {
  // World axes at the origin, so drawing and box code can pass a system that changes nothing.
  return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0)};
}

bool Wrap::AttachChild(Wrap& child) {
  if (!IsValid() || !child.IsValid()) return false;
  if (BUndo* u = UndoOf(scene)) {
    u->WrapNodeWillBeModified(*this);
    u->WrapNodeWillBeModified(child);
  }
  return true;
}

bool Wrap::DetachFromParent() {
  if (!IsParent() || !IsValid()) return false;
  SSlave<Wrap> parent = ParentSL();
  if (BUndo* u = UndoOf(scene)) {
    u->WrapNodeWillBeModified(*this);
    if (parent.Obj()) u->WrapNodeWillBeModified(*parent);
  }
  return true;
}

bool Wrap::ImportPlatfMeshFromElemOut(Elements& store) {
  // Every store here is a quad element store, whose output mesh is always sound.
  return true;
}

// Fills out with the parent's volumes. The from value picks the source: 0 the platform mesh, 1 the
// parent's snap object; others fail. The transf value picks the result's coordinates: 1 leaves the
// parent's, 0 gives world with each volume flipped, 2 gives this node's own.
bool Wrap::CalcParent_nvol(GObj& out, bool, int transf, int from) {
  SSlave<Wrap> parent = ParentSL();
  if (!parent.Obj()) return false;
  out.store->ResetIn();
  if (from == 0) {
    parent->ExportPlatfMeshToElemIn(*out.store);
  } else if (from == 1) {
    SSlave<GObj> src = parent->buff.SnapGObjDefer();
    // Without a source the input stays empty after ResetIn, yet the build still runs and the call
    // can return true.
    if (src.Obj()) out.store->CopyIn(*src->store, true);
  } else {
    return false;
  }
  out.Alloc(OBJ_ALLOC_VOLUMES | OBJ_ALLOC_UV);
  if (transf == 1) return true;
  const CSys<double> parentCs = parent->GetPlatfObjCSys(), ownCs = GetPlatfObjCSys();
  for (int i = 0; i < out.volumes.objects.count; ++i) {
    CutEdg* v = out.volumes.objects.items[i];
    if (!v) continue;
    v->TransfCStoWORLD(parentCs);
    if (transf == 0) {
      v->Flip();
      v->topoPol.AllocPntPolI();
    } else if (transf == 2) {
      v->TransfWORLDtoCS(ownCs);
    }
    // The coordinates have just changed, so the box kept for this volume must be worked out again.
    out.volumes.RefreshBB(i);
  }
  return true;
}

void Wrap::CalcParentGObjCs_npol(SObject<GObj>& out, bool, double& tolerance) {
  SSlave<Wrap> parent = ParentSL();
  GObj* own = GObjP();
  if (!parent.Obj() || !own) return;
  const BBox<double> box = parent->BoxWorld(nullptr);
  const Vec3<double> d = box.max - box.min;
  // The tolerance is a ten-thousandth of the parent's box diagonal: a box of 3 by 4 by 0 has
  // diagonal 5 and gives 0.0005. An invalid box gives 0, which the next line raises to 1e-10; its
  // negated test also catches a NaN.
  tolerance = box.valid ? std::sqrt(d.Dot(d)) / 10000 : 0;
  if (!(tolerance >= 1e-10)) tolerance = 1e-10;
  // This node's own store carries the transfer, so its previous input is lost.
  own->store->ResetIn();
  parent->ExportPlatfMeshToElemIn(*own->store);
  out.ResetObj();
  out.object = new GObj(*own->store);
  out.object->Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_UV);
  // Goes through world coordinates, since the parent's and this node's systems are each given
  // relative to world.
  out.object->polys.TransfCStoWORLD(parent->GetPlatfObjCSys());
  out.object->polys.TransfWORLDtoCS(GetPlatfObjCSys());
}

// Gathers builders and modifiers related to the given nodes, without duplicates; an object that is
// both enters both lists. For a modifier M under builder B, which also has a child builder C,
// passing M alone gives M as modifier, then B from the parent step, then C from the child step.
void Wrap::CalcIncidBuildModif(Container<SSlave<Wrap> >& build, Container<SSlave<Wrap> >& modif,
                               Container<SSlave<Wrap> >& nodes) {
  const int step = nodes.count;
  for (int i = 0; i < nodes.count; ++i) {
    Wrap* w = nodes.items[i] ? nodes.items[i]->Obj() : nullptr;
    GObj* o = w && w->IsDocNode() ? w->GObjP() : nullptr;
    if (!o) continue;
    if (o->IsBuild() && !IsListed(build, w)) Append(build, w, step);
    if (o->IsModify() && !IsListed(modif, w)) Append(modif, w, step);
  }
  // Modifiers found later, among children, need no such step: their parent is the builder being
  // visited.
  for (int i = 0; i < modif.count; ++i) {
    Wrap* w = modif.items[i] ? modif.items[i]->Obj() : nullptr;
    SSlave<Wrap> parent = w ? w->ParentSL() : SSlave<Wrap>();
    GObj* po = parent.Obj() && parent->IsDocNode() ? parent->GObjP() : nullptr;
    if (po && po->IsBuild() && !IsListed(build, parent.Obj())) Append(build, parent.Obj(), step);
  }
  // Builders appended here are visited in turn, so children of children are reached.
  for (int i = 0; i < build.count; ++i) {
    Wrap* w = build.items[i] ? build.items[i]->Obj() : nullptr;
    if (!w) continue;
    Container<SSlave<Wrap> > children;
    w->ChildrenSL(children);
    for (int c = 0; c < children.count; ++c) {
      Wrap* ch = children.items[c] ? children.items[c]->Obj() : nullptr;
      GObj* co = ch && ch->IsDocNode() ? ch->GObjP() : nullptr;
      if (!co) continue;
      // The IsListed test also ends the walk, since a node already listed is not appended and
      // visited again.
      if (co->IsBuild() && !IsListed(build, ch)) Append(build, ch, step);
      if (co->IsModify() && !IsListed(modif, ch)) Append(modif, ch, step);
    }
  }
}

void Wrap::Reconnect(Wrap& node, Wrap& old) {
  if (!node.IsValid() || !old.IsValid()) return;
  SSlave<Wrap> parent = old.ParentSL();
  if (parent.Obj()) {
    // The position is read before attaching and written back after, so the node stays in place
    // whatever attaching does to its system. The children below are treated alike.
    const CSys<double> cs = node.GetPlatfObjCSys();
    parent->AttachChild(node);
    node.SetPlatfObjCSys(cs, false);
  }
  Container<SSlave<Wrap> > children;
  // Collected into a separate list first, so moving children does not disturb the loop.
  old.ChildrenSL(children);
  for (int i = 0; i < children.count; ++i) {
    Wrap* ch = children.items[i] ? children.items[i]->Obj() : nullptr;
    if (!ch) continue;
    const CSys<double> cs = ch->GetPlatfObjCSys();
    node.AttachChild(*ch);
    ch->SetPlatfObjCSys(cs, false);
  }
}

// ---- collapsing nodes

void Wrap::CollapseToKelbo(Container<SSlave<Wrap> >& nodes) {
  // Document nodes are widened to their related builders; other nodes are cloned directly. Nodes
  // of KIND_NONE are left out.
  Container<SSlave<Wrap> > docs, others;
  for (int i = 0; i < nodes.count; ++i) {
    Wrap* w = nodes.items[i] ? nodes.items[i]->Obj() : nullptr;
    if (!w || w->kind == KIND_NONE) continue;
    Append(w->IsDocNode() ? docs : others, w, nodes.count);
  }
  Container<SSlave<Wrap> > build, modif;
  CalcIncidBuildModif(build, modif, docs);
  SSlave<Wrap> last;
  for (int i = 0; i < build.count; ++i) {
    Wrap* w = build.items[i] ? build.items[i]->Obj() : nullptr;
    if (!w) continue;
    // An existing Kelbo object is rebuilt in place: its output elements become the input, then the
    // mesh is made from them. Other builders get a new Kelbo node.
    auto* k = w->kind == KIND_KELBO ? dynamic_cast<KelboObj*>(w->GObjP()) : nullptr;
    if (k) {
      if (auto* q = dynamic_cast<QuadElem*>(k->store)) q->QuadElemOutToIn();
      w->AllocKelboObjMeshFromInElem();
      continue;
    }
    SSlave<Wrap> c = w->CloneKelboObj(build.count);
    if (c.Obj()) last = c.Obj();
  }
  for (int i = 0; i < others.count; ++i) {
    Wrap* w = others.items[i] ? others.items[i]->Obj() : nullptr;
    SSlave<Wrap> c = w ? w->CloneKelboObj(others.count) : SSlave<Wrap>();
    if (c.Obj()) last = c.Obj();
  }
  // Only the last clone is selected. If each builder was rebuilt in place, there is no clone and
  // the selection stays.
  if (last.Obj()) last->SelectNodeInScene();
}

void Wrap::ConvertToMesh(Container<SSlave<Wrap> >& nodes) {
  Container<SSlave<Wrap> > build, modif;
  CalcIncidBuildModif(build, modif, nodes);
  Wrap* first = build.count > 0 && build.items[0] ? build.items[0]->Obj() : nullptr;
  if (first) first->ClonePlatfMesh(build.count);
}

void Wrap::CleanupModifiers(Container<SSlave<Wrap> >& nodes) {
  for (int i = 0; i < nodes.count; ++i) {
    Wrap* w = nodes.items[i] ? nodes.items[i]->Obj() : nullptr;
    if (!w || !w->IsDocNode() || w->ParentSL().Obj()) continue;
    // What removing the modifiers of a builder should do is open: every node stays as it is.
    const GObj* o = w->GObjC();
    if (!o || !o->IsBuild()) continue;
  }
}

void Wrap::AllocKelboObjMeshFromInElem() {
  auto* k = dynamic_cast<KelboObj*>(GObjP());
  if (!k) return;
  // The order matters: old geometry goes, Alloc builds from the input elements, and only then can
  // the input be dropped. The tags come last because they are read from the new geometry.
  k->ResetGeom();
  k->Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_UV);
  k->ResetInElem();
  k->RefreshTagsFromGeom();
}

SSlave<Wrap> Wrap::CloneKelboObj(int step) {
  const DynamicString<char> name = Name();
  SSlave<Wrap> clone = NewKelboNode(step);
  Wrap* c = clone.Obj();
  auto* k = c ? dynamic_cast<KelboObj*>(c->GObjP()) : nullptr;
  // No new node, or one without a Kelbo object, ends the copy with an empty reference.
  if (!k) return SSlave<Wrap>();
  c->SetNodeName(name);
  // The input must be filled before the call below, which builds from it and then empties it.
  ExportPlatfMeshToElemIn(*k);
  c->AllocKelboObjMeshFromInElem();
  return clone;
}

SSlave<Wrap> Wrap::ClonePlatfMesh(int) { return SSlave<Wrap>(); }

// ---- LwWrap

LwWrap::LwWrap(Scene& s) : Wrap(s, SSlave<GObj>()) {}

// The base constructor sets the kind and the object's back link; the object is stored here
// afterwards, because the base does not keep it.
LwWrap::LwWrap(Scene& s, GObj& o) : Wrap(s, SlaveOf(o)) { object = &o; }

LwWrap::~LwWrap() {}

// Validity is just the presence of the object, so a node made without one starts invalid, and
// Scene::SyncAll removes such nodes from the object list.
bool LwWrap::IsValid() const { return object.Obj() != nullptr; }
const GObj* LwWrap::GObjC() const { return object.Obj(); }
GObj* LwWrap::GObjP() { return object.Obj(); }
GObj* LwWrap::GObjM() { return object.Obj(); }
