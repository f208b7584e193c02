// Event picks in both precisions.

#include "geometry/pick/EventPick.h"

// Null entries and event picks without a geometry pick are skipped, so out may gain fewer items
// than in holds.
template <class T>
void EventPick<T>::ExportGPick(Container<GeomPick<T>>& out, Container<EventPick<T>>& in) {
  for (int i = 0; i < in.count; ++i) {
    GeomPick<T>* g = in.items[i] ? in.items[i]->GPick() : nullptr;
    if (g) out.AddOwned(g->Clone(), in.count);
  }
}

template class EventPick<double>;
template class EventPick<float>;
template class GeomEventPick<double>;
template class GeomEventPick<float>;
