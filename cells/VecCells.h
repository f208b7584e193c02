#pragma once
// Value cells of the geometric values: vectors, a ray, a frame, a float plane box and a node
// with a position. Same pattern as the number cells: a copy or a message of a kind of the class
// takes the value, equality needs the exact class, the payload is the components in order.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/Vec.h"

class Vec2DCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x359bfa2941168b32ull;  // "Vec2DCell"
  Vec2<double> value;
  KELBO_VALUE_CELL_DECL(Vec2DCell)
  virtual void Ini(const Vec2<double>& v);
};

// The drawn interface toolkit's float pair (sizes, positions of boxes).
class Vec2FCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xdb8f2b38a85355d2ull;  // "Vec2FCell"
  Vec2<float> value;
  KELBO_VALUE_CELL_DECL(Vec2FCell)
  virtual void Ini(const Vec2<float>& v);
};

class Vec2ICell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xa30ab71291fccf24ull;  // "Vec2ICell"
  Vec2<int> value;
  KELBO_VALUE_CELL_DECL(Vec2ICell)
  virtual void Ini(const Vec2<int>& v);
};

class Vec3DCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xc193bdb14ccbe346ull;  // "Vec3DCell"
  Vec3<double> value;
  KELBO_VALUE_CELL_DECL(Vec3DCell)
  virtual void Ini(const Vec3<double>& v);
};

class Vec4DCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x884ba8ae3e0d972cull;  // "Vec4DCell"
  Vec4<double> value{0, 0, 0, 1};
  KELBO_VALUE_CELL_DECL(Vec4DCell)
  virtual void Ini(const Vec4<double>& v);
};

// The factory clears the ray to zeros.
class RayDCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xf986b6428afe2ff8ull;  // "RayDCell"
  BRay<double> value;
  KELBO_VALUE_CELL_DECL(RayDCell)
  virtual void Ini(const BRay<double>& v);
};

// The factory clears the frame to zeros.
class CSysDCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x7a008fb33b5f0e10ull;  // "CSysDCell"
  CSys<double> value;
  CSysDCell();
  KELBO_VALUE_CELL_DECL(CSysDCell)
  virtual void Ini(const CSys<double>& v);
};

// A plane box as a payload: the set flag first, then min and max. Not registered itself.
template <class T>
class BBox2DCell : public Cell {
 public:
  BBox2D<T> value;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
};

class FltBox2 : public BBox2DCell<float> {
 public:
  static constexpr unsigned long long SKEY = 0x962fa6bf06d02627ull;  // "FltBox2"
  ~FltBox2() override;
  KELBO_CELL_KEYS_DECL()
};

// A node with a position; derived classes add the tags.
class Vec3DIoCell : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xe473959e9d44a400ull;  // "Vec3DIoCell"
  Vec3<double> pos;
  KELBO_VALUE_CELL_DECL(Vec3DIoCell)
  virtual void Ini(const Vec3<double>& v);
};

