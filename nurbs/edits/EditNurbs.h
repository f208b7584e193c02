#pragma once
// The base of every NURBS edit: the edit is itself the result object, refers to the source it was
// computed from and lists the source elements the result replaces. EtpNurbs adds the edge list
// the edge edits work on, per-element edge states and the incidences along picked surface edges.
// Instantiated for double and float in EditNurbs.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/PntTopo.h"
#include "nurbs/Nurbs.h"

// One element edge's state in an edge edit.
struct EtpI {
  int32_t etpI = -1;  // index in the edit's edge list, -1 none
  int32_t state = 0;  // 0 untouched, 1 picked, 2 removed by a derived edit
};

// Element kinds selecting curves (both curve kinds) and surfaces.
constexpr f_ElemType kElemMaskCurves = 3;
constexpr f_ElemType kElemMaskSurfaces = 0xfc;

template <class T>
class EditNurbs : public Nurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0xf265fbe10cfc1ee2ull : 0x778438365f2873c4ull;  // "EDITNURBD" / "EDITNURBF"

  const Nurbs<T>* src = nullptr;  // not owned; must outlive the edit
  DynamicArray<int> replaced;     // source elements the result replaces

  EditNurbs() = default;
  explicit EditNurbs(const Nurbs<T>* source) : src(source) {}
  ~EditNurbs() override;

  unsigned long long BaseCellSKey() const override { return Nurbs<T>::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // A Nurbs<T> cell becomes the source; it must outlive the edit.
  SSlave<Cell> Processing(const Cell& message) override;

  // ---- slot added to the object's ----
  virtual Nurbs<T>* OutNurbs() { return this; }

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::SKEY; }

  // The curve elements named by edges, sorted and unique, into a new (empty) replaced list.
  void AddEditCurI(const DynamicArray<EdgTopo>& edges);
};

template <class T>
class EtpNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0xe1809068f90edce3ull : 0x646153bfaadab1c5ull;  // "ETPNURBD" / "ETPNURBF"

  DynamicArray<EdgTopo> etps;                // the edges the edit works on
  DynamicArray<bool> usedTopo;               // per source incidence: lies on a picked surface edge
  Container<DynamicArray<EtpI>> elemEtpI;    // per source element its edge states, or empty
  DynamicArray<EdgTopo> outEtps;             // result edges continuing picked source edges

  EtpNurbs() = default;
  // Every edge of the source elements of the given kinds; Alloc when there is one.
  EtpNurbs(const Nurbs<T>& source, f_ElemType kinds);
  // The given edges; Alloc when there is one.
  EtpNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges);
  ~EtpNurbs() override;

  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // An EtpsCell replaces the edge list; a Nurbs<T> cell becomes the source.
  SSlave<Cell> Processing(const Cell& message) override;
  // Edge states, replaced elements and used incidences from the edge list; the source's
  // incidence list must be current.
  void Alloc() override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::SKEY; }

  // Gives the element an edge-state list (and a place in the replaced list) once.
  void AllocElemEdgEtpI(int elem);
  // Result edges (newElem, loop, edge, -1) for every picked edge of elem.
  void AddElemOutEtp(int newElem, int elem, int step);
  // Every edge of every source element.
  void IniAllEtp();
  static void EtpNurbs_CalcAllEtpFnc(DynamicArray<EdgTopo>& edges, const Nurbs<T>& source, f_ElemType kinds);

 private:
  void Reset();
};

extern template class EditNurbs<double>;
extern template class EditNurbs<float>;
extern template class EtpNurbs<double>;
extern template class EtpNurbs<float>;
