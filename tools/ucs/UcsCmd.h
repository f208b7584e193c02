#pragma once
// Command cells that switch the work-plane mode of the snap options: each toggles its own mode
// against Off.

#include "cells/CellDecl.h"
#include "cells/Cmd.h"

class AutoUcsCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0xf678e450527ccf98ull;  // "AutoUcsCmd"

  ~AutoUcsCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // Auto becomes Off, every other mode Auto; the scene is not used.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};

class FixUcsCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0xca19241c1d7004adull;  // "FixUcsCmd"

  ~FixUcsCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // Fix becomes Off, every other mode Fix; the scene is not used.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};
