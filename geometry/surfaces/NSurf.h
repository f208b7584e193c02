#pragma once
// NSurf: the tool surface of one rational NURBS surface, seen as one loop of the four grid edges
// (0 along U at vmin, 1 along V at umax, 2 back along U at vmax, 3 back along V at umin). It owns
// its surface; the mesh model keeps its NURBS faces as NSurfs and the tools cut, refine, patch,
// extrude and freeze them through the Surf slots. Double precision only.

#include "foundation/containers/SObject.h"
#include "geometry/surfaces/Surf.h"

template <class T>
class DynamicGrid;
template <class K, class V>
class ItemObj;
class BEdge;

class NSurf : public Surf {
 public:
  SObject<NurbsSurface<double>> surf;  // empty only while half built

  explicit NSurf(::Points<double> const& pts);
  NSurf(::Points<double> const& pts, NSurf const& other, bool newPnt);
  ~NSurf() override;

  // Every surface of the grid, row by row, moves out of its holder into a new NSurf of out.
  static void MoveNSurfGrid(Container<Surf>& out, DynamicGrid<SObject<NurbsSurface<double>>>& grid);

  // Pieces of this surface cut at the picked edge positions (point id, edge pick), the picks'
  // points becoming the pieces' corners; the own surface stays as it was. A caller gives one
  // edge's picks in increasing parameter order.
  void IncludePicks(::Points<double>& pts, Container<NurbsSurface<double>>& out,
                    Container<ItemObj<int, ItemObj<int, ESurPick<double>>>> const& picks, double tol);
  // This surface becomes the patch filling a boundary of 2, 3 or 4 edges; each edge receives the
  // patch's matching edge segment.
  bool Patch(Remap<double>& remap, Container<BEdge>& edges);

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
  // The opposite edge's number, or -1 (nothing changed) when seg's ends are not the edge's.
  int RefineEdge(::Points<double>& pts, BaseSegment<double> const& seg, IhPntI const& at) override;
  bool FixSingular(bool& singular) override;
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
  // Edge e's segment: the surface's own, else one made into temp (the surface may have none
  // built yet); null without a surface or outside 0..3.
  BaseSegment<double> const* EdgSegC(int e, SObject<BaseSegment<double>>& temp) const;
};
