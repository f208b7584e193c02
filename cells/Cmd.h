#pragma once
// Command cells: stateless cells that stand for one action on the scene, with an enabled and an
// active state, so that an interface element can show and run them. Made by class key only.

#include "cells/Cell.h"

class Scene;

class Cmd : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x00799e0757cf8157ull;  // "Cmd"

  ~Cmd() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // The command can run now.
  virtual bool IsEnabled() = 0;
  // The command's on/off state.
  virtual bool IsActive() = 0;
  virtual void Execute(Scene& scene);

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};
