#pragma once
// The editable NURBS object: one point store with the curves, faces and surfaces that refer to it,
// the UV-map and material names they use, its stream and the edge-topology questions the edits ask.
// BaseNurbsObject is the cell every NURBS result derives from; it carries its own master so slave
// references can be taken from a plain pointer. Instantiated for double and float in Nurbs.cpp.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "geometry/Points.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PntTopo.h"
#include "math/BBox.h"
#include "math/Vec.h"

class MemBlockReader;
class MemBlockWriter;
class VaultObj;
template <class T>
class BaseViewport;
template <class T>
class GeomPick;

template <class T>
class BaseNurbsObject : public Cell {
 public:
  SMaster<Cell> self;
  T tol = T(0);  // the working tolerance of an edit; 0 in a new object

  BaseNurbsObject();
  // A copy is a new object with a master of its own; only the tolerance is taken.
  BaseNurbsObject(const BaseNurbsObject& other);
  BaseNurbsObject& operator=(const BaseNurbsObject&) = delete;
  ~BaseNurbsObject() override;

  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &self; }
  SSlave<Cell>* ThisSL() override { return &self; }
  const SMaster<Cell>* ThisSMC() const override { return &self; }
  const SSlave<Cell>* ThisSLC() const override { return &self; }

  // ---- slots added to the cell's, in order ----
  // Builds an edit's result; nothing here.
  virtual void Alloc() {}
  virtual void Draw(BaseViewport<T>& vp) const {}
  // A recorded test case of an edit (owned by the caller); none here.
  virtual VaultObj* Vault() const { return nullptr; }
};

extern template class BaseNurbsObject<double>;
extern template class BaseNurbsObject<float>;

template <class T>
class Nurbs : public BaseNurbsObject<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0xd6da80de5521ebb2ull : 0x533b430906f58694ull;  // "NURBSD" / "NURBSF"

  Points<T> pnts;                          // every point of every element
  Container<Element<T>> elems;             // an element's position is its element index
  Container<DynamicString<char>> uvNames;  // index = uvMapI of the store's UV values
  Container<DynamicString<char>> matNames; // index = an element's material index (elemAux)

  Nurbs() = default;
  // Points and UV list as they are, elements cloned onto the copy's store, names text by text;
  // no incidence list.
  Nurbs(const Nurbs& other);
  Nurbs& operator=(const Nurbs&) = delete;
  ~Nurbs() override;

  Nurbs* Clone() const { return new Nurbs(*this); }

  unsigned long long BaseCellSKey() const override { return Cell::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Cell::SKEY; }

  // ---- building ----
  // Clones of the listed elements of source with the points they use (this store must be empty);
  // the UV-map names follow, the material names do not.
  void AllocNurbs(const Nurbs& source, const DynamicArray<int>& indices);
  // One NURBS curve per listed edge of source, with the points it uses (this store must be empty).
  void AllocEdgCurs(const Nurbs& source, const DynamicArray<EdgTopo>& edges);
  // Detaches from the host: every point new without a host point, no element with a host polygon.
  void ClearPlatf();

  // ---- topology (queries marked "incidence" need AllocPntTopo after the last change) ----
  void AllocPntTopo();
  int CalcElemEdgCount() const;
  bool IsSharedEdg(const EdgTopo& a, const EdgTopo& b) const;
  bool IsSharedEdg(const PntTopo& a, const PntTopo& b) const;
  bool IsSharedEdg(const GeomPick<T>& a, const GeomPick<T>& b) const;
  bool IsSingularEdg(const PntTopo& p) const;
  // Incidence.
  bool IsOpenEdg(int elem, int ih, int edg) const;
  // Incidence: how many element edges are this mesh edge; the first two found go to out.
  int CalcEdgIncidEtpMax2(Vec2<EdgTopo>& out, const EdgTopo& edge) const;
  // Incidence: the ring of edges across grid surfaces through edge; ring is given empty.
  void CalcEdgIncidEtp(DynamicArray<EdgTopo>& ring, const EdgTopo& edge) const;
  // Welds the control point pairs of two edges that have no stored point yet; the pairs welded.
  int WeldEdg(int& nextId, const EdgTopo& a, const EdgTopo& b);
  void CalcBox(BBox<T>& box) const;
  void CalcPntBox(BBox<T>& box) const;
  bool IsEqualErrThresh(T& err, const Nurbs& other, T eps) const;

  // A new element of type code 1 to 7 on this store; null for any other code.
  Element<T>* CreateElem(int type) const;

 protected:
  // The incident edge of e through the element list; false when none.
  bool CalcIncidEdg(EdgTopo& out, const EdgTopo& e) const;
  bool CalcOpositeEdg(EdgTopo& out, const EdgTopo& e) const;
  bool IsGridElem(int elem) const;
  // The element of an edge address naming an existing edge of an element with points; else null.
  const Element<T>* EdgElem(const EdgTopo& e) const;
  // Every uvMapI of the store names a UV map and every material index is -1 or names a material.
  bool IsNameRefsValid() const;
};

extern template class Nurbs<double>;
extern template class Nurbs<float>;
