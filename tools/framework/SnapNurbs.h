#pragma once
// Snapping onto an editable NURBS object for the edit tools: a bounding pass keeps the elements
// near the mouse, an event pass asks each kept element for its candidates. Both passes run on the
// parallel loop, each as its own worker type, so one pass never runs the other's work. Every
// worker writes only its own list; the lists are joined in worker order, which keeps element order.
// Instantiated for double and float in SnapNurbs.cpp.

#include <cstddef>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/SnapMask.h"

template <class T>
class Nurbs;
template <class T>
class Event;
template <class T>
class GeomPick;

// 0 keep the nearest candidate, 1 also those at its depth within the tolerance, other: keep all.
using e_SnapClippingMode = int;

template <class T>
class BBSnapNurbs {
 public:
  const Nurbs<T>* object;
  f_SnapMask mask;
  const Event<T>* event;
  double threshold;                              // world units: pixel size times the pixel count
  Container<DynamicArray<int> > workerLists;     // one per worker when two or more run
  DynamicArray<int> candidates;                  // element indices, in element order

  BBSnapNurbs(const Nurbs<T>& obj, const Event<T>& e, f_SnapMask mask, int pix);
  BBSnapNurbs(const BBSnapNurbs&) = delete;
  BBSnapNurbs& operator=(const BBSnapNurbs&) = delete;
  virtual ~BBSnapNurbs() = default;

  // The parallel loop's worker interface. Starting eight workers cost about 5 ms where the
  // snapping benchmark measured it, the box test some 20 ns per element: below a million
  // elements the calling thread alone is as fast.
  int CountTR() const;
  int SerialTR() const { return 999999; }
  // Both passes' threads get 1 MB stacks: eight of the platform's 8 MB stacks are more than it
  // keeps for reuse, and mapping and unmapping them made starting eight workers cost about
  // 2-4 ms instead of 0.2-0.7 ms.
  static constexpr size_t kStackTR = size_t(1) << 20;
  void PrepareTR(int count);
  void EvalTR(Interval1D r);
  void EndTR();
};

template <class T>
class EventSnapNurbs : public BBSnapNurbs<T> {
 public:
  Container<Container<EventPick<T> > > workerPicks;  // one per worker when two or more run
  Container<EventPick<T> > picks;                    // in candidate order

  EventSnapNurbs(const Nurbs<T>& obj, const Event<T>& e, f_SnapMask mask, int pix)
      : BBSnapNurbs<T>(obj, e, mask, pix) {}

  int CountTR() const { return this->candidates.count; }
  // A candidate's picks cost some 0.4 us on the benchmark's layer and rarely more than tens of
  // microseconds: threads pay only for thousands of them.
  int SerialTR() const { return 4095; }
  void PrepareTR(int count);
  void EvalTR(Interval1D r);
  void EndTR();
};

template <class T>
class SnapNurbs : public EventSnapNurbs<T> {
 public:
  // Runs both passes.
  SnapNurbs(const Nurbs<T>& obj, const Event<T>& e, f_SnapMask mask, int pix);

  // Keeps the picks facing the viewer that lie nearest in depth; none facing removes all.
  void NearClipping(e_SnapClippingMode mode, double tol);
  // Picks of the whole object, for when nothing lay under the mouse; grows by the element count.
  void CalcAllPicks(Container<GeomPick<T> >& out, f_SnapMask m) const;
  // Appends a whole-element pick of every element connected point by point to the picked ones;
  // needs the object's point topology.
  void CalcCtrlPicks(Container<GeomPick<T> >& out, f_SnapMask m) const;
};

extern template class BBSnapNurbs<double>;
extern template class BBSnapNurbs<float>;
extern template class EventSnapNurbs<double>;
extern template class EventSnapNurbs<float>;
extern template class SnapNurbs<double>;
extern template class SnapNurbs<float>;
