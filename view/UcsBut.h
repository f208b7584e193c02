#pragma once
// A tool button drawn in the tool's work plane next to its handles, so that it moves, turns and
// scales with the construction. A click toggles, counts up or down, chooses a value of an integer
// tag, or resets a double; whether it is on is read from the tag at every drawing. It lies on a
// 30-pixel grid about a handle or a frame of the owner's, else in rows below and right of the
// owner's plane box.

#include <cstdint>

#include "foundation/containers/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

class BEvent;
class CsTool;
class Hnd;
class Tag;
class Viewport;

// 0: 25 x 25, 1: 55 x 55, 2: 85 x 85, 3: 55 x 25 pixels; any other value an empty button.
using e_ButSize = int32_t;
// 0 toggle, 1 increment, 2 decrement (not below 1), 3 radio, 4 reset of a double.
using e_ButType = int32_t;

class UcsBut {
 public:
  SMaster<UcsBut> self{this};
  bool shown = false;  // drawn and clickable; the owner sets and clears it
  e_ButType type;
  int32_t value;  // the value a radio button stands for
  SSlave<Tag> tag;
  e_ButSize size;
  int32_t row;  // 30-pixel steps along the plane's Y
  int32_t col;  // 30-pixel steps along the plane's X
  DynamicString<char> label;  // the text, or an icon code beginning with "%"
  SSlave<CsTool> owner;
  SSlave<Hnd> hnd;  // when alive, its position is the origin of the button's plane
  const CSys<double>* frame = nullptr;  // the owner's, laid in instead of the work plane

  UcsBut(int row, int col, e_ButSize size, e_ButType type, int value, const char* label, Tag& tag,
         SSlave<CsTool>& owner);
  UcsBut(const UcsBut&) = delete;
  UcsBut& operator=(const UcsBut&) = delete;
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<UcsBut>* ThisSMC() const { return &self; }
  virtual const SSlave<UcsBut>* ThisSLC() const { return &self; }
  virtual SMaster<UcsBut>* ThisSM() { return &self; }
  virtual SSlave<UcsBut>* ThisSL() { return &self; }
  virtual ~UcsBut();

  // The frame, else the owner's work plane, with the handle's position as origin; c untouched
  // with neither a frame nor an owner.
  void CalcLwButCSys(CSys<double>& c) const;
  // The four corners and the label anchor; false when the button cannot be placed.
  bool GenerateFrame(VectorArray<Vec3<double>, double>& pts, Viewport& vp) const;
  bool IsOn() const;
  void Draw(Viewport& vp);
  // True when the press lies inside the frame and the click of the type was taken.
  virtual bool MouseDown(BEvent& e);

  // Width and height in pixels; (0, 0) for an unknown size.
  static Vec2<double> SizePix(e_ButSize size);
  // Shows or hides the button b points at; nothing when it is gone.
  static void Show(SSlave<UcsBut>& b, bool on) {
    if (UcsBut* u = b.Obj()) u->shown = on;
  }

 private:
  bool GenerateFramePix(VectorArray<Vec3<double>, double>& pts, double px) const;
  bool ApplyClick();
};
