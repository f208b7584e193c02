#pragma once
// The one encoding under every binary format, over the block stream: an array as an int32 count
// and its items' raw bytes; a container as an int32 count and per slot a presence byte and the
// object's own data; a string as an int32 count and one sign-extended 16-bit unit per character.
// Every import checks its count against the bytes left before it allocates anything.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "foundation/stream/MemBlock.h"

// Array form of a DynamicArray-like array (items, count). Fails only when the stream cannot grow.
template <class A>
bool ArrayExport(const A& array, MemBlockWriter& writer) {
  const int n = array.count;
  bool ok = writer.WriteNext(n);
  for (int i = 0; i < n; ++i) ok &= writer.WriteNextRaw(&array.items[i], sizeof(array.items[i]));
  return ok;
}

// Reads the array form into array, whose item memory is data. The array is reset first; it is
// sized once, to exactly the stored count when its capacity is short.
template <class A, class T>
bool ArrayImport(A& array, T*& data, MemBlockReader& reader) {
  array.Reset();
  int32_t n = 0;
  if (!reader.ReadNext(n)) return false;
  if (n < 0) return false;
  // Each item needs its full size in the stream: a short malformed stream must not force a
  // large allocation.
  if (uint64_t(n) * uint64_t(sizeof(T)) > reader.CalcRemaining()) return false;
  if (array.capacity == 0) {
    if (n == 0) return true;
    T* fresh = static_cast<T*>(std::malloc(size_t(n) * sizeof(T)));
    if (!fresh) return false;
    data = fresh;
    array.capacity = n;
  } else if (array.capacity < n) {
    T* grown = static_cast<T*>(std::realloc(static_cast<void*>(data), size_t(n) * sizeof(T)));
    if (!grown) return false;
    data = grown;
    array.capacity = n;
  }
  array.count = n;
  for (int32_t i = 0; i < n; ++i)
    if (!reader.ReadNextRaw(&data[i], sizeof(T))) return false;
  return true;
}

// Container form of a Container-like owner (items, count); false when an object's Export fails.
template <class C>
bool ContExport(const C& container, MemBlockWriter& writer) {
  const int n = container.count;
  if (!writer.WriteNext(n)) return false;
  for (int i = 0; i < n; ++i) {
    const auto* item = container.items[i];
    const unsigned char present = item ? 1 : 0;
    if (!writer.WriteNext(present)) return false;
    if (item && !item->Export(writer)) return false;
  }
  return true;
}

// Reads the container form into container, creating each present object as a new T and handing
// version on to its Import. The container is reset first and sized once for the stored count.
template <class C, class T>
bool ContImport(C& container, MemBlockReader& reader, double version) {
  using Item = std::remove_pointer_t<std::remove_reference_t<decltype(*container.items)>>;
  container.Reset();
  int32_t n = 0;
  if (!reader.ReadNext(n)) return false;
  if (n < 0) return false;
  // Every slot takes at least its presence byte.
  if (uint64_t(n) > reader.CalcRemaining()) return false;
  if (!container.ReAllocMem(n)) return false;
  if (n == 0) return true;
  if (container.capacity < n) return false;  // the slot array could not be had
  for (int32_t i = 0; i < n; ++i) {
    unsigned char present = 0;
    if (!reader.ReadNext(present)) return false;
    if (!present) {
      container.AddOwned(static_cast<Item*>(nullptr), 1);
      continue;
    }
    T* item = new (std::nothrow) T();
    if (!item) return false;
    container.AddOwned(static_cast<Item*>(item), 1);
    if (!item->Import(reader, version)) return false;
  }
  return true;
}

// String form of the n characters at text (none when n <= 0). Fails only when the stream cannot grow.
bool StringExport(const char* text, int n, MemBlockWriter& writer);

// Reads the string form into a string's character buffer (items, count with the terminator,
// capacity). Unchanged on a bad count or too short a stream; a stored length 0 empties it
// (count 0, buffer kept); an exact growth to n + 1 when short.
bool StringImport(char*& items, int& count, int& capacity, MemBlockReader& reader);
