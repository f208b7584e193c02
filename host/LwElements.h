#pragma once
// The element store over the host's mesh edit. AddLwMesh reads a layer's points and polygons
// (with the host ids they came from); the writers put a tool's result back through the same
// edit. Points and polygons added in a write phase get ids after the ones read, so index i of
// either write list is element i read.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "hostsdk/meshedit.h"
#include "host/LwPol.h"
#include "mesh/Elements.h"

template <class T>
class NurbsSegment;
template <class T>
class BaseSegment;
template <class T>
class BKnot;
class FSurf;
class NSurf;

// Host polygon types the store tells apart.
constexpr uint32_t LW_FACE = 0x46414345u;
constexpr uint32_t LW_CURV = 0x43555256u;  // the host's own spline curve
constexpr uint32_t LW_PTCH = 0x50544348u;
constexpr uint32_t LW_SUBD = 0x53554244u;  // the host's Catmull-Clark subdivision patch
constexpr uint32_t LW_WCUR = 0x57435552u;  // older NURBS curve
constexpr uint32_t LW_CUR2 = 0x43555232u;
constexpr uint32_t LW_WSUR = 0x57535552u;
constexpr uint32_t LW_SHP3 = 0x53485033u;
constexpr uint32_t LW_WDIM = 0x5744494Du;
constexpr uint32_t LW_COLR = 0x434F4C52u;
// Tags of dimension polygons: the unit system, and the marks of area and volume dimensions.
constexpr uint32_t LW_UNIT = 0x554E4954u;
constexpr uint32_t LW_WARE = 0x57415245u;
constexpr uint32_t LW_WVOL = 0x57564F4Cu;
constexpr uint32_t LW_TXUV = 0x54585556u;
constexpr uint32_t LW_WGHT = 0x57474854u;
// Tags of shape instances.
constexpr uint32_t LW_SDIR = 0x53444952u;
constexpr uint32_t LW_PART = 0x50415254u;
constexpr uint32_t LW_SLIB = 0x534C4942u;
constexpr uint32_t LW_SCOR = 0x53434F52u;
constexpr uint32_t LW_SCOT = 0x53434F54u;

// Write-back state of a point that reached the host in this build.
constexpr int32_t kPntStateWritten = 4;

class LwElements : public Elements {
 public:
  st_MeshEditOp* op = nullptr;                 // the edit of the last read
  DynamicArray<st_GCoreVertex*> pntIds;        // per point read
  DynamicArray<st_GCorePolygon*> polIds;       // per polygon read
  DynamicArray2D<st_GCoreVertex*, 1, 1> polPntIds;  // per polygon read, its corners' ids
  DynamicArray<unsigned> polTypes;             // per polygon read
  DynamicArray<st_GCoreVertex*> outPntIds;     // write phase
  DynamicArray<st_GCorePolygon*> outPolIds;    // write phase
  int mode = 0, type = 0, layer = 0;
  bool selectCurves = false;                   // curves written are selected
  DynamicArray<char> layerMask;                // per 0-based layer, 1 when taken

  LwElements() = default;
  ~LwElements() override = default;

  // Replaces the content with the host's elements. mode 0 takes every element, 1 the selected
  // ones, 3 those without flags; type 0 every polygon type, else that type only. Corners
  // outside the taken points are fetched and appended.
  void AddLwMesh(int mode, int type, int layer, st_MeshEditOp* op);
  // One entry per 0-based layer up to the largest listed number + 128; listed 1-based numbers
  // are set to 1. Words below 1 or not numbers are ignored.
  static void BuildLayerMask(const char* list, DynamicArray<char>& mask);
  // True when the store holds nothing or the host lost an element read.
  bool CheckDirty() const;

  void ResetIn() override;
  void ResetOut() override;
  void BuildBegin(Wrap& wrap) override;
  void BuildEnd() override {}

  void ReadUv(Polys& polys) override;
  void ReadMat(DynamicArray<int>& mats, DynamicArray<int>& second) override;
  int AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& rgb, int step) override;

  // ---- writers ----
  st_GCoreVertex* WritePnt(Vec3<double> const& pos) override;
  st_GCoreVertex* WritePnt(Points<double>& points, int pnt) override;
  void MovePnt(int pnt, Vec3<double>& pos) override;
  st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& verts) override;
  st_GCorePolygon* WriteFace(Pol& pol, int step);
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override;
  void WriteCurs(Container<Cur>& curves, Points<double>& points, DynamicArray<int>* subset) override;
  void WriteUv(Container<Pol> const& pols, UVMaps const& maps, DynamicArray<int> const* subset) override;
  void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& verts,
                       DynamicArray<st_GCorePolygon*> const& pols) override;
  void WriteMat(Wrap& wrap) override;
  // The materials' colours into the current object's surfaces of their names; no surface is made.
  void WriteMatColours();
  void drawSketchColor(st_GCorePolygon* pol, int colour) override;
  bool drawPolElemMaterial(st_GCorePolygon* pol, int elem);
  void drawPolMaterial(st_GCorePolygon* pol, int mat);
  void SetElemSelection(int elem, int state) override;
  st_GCorePolygon* DrawLWCur(VectorArray<Vec3<double>, double>& pos);
  void Remove(int elem) override;
  void Remove(DynamicArray<int>& elems) override;
  void RemoveAll() override;
  // A 'CUR2' polygon of the curve's control points, segment by segment, its structure in the
  // 'NURB', 'NKNT' and 'NWGT' tags; null when nothing was written.
  st_GCorePolygon* DrawNCur2(Points<double>& points, Cur& curve);
  // DrawNCur2 in steps, for a writer that never holds the curve whole: the 'CUR2' polygon of
  // those ids (null when the host refuses it); then, after its tags, its sketch colour and, when
  // curves written are, its selection.
  st_GCorePolygon* AddCur2(DynamicArray<st_GCoreVertex*> const& ids);
  void EndCur2(st_GCorePolygon* pol, int sketch);
  // One segment's entries in the 'NURB', 'NKNT' and 'NWGT' texts (kv: room for its knots).
  static void AddSegTexts(BaseSegment<double> const& seg, BKnot<double>& kv, LWChunkString& nurb, LWChunkString& knot,
                          LWChunkString& wght);
  // The curve of read 'CUR2' polygon i, its points taken into points through map (per point
  // read, its index there or -1); null on any missing or malformed tag.
  Cur* AcquireNCur2(Points<double>& points, int i, DynamicArray<int>& map) const override;
  // A face surface as a 'WSUR' polygon of its loops' control points: kind 1 and the loop and
  // segment counts in 'NURB', knots and weights as for curves, the point count in 'CHCK'.
  st_GCorePolygon* WriteFSurf(Points<double>& points, FSurf& surf);
  // A valid grid surface as a 'WSUR' polygon of its control grid row by row: kind 0, R and C in
  // 'NURB', both degrees and knot vectors, the weights, R·C in 'CHCK'.
  st_GCorePolygon* WriteNSurf(Points<double>& points, NSurf& surf);
  void WriteSurfaces(Container<Surf>& surfs, Points<double>& points) override;
  // The face or grid surface of read 'WSUR' polygon i; null on a missing or malformed tag or a 'CHCK'
  // that is not the polygon's point count.
  Surf* AcquireSurf(Points<double>& points, int i, DynamicArray<int>& map) override;
  // The older curve of read 'WCUR' polygon i: weights from the "NURBS Weight" map, a negative
  // weight ending a cubic segment at its point (which starts the next).
  Cur* AcquireNCurlegacy(Points<double>& points, int i, DynamicArray<int>& map) const override;
  // An 'SHP3' polygon of the frame's origin and scaled axis ends, then the extra points; its
  // folder, part, library type, corners (windows and doors) and collision in tags. The written
  // polygon's index in the write list, or -1.
  int WriteShpInst(ShpInst& inst) override;
  // The instance of read 'SHP3' polygon i. A missing or unreadable 'SLIB' gives no library type;
  // unreadable or non-finite corner or collision values count as missing tags.
  ShpInst* acquireShpInst(int elem) override;

  // ---- queries ----
  const BBox<double>* OutBox() const override { return nullptr; }
  bool IsOutBoxValid() const override { return false; }
  int SketchColor(int elem) const override;
  int MatI(int elem) const override { return -1; }
  bool IsPntSel(int pnt) const override { return true; }
  bool IsElemSel(int elem) const override;
  bool IsLWCurve(int elem) const override { return polTypes.items[elem] == LW_CURV; }
  bool IsNurbsCurve(int elem) const override { return polTypes.items[elem] == LW_WCUR; }
  bool IsNurbsCurve2(int elem) const override { return polTypes.items[elem] == LW_CUR2; }
  bool IsFace(int elem) const override { return polTypes.items[elem] == LW_FACE; }
  bool IsPatch(int elem) const override { return polTypes.items[elem] == LW_PTCH; }
  bool IsNurbsSurface(int elem) const override { return polTypes.items[elem] == LW_WSUR; }
  bool IsShpInst(int elem) const override { return polTypes.items[elem] == LW_SHP3; }

  // Whether a dimension polygon with the tag ('WARE', 'WVOL') spans only points of the listed
  // polygons.
  bool isDimensionAssignedOnPolygons(DynamicArray<int>& polygons, st_MeshEditOp* op, unsigned tag) const;
  // Sum of the lengths of the selected two-point dimensions.
  double CalculateTotalDistance() const;
  // Samples of a host spline curve: its points with divisions - 1 points between each pair.
  void CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int polygon, int divisions) const;
  // The chord-weighted Hermite segment from q1 to q2 at t; coincident neighbours give a zero
  // tangent.
  static Vec3<double> CalculateLWCurvePnt(Vec3<double> const& q0, Vec3<double> const& q1, Vec3<double> const& q2,
                                          Vec3<double> const& q3, double t);

 private:
  bool HasState() const { return op && op->state; }
  st_GCoreVertex* HostPoint(int i) const;
  void WriteSurfTags(st_GCorePolygon* pol, LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght, int count);
  Surf* AcquireGridSurf(Points<double>& points, int i, LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght,
                        DynamicArray<int>& map) const;
  void SetSurfaceAndColour(st_GCorePolygon* id, int elem, int mat, int sketch);
  void AddSegs(Points<double>& points, Container<BaseSegment<double>> const& segs, DynamicArray<st_GCoreVertex*>& ids,
               LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght);
  bool ReadTags(int i, LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght) const;
  int TakePnt(Points<double>& points, int hostIndex, DynamicArray<int>& map) const;
  NurbsSegment<double>* ReadNurbsSeg(Points<double>& points, int i, LWChunkString& nurb, LWChunkString& knot,
                                     LWChunkString& wght, int& vertex, DynamicArray<int>& map) const;
  st_GCorePolygon* AddOutPol(st_GCorePolygon* id, int step);

  // A curve's tag texts, kept from curve to curve: thousands of short curves would otherwise
  // allocate three texts each.
  LWChunkString curveNurb, curveKnot, curveWght;
};

// The library type of an 'SLIB' text: its first integer, read as "%d" reads one but refusing
// what int cannot hold, folded into 0 to 10 for any sign (-1 gives 10, 12 gives 1); false, type
// untouched, for no text or a text without an integer.
bool ReadSlibTag(const char* text, int& type);
// The four corner values of an 'SCOR' text; false, corners untouched, unless all four read and
// are finite.
bool ReadScorTag(const char* text, Vec4<double>& corners);
