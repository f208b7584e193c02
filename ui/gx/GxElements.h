#pragma once
// The preview element sink: an element store that turns written polygons and curves into
// ready-made triangle and edge vertices of the renderer, for library shapes drawn in the
// interface. Whatever else a store can do is answered with fixed neutral values.

#include <cstdint>

#include "mesh/Elements.h"
#include "ui/gx/MeshGx.h"

// The render data of one written polygon or curve.
class EPolDat {
 public:
  int32_t mat = -1;  // polygons only
  int32_t sketch = -1;
  Container<DynamicArray<int>> rings;           // every piece's outline and holes (polygons only)
  DynamicArray<s_GxVert_PosNormCol> triangles;  // three vertices per triangle
  DynamicArray<s_GxVert_PosCol> edges;          // two vertices per line segment

  // The polygon's planar form is built when missing.
  EPolDat(Pol& polygon, Container<CMaterial>& materials);
  EPolDat(Cur& curve);
  EPolDat(const EPolDat&) = delete;
  EPolDat& operator=(const EPolDat&) = delete;
};

class GxElements : public Elements {
 public:
  static constexpr uint32_t GREY = 0xFF777777u;  // a missing material or sketch colour

  Container<EPolDat> records;  // owned, in the order written
  DynamicArray<s_GxVert_PosNormCol> triangles;
  DynamicArray<s_GxVert_PosCol> edges;

  ~GxElements() override;
  void ResetIn() override;
  // Capacity is kept.
  void ResetOut() override;
  void BuildBegin(Wrap& wrap) override {}
  void BuildEnd() override {}
  void WriteCurs(Container<Cur>& curves, Points<double>& points, DynamicArray<int>* subset) override;
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override;
  void WriteMat(Wrap& wrap) override {}
  void WriteUv(Container<Pol> const& pols, UVMaps const& maps, DynamicArray<int> const* subset) override {}
  void ReadUv(Polys& polys) override {}
  void ReadMat(DynamicArray<int>& mats, DynamicArray<int>& second) override {}
  void Remove(int elem) override {}
  void Remove(DynamicArray<int>& elems) override {}
  void RemoveAll() override {}
  const BBox<double>* OutBox() const override { return nullptr; }
  int SketchColor(int elem) const override { return -1; }
  int MatI(int elem) const override { return -1; }
  int WriteShpInst(ShpInst& inst) override { return -1; }
  ShpInst* acquireShpInst(int elem) override { return nullptr; }
  void drawSketchColor(st_GCorePolygon* pol, int colour) override {}
  bool IsPntSel(int pnt) const override { return true; }
  bool IsElemSel(int elem) const override { return true; }
  bool IsLWCurve(int elem) const override { return false; }
  bool IsNurbsCurve(int elem) const override { return false; }
  bool IsNurbsCurve2(int elem) const override { return false; }
  bool IsFace(int elem) const override { return false; }
  bool IsPatch(int elem) const override { return false; }
  bool IsNurbsSurface(int elem) const override { return false; }
  bool IsShpInst(int elem) const override { return false; }
  bool IsOutBoxValid() const override { return false; }

  // Rebuilds both lists from the records, in record order; a list whose total is 0 stays as it was.
  void RenderMesh();

  // 0xFF000000 with each fraction scaled to 255 and truncated (clamped to 0 to 255).
  static uint32_t ColourOf(double r, double g, double b);
  // The colour of sketch colour 0 to 12, grey otherwise.
  static uint32_t SketchColourOf(int sketch);
};
