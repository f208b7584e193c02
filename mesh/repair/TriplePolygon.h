#pragma once
// Triangulation by ear clipping in a polygon's plane, in two generations. The current form,
// TriplePolygon<T> (double and float), clips BStack<int> rings and writes Vec3<int> triangles by
// point and by corner position. The older form, triplePolygon and its relatives, clips
// st_StackInt rings over the index-list kernel and returns an st_MESH; makePolyConvex merges its
// triangles back into convex parts and splitPoly cuts a polygon along one diagonal. Both are
// robust against collinear corners and pinched outlines (a point listed twice).

#include <type_traits>

#include "foundation/containers/BStack.h"
#include "foundation/containers/DynamicArray.h"
#include "math/BBox.h"
#include "math/Vec.h"
#include "math/VectorArray.h"
#include "mesh/repair/IndexListFnc.h"

// Appends the triangles of the loop (planar positions per corner position) to either array;
// anticlockwise tells how the loop turns. The loop may meet itself: touch itself at a corner or
// along an edge, pass one place twice through separate points, run out and back along a bridge or
// a spike. True when the triangles cover the loop whole: each turns as the loop does and they
// cover once every place the loop winds around once, and nothing else. False when the loop has no
// such cover (it crosses itself, or winds the other way, or twice, somewhere) or the input is
// unusable (fewer positions than corners, a position that is not finite); the triangles made so
// far are then appended all the same. Fewer than three corners cover nothing, which is whole.
template <class T>
bool TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, bool anticlockwise);

namespace triple_detail {
// A value asked for only where it is needed: a fixed one, or a callable that outlives the call it
// is passed to.
template <class R>
class TripleAsked {
 public:
  TripleAsked(R fixed = R()) : fixed_(fixed) {}
  template <class F>
    requires std::is_invocable_r_v<R, const F&>
  explicit TripleAsked(const F& f)
      : owner_(&f), of_([](const void* owner) { return R((*static_cast<const F*>(owner))()); }) {}
  R operator()() const { return of_ ? of_(owner_) : fixed_; }

 private:
  R fixed_ = R();
  const void* owner_ = nullptr;
  R (*of_)(const void*) = nullptr;
};
// How far the positions may be off in their own units (a face at map coordinates), asked only for
// a loop that meets itself: finding it may take a pass over the points a plain loop does without.
using TripleRounding = TripleAsked<double>;
// Whether the loop turns anticlockwise, asked only where its area does not tell (see byArea): a
// count of its turns is a pass over its corners dearer than the clipping of a small face.
using TripleTurning = TripleAsked<bool>;

// The same with the ear tests of rings of at least indexFrom nodes answered through a grid of
// cells over the ring instead of a walk around it; the triangles are the same either way.
// rounding: a strip no wider than that may be left out or added where the loop meets itself.
// byArea, where given: the loop's area (over its corners' positions), where it is more than its
// rounding, tells how the loop turns in place of anticlockwise, which is then asked for only where
// the area does not tell (a loop that meets itself turns by half a turn either way at each U-turn,
// which its turning cannot tell apart); *byArea receives the turning the loop is clipped by
// (anticlockwise where the area does not tell, or where nothing is clipped).
// box, where given: the box of all the positions (a planar form's), which spares a pass over them
// where the area is not asked for.
template <class T>
bool TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byCorner,
                   VectorArray<Vec2<T>, T> const& pts, DynamicArray<int> const& list, const TripleTurning& anticlockwise,
                   int indexFrom, const TripleRounding& rounding = {}, bool* byArea = nullptr,
                   const BBox2D<T>* box = nullptr);
// The older forms likewise.
st_MESH* triplePolygon(Vec3<double>* pts, Vec2<double>* planar, int* list, int n, int indexFrom);
st_MESH* triplePolygonMaxEdg(Vec3<double>* pts, Vec2<double>* planar, int* list, int n, int indexFrom);
}  // namespace triple_detail

// True when the triangle (previous, node, next) is no valid ear: another part of the ring lies in
// it, or the tip's point comes again with a neighbour inside the tip's wedge. With hits, every
// point inside is listed once and the result says whether any was.
template <class T>
bool TriangleIntersectWithRestPolygon(BStack<int>* node, VectorArray<Vec2<T>, T> const& pts, DynamicArray<int>* hits,
                                      bool anticlockwise);

// Older form: planar positions per point index (written here), null for 3 corners or fewer or
// when no corner gives a normal. The list is left as given.
st_MESH* triplePolygon(Vec3<double>* pts, Vec2<double>* planar, int* list, int n);
// The same, clipping in each sweep the ear with the shortest closing diagonal.
st_MESH* triplePolygonMaxEdg(Vec3<double>* pts, Vec2<double>* planar, int* list, int n);
bool triangleIntersectWithRestPolygon(st_StackInt* node, Vec2<double>* planar, int n);
// Merges the triangles into convex parts; scratch holds one int per point index. Frees
// triangles (record included) and returns the parts.
st_MESH* makePolyConvex(int* scratch, Vec3<double>* pts, Vec2<double>* planar, st_MESH* triangles);
// Splits the polygon along a diagonal from its first corner into out; *n becomes 0 on success.
bool splitPoly(Vec2<double>* planar, int* list, int* n, st_MESH* out);
