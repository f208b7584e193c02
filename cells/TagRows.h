#pragma once
// Cells declare their tags as one table of rows (name, value class, first value, option mark);
// building the tags, restoring the defaults and finding a tag by name walk that table. An option
// cell's rows are all its tags; an object's rows follow the tags of its base class, which keeps
// building, restoring and finding those.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "cells/LegacyTag.h"

enum e_TagRowKind : int {
  ROW_INT,         // an IntCell
  ROW_BOOL,        // a BoolCell
  ROW_DBL,         // a DblCell or a kind of it (distance, angle), set through Ini
  ROW_ENUM,        // an enumeration cell, stored directly
  ROW_NODE,        // a node with its own values and defaults
  ROW_NODE_FIRST,  // a node whose first tag (an integer or a double) takes this row's value after the
                   // node's own defaults
  ROW_TEXT,        // a text that the defaults leave as it is
  ROW_KEEP,        // a value as its maker makes it, which the defaults leave as it is
  ROW_NODE_TYPED,  // a node whose first tag (its type) takes this row's value when made and again before
                   // the node's own defaults, the tag left unmarked
  ROW_EXTAG,       // an external tag, unlinked until its owner binds it; no value, no defaults
};

struct s_TagRow {
  const char* name;
  e_TagRowKind kind;
  Cell* (*create)();
  double value;
  bool opt;  // an option tag: marked with everything below it
};

// The maker of a row whose value the owner's AllocTags builds itself.
inline Cell* NoRowCell() { return nullptr; }

// The maker of a row whose value T::Create makes (whatever pointer it answers).
template <class T>
Cell* RowCellOf() {
  return T::Create();
}

// Appends the tags the node lacks: rows from its tag count up to n - 1.
void AllocTagRows(HCell& node, const s_TagRow* rows, int n);
// Row i's tag back to its first value; a value set marks the tag dirty.
void DefaultTagRow(HCell& node, const s_TagRow* rows, int i);
// Every row from the last to the first.
void DefaultTagRows(HCell& node, const s_TagRow* rows, int n);
// The index of the row named exactly name, or -1.
int FindTagRow(const s_TagRow* rows, int n, const char* name);

// A class's own tags after those of its base class: row i is tag first + i. The older forms of
// its tags, when it reads any, are listed with them.
struct s_TagRows {
  const s_TagRow* rows;
  int first;  // the base class's tag count
  int count;
  const s_LegacyTagDesc* legacy = nullptr;
  int legacyCount = 0;
};

// The rows of a class whose own tags are First .. End - 1, one row each, with its legacy table if
// any.
template <int First, int End, int N>
constexpr s_TagRows TagRowsAfter(const s_TagRow (&rows)[N], const s_LegacyTagDesc* legacy = nullptr,
                                 int legacyCount = 0) {
  static_assert(End - First == N, "one row per own tag");
  return {rows, First, N, legacy, legacyCount};
}

// Appends the own tags the node lacks, once it holds its base's tags.
void AllocTagRows(HCell& node, const s_TagRows& own);
// The own tags from the last to the first (the base's are left to the base).
void DefaultTagRows(HCell& node, const s_TagRows& own);
// The own tag at index tag back to its row's default; any other index is left alone.
void DefaultTagRow(HCell& node, const s_TagRows& own, int tag);
// The tag index of the own row named exactly name, or -1.
int FindTagRow(const s_TagRows& own, const char* name);

// An option cell whose tags are rows of a table, TAG_* naming them in order.
#define KELBO_TAG_ROWS_OPT_CELL(Class, Key, ...)     \
  class Class : public HCell {                       \
   public:                                           \
    static constexpr unsigned long long SKEY = Key;  \
    enum { __VA_ARGS__, TAG_COUNT };                 \
    Class();                                         \
    ~Class() override;                               \
    void AllocTags() override;                       \
    void DefaultTags() override;                     \
    static int StatTagFind(const char* name);        \
    KELBO_CELL_KEYS_DECL()                           \
  };

// Its members over the rows (a table of TAG_COUNT rows).
#define KELBO_TAG_ROWS_OPT_DEF(Class, rows)                                    \
  Class::Class() { AllocTags(); }                                             \
  Class::~Class() {}                                                          \
  KELBO_CELL_KEYS_DEF(Class, HCell)                                           \
  void Class::AllocTags() { AllocTagRows(*this, rows, TAG_COUNT); }           \
  void Class::DefaultTags() { DefaultTagRows(*this, rows, TAG_COUNT); }       \
  int Class::StatTagFind(const char* name) { return FindTagRow(rows, TAG_COUNT, name); }

// An object's tag members over its own rows (own: an s_TagRows), the base's tags first: the base
// builds its tags, then the rows follow; the rows' defaults, then the base's. The _BUILD forms
// leave finding a tag by name to the class.
#define KELBO_TAG_ROWS_OBJ_BUILD_DECL() \
  void AllocTags() override;            \
  void DefaultTags() override;

#define KELBO_TAG_ROWS_OBJ_BUILD_DEF(Class, Base, own) \
  KELBO_TAG_ROWS_OBJ_ALLOC_DEF(Class, Base, own)       \
  KELBO_TAG_ROWS_OBJ_DEFAULTS_DEF(Class, Base, own)

// Each half alone, for a class that writes the other itself.
#define KELBO_TAG_ROWS_OBJ_ALLOC_DEF(Class, Base, own) \
  void Class::AllocTags() {                            \
    if (tags.count < (own).first) Base::AllocTags();   \
    AllocTagRows(*this, own);                          \
  }

#define KELBO_TAG_ROWS_OBJ_DEFAULTS_DEF(Class, Base, own) \
  void Class::DefaultTags() {                             \
    DefaultTagRows(*this, own);                           \
    Base::DefaultTags();                                  \
  }

// With the name lookup: a name not among the rows is the base's to find.
#define KELBO_TAG_ROWS_OBJ_DECL()  \
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()  \
  static int StatTagFind(const char* name);

#define KELBO_TAG_ROWS_OBJ_DEF(Class, Base, own) \
  KELBO_TAG_ROWS_OBJ_BUILD_DEF(Class, Base, own) \
  KELBO_TAG_ROWS_OBJ_FIND_DEF(Class, Base, own)

#define KELBO_TAG_ROWS_OBJ_FIND_DEF(Class, Base, own) \
  int Class::StatTagFind(const char* name) {          \
    const int i = FindTagRow(own, name);              \
    return i >= 0 ? i : Base::StatTagFind(name);      \
  }

// The lookups of an object's older tag forms in its rows' legacy table.
#define KELBO_TAG_ROWS_LEGACY_DECL()                                                 \
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override; \
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;

#define KELBO_TAG_ROWS_LEGACY_DEF(Class, own)                                                             \
  int Class::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {                \
    return LegacyTagFindFnc((own).legacy, (own).legacyCount, version, name, false, 0, maxDelta);        \
  }                                                                                                     \
  int Class::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key,        \
                                       double maxDelta) {                                               \
    return LegacyTagFindFnc((own).legacy, (own).legacyCount, version, name, true, key, maxDelta);       \
  }
