/*
 * A chain of picked edges is kept together with the nodes at their ends, and exported as a rail
 * and as a radius and angle for each node. An accepted pick extends chain and nodes in one step,
 * after which RefreshPlacement switches the node handles on or off by the tool's placement mode.
 * ExportRadAng depends on those switches: a node whose handle is off counts as having no radius
 * and gets one from its neighbours. ExportRailNSeg can turn the whole rail round, so that its
 * direction suits the surface seen from the given axis.
 */
#include "view/ProfileZone.h"

#include <cmath>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "tools/framework/EditTool.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

namespace {

constexpr double kOneDegree = 0.017453292519943295;

}  // namespace

ProfileZone::ProfileZone(EditTool& t, const GeomPick<double>& pick, Tag& kind) : Zone(t), kindTag(kind) {
  // The result is not looked at: with a pick that finds no segment the zone begins with an empty
  // chain.
  AddPick(pick);
}

ProfileZone::~ProfileZone() {
  // Links refer to nodes: drop them first.
  chain.Reset();
  nodes.Reset();
}

unsigned long long ProfileZone::BaseCellSKeyStat() { return Zone::SKEY; }
unsigned long long ProfileZone::BaseCellSKey() const { return Zone::SKEY; }
unsigned long long ProfileZone::CellSKey() const { return SKEY; }
const char* ProfileZone::CellName() const { return "ProfileZone"; }

void ProfileZone::Refresh() {
  for (int i = 0; i < nodes.count; ++i)
    if (nodes.items[i]) nodes.items[i]->Refresh();
  Zone::Refresh();
}

// Null for a node that is gone or of another kind; RefreshPlacement then skips it, and
// ExportRadAng takes it as radius and angle 0.
const ProfileHPick* ProfileZone::Node(const SSlave<PosHPick>& n) const {
  const PosHPick* p = n.Obj();
  return p && IsKindOfKey(p->CellSKey(), ProfileHPick::SKEY) ? static_cast<const ProfileHPick*>(p) : nullptr;
}

int ProfileZone::AddPick(const GeomPick<double>& pick) {
  if (!IsGObj()) return -1;
  const BaseSegment<double>* seg = GObjC().PickSeg(pick);
  if (!seg) return -1;
  const ProfileHPick proto(*this, kindTag);
  const int at = ChainHPick::AddEdgPickToChain(chain, nodes, proto, *seg, pick);
  // A longer chain has other ends, so the switches are set anew: in mode 2 the former end node
  // becomes an inner one and must go off.
  RefreshPlacement();
  return at;
}

int ProfileZone::RemPick(const GeomPick<double>& pick) { return CalcPickUsed(pick) == 0 ? 0 : -1; }

// 0 means that the chain already holds this edge, 2 that it does not or that there is no object.
int ProfileZone::CalcPickUsed(const GeomPick<double>& pick) const {
  if (!IsGObj()) return 2;
  for (int i = 0; i < chain.count; ++i)
    if (chain.items[i]->pick.object && GObjC().IsEqualPickEdg(*chain.items[i]->pick.object, pick)) return 0;
  return 2;
}

bool ProfileZone::ExportPicks(Container<GeomPick<double>>& out) const {
  // Clones are handed over, so the receiver's picks outlive the zone's.
  for (int i = 0; i < chain.count; ++i)
    if (chain.items[i]->pick.object) out.AddOwned(chain.items[i]->pick.object->Clone(), chain.count);
  return true;
}

bool ProfileZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  Container<BaseSegment<double>> rail;
  ChainHPick::ExportRailNSeg(rail, chain);
  // Points are appended to what the caller already has, so success is judged by growth, not by a
  // nonzero count.
  const int before = out.count;
  for (int i = 0; i < rail.count; ++i) rail.items[i]->ExportCP(out, false);
  return out.count > before;
}

void ProfileZone::Draw(Viewport& vp, f_DrawZoneFlag, int) const {
  if (!IsGObj()) return;
  for (int i = 0; i < chain.count; ++i)
    if (chain.items[i]->pick.object) vp.DRAW_PICKSEG(GObjC(), *chain.items[i]->pick.object, 1);
}

void ProfileZone::RefreshPlacement() {
  if (chain.count == 0) return;
  const int ti = tool.FindTag("Placement");
  const Tag* t = ti >= 0 ? tool.TagAt(ti) : nullptr;
  // A tool without a placement tag behaves as mode 0, with all profile handles on.
  const int mode = t ? t->Int() : 0;
  auto setOn = [](const ProfileHPick* n, bool on) {
    if (n && n->hnd.object) n->hnd.object->SetEnabled(on);
  };
  if (mode == 0) {
    for (int i = 0; i < nodes.count; ++i)
      if (nodes.items[i] && IsKindOfKey(nodes.items[i]->CellSKey(), ProfileHPick::SKEY))
        setOn(static_cast<const ProfileHPick*>(nodes.items[i]), true);
  } else if (mode == 1) {
    Container<BaseSegment<double>> rail;
    ChainHPick::ExportRailNSeg(rail, chain);
    // Segment j must belong to link j for the comparison below; if the counts differ, the switches
    // stay as they are.
    if (rail.count != chain.count || rail.count < 2) return;
    for (int j = 0; j + 1 < chain.count; ++j) {
      Vec3<double> a, b;
      rail.items[j]->CalcTan(a, rail.items[j]->EndT());
      rail.items[j + 1]->CalcTan(b, rail.items[j + 1]->StartT());
      // A joint is switched off where the rail runs on smoothly: a bend of 0.5 degrees goes off,
      // one of 2 degrees on. The negated test keeps the handle on when the angle is NaN. The loop
      // covers inner joints only, so the two outer ends keep their state.
      setOn(Node(chain.items[j]->end), !(a.Angle(b) < kOneDegree));
    }
  } else if (mode == 2) {
    for (int i = 0; i < nodes.count; ++i)
      if (nodes.items[i] && IsKindOfKey(nodes.items[i]->CellSKey(), ProfileHPick::SKEY))
        setOn(static_cast<const ProfileHPick*>(nodes.items[i]), false);
    // The ends are switched on after all nodes went off. A closed chain gets its start node alone.
    setOn(Node(chain.items[0]->start), true);
    if (!ChainHPick::IsClosed(chain)) setOn(Node(chain.items[chain.count - 1]->end), true);
  }
}

bool ProfileZone::ExportRailNSeg(Container<BaseSegment<double>>& out, e_PAxis axis) const {
  if (!ChainHPick::ExportRailNSeg(out, chain)) return false;
  const GeomPick<double>* first = chain.items[0]->pick.object;
  if (axis < 0 || axis > 5 || !first || !first->IsSurfEdgI() || !IsGObj()) return true;
  Vec3<double> d;
  // Axes 0 to 2 look for a surface facing the positive direction, 3 to 5 the negative one.
  d[zpaxis[axis]] = axis < 3 ? 1 : -1;
  const Polys& polys = GObjC().polys;
  const BaseSegment<double>& r0 = *out.items[0];
  DynamicArray<SIEO> cands;
  polys.topoSurf.TwoPntIncidNurbs(r0.Pnt(0), r0.Pnt(r0.Count() - 1), cands);
  const SIEO s = Surf::FindMostAlignedSurfI(d, polys.surfs, cands);
  if (s.surf < 0 || s.surf >= polys.surfs.count || !polys.surfs.items[s.surf]) return true;
  const Surf& surf = *polys.surfs.items[s.surf];
  const ESurPick<double> edge(s.surf, s.ih, s.edg, -1, GeomPick<double>::UNSET);
  const BaseSegment<double>* es = GObjC().PickSeg(edge);
  if (!es) return true;
  // The surface's edge may run against the rail. Comparing the points tells which, and the
  // parameter below is chosen so that the perpendicular is taken at the rail's first point either
  // way.
  bool same = es->Count() == r0.Count();
  for (int i = 0; same && i < es->Count(); ++i) same = es->Pnt(i) == r0.Pnt(i);
  BRay<double> perp;
  surf.CalcEdgPerpOut(perp, surf.CalcOrient(s.ih), IhEdgT<double>{s.ih, s.edg, same ? r0.StartT() : r0.EndT()});
  Vec3<double> t;
  r0.CalcTan(t, r0.StartT());
  Vec3<double> c;
  c.Cross(d, t);
  if (!c.Normalize()) c = Vec3<double>();
  // With d = (0,0,1) and t = (1,0,0), c is (0,1,0); an outward perpendicular of (0,-1,0) is 180
  // degrees away, so the rail is turned.
  if (c.Angle(perp.dir) > kHalfPi) {
    // Both reversals are needed to keep the rail connected: A-B, B-C becomes C-B, B-A.
    out.Reverse();
    for (int i = 0; i < out.count; ++i) out.items[i]->Reverse();
  }
  return true;
}

bool ProfileZone::ExportRadAng(VectorArray<Vec2<double>, double>& out) const {
  out.Reset();
  if (chain.count == 0) return false;
  auto pair = [](const ProfileHPick* n) {
    if (!n) return Vec2<double>(0, 0);
    const bool on = n->hnd.object && n->hnd.object->enabled;
    return Vec2<double>(on ? n->Radius() : 0, n->Angle());
  };
  // n links give n + 1 pairs: the start of the first link, then the end of each.
  out.Add(pair(Node(chain.items[0]->start)), chain.count + 1);
  for (int j = 0; j < chain.count; ++j) out.Add(pair(Node(chain.items[j]->end)), chain.count + 1);
  // A radius that is not a number counts as given.
  auto given = [](double r) { return !(r == 0); };
  // Gaps between two given radii are filled evenly: 2, 0, 0, 8 becomes 2, 4, 6, 8. The angles in a
  // gap are replaced in the same way, even if the nodes had their own.
  for (int i = 0; i < out.count - 1;) {
    int k = i + 1;
    while (k < out.count && !given(out.items[k].x)) ++k;
    if (k >= out.count) break;
    const Vec2<double> a = out.items[i], b = out.items[k];
    for (int m = 1; m < k - i; ++m)
      out.items[i + m] = Vec2<double>(a.x + m * (b.x - a.x) / (k - i), a.y + m * (b.y - a.y) / (k - i));
    i = k;
  }
  // Both outer nodes need a radius, since a gap at either end has just one neighbour to draw on;
  // otherwise the caller gets false and an empty list.
  if (given(out.items[0].x) && given(out.items[out.count - 1].x)) return true;
  out.Reset();
  return false;
}
