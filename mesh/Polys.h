#pragma once
// Polys: the working mesh of every tool that handles faces: polygons, face and NURBS surfaces and
// shape instances over one point store, with named UV maps and the point-to-polygon and
// point-to-surface topology. Filled from its owner element store or by the append operations,
// changed by the mesh algorithms, written back through the owner store's writers.
//
// Null polygon and surface slots live only between a nulling step and the compaction that
// follows it. A UV map may hold fewer lists than there are polygons (polygons appended without
// UV); the operations that append lists pad the maps first, so lists always land on their own
// polygons.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/Points.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "mesh/Material.h"
#include "mesh/Pol.h"
#include "mesh/PolTopo.h"
#include "mesh/ShpInst.h"
#include "mesh/SurfTopo.h"
#include "mesh/UVMap.h"

class BEvent;
class Elements;
class Hnd;
class Viewport;
class Wrap;
struct st_FIXPOLYS;
struct st_UV_OPTIONS;
template <class T>
class NurbsCurve;
template <class T>
class GeomPick;
struct PNTEDGPARAMPARAM;

// Thickness mode of a surface extrusion: 0 auto, 1 yes, 2 no; only 0 and 1 add the reversed
// copies of the sources.
using e_ThicknessMode = int32_t;

class Polys {
 public:
  Elements& elems;                  // the owner store; not owned, shared by copies
  Container<Pol> pols;
  Container<Surf> surfs;            // face and NURBS surfaces
  Container<ShpInst> insts;
  UVMaps uvMaps;                    // per map one list per polygon slot
  Points<double> pnts;              // indexed by every polygon, surface and UV record here
  PolTopo<double, Pol> topoPol;     // bound to pols and pnts
  SurfTopo<double, Surf, BaseSegment<double>> topoSurf;  // bound to surfs and pnts

  explicit Polys(Elements& owner);
  // Reads the owner's faces, surfaces and instances as flagged; never its UV maps.
  Polys(Elements& owner, bool faces, bool surfaces, bool instances);
  // A copy of other's points, polygons and UV maps over the same owner, mapped from cs to world
  // when cs is given.
  Polys(Polys const& other, bool unlink, CSys<double> const* cs);
  Polys(Polys const&) = delete;
  Polys& operator=(Polys const&) = delete;
  virtual ~Polys();

  // ---- copy and emptying ----
  // Points, polygons and UV maps become copies of other's; null polygon slots of other are left
  // out, with the same slots of every map. Surfaces, instances and topology stay.
  void Copy(Polys const& other, bool unlink);
  void Reset();
  void ResetTopo();
  void ResetNurbs();

  // ---- reading and appending (no topology is touched) ----
  void AddFromElem(bool uv, bool faces, bool surfaces, bool instances);
  bool AddPol(Pol const& pol, int step);
  bool AddPol(DynamicArray<int> const& list, int step);
  bool AddPol(int const* list, int n, int step);
  bool AddPol(Points<double> const& src, DynamicArray<int> const& list, int step);
  void AddPolysNurbsUV(Polys const& other, bool withPols, bool withSurfs, bool withInsts);
  void AddPolysEqualPntsUV(Polys const& other);
  void AddPolysEqualPntsUV(Polys const& other, DynamicArray<int> const& list);

  // ---- exporting ----
  void ExportElemPolys(DynamicArray<int>& out, DynamicArray<int> const& list) const;
  void ExportSelSurfI(DynamicArray<int>& out) const;
  void ExportPolysUVslow(Polys& out, DynamicArray<int>& list) const;
  void ExportSurfOnCS(Polys& out, CSys<double> const& cs, double tol) const;

  // ---- attributes, links and materials ----
  void ClearElem();
  void ClearElemPol();
  void SetSketchColor(int colour);
  void RemapMat(Interval1D range, Container<CMaterial> const& materials);
  void RemapPnt(Points<double> const& src);

  // ---- planar forms and boxes ----
  void Reset2D();
  void AllocMissing2D();
  void RefreshBB();
  void CalcBox(BBox<double>& box) const;
  void CalcBoxPrecise(BBox<double>& box) const;
  void CalcBoxCS(BBox<double>& box, CSys<double> const& cs) const;

  // ---- null slots and compaction ----
  void SetPolNull(DynamicArray<int> const& list);
  bool ShrinkPolNull();
  int ShrinkNull();
  int FixPOlygons();

  // ---- transforms (ops/PolysTransf.cpp) ----
  // Points from cs to world; planar forms dropped, boxes and surfaces refreshed; instances stay.
  void TransfCStoWORLD(CSys<double> const& cs);
  void TransfWORLDtoCS(CSys<double> const& cs);
  void TransfPolysXY(CSys<double> const& cs);
  // Instances' frames are mapped too.
  void TransfAuto(CSys<double> const& cs);
  // Instances mapped; every polygon reversed when cs is right-handed (the program's frames are
  // left-handed); surfaces are not reversed.
  void TransfRightCStoPlatfCS(CSys<double> const& cs);
  // Points closer than tol to the XY plane of cs move onto it; nothing is refreshed.
  void FreezeToCS(CSys<double>& cs, double tol);
  // Every point becomes a new point (state 2, no element point); surfaces and instances stay.
  void Move(Vec3<double> const& v);
  void MoveLast(Vec3<double> const& v, int nPols, int nPnts);
  void RotateAcwLast(CSys<double> const& cs, double angle, int nPols, int nPnts);
  // type 0 along the X axis of cs, 1 in its XY plane, 2 uniformly (z by |factor|), else nothing.
  void ScaleLast(CSys<double> const& cs, double factor, int type, int nPols, int nPnts);
  void Mirror(CSys<double> const& cs, Vec3<double> const& a, Vec3<double> const& b);

  // ---- orientation (PolysAlign.cpp, ops/PolysTransf.cpp) ----
  void Flip();
  void FlipPolysUV();
  void FlipPolysUV(DynamicArray<int> const& list);
  void FlipPolygonUV(int pol);
  void Align(Vec3<double> const& n);
  // Turns polygon pol to face n, its UV lists and point-to-polygon entries kept in step.
  void AlignPolygonUV(int pol, Vec3<double> const& n);
  // Spreads the seeds' orientation breadth-first over edge neighbours; needs the topology.
  void AlignPolysUV(DynamicArray<int>& seeds);

  // ---- repair and join (ops/PolysRepair.cpp) ----
  // Each single-polygon repair that changes a list empties an allocated point-to-polygon table,
  // drops the planar form and replays the change on the UV lists.
  int MergePolyPointsUV(int pol, double tol);
  int FixPolygonCracksUV(int pol);
  int FixPolygonCracksUV_angle(int pol, double tol);
  bool FixDegeneratePolyUV(int pol, bool& degenerate);
  // Removes nothing: the caller deletes the polygons listed in invalid.
  void FixPolysUV(DynamicArray<int>& invalid, DynamicArray<int>& fixed, st_FIXPOLYS& tally, double tol);
  // Welds the mesh and removes degenerate and repeated polygons and surfaces (the first of equal
  // ones stays); no null slot is left. The number of items changed or removed. The polygon pairs
  // come from a box tree; boxTree false compares every pair, the reference the tree must match.
  int Join(double tol, bool boxTree = true);
  void CalculateRedundantPol(DynamicArray<int>& out, int pol) const;
  void CalculateRedundantSurf(DynamicArray<int>& out, int surf) const;
  int CalculateConnectedPol(DynamicArray<PPI>& out, int pol) const;
  void CalculateConnectedSurf(DynamicArray<SIEP>& out, int surf) const;

  // ---- reduction (ops/PolysReduce.cpp) ----
  void ReducePolysUV(Polys& out, DynamicArray<int>& replaced, bool reducePoints, bool mergePolys, double angle);
  bool UnifyPolys(Polys& out, DynamicArray<int>& group, DynamicArray<int>* scratch,
                  Container<VectorArray<Vec2<double>, double>>* uvScratch, VectorArray<Vec3<double>, double>& normals);
  void ReducePolysUV(bool reducePoints, bool mergePolys, double angle);

  // ---- surface reduction (ops/PolysReduceNurbs.cpp) ----
  // Merges the listed flat surfaces with their flat, selected, coplanar neighbours into face
  // surfaces of out (which gets a copy of the points) and straightens their boundary lines;
  // replaced lists the surfaces the new ones stand for. edgeFlags is not read.
  void ReduceNurbs(Polys& out, DynamicArray<int>& replaced, DynamicArray<int> const& surfs,
                   DynamicArray<bool> edgeFlags, bool mergeSurfs, bool reduceLines, double angle, double tol);

  // ---- offset, extrusion, explode, subdivision (ops/PolysExtrude.cpp) ----
  // Every point duplicated at point + d * dirs[point] (index n + point); the listed polygons (all
  // when list is null) copied over the duplicates with their ids and UV lists.
  void OffsetPolysUV(DynamicArray<int>& out, DynamicArray<int> const* list, double d,
                     VectorArray<Vec3<double>, double> const& dirs);
  // Caps, walls on open edges and UVs of the walls; the bases are reversed, or removed (null
  // slots left for the caller) with removeBase. dirs null: the point normals.
  void ExtrudePolysUV(DynamicArray<int>* caps, DynamicArray<int>* sides, double h, DynamicArray<int> const* list,
                      VectorArray<Vec3<double>, double> const* dirs, bool removeBase, st_UV_OPTIONS* uv,
                      int gridAcross);
  // The listed surfaces (all when surfs is empty; it is then filled) given a thickness t into out;
  // reads the surface topology, which must be built. remap runs from these points to out's.
  void ExtrudeNurbs(Polys& out, Remap<double>& remap, DynamicArray<int>& surfs, e_ThicknessMode mode,
                    double t) const;
  // Copies every polygon and surface that touches another into out with points of its own; the
  // number copied.
  int Explode(Polys& out, DynamicArray<int>& pols, DynamicArray<int>& surfs);
  // Selected surfaces divided by div, the others by 1; surfs lists the changed ones.
  void SubDivideNurbs(Polys& out, DynamicArray<int>& surfs, int div, double tol);
  bool Blend(Polys& out, GeomPick<double>& a, GeomPick<double>& b, Vec3<double>& na, Vec3<double>& nb);

  // ---- conversions (ops/PolysConvert.cpp) ----
  void PolysToFSurf(DynamicArray<int>* out);
  void NSurfToFSurf(double tol);
  int FSurfToPolys();
  void SurfToPolys(int div);
  // The splitters replace the polygon (null slot, the caller compacts) only when the pieces
  // cover it; true when they did. TriplePolygonUV leaves a polygon of more than three points that
  // has no cover by triangles (Pol::CalcTriple) as it was.
  bool TriplePolygonUV(int pol, double);
  // What a report says of the polygons TriplePolygonUV left whole, after their count.
  static constexpr const char* UNSPLIT_FACES = "faces that could not be split into triangles.";
  bool _ConvertPolygonUV(DynamicArray<int>& out, int pol, int maxN, double, int mode);
  // False when some polygon's holes could not be joined into it (Pol::AddPolHoles): that polygon
  // is kept whole, covering them.
  bool AddPolysHoles(DynamicArray<int>& pols, Container<DynamicArray<int>>& loops, bool removeInside,
                     CSys<double> const& cs, double tol);
  void AddFSurfsHoles(DynamicArray<int>& surfs, Container<NurbsCurve<double>>& curves, bool removeInside,
                      e_PAxis axis, double tol);

  // ---- normals, open edges and measures (ops/PolysMeasure.cpp) ----
  // A polygon's normal: its facing normal; (0, 0, 0) when no corner gives one.
  Vec3<double> PolNormal(int pol) const;
  bool objectNormal(Vec3<double>& n, PolPick<double> const& pick) const;
  void pointNormal(Vec3<double>& n, int pnt);
  void CalculatePointsNormals(VectorArray<Vec3<double>, double>& out);
  void CalculatePolysNormals(VectorArray<Vec3<double>, double>& out, DynamicArray<int>& list) const;
  void EdgeNormal(Vec3<double>& n, Vec3<double> const& a, Vec3<double> const& b, Vec3<double>* hint) const;
  bool CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int other) const;
  double CalculateTwoPolygonsAngle(int a, int b, int edgeA, int edgeB);
  double CalculatePolygonArea(int pol);
  void CalculateOverlapPolI(DynamicArray<int>& out, BBox<double> const& box, double tol) const;
  void ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double maxAngle, double minAngle);
  bool IsPolEdgOpen(int pol, int edge, bool withSurfs) const;
  bool IsSurfEdgOpen(int surf, int loop, int edge, bool withPols) const;
  bool IsPolVolumeObj() const;
  void ExportOpenEdges(VectorArray<Vec3<double>, double>& starts, VectorArray<Vec3<double>, double>& ends);

  // ---- connectivity and quad grids (ops/PolysConnect.cpp, ops/PolysQuadGrid.cpp) ----
  // The walks read the point-to-polygon table, which must be built for the current mesh.
  void CalculateConnected_slow(DynamicArray<int>& out, DynamicArray<int>* rest, int start) const;
  void CalculateConnectedGroups(Container<DynamicArray<int>>& groups, DynamicArray<int> const& set) const;
  // Per group: true when none of its shared edges is shared with a polygon outside it.
  void CalculateGroupsOpenLoops(DynamicArray<bool>& free, Container<DynamicArray<int>> const& groups) const;
  // Appends every quad, and per rectangular grid of linked quads its polygons and its points.
  void CalculateQuadGrids(DynamicArray<int>& quads, Container<DynamicGrid<int>>& polygonGrids,
                          Container<DynamicGrid<int>>& pointGrids);
  // The polygon seen as four-sided, with frame from corner 0 towards corner 1; edge and side are
  // both given (the edge's points put on that side) or both null.
  bool CalcQPol(QuadPolygon<double>& out, CSys<double>& frame, int polygon, int mode, Vec2<int> const* edge,
                int const* side);
  bool CalculateAdjacentQPol(QuadPolygon<double>& out, QuadPolygon<double> const& from,
                             Container2D<QuadPolygon<double>> const& done, int side, int mode);

  // ---- picks (ops/PolysPick.cpp) ----
  bool CalculatePickPos(Vec3<double>& pos, GeomPick<double> const& pick) const;
  int PickPnt(GeomPick<double> const& pick) const;
  // A new segment of the picked edge, from the picked end when it names one; the caller owns it.
  BaseSegment<double>* ClonePickEdgSeg(GeomPick<double> const& pick) const;
  void FlipEndSegPntI(GeomPick<double>& pick) const;
  void AlignToEndSegPntI(GeomPick<double>& pick) const;
  // A pick on every polygon or surface sharing the picked edge, the picked one included; the
  // parameter measured along each one's own edge.
  void CalculateEdgIncidPicks(Container<GeomPick<double>>& out, GeomPick<double> const& pick, bool surfOnly) const;
  bool IsSurfPicksConnected(GeomPick<double> const& a, GeomPick<double> const& b) const;
  // Every position of a repeated vertex is tried.
  bool IsCutEdgInsidePolygon(int pol, PNTEDGPARAMPARAM const& a, PNTEDGPARAMPARAM const& b, double tol);
  // Copies of the picked polygons and surfaces with the picked points in their edges; pols and
  // surfs get the replaced indices.
  void IncludePicks(Polys& out, DynamicArray<int>& pols, DynamicArray<int>& surfs,
                    Container<GeomPick<double>> const& picks, double tol);

  // ---- snapping (ops/PolysSnap.cpp) ----
  // Offers the polygons near the event (within "SnapPix" pixels) to its snapping, points in cs.
  void CalcNearSnap(BEvent& event, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap, CSys<double> cs,
                    f_SnapMask mask) const;

  // ---- drawing and logging ----
  void Draw(Viewport& vp, e_Col colour, CSys<double> const* cs) const;
  // Diagnostic hook: hands every polygon and surface to its log operation; nothing is written.
  void Log(char const* title);

 private:
  void AppendPnts(Points<double> const& other);
  // After a repair changed polygon pol's list: topology emptied, planar form dropped, the
  // removed positions replayed on its UV lists.
  void PolListChanged(int pol, DynamicArray<int>* removed);
  // Drops null surface slots keeping order; whether any was dropped.
  bool ShrinkSurfNull();
  // Nulls polygon pol and its UV slots (a null slot stays null).
  void RemovePolSlot(int pol);
  // Refreshes boxes and spheres of the non-null polygons from first on.
  void RefreshBBFrom(int first);
  // Replaces polygon pol by the pieces (point indices, and source positions for the UVs), each
  // turned to face n, when their area vectors add up to pol's; false, pol kept, otherwise.
  bool ReplacePolByPieces(int pol, Vec3<double> const& n, Container<DynamicArray<int>> const& ids,
                          Container<DynamicArray<int>> const& positions, DynamicArray<int>* out);
};
