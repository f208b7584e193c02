#pragma once
// The curves a Drag & Weight press picked, as dragged copies: each copy's points live in the
// set's own store, so the source curves stay as read while the copies follow the drag handle (or
// take a new NURBS weight). The set draws what moves against the source and finally takes the
// sources' place in the host's mesh.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "geometry/pick/GeomPick.h"
#include "math/PAxis.h"
#include "math/Vec.h"

class Elements;
class Viewport;
template <class T>
class Remap;

class DragCur : public Cur {
 public:
  const Cur* source;                          // not owned
  Container<CurPick<double>> picks;           // the picks that changed this copy
  Container<DynamicArray<int>> dragged;       // per source segment, null until first dragged

  // A copy of source whose points are remapped into the remap's target (each copied once).
  DragCur(Remap<double>& remap, const Cur& source);
  ~DragCur() override;

  // A control point moves to position (stored points in state 0 or 2 only); a point of a segment
  // not yet dragged in this build pulls one or two control points along.
  void DragPos(Points<double>& points, const CurPick<double>& pick, const Vec3<double>& position, e_PAxis axis,
               bool dual);
  // A control point takes the weight value (kept at or above 1e-10: a zero weight divides by
  // zero and no reader takes it back); a segment point changes the weight governing it.
  void DragWeight(const CurPick<double>& pick, const Vec3<double>& position, e_PAxis axis, double value);
  using Cur::Draw;
  // Crosses at the picked places, the source spans that move, the dragged control points.
  void Draw(Viewport& vp) const;
  // The weight drag's guide from the position to its foot on the ray towards the governing
  // control point, and the weight beside that control point.
  void DrawShift(Viewport& vp, const Vec3<double>& position, e_PAxis axis) const;

 private:
  DynamicArray<int>& List(int seg);
  void Record(int seg, int i, const CurPick<double>& pick);
};

class DragCurs : public Curs {
 public:
  Vec3<double> position;
  e_PAxis axis;
  bool weight;

  // One DragCur per picked curve over points, each pick applied in list order.
  DragCurs(Points<double>& points, const Curs& curves, const Container<GeomPick<double>>& picks,
           const Vec3<double>& position, double value, e_PAxis axis, bool dual, bool weight);
  ~DragCurs() override;

  DragCur& D(int i) { return static_cast<DragCur&>(C(i)); }
  const DragCur& D(int i) const { return static_cast<const DragCur&>(C(i)); }
  void Draw(Viewport& vp) const;
  // The sources leave the host's mesh, then the copies are written with the set's store.
  void WriteRemove(Elements& elements);
};

// The smallest weight a drag writes.
constexpr double kMinDragWeight = 1e-10;
