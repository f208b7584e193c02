#pragma once
// What every fuzz harness shares: one start-up, byte copies into and out of block streams and
// files, and the round-trip rule. A harness is a few lines: it hands FuzzRoundTrip a function that
// reads bytes through the program's own entry point and, when they are accepted, exports the result.

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/stream/MemBlock.h"

using Bytes = std::string;

// Reads in through the reader under test; true with the export of what was read in out, false when
// the reader refuses in.
using ReadExport = std::function<bool(const Bytes& in, Bytes& out)>;

// Cell and gate-cell tables started, HOME a private scratch folder (the settings files live under
// it); done once, on the first call.
void FuzzStartup();
// A scratch file path of this process, for readers that take a file.
std::string FuzzScratchFile(const char* name);

// A small block size, so that inputs of a few dozen bytes already cross block boundaries.
constexpr unsigned long long FUZZ_BLOCK_SIZE = 64;
void BytesToStream(const Bytes& in, MemBlock& stream);
Bytes StreamToBytes(const MemBlock& stream);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);

// A finding: the message goes to stderr and the process aborts, so the fuzzer keeps the input.
[[noreturn]] void FuzzFinding(const char* what);

// The round-trip rule: when read accepts the input, it must accept its own export again, and the
// second export must equal the first byte for byte.
void FuzzRoundTrip(const uint8_t* data, size_t size, const ReadExport& read);

// V::Export's bytes; a failing export is a finding.
template <class V>
Bytes ExportBytes(const V& value) {
  MemBlock back(FUZZ_BLOCK_SIZE);
  MemBlockWriter writer(back);
  if (!value.Export(writer)) FuzzFinding("accepted, but its export fails");
  return StreamToBytes(back);
}

// The common reader: a fresh V reads the stream with V::Import as current data; its export follows.
template <class V>
bool ImportExport(const Bytes& in, Bytes& out) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  V value;
  if (!value.Import(reader, CELL_DATA_VERSION)) return false;
  out = ExportBytes(value);
  return true;
}

// An element read over a point store it does not own (curves, surfaces): walk exercises what was
// accepted the way the element's users do, then the element is exported.
template <class E, class S, class W>
bool ImportWalkExport(S& store, const Bytes& in, Bytes& out, W walk) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  E element(store);
  if (!element.Import(reader, CELL_DATA_VERSION)) return false;
  walk(element);
  out = ExportBytes(element);
  return true;
}

// A file reader: in written to a scratch file and read by load(FILE*) -> bool; when accepted,
// written by save(path) -> bool (a failure is a finding) and out the bytes saved.
template <class L, class S>
bool ReadSaveFile(const Bytes& in, Bytes& out, const char* name, L&& load, S&& save) {
  const std::string file = FuzzScratchFile(name), saved = FuzzScratchFile((std::string("saved-") + name).c_str());
  if (!WriteFileBytes(file, in)) FuzzFinding("cannot write the scratch file");
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) FuzzFinding("cannot read the scratch file");
  const bool ok = load(f);
  fclose(f);
  if (!ok) return false;
  if (!save(saved.c_str())) FuzzFinding("read, but it cannot be written");
  out = ReadFileBytes(saved);
  return true;
}

// The first input byte picks one of n readers (its value modulo n); the rest is their input.
void FuzzPick(const uint8_t* data, size_t size, std::initializer_list<ReadExport> readers);

// A container of T in the container form of the block stream.
template <class T>
struct Items : Container<T> {
  bool Import(MemBlockReader& r, double version) { return ContImport<Container<T>, T>(*this, r, version); }
  bool Export(MemBlockWriter& w) const { return ContExport(*this, w); }
  Items& Put(T* item) {
    this->AddOwned(item, 1);
    return *this;
  }
};
