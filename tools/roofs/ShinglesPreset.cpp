#include "tools/roofs/ShinglesPreset.h"

#include <cstdio>

#include "foundation/text/BFile.h"

ShinglesPreset::ShinglesPreset() { identifier.type = e_LibType(10); }

ShinglesPreset::~ShinglesPreset() {}

void ShinglesPreset::Reset() {
  ResetToolList();
  loaded = false;
}

void ShinglesPreset::Copy(ParamPreset* other) {
  if (other) CopyToolList(*other);
}

bool ShinglesPreset::LoadFile(const char* r, const char* folder, const char* file) {
  return ReadLoadPath(r, folder, file, [this](FILE* f) { return LoadStream(f); });
}

bool ShinglesPreset::LoadStream(FILE* f) {
  // Read aside, so a file that fails part way leaves this preset as it was.
  ShinglesPreset read;
  BFile b(f);
  long long version = 0;
  bool ok = WFScanf(f, "version %lld\n", &version) == 1 && (version == 1 || version == 2) &&
            read.LoadToolList(b, int(version));
  b.file = nullptr;  // lent, not owned
  if (!ok) return false;
  Copy(&read);
  state = 1;
  return true;
}

bool ShinglesPreset::SaveFile(const char* path) {
  return WriteFileReplacing(path, [this](FILE* f) {
    BFile b(f);
    const bool ok = WFPrintf(f, "version %d\n", 2) >= 0 && SaveToolList(b) >= 0;
    b.file = nullptr;  // lent, not owned
    return ok;
  });
}
