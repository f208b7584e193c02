#include "foundation/stream/Serialise.h"

#include <climits>

namespace {
constexpr int kUnitChunk = 256;  // characters converted per raw write or read
}

bool StringExport(const char* text, int n, MemBlockWriter& writer) {
  if (n < 0) n = 0;
  bool ok = writer.WriteNext(int32_t(n));
  uint16_t units[kUnitChunk];
  for (int at = 0; at < n; at += kUnitChunk) {
    int k = n - at < kUnitChunk ? n - at : kUnitChunk;
    // Sign-extended, as every stored string has it: bytes 0x80..0xFF become 0xFF80..0xFFFF.
    for (int i = 0; i < k; ++i) units[i] = uint16_t(int16_t(static_cast<signed char>(text[at + i])));
    ok &= writer.WriteNextRaw(units, uint64_t(k) * 2);
  }
  return ok;
}

bool StringImport(char*& items, int& count, int& capacity, MemBlockReader& reader) {
  int32_t n = 0;
  if (!reader.ReadNext(n)) return false;
  if (n < 0 || n == INT_MAX) return false;
  if (2 * uint64_t(n) > reader.CalcRemaining()) return false;
  // A stored empty string empties the target: keeping the old text would bring a cleared name
  // back on reload.
  if (n == 0) {
    count = 0;
    return true;
  }
  const int need = n + 1;
  if (capacity < need) {
    char* grown = static_cast<char*>(capacity == 0 ? std::malloc(size_t(need)) : std::realloc(items, size_t(need)));
    if (!grown) return false;
    items = grown;
    capacity = need;
  }
  count = need;
  uint8_t units[2 * kUnitChunk];
  for (int at = 0; at < n; at += kUnitChunk) {
    int k = n - at < kUnitChunk ? n - at : kUnitChunk;
    if (!reader.ReadNextRaw(units, uint64_t(k) * 2)) {
      count = 0;
      return false;
    }
    // The low-order byte comes first in the stream; the high-order byte is ignored.
    for (int i = 0; i < k; ++i) items[at + i] = char(units[2 * i]);
  }
  items[n] = 0;
  return true;
}
