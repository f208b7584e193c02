#include "FuzzDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "plugin/RegisterAllCells.h"

namespace {

std::string g_scratch;

}  // namespace

void FuzzStartup() {
  if (!g_scratch.empty()) return;
  // Under the folder scripts/fuzz gives (it removes it after the run), else in tmpfs where there
  // is one: the gates write a file for every input.
  const char* parent = getenv("KELBO_FUZZ_SCRATCH");
  std::string tmpl = std::string(parent ? parent : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                     "/kelbo_fuzz_XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) FuzzFinding("no scratch folder");
  g_scratch = buf.data();
  setenv("HOME", g_scratch.c_str(), 1);
  // The drag-and-drop file's folder.
  std::string dir = g_scratch;
  for (const char* part : {"/Library", "/Preferences", "/Ostrelix", "/LightWave", "/ver2018.3"}) {
    dir += part;
    mkdir(dir.c_str(), 0700);
  }
  StartupProgramTables();
  StartupGCellTable();
  // The scratch folder goes when the process exits (a crash leaves it for a look).
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
  });
}

std::string FuzzScratchFile(const char* name) { return g_scratch + "/" + name; }

void BytesToStream(const Bytes& in, MemBlock& stream) {
  MemBlockWriter w(stream);
  if (!in.empty() && !w.WriteNextRaw(in.data(), in.size())) FuzzFinding("no memory for the input stream");
}

Bytes StreamToBytes(const MemBlock& stream) {
  Bytes out;
  for (const Block* b = stream.firstBlock; b; b = b->next)
    out.append(reinterpret_cast<const char*>(b->data), b->next ? stream.blockSize : stream.used);
  return out;
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

// Whole, not byte by byte through a stream iterator: that was a large share of a harness's time.
Bytes ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return Bytes();
  Bytes out(size_t(f.tellg()), '\0');
  f.seekg(0);
  f.read(out.data(), std::streamsize(out.size()));
  out.resize(size_t(f.gcount()));
  return out;
}

void FuzzFinding(const char* what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
  std::abort();
}

void FuzzRoundTrip(const uint8_t* data, size_t size, const ReadExport& read) {
  FuzzStartup();
  Bytes first;
  if (!read(Bytes(reinterpret_cast<const char*>(data), size), first)) return;
  Bytes second;
  if (!read(first, second)) FuzzFinding("accepted, but its own export is refused");
  if (second != first) {
    size_t i = 0;
    while (i < first.size() && i < second.size() && first[i] == second[i]) ++i;
    std::fprintf(stderr, "exports of %zu and %zu bytes differ from byte %zu\n", first.size(), second.size(), i);
    FuzzFinding("its own export reads back to another export");
  }
}

void FuzzPick(const uint8_t* data, size_t size, std::initializer_list<ReadExport> readers) {
  if (size == 0) return;
  FuzzRoundTrip(data + 1, size - 1, readers.begin()[data[0] % readers.size()]);
}
