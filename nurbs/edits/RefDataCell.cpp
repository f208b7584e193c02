/*
 * Stores, copies and streams the refine zones together with the three arrays their runs point
 * into. The zones mean nothing without those arrays, so copying, resetting and reading treat all
 * four as one unit. Import accepts the data after checking every zone with IsZoneValid, the same
 * test the refine edit applies before using a zone.
 */
#include "nurbs/edits/RefDataCell.h"

#include "foundation/stream/MemBlock.h"

namespace {

// A run lies inside an array of n items; the sum in 64 bits so that a hostile run cannot wrap.
bool IsRunInside(const Interval1D& r, int n) {
  // The end is exclusive: start 2 with count 3 fits 5 items, and an empty run may start at n.
  return r.start >= 0 && r.count >= 0 && int64_t(r.start) + int64_t(r.count) <= int64_t(n);
}

}  // namespace

template <class T>
RefDataCell<T>::~RefDataCell() = default;

template <class T>
const char* RefDataCell<T>::CellName() const {
  return sizeof(T) == sizeof(double) ? "REFDATAD" : "REFDATAF";
}

template <class T>
Cell* RefDataCell<T>::Create() {
  return new RefDataCell<T>();
}

template <class T>
void RefDataCell<T>::Copy(const Cell& other) {
  // A cell of the other precision has another key and is ignored, which keeps the cast below
  // valid.
  if (&other == this || other.CellSKey() != SKEY) return;
  const auto& o = static_cast<const RefDataCell&>(other);
  zones = o.zones;
  edgs = o.edgs;
  knots = o.knots;
  knotsI = o.knotsI;
}

template <class T>
void RefDataCell<T>::Reset() {
  zones.Reset();
  edgs.Reset();
  knots.Reset();
  knotsI.Reset();
}

template <class T>
void RefDataCell<T>::AllocMem(int nZones, int nEdgs, int nKnots, int nKnotsI) {
  if (!zones.ReAllocMem(nZones)) return;
  if (!edgs.ReAllocMem(nEdgs)) return;
  if (!knots.ReAllocMem(nKnots)) return;
  if (!knotsI.ReAllocMem(nKnotsI)) return;
}

template <class T>
bool RefDataCell<T>::IsZoneValid(int z) const {
  if (z < 0 || z >= zones.count) return false;
  const RefEdg& r = zones.items[z];
  return IsRunInside(r.edgs, edgs.count) && IsRunInside(r.knots, knots.count) &&
         IsRunInside(r.knotsI, knotsI.count);
}

template <class T>
bool RefDataCell<T>::Export(MemBlockWriter& w) const {
  // Import reads in this same order, so the two must change together.
  return zones.Export(w) && edgs.Export(w) && knots.Export(w) && knotsI.Export(w);
}

template <class T>
bool RefDataCell<T>::Import(MemBlockReader& r, double version) {
  bool ok = zones.Import(r, version) && edgs.Import(r, version) && knots.Import(r, version) &&
            knotsI.Import(r, version);
  // The check waits until all four arrays are read, since a zone's runs are measured against the
  // other three.
  for (int z = 0; ok && z < zones.count; ++z) ok = IsZoneValid(z);
  // Half-read arrays would pair one case's zones with another's knots.
  if (!ok) Reset();
  return ok;
}

template class RefDataCell<double>;
template class RefDataCell<float>;
