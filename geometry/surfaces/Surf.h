#pragma once
// Surf: the abstract tool surface of the mesh model, a flat face bounded by curve loops or one
// NURBS surface. The mesh keeps its faces as a Container<Surf> and its surface topology reads
// their loops and edges through these slots only. The base holds the three attribute numbers;
// the slots answer "nothing here" until a kind overrides them (the loops, the copies and the
// bounds have no such answer and are left to the kinds).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/Pair.h"
#include "geometry/IhIslandView.h"
#include "geometry/Points.h"
#include "geometry/TopoRecords.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/PAxis.h"
#include "math/Vec.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsSegment;
template <class T>
class NurbsSurface;
template <class T>
class GeomPick;
template <class T>
class ESurPick;
template <class T>
class Remap;
template <class T, class S, class G>
class SurfTopo;
template <class V, class T>
class VectorArray;
class Pol;
class Surf;

using e_Orient = int32_t;
using SurfTopoD = SurfTopo<double, Surf, BaseSegment<double>>;

// A position on a surface edge: loop, edge and the parameter on the edge segment.
template <class T>
struct IhEdgT {
  int32_t ih = -1;
  int32_t edg = -1;
  T t = 0;
};

class Surf {
 public:
  int32_t elem = -1;    // source element number, -1 when none
  int32_t sketch = -1;  // sketch colour number, -1 when none
  int32_t mat = -1;     // material number, -1 when none

  Surf() = default;
  Surf(const Surf&) = delete;
  Surf& operator=(const Surf&) = delete;

  virtual ~Surf();
  virtual void Copy(Surf const& other, bool newPnt);
  virtual Surf* Clone(::Points<double> const& pts) const = 0;
  virtual Surf* CloneNewPnt(::Points<double> const& pts) const = 0;
  virtual void ReAllocEdgSeg();
  virtual void RefreshNewPnt(::Points<double>& pts);
  virtual void RefreshP();
  virtual void RefreshBoxRecur();
  virtual void RemapPntLegacy(Remap<double>& remap);
  virtual void RemapElmPntToPnt(::Points<double> const& pts);
  virtual void DirtyOldPnt();
  virtual void ChangeWeight(GeomPick<double> const& pick, double w);
  virtual void MergeEdg(BaseSegment<double> const& seg, SIEO const& at);
  virtual void PntAddLegacy(int n);
  virtual bool MergeSurfPoints(double tol);
  virtual bool MergeSurfPointsBB(Surf const& other, double tol);
  virtual bool MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& ids, double tol);
  virtual bool MergeSurfPointsBB(BaseSegment<double> const& seg, double tol);
  virtual bool MergeSurfPointsBB(NurbsSurface<double> const& s, double tol);
  virtual void FlipSurf();
  virtual void AlignSurf(Vec3<double> const& dir);
  virtual int RefineEdge(::Points<double>& pts, BaseSegment<double> const& seg, IhPntI const& at);
  virtual bool FixSingular(bool& flag);
  virtual bool FixDegeneratedNorm(bool& failed);
  virtual bool Extrude(Container<Surf>& out, Remap<double>& remap, Container<BaseSegment<double>>& edgeSegs,
                       SurfTopoD const& topo, DynamicArray<bool> const& selected,
                       DynamicArray<BRay<double>> const& rays, double dist, int growth) const;
  virtual int SubDivide(Container<Surf>& out, ::Points<double>& pts,
                        Container<Container<NurbsSegment<double>>>& edgeSlots, SurfTopoD const& topo, int div,
                        double tol, int n);
  virtual void Freeze(Container<Pol>& out, ::Points<double>& pts, Container<DynamicArray<int>>& edgePnts,
                      SurfTopoD const& topo, int div) const;
  virtual void Move(Vec3<double> const& v);
  virtual bool CalcPnt(Vec3<double>& p, GeomPick<double> const& pick) const;
  virtual bool CalcPntNorm(BRay<double>& r, GeomPick<double> const& pick) const;
  virtual bool CalcNorm(Vec3<double>& n) const;
  virtual bool CalcCSys(CSys<double>& cs) const;
  virtual void CalcEdgPnt(Vec3<double>& p, IhEdgT<double> const& at) const;
  virtual void CalcEdgTan(BRay<double>& r, IhEdgT<double> const& at) const;
  virtual void CalcEdgNorm(Vec3<double>& n, IhEdgT<double> const& at) const;
  virtual void CalcEdgPerpOut(BRay<double>& r, e_Orient orient, IhEdgT<double> const& at) const;
  virtual void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int surfIdx) const;
  virtual bool CalculateOppositeEdgPick(ESurPick<double>& out, ESurPick<double> const& in) const;
  // 1 anticlockwise, 0 clockwise, -1 undetermined.
  virtual int CalcOrient(int ih) const;
  virtual void CalcCenter(Vec3<double>& c) const;
  virtual void ExportPnt(DynamicArray<int>& ids, int ih) const;
  virtual void ExportCP(VectorArray<Vec3<double>, double>& cps) const;
  virtual bool IsValid() const;
  virtual bool IsNaN() const;
  virtual bool IsEdgAlloc(int e) const;
  virtual bool IsEdgSingular(int ih, int edg) const;
  virtual bool IsEdgOuterNotSing(int ih, int edg) const;
  virtual bool IsFSurf() const;
  virtual bool IsNSurf() const;
  virtual bool IsLinear() const;
  virtual bool IsFlat(double tol) const;
  virtual bool IsEqual(Surf const& other) const;
  // Diagnostic hook: this system writes no log.
  virtual void Log(char const* label, int i);
  virtual ::Points<double>* Points() const;
  virtual int PickPnt(GeomPick<double> const& pick) const;
  virtual double PickPntWght(GeomPick<double> const& pick) const;
  virtual int IhCount() const = 0;
  virtual int EdgCount(int ih) const = 0;
  virtual Container<BaseSegment<double>> const& operator[](int ih) const = 0;
  virtual Container<BaseSegment<double>>& operator[](int ih) = 0;
  virtual BBox<double> const& Box() const = 0;
  virtual BBubble<double> const& Bubble(e_PAxis axis) const = 0;
  virtual BBubble<double> const& BubbleDEFER(e_PAxis axis);
  virtual BBubble<double> const& BubbleDEFER(int ih, int edg, e_PAxis axis);

  void CopyAttributes(Surf const& other) { SetElemSketchMat(other.elem, other.sketch, other.mat); }
  void SetElemSketchMat(int e, int s, int m) {
    elem = e;
    sketch = s;
    mat = m;
  }
  int CalcEdgCount() const;
  // Copies of the real boundary edges (collapsed ones left out), every loop in order.
  void ExportEdges(Container<BaseSegment<double>>& out, bool newPnt) const;
  // Moves the pick's edge parameter to the middle of the picked edge segment.
  void SnapPickToCenter(ESurPick<double>& pick) const;
  // The candidate whose surface normal makes the smallest angle with dir; ties keep the earlier
  // one. Four -1s without candidates.
  static SIEO FindMostAlignedSurfI(Vec3<double> const& dir, Container<Surf> const& surfs,
                                   DynamicArray<SIEO> const& cands);

  // ---- builders: new surfaces appended to out, their points on pts ----
  // A strip between two segments running the same way: a flat quad when both are straight, a
  // ruled NURBS surface when neither is; -1 for one straight and one curved.
  static int CreateExtrude2Seg(Container<Surf>& out, ::Points<double>& pts, BaseSegment<double> const& s1,
                               BaseSegment<double> const& s2);
  // Outward walls between the matching edges of two surfaces of equal structure.
  static void CreateBridge2Surf(Container<Surf>& out, ::Points<double>& pts, Surf const& a, Surf const& b);
  // Fills a four-sided boundary; the indices of the new surfaces are appended to ids.
  static void CreatePatch(Container<Surf>& out, ::Points<double>& pts, DynamicArray<int>& ids,
                          Edg4<Container<BaseSegment<double>>> const& sides, double tol);
  // Sweeps a planar profile along rails of frames, with caps for a closed profile on an open sweep.
  static void CreateRailLoft(Container<Surf>& out, ::Points<double>& pts,
                             Container<DynamicArray<CSys<double>>> const& rails,
                             VectorArray<Vec2<double>, double> const& scaleRot, bool closedSweep,
                             Container<BaseSegment<double>> const& profile, bool closedProfile, double aspect,
                             Vec2<double> const& offset);

 protected:
  // Side walls of an extrusion: edge bounds the extruded region when exactly one selected face
  // is among the faces incident to it (counted per incidence record).
  static bool WallNeeded(SurfTopoD const& topo, DynamicArray<bool> const& selected,
                         BaseSegment<double> const& edge);
};
