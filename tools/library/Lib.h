#pragma once
// The shape library browser: the system-wide tree of the libraries under the preset root. Its
// tag "PresetPath" links the global options' preset folder, so a change of the folder marks the
// tree dirty. One tree lives in g_lib; it is replaced whenever the preset root changes.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

class Tag;

class Lib : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x4351ca20ccc1ab52ull;  // "Lib"
  enum { TAG_PRESET_PATH = 0 };

  // The tag, unlinked.
  Lib();
  // The tag, linked to presetPath.
  explicit Lib(Tag& presetPath);
  ~Lib() override;
  KELBO_CELL_KEYS_DECL()

  // Links the tag to presetPath, first leaving the tag it linked before.
  void SetPresetPath(Tag& presetPath);
  // A new tree over presetPath takes the place of the one in g_lib, which is destroyed.
  static void ReplaceGlobal(Tag& presetPath);
};

extern SObject<Lib> g_lib;
