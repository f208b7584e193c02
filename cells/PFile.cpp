/*
 * Fills the cell from two texts and a type; equality tests the type first, so differing types skip
 * both text comparisons.
 */
#include "cells/PFile.h"

PFile::PFile() {}

PFile::PFile(const char* directory, const char* name, e_LibType type) : type(type) {
  this->directory.SetString(directory);
  this->name.SetString(name);
}

PFile::~PFile() {}

bool PFile::operator==(const PFile& other) const {
  return type == other.type && directory.IsEqual(other.directory) && name.IsEqual(other.name);
}
