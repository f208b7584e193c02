#pragma once
// LwNurbs: the NURBS object of one host layer. Reading takes every NURBS curve ("CUR2"), NURBS or
// flat surface ("WSUR") and face ("FACE") polygon of the layer into elements over one point store
// of the layer's points; writing puts an object's points and elements back as host points and
// polygons, curves and surfaces with their structure in the 'NURB', 'NKNT', 'NWGT' and 'CHCK'
// tags. Everything that calls the host runs on the host's thread inside one mesh edit; large
// layers build their elements on worker threads that read only what the host calls left behind.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/text/DynamicString.h"
#include "host/LwPol.h"
#include "hostsdk/ids.h"
#include "hostsdk/meshedit.h"
#include "nurbs/Nurbs.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsCurve;
template <class T>
class PolygonIsland;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
template <class T>
class EditNurbs;

// One host polygon as read: its type, its vertices in the polygon vertex list and where its texts
// start in the four text lists.
struct LwNurbsPol {
  uint32_t type = 0;  // four letters, 'CUR2' 0x43555232
  int32_t first = 0;  // first vertex
  int32_t count = 0;  // vertex count
  int32_t nurb = 0;
  int32_t knot = 0;
  int32_t wght = 0;
  int32_t chck = 0;
};

// A read position in one of the text lists; each worker has its own.
struct LwTextPos {
  const LWChunkString* text = nullptr;
  int pos = 0;

  bool ReadUInt(int& v) { return LWChunkString::ReadUIntAt(text->str.items, text->str.count, pos, v); }
  bool ReadDouble(double& v) { return LWChunkString::ReadDoubleAt(text->str.items, text->str.count, pos, v); }
};

class LwNurbs : public Nurbs<double> {
 public:
  DynamicString<char> objName;                // the host's current object at construction
  DynamicArray<st_GCoreVertex*> hostPnts;     // sorted by id; position = store index
  DynamicArray<st_GCorePolygon*> hostPols;    // in scan order
  DynamicArray<LwNurbsPol> pols;              // one per host polygon
  DynamicArray<st_GCoreVertex*> polVerts;     // vertex lists of all polygons
  // Tag texts of all polygons that are not faces, each ending with a NUL of its own; a missing
  // tag is an empty text.
  LWChunkString nurbTexts, knotTexts, wghtTexts, chckTexts;

  LwNurbs() = default;
  // Reads the layer selection through op; global is the host's global lookup.
  LwNurbs(st_MeshEditOp* op, HostGlobalFunc global, int layer);
  ~LwNurbs() override = default;

  // "TXUV" maps: names into uvNames, values of points and of references in their polygons.
  void AllocUV(st_MeshEditOp* op, HostGlobalFunc global);
  // One material per distinct surface of the elements' polygons, in first-use order.
  void AllocMat(st_MeshEditOp* op, HostGlobalFunc global);
  // The host's current object is still the one read; no name now and none read count as equal.
  bool IsValidObjName(HostGlobalFunc global) const;

  // ---- the element builders; they call no host function ----
  // The element of polygon record i by its type, or null.
  Element<double>* CalcElem(int i) const;
  Element<double>* CalcNCur2(int i) const;
  Element<double>* CalcFace(int i) const;
  Element<double>* CalcSurf(int i) const;
  // One segment at the running positions, which move past it; null when it does not decode.
  BaseSegment<double>* ReadSeg(const LwNurbsPol& pol, LwTextPos& nurb, LwTextPos& knot, LwTextPos& wght,
                               int& vertex) const;
  // A segment count and that many segments into curve (which owns what it got on failure too).
  bool ReadSegs(NurbsCurve<double>& curve, const LwNurbsPol& pol, LwTextPos& nurb, LwTextPos& knot, LwTextPos& wght,
                int& vertex) const;
  // Store index of vertex k of a polygon; -1 for an id that is not among the layer's points.
  int VertPnt(const LwNurbsPol& pol, int k) const;

  // ---- writing (host thread only) ----
  static void Write(st_MeshEditOp* op, const Nurbs<double>& nurbs);
  static st_GCorePolygon* WriteNCUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                    DynamicArray<st_GCoreVertex*>& vertices, LWChunkString& text,
                                    const NurbsCurve<double>& curve);
  static st_GCorePolygon* WriteTRI(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                   const Element<double>& triangle);
  static st_GCorePolygon* WriteQUAD(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                    const Element<double>& quad);
  // Outline and holes joined by bridges into one face; uses buffers kept for the whole program.
  static st_GCorePolygon* WritePOL(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                   DynamicArray<st_GCoreVertex*>& vertices, PolygonIsland<double>& island);
  static st_GCorePolygon* WriteFSUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                    DynamicArray<st_GCoreVertex*>& vertices, LWChunkString& text,
                                    const FlatSurface<double>& surface);
  static st_GCorePolygon* WriteGSUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& ids,
                                    DynamicArray<st_GCoreVertex*>& vertices, LWChunkString& text,
                                    const GridSurface<double>& surface);
  // Every host point, then every host polygon of an object read from the host.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs);
  // The element's polygon, then the host point of each of its control points.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, int element);
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& elements);
  // The edit's replaced source elements leave the host, then the edit is written.
  static void WriteRemove(st_MeshEditOp* op, const EditNurbs<double>& edit);

  // Fast scan callbacks: each appends the id to the DynamicArray behind list.
  static int LWFastPointScanFunc(void* list, st_GCoreVertex* point);
  static int LWFastPolyScanFunc(void* list, st_GCorePolygon* polygon);

 private:
  void ReadTexts(st_MeshEditOp* op);
  void BuildElems();
};

// The parallel element build: one slot per polygon record, each worker filling its own slots.
class CalcElemLwNurbs {
 public:
  explicit CalcElemLwNurbs(LwNurbs& n) : nurbs(n) {}

  int CountTR() const { return nurbs.pols.count; }
  int SerialTR() const { return 999; }
  void PrepareTR(int count);
  void EvalTR(Interval1D range);
  // Drops the empty slots and numbers the elements by their new place.
  void EndTR();

  LwNurbs& nurbs;
};
