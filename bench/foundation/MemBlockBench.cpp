// Block stream against a growing std::vector<uint8_t>: 10^6 mixed values (int, double, byte)
// written, then read back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/stream/MemBlock.h"

namespace mem_block_bench {

// Each benchmark runs one shared loop, WriteMixed or ReadMixed, on types that offer the same
// WriteNext or ReadNext call, so both sides handle the same values in the same order. The vector
// stores no type tags, so ReadMixed has to ask for the types in the order WriteMixed used. Write
// benchmarks start from a new target in every iteration, while read benchmarks fill theirs once
// before timing and make a new reader for each pass.
constexpr int kValues = 1000000;

// The baseline a user would reach for: append to a vector, read with a checked cursor.
struct VectorWriter {
  std::vector<uint8_t> bytes;
  template <class T>
  void WriteNext(const T& v) {
    size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &v, sizeof(T));
  }
};

// Keeps only a reference, so the vector must outlive the reader.
struct VectorReader {
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
  template <class T>
  bool ReadNext(T& v) {
    // pos moves only after this check and so never exceeds the size, which keeps the subtraction
    // from wrapping; a failed read leaves v and pos unchanged.
    if (sizeof(T) > bytes.size() - pos) return false;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    pos += sizeof(T);
    return true;
  }
};

template <class W>
void WriteMixed(W& w) {
  for (int i = 0; i < kValues; ++i) {
    switch (i % 3) {
      case 0: w.WriteNext(int32_t(i)); break;
      case 1: w.WriteNext(double(i) * 0.5); break;
      default: w.WriteNext(uint8_t(i)); break;
    }
  }
}

// Reads into fields, as an import does; the result counts the values read.
struct Fields {
  // The last value, i = 999999, is an int and lands in slot 333333, so the ints need all kValues /
  // 3 + 1 = 333334 slots.
  std::vector<int32_t> ints = std::vector<int32_t>(kValues / 3 + 1);
  std::vector<double> doubles = std::vector<double>(kValues / 3 + 1);
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kValues / 3 + 1);
};

template <class R>
int ReadMixed(R& r, Fields& f) {
  for (int i = 0; i < kValues; ++i) {
    bool ok;
    switch (i % 3) {
      case 0: ok = r.ReadNext(f.ints[i / 3]); break;
      case 1: ok = r.ReadNext(f.doubles[i / 3]); break;
      default: ok = r.ReadNext(f.bytes[i / 3]); break;
    }
    if (!ok) return i;
  }
  return kValues;
}

void BM_MemBlockWrite(benchmark::State& state) {
  for (auto _ : state) {
    MemBlock s(1024);
    MemBlockWriter w(s);
    WriteMixed(w);
    benchmark::DoNotOptimize(s.used);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_VectorWrite(benchmark::State& state) {
  for (auto _ : state) {
    VectorWriter w;
    WriteMixed(w);
    benchmark::DoNotOptimize(w.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_MemBlockRead(benchmark::State& state) {
  MemBlock s(1024);
  MemBlockWriter w(s);
  WriteMixed(w);
  Fields f;
  for (auto _ : state) {
    MemBlockReader r(s);
    benchmark::DoNotOptimize(ReadMixed(r, f));
    benchmark::ClobberMemory();
  }
  // Slot 100 was written at i = 3 * 100 + 1 = 301 as 301 * 0.5 = 150.5, which a double holds
  // exactly, so it can be compared with !=.
  if (f.doubles[100] != 150.5) state.SkipWithError("wrong value read");
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_VectorRead(benchmark::State& state) {
  VectorWriter w;
  WriteMixed(w);
  Fields f;
  for (auto _ : state) {
    VectorReader r{w.bytes};
    benchmark::DoNotOptimize(ReadMixed(r, f));
    benchmark::ClobberMemory();
  }
  if (f.doubles[100] != 150.5) state.SkipWithError("wrong value read");
  state.SetItemsProcessed(state.iterations() * kValues);
}


BENCHMARK(BM_MemBlockWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemBlockRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorRead)->Unit(benchmark::kMillisecond);

}  // namespace
