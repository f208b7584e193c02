#pragma once
// The options tree: one gate cell for the plug-in's lifetime whose tags hold the global settings
// and the option tags that remember tool settings between uses. Made directly; a stream that
// names its key gets a plain gate cell.

#include "cells/GCell.h"
#include "foundation/containers/SObject.h"

class GlobalOpt;

class Opt : public GCell {
 public:
  static constexpr unsigned long long SKEY = 0xb6b7589b51233f08ull;  // "Opt"
  enum { TAG_GLOBAL = 0 };

  Opt();
  ~Opt() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;

  // The global options (tag "Global"), or null.
  GlobalOpt* Global() const;

  static unsigned long long BaseCellSKeyStat();
};

// The one options tree; filled at start-up, emptied at shut-down.
extern SObject<Opt> g_opt;

