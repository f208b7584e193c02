/*
 * Streams the geometric cells, for the most part one component at a time, which keeps struct
 * padding out of the payload. A cell lists pointers to its members, and the order of that list is
 * the order in the stream, so the lists in Export and Import must match. The ray and the frame
 * leave the format to their value types. The plane box puts a flag before its corners, and the
 * positioned node puts its position before the HCell payload.
 */
#include "cells/VecCells.h"

#include "foundation/stream/MemBlock.h"

namespace {

// Components are read one by one, so a short stream leaves the ones read before it set.
template <class T>
bool ReadComps(MemBlockReader& r, T* const* comps, int n) {
  for (int i = 0; i < n; ++i)
    if (!r.ReadNextRaw(comps[i], sizeof(T))) return false;
  return true;
}

// T sets the width of each component: two floats take 8 bytes, three doubles 24. n must be the
// length of comps.
template <class T>
bool WriteComps(MemBlockWriter& w, const T* const* comps, int n) {
  for (int i = 0; i < n; ++i)
    if (!w.WriteNextRaw(comps[i], sizeof(T))) return false;
  return true;
}

}  // namespace

// Equality stays out of the shared part because RayDCell defines its own.
#define KELBO_VEC_CELL_COMMON(Class, Type) \
  KELBO_VALUE_CELL_KEYS_DEF(Class, Cell)   \
  KELBO_VALUE_CELL_TAKE_DEF(Class, const Type&)

KELBO_VEC_CELL_COMMON(Vec2DCell, Vec2<double>)
KELBO_VALUE_CELL_EQ_DEF(Vec2DCell)
bool Vec2DCell::Export(MemBlockWriter& w) const {
  const double* c[] = {&value.x, &value.y};
  return WriteComps(w, c, 2);
}
bool Vec2DCell::Import(MemBlockReader& r, double) {
  double* c[] = {&value.x, &value.y};
  return ReadComps(r, c, 2);
}

KELBO_VEC_CELL_COMMON(Vec2FCell, Vec2<float>)
KELBO_VALUE_CELL_EQ_DEF(Vec2FCell)
bool Vec2FCell::Export(MemBlockWriter& w) const {
  const float* c[] = {&value.x, &value.y};
  return WriteComps(w, c, 2);
}
bool Vec2FCell::Import(MemBlockReader& r, double) {
  float* c[] = {&value.x, &value.y};
  return ReadComps(r, c, 2);
}

KELBO_VEC_CELL_COMMON(Vec2ICell, Vec2<int>)
KELBO_VALUE_CELL_EQ_DEF(Vec2ICell)
bool Vec2ICell::Export(MemBlockWriter& w) const { return value.Export(w); }
// Export leaves the layout to Vec2<int>, while this reads x and then y as raw ints, so a change to
// that type's Export has to be matched here.
bool Vec2ICell::Import(MemBlockReader& r, double) {
  int* c[] = {&value.x, &value.y};
  return ReadComps(r, c, 2);
}

KELBO_VEC_CELL_COMMON(Vec3DCell, Vec3<double>)
KELBO_VALUE_CELL_EQ_DEF(Vec3DCell)
bool Vec3DCell::Export(MemBlockWriter& w) const {
  const double* c[] = {&value.x, &value.y, &value.z};
  return WriteComps(w, c, 3);
}
bool Vec3DCell::Import(MemBlockReader& r, double) {
  double* c[] = {&value.x, &value.y, &value.z};
  return ReadComps(r, c, 3);
}

KELBO_VEC_CELL_COMMON(Vec4DCell, Vec4<double>)
KELBO_VALUE_CELL_EQ_DEF(Vec4DCell)
bool Vec4DCell::Export(MemBlockWriter& w) const {
  const double* c[] = {&value.x, &value.y, &value.z, &value.w};
  return WriteComps(w, c, 4);
}
bool Vec4DCell::Import(MemBlockReader& r, double) {
  double* c[] = {&value.x, &value.y, &value.z, &value.w};
  return ReadComps(r, c, 4);
}

KELBO_VEC_CELL_COMMON(RayDCell, BRay<double>)
bool RayDCell::operator==(const Cell& other) const {
  return CellSKey() == other.CellSKey() && value.IsEqual(static_cast<const RayDCell&>(other).value);
}
bool RayDCell::Export(MemBlockWriter& w) const { return value.Export(w); }
bool RayDCell::Import(MemBlockReader& r, double version) { return value.Import(r, version); }

CSysDCell::CSysDCell() { value.I = value.J = value.K = value.O = Vec3<double>(); }
KELBO_VEC_CELL_COMMON(CSysDCell, CSys<double>)
KELBO_VALUE_CELL_EQ_DEF(CSysDCell)
bool CSysDCell::Export(MemBlockWriter& w) const { return value.Export(w); }
bool CSysDCell::Import(MemBlockReader& r, double version) { return value.Import(r, version); }

// ---------------------------------------------------------------- plane box

template <class T>
bool BBox2DCell<T>::Export(MemBlockWriter& w) const {
  // The corners are written even when the flag is 0, so the length never varies: 1 + 4 * 4 = 17
  // bytes for float, 33 for double.
  unsigned char flag = value.valid ? 1 : 0;
  const T* c[] = {&value.min.x, &value.min.y, &value.max.x, &value.max.y};
  // A refused write is reported, so a short box never passes for a whole one.
  return w.WriteNext(flag) && WriteComps(w, c, 4);
}

template <class T>
bool BBox2DCell<T>::Import(MemBlockReader& r, double) {
  unsigned char flag = 0;
  if (!r.ReadNext(flag)) return false;
  // The flag is set before the corners are read, so after a false result the box can be part new
  // and part old.
  value.valid = flag != 0;
  T* c[] = {&value.min.x, &value.min.y, &value.max.x, &value.max.y};
  return ReadComps(r, c, 4);
}

// The member bodies are in this source file, so other files can link only against the types
// instantiated here. A box of another type needs its own line.
template class BBox2DCell<float>;
template class BBox2DCell<double>;

FltBox2::~FltBox2() {}
KELBO_CELL_KEYS_DEF(FltBox2, Cell)

// ---------------------------------------------------------------- node with a position

KELBO_VALUE_CELL_KEYS_DEF(Vec3DIoCell, HCell)
void Vec3DIoCell::Copy(const Cell& other) {
  // The base copies its share first, then the position follows; other must be a Vec3DIoCell or
  // derived from it.
  HCell::Copy(other);
  pos = static_cast<const Vec3DIoCell&>(other).pos;
}
// Unlike the vector cells, this node takes nothing from a message, not even from one of its own
// class; pos changes through Copy, Ini or Import.
SSlave<Cell> Vec3DIoCell::Processing(const Cell&) { return SSlave<Cell>(); }
bool Vec3DIoCell::operator==(const Cell& other) const {
  // The cast is valid only if HCell::operator== has already turned away cells of other classes.
  return HCell::operator==(other) && pos == static_cast<const Vec3DIoCell&>(other).pos;
}
bool Vec3DIoCell::Export(MemBlockWriter& w) const {
  const double* c[] = {&pos.x, &pos.y, &pos.z};
  return WriteComps(w, c, 3) && HCell::Export(w);
}
bool Vec3DIoCell::Import(MemBlockReader& r, double version) {
  double* c[] = {&pos.x, &pos.y, &pos.z};
  // Same order as Export: 24 bytes of position, then the HCell payload. If the position is cut
  // short, the base part is not read.
  return ReadComps(r, c, 3) && HCell::Import(r, version);
}
void Vec3DIoCell::Ini(const Vec3<double>& v) { pos = v; }

// ---------------------------------------------------------------- registration

