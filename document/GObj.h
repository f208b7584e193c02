#pragma once
// GObj: the geometry document object. Bound for life to one element store, it holds the sets it
// reads from that store on request (curves, polygons with surfaces, instances, UV maps and
// topology, curve groups, volumes), tags "SetSuggest" and "UV", and the virtual row the object
// families override. The operations on the sets that tools call live with those operations.

#include "document/Choice.h"
#include "document/SyncNodeCSys.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "math/CSys.h"
#include "math/Range.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "mesh/cut/RtBool.h"

class BEvent;
class ec_PolysType;
class Elements;
class Hnd;
class NumPanel;
class Wrap;
struct st_UV_OPTIONS;
struct s_PanGenHelper;

// What Alloc reads from the store.
using ObjAllocFlag = uint32_t;
inline constexpr ObjAllocFlag OBJ_ALLOC_CURS = 0x01;
inline constexpr ObjAllocFlag OBJ_ALLOC_GROUPS = 0x02;   // with OBJ_ALLOC_CURS only
inline constexpr ObjAllocFlag OBJ_ALLOC_POLYS = 0x04;    // polygons, surfaces and instances
inline constexpr ObjAllocFlag OBJ_ALLOC_VOLUMES = 0x08;
inline constexpr ObjAllocFlag OBJ_ALLOC_UV = 0x10;
inline constexpr ObjAllocFlag OBJ_ALLOC_TOPO = 0x20;     // with OBJ_ALLOC_POLYS only

class GObj : public Choice {
 public:
  static constexpr unsigned long long SKEY = 0xe5c5a9c57e4526baull;  // "GObj"
  enum { TAG_UV = 1 };

  bool initialised = false;
  SSlave<Wrap> node;        // the scene node holding the object; empty until one is made
  SSlave<GObj> lastWriter;  // the modifier whose output the store holds; empty: the own build
  Elements* store;          // not owned
  Curs curs;
  Polys polys;
  CGroups groups;
  CVolumes volumes;

  explicit GObj(Elements& store);
  // Over the source's store with a copy of its polygons only (asNew: new points, no host
  // elements); no curves, groups, volumes or tags.
  GObj(GObj& source, bool asNew);
  ~GObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  // The tags every object has: "SetSuggest" 0, "UV" TAG_UV, else -1.
  static int StatTagFind(const char* name);
  void Draw(Viewport& viewport, Scene& scene) override;
  // Never made from its key: it needs an element store.
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();

  virtual void IniObj() { initialised = true; }
  virtual void ResetGeom();
  virtual bool CalcObjCSys(CSys<double>& out);
  virtual bool IsBuild() const { return true; }
  virtual bool IsModify() const { return false; }
  virtual bool IsLinkMe() const { return false; }
  virtual bool Is2d() const;
  virtual void Write() {}
  virtual void WriteModifier(Wrap& parent, double tolerance) {}
  // 0: the object's frame is its tool's; any other value: its own.
  virtual int CSysOwner() const { return 2; }

  void Alloc(ObjAllocFlag flags);
  void Alloc(bool curves, bool groups, bool polygons, bool uv, bool topology, bool volumes);
  bool AllocObjectTopo(bool uv);
  bool AllocVolumesUV(bool uv, bool curves);
  bool IsEmpty() const;
  bool RefreshLinkToParent() { return false; }
  void RefreshSetSuggest(bool) {}
  bool SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode);
  CSys<double> ParentCSys() const;
  void Log(const char* text);
  // The polygons forget their host elements and every point becomes new, so the object writes
  // itself as a new element.
  void MarkNewElem();
  // MarkNewElem, and the store's input goes.
  void ResetInElem();
  // Every point of the polygon set becomes new (state 2, no host point).
  void SetPntsNew();

  // The tools' writer: mode 0 writes the polygons (on new points, with their UV maps) and then
  // the surfaces through the object's store, leaving curves and instances out. The modes that
  // combine the object with target's volumes (1 add, 2 sub, 3 int, 4 cut; a tool's popup index
  // i is handed over as (i + 5) % 5) write the boolean's result through target's store, merged
  // where reduce asks; target must be given for them.
  void WriteLegacy(e_RTBOOL mode, bool extrude, double curveTolerance, int reduce, GObj* target,
                   const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv);
  // The node build: false when the object is not initialised, has no node or stays dirty after
  // its refresh (the caller tries again); true otherwise, a clean object writing nothing. The
  // object writes between the store's build begin and end, lets its children's modifiers
  // rewrite the result, and a modifier re-applies itself to its parent.
  bool Build();
  // Writes this object's modification of parent's geometry; false when the object is empty or
  // parent is no document node.
  bool BuildModifier(Wrap& parent, double tolerance);
  void UVDefault();
  // Appends the "UV Maps" section to the description panel is building.
  static void AddUvPanel(NumPanel& panel, s_PanGenHelper& generator);

  // ---- conversions, curve booleans, point insertion, trims of picks ----
  // (GObjConvert.cpp, GObjRtBool.cpp, GObjTrim.cpp)
  // Each polyline becomes one polygon; edgeIds gets, per vertex, the OR of the ids of the two
  // segments meeting there (kept when the polygon is dropped for having 2 points or fewer).
  static void CONVERT_PolyLines_Polys(Polys& polys, Curs& curves, double tolerance, DynamicArray<int>* edgeIds);
  // False when some region's holes could not be joined into it (a hole crossing its outline): the
  // region is there whole, covering them, and the caller builds nothing from it.
  static bool CONVERT_Groups_Polys(Polys& polys, CGroups& groups, double curveTolerance, bool removeInHoles,
                                   const Vec3<double>& normal, double tolerance, DynamicArray<int>* edgeIds);
  // Groups holding open chains are skipped whole.
  static void CONVERT_Groups_Nurbs(Polys& polys, CGroups& groups, bool removeInHoles, const Vec3<double>& normal,
                                   double tolerance);
  static void CONVERT_Curs_Nurbs(Polys& polys, Curs& curves, double);
  // curves should start empty: the segments keep the polygon set's point indices.
  static void CONVERT_Polys_Curs(Curs& curves, Polys& polys);
  void CUT_Polys_PolyLines(CutEdg& mesh, BBtree<Pol>& tree, Curs& polylines, double tolerance);

  // The new curves combined with the object's: result gets the curves to write, removed the
  // object's curves to delete. Modes outside 1..4 do nothing.
  void RT_CURS_bool(Curs& result, DynamicArray<int>* removed, Curs& regions, Curs& added, e_RTBOOL mode,
                    double tolerance, const CSys<double>& ucs, VectorArray<Vec3<double>, double>* cutPoints);
  // RT_CURS_bool applied to the store; mode 0 writes added as it is. distance is not read.
  void AddCurs(Curs& regions, Curs& added, e_RTBOOL mode, const CSys<double>& ucs, double distance, double tolerance,
               VectorArray<Vec3<double>, double>* cutPoints);
  // The point splits each picked open curve into two curves meeting there and goes into the
  // picked polygon and surface edges; alone when nothing is picked.
  void AddPoint(const Vec3<double>& point, const Container<GeomPick<double>>& picks, double tolerance);

  // False for a pick that is no curve pick.
  bool TrimCurve(const CurPick<double>& pick, const CSys<double>& ucs, double tolerance);
  // The picked polygon's connected mesh cut by the other polygons, the piece under the pick
  // dropped; node's materials go with the kept pieces. A polygon without host element changes
  // nothing.
  void TrimPolygon(Wrap& node, const PolPick<double>& pick, double tolerance);
  // Always true; a pick naming no curve of the object changes nothing.
  bool BoolCurs(const CurPick<double>& pick, e_RTBOOL mode, double tolerance, const CSys<double>& ucs,
                e_PAxis viewAxis);
  void BoolVolumes(int volume, e_RTBOOL mode, int keepTool, double tolerance);

  // ---- picks, snapping and boxes (GObjPick.cpp) ----
  // Picks that name indices beyond the current geometry (kept across a re-read of the layer)
  // give null, -1 or false.
  // Curve picks of every segment of the selected curves; none when all or none are selected.
  void CalcSelCurSegPics(Container<GeomPick<double>>& out) const;
  // Surface edge picks of the outer edges of the selected surfaces, a shared edge once (by the
  // lower surface index); none when all or none are selected.
  void CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const;
  const BaseSegment<double>* PickSeg(const GeomPick<double>& pick) const;
  int PickPnt(const GeomPick<double>& pick) const;
  const Pnt<double>* PickPntPos(const GeomPick<double>& pick) const;
  bool IsEqualPick(const GeomPick<double>& a, const GeomPick<double>& b) const;
  bool IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const;
  bool FlipEndSegPntI(GeomPick<double>& pick) const;
  bool AlignToEndSegPntI(GeomPick<double>& pick) const;
  // The store's output box; false, and a valid box at 0 (at cs's origin), without one.
  bool CalcOutBoxLocal(BBox<double>& out) const;
  bool CalcOutBoxWorld(BBox<double>& out, const CSys<double>& cs) const;
  // Offers the node's origin (mask 0x10000) and the polygons to the event's snapping.
  void CalcNearSnap(BEvent& event, const SSlave<Hnd>& handle, SSlave<Wrap> node, f_SnapMask mask) const;

  // ---- shape dimension intervals (GObjShapeDims.cpp) ----
  // Resizes the shape the object holds (polygon and curve points in shape coordinates, box the
  // shape's box) to the extent times the length of frame's axis, per axis (I X, J Y, K Z):
  // fixedIntervals (three arrays, sorted, apart) keep their length times fixedScale, the rest
  // stretches to fill the new size; then frame, its axes normalised, places the shape. A frame,
  // scale or box that is not finite changes nothing.
  void TransfShape3D_DimIntervals(const CSys<double>& frame, const Vec3<double>& fixedScale,
                                  const DynamicArray<Range<double>>* fixedIntervals, const BBox<double>& box);
  // The first interval of from holding x maps x linearly onto the same interval of to; x in none
  // maps to 0, and into a zero-length interval, to its target's start.
  static double TransfShape3D_DimIntervals_Evaluate(const DynamicArray<Range<double>>& from,
                                                    const DynamicArray<Range<double>>& to, double x);

  // ---- point moves, road markings and crossings (GObjModify.cpp, GObjRoad.cpp) ----
  // Every point of the store moved about centre: type 0 along reference - centre (all points stay
  // for a zero axis), 1 in the plane of ucs's I and J, 2 in space with |factor| on K (a negative
  // factor mirrors across I and J only); other types move nothing.
  void Scale(const Vec3<double>& centre, const Vec3<double>& reference, int type, double factor,
             const CSys<double>& ucs);
  // Seeds Rand with seed; target 0 moves the store's points, 1 the volumes (turned and scaled
  // about their pivot, whose new place goes to pivots), any other nothing. With fixed the "To"
  // values are taken as they are, else drawn between "From" and "To".
  void Jitter(int target, int fixed, Vec3<double>& offsetTo, Vec3<double>& offsetFrom, Vec3<double>& rotationTo,
              Vec3<double>& rotationFrom, double scaleTo, double scaleFrom, int pivot, int singleAxis, int scaleAxis,
              int seed, const CSys<double>& ucs, VectorArray<Vec3<double>, double>& pivots);
  // Points nearer than distance to ucs's XY plane (to the plane through the line and K) move onto
  // it; moved lists their new positions (the line form: the positions they left).
  void Magnet(VectorArray<Vec3<double>, double>& moved, double distance, const CSys<double>& ucs);
  void Magnet(VectorArray<Vec3<double>, double>& moved, const Vec3<double>& lineStart, const Vec3<double>& lineEnd,
              double distance, const CSys<double>& ucs);
  // Outlines of the single (mode 0) or double (mode 1) road line along each axis curve, each line
  // solid (0), dashed (1), dotted (2) or dash-dotted (3), written as curves. maxOffsetError is
  // not read.
  void buildRoadLines(Curs& axes, int mode, double maxOffsetError, double lineSpace, int line1, int line2,
                      double width, double length, double dashSpace, double dotSpace, double dashDotSpace,
                      e_PAxis axis, double tolerance);
  // A crossing from start to end, width wide, in one of six marking modes, written as curves
  // (geometryType 0) or as "CrossWalk" polygons (1). The end directions are replaced where they
  // are not used or unusable.
  void buildCrossWalk(int geometryType, const Vec3<double>& start, const Vec3<double>& end,
                      Vec3<double>& startDirection, Vec3<double>& endDirection, int mode, int fitToLength,
                      int alignToSidewalk, double width, double crossLineWidth, double crossLineSpace,
                      double zebraOffset, double sideLineLength, double sideLineWidth, double sideLineSpace,
                      CSys<double>& ucs, int sketchColour, double tolerance);

  // ---- slicing and the knife (GObjSlice.cpp); the boolean road's parts (GObjWrite.cpp) ----
  // Mode 0 does nothing; mode 1 writes each cut volume's pieces as one set, other modes every
  // connected piece as a set of its own. Volumes apart from the curves' box stay as they are.
  void SlicePolyLine(Curs& curves, int mode, double curveTolerance, double tolerance);
  // A volume apart from the cutter is written once when any of its polygons is not in the layer.
  void SliceWithPolygons(Polys& cutter, double tolerance);
  // The knife line from start to end and, unless tolerance exceeds bladeDistance, bladeCount
  // pairs of blades on either side along ucs's K x direction cut the layer's curves.
  void Knife(const Vec3<double>& start, const Vec3<double>& end, int bladeCount, double bladeDistance,
             Curs& regions, double tolerance, const CSys<double>& ucs);
  // The knife line and then per blade i the lines shifted by +i and -i bladeDistance along side.
  static void KnifeLines(Curs& out, const Vec3<double>& start, const Vec3<double>& end, int bladeCount,
                         double bladeDistance, const Vec3<double>& side);
  // The boolean write through resultStore (the target's for WriteLegacy, the writer's own for a
  // primitive): extrude as flat geometry, reset the topology before the incidence, merge
  // neighbours within reduceAngle.
  void WriteBoolean(Elements& resultStore, e_RTBOOL mode, bool extrude, double curveTolerance, int reduce,
                    GObj& target, const CSys<double>& ucs, bool sliceByCurves, double tolerance,
                    st_UV_OPTIONS* uv, bool resetTopo, double reduceAngle);

  // ---- extrusions (GObjExtrude.cpp) ----
  // source (appended first, when given) and the object's polygons and surfaces swept along
  // vector into solids: bases facing -vector, top caps, walls on open polygon edges, ruled strips
  // on open outer surface edges; wall UVs when uvOptions asks for them (its stretch mode becomes
  // 1). Nothing when tolerance exceeds the vector's length.
  void ExtrudeUV(Polys* source, const Vec3<double>& vector, int removeBase, double tolerance,
                 st_UV_OPTIONS* uvOptions);
  // Walls from the curves (a frozen copy; caps for closed curves), wound outward for an
  // anticlockwise closed curve; the walls take the curve's sketch colour and no UVs.
  void extrudeCurs_Polys(Curs& curves, double curveTolerance, const Vec3<double>& vector);
  // One ruled NURBS strip per curve segment; neighbouring strips share their column of points.
  void ExtrudeOpenCurs_Nurbs(Curs& curves, const Vec3<double>& vector);
  // The cutter (moved in place) extruded along ucs's K so that it spans every volume of target;
  // nothing without volumes. The cutter polygons lose their UV maps without uvOptions.
  void extrudeCursPolysOnUCStoFitVolumes(Polys* cutterPolys, Curs* cutterCurves, double curveTolerance,
                                         const CSys<double>& ucs, GObj& target, double tolerance,
                                         st_UV_OPTIONS* uvOptions);
  // Replaces the object's curves, polygons and surfaces in the store by their extrusions: chain
  // walls, capped region solids, then the extruded polygons and surfaces (type 1: NURBS walls and
  // regions). Nothing for a vector shorter than tolerance. count and mapName are not read.
  void Extrude(const ec_PolysType& type, const Vec3<double>& vector, double curveTolerance, int count,
               double tolerance, int removeBase, const char* mapName, st_UV_OPTIONS& uvOptions);

 private:
  // The cut volume split into pieces; the polygons they replace leave the layer.
  void SplitCutVolume(CutEdg& volume, Polys& pieces, double tolerance);
  void SplitVolumeBy(int volume, CutEdg& cutter, double tolerance);
  void AllocSteps(bool curves, bool groups, bool polygons, bool uv, bool topology, bool volumes, bool full);
};
