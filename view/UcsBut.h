#pragma once
// A tool button drawn in the tool's work plane that toggles or sets an integer tag. Its
// placement, drawing and press actions come with the tools that place such buttons; until a
// button has a place it takes no press.

#include "foundation/containers/SMaster.h"

class BEvent;

class UcsBut {
 public:
  SMaster<UcsBut> self{this};

  UcsBut() = default;
  UcsBut(const UcsBut&) = delete;
  UcsBut& operator=(const UcsBut&) = delete;
  virtual ~UcsBut() {}

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<UcsBut>* ThisSMC() const { return &self; }
  virtual const SSlave<UcsBut>* ThisSLC() const { return &self; }
  virtual SMaster<UcsBut>* ThisSM() { return &self; }
  virtual SSlave<UcsBut>* ThisSL() { return &self; }

  // True when the press lies on the button and its action ran.
  virtual bool MouseDown(BEvent& e) { return false; }
};
