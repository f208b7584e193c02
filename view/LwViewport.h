#pragma once
// The viewport bound to the host: filled from a host tool event at a press, or bound to the
// host's wire-draw access for one redraw, whose drawing functions realise the primitives.
// Colours 0 and 6 are drawn dashed, the others solid.

#include "view/Viewport.h"

struct st_LWToolEvent;
struct st_LWWireDrawAccess;
class CSnap;

class LwViewport : public Viewport {
 public:
  // The access of the current redraw; not owned, valid during that draw callback only.
  st_LWWireDrawAccess* access = nullptr;

  LwViewport();
  ~LwViewport() override;

  // View type, pixel size, view frame and camera from a host tool event.
  void RefreshDown(const st_LWToolEvent* event);
  void RefreshDraw(st_LWWireDrawAccess* wire, CSnap* snap);

  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override;
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize size, e_Col col) override;
  void DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) override;
  void DRAW_TEXT_UP(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  void DRAW_TEXT_RIGHT(const Vec3<double>& p, int n, const char* text, e_Col col) override;
  void DRAW_CROSS(const Vec3<double>& p, int n, const CSys<double>& cs, e_Col col) override;
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override { return 16; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 3; }
};
