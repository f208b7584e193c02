#pragma once
// The drag-and-drop file: cells dragged between windows or host processes travel as a chunk file
// "drag_drop.kelbo" in the user's settings folder of the host version. One cell goes as one
// chunk; a node tree goes as a gate cell with the copied tree as its child.

#include <cstdint>
#include <cstdio>

#include "cells/CellDecl.h"
#include "cells/VirtualGate.h"
#include "foundation/containers/SObject.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/text/Path.h"

class HCell;

constexpr char DRAG_DROP_FILE_NAME[] = "drag_drop.kelbo";

// All keys of this class are equal: there is one drag-and-drop gate.
class DragDropGateKey : public GateKey {
 public:
  static constexpr unsigned long long SKEY = 0xe0452510142f755dull;  // "DragDropGateKey"
  ~DragDropGateKey() override;
  unsigned long long GateNameShortKey() const override;
  KELBO_CELL_KEYS_DECL()
};

class DragDropGate : public VirtualGate {
 public:
  static constexpr unsigned long long SKEY = 0x98d0bdcef3b03e92ull;  // "DragDropGate"
  static DragDropGateKey s_key;

  FILE* file = nullptr;
  int32_t mode = -1;  // -1 closed, 0 reading, 1 writing
  bool failed = false;  // a write did not reach the file: the close drops it
  Path<char> openPath;
  s_FileGateWrite pending;  // while writing: how the file at openPath is replaced on close

  DragDropGate() = default;
  DragDropGate(const DragDropGate&) = delete;
  DragDropGate& operator=(const DragDropGate&) = delete;
  ~DragDropGate() override;

  void IniKey(const GateKey& key) override;
  bool Open(e_RW mode) override;
  bool Close() override;
  bool Abort() override;
  bool Write(const void* data, unsigned long long size) override;
  bool Read(void* data, unsigned long long size) override;
  bool IsOpen() const override;
  const GateKey& Key() const override;
  KELBO_CELL_KEYS_DECL()

  // The settings folder of the host version (not created), "/", "drag_drop.kelbo".
  static void GetPath(Path<char>& path);
  // True when the file exists and is not empty; false while this gate has it open.
  bool IsData();
  // A node is written with its whole tree under an unregistered gate cell, so the gate-cell
  // table stays as it is; any other cell as one chunk of version 0. The gate is closed after.
  bool WriteCell(const Cell& cell);
  // A file of exactly one chunk: the cell made by its key reads the data. A node is refused,
  // as result could not own it. On failure result holds a plain Cell.
  bool ReadCell(SMaster<Cell>& result);
  // A dragged tree: rebuilt under a temporary unregistered gate cell, whose first child goes to
  // result. False, result unchanged, for anything else.
  bool ReadTree(SObject<HCell>& result);
};

