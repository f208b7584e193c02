#pragma once
// Open-addressing hash table of owned entries: home slot = key hash modulo the slot count
// (a remainder, not a mask: other code probes the slots by that same rule), linear probing,
// doubling before the load passes L percent. Entries are only replaced, never removed alone.

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/containers/Pair.h"

// A plain key (a 64-bit number or a pointer) hashed as its own value.
template <class K, class H>
struct HashKeySimple {
  K key;
  HashKeySimple() : key() {}
  HashKeySimple(K k) : key(k) {}
};

// Hash and equality of a key type; other key types add their own overloads of these two.
template <class K, class H>
unsigned long long HashKeyOf(HashKeySimple<K, H> const& k) {
  if constexpr (std::is_pointer_v<K>) return (unsigned long long)H(reinterpret_cast<uintptr_t>(k.key));
  else return (unsigned long long)H(k.key);
}

template <class K, class H>
bool IsEqualKey(HashKeySimple<K, H> const& stored, HashKeySimple<K, H> const& key) {
  return stored.key == key.key;
}

template <class K, class V, int L>
class HashContainer {
public:
  int count = 0;
  Container<Pair<K, V> > slots;  // count == capacity == the slot count; a null slot is free

  HashContainer() = default;
  // Room for an expected number of entries: the smallest power of two not below n.
  explicit HashContainer(int n) {
    if (n <= 0) return;
    int s = 1;
    while (s < n) s *= 2;
    ResizeAndRehash(s);
  }
  HashContainer(HashContainer const&) = delete;
  HashContainer& operator=(HashContainer const&) = delete;

  // Deletes every entry and gives the slot array back, leaving a table without slots.
  void Reset() {
    count = 0;
    slots.ResetMem();
  }

  bool Move(Pair<K, V>* entry, int n);
  void ResizeAndRehash(int n);
  int FindInternal(K const& key) const;
  Pair<K, V>* FindP(K const& key) const {
    int k = FindInternal(key);
    return k < 0 ? nullptr : slots.items[k];
  }

private:
  int HomeSlot(K const& key) const { return int(HashKeyOf(key) % (unsigned long long)slots.count); }
};

template <class K, class V, int L>
bool HashContainer<K, V, L>::Move(Pair<K, V>* entry, int n) {
  // Doubling a table without slots would never end: such a table starts at 64.
  if (slots.count < 1) ResizeAndRehash(64);
  long long S = slots.count;
  if (count + (long long)n > S * L / 100) {
    long long s = S;
    while (s * 2 * L / 100 < count + (long long)n && s < (1ll << 29)) s *= 2;
    ResizeAndRehash(int(2 * s));
  }
  int S2 = slots.count;
  if (S2 < 1) return false;
  int k = HomeSlot(entry->first);
  for (int tries = 0; tries < S2; ++tries, k = k + 1 == S2 ? 0 : k + 1) {
    Pair<K, V>* e = slots.items[k];
    if (!e) {
      slots.items[k] = entry;
      ++count;
      return true;
    }
    if (IsEqualKey(e->first, entry->first)) {
      ReplaceInCont(slots.items, slots.count, entry, k);
      return true;
    }
  }
  return false;
}

template <class K, class V, int L>
void HashContainer<K, V, L>::ResizeAndRehash(int n) {
  Pair<K, V>** old = slots.items;
  int oldCount = slots.count;
  int oldCapacity = slots.capacity;
  slots.items = nullptr;
  slots.count = slots.capacity = 0;
  count = 0;
  if (n > 0) {
    if (!slots.ReAllocMem(n)) return;
    for (int k = 0; k < n; ++k) slots.items[k] = nullptr;
    slots.count = n;
  }
  for (int k = 0; k < oldCount; ++k) {
    Pair<K, V>* e = old[k];
    if (!e) continue;
    old[k] = nullptr;
    // Without slots nothing can take the entry back; it must not be lost silently.
    if (!Move(e, 1)) delete e;
  }
  if (oldCapacity > 0) std::free(static_cast<void*>(old));
}

template <class K, class V, int L>
int HashContainer<K, V, L>::FindInternal(K const& key) const {
  int S = slots.count;
  if (S <= 0) return -1;
  int k = HomeSlot(key);
  for (int tries = 0; tries < S; ++tries, k = k + 1 == S ? 0 : k + 1) {
    Pair<K, V>* e = slots.items[k];
    if (!e) return -1;
    if (IsEqualKey(e->first, key)) return k;
  }
  return -1;
}
