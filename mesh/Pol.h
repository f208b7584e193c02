#pragma once
// Pol: one polygon of a polygon mesh, a loop of point indices into a shared point store with the
// ids that tie it to its source, a planar form built on demand and its bounds. Holes hang on the
// loop by bridge edges, each run once in each direction; AllocPol over loops builds such a loop
// and SeparateIh takes it apart again. The planar form is a cache: every change of the list
// drops it.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ItemObj.h"
#include "foundation/containers/SObject.h"
#include "geometry/Points.h"
#include "geometry/Polygon2D.h"
#include "geometry/TopoRecords.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/SnapMask.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"

class BEvent;
class Hnd;
class Wrap;
template <class T>
class SSlave;
template <class T>
class BaseSegment;
template <class T>
class DynamicGrid;
template <class T>
class PolPick;
template <class T, class P>
struct Pol2DIHWrap;
template <class T>
struct IhTouch;
class Viewport;
struct PNTEDGPARAMPARAM;

class Pol {
 public:
  Points<double>* pnts = nullptr;  // not owned
  int32_t elem = -1;               // source element, -1 when none
  int32_t sketch = -1;             // sketch colour 0..12, -1 when none
  int32_t mat = -1;                // material index, -1 when none
  int32_t spare = -1;
  DynamicArray<int> points;        // loop order; the first index is not repeated at the end
  SObject<Polygon2D<Points<double>, double>> pol2d;  // empty until built
  BBox<double> box;                // bounds of the points
  BBubble<double> bubble;          // sphere of the box

  Pol() = default;
  Pol(Points<double>& pts, int const* idx, int n);
  Pol(Points<double>& pts, DynamicArray<int> const& idx);
  // The positions become new points of the store.
  Pol(Points<double>& pts, VectorArray<Vec3<double>, double> const& pos);
  // Loop 0 is the outline, the others its holes.
  Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol);
  // The same indices over another store: ids, list, planar form, box and sphere.
  Pol(Points<double>& pts, Pol const& src);
  Pol(const Pol&) = delete;
  Pol& operator=(const Pol&) = delete;

  // ---- allocation ----
  // Runs of one index collapse (a closing repeat stays); false and unchanged under 2 indices.
  bool AllocPol(int const* idx, int n);
  bool AllocPol(VectorArray<Vec3<double>, double> const& pos);
  // Holes are turned against the outline and bridged by AddPolHoles, whose answer this gives (0
  // without holes); -1 also when the outline has fewer than 2 points.
  int AllocPol(Container<DynamicArray<int>>& loops, double tol);
  void Alloc2d();
  // In the given frame, after turning the list to face the frame's Z axis.
  void Alloc2d(CSys<double> const& cs);
  // Folds holes (planar forms in the outline's frame, running against it) into the loop, each
  // joined by a bridge run out and back: 0 when the loop covers the outline less its holes. -1,
  // the list and its planar form as they were (the outline alone), when some hole crosses the
  // outline, another hole or itself, or lies outside the outline, or when no such loop is found.
  // Holes may touch the outline and each other at corners and along edges; a hole corner within
  // the tolerance of an outline edge or corner touches the outline there, and the hole is walked
  // into the outline at its first such corner. A hole inside another hole is left
  // out. The tolerance is tol, but no more than a billionth of the face's size and no less than
  // the rounding of its coordinates. The bridged loop keeps the planar form it was checked in,
  // turned the way its area runs.
  int AddPolHoles(Container<Polygon2D<Points<double>, double>>& holes, double tol);
  void SetElemSketchMat(int elem, int sketch, int mat, int spare);
  void SetElemSketchMat(Pol const& other);

  // ---- shape changes ----
  bool AlignPol(Vec3<double> const& dir);
  // 1 when this polygon was reversed to run against its neighbour along the shared edge.
  int AlignPolToPol(Pol const& other, int edge, int otherEdge);
  // Moves the points (in the shared store) onto the planar form's plane.
  void FlattenPolygon();
  void IncludePicks(Container<ItemObj<int, ItemObj<int, PolPick<double>>>> const& picks);
  bool MergePolPointsBB(BBox<double> const& b, DynamicArray<int> const& list, double tol);
  bool MergePolPointsBB(BBox<double> const& b, DynamicGrid<int> const& grid, double tol);

  // ---- measures ----
  void CalculatePolCenter(Vec3<double>& out) const;
  bool CalculatePolCorner(Vec3<double>& out, CSys<double> const& cs) const;
  double CalcPlanarDist() const;
  double CalcEdgCent(int edge, Vec3<double>& out) const;
  void CalcEdgTan(Vec3<double>& out, int edge) const;
  double CalculateEdg_t(int edge, Vec3<double> const& p) const;
  void CalcEdgPerpOut(BRay<double>& out, int edge, double t) const;

  // ---- loop structure, export, use ----
  // The outline, then the holes (point indices, or positions with positions set; the first
  // entry repeated with closed set).
  void SeparateIh(Container<DynamicArray<int>>& loops, bool closed, bool positions) const;
  // The same for every piece of a face whose loop passes a point twice: a piece's outline, then
  // the holes inside it.
  void SeparateIslands(Container<Container<DynamicArray<int>>>& faces, bool closed, bool positions) const;
  void ExportEdges(Container<BaseSegment<double>>& out, bool freeCopies) const;
  bool ExportPolPntChain(VectorArray<Vec3<double>, double>& out) const;
  // Appends the triangles of the polygon in its plane (point indices, corner positions), each
  // turning as the planar form runs, whose turning this settles. The loop may meet itself: holes on
  // bridges, a corner or an edge touched twice, points at one place, spikes. True when they cover
  // the polygon whole, exactly once; a polygon of fewer than three points has nothing to cover.
  // False when no such cover exists (the loop crosses itself, or a part of it winds the other way)
  // or the planar form cannot be built: nothing is appended then.
  bool CalcTriple(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner);
  bool IsEqual(Pol const& other, PPI const& at, PPI const& otherAt) const;
  void Draw(Viewport& vp, e_Col col, CSys<double> const* cs) const;
  // Diagnostic hook: formats the lists; this system writes no log.
  void Log(char const* name, int index);

  // ---- geometric queries (ops/PolQuery.cpp) ----
  // Those that read the planar form answer false, -1 or 0 without it.
  int CalcNearestPntI(Vec3<double>& p) const;
  int calculateNearestEdgIndex(Vec3<double>& p);
  // The vertex of the edge that p matches within tol on each axis: its point and position, and its
  // location in at when given; false, all untouched, when neither end matches.
  bool roundPntToEdgePoints(int& pnt, int& pos, Vec3<double>* at, Vec3<double>& p, int edge, double tol);
  // Offers this polygon (index pol of its mesh, points in cs) to the event's snapping: the vertices
  // and inner edge points whose view position lies within threshold (a squared view distance) of
  // the event, else the face under the cursor.
  void CalcNearSnap(BEvent& event, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap, CSys<double> const& cs, int pol,
                    f_SnapMask mask, double threshold) const;
  bool IntersectPolygonAxis(Vec3<double>& out, Vec3<double> const& a, Vec3<double> const& dir, double tol);
  bool intersectPolygonAbscissa(Vec3<double>& out, Vec3<double> const& a, Vec3<double> const& b, double tol);
  bool intersectPolygonEdge(DynamicArray<PNTEDGPARAMPARAM>& cuts, Vec3<double> const& a, Vec3<double> const& b,
                            double tol);
  // True when intersectPolygonEdge(a, b, tol) finds no cut, read from the edge boxes alone.
  bool IsEdgeCutFree(Vec3<double> const& a, Vec3<double> const& b, double tol) const;
  // The same from the ends' 2D positions (Pnt2D), for a caller that already has them.
  bool IsEdgeCutFree2D(Vec2<double> const& a, Vec2<double> const& b, double tol) const;
  bool intersectPolygonPlanePrecise(DynamicArray<PNTEDGPARAMPARAM>& cuts, CSys<double> const& plane, double tol);
  int intersectPolygonOpenEdge2D(Vec2<double> const& a, Vec2<double> const& b, double paramTol, double tol);
  int intersectPolygonOpenEdge(Vec3<double> const& a, Vec3<double> const& b, double tol);
  bool IsPntInsidePolygon(Vec3<double> const& p, double tol) const;
  bool IsPntOnPolygonCS(Vec3<double> const& p, double tol) const;
  bool IsPntOnEdgePolygon(Vec3<double> const& p, double tol);
  bool IsPntOnEdgePolygon(Vec3<double> const& p, int& edge, double& t, double tol);
  bool checkEdgeDirection(int a, int b, int k) const;
  bool checkEdgeDirection(int k, int pos) const;
  // Bridge edges: another edge of the loop joins the same two points.
  bool IsJumperEdg(int edge) const;
  bool IsJumperEdg(int e1, int e2) const;
  void GetEdgMultiEdg(DynamicArray<int>& out, int edge);
  bool GetEdgPnt0_PolPnt_next_previous(DynamicArray<int>& positions, int, int key, int& first, int& last);
  bool IsCutEdgInsidePolygon(PNTEDGPARAMPARAM const& c1, PNTEDGPARAMPARAM const& c2, double tol);
  int checkPointsEdge(PNTEDGPARAMPARAM& c1, PNTEDGPARAMPARAM& c2);
  bool IsPolOnCS(CSys<double> const& cs, double tol) const;
  bool IsPolEdgOnLine(int edge, Vec3<double> const& a, Vec3<double> const& b, double tol) const;
  void CalculatePnt2PolDist(double& d1, double& d2, Vec3<double> const& p1, Vec3<double> const& p2) const;
  // The 2D position of p in the planar form's frame.
  Vec2<double> Pnt2D(Vec3<double> const& p) const;

  const Vec3<double>& Pos(int k) const { return pnts->Pos(points.items[k]); }

  // The planar form's anticlockwise flag as seen from the polygon's facing normal; the planar
  // form must be built.
  bool FacingAcw() const;

 private:
  // Alloc2d, the turning counted or left unknown (orientKnown false) for a caller that settles it.
  void AllocPlanar(bool turning);
  // How far the point coordinates may be off by their own rounding: a few units in the last place
  // of the largest.
  double CoordinateRounding() const;
  // The tolerance the holes of the island are sorted out and bridged at (see AddPolHoles).
  double HoleTol(const Pol2DIHWrap<double, Points<double>>& island, double tol) const;
  void RefreshBox();
  // Replaces the outline (the list and its planar form) by the loop that bridges the holes into it,
  // with the loop's planar form, and answers whether the loop covers the outline less the holes
  // and turns as it runs. outline receives the outline's list once the loop has taken its place;
  // it stays empty, and the polygon untouched, when no loop is found.
  bool TakeBridgedLoop(Container<Polygon2D<Points<double>, double>>& holes, DynamicArray<int>& outline, double tol);
  // The same for one hole at a time, each bridged into the loop the ones before made (the planar
  // forms in frame): a hole whose only way in is a corner another bridge ends at. False, the
  // outline as it was, when some hole finds no bridge.
  bool TakeBridgedLoopByHole(Container<Polygon2D<Points<double>, double>>& holes, double tol,
                             const CSys<double>& frame);
  // The outline with every kept hole that touches it (touches, as IhCheckHolesFnc lists them at
  // the tolerance tol) walked into it at one touching corner (the end of an edge that runs back
  // along the outline, else a corner the outline has there, else the first the outline meets),
  // the hole's other touching corners left on the outline's edges, with its planar form in the
  // outline's frame;
  // original receives the outline's list, rest copies of the other kept holes. False, all
  // untouched, when no kept hole touches.
  // The loop's parts where it passes a point twice, as positions: pieces that run as the face
  // does and holes, in the order found; a loop that passes no point twice is one piece.
  void PartAtRepeats(Container<DynamicArray<int>>& islands, Container<DynamicArray<int>>& holes) const;
  void WriteLoop(DynamicArray<int>& out, const DynamicArray<int>& sub, bool closed, bool positions) const;
  bool TouchOutline(Container<Polygon2D<Points<double>, double>>& holes, const DynamicArray<char>& keep,
                    const DynamicArray<IhTouch<double>>& touches, double tol,
                    Container<Polygon2D<Points<double>, double>>& rest,
                    DynamicArray<int>& original);
};

// The position in idx of the point nearest to p (the first of equal distances); idx not empty.
template <class T, class P>
int CalculateNearestPnt3D(P const& points, DynamicArray<int> const& idx, Vec3<T> const& p);

// Adds a cut on edge k of the loop idx (n points) at the given segment and edge parameters,
// snapped to a vertex within E of an end; a vertex already cut is not added again.
void intersectPolygonEdge_template_addCut(Points<double> const& points, int const* idx, int n,
                                          DynamicArray<PNTEDGPARAMPARAM>& cuts, int k, double segParam,
                                          double edgeParam, double P, double E);

// Reverses a loop keeping its first item (fewer than 3 items: nothing).
template <class T>
void FlipPolNorm(DynamicArray<T>& list);
void FlipPolNorm(int* list, int n);
