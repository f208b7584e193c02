#pragma once
// ShinglesPreset: the shingle roof preset (".psr" files of library type 10): the tool list of
// shingle shapes, two switches and fourteen numbers that say how shingles are laid. Its file is
// a "version" line (1 or 2), the tool list in that block version, the flags (version 2 only) and
// the numbers, one a line. ShinglesPresetCell is the same switches and numbers as tags.

#include <cstdint>

#include "cells/TagRows.h"
#include "tools/library/ParamPreset.h"

class ShinglesPreset : public ParamPreset {
 public:
  static constexpr int32_t FLAG_SCALING = 1;         // shingles may be stretched to fit
  static constexpr int32_t FLAG_OVERLAY_Y_FIX = 2;   // keep OverlayY between rows
  static constexpr int NUMBER_COUNT = 14;

  int32_t flags = 0;
  double OverlayX = 0, DriftX = 0, OverhangX = 0, OverlayY = 0, OverhangY = 0, OverlayTop = 0,
         OverhangTop = 0, OffsetTop = 0, OverlaySlope = 0, OffsetSlope = 0, OverlayBarge = 0,
         OverhangBarge = 0, OffsetBarge = 0, InnerOffset = 0;

  ShinglesPreset();
  ~ShinglesPreset() override;

  // Fails and changes nothing when any line cannot be read, or for a version other than 1 and 2.
  bool LoadFile(const char* root, const char* folder, const char* file) override;
  bool SaveFile(const char* path) override;
  void Reset() override;
  // Takes the tool list and, from a ShinglesPreset, the flags and the numbers.
  void Copy(ParamPreset* other) override;
  using ParamPreset::Copy;

  // The content after the file is open; false and unchanged on any failure.
  bool LoadStream(FILE* f);

  // Number i (0 OverlayX .. 13 InnerOffset), in file order.
  double& Number(int i);
  double Number(int i) const { return const_cast<ShinglesPreset*>(this)->Number(i); }
  bool Scaling() const { return (flags & FLAG_SCALING) != 0; }
  bool OverlayYFix() const { return (flags & FLAG_OVERLAY_Y_FIX) != 0; }
};

// The switches and numbers of a preset as the tags of the shingles object.
class ShinglesPresetCell : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xbf89f0a188b04baaull;
  enum {
    TAG_SCALING, TAG_OVERLAY_Y_FIX, TAG_OVERLAY_X, TAG_DRIFT_X, TAG_OVERHANG_X, TAG_OVERLAY_Y, TAG_OVERHANG_Y,
    TAG_OVERLAY_TOP, TAG_OVERHANG_TOP, TAG_OFFSET_TOP, TAG_OVERLAY_SLOPE, TAG_OFFSET_SLOPE, TAG_OVERLAY_BARGE,
    TAG_OVERHANG_BARGE, TAG_OFFSET_BARGE, TAG_INNER_OFFSET, TAG_COUNT
  };

  ShinglesPresetCell();
  ~ShinglesPresetCell() override;
  void AllocTags() override;
  void DefaultTags() override;
  static int StatTagFind(const char* name);
  KELBO_CELL_KEYS_DECL()

  // The tag values into p's flags and numbers; nothing else of p changes, no tag is marked.
  void Export(ShinglesPreset& p) const;
  // p's flags and numbers into the tags, each tag marked dirty first.
  void Import(const ShinglesPreset& p);
  using HCell::Export;
  using HCell::Import;
};
