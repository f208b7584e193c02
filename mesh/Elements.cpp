/*
 * Carries source geometry and materials into a store's lists, builds polygons from them, and moves
 * or multiplies the input. A count of zero sends new positions to MovePnt; otherwise a Refs set
 * takes its own copy of the points and elements, is displaced, and goes out through WritePnt,
 * WriteElem and WriteOldPntMaps. The input lists must be filled before any of this runs.
 */
#include "mesh/Elements.h"

#include <cstring>
#include <limits>

#include "foundation/system/BuildLimits.h"
#include "mesh/Pol.h"

namespace {

// In this mode the given distance or angle spans the whole series of copies; otherwise it is the
// step from one copy to the next.
constexpr int kFull = 1;

void Displace(VectorArray<Vec3<double>, double>& pos, const Vec3<double>& v) {
  for (int k = 0; k < pos.count; ++k) pos.items[k] += v;
}

CMaterial* NewMaterial(const char* name, const Vec3<double>& rgb) {
  CMaterial* m = new CMaterial();
  m->value.AddString(name ? name : "");
  m->colour = rgb;
  return m;
}

}  // namespace

Elements::~Elements() = default;

void Elements::ResetIn() {
  inPnts.Reset();
  inElems.Reset();
  pntElems.Reset();
}

// The other store must not be this one, since the lists here are emptied before its lists are
// read. Without the flag the materials here stay as they were.
void Elements::CopyIn(Elements const& other, bool withMaterials) {
  inPnts.Reset();
  inPnts.AddArray(other.inPnts);
  inElems = other.inElems;
  pntElems = other.pntElems;
  if (!withMaterials) return;
  mats.Reset();
  for (int j = 0; j < other.mats.count; ++j) mats.AddOwned(other.mats.items[j]->Clone(), other.mats.count);
}

void Elements::Reset(bool withMaterials) {
  ResetIn();
  ResetOut();
  if (withMaterials) mats.Reset();
}

// With materials A, B here and B, C, B in the other store, C is appended and remap becomes 1, 2,
// 1. If memory is refused, remap stays empty.
void Elements::UnifyMaterials(DynamicArray<int>& remap, Elements const& other) {
  remap.count = 0;
  if (!remap.ReAllocMem(other.mats.count)) return;
  for (int j = 0; j < other.mats.count; ++j) {
    const CMaterial& m = *other.mats.items[j];
    int found = -1;
    for (int k = 0; k < mats.count && found < 0; ++k)
      if (mats.items[k]->IsEqual(m)) found = k;
    if (found < 0) found = mats.AddOwned(m.Clone(), other.mats.count);
    remap.Add(found, other.mats.count);
  }
}

Pol* Elements::AcquirePolygon(Points<double>& points, int elem, DynamicArray<int>& remap) {
  if (elem < 0 || elem >= inElems.count || !inElems.items[elem]) return nullptr;
  const DynamicArray<int>& e = *inElems.items[elem];
  if (e.count <= 1) return nullptr;
  // An index outside the input points cannot be taken: the element is refused whole.
  for (int k = 0; k < e.count; ++k)
    if (e.items[k] < 0 || e.items[k] >= inPnts.count) return nullptr;
  // Memory refused for the map or a point: no polygon (the refusal is noted for the read).
  if (!remap.ReAllocMem(inPnts.count)) return nullptr;
  while (remap.count < inPnts.count) remap.Add(-1, inPnts.count);
  Pol* pol = new Pol();
  pol->pnts = &points;
  if (!pol->points.ReAllocMem(e.count)) {
    delete pol;
    return nullptr;
  }
  for (int k = 0; k < e.count; ++k) {
    int i = e.items[k];
    // Passing the same remap for several elements makes them share points: after element 4, 5, 6,
    // element 6, 5, 7 adds only point 7.
    if (remap.items[i] == -1) remap.items[i] = points.AddElemPoint(inPnts.items[i], i, e.count);
    // Points taken before a refusal stay in the store and in remap; only the polygon is dropped.
    if (remap.items[i] < 0) {
      delete pol;
      return nullptr;
    }
    pol->points.Add(remap.items[i], e.count);
  }
  pol->box.Set(points, pol->points);
  pol->bubble.SetBoxPersp(pol->box);
  pol->SetElemSketchMat(elem, SketchColor(elem), MatI(elem), -1);
  return pol;
}

int Elements::AddMatUniq(CMaterial const& m, int step) {
  for (int k = 0; k < mats.count; ++k)
    if (mats.items[k]->IsEqual(m)) return k;
  return mats.AddOwned(m.Clone(), step);
}

// Matches by name alone and overwrites the colour of the material found. A null name matches an
// unnamed material, while an empty string matches none and adds a new one.
int Elements::AddMatNameUniq(char const* name, Vec3<double> const& rgb, int step) {
  for (int k = 0; k < mats.count; ++k) {
    const char* have = mats.items[k]->NameP();
    bool match = name ? (name[0] != 0 && have[0] != 0 && std::strcmp(name, have) == 0) : have[0] == 0;
    if (!match) continue;
    mats.items[k]->colour = rgb;
    return k;
  }
  return mats.AddOwned(NewMaterial(name, rgb), step);
}

// Also matches by name alone, but a material found keeps its colour; rgb goes only to a new one.
int Elements::AddMatRGB(DynamicString<char> const& name, Vec3<double> const& rgb, int step) {
  const char* text = name.IsEmpty() ? "" : name.Text();
  for (int k = 0; k < mats.count; ++k)
    if (std::strcmp(mats.items[k]->NameP(), text) == 0) return k;
  CMaterial* m = NewMaterial(text, Vec3<double>(-1, -1, -1));
  m->colour = rgb;
  return mats.AddOwned(m, step);
}

bool Elements::FitsCopies(double copies) const {
  // Multiplied as doubles because 100000 copies of 50000 points would overflow an int. An empty
  // input counts as one point, so the number of copies is still bounded.
  return FitsBuildBudget(copies * double(inPnts.count > 0 ? inPnts.count : 1));
}

void Elements::Move(Vec3<double> const& v, int count, ec_SegFull const& mode) {
  if (v.x == 0 && v.y == 0 && v.z == 0) return;
  if (count == 0) {
    for (int j = 0; j < inPnts.count; ++j) {
      Vec3<double> p = inPnts.items[j] + v;
      MovePnt(j, p);
    }
    return;
  }
  if (!FitsCopies(count)) return;
  // For a move of 12 with 4 copies, full mode puts them at 3, 6, 9 and 12, the other at 12, 24, 36
  // and 48.
  Vec3<double> step = mode.Int() == kFull ? v / double(count) : v;
  // One set serves all copies: each pass displaces it further from where the last copy was
  // written.
  Refs refs(*this, inPnts, inElems);
  for (int i = 1; i <= count; ++i) {
    Displace(refs.positions, step);
    refs.Write();
  }
}

void Elements::Rotate(CSys<double> const& cs, double angle, double shift, int count, ec_SegFull const& mode) {
  if (count == 0) {
    for (int j = 0; j < inPnts.count; ++j) {
      Vec3<double> p = inPnts.items[j];
      cs.RotatePntACW(p, angle);
      MovePnt(j, p);
    }
    return;
  }
  if (!FitsCopies(count)) return;
  bool full = mode.Int() == kFull;
  double aStep = full ? angle / count : angle, sStep = full ? shift / count : shift;
  for (int i = 1; i <= count; ++i) {
    // A fresh set per copy lets step i turn the source by i steps at once, so rounding does not
    // build up from copy to copy.
    Refs refs(*this, inPnts, inElems);
    for (int k = 0; k < refs.positions.count; ++k) cs.RotatePntACW(refs.positions.items[k], aStep * i);
    if (shift != 0) Displace(refs.positions, cs.K * (sStep * i));
    refs.Write();
  }
}

void Elements::ArrayClone(CSys<double> const& cs, Vec3<double> const& spacing, Vec3<int> counts,
                          ec_SegFull const& mode) {
  Vec3<double> s = spacing;
  if (mode.Int() == kFull) {
    s.x /= counts.x;
    s.y /= counts.y;
    s.z /= counts.z;
  }
  if (counts.x < 0) return;
  // Counts exclude the source place: 2, 0, 1 gives 3 * 1 * 2 = 6 places and 5 copies. A negative
  // count leaves its loop empty, so nothing needs budgeting.
  if (counts.y >= 0 && counts.z >= 0 &&
      !FitsCopies((double(counts.x) + 1) * (double(counts.y) + 1) * (double(counts.z) + 1)))
    return;
  for (int i = 0; i <= counts.x; ++i)
    for (int j = 0; j <= counts.y; ++j)
      for (int k = 0; k <= counts.z; ++k) {
        if (i == 0 && j == 0 && k == 0) continue;
        Vec3<double> off;
        // The test matters in full mode: a count of zero made the spacing infinite or NaN, and
        // multiplying it by index 0 would spoil the offset.
        if (i) off += cs.I * (i * s.x);
        if (j) off += cs.J * (j * s.y);
        if (k) off += cs.K * (k * s.z);
        Refs refs(*this, inPnts, inElems);
        Displace(refs.positions, off);
        refs.Write();
      }
}

BBox<double> Elements::CalcPntsBoxCS(CSys<double> const& cs) const {
  BBox<double> b;
  b.SetAccumStart();
  for (int j = 0; j < inPnts.count; ++j) {
    Vec3<double> p;
    cs.CalcPntWorldToCs(p, inPnts.items[j]);
    b.AddPnt(p);
  }
  return b;
}

// ---- Refs ----

Refs::Refs(Elements& s, VectorArray<Vec3<double>, double> const& pos, Container<DynamicArray<int>> const& elems)
    : store(s) {
  AddRefs(pos, elems);
}

void Refs::AddRefs(VectorArray<Vec3<double>, double> const& pos, Container<DynamicArray<int>> const& elems) {
  // Indices of the added elements are shifted past the positions already held: with 8 there, index
  // 3 becomes 11.
  int base = positions.count;
  positions.AddArray(pos);
  for (int j = 0; j < elems.count; ++j) {
    ElemRef* r = new ElemRef();
    // Points into this very set, so the set must outlive its references and cannot be copied.
    r->positions = &positions;
    r->elem = j;
    // A null element still gets a reference, without points, so that references keep the order of
    // the source elements.
    if (elems.items[j])
      for (int k = 0; k < elems.items[j]->count; ++k) r->pnts.Add(elems.items[j]->items[k] + base, elems.items[j]->count);
    refs.AddOwned(r, elems.count);
  }
}

void Refs::TransfCStoWORLD(CSys<double> const& cs) {
  // The source is passed as a temporary copy, so writing the result cannot change coordinates
  // still being read.
  for (int k = 0; k < positions.count; ++k) cs.CalcPntCsToWorld(positions.items[k], Vec3<double>(positions.items[k]));
}

void Refs::Write() {
  DynamicArray<st_GCoreVertex*> verts;
  if (!verts.ReAllocMem(positions.count)) return;
  for (int k = 0; k < positions.count; ++k) verts.Add(store.WritePnt(positions.items[k]), positions.count);
  DynamicArray<st_GCorePolygon*> pols;
  if (!pols.ReAllocMem(refs.count)) return;
  DynamicArray<st_GCoreVertex*> h;
  for (int j = 0; j < refs.count; ++j) {
    const ElemRef& r = *refs.items[j];
    h.count = 0;
    for (int k = 0; k < r.pnts.count; ++k) {
      int p = r.pnts.items[k];
      // An index out of range becomes a null vertex, keeping the corner count and the places of
      // the others.
      h.Add(p >= 0 && p < verts.count ? verts.items[p] : nullptr, r.pnts.count);
    }
    pols.Add(store.WriteElem(r.elem, h), refs.count);
  }
  // Comes last because it needs both finished lists, which follow the order of positions and refs.
  if (refs.count > 0) store.WriteOldPntMaps(verts, pols);
}
