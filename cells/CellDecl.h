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

// The destructor with the trio and the factory, for a value cell declared with
// KELBO_VALUE_CELL_DECL.
#define KELBO_VALUE_CELL_KEYS_DEF(Class, Base) \
  Class::~Class() {}                           \
  KELBO_CELL_KEYS_DEF(Class, Base)

// Copy, message and Ini of a value cell whose value assigns as a whole: a message hands over its
// value only when it is a kind of this class.
#define KELBO_VALUE_CELL_TAKE_DEF(Class, ArgType)                                                   \
  void Class::Copy(const Cell& other) { value = static_cast<const Class&>(other).value; }          \
  SSlave<Cell> Class::Processing(const Cell& message) {                                            \
    if (IsKindOfKey(message.CellSKey(), Class::SKEY)) value = static_cast<const Class&>(message).value; \
    return SSlave<Cell>();                                                                         \
  }                                                                                                \
  void Class::Ini(ArgType v) { value = v; }

// Equality: the exact class, then the values by their own operator== (IEEE per component).
#define KELBO_VALUE_CELL_EQ_DEF(Class)                                                       \
  bool Class::operator==(const Cell& other) const {                                          \
    return CellSKey() == other.CellSKey() && value == static_cast<const Class&>(other).value; \
  }

// An option cell whose tags are not declared yet: a node of its class with no tags, so a stream
// holding its entry loads and saves cleanly. Base is the parent class (HCell or an option cell).
#define KELBO_OPT_CELL(Class, Key, Base)                 \
  class Class : public Base {                           \
   public:                                              \
    static constexpr unsigned long long SKEY = Key;     \
    ~Class() override;                                  \
    void AllocTags() override;                          \
    void DefaultTags() override;                        \
    KELBO_CELL_KEYS_DECL()                              \
  };

#define KELBO_OPT_CELL_DEF(Class, Base) \
  Class::~Class() {}                    \
  void Class::AllocTags() {}            \
  void Class::DefaultTags() {}          \
  KELBO_CELL_KEYS_DEF(Class, Base)
