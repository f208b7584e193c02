#pragma once
// Materials of the mesh model: BMaterial is a string cell whose text is the material's name,
// with a colour; CMaterial is the item of material lists. The stream form is the name's string
// form followed by the colour as three doubles.

#include "cells/CellDecl.h"
#include "cells/ValueCells.h"
#include "math/Vec.h"

class BMaterial : public StringCell {
 public:
  static constexpr unsigned long long SKEY = 0xcaf88faa033dc926ull;  // "BMaterial"
  Vec3<double> colour{-1, -1, -1};  // no colour yet

  ~BMaterial() override;
  KELBO_CELL_KEYS_DECL()  // no factory: materials are made by their lists, never by key
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  // Name and colour; a plain string cell gives only its text, the colour stays.
  StringCell& operator=(const StringCell& other) override;
  // IsEqual; a plain string cell has no colour and is never equal to a material.
  bool operator==(const StringCell& other) const override;
  using StringCell::operator==;
  // A new equal material, owned by the caller.
  virtual BMaterial* Clone() const;
  // Equal names and exactly equal colours (a NaN component never matches).
  virtual bool IsEqual(const BMaterial& other) const;
  // The name; "" when empty.
  virtual const char* NameP() const;
};

class CMaterial : public BMaterial {
 public:
  ~CMaterial() override;
  CMaterial* Clone() const override;
};
