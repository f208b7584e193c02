#pragma once
// The curve set every curve tool works on: one point store of its own and the curves (Cur) that
// refer into it. Filling from the host's elements, from other sets and from primitives, the
// point transforms, boxes, segment ids, and the joining, connecting, exploding and reducing of
// its curves. Curves are removed by moving the last curve into the slot; points never go.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/containers/PairObj.h"
#include "geometry/Points.h"
#include "geometry/curves/Cur.h"
#include "geometry/pick/GeomPick.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

class Elements;
class ec_RoundMode;
template <class T>
class Remap;

// 0: by sign (outlines grow, faces shrink, open curves to the signed side); 1: both sides by the
// magnitudes; anything else offsets nothing.
using OffsetMode = int32_t;

using CurEnds = Container<PairObj<BRay<double>, CurPick<double>>>;

class Curs {
 public:
  Points<double>* points;
  Points<double> store;
  Container<Cur> curves;

  Curs() : points(&store) {}
  Curs(Curs& src);
  // The curves of src that lie in the plane of cs within tol, through one remap.
  Curs(Curs& src, CSys<double>& cs, double tol);
  Curs& operator=(const Curs&) = delete;
  virtual ~Curs() { curves.Reset(); }

  Cur& C(int i) { return *curves.items[i]; }
  const Cur& C(int i) const { return *curves.items[i]; }

  // ---- filling ----
  // No curve and no point left.
  void Reset();
  void AllocCurs(Elements const& elements);
  int AddEmptyCur(int colour, int elemIndex, int grow);
  Cur& AddEmptyCurM(int grow);
  void AddCurs(Points<double>& pts, Curs const& src);
  int AddCurEx(Points<double>& pts, Cur const& cur, int grow);
  int AddCurEx(Remap<double>& remap, Cur const& cur, int grow);
  int AddCurSeg(int curI, int srcCurI, int segI, int grow);
  int AddCurSeg(int curI, Curs const& src, int srcCurI, int segI, bool reverse, int grow);

  // ---- transforms ----
  void TransfPointsCsToWorld(CSys<double> const& cs);
  void TransfPointsWorldToCs(CSys<double> const& cs);
  void TranfsAddCursPoints(Vec3<double> const& v);
  void TransfCurve(CSys<double> const& cs, int curI);
  void RefreshP();
  void RefreshNewPnt(bool closed);

  // ---- boxes, plane, ids, listings ----
  void CalcBox(BBox<double>& box) const;
  int CheckAxis() const;
  void SetId(int id);
  void SetUniqueSegID(DynamicArray<int>& curOfSeg);
  void ExportCursOnCS(Curs& dest, CSys<double> const& cs, double tol);
  void Log(char const* text) const;
  void CalculateCursHndPos(VectorArray<Vec3<double>, double>& pos, DynamicArray2D<int, 1, 1>& rows,
                           DynamicArray<int>& curOf, DynamicArray<int>& segStarts) const;

  // ---- primitives: a new curve's index or -1 (nothing added) ----
  int AddLine(Vec3<double> const& a, Vec3<double> const& b, int colour, int grow);
  int AddLineSeg(int curI, Vec3<double> a, Vec3<double> b, int grow);
  int AddLineSeg(int curI, Vec3<double> p, int grow);
  int AddPolyLine(VectorArray<Vec3<double>, double> const& pts, bool closed, int colour, int grow);
  int AddPolygon(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& sel, bool lock, int colour,
                 int grow);
  int AddNCur2(VectorArray<Vec3<double>, double> const& pts, DynamicArray<double>* weights, int degree, bool closed,
               int colour, int grow);
  int AddNCur2Seg(int curI, VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const* weights,
                  int degree, bool closed, int grow);
  int AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int colour, int ignored);
  int AddArc(Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const& c, int colour, int grow);
  int AddArcSeg(int curI, Vec3<double> a, Vec3<double> b, Vec3<double> c, int grow);
  int AddArc(double radius, double angle, int colour, int grow);
  int AddCircle(double radius, int colour, int grow);
  int AddEllipse(double rx, double ry, int colour, int grow);
  int AddEllipseSection(double rx, double ry, double a0, double a1, int colour, int grow);
  int AddSpring(double r0, double r1, double angle, double height, int colour, int grow);

  // ---- joining, connecting, exploding, reducing ----
  int Join(double tol);
  int CalculateUnconnectedEnds(CurEnds& ends, double tol) const;
  void ConnectCurs(DynamicArray<int>& newLines, int colour, double tol);
  void Connect2Curs(int i, int j, int colour, e_PAxis axis);
  int ExplodeCurs(bool detachSingles);
  int ExplodeCurve(Curs& dest, int curI) const;
  void ReduceLines(Curs& dest, DynamicArray<int>& reduced, double angleTol);
  void ReduceLines(double tol);
  void DeleteShortCurs(double tol);
  void ExludeEqualCurs(Curs& dest, Curs& other, double tol);

  // ---- cutting, dividing, trimming, extending (CursCut.cpp) ----
  // Every pair j <= k, each curve with itself too; returns the curve count.
  int CutCurs(Container<Index>& cuts, double tol, e_PAxis axis);
  void CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis);
  bool CutCurveCursUCS(Container<Index>& cuts, Cur& cur, CSys<double>& cs, double tol);
  void CutSubdivide(int n);
  void ResetCuts();
  void ExportCutPoints(VectorArray<Vec3<double>, double>& positions, Container<CurPick<double>>* picks);
  void ExportCutsCurI(DynamicArray<int>& out) const;
  void ExportUnCutsCurI(DynamicArray<int>& out) const;
  bool IsCurCut(int i) const;
  void DivideCutCurs(Curs& dest, bool onlyCut, f_CutCurFlag flag, double tol);
  void Trim(Curs& dest, CurPick<double> const& pick, e_PAxis axis, double tol);
  bool Extend(Curs& dest, bool moveEnd, CurPick<double> const& pick, CSys<double> const& cs, double tol);
  // The principal plane most parallel to the system's plane; ties go to the later axis.
  static e_PAxis CalcCSAxis(CSys<double> const& cs);

  // ---- shapes, picks and queries (CursShape.cpp) ----
  bool NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis);
  bool NormalizeShape2d(Vec3<double>& size, int ignored, e_PAxis axis);
  bool IsSegStartPick(GeomPick<double> const& pick) const;
  bool IsSegEndPick(GeomPick<double> const& pick) const;
  bool IsOpenSegStartPick(GeomPick<double> const& pick) const;
  bool IsOpenSegEndPick(GeomPick<double> const& pick) const;
  bool IsOpenCurPick(GeomPick<double> const& pick) const;
  bool IsCornPick(GeomPick<double> const& pick) const;
  void CalcCornPicks(CurPick<double>& before, CurPick<double>& after, CurPick<double> const& pick) const;
  int CalcNearestEndSegPntI(GeomPick<double> const& pick) const;
  bool PickSegTanStart(Vec3<double>& tan, GeomPick<double> const& pick) const;
  bool PickSegTanEnd(Vec3<double>& tan, GeomPick<double> const& pick) const;
  void CalculateInsideLoopCurs(DynamicArray<int>& depth, Curs& loops, double tol, e_PAxis axis);
  void CalculateInsideLoopCurs(DynamicArray<int>& depth, DynamicArray<int> sel, Curs& loops, double tol,
                               e_PAxis axis);
  void RemoveUsedPicks(Curs& dest, DynamicArray<int>& touched, Container<GeomPick<double>>& picks);

  // ---- offsetting, freezing, fitting (CursOffset.cpp) ----
  void OffsetCurs(Curs& dest, double dist, double approxTol, OffsetMode mode, bool bridge, e_PAxis axis, double tol);
  void FreezeCurs(int n);
  void FreezeCurs(Curs& dest, DynamicArray<int>& frozen, int n);
  // tol <= 0 or NaN leaves the set as it is.
  void FreezeCurs(double tol);
  void FreezeCurSeg(int outCurI, int curI, int segI, double t0, double t1, double areaTol);
  void FitCurveToLine(CSys<double>& cs, int curI, Vec3<double> const& a, Vec3<double> const& b);

  // ---- corners (CursCorner.cpp) ----
  // radii: one array per curve, entry l for the corner after segment l.
  void RoundCorn(Curs& dest, DynamicArray<int>* rounded, Container<DynamicArray<double>>& radii,
                 ec_RoundMode const& mode, double tol);
  bool Fillet(Curs& dest, Vec3<double>& corner, double& tA, double& tB, CurPick<double>& pickA, CurPick<double>& pickB,
              double radius, ec_RoundMode const& mode);
  bool Blend(Curs& dest, CurPick<double>& pickA, CurPick<double>& pickB, Vec3<double> const& handleA,
             Vec3<double> const& handleB);

  bool FixNumErrCurs(double, double) { return false; }
  void RemoveCurveSegment(int, int, double) {}

 private:
  // The curve's index; -1 when there was no room: the curve stays the caller's then.
  int AddCur(Cur* c, int grow) { return curves.AddOwned(c, grow); }
  int AddQuarters(double rx, double ry, int colour, int grow);
  // The picked segment, or null when the pick names none of this set.
  const BaseSegment<double>* PickedSeg(GeomPick<double> const& pick) const;
  void ProjectPoints(e_PAxis p);
};
