/*
 * Builds chains of picked edges and the nodes that join them, and turns a finished chain into
 * directed segments. AddEdgPickToChain compares a new segment's end nodes with the chain's two
 * free ends, and ExportRailNSeg uses the same comparison to recover each link's direction. The
 * node container owns the nodes while links hold weak references, so it must live as long as the
 * chain is used. Profile nodes add a radius and an angle, and pass them on as the chain grows.
 */
#include "view/HPick.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "view/Hnd.h"
#include "view/ProfileZone.h"

void SetDblTagsDirt(HCell& c, std::initializer_list<int> tags, double v) {
  for (int i : tags) {
    Tag* t = c.TagAt(i);
    Cell* cell = t ? t->value.object : nullptr;
    if (!cell || !IsKindOfKey(cell->CellSKey(), DblCell::SKEY)) continue;
    static_cast<DblCell*>(cell)->value = v;
    t->Dirty();
  }
}

// ---- HPick ----

HPick::HPick(const GeomPick<double>& p) { pick.object = p.Clone(); }
HPick::~HPick() {}
unsigned long long HPick::BaseCellSKeyStat() { return HCell::SKEY; }
unsigned long long HPick::BaseCellSKey() const { return HCell::SKEY; }
unsigned long long HPick::CellSKey() const { return SKEY; }
const char* HPick::CellName() const { return "HPick"; }

// ---- PosHPick ----

PosHPick::~PosHPick() {}
unsigned long long PosHPick::BaseCellSKeyStat() { return HPick::SKEY; }
unsigned long long PosHPick::BaseCellSKey() const { return HPick::SKEY; }
unsigned long long PosHPick::CellSKey() const { return SKEY; }
const char* PosHPick::CellName() const { return "PosHPick"; }

PosHPick* PosHPick::CloneRef(const GeomPick<double>& p, const Vec3<double>& at) const { return new PosHPick(p, at); }

bool PosHPick::operator==(const PosHPick& other) const {
  // Two surface points with different indices stay different nodes even at the same place. A mixed
  // pair falls through to the position test.
  if (IsSurfPntNode() && other.IsSurfPntNode()) return pick.object->ItemI() == other.pick.object->ItemI();
  return std::fabs(pos.x - other.pos.x) < 1e-10 && std::fabs(pos.y - other.pos.y) < 1e-10 &&
         std::fabs(pos.z - other.pos.z) < 1e-10;
}

// ---- ChainHPick ----

ChainHPick::~ChainHPick() {}
unsigned long long ChainHPick::BaseCellSKeyStat() { return HPick::SKEY; }
unsigned long long ChainHPick::BaseCellSKey() const { return HPick::SKEY; }
unsigned long long ChainHPick::CellSKey() const { return SKEY; }
const char* ChainHPick::CellName() const { return "ChainHPick"; }

GeomPick<double>* ChainHPick::CalcNodePick(const GeomPick<double>& edgePick, const BaseSegment<double>& seg,
                                           bool atEnd) {
  // The end node is named by the last control point: index 3 of a segment with 4 points. The
  // caller owns the returned pick.
  const int id = seg.Pnt(atEnd ? seg.Count() - 1 : 0);
  if (edgePick.IsCurPick()) return new PntCurPick<double>(id);
  return new PntSurPick<double>(id);
}

bool ChainHPick::IsClosed(const Container<ChainHPick>& chain) {
  if (chain.count == 0) return false;
  const PosHPick* f = chain.items[0]->start.Obj();
  const PosHPick* l = chain.items[chain.count - 1]->end.Obj();
  // A lone closed segment uses one node for both ends, so it counts as closed here. A dead node
  // makes the chain open.
  return f && l && *f == *l;
}

int ChainHPick::AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& nodes, const PosHPick& proto,
                                  const BaseSegment<double>& seg, const GeomPick<double>& pick) {
  SObject<GeomPick<double>> a, b;
  a.object = CalcNodePick(pick, seg, false);
  b.object = CalcNodePick(pick, seg, true);
  if (chain.count == 0) {
    ChainHPick* link = new ChainHPick(pick, seg);
    if (!seg.closed) {
      PosHPick* na = proto.CloneRef(*a.object, seg.StartCP());
      PosHPick* nb = proto.CloneRef(*b.object, seg.EndCP());
      nodes.AddOwned(na, 16);
      nodes.AddOwned(nb, 16);
      link->start = na;
      link->end = nb;
    } else {
      // A closed segment has no free ends: one node at its start parameter serves as both, and the
      // chain then refuses further links.
      Vec3<double> p;
      seg.CalcPnt(p, seg.StartT());
      PosHPick* na = proto.CloneRef(*a.object, p);
      nodes.AddOwned(na, 16);
      link->start = na;
      link->end = na;
    }
    chain.AddOwned(link, 16);
    return 0;
  }
  if (IsClosed(chain) || seg.closed) return -1;
  // Both nodes are held here until their owner is known, so a refused segment or an unused node is
  // freed on return.
  SObject<PosHPick> na, nb;
  na.object = proto.CloneRef(*a.object, seg.StartCP());
  nb.object = proto.CloneRef(*b.object, seg.EndCP());
  const PosHPick* f = chain.items[0]->start.Obj();
  const PosHPick* l = chain.items[chain.count - 1]->end.Obj();
  SObject<PosHPick>* near = nullptr;
  SObject<PosHPick>* far = nullptr;
  bool reverse = false;
  // near becomes the end that meets the chain and far the new free end. With chain A to B and a
  // segment from A to C, the chain is turned to run B to A and the link A to C follows. If the
  // segment would close the chain, both ends match and the first test that holds decides.
  if (f && *na.object == *f) {
    reverse = true, near = &na, far = &nb;
  } else if (l && *na.object == *l) {
    near = &na, far = &nb;
  } else if (f && *nb.object == *f) {
    reverse = true, near = &nb, far = &na;
  } else if (l && *nb.object == *l) {
    near = &nb, far = &na;
  } else {
    return -1;
  }
  if (reverse) {
    // Links in reverse order, each turned round: the first node becomes the last.
    chain.Reverse();
    // Reversing the order alone is not enough: A-B, B-C becomes B-C, A-B, and swapping the ends
    // gives C-B, B-A.
    for (int i = 0; i < chain.count; ++i) {
      SSlave<PosHPick> s = chain.items[i]->start;
      chain.items[i]->start = chain.items[i]->end;
      chain.items[i]->end = s;
    }
  }
  // Read after the turn, so last is the joint whichever end was met.
  PosHPick* last = chain.items[chain.count - 1]->end.Obj();
  PosHPick* first = chain.items[0]->start.Obj();
  // The new free end starts with the joint's values, such as its radius.
  if (last) far->object->CopyTagValues(*last);
  ChainHPick* link = new ChainHPick(pick, seg);
  // Surface chains share their joint nodes; curve chains keep one node per link end.
  if (last && last->IsSurfPntNode()) {
    link->start = last;
  } else {
    link->start = near->object;
    nodes.AddOwned(near->object, 16);
    // Ownership has passed to the node container; without clearing the holder the node would be
    // deleted twice.
    near->object = nullptr;
  }
  // When the far end meets the first node the chain closes, and a surface chain shares that node
  // as well.
  if (first && *far->object == *first && first->IsSurfPntNode()) {
    link->end = first;
  } else {
    link->end = far->object;
    nodes.AddOwned(far->object, 16);
    far->object = nullptr;
  }
  chain.AddOwned(link, 16);
  return chain.count - 1;
}

bool ChainHPick::ExportRailNSeg(Container<BaseSegment<double>>& out, const Container<ChainHPick>& chain) {
  for (int i = 0; i < chain.count; ++i) {
    const ChainHPick& link = *chain.items[i];
    if (!link.seg || !link.pick.object) continue;
    BaseSegment<double>* c = nullptr;
    if (link.seg->closed) {
      c = link.seg->Clone();
    } else {
      SObject<GeomPick<double>> id;
      id.object = CalcNodePick(*link.pick.object, *link.seg, false);
      // Rebuilds the node of the segment's own start and looks for it at the link's ends. Found at
      // the link's end, the segment runs against the chain and its clone is reversed; found at
      // neither, the link is left out.
      const PosHPick first(*id.object, link.seg->StartCP());
      if (link.start.Obj() && first == *link.start.Obj()) {
        c = link.seg->Clone();
      } else if (link.end.Obj() && first == *link.end.Obj()) {
        c = link.seg->Clone();
        c->Reverse();
      }
    }
    if (!c) continue;
    // A curve's clone is a free segment: it must not write back into the curve's points.
    if (link.pick.object->IsCurPick()) c->ClearPnt();
    out.AddOwned(c, chain.count);
  }
  // Segments that were in out before the call count too.
  return out.count > 0;
}

// ---- ProfileHPick ----

ProfileHPick::ProfileHPick(ProfileZone& z, const GeomPick<double>& p, const Vec3<double>& at, Tag& kind)
    : PosHPick(p, at), zone(z), kindTag(kind) {
  // The tags must exist before the handle is bound to one of them below.
  AllocTags();
  const int k = Kind(kindTag);
  if (k != 1 && k != 2) return;
  Vec3<double> hp = at;
  // For a document object the handle sits on the control point the pick names, if there is one;
  // the node's own pos stays at the given point.
  if (zone.IsGObj())
    if (const Pnt<double>* q = zone.GObjC().PickPntPos(p)) hp = q->pos;
  hnd.object = new Hnd(hp, *TagAt(k == 1 ? TAG_RADIUS : TAG_ANGLE), kindTag);
  zone.EnterHnd(*hnd.object);
}

ProfileHPick::~ProfileHPick() {}
unsigned long long ProfileHPick::BaseCellSKeyStat() { return PosHPick::SKEY; }
unsigned long long ProfileHPick::BaseCellSKey() const { return PosHPick::SKEY; }
unsigned long long ProfileHPick::CellSKey() const { return SKEY; }
const char* ProfileHPick::CellName() const { return "ProfileHPick"; }

int ProfileHPick::Kind(const Tag& kind) {
  const Cell* c = kind.value.object;
  const Tag* first = c && IsKindOfKey(c->CellSKey(), HCell::SKEY) ? static_cast<const HCell*>(c)->TagAt(0) : nullptr;
  return first ? first->Int() : 0;
}

void ProfileHPick::Refresh() {
  // The kind can change after the node was made, so the handle is pointed at the matching tag
  // again. Kinds other than 1 and 2 leave it where it was, and a node without a handle gets none
  // here.
  if (hnd.object && hnd.object->val.type.Obj()) {
    const int k = Kind(*hnd.object->val.type.Obj());
    if (k == 2 && TagAt(TAG_ANGLE)) hnd.object->val.value = TagAt(TAG_ANGLE);
    if (k == 1 && TagAt(TAG_RADIUS)) hnd.object->val.value = TagAt(TAG_RADIUS);
  }
  HCell::Refresh();
}

void ProfileHPick::AllocTags() {
  // Calling this again adds nothing. The tags are added in the order of TAG_RADIUS and TAG_ANGLE,
  // which index them.
  if (tags.count > 1) return;
  AddTag("Radius", new DblCell());
  AddTag("Angle", new DblCell());
}

void ProfileHPick::DefaultTags() { SetDblTagsDirt(*this, {TAG_ANGLE, TAG_RADIUS}, 0); }

PosHPick* ProfileHPick::CloneRef(const GeomPick<double>& p, const Vec3<double>& at) const {
  // The clone shares the zone and kind tag but starts with its own tags, and its own handle for
  // kinds 1 and 2.
  return new ProfileHPick(zone, p, at, kindTag);
}

double ProfileHPick::TagDbl(int i) const {
  const Tag* t = TagAt(i);
  const Cell* c = t ? t->value.object : nullptr;
  return c && IsKindOfKey(c->CellSKey(), DblCell::SKEY) ? static_cast<const DblCell*>(c)->value : 0;
}

void ProfileHPick::CopyTagValues(const PosHPick& other) {
  // The key check guards the cast: a node of another class has neither tag, and this one keeps its
  // values.
  if (!IsKindOfKey(other.CellSKey(), SKEY)) return;
  const ProfileHPick& o = static_cast<const ProfileHPick&>(other);
  for (int i : {TAG_RADIUS, TAG_ANGLE}) SetDblTagsDirt(*this, {i}, o.TagDbl(i));
}
