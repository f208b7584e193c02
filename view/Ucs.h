#pragma once
// The user coordinate system: the work plane of construction input, its frame (X, Y, the normal
// Z and the origin), the view type it was made for and whether it was made for the current input.
// Tags "UcsPol" (draw the polygon the plane rests on) and "Corner" (the corner of a picked
// polygon that becomes the origin). A new plane has all twelve numbers of its frame at zero.

#include "cells/HCell.h"
#include "math/CSys.h"

class Ucs : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xcdeb22547bc3bb91ull;  // "Ucs"
  enum { TAG_UCS_POL = 0, TAG_CORNER = 1 };

  int axis = -1;  // the e_PAxis view type the plane was made for; -1 never made
  CSys<double> cs{};
  bool allocated = false;  // made for the current input

  Ucs();
  // A copy is a plane made for the current input, whatever the source held.
  Ucs(const Ucs& other);
  ~Ucs() override;

  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // A new copy owned by the caller.
  Ucs* CloneUcs() const { return new Ucs(*this); }
  // The plane set from a coordinate system.
  void Alloc(const CSys<double>& c);
};
