// Event picks in both precisions.

#include "tools/framework/EventPick.h"

template class EventPick<double>;
template class EventPick<float>;
template class GeomEventPick<double>;
template class GeomEventPick<float>;
