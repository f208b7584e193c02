#pragma once
// Control point references: the id of a point in the shared point store, its UV records, a state
// code for later writers and a cached position, plain (PntP), homogeneous (PntPw) or planar
// (PntP2). They are small records held by value in arrays and grids: copied and moved as bytes,
// never destroyed one by one; assignment copies the data and keeps the item's own type.
//
// State codes: -1 fresh or rebuilt, 0 dirty, 1 merged, 2 modified, 3 welded.

#include <cstdint>

#include "foundation/containers/Interval1D.h"
#include "math/Vec.h"

template <class T>
class PRef {
 public:
  int32_t state = -1;  // -1 for a fresh reference
  int32_t pntId = -1;  // -1 while the point is not registered in the store
  Interval1D uv;       // the point's run of UV records, (-1, 0) when none

  // Writes a freshly computed control point: position, point id, no UV records, state -1.
  virtual void AllocCp(const Vec3<T>& p, int id) = 0;
  // Same-class source: the reference and, in the derived classes, the position.
  virtual void Copy(const PRef& src) {
    state = src.state;
    pntId = src.pntId;
    uv = src.uv;
  }
  // Takes the source's point: its id and, in the derived classes, its position.
  virtual void ChangeP(const PRef& src) { pntId = src.pntId; }
  virtual void ChangeCpPnt(const Vec3<T>& p, int id) { pntId = id; }
  virtual void ChangeCp(const Vec3<T>& p) = 0;
  virtual void MoveCp(const Vec3<T>& d) = 0;
  // Keeps the Cartesian position.
  virtual void ChangeWeight(T w) = 0;
  // The marking forms tag registered points for the writers that later update the store.
  virtual void ChangeCpOldMerged(const Vec3<T>& p) {
    MarkState(1);
    ChangeCp(p);
  }
  virtual void ChangeCpOldModif(const Vec3<T>& p) {
    MarkState(2);
    ChangeCp(p);
  }
  virtual void MoveCpOldModif(const Vec3<T>& d) {
    MarkState(2);
    MoveCp(d);
  }
  virtual void ChangeCpLegacy(const Vec3<T>& p) { ChangeCp(p); }
  virtual void MoveCpLegacy(const Vec3<T>& d) { MoveCp(d); }
  virtual void CalcCp(Vec3<T>& p) const = 0;
  virtual Vec3<T> CalcCp() const = 0;
  virtual Vec4<T> CalcPw4() const = 0;
  // The stored weight; a plain reference weighs 1.
  virtual T Weight() const { return T(1); }

  // Two unregistered references become one new point (id next, which the caller creates in
  // the store later) at b's position; a registered one refuses and nothing changes.
  static bool WeldP(int& next, PRef& a, PRef& b) {
    if (a.pntId != -1 || b.pntId != -1) return false;
    a.ChangeCp(b.CalcCp());
    a.pntId = b.pntId = next;
    a.state = b.state = 3;
    ++next;
    return true;
  }

  bool IsEqualPos(const PRef& o) const { return CalcCp() == o.CalcCp(); }

 protected:
  void MarkState(int code) {
    if (pntId >= 0) state = code;
  }
};

template <class T>
class PntP : public PRef<T> {
 public:
  using PRef<T>::state;
  using PRef<T>::pntId;
  using PRef<T>::uv;
  Vec3<T> pos;

  void AllocCp(const Vec3<T>& p, int id) override {
    pos = p;
    pntId = id;
    uv = Interval1D();
    state = -1;
  }
  void Copy(const PRef<T>& src) override {
    PRef<T>::Copy(src);
    pos = static_cast<const PntP&>(src).pos;
  }
  void ChangeP(const PRef<T>& src) override {
    pntId = src.pntId;
    pos = src.CalcCp();
  }
  void ChangeCpPnt(const Vec3<T>& p, int id) override {
    pntId = id;
    pos = p;
  }
  void ChangeCp(const Vec3<T>& p) override { pos = p; }
  void MoveCp(const Vec3<T>& d) override { pos += d; }
  void ChangeWeight(T) override {}
  void CalcCp(Vec3<T>& p) const override { p = pos; }
  Vec3<T> CalcCp() const override { return pos; }
  Vec4<T> CalcPw4() const override { return Vec4<T>(pos.x, pos.y, pos.z, T(1)); }

  // The state is not compared.
  bool IsEqual(const PntP& o) const { return pntId == o.pntId && uv == o.uv && pos == o.pos; }
};

// pw holds (x*w, y*w, z*w, w).
template <class T>
class PntPw : public PRef<T> {
 public:
  using PRef<T>::state;
  using PRef<T>::pntId;
  using PRef<T>::uv;
  Vec4<T> pw;

  void AllocCp(const Vec3<T>& p, int id) override {
    pw = Vec4<T>(p.x, p.y, p.z, T(1));
    pntId = id;
    uv = Interval1D();
    state = -1;
  }
  void Copy(const PRef<T>& src) override {
    PRef<T>::Copy(src);
    pw = static_cast<const PntPw&>(src).pw;
  }
  void ChangeP(const PRef<T>& src) override {
    pntId = src.pntId;
    pw = src.CalcPw4();
  }
  void ChangeCpPnt(const Vec3<T>& p, int id) override {
    pntId = id;
    ChangeCp(p);
  }
  void ChangeCp(const Vec3<T>& p) override {
    pw.x = p.x * pw.w;
    pw.y = p.y * pw.w;
    pw.z = p.z * pw.w;
  }
  void MoveCp(const Vec3<T>& d) override {
    pw.x += d.x * pw.w;
    pw.y += d.y * pw.w;
    pw.z += d.z * pw.w;
  }
  void ChangeWeight(T w) override {
    pw.x = pw.x / pw.w * w;
    pw.y = pw.y / pw.w * w;
    pw.z = pw.z / pw.w * w;
    pw.w = w;
  }
  void CalcCp(Vec3<T>& p) const override { p = Vec3<T>(pw.x / pw.w, pw.y / pw.w, pw.z / pw.w); }
  Vec3<T> CalcCp() const override { return Vec3<T>(pw.x / pw.w, pw.y / pw.w, pw.z / pw.w); }
  Vec4<T> CalcPw4() const override { return pw; }
  T Weight() const override { return pw.w; }

  // The state is not compared.
  bool IsEqual(const PntPw& o) const { return pntId == o.pntId && uv == o.uv && pw == o.pw; }
};

// The planar line segment reads and writes pos2 itself; the position operations leave it alone.
template <class T>
class PntP2 : public PRef<T> {
 public:
  Vec2<T> pos2;

  void AllocCp(const Vec3<T>&, int) override {}
  void ChangeCp(const Vec3<T>&) override {}
  void MoveCp(const Vec3<T>&) override {}
  void ChangeWeight(T) override {}
  void ChangeCpOldMerged(const Vec3<T>&) override {}
  void ChangeCpOldModif(const Vec3<T>&) override {}
  void MoveCpOldModif(const Vec3<T>&) override {}
  void ChangeCpLegacy(const Vec3<T>&) override {}
  void MoveCpLegacy(const Vec3<T>&) override {}
  void CalcCp(Vec3<T>&) const override {}
  Vec3<T> CalcCp() const override { return Vec3<T>(); }
  Vec4<T> CalcPw4() const override { return Vec4<T>(); }
};
