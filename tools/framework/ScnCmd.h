#pragma once
// Scene commands: the commands that modify the scene's selected nodes and name the modification
// (cleanup, collapse, convert), and the grid switch of the snap options.

#include "cells/CellDecl.h"
#include "cells/Cmd.h"

class ScnCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0x5f3c9b090aedec44ull;  // "ScnCmd"

  ~ScnCmd() override;
  // Only ModifyScene acts.
  void Execute(Scene& scene) override;
  // Always enabled, never shown active.
  bool IsEnabled() override;
  bool IsActive() override;
  // Modifies the scene's selected nodes; answers the modification's name.
  virtual const char* ModifyScene(Scene& scene) = 0;
  KELBO_CELL_KEYS_DECL()
};

class CleanupCmd : public ScnCmd {
 public:
  static constexpr unsigned long long SKEY = 0xebebb3a85aec861dull;  // "CleanupCmd"

  ~CleanupCmd() override;
  const char* ModifyScene(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};

class CollapseCmd : public ScnCmd {
 public:
  static constexpr unsigned long long SKEY = 0x2017d92aa14224cdull;  // "CollapseCmd"

  ~CollapseCmd() override;
  const char* ModifyScene(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};

class ConvertCmd : public ScnCmd {
 public:
  static constexpr unsigned long long SKEY = 0xb16f4c9b3d68f216ull;  // "ConvertCmd"

  ~ConvertCmd() override;
  const char* ModifyScene(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};

// Toggles the snap options' grid; enabled while the work plane is Auto or Fix.
class GridCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0xc7d1683ff4e9eb17ull;  // "GridCmd"

  ~GridCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // The scene is not used.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};
