#pragma once
// How the hole bridging reads an island: its loops (outline 0, hole k at k + 1), their vertex
// counts, each vertex's point id and plane position (all loops in one plane frame), and the final
// turning of the result to face the island's normal.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/AlignPolNorm.h"
#include "geometry/Polygon2D.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "math/Vec.h"

// How the algorithm reaches an island: by default through the island's own members
// LoopCount(), VertCount(loop), PntId(loop, vert), Pos2d(loop, vert), Prepare(), AlignLoop(out).
template <class I>
struct IhIslandView {
  static int LoopCount(const I& s) { return s.LoopCount(); }
  static int VertCount(const I& s, int l) { return s.VertCount(l); }
  static int PntId(const I& s, int l, int v) { return s.PntId(l, v); }
  static auto Pos2d(const I& s, int l, int v) { return s.Pos2d(l, v); }
  static void Prepare(I& s) { s.Prepare(); }
  static void AlignLoop(const I& s, DynamicArray<int>& out) { s.AlignLoop(out); }
};

// A surface's polygon island: point references cut into loops, plane positions from its
// per-thread buffer (filled once by Prepare), its normal from its outline.
template <>
struct IhIslandView<PolygonIsland<double>> {
  using I = PolygonIsland<double>;
  static int LoopCount(const I& s) { return s.IhCount(); }
  static int VertCount(const I& s, int l) { return s.EdgCount(l); }
  static int PntId(const I& s, int l, int v) { return s.cps.items[s.loops.items[l].start + v].pntId; }
  static Vec2<double> Pos2d(const I& s, int l, int v) { return s.IhPos2d(l, v); }
  static void Prepare(I& s) { s.AllocPolPnt2dBuff(); }
  static void AlignLoop(const I& s, DynamicArray<int>& out) {
    Vec3<double> n;
    s.CalcSurfNorm(n);
    AlignPolNormFnc(*s.pnts, out, n);
  }
};

// A vertex of an island: its loop and its position in the loop.
struct IhPntI {
  int32_t loop = 0;
  int32_t vert = 0;
};

// The island view of a mesh polygon with holes: the outline's and the holes' planar forms (holes
// built in the outline's frame); a vertex's point id is the entry of its loop's index list.
template <class T, class P>
struct Pol2DIHWrap {
  const P* pnts = nullptr;
  const Polygon2D<P, T>* outline = nullptr;
  const Container<Polygon2D<P, T>>* holes = nullptr;
  Vec3<T> norm;

  const Polygon2D<P, T>& Loop(int l) const { return l == 0 ? *outline : *holes->items[l - 1]; }
  int LoopCount() const { return 1 + (holes ? holes->count : 0); }
  int VertCount(int l) const { return Loop(l).count; }
  int PntId(int l, int v) const { return Loop(l).indices->items[v]; }
  Vec2<T> Pos2d(int l, int v) const { return Loop(l).items[v]; }
  void Prepare() {}
  void AlignLoop(DynamicArray<int>& out) const { AlignPolNormFnc(*pnts, out, norm); }
};
