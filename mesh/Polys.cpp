/*
 * Holds the working geometry of a mesh: one point store shared by polygons and surfaces, shape
 * instances beside it, and UV maps whose polygon lists run slot for slot with the polygons.
 * Geometry arrives from the owning Elements or from another Polys, and is then exported, remapped,
 * measured or thinned out. Whatever adds, empties or closes up polygon slots must treat the UV
 * maps alike, or the two fall out of step. The topology tables are not kept up to date by these
 * edits; they are dropped with ResetTopo and built anew by whoever needs them.
 */
#include "mesh/Polys.h"

#include <cmath>

#include "geometry/Remap.h"
#include "mesh/Elements.h"
#include "view/Viewport.h"

namespace {

// An invalid box holds no bounds to merge with, so the first valid one is copied whole and invalid
// ones are ignored.
void TakeBox(BBox<double>& box, const BBox<double>& o) {
  if (!o.valid) return;
  if (!box.valid)
    box = o;
  else
    box.AddBox(o);
}

// The first point becomes both corners, which keeps a default corner from stretching the box.
void TakePnt(BBox<double>& box, const Vec3<double>& p) {
  if (!box.valid) {
    box.valid = true;
    box.min = box.max = p;
  } else {
    box.AddPnt(p);
  }
}

// Counts both sides of the plane alike. It is a true distance only while K has unit length.
double PlaneDist(CSys<double> const& cs, const Vec3<double>& p) { return std::fabs((p - cs.O).Dot(cs.K)); }

// Drops the null slots keeping order; whether any was dropped.
template <class T>
bool CompactNull(Container<T>& c) {
  // Survivors move forward and the count is cut without deleting anything: the slots left behind
  // hold nulls or pointers already moved. [A, null, B] becomes [A, B].
  int kept = 0;
  for (int i = 0; i < c.count; ++i)
    if (c.items[i]) c.items[kept++] = c.items[i];
  bool any = kept != c.count;
  c.count = kept;
  return any;
}

}  // namespace

// The topology helper and the UV maps keep the addresses of this object's own members, so a
// memberwise copy would point into the source; the copying constructor starts from this one
// instead.
Polys::Polys(Elements& owner) : elems(owner), topoPol(pols, pnts), topoSurf(surfs, pnts) { uvMaps.meshPols = &pols; }

// UV data is not read here; that takes AddFromElem with uv set.
Polys::Polys(Elements& owner, bool faces, bool surfaces, bool instances) : Polys(owner) {
  if (faces || surfaces || instances) AddFromElem(false, faces, surfaces, instances);
}

// The copy works for the same owner. The change to world coordinates comes last, so it acts on the
// copied points and leaves the source alone.
Polys::Polys(Polys const& other, bool unlink, CSys<double> const* cs) : Polys(other.elems) {
  Copy(other, unlink);
  if (cs) TransfCStoWORLD(*cs);
}

Polys::~Polys() { Reset(); }

// ---------------------------------------------------------------- copy and emptying

void Polys::AppendPnts(Points<double> const& other) {
  // The old lengths must be read before the arrays grow, as they are the offsets for the appended
  // records.
  const int pBase = pnts.pnts.count, uBase = pnts.uvs.count, tBase = pnts.topos.count;
  pnts.pnts.AddArray(other.pnts);
  pnts.uvs.AddArray(other.uvs);
  pnts.topos.AddArray(other.topos);
  // The intervals name records of other's lists, which now follow this store's own.
  for (int i = pBase; i < pnts.pnts.count; ++i) {
    Pnt<double>& p = pnts.pnts.items[i];
    // With 10 UV records already here, an interval starting at 4 moves to 14. A negative start
    // marks no interval and must not be shifted.
    if (p.uvIntr.start >= 0) p.uvIntr.start += uBase;
    if (p.topoIntr.start >= 0) p.topoIntr.start += tBase;
  }
}

// Takes over points, polygons and UV maps; surfaces and instances are not part of it. The points
// go first, into an emptied store, so the source's indices hold unchanged for the new polygons.
void Polys::Copy(Polys const& other, bool unlink) {
  if (&other == this) return;
  pnts.pnts.count = pnts.topos.count = pnts.uvs.count = 0;
  AppendPnts(other.pnts);
  // Unlinked points count as new and no longer name a point of the source elements.
  if (unlink)
    for (int i = 0; i < pnts.pnts.count; ++i) {
      pnts.pnts.items[i].state = kPntStateNew;
      pnts.pnts.items[i].elemPntI = -1;
    }
  pols.Reset();
  DynamicArray<int> kept;  // the source slots that hold a polygon
  for (int i = 0; i < other.pols.count; ++i) {
    if (!other.pols.items[i]) continue;
    pols.AddOwned(new Pol(pnts, *other.pols.items[i]), other.pols.count);
    kept.Add(i, other.pols.count);
  }
  if (unlink) ClearElemPol();
  uvMaps.Reset();
  for (int j = 0; j < other.uvMaps.count; ++j) {
    const UVMapD* o = other.uvMaps.items[j];
    if (!o) continue;
    // The lists of the skipped polygon slots stay behind with them.
    UVMapD* m = new UVMapD(o->name.Text());
    m->values = o->values;
    // The kept slots ascend, so the first one beyond a shorter map ends the loop.
    for (int k = 0; k < kept.count && kept.items[k] < o->pols.count; ++k) {
      const DynamicArray<int>* l = o->pols.items[kept.items[k]];
      // A missing list is replaced by an empty one, so that entry k of the map still belongs to
      // polygon k.
      m->pols.AddOwned(l ? new DynamicArray<int>(*l) : new DynamicArray<int>(), kept.count);
    }
    uvMaps.AddOwned(m, other.uvMaps.count);
  }
}

// The tables go with the geometry, since they name points, polygons and surfaces by index.
void Polys::Reset() {
  pnts.pnts.count = pnts.topos.count = pnts.uvs.count = 0;
  pols.Reset();
  surfs.Reset();
  insts.Reset();
  ResetTopo();
  uvMaps.Reset();
}

void Polys::ResetTopo() {
  topoPol.pntPols.Reset();
  topoSurf.Reset();
}

// Takes the surface topology along, but leaves the points of the surfaces in the store, where
// polygons may use them.
void Polys::ResetNurbs() {
  surfs.Reset();
  topoSurf.Reset();
}

// ---------------------------------------------------------------- reading and appending

void Polys::AddFromElem(bool uv, bool faces, bool surfaces, bool instances) {
  // One map is passed for all elements, so that elements sharing an input point can share one
  // point here as well.
  DynamicArray<int> map;  // input point -> point here, -1 until taken
  if (!map.ReAlloc(elems.inPnts.count)) return;
  for (int i = 0; i < map.count; ++i) map.items[i] = -1;
  const int n = elems.inElems.count;
  for (int e = 0; e < n; ++e) {
    if (faces && elems.IsFace(e)) {
      // An element without room in the list is dropped (the refusal is noted for the read).
      if (Pol* p = elems.AcquirePolygon(pnts, e, map); p && pols.AddOwned(p, n) < 0) delete p;
    } else if (surfaces && elems.IsNurbsSurface(e)) {
      if (Surf* s = elems.AcquireSurf(pnts, e, map); s && surfs.AddOwned(s, n) < 0) delete s;
    } else if (instances && elems.IsShpInst(e)) {
      if (ShpInst* s = elems.acquireShpInst(e); s && insts.AddOwned(s, n) < 0) delete s;
    }
  }
  // Runs last, when the polygons the UV data belongs to are in place.
  if (uv) elems.ReadUv(*this);
}

// The indices are taken as they stand, so pol must number its points the way this store does.
bool Polys::AddPol(Pol const& pol, int step) {
  if (pol.points.count < 2) return false;
  pols.AddOwned(new Pol(pnts, pol), step);
  return true;
}

bool Polys::AddPol(DynamicArray<int> const& list, int step) { return AddPol(list.items, list.count, step); }

bool Polys::AddPol(int const* list, int n, int step) {
  if (n < 2 || !list) return false;
  Pol* p = new Pol(pnts, list, n);
  if (pols.AddOwned(p, step) >= 0) return true;
  delete p;  // no room (the refusal is noted)
  return false;
}

bool Polys::AddPol(Points<double> const& src, DynamicArray<int> const& list, int step) {
  if (list.count < 2) return false;
  // All indices are checked before the first point is added, so a bad one leaves the store
  // untouched.
  for (int k = 0; k < list.count; ++k)
    if (list.items[k] < 0 || list.items[k] >= src.Count()) return false;
  DynamicArray<int> ids;
  if (!ids.ReAllocMem(list.count)) return false;
  for (int k = 0; k < list.count; ++k) ids.Add(pnts.AddNewPoint(src.Pos(list.items[k]), list.count), list.count);
  return AddPol(ids, step);
}

void Polys::AddPolysNurbsUV(Polys const& other, bool withPols, bool withSurfs, bool withInsts) {
  if (other.pnts.Count() == 0 && other.pols.count == 0 && other.surfs.count == 0 && other.insts.count == 0) return;
  // The number of points held before is the shift for all incoming indices: with 100 points here,
  // index 7 becomes 107.
  const int b = pnts.Count();
  AppendPnts(other.pnts);
  if (withPols) {
    // The old polygon count tells the UV maps how many slots were here before the new ones.
    const int c = pols.count;
    for (int i = 0; i < other.pols.count; ++i) {
      if (!other.pols.items[i]) continue;
      Pol* p = new Pol(pnts, *other.pols.items[i]);
      // Positions are the same under the shifted indices, so the copied box and sphere still hold.
      for (int k = 0; k < p->points.count; ++k) p->points.items[k] += b;
      pols.AddOwned(p, other.pols.count);
    }
    if (uvMaps.count > 0 || other.uvMaps.count > 0) {
      uvMaps.Unify(other.uvMaps, c);
      uvMaps.AddUvPolysExt(other);
    }
  }
  if (withSurfs)
    for (int i = 0; i < other.surfs.count; ++i) {
      if (!other.surfs.items[i]) continue;
      Surf* s = other.surfs.items[i]->Clone(pnts);
      if (!s) continue;
      // The clone still carries the source's numbering and needs the same shift as the polygons.
      if (b > 0) s->PntAddLegacy(b);
      surfs.AddOwned(s, other.surfs.count);
    }
  if (withInsts)
    for (int i = 0; i < other.insts.count; ++i)
      if (other.insts.items[i]) insts.AddOwned(new ShpInst(*other.insts.items[i]), other.insts.count);
}

// Adds no points: both stores must number the same points alike, since the indices are copied
// without a shift.
void Polys::AddPolysEqualPntsUV(Polys const& other) {
  for (int i = 0; i < other.pols.count; ++i)
    if (other.pols.items[i]) pols.AddOwned(new Pol(pnts, *other.pols.items[i]), other.pols.count);
  uvMaps.AddUvPolysExt(other);
}

void Polys::AddPolysEqualPntsUV(Polys const& other, DynamicArray<int> const& list) {
  // Records just the slots really copied, in order, so the UV lists added at the end match the new
  // polygons one for one. A slot listed twice is copied twice, and so is its entry here.
  DynamicArray<int> taken;
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    if (i < 0 || i >= other.pols.count || !other.pols.items[i]) continue;
    pols.AddOwned(new Pol(pnts, *other.pols.items[i]), list.count);
    taken.Add(i, list.count);
  }
  uvMaps.AddUvPolysExt(other, taken);
}

// ---------------------------------------------------------------- exporting

void Polys::ExportElemPolys(DynamicArray<int>& out, DynamicArray<int> const& list) const {
  // Writes one entry per listed slot, -1 for a bad or empty one, so the output stays parallel to
  // the list.
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    out.Add(i >= 0 && i < pols.count && pols.items[i] ? pols.items[i]->elem : -1, list.count);
  }
}

// Selection is kept by the owner per element, so a surface counts as selected when its source
// element is.
void Polys::ExportSelSurfI(DynamicArray<int>& out) const {
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s] && elems.IsElemSel(surfs.items[s]->elem)) out.Add(s, surfs.count);
}

void Polys::ExportPolysUVslow(Polys& out, DynamicArray<int>& list) const {
  // The whole store goes over, used or not, so polygons keep their indices. These are not shifted,
  // so out must hold no points beforehand.
  out.AppendPnts(pnts);
  out.uvMaps.Unify(uvMaps, out.pols.count);
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    if (i < 0 || i >= pols.count || !pols.items[i]) continue;
    out.pols.AddOwned(new Pol(out.pnts, *pols.items[i]), list.count);
    out.uvMaps.AddUVPol_pntext(i, list.count, uvMaps);
  }
}

// Takes the polygons and surfaces that lie in the plane of cs within tol. As the indices are not
// shifted, out must come in without points.
void Polys::ExportSurfOnCS(Polys& out, CSys<double> const& cs, double tol) const {
  out.AppendPnts(pnts);
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    // A sphere that does not reach the plane rules the polygon out cheaply: a centre 5 away with
    // radius 2 leaves each corner at least 3 away.
    if (!p || PlaneDist(cs, p->bubble.centre) > p->bubble.radius) continue;
    bool on = true;
    for (int k = 0; k < p->points.count && on; ++k) on = !(PlaneDist(cs, pnts.Pos(p->points.items[k])) > tol);
    if (on) out.AddPol(*p, pols.count);
  }
  for (int s = 0; s < surfs.count; ++s) {
    const Surf* f = surfs.items[s];
    if (!f) continue;
    const BBubble<double>& b = f->Bubble(6);
    if (PlaneDist(cs, b.centre) > b.radius) continue;
    // Control points stand in for the surface: with positive weights it stays inside their convex
    // hull, so if they are all near the plane, it is too.
    VectorArray<Vec3<double>, double> cps;
    f->ExportCP(cps);
    bool on = true;
    for (int k = 0; k < cps.count && on; ++k) on = !(PlaneDist(cs, cps.items[k]) > tol);
    if (!on) continue;
    if (Surf* c = f->Clone(out.pnts)) out.surfs.AddOwned(c, surfs.count);
  }
}

// ---------------------------------------------------------------- attributes

void Polys::ClearElem() {
  // Cuts the links of the points first, then those of polygons and surfaces, after which nothing
  // here names a source element or point.
  for (int i = 0; i < pnts.pnts.count; ++i) {
    pnts.pnts.items[i].elemPntI = -1;
    pnts.pnts.items[i].state = kPntStateNew;
  }
  ClearElemPol();
}

// Clears just the element id; sketch colour and material stay.
void Polys::ClearElemPol() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->elem = -1;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->elem = -1;
}

void Polys::SetSketchColor(int colour) {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->sketch = colour;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->sketch = colour;
}

// Enters the given materials in the owner's list and rewrites the polygons' ids to match. It must
// run once per range, because a second pass would take the new ids for old ones. A null material
// turns into -1, leaving its polygons without one.
void Polys::RemapMat(Interval1D range, Container<CMaterial> const& materials) {
  if (materials.count == 0) return;
  DynamicArray<int> moved;
  if (!moved.ReAlloc(materials.count)) return;
  for (int k = 0; k < materials.count; ++k) {
    const CMaterial* m = materials.items[k];
    moved.items[k] = m ? elems.AddMatRGB(m->value, m->colour, materials.count) : -1;
  }
  // The end comes from the start as given, before it is clamped: a range from -2 with count 5
  // covers slots 0 to 2.
  const int end = range.start + range.count;
  for (int i = range.start < 0 ? 0 : range.start; i < end && i < pols.count; ++i) {
    Pol* p = pols.items[i];
    // An id outside the given list names no material of it: it stays.
    if (p && p->mat >= 0 && p->mat < moved.count) p->mat = moved.items[p->mat];
  }
}

void Polys::RemapPnt(Points<double> const& src) {
  // One remapper serves polygons and surfaces, so both are rewritten by the same point mapping.
  Remap<double> r(pnts, src, 0);
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) r.RemapPntLegacy(pols.items[i]->points);
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->RemapPntLegacy(r);
}

// ---------------------------------------------------------------- planar forms and boxes

void Polys::Reset2D() {
  // Needed once points have moved, because a planar form is derived from their positions and does
  // not follow them.
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->pol2d.ResetObj();
}

// Existing forms are kept even if their points have moved since; calling Reset2D first gets them
// all rebuilt.
void Polys::AllocMissing2D() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && !pols.items[i]->pol2d.object) pols.items[i]->Alloc2d();
}

// The sphere is derived from the box, so the box has to be renewed first. Polygons without points
// keep their old bounds.
void Polys::RefreshBB() {
  for (int i = 0; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p || p->points.count == 0) continue;
    p->box.Set(pnts, p->points);
    p->bubble.SetBoxPersp(p->box);
  }
}

// Merges stored polygon boxes, so moved points show only after RefreshBB. With nothing valid to
// merge, the box stays invalid.
void Polys::CalcBox(BBox<double>& box) const {
  box = BBox<double>();
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) TakeBox(box, pols.items[i]->box);
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) TakeBox(box, surfs.items[s]->Box());
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) TakeBox(box, insts.items[k]->box);
}

// Reads the point store instead of the polygons' stored boxes, so it does not depend on RefreshBB.
void Polys::CalcBoxPrecise(BBox<double>& box) const {
  box = BBox<double>();
  box.Set(pnts);
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) TakeBox(box, insts.items[k]->box);
}

void Polys::CalcBoxCS(BBox<double>& box, CSys<double> const& cs) const {
  box = BBox<double>();
  Vec3<double> q;
  // Each corner is converted by itself, since converting a world box into turned axes could give
  // looser bounds than the polygons need.
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    for (int k = 0; p && k < p->points.count; ++k) {
      cs.CalcPntWorldToCs(q, pnts.Pos(p->points.items[k]));
      TakePnt(box, q);
    }
  }
  for (int k = 0; k < insts.count; ++k) {
    const ShpInst* s = insts.items[k];
    if (!s || !s->box.valid) continue;
    cs.CalcPntWorldToCs(q, s->box.min);
    TakePnt(box, q);
    cs.CalcPntWorldToCs(q, s->box.max);
    TakePnt(box, q);
  }
}

// ---------------------------------------------------------------- null slots

void Polys::SetPolNull(DynamicArray<int> const& list) {
  // Goes through the list twice, once for the UV maps and once for the polygons. The gaps are
  // closed by ShrinkPolNull.
  for (int k = 0; k < list.count; ++k) uvMaps.SetPolNull(list.items[k]);
  for (int k = 0; k < list.count; ++k) {
    int i = list.items[k];
    if (i >= 0 && i < pols.count) SetNullInCont(pols.items, pols.count, i);
  }
}

// The maps are closed up just when the polygons were, which keeps both in step. Polygons behind a
// gap get lower numbers, in [A, null, B] the last goes from 2 to 1, so topology records and
// indices held elsewhere no longer fit.
bool Polys::ShrinkPolNull() {
  if (!CompactNull(pols)) return false;
  uvMaps.ShrinkNullPolys();
  return true;
}

bool Polys::ShrinkSurfNull() { return CompactNull(surfs); }

int Polys::ShrinkNull() {
  ShrinkPolNull();
  ShrinkSurfNull();
  return surfs.count;
}

// Drops polygons of fewer than three points, including the two-point ones AddPol accepts, and
// closes the gaps only if there were some.
int Polys::FixPOlygons() {
  bool any = false;
  for (int i = 0; i < pols.count; ++i) {
    if (!pols.items[i] || pols.items[i]->points.count > 2) continue;
    uvMaps.SetPolNull(i);
    SetNullInCont(pols.items, pols.count, i);
    any = true;
  }
  return any ? ShrinkNull() : pols.count;
}

// ---------------------------------------------------------------- drawing and logging

void Polys::Draw(Viewport& vp, e_Col colour, CSys<double> const* cs) const {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->Draw(vp, colour, cs);
}

// The number handed on is the slot, so empty slots show as skipped numbers.
void Polys::Log(char const* title) {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->Log(title, i);
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->Log(title, s);
}
