#pragma once
// The button strips a tool draws in the host's viewports. A tool owns one Buttons set; the set
// holds groups, each anchored at a cage position of a reference box (the viewport, the tool's box
// or its parent object's box) and laid out on a grid of square cells; each button fills one cell,
// shows a caption or a '%' symbol and edits one option tag when pressed. Sizes come in pixels
// from the global options and are turned into world units by the viewport's pixel size, so the
// strips keep their screen size at every zoom. Everything is off while "ButtonsEnabled" is 0.
//
// Answers to the tool: 5 hovered, 2 pressed, 3 released, 4 held while moving, 0 not taken.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/Vec.h"

class BEvent;
class BTool;
class Tag;
class UcsBut;
class Viewport;

// The reference box of a group: 0 the viewport's visible box, 1 the tool's box, 2 the box of the
// tool's parent object.
using e_ButGrpType = int32_t;

class But {
 public:
  SMaster<But> self{this};
  DynamicString<char> name;
  BBox2D<int> cell;  // (column, row) to (column + 1, row + 1)
  bool visible = true;
  bool hovered = false;
  bool pressed = false;
  // Smallest column and row of the visible buttons of the group, set by the group's box.
  int32_t originCol = 0;
  int32_t originRow = 0;

  explicit But(const Vec2<int>& pos);
  But(const char* name, const Vec2<int>& pos);
  But(const But&) = delete;
  But& operator=(const But&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<But>* ThisSMC() const { return &self; }
  virtual const SSlave<But>* ThisSLC() const { return &self; }
  virtual SMaster<But>* ThisSM() { return &self; }
  virtual SSlave<But>* ThisSL() { return &self; }
  virtual ~But();
  virtual bool CalcState() const = 0;
  virtual void Draw(Viewport& vp, const BBox2D<double>& group);
  // True when the event's current point lies on the button (edges included).
  virtual bool MouseHover(BEvent& e, const BBox2D<double>& group);
  // True when the press point lies on the button, which is then marked pressed; the family's
  // actions follow.
  virtual bool MouseDown(BEvent& e, const BBox2D<double>& group);
  virtual void MouseUp(BEvent& e) { pressed = false; }
  virtual void MouseMove(BEvent& e) {}
  virtual const char* Name() const { return name.Text(); }
  // The coordinate system a button pivots about; none for this family.
  virtual const CSys<double>* PivotCSys() const { return nullptr; }

  // The button's box inside the group box for pixel size p; false for an invisible button.
  bool CalcBox(BBox2D<double>& out, const BBox2D<double>& group, double p) const;
};

// Toggles an integer tag between 0 and 1.
class BoolBut : public But {
 public:
  SSlave<Tag> tag;
  BoolBut(const char* name, Tag& tag, const Vec2<int>& pos);
  ~BoolBut() override;
  bool CalcState() const override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
};

// Toggles a double tag between 0.0 and 1.0.
class DblBoolBut : public But {
 public:
  SSlave<Tag> tag;
  DblBoolBut(const char* name, Tag& tag, const Vec2<int>& pos);
  ~DblBoolBut() override;
  bool CalcState() const override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
};

// Sets an integer tag to its choice; on while the tag holds it.
class ChoiceBut : public But {
 public:
  int32_t choice;
  SSlave<Tag> tag;
  ChoiceBut(const char* name, Tag& tag, int choice, const Vec2<int>& pos);
  ~ChoiceBut() override;
  bool CalcState() const override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
};

// Steps an integer tag through its names, the caption showing the current one. A value outside
// the names (the options file may hold any) is read wrapped into their range.
class PopChoiceBut : public But {
 public:
  Container<DynamicString<char> > names;
  SSlave<Tag> tag;
  PopChoiceBut(const Container<DynamicString<char> >& names, Tag& tag, const Vec2<int>& pos);
  ~PopChoiceBut() override;
  bool CalcState() const override { return false; }
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
  const char* Name() const override;

 private:
  // The tag's value wrapped into 0 … count - 1; -1 without names.
  int Index() const;
};

// Raises an integer tag by one up to max; on at max.
class IncrBut : public But {
 public:
  int32_t max;
  SSlave<Tag> tag;
  IncrBut(const char* name, Tag& tag, int max, const Vec2<int>& pos);
  ~IncrBut() override;
  bool CalcState() const override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
};

// Lowers an integer tag by one down to min; at min it clears the second tag instead, when there
// is one. On at min.
class DecrBut : public But {
 public:
  int32_t min;
  SSlave<Tag> tag;
  SSlave<Tag> second;
  DecrBut(const char* name, Tag& tag, SSlave<Tag> second, int min, const Vec2<int>& pos);
  ~DecrBut() override;
  bool CalcState() const override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;
};

// Takes over the principal axis of the view it is pressed in; shows the axis name while the tag's
// axis is the view's, else "Set". Principal views only.
class PAxisBut : public But {
 public:
  bool state = false;  // as computed by the last Draw
  SSlave<Tag> tag;
  PAxisBut(Tag& tag, const Vec2<int>& pos);
  ~PAxisBut() override;
  bool CalcState() const override { return state; }
  void Draw(Viewport& vp, const BBox2D<double>& group) override;
  bool MouseDown(BEvent& e, const BBox2D<double>& group) override;

  // "Right", "Top", "Front", "Left", "Bottom", "Back", then "" for 6 and 7; any value is taken
  // modulo 8 into 0 … 7.
  static const char* AxisName(int value);
};

class ButGroup : public Container<But> {
 public:
  SMaster<ButGroup> self{this};
  e_ButGrpType type;
  e_Cage9 anchor;  // where on the reference box the group is attached
  e_Cage9 pivot;   // the point of the group's own box that sits on the anchor
  Vec2<int> offset;  // pixels, added to the anchor
  bool visible = true;
  bool hovered = false;
  bool pressed = false;

  ButGroup(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset);
  ButGroup(const ButGroup&) = delete;
  ButGroup& operator=(const ButGroup&) = delete;
  ~ButGroup() override;
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ButGroup>* ThisSMC() const { return &self; }
  virtual const SSlave<ButGroup>* ThisSLC() const { return &self; }
  virtual SMaster<ButGroup>* ThisSM() { return &self; }
  virtual SSlave<ButGroup>* ThisSL() { return &self; }

  // Takes the button; answers it.
  But& AddBut(But* button, int step);
  // The group's box in the view; false without buttons or without its reference box.
  bool CalcVptBox(BBox2D<double>& out, const Viewport& vp, SSlave<BTool> tool);
  void Draw(Viewport& vp, SSlave<BTool> tool);
};

class Buttons {
 public:
  SMaster<Buttons> self{this};
  SSlave<BTool> tool;
  Container<ButGroup> groups;
  SSlave<ButGroup> first;
  bool hovered = false;
  bool pressed = false;

  // The first group sits at the viewport's (max x, min y) corner, moved by the options' corner
  // offset, and grows towards smaller x and larger y.
  explicit Buttons(SSlave<BTool> tool);
  Buttons(const Buttons&) = delete;
  Buttons& operator=(const Buttons&) = delete;
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Buttons>* ThisSMC() const { return &self; }
  virtual const SSlave<Buttons>* ThisSLC() const { return &self; }
  virtual SMaster<Buttons>* ThisSM() { return &self; }
  virtual SSlave<Buttons>* ThisSL() { return &self; }
  virtual ~Buttons();

  ButGroup& AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, const Vec2<int>& offset);
  void Draw(Viewport& vp);
  int MouseHover(BEvent& e);
  int MouseDown(BEvent& e);
  int MouseUp(BEvent& e);
  int MouseMove(BEvent& e);
  // Clears the hovered flags of the set, its groups and their buttons.
  void UnHover();
  // Clears the pressed flags of the set, its groups and their buttons.
  void Up();

  // Whether "ButtonsEnabled" is on (1 when the options tree is missing).
  static bool IsEnabled();
};

// The work-plane buttons of a construction tool: the index of the one the last press took.
class BButGroup {
 public:
  SMaster<BButGroup> self{this};
  int32_t selected = -1;
  Container<UcsBut> buttons;

  BButGroup();
  BButGroup(const BButGroup&) = delete;
  BButGroup& operator=(const BButGroup&) = delete;
  virtual ~BButGroup();
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<BButGroup>* ThisSMC() const { return &self; }
  virtual const SSlave<BButGroup>* ThisSLC() const { return &self; }
  virtual SMaster<BButGroup>* ThisSM() { return &self; }
  virtual SSlave<BButGroup>* ThisSL() { return &self; }

  // The first button that takes the press becomes the selected one (true); with none, -1 (false).
  bool MouseDownButton(BEvent& e);
};
