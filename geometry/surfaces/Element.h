#pragma once
// Element: the abstract base of every curve and surface. Its slot list is the contract through
// which snapping, picking, drawing, point and edge walks, merging, streams and box tests reach an
// element of any kind. Elements never own points: their control point references name points of
// a shared store. Instantiated for double and float in Element.cpp.
//
// Walks: an iteration advances the address and answers true while there is a next item; on false
// it has put the address back to its first item (the backward walks: the edge's last point). A
// walk uses its first address (PntTopo{} / EdgTopo{}), then the address after every true.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/Points.h"
#include "geometry/pick/SnapMask.h"
#include "geometry/surfaces/PntTopo.h"
#include "hostsdk/ids.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/PAxis.h"
#include "math/Vec.h"

class MemBlockReader;
class MemBlockWriter;
template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class Event;
template <class T>
class EventPick;
template <class T>
class GeomPick;
template <class T>
class PRef;
template <class T>
class Remap;

using e_Col = int;
using e_BrushSize = int;
// Element kinds as bits: 1 << Type().
using f_ElemType = uint32_t;

enum : int32_t {
  kElemCurve = 1,
  kElemTriangle = 2,
  kElemQuad = 3,
  kElemPolygonIsland = 4,
  kElemFlatSurface = 5,
  kElemBezierSurface = 6,
  kElemNurbsSurface = 7,
};

template <class T>
class Element {
 public:
  const Points<T>* pnts = nullptr;  // not owned
  st_GCorePolygon* gpol = nullptr;  // the host polygon read from; not owned
  int32_t elemId = -1;              // copied, compared and streamed first
  int32_t elemAux = -1;             // copied, not streamed
  BBox<T> box;                      // refreshed on request only
  BBubble<T> bubble;                // refreshed on request only; axis -1 when stale

  Element() = default;
  explicit Element(const Points<T>& store) : pnts(&store) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  virtual ~Element();
  virtual void AllocIso(int n) {}
  virtual void AllocEdg() {}
  // A new element of the same class over another store, same point ids and states.
  virtual Element* Clone(const Points<T>& store) const = 0;
  virtual void Copy(const Element& src) { CopyElem(src); }
  virtual void Reset() {
    box.valid = false;
    bubble.axis = -1;
  }
  virtual void RefreshClosed() {}
  virtual void RefreshBox() = 0;
  virtual void RefreshBubble(const e_PAxis& axis) { bubble.SetBox(box, axis); }
  virtual void RemapPntLegacy(Remap<T>& remap) = 0;
  virtual void NormalizeKnot(const EdgTopo& e) {}
  // Leaves u and v.
  virtual void CalcPT(PntTopo& topo, int elem, int ih, int edg, int pnt) const {
    topo.elem = elem;
    topo.ih = ih;
    topo.edg = edg;
    topo.pnt = pnt;
  }
  virtual void CalcOverlapPT(PntTopo& out, const PntTopo& in) const {}
  virtual bool IterElemP(PntTopo& topo) const = 0;
  virtual bool IterElemPnt(PntTopo& topo) const = 0;
  virtual bool IterTpEdgPnt(PntTopo& topo) const = 0;
  virtual bool IterTpEdgPntRev(PntTopo& topo) const = 0;
  virtual bool IterTpEdgPntOrder(PntTopo& topo, const e_Order& order) const {
    return order == 0 ? IterTpEdgPnt(topo) : IterTpEdgPntRev(topo);
  }
  virtual bool IterEdgPnt(PntTopo& topo) const = 0;
  virtual bool IterEdgPntRev(PntTopo& topo) const = 0;
  virtual bool IterEdgPntOrder(PntTopo& topo, const e_Order& order) const {
    return order == 0 ? IterEdgPnt(topo) : IterEdgPntRev(topo);
  }
  virtual bool IterElemEdgPnt(PntTopo& topo) const = 0;
  // Along the loops, each shared edge end once.
  virtual bool IterElemLpEdgPnt(PntTopo& topo) const = 0;
  virtual bool IterElemUV(PntTopo& topo) const = 0;
  virtual bool IterElemEdg(EdgTopo& e) const = 0;
  virtual int CalcPntCount() const = 0;
  virtual void CalcIsoPnt(Vec3<T>& p, const PntTopo& topo) const = 0;
  // New segments owned by the caller.
  virtual BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const = 0;
  virtual BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const = 0;
  virtual void CalcEdgPnt(Vec3<T>& p, const EdgTopo& e, T t) const {}
  virtual void CalcEdgTan(BRay<T>& r, const EdgTopo& e, T t) const {}
  // Only surfaces compute a value; the base answers a record of map -1.
  virtual PntUv<T> CalcNewPntUv(const Vec3<T>& p, int uvMap) const { return PntUv<T>(); }
  virtual void CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elemIndex,
                        T tol) const = 0;
  // A new pick on the element's surface, or null; the caller owns it.
  virtual GeomPick<T>* CalcSurfPick(int item) const = 0;
  virtual bool IsPtOverlap(const PntTopo& topo) const { return false; }
  virtual int Orient() const { return -1; }
  virtual bool IsEdgClosed(const EdgTopo& e) const { return false; }
  virtual bool IsEdgSeg(const EdgTopo& e) const { return false; }
  virtual bool IsEdgKnot(const EdgTopo& e) const { return false; }
  virtual bool IsEdgNone(const EdgTopo& e) const { return false; }
  virtual bool IsEqual(const Element& other) const = 0;
  // The base stream: elemId as int32.
  virtual bool Import(MemBlockReader& r, double version);
  virtual bool Export(MemBlockWriter& w) const;
  virtual void Draw(BaseViewport<T>& vp, e_Col col) const = 0;
  virtual void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, const char* label, e_Col col) const = 0;
  virtual void DrawEdgCP(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize size, e_Col col) const {}
  virtual void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {}
  virtual void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {}
  virtual void DrawNorm(BaseViewport<T>& vp, int n, e_Col col) const {}
  // Diagnostic hook.
  virtual void Log(const char* text, int n) const = 0;
  virtual int Type() const = 0;
  virtual f_ElemType Flag() const = 0;
  virtual f_SnapMask SurfSNapMask() const = 0;
  virtual int SketchColor() const { return -1; }
  virtual int Count() const = 0;
  virtual int Pnt(const PntTopo& topo) const = 0;
  virtual const PRef<T>& PC(const PntTopo& topo) const = 0;
  virtual PRef<T>& PM(const PntTopo& topo) = 0;
  // Wrapped duplicates folded onto the points they repeat.
  virtual const PRef<T>& TpPC(const PntTopo& topo) const { return PC(topo); }
  virtual PRef<T>& TpPM(const PntTopo& topo) { return PM(topo); }
  virtual const Interval1D& Uv(const PntTopo& topo) const = 0;
  virtual int EdgCount(int ih) const = 0;
  virtual int EdgPntCount(const EdgTopo& e) const = 0;
  virtual int EdgPntTpCount(const EdgTopo& e) const = 0;
  virtual const BaseSegment<T>* EdgSeg(const PntTopo& topo) const { return nullptr; }
  virtual const BaseSegment<T>* EdgSeg(const EdgTopo& e) const { return nullptr; }
  virtual int IhCount() const { return 1; }

  // gpol, the two words and the whole box; the bubble goes stale. pnts stays.
  void CopyElem(const Element& src);
  // Into a valid box: grown, the bubble kept. Otherwise b is copied, flag included.
  void AddBox(const BBox<T>& b);
  // Every reference becomes new (state and id -1).
  void ClearPnt();
  // Every reference with a stored point is marked unchanged (state 0).
  void DirtyOldPnt();
  Element* CloneNewPnt(const Points<T>& store) const;
  Element* CloneDirtyPnt(const Points<T>& store) const;
  // A point of the loops is used by element elem of the same store.
  bool IsConnected(int elem) const;
  // An element-wide edge number as a point address; topo is left when e is past the last loop.
  void CalcElemEdgPT(PntTopo& topo, int e) const;
  // The point ids along one edge.
  void CalcEdgPnt(DynamicArray<int>& ids, const EdgTopo& e) const;
  // Every reference as a point with its weight beside it.
  void DrawWght(BaseViewport<T>& vp, e_Col col) const;

  // The calling thread's planar point buffer (double only); each filling overwrites the last.
  static DynamicArray<Vec2<double>>& Pnt2dBuffM();
};

template <>
DynamicArray<Vec2<double>>& Element<double>::Pnt2dBuffM();

extern template class Element<double>;
extern template class Element<float>;
