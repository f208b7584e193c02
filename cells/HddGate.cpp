/*
 * Connects the chunk stream to a file on disk that is named by the path in a key. Open settles the
 * path, asking the user if there is none, and sets file and mode; Write, Read and Close then hand
 * both to the shared FileGate functions. A failed write is remembered in a flag that is passed to
 * Close, so the outcome of a save is known only from the result of Close.
 */
#include "cells/HddGate.h"

#include <cstring>

#include "foundation/gates/FileGateIo.h"
#include "host/LwSysIO.h"

namespace {

// Default keys made in this process; never reset.
int s_default_keys = 0;

}  // namespace

// --- HddGateKey

HddGateKey::HddGateKey() {
  // Counting up before printing makes the first name document01; two digits are the minimum, so
  // the hundredth is document100.
  ++s_default_keys;
  path.Printf(64, "document%02i.kelbo", s_default_keys);
}

HddGateKey::HddGateKey(const DynamicString<char>& p) { path.SetString(p); }
HddGateKey::HddGateKey(const HddGateKey& other) : GateKey(other) { path.SetString(other.path); }
HddGateKey& HddGateKey::operator=(const HddGateKey& other) {
  path.SetString(other.path);
  return *this;
}
HddGateKey::~HddGateKey() {}

void HddGateKey::Copy(const Cell& other) {
  if (other.CellSKey() == SKEY) path.SetString(static_cast<const HddGateKey&>(other).path);
}

KELBO_CELL_KEYS_DEF(HddGateKey, GateKey)

bool HddGateKey::operator==(const Cell& other) const {
  return other.CellSKey() == CellSKey() && path.IsEqual(static_cast<const HddGateKey&>(other).path);
}

bool HddGateKey::Import(MemBlockReader& reader, double version) { return path.Import(reader, version); }
bool HddGateKey::Export(MemBlockWriter& writer) const { return path.Export(writer); }
unsigned long long HddGateKey::GateNameShortKey() const { return HddGate::SKEY; }

unsigned long long HddGateKey::ShortHashKey() const {
  unsigned long long h = 0xcbf29ce484222325ull;
  for (const char* p = path.Text(); *p; ++p) {
    // The cast through signed char gives the same hash whether or not the platform's char is
    // signed. Byte 0xE9 enters as 0xFFFFFFFFFFFFFFE9, so text beyond ASCII hashes differently from
    // plain FNV-1a.
    h ^= (unsigned long long)(long long)(signed char)*p;
    h *= 0x100000001b3ull;
  }
  return GateNameShortKey() ^ CellSKey() ^ h;
}

// --- HddGate

HddGate::HddGate() {}
HddGate::HddGate(const DynamicString<char>& path) : key(path) {}
HddGate::~HddGate() { HddGate::Close(); }

KELBO_CELL_KEYS_DEF(HddGate, VirtualGate)

void HddGate::IniKey(const GateKey& k) {
  if (k.CellSKey() == HddGateKey::SKEY) key.path.SetString(static_cast<const HddGateKey&>(k).path);
}

void HddGate::AddDocExtension(Path<char>& path) {
  const char* t = path.Text();
  size_t n = strlen(t);
  const char* dot = strrchr(t, '.');
  const char* slash = strrchr(t, '/');
  // The empty text is tested first, as t[n - 1] needs a character. In "a.b/doc" the last dot
  // belongs to a folder, so the extension is added; "doc.txt" stays as it is.
  if (n == 0 || t[n - 1] == '/' || !dot || (slash && slash > dot)) path.AddString(".kelbo");
}

bool HddGate::Open(e_RW m) {
  if (IsOpen()) return false;
  bool write = m != RW_READ;
  if (key.path.IsEmpty()) {
    LwSysIO* io = sys.ObjDefer();
    bool chosen = write ? io->SaveFileDialog(key.path, HDD_SAVE_TITLE, FILE_FILTER_KELBO)
                        : io->OpenFileDialog(key.path, HDD_OPEN_TITLE, FILE_FILTER_KELBO);
    if (!chosen) return false;
    AddDocExtension(key.path);
  }
  if (write) {
    file = FileGateOpenWrite(key.path.Text(), pending);
    // The folders of a new file are made on demand.
    if (const char* slash = file ? nullptr : strrchr(key.path.Text(), '/')) {
      DynamicString<char> folder;
      // The slash is kept: "a/b/c.kelbo" gives the folder "a/b/".
      folder.SetString(key.path.Text(), int(slash - key.path.Text()) + 1);
      if (SysIO::MakeDirRecur(folder.Text())) file = FileGateOpenWrite(key.path.Text(), pending);
    }
  } else {
    file = std::fopen(key.path.Text(), "rb");
  }
  if (!file) return false;
  mode = write ? 1 : 0;
  return true;
}

bool HddGate::Close() { return FileGateClose(file, mode, key.path.Text(), pending, failed); }

bool HddGate::Abort() {
  // The flag must be set before Close, which uses it to drop a half-written file.
  failed = mode == 1;
  Close();
  return false;
}

bool HddGate::Write(const void* data, unsigned long long size) {
  return FileGateWrite(file, mode, data, size, failed);
}

bool HddGate::Read(void* data, unsigned long long size) { return FileGateRead(file, mode, data, size); }

bool HddGate::IsOpen() const { return file != nullptr; }
const GateKey& HddGate::Key() const { return key; }
