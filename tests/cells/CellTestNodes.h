#pragma once
// Small node classes for the cell tree tests, with their registration.

#include "cells/Crc64.h"
#include "cells/EnumICell.h"
#include "cells/HCell.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "plugin/RegisterAllCells.h"
#include "tests/cells/CellEq.h"

namespace celltest {

// A node with the tags "A" (IntCell), "B" (DblCell) and "C" (StringCell).
class TestNode : public HCell {
 public:
  static unsigned long long Key() {
    static const unsigned long long k = Crc64("TestNode");
    return k;
  }
  TestNode() { AllocTags(); }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return HCell::SKEY; }
  const char* CellName() const override { return "TestNode"; }
  void AllocTags() override {
    if (tags.count) return;
    AddTag("A", new IntCell());
    AddTag("B", new DblCell());
    AddTag("C", new StringCell());
  }
  Tag& T(int i) { return *TagAt(i); }
  template <class V>
  V& Val(int i) {
    return *static_cast<V*>(TagAt(i)->value.object);
  }
  static Cell* Create() { return new TestNode(); }
  static unsigned long long BaseCellSKeyStat() { return HCell::SKEY; }
};

// A node whose class accepts no children.
class ClosedNode : public HCell {
 public:
  static unsigned long long Key() {
    static const unsigned long long k = Crc64("ClosedNode");
    return k;
  }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return HCell::SKEY; }
  bool IsConnectable(unsigned long long) override { return false; }
  static Cell* Create() { return new ClosedNode(); }
};

// An enumeration of three items.
class TestEnum : public EnumICell {
 public:
  int value = -1;
  static unsigned long long Key() {
    static const unsigned long long k = Crc64("TestEnum");
    return k;
  }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return EnumICell::SKEY; }
  int Int() const override { return value; }
  int& IntM() override { return value; }
  const int* IntP() const override { return &value; }
  int* IntMP() override { return &value; }
  int Count() const override { return 3; }
  static Cell* Create() { return new TestEnum(); }
};

// A value class derived from IntCell, as the parameter cells are.
class DerivedInt : public IntCell {
 public:
  static unsigned long long Key() {
    static const unsigned long long k = Crc64("DerivedInt");
    return k;
  }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return IntCell::SKEY; }
  static Cell* Create() { return new DerivedInt(); }
};

inline unsigned long long BaseIsHCell() { return HCell::SKEY; }
inline unsigned long long BaseIsEnum() { return EnumICell::SKEY; }
inline unsigned long long BaseIsInt() { return IntCell::SKEY; }

// A fresh class table with the program's classes and the test classes.
inline void StartupWithTestCells() {
  StartupProgramTables();
  Cell::RegisterCell(TestNode::Key(), &TestNode::Create, &BaseIsHCell);
  Cell::RegisterCell(ClosedNode::Key(), &ClosedNode::Create, &BaseIsHCell);
  Cell::RegisterCell(TestEnum::Key(), &TestEnum::Create, &BaseIsEnum);
  Cell::RegisterCell(DerivedInt::Key(), &DerivedInt::Create, &BaseIsInt);
}

}  // namespace celltest
