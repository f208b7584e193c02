// Shared edits of segments through the segment interface: lengthening at the ends, moving the
// ends with the inner control points following, moving between frames or onto two new end
// points, transforms between world and frame, and flipping closed outlines. Instantiated for
// double; FlipNormSelf and TransfCsToWorld also for float, for the float curve.

#include <cfloat>
#include <cmath>

#include "geometry/curves/BaseSegment.h"

namespace {

// Changes segments by rewriting their control points through CalcCP and ChangeCp, without knowing
// the concrete curve class. The whole-segment transforms first take the points out of the store,
// then map each one, and finally rebuild the box here from the moved points. Teleport2Pnt builds
// on Teleport by supplying frames taken from the old and new chords. The Clone functions and the
// chain form of Extend leave their input as it is and build new segments, while the others edit in
// place.
template <class T>
void BoxOfCp(BaseSegment<T>& s) {
  s.box.min = Vec3<T>(T(DBL_MAX), T(DBL_MAX), T(DBL_MAX));
  s.box.max = Vec3<T>(T(-DBL_MAX), T(-DBL_MAX), T(-DBL_MAX));
  Vec3<T> p;
  for (int j = 0; j < s.Count(); ++j) {
    s.CalcCP(p, j);
    s.box.AddPnt(p);
  }
  s.box.valid = true;
  s.bubble.axis = -1;
}

// Moves every control point to f of itself in place; the points leave the store.
template <class T, class F>
void MapCpSelf(BaseSegment<T>& s, F f) {
  s.ClearPnt();
  Vec3<T> P, Q;
  for (int j = 0; j < s.Count(); ++j) {
    s.CalcCP(P, j);
    // P is the old position and Q receives the new one; they are separate, so f may write Q while
    // still reading P.
    f(Q, P);
    s.PM(j)->ChangeCp(Q);
  }
  BoxOfCp(s);
}

}  // namespace

// Here end 1 is the start of the segment and end 0 its end; other values do nothing. Just the
// outermost control point moves, along the end tangent, so a two-point segment stays straight
// while a curve changes shape.
template <class T>
void BaseSegment<T>::Extend(T d, e_Order end) {
  BRay<T> ray;
  Vec3<T> P;
  if (end == 1) {
    CalcTan(ray, StartT());
    P = ray.origin - ray.dir * d;
    PM(0)->ChangeCp(P);
  } else if (end == 0) {
    CalcTan(ray, EndT());
    P = ray.origin + ray.dir * d;
    PM(Count() - 1)->ChangeCp(P);
  } else {
    return;
  }
  bubble.axis = -1;
  // The box is grown and never shrunk, so it still holds the old end if a negative d pulls the end
  // inwards.
  box.AddPnt(P);
}

// The caller owns the new line; null comes back for an end other than 0 or 1.
template <class T>
BaseSegment<T>* BaseSegment<T>::CloneExtendLine(T d, e_Order end) const {
  BRay<T> ray;
  if (end != 0 && end != 1) return nullptr;
  BaseSegment* s = CloneEmpty();
  if (end == 1) {
    CalcTan(ray, StartT());
    // The outer point comes first, so the line runs in the segment's direction and ends where the
    // segment starts.
    s->AllocLine(ray.origin - ray.dir * d, ray.origin);
  } else {
    CalcTan(ray, EndT());
    s->AllocLine(ray.origin, ray.origin + ray.dir * d);
  }
  return s;
}

// Expects out to be empty, since out.items[0] is taken as the copy of the first segment. Straight
// end segments are lengthened themselves; at a curved end a separate line is added, which keeps
// the curve's shape.
template <class T>
bool BaseSegment<T>::Extend(Container<BaseSegment>& out, const Container<BaseSegment>& in, T dStart, T dEnd) {
  if (in.count == 0) return true;  // nothing to lengthen
  for (int k = 0; k < in.count; ++k) out.AddOwned(in.items[k]->CloneNewPnt(), 4);
  if (out.items[0]->Count() == 2) {
    out.items[0]->Extend(dStart, e_Order(1));
  } else {
    BaseSegment* s = in.items[0]->CloneExtendLine(dStart, e_Order(1));
    out.AddOwned(s, 4);
    // AddOwned puts s last, and the loop moves it to the front: A, B, s becomes s, A, B. Each
    // pointer is still held once, as ownership requires.
    for (int k = out.count - 1; k > 0; --k) out.items[k] = out.items[k - 1];
    out.items[0] = s;
  }
  if (out.items[out.count - 1]->Count() == 2)
    out.items[out.count - 1]->Extend(dEnd, e_Order(0));
  else
    out.AddOwned(in.items[in.count - 1]->CloneExtendLine(dEnd, e_Order(0)), 4);
  return true;
}

template <class T>
void BaseSegment<T>::MoveK(const Vec3<T>& v, T ka, T kb) {
  const int n = Count();
  if (n < 2) return;
  Vec3<T> P0, PN, Q;
  CalcCP(P0, 0);
  CalcCP(PN, n - 1);
  PM(0)->ChangeCp(P0 + v * ka);
  PM(n - 1)->ChangeCp(PN + v * kb);
  // Measured on the ends as they were before the move, so the inner points are weighted by their
  // old places.
  const Vec3<T> c = PN - P0;
  const T cc = c.Dot(c);
  for (int j = 1; j <= n - 2; ++j) {
    CalcCP(Q, j);
    // An inner point halfway along the chord has s = 0.5, so ka = 0 and kb = 1 move it by half of
    // v. s is not clamped, and a point beyond an end moves by more or less than that end. If the
    // ends coincide, all inner points move by ka.
    const T s = cc == T(0) ? T(0) : (Q - P0).Dot(c) / cc;
    PM(j)->ChangeCp(Q + v * (ka + s * (kb - ka)));
  }
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneMove(const Vec3<T>& v, T ka, T kb) const {
  const T eps = T(1e-10);
  if ((-eps < ka && ka < eps) || (-eps < kb && kb < eps)) return Clone();
  const Vec3<T> S = StartCP() + v * ka;
  const Vec3<T> D = (EndCP() + v * kb) - S;
  // The moved chord D and v have to span a plane for the projection. If they run parallel, or the
  // frame turns out unusable, the result is an unmoved copy.
  if (D.Angle(v) > eps) {
    CSys<T> cs;
    cs.AllocI(S, D, v);
    if (!cs.IsNaN() && cs.IsActive()) return CloneProject(v, cs);
  }
  return Clone();
}

// Reads each point in the frame from, divides by s and places the result in the frame to. s must
// not be zero. Returns this segment, not a copy.
template <class T>
BaseSegment<T>* BaseSegment<T>::Teleport(const CSys<T>& to, const CSys<T>& from, T s) {
  ClearPnt();
  Vec3<T> P, Q, R;
  for (int j = 0; j < Count(); ++j) {
    CalcCP(P, j);
    from.CalcPntWorldToCs(Q, P);
    to.CalcPntCsToWorld(R, Q / s);
    PM(j)->ChangeCp(R);
  }
  BoxOfCp(*this);
  return this;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::Teleport2Pnt(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& up) {
  const Vec3<T> S = StartCP(), E = EndCP();
  const T len = (S - E).Length();
  // A segment whose ends meet has no chord to scale by: it would come out as NaN.
  if (!(len > T(0))) return this;
  CSys<T> csOld, csNew;
  csOld.Alloc2PntIK(S, E, up);
  csNew.Alloc2PntIK(p0, p1, up);
  const T f = (p0 - p1).Length();
  // Teleport divides by the old chord length and these axes multiply by the new one. From length 2
  // to 6, a point 1 along the old chord becomes 0.5 and lands 3 along the new one; the other two
  // directions scale alike.
  csNew.I *= f;
  csNew.J *= f;
  csNew.K *= f;
  Teleport(csNew, csOld, len);
  // Sets the ends to the given points exactly, as the trip through two frames can leave rounding
  // errors.
  PM(0)->ChangeCp(p0);
  PM(Count() - 1)->ChangeCp(p1);
  return this;
}

// Takes the control points as coordinates in cs and overwrites them with world positions; the
// return value is this same segment.
template <class T>
BaseSegment<T>* BaseSegment<T>::TransfCsToWorld(const CSys<T>& cs) {
  MapCpSelf(*this, [&](Vec3<T>& q, const Vec3<T>& p) { cs.CalcPntCsToWorld(q, p); });
  return this;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::TransfWorldToCs(const CSys<T>& cs) {
  MapCpSelf(*this, [&](Vec3<T>& q, const Vec3<T>& p) { cs.CalcPntWorldToCs(q, p); });
  return this;
}

// Flips by reversing the running direction. Segments with TpCount() below 3 stay as they are, and
// so do open ones that are not locked.
template <class T>
void BaseSegment<T>::FlipNormSelf() {
  if (TpCount() < 3) return;
  if (closed) {
    // The start is shifted before the reversal, by 2 for a cubic; Reverse then works from the new
    // start, so the two calls cannot be swapped freely.
    ShiftClosed(Degree() - 1);
    Reverse();
  } else if (IsLocked()) {
    Reverse();
  }
}

#define KELBO_SEG_EDIT(T)                                                                                    \
  template void BaseSegment<T>::Extend(T, e_Order);                                                          \
  template BaseSegment<T>* BaseSegment<T>::CloneExtendLine(T, e_Order) const;                                \
  template bool BaseSegment<T>::Extend(Container<BaseSegment<T>>&, const Container<BaseSegment<T>>&, T, T);  \
  template void BaseSegment<T>::MoveK(const Vec3<T>&, T, T);                                                 \
  template BaseSegment<T>* BaseSegment<T>::CloneMove(const Vec3<T>&, T, T) const;                            \
  template BaseSegment<T>* BaseSegment<T>::Teleport(const CSys<T>&, const CSys<T>&, T);                      \
  template BaseSegment<T>* BaseSegment<T>::Teleport2Pnt(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);     \
  template BaseSegment<T>* BaseSegment<T>::TransfCsToWorld(const CSys<T>&);                                  \
  template BaseSegment<T>* BaseSegment<T>::TransfWorldToCs(const CSys<T>&);

KELBO_SEG_EDIT(double)
template void BaseSegment<double>::FlipNormSelf();
template void BaseSegment<float>::FlipNormSelf();
template BaseSegment<float>* BaseSegment<float>::TransfCsToWorld(const CSys<float>&);
