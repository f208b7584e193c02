// The pick kinds in both precisions.

#include "geometry/pick/GeomPick.h"

// Keep this list in step with the extern template declarations in the header: a kind declared
// there but not instantiated here can fail to link.
template class PntPick<double>;
template class PntCurPick<double>;
template class PntSurPick<double>;
template class PolObjPick<double>;
template class CurPick<double>;
template class CurPick<float>;
template class PolPick<double>;
template class PolPick<float>;
template class ESurPick<double>;
template class ESurPick<float>;
template class FSurPick<double>;
template class FSurPick<float>;
template class GSurPick<double>;
template class GSurPick<float>;
