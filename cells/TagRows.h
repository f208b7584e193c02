#pragma once
// Option cells declare their tags as one table of rows (name, value class, first value, option
// mark); building the tags, restoring the defaults and finding a tag by name walk that table.

#include "cells/CellDecl.h"
#include "cells/HCell.h"

enum e_TagRowKind : int {
  ROW_INT,         // an IntCell
  ROW_BOOL,        // a BoolCell
  ROW_DBL,         // a DblCell or a kind of it (distance, angle), set through Ini
  ROW_ENUM,        // an enumeration cell, stored directly
  ROW_NODE,        // a node with its own values and defaults
  ROW_NODE_FIRST,  // a node whose first tag (an integer or a double) takes this row's value after the
                   // node's own defaults
  ROW_TEXT,        // a text that the defaults leave as it is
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

// Appends the tags the node lacks: rows from its tag count up to n - 1.
void AllocTagRows(HCell& node, const s_TagRow* rows, int n);
// Row i's tag back to its first value; a value set marks the tag dirty.
void DefaultTagRow(HCell& node, const s_TagRow* rows, int i);
// Every row from the last to the first.
void DefaultTagRows(HCell& node, const s_TagRow* rows, int n);
// The index of the row named exactly name, or -1.
int FindTagRow(const s_TagRow* rows, int n, const char* name);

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
