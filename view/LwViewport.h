#pragma once
// The viewport bound to the host. The host hands no viewport object over: a press brings a tool
// event (RefreshDown), a redraw a wire-draw access (RefreshDraw), and the drawing primitives go
// through that access. The host never says where a perspective camera is, so it is estimated
// from two presses and its focal length kept in the options record, where it outlives the tool.

#include "view/Viewport.h"

struct st_LWToolEvent;
struct st_LWWireDrawAccess;
class BEvent;
class CSnap;

class LwViewport : public Viewport {
 public:
  // One press in a perspective view, as the host's event gave it.
  struct Press {
    Vec3<double> pos, dx, dy, forward, ray;
  };

  // The access of the current redraw; not owned, valid during that draw callback only.
  st_LWWireDrawAccess* access = nullptr;
  Press history[2] = {};  // the last two perspective presses
  int historyIdx = 0;     // the slot the next press writes

  LwViewport();
  ~LwViewport() override;

  // View type, pixel size, view frame and, in perspective, the camera from a host tool event.
  void RefreshDown(const st_LWToolEvent* event);
  // Binds the viewport to one redraw; with a snap engine its snap result is drawn.
  void RefreshDraw(st_LWWireDrawAccess* wire, CSnap* snap);

  // Colours 0 and 6 go with the host's style flag 1, the others with 0.
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override;
  // A circle of 0.05, 0.1, 0.2 or 0.4 for brushes 0 to 3; nothing for any other brush.
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize size, e_Col col) override;
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override;
  // Offsets of n pixels at the access's pixel scale: along the positive world axis shown up or
  // right in an axis view, along the view frame's J or I in perspective.
  void DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override;
  int WghtDigits() const override;
  int KnotDigits() const override;

  // The index of the first point within grip reach of the event, or -1.
  int viewportSnapHandle(const Vec3<double>* points, int count, BEvent* event) const;

 private:
  Vec3<double> Offset(int n, bool up) const;
  // The camera estimate of a perspective press.
  void RefreshCamera(const Press& press);
};

// The distance d as text 20 pixels outside the corner a-corner-b, on its bisector; false for 0.
bool drawDistanceToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                          const Vec3<double>& b, double distance);
// A text at the same place.
void drawTextToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                      const Vec3<double>& b, const char* text);
