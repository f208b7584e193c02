/*
 * Builds mesh input in memory and lets tests read back what was done with it. Surfaces hold loops
 * of segments that refer to points by id, and look positions up in a point store they do not own,
 * so that store has to outlive them. Box and bubble are cached: after points or segments change
 * they stay as they were until RefreshBoxRecur runs. The recording store serves its input through
 * inPnts, inElems and AcquireSurf, and keeps writes in plain vectors in call order, so a test can
 * compare them afterwards.
 */
#pragma once
// Small meshes for the topology, UV map, remapping and mesh tests: a store of points, polygons
// over it, a test surface of line and NURBS segment loops, and an element store that serves
// faces from lists and records what it is asked, and an element store that records what is
// written and removed through it.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/Surf.h"
#include "mesh/Elements.h"
#include "mesh/Pol.h"

namespace meshfix {

inline DynamicArray<int> Ids(std::initializer_list<int> l) {
  DynamicArray<int> a;
  for (int v : l) a.Add(v, 8);
  return a;
}

// Copies the items, so the result stays valid when the array changes later.
inline std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

// A surface bounded by loops of segments over a store; loop orientations are given.
class TestSurf : public Surf {
 public:
  const ::Points<double>* store = nullptr;
  Container<Container<BaseSegment<double>>> loops;
  // One entry per loop, returned by CalcOrient as given and not derived from the geometry.
  std::vector<int> orients;
  BBox<double> box;
  BBubble<double> bubble;

  explicit TestSurf(const ::Points<double>& pts) : store(&pts) {}

  // A closed loop of lines through the listed points.
  static TestSurf* Lines(const ::Points<double>& pts, std::initializer_list<int> ids, int orient = 1) {
    TestSurf* s = new TestSurf(pts);
    std::vector<int> v(ids);
    Container<BaseSegment<double>>& loop = s->loops.AddEmptyM(1);
    // The modulo closes the loop: ids 3, 5, 7 give segments 3-5, 5-7 and 7-3.
    for (size_t k = 0; k < v.size(); ++k)
      loop.AddOwned(
          static_cast<BaseSegment<double>*>(new LineSegment<double>(pts, v[k], v[(k + 1) % v.size()])), 4);
    s->orients.push_back(orient);
    // The box is computed only here, so this has to follow the last segment.
    s->RefreshBoxRecur();
    return s;
  }
  // Takes ownership of the segment and creates missing loops up to ih: index 2 on an empty surface
  // makes loops 0 and 1 without segments first. It does not refresh the box; call RefreshBoxRecur
  // after the last segment.
  void AddSeg(int ih, BaseSegment<double>* seg) {
    while (loops.count <= ih) {
      loops.AddEmpty(1);
      // Keeps orients as long as loops, since CalcOrient indexes it without a check.
      orients.push_back(1);
    }
    Container<BaseSegment<double>>& loop = *loops.items[ih];
    loop.AddOwned(seg, 4);
  }

  // Copies the segments deeply but keeps their point ids, and copies box and bubble without
  // recomputing them. So pts should hold the same positions under the same ids; otherwise the box
  // is stale until the next refresh.
  Surf* Clone(::Points<double> const& pts) const override {
    TestSurf* c = new TestSurf(pts);
    for (int ih = 0; ih < loops.count; ++ih)
      for (int e = 0; e < loops.items[ih]->count; ++e) c->AddSeg(ih, loops.items[ih]->items[e]->Clone());
    // Has to come after the AddSeg calls, which push an orientation of 1 for each loop they
    // create.
    c->orients = orients;
    c->CopyAttributes(*this);
    c->box = box;
    c->bubble = bubble;
    return c;
  }
  // No points are added or renumbered; the copy uses the source's ids in pts.
  Surf* CloneNewPnt(::Points<double> const& pts) const override { return Clone(pts); }
  int IhCount() const override { return loops.count; }
  int EdgCount(int ih) const override { return loops.items[ih]->count; }
  Container<BaseSegment<double>> const& operator[](int ih) const override { return *loops.items[ih]; }
  Container<BaseSegment<double>>& operator[](int ih) override { return *loops.items[ih]; }
  BBox<double> const& Box() const override { return box; }
  // The axis is ignored: the one stored bubble is returned for each.
  BBubble<double> const& Bubble(e_PAxis) const override { return bubble; }
  bool IsEdgOuterNotSing(int ih, int e) const override { return !loops.items[ih]->items[e]->IsSingularPnt(); }
  bool IsEdgAlloc(int) const override { return true; }
  bool IsFSurf() const override { return true; }
  int CalcOrient(int ih) const override { return orients[ih]; }
  void PntAddLegacy(int n) override {
    for (int ih = 0; ih < loops.count; ++ih)
      for (int e = 0; e < loops.items[ih]->count; ++e) {
        BaseSegment<double>& g = *loops.items[ih]->items[e];
        for (int i = 0; i < g.Count(); ++i) g.PM(i)->pntId += n;
      }
  }
  void RemapPntLegacy(Remap<double>& r) override {
    for (int ih = 0; ih < loops.count; ++ih)
      for (int e = 0; e < loops.items[ih]->count; ++e) loops.items[ih]->items[e]->RemapPLegacy(r);
  }
  // Appends to cps without clearing it. A point shared by two segments is added once for each of
  // them.
  void ExportCP(VectorArray<Vec3<double>, double>& cps) const override {
    for (int ih = 0; ih < loops.count; ++ih)
      for (int e = 0; e < loops.items[ih]->count; ++e) {
        const BaseSegment<double>& g = *loops.items[ih]->items[e];
        for (int i = 0; i < g.Count(); ++i) cps.Add(store->Pos(g.Pnt(i)), 8);
      }
  }
  void RefreshBoxRecur() override {
    // Starting from a fresh box lets it shrink as well as grow. It covers the points the segments
    // refer to, not the curve between them.
    box = BBox<double>();
    for (int ih = 0; ih < loops.count; ++ih)
      for (int e = 0; e < loops.items[ih]->count; ++e) {
        const BaseSegment<double>& g = *loops.items[ih]->items[e];
        for (int i = 0; i < g.Count(); ++i) {
          const Vec3<double>& p = store->Pos(g.Pnt(i));
          // The first point sets both corners, so the result does not depend on the corner values
          // of a new box.
          if (!box.valid) {
            box.valid = true;
            box.min = box.max = p;
          } else {
            box.AddPnt(p);
          }
        }
      }
    // Without points the box stays invalid and the bubble keeps its previous value.
    if (box.valid) bubble.SetBoxPersp(box);
  }
};

// Serves faces from lists over input points; everything else answers "none".
class FaceStore : public Elements {
 public:
  // Runs parallel to inElems. AddFace extends both together; an element added to inElems directly
  // would put the flags out of step. Indices beyond the end are not faces.
  std::vector<bool> faces;
  // May be shorter than the element list; elements without an entry count as not selected.
  std::vector<bool> selected;
  // Number of ReadUv calls, so a test can tell whether and how often UVs were asked for.
  int readUv = 0;

  int AddFace(std::initializer_list<int> ids) {
    inElems.AddOwned(new DynamicArray<int>(Ids(ids)), 4);
    faces.push_back(true);
    return inElems.count - 1;
  }
  void BuildBegin(Wrap&) override {}
  void BuildEnd() override {}
  void WriteCurs(Container<Cur>&, ::Points<double>&, DynamicArray<int>*) override {}
  void WritePolys(Container<Pol>&, UVMaps const&, DynamicArray<int> const*) override {}
  void WriteMat(Wrap&) override {}
  void WriteUv(Container<Pol> const&, UVMaps const&, DynamicArray<int> const*) override {}
  void ReadUv(Polys&) override { ++readUv; }
  void ReadMat(DynamicArray<int>&, DynamicArray<int>&) override {}
  void Remove(int) override {}
  void Remove(DynamicArray<int>&) override {}
  void RemoveAll() override {}
  const BBox<double>* OutBox() const override { return nullptr; }
  int SketchColor(int) const override { return -1; }
  int MatI(int) const override { return -1; }
  int WriteShpInst(ShpInst&) override { return -1; }
  ShpInst* acquireShpInst(int) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon*, int) override {}
  bool IsPntSel(int) const override { return false; }
  bool IsElemSel(int e) const override { return e >= 0 && e < int(selected.size()) && selected[e]; }
  bool IsLWCurve(int) const override { return false; }
  bool IsNurbsCurve(int) const override { return false; }
  bool IsNurbsCurve2(int) const override { return false; }
  bool IsFace(int e) const override { return e >= 0 && e < int(faces.size()) && faces[e]; }
  bool IsPatch(int) const override { return false; }
  bool IsNurbsSurface(int) const override { return false; }
  bool IsShpInst(int) const override { return false; }
  bool IsOutBoxValid() const override { return false; }
};

// A store that records what is written and removed through it. Handles are small fake pointers:
// point handle k + 1 for the k-th written point. Its input elements are faces, except those listed
// as surfaces, which it serves as line-bounded test surfaces.
class RecordingStore : public Elements {
 public:
  // One written polygon: its source element and its corners in loop order.
  struct WrittenPol {
    int elem;
    // Positions copied at the time of writing, so they stay valid after the polygon and its points
    // are gone.
    std::vector<Vec3<double>> corners;
  };
  std::vector<Vec3<double>> written;
  std::vector<std::pair<int, std::vector<st_GCoreVertex*>>> elems;
  std::vector<std::pair<int, int>> moved;  // (point, -) with positions in movedPos
  std::vector<Vec3<double>> movedPos;
  // Number of WriteOldPntMaps calls.
  int oldMaps = 0;
  std::vector<int> removed;
  std::vector<std::vector<WrittenPol>> polWrites;  // per WritePolys call
  std::vector<std::vector<int>> surfWrites;        // per WriteSurfaces call, the surfaces' elements
  std::set<int> surfElems;                         // input elements served as surfaces

  void BuildBegin(Wrap&) override {}
  void BuildEnd() override {}
  void WriteCurs(Container<Cur>&, ::Points<double>&, DynamicArray<int>*) override {}
  void WritePolys(Container<Pol>& pols, UVMaps const&, DynamicArray<int> const*) override {
    std::vector<WrittenPol> call;
    for (int i = 0; i < pols.count; ++i) {
      const Pol* p = pols.items[i];
      // Null slots are skipped, but the call itself is still recorded, so a write without polygons
      // shows up as an empty entry.
      if (!p) continue;
      WrittenPol w{p->elem, {}};
      // Corners are looked up in the polygon's own point store, not in this store's input points.
      for (int k = 0; k < p->points.count; ++k) w.corners.push_back(p->pnts->Pos(p->points.items[k]));
      call.push_back(w);
    }
    polWrites.push_back(call);
  }
  void WriteSurfaces(Container<Surf>& surfs, ::Points<double>&) override {
    std::vector<int> call;
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) call.push_back(surfs.items[i]->elem);
    surfWrites.push_back(call);
  }
  // Reads an input element as a closed line loop and returns a new surface that the caller owns.
  // The remap needs an entry for each input point the element uses, negative while that point has
  // not been taken; it is indexed without a check. A bad element index gives null.
  Surf* AcquireSurf(::Points<double>& points, int elem, DynamicArray<int>& remap) override {
    if (elem < 0 || elem >= inElems.count) return nullptr;
    const DynamicArray<int>& ids = *inElems.items[elem];
    std::vector<int> mine;
    for (int k = 0; k < ids.count; ++k) {
      // The reference writes the new index back into remap, so later elements reuse the point.
      // With an empty store and ids 4, 2, entry 4 becomes 0 and entry 2 becomes 1.
      int& m = remap.items[ids.items[k]];
      if (m < 0) m = points.AddElemPoint(inPnts.items[ids.items[k]], ids.items[k], 8);
      mine.push_back(m);
    }
    TestSurf* s = new TestSurf(points);
    Container<BaseSegment<double>>& loop = s->loops.AddEmptyM(1);
    for (size_t k = 0; k < mine.size(); ++k)
      loop.AddOwned(static_cast<BaseSegment<double>*>(
                        new LineSegment<double>(points, mine[k], mine[(k + 1) % mine.size()])),
                    4);
    s->orients.push_back(1);
    s->RefreshBoxRecur();
    // WriteSurfaces records this number, which ties a written surface to its input element.
    s->elem = elem;
    return s;
  }
  void WriteMat(Wrap&) override {}
  void WriteUv(Container<Pol> const&, UVMaps const&, DynamicArray<int> const*) override {}
  void ReadUv(Polys&) override {}
  void ReadMat(DynamicArray<int>&, DynamicArray<int>&) override {}
  void Remove(int elem) override { removed.push_back(elem); }
  // Goes into the same list as single removals, so removed shows the order but not which overload
  // was called.
  void Remove(DynamicArray<int>& list) override { removed.insert(removed.end(), list.items, list.items + list.count); }
  void RemoveAll() override {}
  const BBox<double>* OutBox() const override { return nullptr; }
  // The offsets of 100 here and 200 in MatI keep the two answers apart and traceable to the
  // element: element 1 gives 101 and 201.
  int SketchColor(int elem) const override { return elem + 100; }
  int MatI(int elem) const override { return elem + 200; }
  // Both vectors grow together, so entry k of each belongs to the same move. The input points
  // themselves are not changed.
  void MovePnt(int pnt, Vec3<double>& pos) override {
    moved.push_back({pnt, 0});
    movedPos.push_back(pos);
  }
  st_GCoreVertex* WritePnt(Vec3<double> const& pos) override {
    written.push_back(pos);
    // The size is taken after the push, so the first handle is 8 and none is null. Handles are
    // only compared and must not be dereferenced.
    return reinterpret_cast<st_GCoreVertex*>(uintptr_t(written.size() * 8));
  }
  // Goes through the overload above, so both kinds of point writes share one numbering.
  st_GCoreVertex* WritePnt(::Points<double>& points, int pnt) override { return WritePnt(points.Pos(pnt)); }
  st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& verts) override {
    elems.push_back({elem, std::vector<st_GCoreVertex*>(verts.items, verts.items + verts.count)});
    // Elements are numbered on their own: the first element and the first point both get the value
    // 8 and differ only in type.
    return reinterpret_cast<st_GCorePolygon*>(uintptr_t(elems.size() * 8));
  }
  void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const&, DynamicArray<st_GCorePolygon*> const& p) override {
    ++oldMaps;
    // Fails the running test unless there is one polygon handle for each input element.
    EXPECT_EQ(p.count, inElems.count);
  }
  int WriteShpInst(ShpInst&) override { return -1; }
  ShpInst* acquireShpInst(int) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon*, int) override {}
  bool IsPntSel(int) const override { return true; }
  bool IsElemSel(int) const override { return true; }
  bool IsLWCurve(int) const override { return false; }
  bool IsNurbsCurve(int) const override { return false; }
  bool IsNurbsCurve2(int) const override { return false; }
  // There is no range check: an index that is not in surfElems counts as a face, even a negative
  // one.
  bool IsFace(int e) const override { return !surfElems.count(e); }
  bool IsPatch(int) const override { return false; }
  bool IsNurbsSurface(int e) const override { return surfElems.count(e) > 0; }
  bool IsShpInst(int) const override { return false; }
  bool IsOutBoxValid() const override { return false; }
};

}  // namespace meshfix
