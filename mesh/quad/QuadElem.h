#pragma once
// QuadElem: an element store that keeps its mesh in memory as triangle records instead of in the
// host. Every polygon written is triangulated and each triangle flags which of its edges are
// edges of the polygon; turning the output into the next input (QuadElemOutToIn) groups the
// triangles joined by diagonals back into one element whose points are the group's outline, so a
// quad written as two triangles comes back as a quad. UVs travel as one UV quad per record in
// named maps. The store keeps faces only: no curves, instances, selection or other element kinds.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/text/DynamicString.h"
#include "math/BBox.h"
#include "math/Vec.h"
#include "math/VectorArray.h"
#include "mesh/Elements.h"
#include "mesh/PolTopo.h"

// One record of the mesh, nine 32-bit words.
struct PlatfQuad {
  int32_t count = 3;                  // 3 triangle, 4 quad
  int32_t pnts[4] = {-1, -1, -1, -1};  // element point indices; the fourth unused for a triangle
  uint8_t edges[4] = {0, 0, 0, 0};    // per edge k (corner k to k + 1): 1 a polygon edge, 0 a diagonal
  int32_t mat = -1;
  int32_t second = 0;
  int32_t elem = -1;                  // the input element the record belongs to
};
static_assert(sizeof(PlatfQuad) == 36, "a record is nine words");

// State of an input point or record during a build.
enum e_MeshElem : int32_t { e_MeshElemUntouched = 0, e_MeshElemUsed = 1, e_MeshElemRemoved = 2 };

// Point state of a mesh point written into this store (beside the point store's own states).
inline constexpr int32_t kPntStateQuadWritten = 4;

template <class T>
struct QuadUv {
  Vec2<T> uv[4];  // corner 0 to 3; all zero for an empty quad
};

// The UV quads of one named map, entry i for record i of the same side.
template <class T>
class QuadMap {
 public:
  DynamicString<char> name;
  DynamicArray<QuadUv<T>> quads;

  QuadMap() = default;
  explicit QuadMap(char const* n) : name(n ? n : "") {}
  QuadMap(QuadMap const& other) : name(other.name), quads(other.quads) {}
  QuadMap& operator=(QuadMap const&) = delete;
  virtual ~QuadMap() = default;

  void AddEmptyQuads(int n);
  QuadMap* Clone() const { return new QuadMap(*this); }
};

template <class T>
class QMaps : public Container<QuadMap<T>> {
 public:
  int FindMap(char const* name) const;
  int AddEmpty(char const* name, int step);
  // The map of that name, or a new one padded like the first map; remap covers every map (new
  // entries -1) and that map's entry becomes value.
  void Unify(DynamicArray<int>& remap, char const* name, int value, int step);
  // Every map padded with empty quads up to n.
  void PadTo(int n);
};

template <class R>
class TriTopo;

// The edge ids of one record's edges.
struct RecEdges {
  int32_t e[4] = {-1, -1, -1, -1};
};

// Record topology: the records at each point and the edges they share, answering the polygon
// queries of BTopo so that the shared unification works over records.
template <>
class TriTopo<PlatfQuad> : public BTopo<int> {
 public:
  DynamicArray<PlatfQuad>& records;      // not owned
  Container<DynamicArray<int>> pntRecs;  // per point: the records using it, in record order
  DynamicArray<RecEdges> recEdges;       // per record: the edge id of each edge, -1 until set
  DynamicArray2D<int, 64, 4> edgeRecs;         // per edge id: its records, the creating one first

  explicit TriTopo(DynamicArray<PlatfQuad>& r) : records(r) {}
  TriTopo(TriTopo const&) = delete;
  TriTopo& operator=(TriTopo const&) = delete;

  void Reset();
  // Adds the records from first on, with morePoints new point lists.
  void RefreshPntTri(int first, int morePoints);
  void Copy(TriTopo const& other);

  int PolCount() const override { return records.count; }
  int PolPntCount(int rec) const override;
  int const* PolPntArray(int rec) const override;
  void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const override;
};

class QuadElem : public Elements {
 public:
  DynamicArray<PlatfQuad> inRecs;
  TriTopo<PlatfQuad> topo{inRecs};
  QMaps<double> inMaps;
  Container<DynamicArray<int>> elemRecs;  // per input element: its records
  DynamicArray<e_MeshElem> pntStates;     // per input point, during a build
  DynamicArray<e_MeshElem> recStates;     // per input record, during a build
  DynamicArray<int> outPntMap;            // per element point index: its output index, -1 until known
  VectorArray<Vec3<double>, double> outPnts;
  BBox<double> outBox;                    // valid flag set by ResetOut
  DynamicArray<PlatfQuad> outRecs;
  QMaps<double> outMaps;

  QuadElem() { ResetOut(); }
  ~QuadElem() override = default;

  void ResetIn() override;
  void ResetOut() override;
  void CopyIn(Elements const& other, bool withMaterials) override;
  void BuildBegin(Wrap& wrap) override;
  void BuildEnd() override;
  void WriteCurs(Container<Cur>& curves, Points<double>& points, DynamicArray<int>* subset) override {}
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override;
  void WriteMat(Wrap& wrap) override {}
  void WriteUv(Container<Pol> const& pols, UVMaps const& maps, DynamicArray<int> const* subset) override {}
  void ReadUv(Polys& polys) override;
  void ReadMat(DynamicArray<int>& mats, DynamicArray<int>& second) override;
  void Remove(int elem) override;
  void Remove(DynamicArray<int>& elems) override;
  void RemoveAll() override;
  const BBox<double>* OutBox() const override { return &outBox; }
  int SketchColor(int elem) const override { return -1; }
  int MatI(int elem) const override;
  int WriteShpInst(ShpInst& inst) override { return -1; }
  ShpInst* acquireShpInst(int elem) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon* pol, int colour) override {}
  bool IsPntSel(int pnt) const override { return true; }
  bool IsElemSel(int elem) const override { return true; }
  bool IsLWCurve(int elem) const override { return false; }
  bool IsNurbsCurve(int elem) const override { return false; }
  bool IsNurbsCurve2(int elem) const override { return false; }
  bool IsFace(int elem) const override { return true; }
  bool IsPatch(int elem) const override { return false; }
  bool IsNurbsSurface(int elem) const override { return false; }
  bool IsShpInst(int elem) const override { return false; }
  bool IsOutBoxValid() const override;

  // The output of the last build becomes the input of the next.
  void QuadElemOutToIn();
  void AddMeshPlatf_GroupQuads_Step3(int firstRecord, int recordCount, int firstPoint, int pointCount);
  void WritePolTriplesUv(DynamicArray<int> const& mapRemap, UVMaps const& maps, int pol,
                         DynamicArray<Vec3<int>> const& corners, int total);
  void WritePolQuadUv(DynamicArray<int> const& mapRemap, UVMaps const& maps, int pol, int total);
  // map: per material its place among the used ones; true when an output record has none.
  bool CalcReducedMat(DynamicArray<int>& map, DynamicArray<int>& used);
  bool IsOutQuadValid() const { return true; }

 private:
  const PlatfQuad* FirstRecord(int elem) const;
};

extern template class QuadMap<double>;
extern template class QMaps<double>;
