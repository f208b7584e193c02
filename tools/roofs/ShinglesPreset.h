#pragma once
// ShinglesPreset: the shingle roof preset (".psr" files of library type 10). Its file is a
// "version" line (1 or 2) followed by the tool list of shingle shapes in that block version.

#include "tools/library/ParamPreset.h"

class ShinglesPreset : public ParamPreset {
 public:
  ShinglesPreset();
  ~ShinglesPreset() override;

  // Fails and changes nothing when any line cannot be read.
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  bool SaveFile(const char* path) override;
  void Reset() override;
  void Copy(ParamPreset* other) override;
  using ParamPreset::Copy;

  // The content after the file is open; false and unchanged on any failure.
  bool LoadStream(FILE* f);
};
