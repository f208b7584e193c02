#pragma once
// The gate of the system clipboard: a text cell travels as its plain text, any other cell as the
// Base64 text of a one-chunk stream, which the same program pastes back as a cell of the same
// class. Text that is no such stream is pasted as a text cell. The clipboard is reached only
// through the current window cell.

#include <cstdint>

#include "cells/CellDecl.h"
#include "cells/VirtualGate.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SMaster.h"
#include "foundation/text/DynamicString.h"

class WndGx;

class ClipboardGateKey : public GateKey {
 public:
  static constexpr unsigned long long SKEY = 0xb44cd4c7bee51364ull;  // "ClipboardGateKey"

  ~ClipboardGateKey() override;
  unsigned long long GateNameShortKey() const override;
  KELBO_CELL_KEYS_DECL()
};

class ClipboardGate : public VirtualGate {
 public:
  static constexpr unsigned long long SKEY = 0xe369951d84d39b26ull;  // "ClipboardGate"
  static ClipboardGateKey s_key;

  SSlave<WndGx> window;
  int32_t mode = -1;                  // -1 closed, 0 reading, 1 writing
  DynamicArray<unsigned char> data;   // bytes written, or decoded from the clipboard
  DynamicString<char> text;           // plain text to send, or the text read
  uint64_t position = 0;              // next byte of data that Read hands out
  bool textCopied = false;            // a text cell was written, even an empty one

  ClipboardGate();
  ClipboardGate(const ClipboardGate&) = delete;
  ClipboardGate& operator=(const ClipboardGate&) = delete;
  ~ClipboardGate() override;

  void IniKey(const GateKey& key) override;
  bool Open(e_RW mode) override;
  // Sends what was written: plain text as it is, bytes as Base64. Always true.
  bool Close() override;
  // Drops what was written; the clipboard keeps its content.
  bool Abort() override;
  bool Write(const void* data, unsigned long long size) override;
  bool Read(void* data, unsigned long long size) override;
  bool IsOpen() const override;
  const GateKey& Key() const override;

  // A text cell is collected for Close to send; any other cell is sent at once. A cell that would
  // not paste back as itself (a node, or one that cannot read its own export) is refused: false,
  // the clipboard unchanged.
  bool WriteCell(const Cell& cell);
  // A cell from the clipboard into out; the text as a text cell when it is no chunk stream.
  bool ReadCell(SMaster<Cell>& out);
  KELBO_CELL_KEYS_DECL()
};
