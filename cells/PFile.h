#pragma once
// PFile: the cell naming one preset file of a tool list: the folder that holds it, its file name
// and its library type. A node without tags of its own; it answers the keys of HCell.

#include "cells/HCell.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/LibDesc.h"

class PFile : public HCell {
 public:
  DynamicString<char> directory;  // the last folder of the file's path
  DynamicString<char> name;
  e_LibType type = e_LibType(-1);

  PFile();
  PFile(const char* directory, const char* name, e_LibType type);
  ~PFile() override;

  // Equal types and both texts equal by IsEqual.
  bool operator==(const PFile& other) const;
  using HCell::operator==;
};
