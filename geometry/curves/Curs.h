#pragma once
// The curve set every curve tool works on: one point store of its own and the curves (Cur) that
// refer into it. Filling from the host's elements, from other sets and from primitives, the
// point transforms, boxes, segment ids, and the joining, connecting, exploding and reducing of
// its curves. Curves are removed by moving the last curve into the slot; points never go.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/containers/PairObj.h"
#include "geometry/curves/Cur.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "nurbs/Points.h"
#include "view/GeomPick.h"

class Elements;
template <class T>
class Remap;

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
  bool FixNumErrCurs(double, double) { return false; }
  void RemoveCurveSegment(int, int, double) {}

 private:
  void AddCur(Cur* c, int grow) { curves.items = MoveItemToCont(curves.items, curves.count, curves.capacity, c, grow); }
  int AddQuarters(double rx, double ry, int colour, int grow);
};
