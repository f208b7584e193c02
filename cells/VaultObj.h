#pragma once
// A recorded test case of one NURBS edit run: the edit's class key and tolerance, its options and
// selection cells, the object it was applied to and the object it produced. The case owns its
// cells; its stream is the fixed 36-byte head, the parts travel in files of their own.

#include <cstdint>
#include <type_traits>

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/SObject.h"
#include "foundation/system/SysIO.h"
#include "foundation/text/Path.h"

// The result of replaying a case.
enum e_VaultResult : int {
  VAULT_NO_COMPARE = -1,  // the edit ran, nothing was compared
  VAULT_EQUAL = 0,        // the output equals the expected one within the tolerance
  VAULT_DIFFERS = 1,
};

// The case files of a case folder.
constexpr char const* VAULT_OBJ_FILE = "vault_obj.cell";
constexpr char const* VAULT_OPT_FILE = "opt.hcell";
constexpr char const* VAULT_SEL_FILE = "sel.cell";
constexpr char const* VAULT_IN_FILE = "scene_in.nurbs";
constexpr char const* VAULT_OUT_FILE = "scene_out.nurbs";

// The vault's own join: "/" between folder and name unless the folder text is empty or ends in "/".
Path<char> VaultJoin(const Path<char>& folder, const char* name);

class VaultObj : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x7b8cb35be497cedcull;  // "VaultObj"

  int32_t noCompare = 0;  // non-zero: a test runs the edit but compares nothing
  double tolerance = 0;   // the comparison tolerance, also handed to the edit
  unsigned long long toolKey = 0;
  unsigned long long optKey = 0;  // 0 when the case has no options
  unsigned long long selKey = 0;  // 0 when the case has no selection
  Path<char> path;                // the case folder; empty until loaded
  SObject<Cell> opt;
  SObject<Cell> sel;
  SObject<Cell> sceneIn;
  SObject<Cell> sceneOut;
  SObject<Cell> testTool;  // the edit made by the last test

  VaultObj() = default;
  // Takes the four cells over; any may be null.
  VaultObj(double tolerance, unsigned long long toolKey, Cell* opt, Cell* sel, Cell* sceneIn, Cell* sceneOut);
  VaultObj(const VaultObj&) = delete;
  VaultObj& operator=(const VaultObj&) = delete;
  ~VaultObj() override;

  // noCompare, tolerance, toolKey, optKey, selKey as raw little-endian bytes: 36 in all.
  bool Export(MemBlockWriter& writer) const override;
  // The same fields; false when the data ends early. The version is not looked at.
  bool Import(MemBlockReader& reader, double version) override;
  // Writes the case files into folder; an existing folder asks io first (Cancel: false, nothing
  // written). False also when any file could not be written; the others are written still.
  bool Save(const Path<char>& folder, SysIO& io) const;
  // Reads the four part files of folder, each independently: a part that does not read stays
  // empty. N is the objects' class. False when a part file exists but does not read (damaged
  // names the first such file when given).
  template <class N>
  bool Load(const Path<char>& folder, Path<char>* damaged = nullptr);
  // The case of folder, or null when its case cell is no regular file that imports as exactly
  // one chunk. damaged (when given) names a file that exists but does not read: the case cell
  // (no case then), or the first part file (that part stays empty); it stays empty otherwise.
  template <class N>
  static VaultObj* Open(const Path<char>& folder, Path<char>* damaged = nullptr);
  // Replays the case with a new edit of class toolKey, which must be a kind of E, and compares
  // its output with sceneOut; deviation gets the largest deviation found.
  template <class E>
  e_VaultResult RunTest(double& deviation);

  KELBO_CELL_KEYS_DECL()

 private:
  // file holds exactly one chunk and cell imports its body.
  static bool ReadPart(const Path<char>& file, Cell& cell);
};

template <class N>
bool VaultObj::Load(const Path<char>& folder, Path<char>* damaged) {
  path = folder;
  bool whole = true;
  const auto read = [&](SObject<Cell>& part, Cell* cell, const char* name) {
    part.ResetObj();
    const Path<char> file = VaultJoin(folder, name);
    if (cell && ReadPart(file, *cell)) {
      part.object = cell;
      return;
    }
    // An options class this program does not know is no fault of the file.
    const bool made = cell != nullptr;
    delete cell;
    if (made && whole && SysIO::IsFile(file.Text())) {
      whole = false;
      if (damaged) *damaged = file;
    }
  };
  if (optKey) read(opt, Cell::CreateByKey(optKey), VAULT_OPT_FILE);
  if (selKey) read(sel, Cell::CreateByKey(selKey), VAULT_SEL_FILE);
  read(sceneIn, new N(), VAULT_IN_FILE);
  if (sceneIn.object) static_cast<N*>(sceneIn.object)->AllocPntTopo();
  read(sceneOut, new N(), VAULT_OUT_FILE);
  return whole;
}

template <class N>
VaultObj* VaultObj::Open(const Path<char>& folder, Path<char>* damaged) {
  auto* c = new VaultObj();
  const Path<char> file = VaultJoin(folder, VAULT_OBJ_FILE);
  if (!ReadPart(file, *c)) {
    if (damaged && SysIO::IsFile(file.Text())) *damaged = file;
    delete c;
    return nullptr;
  }
  c->template Load<N>(folder, damaged);
  return c;
}

// A case folder is outside bytes: only a kind of E is run. The object's type decides, not the
// key's registered base, which for the join edit is Cell.
template <class E>
e_VaultResult VaultObj::RunTest(double& deviation) {
  testTool.ResetObj();
  Cell* made = Cell::CreateByKey(toolKey);
  E* kind = dynamic_cast<E*>(made);
  if (!kind) {
    delete made;
    return VAULT_DIFFERS;
  }
  testTool.object = made;
  E& edit = *kind;
  if (opt.object) edit.Processing(*opt.object);
  if (sel.object) edit.Processing(*sel.object);
  if (sceneIn.object) edit.Processing(*sceneIn.object);
  edit.tol = tolerance;
  edit.Alloc();
  if (noCompare != 0) return VAULT_NO_COMPARE;
  using N = std::remove_pointer_t<decltype(edit.OutNurbs())>;
  N* out = edit.OutNurbs();
  if (!sceneOut.object || !out) {
    deviation = 0;
    return VAULT_DIFFERS;
  }
  return out->IsEqualErrThresh(deviation, *static_cast<const N*>(sceneOut.object), tolerance) ? VAULT_EQUAL
                                                                                             : VAULT_DIFFERS;
}
