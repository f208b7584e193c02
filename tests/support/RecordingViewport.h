#pragma once
// A viewport of one view type that records what it is asked to draw (lines, points and pixel
// texts with their colours) and draws in a box of w x h pixels centred on the view origin, as
// the system's own views do.

#include <string>
#include <vector>

#include "view/Viewport.h"

class RecordingViewport : public Viewport {
 public:
  struct Line {
    Vec3<double> a, b;
    e_Col col;
  };
  struct Pnt {
    Vec3<double> p;
    e_BrushSize brush;
    e_Col col;
  };
  struct Text {
    Vec2<int> pix;
    std::string text;
    e_Col col;
    int cage;
  };
  std::vector<Line> lines;
  std::vector<Pnt> pnts;
  std::vector<Text> texts;
  bool box = true;

  explicit RecordingViewport(e_PAxis t = 2, double s = 0.1, int w = 100, int h = 100) {
    pAxis = t;
    pixSize = s;
    if (t >= 0 && t <= 5) viewCs.AllocPAxisLeft(t);
    SetBoxPixels(w, h);
  }
  void SetBoxPixels(int w, int h) {
    viewBox.min = Vec2<double>(-w * pixSize / 2, -h * pixSize / 2);
    viewBox.max = Vec2<double>(w * pixSize / 2, h * pixSize / 2);
    viewBox.valid = true;
  }
  void Clear() {
    lines.clear();
    pnts.clear();
    texts.clear();
  }
  int CountLines(e_Col col) const {
    int n = 0;
    for (const Line& l : lines) n += l.col == col;
    return n;
  }
  int CountPnts(e_Col col) const {
    int n = 0;
    for (const Pnt& p : pnts) n += p.col == col;
    return n;
  }
  std::vector<std::string> TextsIn(e_Col col) const {
    std::vector<std::string> out;
    for (const Text& t : texts)
      if (t.col == col) out.push_back(t.text);
    return out;
  }

  bool IsBox() const override { return box; }
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override { lines.push_back({a, b, col}); }
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize brush, e_Col col) override { pnts.push_back({p, brush, col}); }
  void DRAW_LINE_PIX(const Vec2<int>& a, const Vec2<int>& b, e_Col col) override {
    Vec3<double> wa, wb;
    CalcPntPixToWorld(wa, a.x, a.y);
    CalcPntPixToWorld(wb, b.x, b.y);
    lines.push_back({wa, wb, col});
  }
  void DRAW_TEXT_PIX(const Vec2<int>& p, const char* t, e_Col col, int cage) override {
    texts.push_back({p, t, col, cage});
  }
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override { return 4; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 3; }
};
