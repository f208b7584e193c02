#pragma once
// FSurf: the flat tool surface, a planar face bounded by closed curves over a shared point
// store: loop 0 is the outer boundary, further loops are holes. Every operation of Surf goes to
// the loop curves and their segments; the plane, box and bubble are those of loop 0.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/Surf.h"

template <class K, class V>
class ItemObj;

class FSurf : public Surf {
 public:
  ::Points<double>* points = nullptr;  // the loops' point store; not owned
  Container<NurbsCurve<double>> loops;  // loop 0 outer, 1.. holes; owned

  FSurf() = default;
  explicit FSurf(::Points<double> const& pts);
  // One loop of clones of segs, flagged closed.
  FSurf(::Points<double> const& pts, Container<BaseSegment<double>> const& segs);
  // The loops of other onto pts, as new points when newPnt; attributes copied.
  FSurf(::Points<double> const& pts, FSurf const& other, bool newPnt);
  ~FSurf() override;

  // ---- construction ----
  NurbsCurve<double>* AddEmptyCurM(int growth);
  void AddHole(Container<BaseSegment<double>> const& segs, int growth);
  // A closed polyline through the ids.
  void AllocPolygon(DynamicArray<int>& ids);
  // The polygon's loops; an edge the topology knows becomes its NURBS edge in the loop's
  // direction, any other a line.
  void AllocPolygon(Pol const& pol, SurfTopoD const& topo);
  // From closed point-id lists, the outline first, then the holes.
  void AllocPolygon(Container<DynamicArray<int>> const& lists, SurfTopoD const& topo);
  // One loop from segs remapped into the remap's destination store; false for no segments or a
  // lone straight one.
  bool AllocPatchRemap(Remap<double>& remap, Container<BaseSegment<double>> const& segs);
  void ExportPnt(Container<DynamicArray<int>>& out) const;
  bool IsPntInsideFSurf(Vec3<double> const& p, e_PAxis axis, double tol) const;
  // Splits boundary segments at picked positions (one list per loop of (segment, (point id,
  // pick)) grouped by segment) so that the picks' points become segment ends.
  void IncludePicks(::Points<double>& pts,
                    Container<Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>> const& picks);
  // Planar loops into a closed body: walls, cap, then base appended to out; only the base when
  // depth is 0.
  static void Extrude(Container<Surf>& out, ::Points<double>& pts,
                      Container<Container<BaseSegment<double>>> const& loopSegs, Vec3<double> const& dir,
                      double depth, double offset, int mat);

  // ---- Surf slots ----
  void Copy(Surf const& other, bool newPnt) override;
  Surf* Clone(::Points<double> const& pts) const override;
  Surf* CloneNewPnt(::Points<double> const& pts) const override;
  void ReAllocEdgSeg() override;
  void RefreshNewPnt(::Points<double>& pts) override;
  void RefreshP() override;
  void RefreshBoxRecur() override;
  void RemapPntLegacy(Remap<double>& remap) override;
  void RemapElmPntToPnt(::Points<double> const& pts) override;
  void DirtyOldPnt() override;
  void ChangeWeight(GeomPick<double> const& pick, double w) override;
  void MergeEdg(BaseSegment<double> const& seg, SIEO const& at) override;
  void PntAddLegacy(int n) override;
  bool MergeSurfPoints(double tol) override;
  bool MergeSurfPointsBB(Surf const& other, double tol) override;
  bool MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& ids, double tol) override;
  bool MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) override;
  bool MergeSurfPointsBB(NurbsSurface<double> const& s, double tol) override;
  void FlipSurf() override;
  void AlignSurf(Vec3<double> const& dir) override;
  int RefineEdge(::Points<double>& pts, BaseSegment<double> const& seg, IhPntI const& at) override;
  bool FixSingular(bool& lost) override;
  bool FixDegeneratedNorm(bool& failed) override;
  bool Extrude(Container<Surf>& out, Remap<double>& remap, Container<BaseSegment<double>>& edgeSegs,
               SurfTopoD const& topo, DynamicArray<bool> const& selected, DynamicArray<BRay<double>> const& rays,
               double dist, int growth) const override;
  int SubDivide(Container<Surf>& out, ::Points<double>& pts, Container<Container<NurbsSegment<double>>>& edgeSlots,
                SurfTopoD const& topo, int div, double tol, int n) override;
  void Freeze(Container<Pol>& out, ::Points<double>& pts, Container<DynamicArray<int>>& edgePnts,
              SurfTopoD const& topo, int div) const override;
  void Move(Vec3<double> const& v) override;
  bool CalcPnt(Vec3<double>& p, GeomPick<double> const& pick) const override;
  bool CalcPntNorm(BRay<double>& r, GeomPick<double> const& pick) const override;
  bool CalcNorm(Vec3<double>& n) const override;
  bool CalcCSys(CSys<double>& cs) const override;
  void CalcEdgPnt(Vec3<double>& p, IhEdgT<double> const& at) const override;
  void CalcEdgTan(BRay<double>& r, IhEdgT<double> const& at) const override;
  void CalcEdgNorm(Vec3<double>& n, IhEdgT<double> const& at) const override;
  void CalcEdgPerpOut(BRay<double>& r, e_Orient orient, IhEdgT<double> const& at) const override;
  void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int surfIdx) const override;
  bool CalculateOppositeEdgPick(ESurPick<double>& out, ESurPick<double> const& in) const override;
  int CalcOrient(int ih) const override;
  void CalcCenter(Vec3<double>& c) const override;
  void ExportPnt(DynamicArray<int>& ids, int ih) const override;
  void ExportCP(VectorArray<Vec3<double>, double>& cps) const override;
  bool IsValid() const override;
  bool IsNaN() const override;
  bool IsEdgAlloc(int e) const override;
  bool IsEdgSingular(int ih, int edg) const override;
  bool IsEdgOuterNotSing(int ih, int edg) const override;
  bool IsFSurf() const override;
  bool IsNSurf() const override;
  bool IsLinear() const override;
  bool IsFlat(double tol) const override;
  bool IsEqual(Surf const& other) const override;
  void Log(char const* label, int i) override;
  ::Points<double>* Points() const override;
  int PickPnt(GeomPick<double> const& pick) const override;
  double PickPntWght(GeomPick<double> const& pick) const override;
  int IhCount() const override;
  int EdgCount(int ih) const override;
  Container<BaseSegment<double>> const& operator[](int ih) const override;
  Container<BaseSegment<double>>& operator[](int ih) override;
  BBox<double> const& Box() const override;
  BBubble<double> const& Bubble(e_PAxis axis) const override;
  BBubble<double> const& BubbleDEFER(e_PAxis axis) override;
  BBubble<double> const& BubbleDEFER(int ih, int edg, e_PAxis axis) override;

 private:
  NurbsCurve<double>& L(int ih) const { return *loops.items[ih]; }
  // Segment edg of loop ih; null when either index is out of range.
  BaseSegment<double>* SegAt(int ih, int edg) const {
    return ih >= 0 && ih < loops.count && loops.items[ih] && edg >= 0 && edg < loops.items[ih]->segs.count
               ? loops.items[ih]->segs.items[edg]
               : nullptr;
  }
  // The segment a pick names, with the control point index checked too.
  BaseSegment<double>* SegAtPick(GeomPick<double> const& pick) const;
  // Rotates loop 0's segments by one (the last becomes the first).
  void RotateOuterSeg();
};
