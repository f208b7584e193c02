#pragma once
// A viewport of one view type with a fixed pixel size, drawing nothing but counting lines and
// keeping the texts drawn: what the event, pick and work-plane tests need of a view.

#include <string>
#include <vector>

#include "view/Viewport.h"

class PlainViewport : public Viewport {
 public:
  std::vector<std::string> texts;
  int lines = 0;

  explicit PlainViewport(e_PAxis t, double pix = 0.5) {
    pAxis = t;
    pixSize = pix;
    if (t >= 0 && t <= 5) viewCs.AllocPAxisLeft(t);
  }
  void DRAW_LINE(const Vec3<double>&, const Vec3<double>&, e_Col) override { ++lines; }
  void DRAW_PNT(const Vec3<double>&, e_BrushSize, e_Col) override {}
  void DRAW_TEXT_PIX(const Vec2<int>&, const char* t, e_Col, int) override { texts.push_back(t); }
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override { return 4; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 3; }
};
