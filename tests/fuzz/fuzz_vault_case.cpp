// A test-case vault folder: the input holds the five case files, each a 32-bit length and its
// bytes (length 0: the file is absent). The folder is opened as a case; a case is saved into a
// fresh folder, whose files, in the same form, are what gets compared.
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzDriver.h"
#include "cells/VaultObj.h"
#include "host/LwSysIO.h"
#include "tools/measure/vault/VaultScript.h"

namespace {

const char* const kCaseFiles[] = {VAULT_OBJ_FILE, VAULT_OPT_FILE, VAULT_SEL_FILE, VAULT_IN_FILE, VAULT_OUT_FILE};

void FreshFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
}

bool ReadVaultCase(const Bytes& in, Bytes& out) {
  const std::string dir = FuzzScratchFile("vault_case"), saved = FuzzScratchFile("vault_saved");
  FreshFolder(dir);
  size_t at = 0;
  for (const char* name : kCaseFiles) {
    uint32_t n = 0;
    if (in.size() - at < sizeof n) break;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    if (n > in.size() - at) n = uint32_t(in.size() - at);
    if (n > 0 && !WriteFileBytes(dir + "/" + name, in.substr(at, n))) FuzzFinding("cannot write a case file");
    at += n;
  }
  VaultObj* c = OpenVaultCase(Path<char>(dir.c_str()));
  if (!c) return false;
  std::error_code ec;
  std::filesystem::remove_all(saved, ec);
  const bool ok = c->Save(Path<char>(saved.c_str()), *sys.ObjDefer());
  delete c;
  if (!ok) FuzzFinding("opened, but it cannot be saved");
  out.clear();
  for (const char* name : kCaseFiles) {
    const std::string file = saved + "/" + name;
    const Bytes b = std::filesystem::exists(file) ? ReadFileBytes(file) : Bytes();
    const uint32_t n = uint32_t(b.size());
    out += Bytes(reinterpret_cast<const char*>(&n), sizeof n) + b;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadVaultCase);
  return 0;
}
