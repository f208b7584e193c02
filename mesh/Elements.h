#pragma once
// The element store: the one interface through which tools, commands and document objects read
// the geometry they start from (the input half: point positions, elements as point lists, the
// point-to-element lists) and write what they make (the virtual writers, between BuildBegin and
// BuildEnd). The material list serves both halves. Elements keeps the bookkeeping all stores
// share; the host store, the quad store and the preview store implement the rest.
// Refs is the short-lived set of element copies that Move, Rotate and ArrayClone write.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/Points.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "mesh/Material.h"
#include "mesh/SegFull.h"

struct st_GCoreVertex;
struct st_GCorePolygon;
class Wrap;
class Cur;
class Surf;
class Polys;
class UVMaps;
class ShpInst;
class Pol;

class Elements {
 public:
  VectorArray<Vec3<double>, double> inPnts;  // source point positions, in source order
  Container<DynamicArray<int>> inElems;       // per source element its point indices
  Container<DynamicArray<int>> pntElems;      // per input point the face and dimension elements using it
  Container<CMaterial> mats;                  // a polygon's material id indexes this list

  Elements() = default;
  Elements(const Elements&) = delete;
  Elements& operator=(const Elements&) = delete;

  virtual ~Elements();
  virtual void ResetIn();
  virtual void ResetOut() {}
  virtual void CopyIn(Elements const& other, bool withMaterials);
  virtual int AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& rgb, int step) {
    return AddMatRGB(name, rgb, step);
  }
  virtual void BuildBegin(Wrap& wrap) = 0;
  virtual void BuildEnd() = 0;
  virtual void WriteCurs(Container<Cur>& curves, Points<double>& points, DynamicArray<int>* subset) = 0;
  virtual void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) = 0;
  virtual void WriteMat(Wrap& wrap) = 0;
  virtual void WriteUv(Container<Pol> const& pols, UVMaps const& maps, DynamicArray<int> const* subset) = 0;
  virtual void ReadUv(Polys& polys) = 0;
  virtual void ReadMat(DynamicArray<int>& mats, DynamicArray<int>& second) = 0;
  virtual void Remove(int elem) = 0;
  virtual void Remove(DynamicArray<int>& elems) = 0;
  virtual void RemoveAll() = 0;
  // The box of what was written, or null when the store keeps none.
  virtual const BBox<double>* OutBox() const = 0;
  virtual int SketchColor(int elem) const = 0;
  virtual int MatI(int elem) const = 0;
  virtual void SetElemSelection(int elem, int state) {}
  virtual void MovePnt(int pnt, Vec3<double>& pos) {}
  virtual st_GCoreVertex* WritePnt(Vec3<double> const& pos) { return nullptr; }
  virtual st_GCoreVertex* WritePnt(Points<double>& points, int pnt) { return nullptr; }
  virtual st_GCorePolygon* WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& verts) { return nullptr; }
  virtual void WriteSurfaces(Container<Surf>& surfs, Points<double>& points) {}
  virtual Surf* AcquireSurf(Points<double>& points, int elem, DynamicArray<int>& remap) { return nullptr; }
  virtual Cur* AcquireNCur2(Points<double>& points, int elem, DynamicArray<int>& remap) const { return nullptr; }
  virtual Cur* AcquireNCurlegacy(Points<double>& points, int elem, DynamicArray<int>& remap) const {
    return nullptr;
  }
  // The written element's index, or -1.
  virtual int WriteShpInst(ShpInst& inst) = 0;
  virtual ShpInst* acquireShpInst(int elem) = 0;
  virtual void WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& verts,
                               DynamicArray<st_GCorePolygon*> const& pols) {}
  virtual void drawSketchColor(st_GCorePolygon* pol, int colour) = 0;
  virtual bool IsPntSel(int pnt) const = 0;
  virtual bool IsElemSel(int elem) const = 0;
  virtual bool IsLWCurve(int elem) const = 0;
  virtual bool IsNurbsCurve(int elem) const = 0;
  virtual bool IsNurbsCurve2(int elem) const = 0;
  virtual bool IsFace(int elem) const = 0;
  virtual bool IsPatch(int elem) const = 0;
  virtual bool IsNurbsSurface(int elem) const = 0;
  virtual bool IsShpInst(int elem) const = 0;
  virtual bool IsOutBoxValid() const = 0;

  // ResetIn, ResetOut and, with the flag, the materials; every tool's end calls it.
  void Reset(bool withMaterials);
  // Merges another store's materials; remap[j] = the index here of its material j.
  void UnifyMaterials(DynamicArray<int>& remap, Elements const& other);
  // A polygon over input element elem, its points taken into the store once through remap
  // (one entry per input point, -1 until taken); none under 2 points. Owned by the caller.
  Pol* AcquirePolygon(Points<double>& points, int elem, DynamicArray<int>& remap);
  // Material lookup-or-add; each returns the material's index.
  int AddMatUniq(CMaterial const& m, int step);
  int AddMatNameUniq(char const* name, Vec3<double> const& rgb, int step);
  int AddMatRGB(DynamicString<char> const& name, Vec3<double> const& rgb, int step);
  // The input moved in place (count 0) or written as displaced copies.
  // Whether that many copies of the read points fit one build; a refusal is noted when not.
  bool FitsCopies(double copies) const;
  void Move(Vec3<double> const& v, int count, ec_SegFull const& mode);
  void Rotate(CSys<double> const& cs, double angle, double shift, int count, ec_SegFull const& mode);
  void ArrayClone(CSys<double> const& cs, Vec3<double> const& spacing, Vec3<int> counts, ec_SegFull const& mode);
  // The box of all input points in the coordinates of cs; the empty box without points.
  BBox<double> CalcPntsBoxCS(CSys<double> const& cs) const;
};

// One copied element: its source element and its point indices into the set's positions.
class ElemRef {
 public:
  VectorArray<Vec3<double>, double> const* positions = nullptr;
  int elem = -1;
  DynamicArray<int> pnts;

  ElemRef* Clone() const { return new ElemRef(*this); }
};

class Refs {
 public:
  Elements& store;
  VectorArray<Vec3<double>, double> positions;
  Container<ElemRef> refs;

  Refs(Elements& s, VectorArray<Vec3<double>, double> const& pos, Container<DynamicArray<int>> const& elems);
  Refs(const Refs&) = delete;
  Refs& operator=(const Refs&) = delete;

  void AddRefs(VectorArray<Vec3<double>, double> const& pos, Container<DynamicArray<int>> const& elems);
  void TransfCStoWORLD(CSys<double> const& cs);
  // WritePnt per position, WriteElem per reference, then WriteOldPntMaps when there is one.
  void Write();
};
