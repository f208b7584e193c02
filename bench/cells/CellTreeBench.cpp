// Tree stream export and import of a node with 10^4 tags of mixed value cells, beside the same
// bytes written into a plain std::vector<std::byte>; CRC-64/WE over a 64 MB buffer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cells/Crc64.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"

namespace cell_tree_bench {

// Each tree benchmark starts from MixedTree, so the three timings cover equal data. Export fills a
// new MemBlock per iteration, import reads one exported block repeatedly into a second tree, and
// the baseline walks the tags and lays the records down by hand with PutUnits and Put. The
// checksum benchmark stands apart and needs no tree.
constexpr int kTags = 10000;
constexpr unsigned long long kBlock = 1 << 16;

std::unique_ptr<HCell> MixedTree() {
  auto n = std::make_unique<HCell>();
  char name[32];
  for (int i = 0; i < kTags; ++i) {
    std::snprintf(name, sizeof(name), "Tag%d", i);
    Cell* v = nullptr;
    // The baseline casts each cell by the same i % 4, so a change of order or kinds here must be
    // made in its switch too.
    switch (i % 4) {
      case 0: {
        auto* c = new IntCell();
        c->Ini(i);
        v = c;
        break;
      }
      case 1: {
        auto* c = new DblCell();
        c->Ini(i * 0.5);
        v = c;
        break;
      }
      case 2: {
        auto* c = new StringCell();
        c->Ini(DynamicString<char>(name));
        v = c;
        break;
      }
      default: {
        auto* c = new U64Cell();
        // The cast comes before the shift because 9999 << 20 is about 1.05e10, too large for 32
        // bits.
        c->Ini((unsigned long long)i << 20);
        v = c;
      }
    }
    n->AddTag(name, v);
  }
  return n;
}

void BM_TreeExport(benchmark::State& state) {
  auto tree = MixedTree();
  unsigned long long bytes = 0;
  for (auto _ : state) {
    MemBlock m(kBlock);
    MemBlockWriter w(m);
    benchmark::DoNotOptimize(tree->Export(w));
    bytes = m.CalcSize();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kTags);
}
BENCHMARK(BM_TreeExport);

void BM_TreeImport(benchmark::State& state) {
  auto tree = MixedTree();
  MemBlock m(kBlock);
  MemBlockWriter w(m);
  tree->Export(w);
  // The target already holds tags of the same names and kinds, and it is reused, so no iteration
  // times an import into an empty node.
  auto target = MixedTree();
  for (auto _ : state) {
    MemBlockReader r(m);
    benchmark::DoNotOptimize(target->Import(r, CELL_DATA_VERSION));
  }
  state.SetBytesProcessed(int64_t(state.iterations() * m.CalcSize()));
  state.SetItemsProcessed(int64_t(state.iterations()) * kTags);
}
BENCHMARK(BM_TreeImport);

// The same record layout written straight into a byte vector: the floor of any writer.
void PutUnits(std::vector<std::byte>& out, const char* s, int n) {
  // The count is in 16-bit units, not bytes: "Tag12" takes 4 + 5 * 2 = 14 bytes.
  int32_t count = n;
  auto* p = reinterpret_cast<const std::byte*>(&count);
  out.insert(out.end(), p, p + 4);
  for (int i = 0; i < n; ++i) {
    // Going through signed char sign-extends bytes above 127: 0xE9 becomes 0xFFE9, not 0x00E9.
    uint16_t u = uint16_t(int16_t(static_cast<signed char>(s[i])));
    auto* q = reinterpret_cast<const std::byte*>(&u);
    out.insert(out.end(), q, q + 2);
  }
}

template <class T>
void Put(std::vector<std::byte>& out, const T& v) {
  auto* p = reinterpret_cast<const std::byte*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

void BM_TreeExportVectorBaseline(benchmark::State& state) {
  auto tree = MixedTree();
  size_t bytes = 0;
  char text[64];
  // Formatted once outside the loop, so the baseline doesn't pay for number formatting.
  const int vl = std::snprintf(text, sizeof(text), "%f", CELL_DATA_VERSION);
  for (auto _ : state) {
    std::vector<std::byte> out;
    Put(out, int32_t(kTags));
    for (int i = 0; i < tree->tags.count; ++i) {
      const Tag* t = tree->TagAt(i);
      PutUnits(out, t->name.Text(), t->name.Count() - 1);
      Put(out, t->value.object->CellSKey());
      // An offset rather than a pointer, since later inserts may reallocate the vector. The zero
      // written next holds the place until the record's length is known.
      size_t sizeAt = out.size();
      Put(out, uint64_t(0));
      PutUnits(out, text, vl);
      const Cell* v = t->value.object;
      switch (i % 4) {
        case 0: Put(out, static_cast<const IntCell*>(v)->value); break;
        case 1: Put(out, static_cast<const DblCell*>(v)->value); break;
        case 2: {
          const auto& s = static_cast<const StringCell*>(v)->value;
          PutUnits(out, s.Text(), s.Count() - 1);
          break;
        }
        default: Put(out, static_cast<const U64Cell*>(v)->value);
      }
      Put(out, uint8_t(0));
      // The length leaves out its own 8 bytes but counts the version text, the value and the
      // closing zero byte: with an 8-byte value that is 4 + 2 * vl + 8 + 1.
      uint64_t size = out.size() - sizeAt - 8;
      std::memcpy(out.data() + sizeAt, &size, 8);
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kTags);
}
BENCHMARK(BM_TreeExportVectorBaseline);

void BM_Crc64(benchmark::State& state) {
  std::vector<unsigned char> data(64u << 20);
  // The product is taken in size_t, then shifted and cut to its low byte: i = 1 gives 324027,
  // stored as 187.
  for (size_t i = 0; i < data.size(); ++i) data[i] = (unsigned char)(i * 2654435761u >> 13);
  for (auto _ : state) benchmark::DoNotOptimize(Crc64(data.data(), data.size()));
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc64)->Unit(benchmark::kMillisecond);

}  // namespace
