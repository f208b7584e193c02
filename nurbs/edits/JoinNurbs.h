#pragma once
// The join edit: up to three stages, each on the result of the one before: intersect (curves
// broken at their crossings), merge (coincident points, edges and surfaces made one) and the
// chaining stage JoinEtpNurbs (curves meeting end to end made single curves). Its output is the
// last stage's result. Instantiated for double and float in JoinNurbs.cpp.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridEdges.h"
#include "foundation/containers/Pair.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/IntersectNurbs.h"
#include "nurbs/edits/MergeNurbs.h"

// One curve per chain of curves meeting end to end (a chain entry: curve, order 0 forward or 1
// reversed), then copies of the surfaces. Answers with its
// base's cell identity.
template <class T>
class JoinEtpNurbs : public EtpNurbs<T> {
 public:
  DynamicArray<int> joined;  // the result index of every joined curve, in the order made

  JoinEtpNurbs() = default;
  JoinEtpNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, T tol);
  ~JoinEtpNurbs() override;

  // The source's incidence list must be current.
  void AllocJoin(const Nurbs<T>& source);
  // Grows the chain at its open end by the one unused curve meeting it there, when exactly two
  // curve incidences meet at that point.
  bool AddNextJoinCurIOrder(DynamicArray<Pair<int, e_Order>>& chain, DynamicArray<bool>& used,
                            const Nurbs<T>& source) const;
  // The unpicked segments of the source's touched curves, dotted.
  void Draw(BaseViewport<T>& vp) const override;
};

template <class T>
class JoinNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long SKEY =
      sizeof(T) == sizeof(double) ? 0x1beddb86d5acc918ull : 0x9e0c18518678a43eull;  // "JOINNURBD" / "JOINNURBF"

  SSlave<JoinOpt> opt;                // not owned; its defaults serve while empty
  DynamicArray<EdgTopo> edges;        // the edge list of a rerun through Alloc()
  SObject<IntersectNurbs<T>> inter;
  SObject<MergeNurbs<T>> merge;
  SObject<JoinEtpNurbs<T>> join;
  SSlave<EtpNurbs<T>> first;          // the first stage that ran
  SSlave<Nurbs<T>> current;           // after a run, the output

  JoinNurbs() = default;
  // The edges of the kinds the options ask for ("JoinCur" curves, "JoinSur" surfaces).
  JoinNurbs(const Nurbs<T>& source, const JoinOpt& options);
  JoinNurbs(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, const JoinOpt& options);
  ~JoinNurbs() override;

  unsigned long long BaseCellSKey() const override { return Cell::SKEY; }
  unsigned long long CellSKey() const override { return SKEY; }
  const char* CellName() const override;
  // An EtpsCell replaces the kept edges, a JoinOpt becomes the options, a NURBS object of this
  // precision the source; anything else is ignored.
  SSlave<Cell> Processing(const Cell& message) override;
  // Reruns with the kept source, edges and options (a source without its incidence list gets it).
  void Alloc() override;
  void Alloc(const Nurbs<T>& source, const DynamicArray<EdgTopo>& edges, const JoinOpt& options, T tol);
  Nurbs<T>* OutNurbs() override;
  void Draw(BaseViewport<T>& vp) const override;
  // Null when no stage has run.
  VaultObj* Vault() const override;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Cell::SKEY; }
  // The element kinds the options ask for.
  static f_ElemType CalcKinds(const JoinOpt& options);

 private:
  void ResetStages();
};

extern template class JoinEtpNurbs<double>;
extern template class JoinEtpNurbs<float>;
extern template class JoinNurbs<double>;
extern template class JoinNurbs<float>;
