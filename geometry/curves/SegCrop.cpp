// The part of a chain of segments between two arc lengths from its start. Instantiated for double.

#include "geometry/curves/BaseSegment.h"

namespace {

// A class that cannot crop gives no piece; an empty slot would trip every later reader.
template <class T>
void AddSeg(Container<BaseSegment<T>>& out, BaseSegment<T>* s) {
  if (!s) return;
  out.AddOwned(s, 4);
}

}  // namespace

template <class T>
bool BaseSegment<T>::Crop(Container<BaseSegment>& out, const Container<BaseSegment>& in, T a, T b, T tol) {
  if (in.count == 0) return false;
  T L = T(0);
  for (int k = 0; k < in.count; ++k) L += in.items[k]->CalcLength();
  if (!(tol < b && a < b - tol && L != T(0) && a < L - tol)) return false;
  int i0 = 0, i1 = 0;
  T t0 = T(0), t1 = T(0);
  CalcTLength(in, i0, t0, a);
  CalcTLength(in, i1, t1, b);
  if (i0 == i1) {
    AddSeg<T>(out, in.items[i0]->Crop(t0, t1));
    return true;
  }
  AddSeg<T>(out, in.items[i0]->Crop(t0, in.items[i0]->EndT()));
  for (int k = i0 + 1; k < i1; ++k) AddSeg<T>(out, in.items[k]->CloneNewPnt());
  AddSeg<T>(out, in.items[i1]->Crop(in.items[i1]->StartT(), t1));
  return true;
}

template bool BaseSegment<double>::Crop(Container<BaseSegment<double>>&, const Container<BaseSegment<double>>&, double,
                                        double, double);
