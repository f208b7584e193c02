#pragma once
// The options tree: one global cell for the plug-in's lifetime whose 90 children hold the global
// settings, the snap settings and the options of every tool family. Readers reach a child by its
// fixed index or by a tag path. Made directly and never entered in the global-cell table; a
// stream that names its key gets a plain global cell. It answers two messages: reset to a freshly
// built tree, and the user's choice of the presets folder.

#include "cells/CellDecl.h"
#include "cells/GCell.h"
#include "foundation/containers/SObject.h"

class GlobalOpt;
class SnapOpt;
class Tag;
struct s_TagRow;

class Opt : public GCell {
 public:
  static constexpr unsigned long long SKEY = 0xb6b7589b51233f08ull;  // "Opt"
  static constexpr int TAG_COUNT = 90;
  enum {
    TAG_GLOBAL = 0,
    TAG_SNAP_DATA = 1,
    TAG_POLYGONS_NURBS = 5,
    TAG_FREEZE_ERR = 6,
    TAG_SKETCH_COLOR = 7,
    TAG_AUTO_LOCK = 8,
    TAG_FIX = 9,
    TAG_RECT_SIZE = 10,
    TAG_ARC_SIZE = 11,
    TAG_CIRC_SIZE = 12,
    TAG_PRIM = 14,
    TAG_BOOL_OPT = 15,
    TAG_PRIM_UV = 16,
    TAG_LINE = 17,
    TAG_RECT = 18,
    TAG_ARC = 19,
    TAG_CIRC = 20,
    TAG_POL = 21,
    TAG_BOX = 22,
    TAG_CYL = 23,
    TAG_SPH = 24,
    TAG_ARCSEC = 25,
    TAG_PIPE = 26,
    TAG_PIPE_RADIUS = 27,
    TAG_UTIL_UV = 28,
    TAG_RECT_UV = 29,
    TAG_QUAD_UV = 30,
    TAG_RAND_UV = 31,
    TAG_UTIL_MODE = 32,
    TAG_MODIFY = 33,
    TAG_CUT = 34,
    TAG_MODIFY_SEG_FULL = 35,
    TAG_JOIN = 52,
    TAG_EXPLODE = 53,
    TAG_REFINE = 54,
    TAG_SOFT_EDG = 58,
    TAG_ROUND = 60,
    TAG_PROFILE = 61,
    TAG_EXTRUDE = 62,
    TAG_VAULT = 65,
    TAG_WALL = 66,
    TAG_WALL_UV = 67,
    TAG_FLOOR = 68,
    TAG_FLOOR_UV = 69,
    TAG_ROOF = 74,
    TAG_ROOF_UV = 75,
    TAG_LINE_ROOF = 78,
    TAG_NGON_ROOF = 79,
    TAG_RECT_ROOF = 80
  };

  // The children with their construction values; no defaults run.
  Opt();
  ~Opt() override;
  SSlave<Cell> Processing(const Cell& message) override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  bool Import(MemBlockReader& reader, double version) override;
  // Appends the children the tree lacks.
  void AllocTags() override;
  // Every child back to its default, from the last to the first.
  void DefaultTags() override;

  // The values of a freshly built tree copied into the children, which stay the same cells.
  void SetDefaultOpt();
  // Raises the freeze tolerance to a tenth of size; the tag is not marked dirty.
  void FreezeErrFix(double size);
  // The freeze tolerance of the one options tree; 0.05, its default, without the tree.
  static double FreezeErr();
  // The defaults of the "Vault" child.
  void VaultDefault();

  // The global options (tag "Global") and the snap options (tag "SnapData"), or null.
  GlobalOpt* Global() const;
  SnapOpt* Snap() const;
  // Child i's value; null when missing.
  Cell* ChildValue(int i) const;
  // Child i's value when it is exactly a C; null otherwise.
  template <class C>
  C* ChildAs(int i) const {
    Cell* v = ChildValue(i);
    return v && v->CellSKey() == C::SKEY ? static_cast<C*>(v) : nullptr;
  }
  // Child i's tag of the one options tree; null without the tree or the child.
  static Tag* OptTag(int i);
  // Tag i of the one tree's child when that child is exactly a C; null otherwise.
  template <class C>
  static Tag* ChildTag(int child, int i);

  // The tree's rows (TAG_COUNT of them, in tag order), given once at start-up; the table stays.
  static void SetRows(const s_TagRow* rows);
  // The index of the child named exactly name, or -1; scratch is not used.
  static int StatTagFind910(const char* name, int& scratch);
  static unsigned long long BaseCellSKeyStat();

  // Set at the end of every options load, cleared at shut-down; read by the NURBS display.
  static bool IsLoaded();
  static void SetLoaded(bool loaded);
  // Set by a load that found the tree file but could not take it (empty, short or not
  // importing) or took it without a readable "Vault" record, cleared by one that took it whole or
  // found none: a tool whose values are then defaults can say why.
  static bool IsDamaged();
  static void SetDamaged(bool damaged);
  // Whether the last import read the record of the "Vault" child; a file whose record is unread
  // (its name, key or data not readable) leaves the vault folder unknown.
  static bool TookVault();

 private:
  static bool s_loaded;
  static bool s_damaged;
  static bool s_tookVault;
  static const s_TagRow* s_rows;
};

// Messages the tree answers; plain cells without data.
class Opt_SetDefault : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xe8324d1c8fc3090bull;  // "Opt_SetDefault"
  ~Opt_SetDefault() override;
  KELBO_CELL_KEYS_DECL()
};

class Opt_SetPresetPathUser : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x884d1d9b2d03a4b7ull;  // "Opt_SetPresetPathUser"
  ~Opt_SetPresetPathUser() override;
  KELBO_CELL_KEYS_DECL()
};

extern const char* const DEFAULT_OPTIONS_LOADED_MESSAGE;

// The one options tree; filled at start-up, emptied at shut-down.
extern SObject<Opt> g_opt;

template <class C>
Tag* Opt::ChildTag(int child, int i) {
  C* c = g_opt.object ? g_opt.object->ChildAs<C>(child) : nullptr;
  return c ? c->TagAt(i) : nullptr;
}
