#include "nurbs/host/NurbsFreeze.h"

template <class T>
NurbsFreeze<T>::~NurbsFreeze() = default;

template class NurbsFreeze<float>;
