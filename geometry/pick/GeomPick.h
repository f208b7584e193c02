#pragma once
// Geometry picks: a piece of geometry of an object named by indices and parameters only, never by
// reference. The kind of a pick is its class; every kind answers the whole question set of the
// base, fields it lacks answering as unset. Curve, polygon, surface element, face surface and grid
// surface picks come in double and float; point picks and polygon picks of another object in
// double only (instantiated in GeomPick.cpp).

#include <cstdint>
#include <limits>
#include <type_traits>

#include "math/Vec.h"

template <class T>
class GeomPick {
 public:
  // An unset parameter: the largest double, stored in T (positive infinity in float). Every test
  // compares against the stored value, so float picks behave as double ones.
  static constexpr T UNSET = std::is_same_v<T, float> ? T(std::numeric_limits<float>::infinity())
                                                      : T(std::numeric_limits<double>::max());
  static bool IsSetT(T v) { return v != UNSET; }

  virtual ~GeomPick() {}
  // Reads other as a pick of this one's own kind; callers pass only such picks.
  virtual void Copy(const GeomPick& other) = 0;
  // A new pick of the same kind and fields; the caller owns it.
  virtual GeomPick* Clone() const = 0;
  virtual void SetEdgT(T t) { (void)t; }
  virtual void SetEdgPntI(int i) { (void)i; }
  virtual bool IsEdgI() const { return false; }
  virtual bool IsEdgPntI() const { return false; }
  virtual bool IsEdgStartPntI() const { return false; }
  // The point is the last of an edge of n points.
  virtual bool IsEdgEndPntI(int n) const { return false; }
  virtual bool IsEdgT() const { return false; }
  virtual bool IsPntPick() const { return false; }
  virtual bool IsPntCurPick() const { return false; }
  virtual bool IsPntSurfPick() const { return false; }
  virtual bool IsCurPick() const { return false; }
  virtual bool IsPolPick() const { return false; }
  virtual bool IsPolObjPick() const { return false; }
  virtual bool IsESurfPick() const { return false; }
  virtual bool IsFSurfPick() const { return false; }
  virtual bool IsGSurfPick() const { return false; }
  virtual bool IsCurSegI() const { return false; }
  virtual bool IsCurSegPntI() const { return false; }
  virtual bool IsCurSegT() const { return false; }
  virtual bool IsPolEdgI() const { return false; }
  virtual bool IsPolEdgPntI() const { return false; }
  virtual bool IsPolEdgT() const { return false; }
  virtual bool IsSurfIh() const { return false; }
  virtual bool IsSurfEdgI() const { return false; }
  virtual bool IsSurfEdgPntI() const { return false; }
  virtual bool IsSurfEdgT() const { return false; }
  virtual bool IsSurfCP() const { return false; }
  virtual bool IsSurfFoot() const { return false; }
  virtual bool IsSurfIsoU() const { return false; }
  virtual bool IsSurfIsoV() const { return false; }
  // Not symmetric: a kind accepts its own sub-kinds.
  virtual bool IsEqualType(const GeomPick& other) const = 0;
  virtual bool IsEqualItem(const GeomPick& other) const = 0;
  virtual bool IsEqualItemEdg(const GeomPick& other) const { return false; }
  // Diagnostic hook: this system writes no log.
  virtual void Log(const char* text) const { (void)text; }
  virtual int ItemI() const = 0;
  virtual int Ih() const { return -1; }
  virtual int EdgI() const { return -1; }
  virtual int EdgPntI() const { return -1; }
  virtual T EdgT() const { return UNSET; }
};

// A point of the object's point store; its curve and surface kinds name a control point there.
template <class T>
class PntPick : public GeomPick<T> {
 public:
  int32_t item = -1;

  PntPick() = default;
  explicit PntPick(int item) : item(item) {}

  void Copy(const GeomPick<T>& o) override { item = static_cast<const PntPick&>(o).item; }
  GeomPick<T>* Clone() const override { return new PntPick(*this); }
  bool IsPntPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return IsEqualType(o) && o.ItemI() == item; }
  int ItemI() const override { return item; }
};

template <class T>
class PntCurPick : public PntPick<T> {
 public:
  using PntPick<T>::PntPick;
  GeomPick<T>* Clone() const override { return new PntCurPick(*this); }
  bool IsPntCurPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntCurPick(); }
};

template <class T>
class PntSurPick : public PntPick<T> {
 public:
  using PntPick<T>::PntPick;
  GeomPick<T>* Clone() const override { return new PntSurPick(*this); }
  bool IsPntSurfPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPntSurfPick(); }
};

// A curve, one of its segments, a control point of that segment or a parameter on it.
template <class T>
class CurPick : public GeomPick<T> {
 public:
  using GeomPick<T>::UNSET;
  int32_t item = -1;
  int32_t edg = -1;     // segment
  int32_t edgPnt = -1;  // control point on the segment, 0 its first
  T edgT = UNSET;

  CurPick() = default;
  CurPick(int item, int edg, int edgPnt, T edgT) : item(item), edg(edg), edgPnt(edgPnt), edgT(edgT) {}

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const CurPick&>(o); }
  GeomPick<T>* Clone() const override { return new CurPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  void SetEdgPntI(int i) override { edgPnt = i; }
  bool IsEdgI() const override { return edg != -1; }
  bool IsEdgPntI() const override { return edgPnt != -1; }
  bool IsEdgStartPntI() const override { return edgPnt == 0; }
  bool IsEdgEndPntI(int n) const override { return n == edgPnt + 1; }
  bool IsEdgT() const override { return this->IsSetT(edgT); }
  bool IsCurPick() const override { return true; }
  bool IsCurSegI() const override { return edg != -1; }
  bool IsCurSegPntI() const override { return edgPnt != -1; }
  bool IsCurSegT() const override { return this->IsSetT(edgT); }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsCurPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return o.IsCurPick() && o.ItemI() == item; }
  bool IsEqualItemEdg(const GeomPick<T>& o) const override {
    return o.IsCurPick() && o.ItemI() == item && o.EdgI() == edg;
  }
  int ItemI() const override { return item; }
  int Ih() const override { return 0; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return edgPnt; }
  T EdgT() const override { return edgT; }
};

// A polygon, an edge of one of its islands, the start vertex of that edge (any edgPnt but -1),
// a parameter on the edge or a position on the polygon (foot, unset in its first coordinate).
template <class T>
class PolPick : public GeomPick<T> {
 public:
  using GeomPick<T>::UNSET;
  int32_t item = -1;
  int32_t ih = -1;
  int32_t edg = -1;
  int32_t edgPnt = -1;
  T edgT = UNSET;
  Vec3<T> foot = Vec3<T>(UNSET, UNSET, UNSET);

  PolPick() = default;
  PolPick(int item, int ih, int edg, int edgPnt, T edgT) : item(item), ih(ih), edg(edg), edgPnt(edgPnt), edgT(edgT) {}
  PolPick(int item, const Vec3<T>& foot) : item(item), foot(foot) {}

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const PolPick&>(o); }
  GeomPick<T>* Clone() const override { return new PolPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  bool IsEdgI() const override { return IsPolEdgI(); }
  bool IsEdgPntI() const override { return IsPolEdgPntI(); }
  bool IsEdgT() const override { return IsPolEdgT(); }
  bool IsPolPick() const override { return true; }
  bool IsPolEdgI() const override { return item != -1 && ih != -1 && edg != -1; }
  bool IsPolEdgPntI() const override { return IsPolEdgI() && edgPnt != -1; }
  bool IsPolEdgT() const override { return IsPolEdgI() && this->IsSetT(edgT); }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPolPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return o.IsPolPick() && o.ItemI() == item; }
  // The island is not compared.
  bool IsEqualItemEdg(const GeomPick<T>& o) const override {
    return o.IsPolPick() && o.ItemI() == item && o.EdgI() == edg;
  }
  int ItemI() const override { return item; }
  int Ih() const override { return ih; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return 0; }
  T EdgT() const override { return edgT; }
};

// A polygon edge or position of another object: obj indexes the snap engine's volume objects.
template <class T>
class PolObjPick : public PolPick<T> {
 public:
  int32_t obj = -1;

  PolObjPick() = default;
  PolObjPick(int item, int ih, int edg, int edgPnt, T edgT, int obj) : PolPick<T>(item, ih, edg, edgPnt, edgT), obj(obj) {}
  PolObjPick(int item, const Vec3<T>& foot, int obj) : PolPick<T>(item, foot), obj(obj) {}

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const PolObjPick&>(o); }
  GeomPick<T>* Clone() const override { return new PolObjPick(*this); }
  bool IsPolObjPick() const override { return true; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsPolObjPick(); }
};

// A surface element, an edge of one of its islands, a control point or a parameter on that edge.
template <class T>
class ESurPick : public GeomPick<T> {
 public:
  using GeomPick<T>::UNSET;
  int32_t item = -1;
  int32_t ih = -1;
  int32_t edg = -1;
  int32_t edgPnt = -1;
  T edgT = UNSET;

  ESurPick() = default;
  ESurPick(int item, int ih, int edg, int edgPnt, T edgT) : item(item), ih(ih), edg(edg), edgPnt(edgPnt), edgT(edgT) {}

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const ESurPick&>(o); }
  GeomPick<T>* Clone() const override { return new ESurPick(*this); }
  void SetEdgT(T t) override { edgT = t; }
  void SetEdgPntI(int i) override { edgPnt = i; }
  bool IsEdgI() const override { return IsSurfEdgI(); }
  bool IsEdgPntI() const override { return IsSurfEdgPntI(); }
  bool IsEdgStartPntI() const override { return edgPnt == 0; }
  bool IsEdgEndPntI(int n) const override { return n == edgPnt + 1; }
  bool IsEdgT() const override { return IsSurfEdgT(); }
  bool IsESurfPick() const override { return true; }
  bool IsSurfIh() const override { return item != -1 && ih != -1; }
  bool IsSurfEdgI() const override { return IsSurfIh() && edg != -1; }
  bool IsSurfEdgPntI() const override { return IsSurfEdgI() && edgPnt != -1; }
  bool IsSurfEdgT() const override { return IsSurfEdgI() && this->IsSetT(edgT); }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsESurfPick(); }
  bool IsEqualItem(const GeomPick<T>& o) const override { return o.IsESurfPick() && o.ItemI() == item; }
  bool IsEqualItemEdg(const GeomPick<T>& o) const override {
    return o.IsESurfPick() && o.ItemI() == item && o.Ih() == ih && o.EdgI() == edg;
  }
  int ItemI() const override { return item; }
  int Ih() const override { return ih; }
  int EdgI() const override { return edg; }
  int EdgPntI() const override { return edgPnt; }
  T EdgT() const override { return edgT; }
};

// A position on a face surface; unset in its first coordinate.
template <class T>
class FSurPick : public ESurPick<T> {
 public:
  using GeomPick<T>::UNSET;
  Vec3<T> foot = Vec3<T>(UNSET, UNSET, UNSET);

  FSurPick() = default;
  FSurPick(int item, const Vec3<T>& foot) : foot(foot) { this->item = item; }

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const FSurPick&>(o); }
  GeomPick<T>* Clone() const override { return new FSurPick(*this); }
  bool IsFSurfPick() const override { return true; }
  bool IsSurfFoot() const override { return this->IsSetT(foot.x); }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsFSurfPick(); }
};

// A control point (cp: u then v), an iso line in U or V, or surface parameters (footUV) of a
// grid surface.
template <class T>
class GSurPick : public ESurPick<T> {
 public:
  using GeomPick<T>::UNSET;
  Vec2<int32_t> cp = Vec2<int32_t>(-1, -1);
  int32_t isoU = -1;
  int32_t isoV = -1;
  Vec2<T> footUV = Vec2<T>(UNSET, UNSET);

  GSurPick() = default;
  GSurPick(int item, const Vec2<T>& footUV) : footUV(footUV) { this->item = item; }

  void Copy(const GeomPick<T>& o) override { *this = static_cast<const GSurPick&>(o); }
  GeomPick<T>* Clone() const override { return new GSurPick(*this); }
  bool IsGSurfPick() const override { return true; }
  bool IsSurfCP() const override { return cp.x != -1 && cp.y != -1; }
  bool IsSurfFoot() const override { return this->IsSetT(footUV.x) && this->IsSetT(footUV.y); }
  bool IsSurfIsoU() const override { return isoU != -1; }
  bool IsSurfIsoV() const override { return isoV != -1; }
  bool IsEqualType(const GeomPick<T>& o) const override { return o.IsGSurfPick(); }
};

extern template class PntPick<double>;
extern template class PntCurPick<double>;
extern template class PntSurPick<double>;
extern template class PolObjPick<double>;
extern template class CurPick<double>;
extern template class CurPick<float>;
extern template class PolPick<double>;
extern template class PolPick<float>;
extern template class ESurPick<double>;
extern template class ESurPick<float>;
extern template class FSurPick<double>;
extern template class FSurPick<float>;
extern template class GSurPick<double>;
extern template class GSurPick<float>;
