/*
 * Stands in for a real viewport so that drawing code can be tested without a screen. Draw calls
 * append their arguments to public lists in call order, and the query methods return public fields
 * that a test sets beforehand. Nothing clears the lists between draws.
 */
#pragma once
// A viewport that records what is drawn into it, for tests of drawing code.

#include <string>
#include <vector>

#include "geometry/pick/BaseViewport.h"

template <class T>
class RecordingViewport : public BaseViewport<T> {
 public:
  struct Line {
    Vec3<T> a, b;
    e_Col col;
  };
  struct Pnt {
    Vec3<T> p;
    e_BrushSize brush;
    e_Col col;
  };
  // A text moved up or right by that many pixels.
  struct Text {
    Vec3<T> p;
    std::string text;
    e_Col col;
    int up = 0;
    int right = 0;
  };
  struct Cross {
    Vec3<T> p;
    int n;
    CSys<T> cs;
    e_Col col;
  };
  std::vector<Line> lines;
  std::vector<Pnt> pnts;
  std::vector<Text> texts;
  std::vector<Cross> crosses;
  // Settings that drawing code reads back through the getters below; change them before drawing.
  T pixSize = T(1);
  int nurbsDiv = 4;
  int wghtDigits = 3;
  int knotDigits = 3;
  e_PAxis axis = 2;
  CSys<T> cs;
  BRay<T> cam;

  RecordingViewport() {
    cs.I = Vec3<T>(1, 0, 0);
    cs.J = Vec3<T>(0, 1, 0);
    cs.K = Vec3<T>(0, 0, -1);
  }
  // Projects along z by dropping that component. The direction is not normalised again, so a
  // slanted ray comes back shorter.
  BRay<T> ProjectRayWorldToView(const BRay<T>& ray) const override {
    BRay<T> r = ray;
    r.origin.z = 0;
    r.dir.z = 0;
    return r;
  }
  void DRAW_LINE(const Vec3<T>& a, const Vec3<T>& b, e_Col col) override { lines.push_back({a, b, col}); }
  void DRAW_PNT(const Vec3<T>& p, e_BrushSize size, e_Col col) override { pnts.push_back({p, size, col}); }
  // The text is copied into a string, so the caller may reuse its buffer straight away.
  void DRAW_TEXT(const Vec3<T>& p, const char* text, e_Col col) override { texts.push_back({p, text, col}); }
  void DRAW_TEXT_UP(const Vec3<T>& p, int n, const char* text, e_Col col) override {
    texts.push_back({p, text, col, n, 0});
  }
  void DRAW_TEXT_RIGHT(const Vec3<T>& p, int n, const char* text, e_Col col) override {
    texts.push_back({p, text, col, 0, n});
  }
  using BaseViewport<T>::DRAW_CROSS;
  // Overriding one overload hides the others of that name, and the using line above brings them
  // back.
  void DRAW_CROSS(const Vec3<T>& p, int n, const CSys<T>& c, e_Col col) override { crosses.push_back({p, n, c, col}); }
  T PixSize() const override { return pixSize; }
  const BRay<T>& CamRay() const override { return cam; }
  e_PAxis PAxis() const override { return axis; }
  const CSys<T>& CSysC() const override { return cs; }
  int NurbsDiv() const override { return nurbsDiv; }
  int WghtDigits() const override { return wghtDigits; }
  int KnotDigits() const override { return knotDigits; }
};
