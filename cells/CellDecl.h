#pragma once
// Declaration helpers for cell classes that follow the value-cell pattern: the key, parent key
// and name trio with the factory, and the full set a value cell overrides.

#define KELBO_CELL_KEYS_DECL()                           \
  unsigned long long BaseCellSKey() const override;      \
  unsigned long long CellSKey() const override;          \
  const char* CellName() const override;                 \
  static Cell* Create();                                 \
  static unsigned long long BaseCellSKeyStat();

#define KELBO_VALUE_CELL_DECL(Class)                               \
  ~Class() override;                                               \
  void Copy(const Cell& other) override;                           \
  SSlave<Cell> Processing(const Cell& message) override;           \
  bool operator==(const Cell& other) const override;               \
  bool Import(MemBlockReader& reader, double version) override;    \
  bool Export(MemBlockWriter& writer) const override;              \
  KELBO_CELL_KEYS_DECL()

// Definitions of the trio and the factory; Base is the parent class.
#define KELBO_CELL_KEYS_DEF(Class, Base)                                   \
  unsigned long long Class::BaseCellSKey() const { return Base::SKEY; }    \
  unsigned long long Class::CellSKey() const { return SKEY; }              \
  const char* Class::CellName() const { return #Class; }                   \
  Cell* Class::Create() { return new Class(); }                            \
  unsigned long long Class::BaseCellSKeyStat() { return Base::SKEY; }
