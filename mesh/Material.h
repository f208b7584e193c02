#pragma once
// Materials of the mesh model: BMaterial is a string cell whose text is the material's name,
// with a colour; CMaterial is the item of material lists. The stream form is the name's string
// form followed by the colour as three doubles.

#include "cells/ValueCells.h"
#include "math/Vec.h"

class BMaterial : public StringCell {
 public:
  Vec3<double> colour;

  ~BMaterial() override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  // A new equal material, owned by the caller.
  BMaterial* Clone() const;
  // Equal names and colours.
  bool IsEqual(const BMaterial& other) const;
};

class CMaterial : public BMaterial {
 public:
  ~CMaterial() override;
  CMaterial* Clone() const;
};
