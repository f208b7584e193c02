#pragma once
// The gate of a disk file and the key that names the file by its path. The gate passes the chunk
// stream to and from the file unchanged: a document file is nothing but that stream. A gate
// without a path asks the user for one through the host's file dialog.

#include <cstdio>

#include "cells/CellDecl.h"
#include "cells/VirtualGate.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/text/Path.h"

class HddGateKey : public GateKey {
 public:
  static constexpr unsigned long long SKEY = 0xfe90b757aed0b450ull;  // "HddGateKey"
  Path<char> path;

  // The next default document name of the process: "document01.kelbo", "document02.kelbo", ...
  HddGateKey();
  explicit HddGateKey(const DynamicString<char>& path);
  HddGateKey(const HddGateKey& other);
  HddGateKey& operator=(const HddGateKey& other);
  ~HddGateKey() override;

  void Copy(const Cell& other) override;
  // Same class and equal paths.
  bool operator==(const Cell& other) const override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  unsigned long long GateNameShortKey() const override;
  // FNV-1a-64 of the path's bytes, each sign-extended, XOR both class keys.
  unsigned long long ShortHashKey() const override;
  KELBO_CELL_KEYS_DECL()
};

class HddGate : public VirtualGate {
 public:
  static constexpr unsigned long long SKEY = 0xf82f227a353dfff7ull;  // "HddGate"
  HddGateKey key;
  int32_t mode = -1;  // -1 closed, 0 reading, 1 writing
  FILE* file = nullptr;
  bool failed = false;  // a write did not reach the file: the close drops it
  s_FileGateWrite pending;  // while writing: how the file at the key's path is replaced on close

  HddGate();
  explicit HddGate(const DynamicString<char>& path);
  HddGate(const HddGate&) = delete;
  HddGate& operator=(const HddGate&) = delete;
  ~HddGate() override;

  void IniKey(const GateKey& key) override;
  bool Open(e_RW mode) override;
  // False when a write, the flush, the sync or the close failed; the file at the key's path is
  // then as it was before the write.
  bool Close() override;
  bool Abort() override;
  bool Write(const void* data, unsigned long long size) override;
  bool Read(void* data, unsigned long long size) override;
  bool IsOpen() const override;
  const GateKey& Key() const override;

  // A path chosen in a dialog gets ".kelbo" when it is empty, ends in "/", has no "." or has
  // its last "/" after its last ".".
  static void AddDocExtension(Path<char>& path);
  KELBO_CELL_KEYS_DECL()
};

constexpr char const* HDD_SAVE_TITLE = "Save Kelbo file";
constexpr char const* HDD_OPEN_TITLE = "Open Kelbo file";
