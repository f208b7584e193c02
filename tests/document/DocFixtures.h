#pragma once
// Shared pieces of the document tests: the class table started per test, a tool that records
// which mouse operation ran, and a choice or object that owns such a tool.

#include <gtest/gtest.h>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/Choice.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "tools/framework/BTool.h"

namespace doctest {

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupCellTables();
    StartupGCellTable();
  }
  void TearDown() override {
    ShutdownGCellTable();
    ShutdownCellTables();
  }
};

// Answers 10 + the operation: 0 down, 1 up, 2 move, 3 hover.
template <class Base>
class RecordingTool : public Base {
 public:
  int calls = 0;
  int last = -1;
  int MouseDown(BEvent&, Scene&) override { return Note(0); }
  int MouseUp(BEvent&, Scene&) override { return Note(1); }
  int MouseMove(BEvent&, Scene&) override { return Note(2); }
  int MouseHover(BEvent&) override { return Note(3); }
  bool CalcToolCSys(CSys<double>& out) override { return Base::CalcToolCSys(out); }
  bool IsPhased() const override { return Base::IsPhased(); }

 private:
  int Note(int op) {
    ++calls;
    last = op;
    return 10 + op;
  }
};

// A choice (or an object) with a tool of its own, whose suggestion rules are set by the test.
template <class Base>
class ToolChoice : public Base {
 public:
  using Base::Base;
  BTool* tool = nullptr;
  bool necessary = false;
  bool IsTool() const override { return tool != nullptr; }
  const BTool* Tool() const override { return tool; }
  BTool* ToolM() override { return tool; }
  bool IsSuggestNecessary() const override { return necessary; }
};

}  // namespace doctest
