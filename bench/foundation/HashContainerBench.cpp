// HashContainer lookups beside std::unordered_map, for 500 random 64-bit keys and for pointer
// keys (16-byte aligned addresses, the cache of polygon handles); the mean probe length is
// reported as a counter.

#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "foundation/containers/HashContainer.h"

namespace hash_container_bench {
// Both key sets come from fixed seeds, so the two containers look up identical keys in identical
// order on every run. Lookup and LookupStd fill their table before timing, then find every key
// once per iteration; only Lookup goes on to measure probe lengths, after the timed loop.
constexpr int kKeys = 500;

std::vector<unsigned long long> RandomKeys() {
  std::mt19937_64 rng(42);
  std::vector<unsigned long long> k(kKeys);
  for (auto& v : k) v = rng();
  return k;
}

std::vector<unsigned long long> AlignedAddresses() {
  std::vector<unsigned long long> k(kKeys);
  unsigned long long base = 0x7f3a12340000ull;
  std::mt19937 rng(5);
  for (int i = 0; i < kKeys; ++i) {
    // The step is at least 16, so addresses rise strictly and no key occurs twice.
    base += 16 * (1 + rng() % 8);  // allocations of 16 to 128 bytes, 16-byte aligned
    k[i] = base;
  }
  return k;
}

template <class K>
double MeanProbe(HashContainer<K, int, 75> const& t, std::vector<unsigned long long> const& keys) {
  long long probes = 0;
  int S = t.slots.count;
  for (unsigned long long key : keys) {
    // This repeats the container's choice of first slot and counts upward from it, so it must
    // change along with the container's hashing or probing.
    int home = int(key % (unsigned long long)S);
    int at = t.FindInternal(K(key));
    // Adding S before the remainder handles a probe that wrapped past the end: with S = 100, home
    // 98 and at 1, it is 1 + 3 = 4 probes.
    probes += 1 + (at - home + S) % S;
  }
  return double(probes) / double(keys.size());
}

using Key64 = HashKeySimple<unsigned long long, unsigned long long>;

void Lookup(benchmark::State& state, std::vector<unsigned long long> const& keys) {
  HashContainer<Key64, int, 75> t;
  t.ResizeAndRehash(64);
  for (int i = 0; i < kKeys; ++i) t.Move(new Pair<Key64, int>{Key64(keys[i]), i}, 1);
  long long sum = 0;
  // The result of FindP is dereferenced unchecked, which relies on every key having been inserted
  // above.
  for (auto _ : state)
    for (unsigned long long k : keys) sum += t.FindP(Key64(k))->second;
  // Using the sum keeps the compiler from dropping the lookups; each pass adds 0 + 1 + ... + 499 =
  // 124750.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["mean_probe"] = MeanProbe(t, keys);
  state.counters["slots"] = t.slots.count;
}

void LookupStd(benchmark::State& state, std::vector<unsigned long long> const& keys) {
  std::unordered_map<unsigned long long, int> m;
  for (int i = 0; i < kKeys; ++i) m[keys[i]] = i;
  long long sum = 0;
  for (auto _ : state)
    for (unsigned long long k : keys) sum += m.find(k)->second;
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_HashContainer_Random64(benchmark::State& s) { Lookup(s, RandomKeys()); }
void BM_UnorderedMap_Random64(benchmark::State& s) { LookupStd(s, RandomKeys()); }
void BM_HashContainer_AlignedPointers(benchmark::State& s) { Lookup(s, AlignedAddresses()); }
void BM_UnorderedMap_AlignedPointers(benchmark::State& s) { LookupStd(s, AlignedAddresses()); }

BENCHMARK(BM_HashContainer_Random64);
BENCHMARK(BM_UnorderedMap_Random64);
BENCHMARK(BM_HashContainer_AlignedPointers);
BENCHMARK(BM_UnorderedMap_AlignedPointers);

}  // namespace
