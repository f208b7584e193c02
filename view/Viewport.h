#pragma once
// The system's viewport: the state of one view of the host (view type, pixel size, camera ray,
// view frame and boxes) over the abstract drawing interface. Deriving viewports supply the
// drawing of lines, points and texts; this class holds the state, the conversions between world,
// view-plane and pixel coordinates, and the drawing helpers.

#include "foundation/containers/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "geometry/pick/BaseViewport.h"
#include "geometry/pick/GeomPick.h"
#include "math/BBox.h"
#include "math/BRay.h"
#include "math/CSys.h"

class Cur;
class GObj;
class Pol;
class ShpInst;
class Surf;
class Ucs;
template <class T>
class BaseSegment;
template <class T>
class Container;

// How a work plane is seen: edge-on, face-on or neither.
enum e_Alignment : int32_t { e_AlignSide = 0, e_AlignTop = 1, e_AlignOblique = 2 };

class Viewport : public BaseViewport<double> {
 public:
  SMaster<Viewport> self{this};  // slaves read empty once the viewport is gone
  e_PAxis pAxis = -1;            // view type; -1 until a deriving viewport sets it
  double pixSize = 0;            // world units per pixel, set by the deriving viewport
  BRay<double> camRay;           // the camera in a perspective view
  CSys<double> viewCs;           // I screen right, J screen up, K toward the viewer
  BBox2D<double> viewBox;        // visible area in view-plane units, invalid without a raster
  BBox2D<int> pixBox;
  DynamicString<char> text2;  // scratch of integer labels

  Viewport() = default;
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;
  ~Viewport() override;

  BRay<double> ProjectRayWorldToView(const BRay<double>& ray) const override;
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override;
  void DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  using BaseViewport<double>::DRAW_CROSS;
  void DRAW_CROSS(const Vec3<double>& p, int n, const CSys<double>& cs, e_Col col) override;
  double PixSize() const override { return pixSize; }
  const BRay<double>& CamRay() const override { return camRay; }
  e_PAxis PAxis() const override { return pAxis; }
  const CSys<double>& CSysC() const override { return viewCs; }

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Viewport>* ThisSMC() const { return &self; }
  virtual const SSlave<Viewport>* ThisSLC() const { return &self; }
  virtual SMaster<Viewport>* ThisSM() { return &self; }
  virtual SSlave<Viewport>* ThisSL() { return &self; }
  // The pixel size at p for an object's depth; false when it cannot be told.
  virtual bool CalcObjPixScale(double& s, const Vec3<double>& p) const = 0;
  virtual bool IsBoxPix() const { return false; }
  virtual bool IsBox() const { return false; }
  virtual void DRAW_LINE_PIX(const Vec2<int>&, const Vec2<int>&, e_Col) {}
  virtual void DRAW_PNT_PIX(const Vec2<int>&, e_BrushSize, e_Col) {}
  // A text at a pixel, anchored at cage position cage (ec_Cage9).
  virtual void DRAW_TEXT_PIX(const Vec2<int>& pix, const char* text, e_Col col, int cage) = 0;

  double GripSize() const { return 15 * PixSize(); }

  // ---- conversions ----
  void CalcPntWorldToVpt(Vec2<double>& out, const Vec3<double>& p) const;
  // Truncated toward zero; centred and flipped to rows growing downward only with a valid box.
  Vec2<int> CalcPntVptToPix(const Vec2<double>& v) const;
  Vec2<int> CalcPntWorldToPix(const Vec3<double>& p) const;
  Vec3<double>& CalcPntPixToWorld(Vec3<double>& out, int x, int y) const;
  // v kept margin units inside the view box, the upper bound tested first.
  Vec2<double> CalcVptLimit(const Vec2<double>& v, double margin) const;

  // ---- alignment of a work plane ----
  e_Alignment CalcAlignment(const CSys<double>& cs) const;
  bool IsUcsTop(const CSys<double>& cs) const;
  bool IsUcsSide(const CSys<double>& cs) const;

  // ---- drawing ----
  void DRAW_INT(const Vec3<double>& p, int value, e_Col col);
  void DRAW_COMMENT_NORM(const Vec3<double>& p, const Vec3<double>& dir, double scale, int n, const char* text,
                         e_Col col);
  void DRAW_LINE_VPT(const Vec2<double>& a, const Vec2<double>& b, e_Col col);
  // Dots of DRAW_PNT_PIX every dash pixels from `from` toward `to`; nothing for a step below 1.
  void DRAW_LINE_DOT_SCR(const Vec3<double>& from, const Vec3<double>& to, int dash, e_BrushSize brush, e_Col col);
  void DRAW_LINE_DASH_SCR(const Vec3<double>&, const Vec3<double>&, int, int, e_Col) {}
  void DRAW_RULER(const Vec3<double>& p, const Vec3<double>& dir, int n, e_Col col);
  // A point at the ray's origin, then the line to origin + direction x (n pixels).
  void DRAW_RAY(const BRay<double>& ray, e_BrushSize brush, int n, e_Col col);
  void DRAW_HAXIS_SCR(const BRay<double>&, e_Col) {}
  void DRAW_CROSS_SCR(const Vec3<double>&, int, e_Col) {}
  void DRAW_ARROW_SCR(const BRay<double>& ray, const Vec3<double>& normal, int len, int head, e_Col col) {
    DRAW_ARROW(ray, normal, len, head, col);
  }
  void DRAW_ARROW3D_SCR(const BRay<double>& ray, int len, int head, e_Col col) { DRAW_ARROW3D(ray, len, head, col); }
  // The rectangles of the box at its lowest and highest z, corners taken from cs.
  void DRAW_BOX(const CSys<double>& cs, const BBox<double>& box, e_Col col);
  void DRAW_FRAME_SCR(const BBox2D<double>& box, e_Col col);
  void DRAW_BOX_SCR(const BBox<double>&, e_Col) {}
  void DRAW_OBJ_FRAME(const BBox<double>&, const char*, e_Col) {}
  void DRAW_SYMB_SCR(const BBox2D<double>&, int, e_Col) {}
  // n pieces per quarter turn (at least one) in the XY plane of cs.
  void DRAW_CIRC(const CSys<double>& cs, double r, int n, e_Col col);
  void DRAW_SPH(const CSys<double>& cs, double r, int n, e_Col col);
  // Curves by their division points, NurbsDiv per span, each segment with its own end point.
  void DRAW_NSEG(const BaseSegment<double>& seg, e_Col col);
  void DRAW_NSEG(const BaseSegment<double>& seg, double t0, double t1, e_Col col);
  void DRAW_CUR(const Container<BaseSegment<double>>& segs, bool closed, e_Col col);
  void DRAW_CUR(const Container<BaseSegment<double>>& segs, bool closed, const CSys<double>& cs, e_Col col);
  void DRAW_CUR_SCR(const Container<BaseSegment<double>>& segs, bool closed, e_Col col) { DRAW_CUR(segs, closed, col); }
  // The closed outline; one point gives one zero-length line, none nothing.
  void DRAW_POLYGON(const Pol& pol, const CSys<double>& cs, e_Col col);
  void DRAW_POLYGON(const Pol& pol, e_Col col);
  // The half of a picked curve segment (the second half for an edge point other than 0) with
  // its end points; nothing for a pick past the curves.
  void DRAW_NSEGEND(const Container<Cur>& curves, const GeomPick<double>& pick, e_Col col);
  // A sphere of three circles of 32 pieces a quarter at the bubble.
  void DRAW_BUB(const BBubble<double>& bubble, e_Col col);
  // The instance's collision body in its frame: a cylinder's base and top circles, a box scaled
  // about the placed box's centre, a sphere at the bubble's centre; nothing without a body.
  void DRAW_INST_COL(const ShpInst& inst, e_Col col);
  // The outer, not singular, allocated edges of every island of a surface.
  void DRAW_SURF(const Surf& surf, e_Col col);
  // The picked curve segment, polygon edge or surface edge of obj; nothing for any other pick
  // or one that indexes past the object's lists.
  void DRAW_PICKSEG(const GObj& obj, const GeomPick<double>& pick, e_Col col);
  // The text 30 view-plane units below the view-plane bounds of box.
  void DRAW_OBJ_NOTE(const BBox<double>& box, const char* text, e_Col col);

  // ---- axes, tripods, grids and dimensions; labels in colour 1 unless said otherwise ----
  // The line through a and b, 1000 pixels past each.
  void DRAW_AXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col);
  void DRAW_AXIS_SCR(const Vec3<double>& a, const Vec3<double>& b, e_Col col) { DRAW_AXIS(a, b, col); }
  // From a to 1000 pixels past b.
  void DRAW_HAXIS(const Vec3<double>& a, const Vec3<double>& b, e_Col col);
  // The line through p along dir clipped to the view box (drawn only when it crosses the box's
  // edges exactly twice), with "+name" and "-name" at its ends in textCol; name may be null.
  void DRAW_AXIS_SCRBOX(const Vec3<double>& p, const Vec3<double>& dir, const char* name, e_Col col, e_Col textCol);
  // Tripods n pixels long.
  void DRAW_CSYS(const CSys<double>& cs, e_Col col, int n);
  void DRAW_UCS(const CSys<double>& cs, e_Col col, int n);
  void DRAW_CSYS_XY(const CSys<double>& cs, e_Col col, int n);
  void DRAW_CSYS_BOXCS(const CSys<double>& cs, const BBox<double>& box, e_Col col);
  // Dot grids of the work plane at the GridUnit step, in colour 6; the row and column of cell
  // are drawn as ticks. Only in views drawn in boxes and with dots at least 3 pixels apart.
  void DRAW_ORTHO_GRID(const Ucs& ucs, const Vec2<int>& cell);
  void DRAW_UCS_GRID(const Ucs& ucs, const Vec2<int>& cell);
  void DRAW_DISTANCE(const Vec3<double>& p, double d);
  // The length of a-b at its middle, moved 25 pixels away from side when given; false for a
  // null segment or one seen end-on.
  bool DRAW_DISTANCE(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>* side);
  // Arc and value (in col) of the angle a-vertex-b.
  void DRAW_ANGLE(const Vec3<double>& a, const Vec3<double>& vertex, const Vec3<double>& b, e_Col col);
};

// The arms of an angle dimension (a radius of the shorter arm / 2.5) and its label position;
// answers the angle in radians (-1 for a null arm). pixSize does not enter the result.
double CalculateAngleDimPos(Vec3<double>& pos, Vec3<double>& armA, Vec3<double>& armB, const Vec3<double>& a,
                            const Vec3<double>& vertex, const Vec3<double>& b, double pixSize);
// Nine points splitting the arc from armA to armB about centre in eight equal angles, at the
// radius of armA.
void CalculateArcPnts(Vec3<double> (&points)[9], const Vec3<double>& centre, const Vec3<double>& armA,
                      const Vec3<double>& armB);
