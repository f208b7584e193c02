#pragma once
// The two-dimensional frame geometry of a window in its own plane (x right, y up, centred on the
// window's rectangle): the bars that divide it into panes, its top, and from these the closed
// loops of the opening and of every pane; on request the outline of the outer frame, the
// openings of the inner frames, the sill profile and a loop with its bottom lowered. Every
// segment carries its side id: 0 a bar, 1 left, 2 bottom, 3 right, 4 top, 5 to 8 the outer
// frame's corner pieces next to sides 1 to 4.

#include "foundation/containers/Container.h"
#include "geometry/curves/BaseSegment.h"
#include "math/Vec.h"

class RectToolSize;
class WallDepthEdge;
class WindowOpt;
class WindowShapeOpt;

// Side ids of frame segments.
enum : int {
  kWinSideBar = 0,
  kWinSideLeft = 1,
  kWinSideBottom = 2,
  kWinSideRight = 3,
  kWinSideTop = 4,
};

class WindowShape {
 public:
  using Segs = Container<BaseSegment<double>>;

  // Rows and columns beyond this many are not built: a typed count must not allocate without bound.
  static constexpr int kMaxCount = 16;

  Container<Segs> rows;     // bottom row first, each from left to right
  Container<Segs> columns;  // left column first, each from bottom to top
  Segs top;                 // left to right; empty for a flat top
  Segs leftSide;            // at most one piece up to a raised left end of the top
  Segs rightSide;
  Container<Segs> loops;  // the opening, the panes row by row, then the top

  // insets: left, bottom, right and top of the glazed area inside the size's rectangle.
  WindowShape(WindowShapeOpt const& opt, RectToolSize const& size, Vec4<double> const& insets);
  WindowShape(WindowShape const&) = delete;
  WindowShape& operator=(WindowShape const&) = delete;

  void AllocFrameHV(WindowShapeOpt const& opt, RectToolSize const& size, Vec4<double> const& insets);
  void AllocOutInLoops();

  // The outline of the outer frame of width w on the switched sides; nothing unless the offset
  // makes one chain.
  void CalcOuterLoop(Segs& out, double w, int left, int right, int bottom, int top, double tol) const;
  // One list per pane loop and top loop: its inside offset by w, bars by w / 2.
  void CalcInnerLoops(Container<Segs>& out, double w, double tol) const;
  // The sill profile below the glazed area; edge tells whether a jamb meets a wall corner.
  void CalcSill(Segs& out, WindowOpt const& opt, WallDepthEdge const& edge, bool closed) const;
  // Lowers the loop's bottom segments by d, its neighbours following.
  static void OffsetDownSeg(Segs& loop, double d);
};
