#pragma once
// Free functions over a raw array kept as three parts: item pointer, int32 count, int32 capacity.
// The one home of the growth policy: linear by a caller-given step, never doubling, never shrinking.
// Items are plain bytes: moved with realloc/memmove, single items copied by assignment;
// no constructor or destructor of T runs here.

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "foundation/system/BuildLimits.h"

// Whether n items of size bytes pass the buffer bound; a request past it is noted as refused.
inline bool FitsBufferBound(size_t n, size_t size) {
  if (size > 0 && n <= MaxBufferBytes() / size) return true;
  NoteBuildRefusal(e_BuildRefusal::Memory);
  return false;
}

// ---- the door of the program's C allocations (the arrays grow through SetCapacity below) ----
// A request the system refuses, one past the buffer bound, or the one a test refuses is noted, so
// that the build which asked for it is refused and the user told, instead of written through a
// null pointer.
inline bool FitsBuffer(size_t n, size_t size) {
  if (!FitsBufferBound(n, size)) return false;
  if (TakeBufferRequest()) return true;
  NoteBuildRefusal(e_BuildRefusal::Memory);
  return false;
}

// n items of size bytes, at least one, zero-filled when asked; null when refused.
inline void* AllocBuffer(size_t n, size_t size, bool zeroed) {
  const size_t room = n > 0 ? n : 1;
  if (!FitsBuffer(room, size)) return nullptr;
  void* block = zeroed ? std::calloc(room, size) : std::malloc(room * size);
  if (!block) NoteBuildRefusal(e_BuildRefusal::Memory);
  return block;
}

// The block (null for none) grown or cut to n items, at least one; null when refused, the block
// then as it was.
inline void* ReallocBuffer(void* block, size_t n, size_t size) {
  const size_t room = n > 0 ? n : 1;
  if (!FitsBuffer(room, size)) return nullptr;
  void* grown = std::realloc(block, room * size);
  if (!grown) NoteBuildRefusal(e_BuildRefusal::Memory);
  return grown;
}

// The same for items of T, zero-filled unless told otherwise.
template <class T>
T* AllocBuffer(size_t n, bool zeroed = true) {
  return static_cast<T*>(AllocBuffer(n, sizeof(T), zeroed));
}

// Grows or cuts block to n items; false when refused, block and its items then as they were.
template <class T>
bool ReallocBuffer(T*& block, size_t n) {
  void* grown = ReallocBuffer(static_cast<void*>(block), n, sizeof(T));
  if (!grown) return false;
  block = static_cast<T*>(grown);
  return true;
}

namespace rawarray_detail {

// Null, as from the system, for the request a test refuses.
template <class T>
T* AllocItems(int n) {
  if (!TakeArrayRequest()) return nullptr;
  return static_cast<T*>(std::malloc(size_t(n) * sizeof(T)));
}

template <class T>
T* ReAllocItems(T* items, int n) {
  if (!TakeArrayRequest()) return nullptr;
  return static_cast<T*>(std::realloc(static_cast<void*>(items), size_t(n) * sizeof(T)));
}

template <class T>
void MoveItems(T* dst, const T* src, int n) {
  if (n > 0) std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), size_t(n) * sizeof(T));
}

// Capacity 0 means no buffer: the old pointer is never looked at then. A buffer the system
// refuses, or one past the bound, leaves the old buffer and capacity as they were and is noted, so
// that the build which asked for it is refused instead of written through a null pointer.
// Sizes are 64-bit: a count plus a step past the int range is refused, not wrapped.
template <class T>
bool SetCapacity(T*& items, int& capacity, long long n) {
  if (n <= 0 || n <= capacity) return false;  // a step below one: no room would be made
  if (n > INT_MAX) {
    NoteBuildRefusal(e_BuildRefusal::Memory);
    return false;
  }
  if (!FitsBufferBound(size_t(n), sizeof(T))) return false;
  T* fresh = capacity == 0 ? AllocItems<T>(int(n)) : ReAllocItems(items, int(n));
  if (!fresh) {
    NoteBuildRefusal(e_BuildRefusal::Memory);
    return false;
  }
  items = fresh;
  capacity = int(n);
  return true;
}

template <class T>
bool GrowByStepWhenFull(T*& items, int count, int& capacity, int step) {
  return count != capacity || SetCapacity(items, capacity, (long long)capacity + step);
}

template <class T>
bool GrowByNWhenShort(T*& items, int count, int& capacity, int n) {
  return (long long)capacity >= (long long)count + n || SetCapacity(items, capacity, (long long)capacity + n);
}

template <class T>
bool GrowToExactNeed(T*& items, int count, int& capacity, int n) {
  return (long long)capacity >= (long long)count + n || SetCapacity(items, capacity, (long long)count + n);
}

// Writes one item into a slot that may never have been constructed. Element types that are not
// trivially copyable (a table of virtual operations, an Index inside a record) are copied as bytes:
// an assignment would be a member call on an object that does not exist, and would leave the
// table pointer unset.
template <class T, class U>
void Put(T& slot, const U& value) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    slot = value;
  } else {
    const T& v = value;  // converts when the source is of another type
    std::memmove(static_cast<void*>(&slot), static_cast<const void*>(&v), sizeof(T));
  }
}

// A value copied out as bytes before the buffer it may lie in moves or shifts: an array that
// appends its own item would otherwise read it from freed memory (std::vector::push_back copies too).
template <class T>
class HeldItem {
 public:
  explicit HeldItem(const T& value) {
    std::memcpy(static_cast<void*>(bytes_), static_cast<const void*>(&value), sizeof(T));
  }
  void PutTo(T& slot) const {
    std::memcpy(static_cast<void*>(&slot), static_cast<const void*>(bytes_), sizeof(T));
  }

 private:
  alignas(T) unsigned char bytes_[sizeof(T)];
};

// A source range inside the buffer that is about to grow or shift is read from a copy instead;
// any other source is read where it lies.
template <class T>
class SourceRange {
 public:
  SourceRange(const T* source, int n, const T* items, int capacity) : at_(source) {
    std::less<const T*> before;
    if (n <= 0 || capacity <= 0 || before(source, items) || !before(source, items + capacity)) return;
    copy_ = AllocItems<T>(n);
    if (!copy_) NoteBuildRefusal(e_BuildRefusal::Memory);
    if (copy_) MoveItems(copy_, source, n);
    at_ = copy_;
  }
  SourceRange(const SourceRange&) = delete;
  SourceRange& operator=(const SourceRange&) = delete;
  ~SourceRange() { std::free(static_cast<void*>(copy_)); }
  // Null when the copy could not be made: the source would move with the buffer.
  const T* Items() const { return at_; }

 private:
  const T* at_;
  T* copy_ = nullptr;
};

// Records of a key and a tally (a point index with its occurrences) are plain two-field
// aggregates: the first field is the key, the second the tally.
template <class R>
auto& RecordKey(R& r) {
  auto& [key, tally] = r;
  return key;
}

template <class R>
auto& RecordTally(R& r) {
  auto& [key, tally] = r;
  return tally;
}

}  // namespace rawarray_detail

// ---- single-item appends and inserts ----

// -1, and nothing changed, when the array cannot grow.
template <class T>
int AddEmptyItemToArray(T*& items, int& count, int& capacity, int step) {
  if (!rawarray_detail::GrowByStepWhenFull(items, count, capacity, step)) return -1;
  return count++;
}

namespace rawarray_detail {

// Growth is the only moment the value can be lost. Out of line, so that the common append inlines.
template <class T>
[[gnu::noinline]] int AddGrowing(T*& items, int& count, int& capacity, const T& value, int step) {
  const HeldItem<T> held(value);
  if (!SetCapacity(items, capacity, (long long)capacity + step)) return -1;
  held.PutTo(items[count]);
  return count++;
}

}  // namespace rawarray_detail

// -1, and nothing changed, when the array cannot grow.
template <class T>
int AddItemToArray(T*& items, int& count, int& capacity, const T& value, int step) {
  if (count != capacity) [[likely]] {
    rawarray_detail::Put(items[count], value);
    return count++;
  }
  return rawarray_detail::AddGrowing(items, count, capacity, value, step);
}

template <class T>
T* addItemRefToArray(T* items, int& count, int& capacity, const T& value, int step) {
  AddItemToArray(items, count, capacity, value, step);
  return items;
}

template <class T>
T* InsertItemToArray(T* items, int& count, int& capacity, int index, const T& value, int step) {
  const rawarray_detail::HeldItem<T> held(value);  // the shift moves it even when the buffer stays
  if (count == capacity && (capacity == 0 || step > 0))
    rawarray_detail::SetCapacity(items, capacity, (long long)capacity + step);
  if (count >= capacity) return items;  // no room was made: nothing is shifted or written
  rawarray_detail::MoveItems(items + index + 1, items + index, count - index);
  held.PutTo(items[index]);
  ++count;
  return items;
}

// ---- bulk appends ----

template <class T>
void AddArrayToArray(T*& items, int& count, int& capacity, const T* source, int n, int step = 1) {
  if (n <= 0) return;
  const rawarray_detail::SourceRange<T> from(source, n, items, capacity);
  if (!from.Items() || !rawarray_detail::GrowToExactNeed(items, count, capacity, n)) return;
  std::memcpy(static_cast<void*>(items + count), static_cast<const void*>(from.Items()),
              size_t(n) * sizeof(T));
  count += n;
}

template <class T>
T* addArrayToArray(T* items, int& count, int& capacity, const T* source, int n, int step = 1) {
  if (n <= 0) return items;
  const rawarray_detail::SourceRange<T> from(source, n, items, capacity);
  if (!from.Items() || !rawarray_detail::GrowToExactNeed(items, count, capacity, n)) return items;
  for (int i = 0; i < n; ++i) rawarray_detail::Put(items[count + i], from.Items()[i]);
  count += n;
  return items;
}

template <class T>
T* AddArrayToArrayRev(T* items, int& count, int& capacity, const T* source, int n, int step = 1) {
  if (n <= 0) return items;
  const rawarray_detail::SourceRange<T> from(source, n, items, capacity);
  if (!from.Items() || !rawarray_detail::GrowByNWhenShort(items, count, capacity, n)) return items;
  for (int i = n - 1; i >= 0; --i) rawarray_detail::Put(items[count++], from.Items()[i]);
  return items;
}

template <class T>
T* AddArrayItemToArray(T* items, int& count, int& capacity, const T& value, int n) {
  const rawarray_detail::HeldItem<T> held(value);
  if (!rawarray_detail::GrowByNWhenShort(items, count, capacity, n)) return items;
  for (int i = 0; i < n; ++i) held.PutTo(items[count++]);
  return items;
}

// Floating point: each item is start + i * step afresh, so rounding does not build up.
// Integers: a running 32-bit value.
template <class T>
T* AddArrayStepToArray(T* items, int& count, int& capacity, T start, T step, int n) {
  if (n <= 0) return items;
  if (!rawarray_detail::GrowByNWhenShort(items, count, capacity, n)) return items;
  if constexpr (std::is_integral_v<T>) {
    T v = start;
    for (int i = 0; i < n; ++i) {
      items[count++] = v;
      v = T(v + step);
    }
  } else {
    for (int i = 0; i < n; ++i) items[count++] = start + T(i) * step;
  }
  return items;
}

template <class T>
T* InsertArrayToArray(T* items, int& count, int& capacity, int index, const T* source, int n) {
  const rawarray_detail::SourceRange<T> from(source, n, items, capacity);  // the shift moves it too
  if (n <= 0) return items;
  if (!from.Items() || !rawarray_detail::GrowToExactNeed(items, count, capacity, n)) return items;
  rawarray_detail::MoveItems(items + index + n, items + index, count - index);
  for (int i = 0; i < n; ++i) rawarray_detail::Put(items[index + i], from.Items()[i]);
  count += n;
  return items;
}

template <class T>
T* setArray(T* items, int& count, int& capacity, const T& value, int n) {
  const rawarray_detail::HeldItem<T> held(value);
  if (capacity < n) {
    // The old items are not kept, but the old buffer goes only once the new one is there.
    T* old = items;
    const int oldCapacity = capacity;
    capacity = 0;
    if (!rawarray_detail::SetCapacity(items, capacity, n)) {
      capacity = oldCapacity;
      return old;
    }
    if (oldCapacity != 0) std::free(static_cast<void*>(old));
  }
  count = n;
  for (int i = 0; i < n; ++i) held.PutTo(items[i]);
  return items;
}

// ---- over an array object (fields items, count, capacity) ----

// Exchanges two arrays' buffers, counts and capacities; no item is copied.
template <class A>
void SwapArrayStore(A& a, A& b) {
  std::swap(a.items, b.items);
  std::swap(a.count, b.count);
  std::swap(a.capacity, b.capacity);
}

template <class A>
void EnlargeArray(A& array, int index, int step) {
  if (index < array.count) return;
  int need = index + step;
  if (index >= array.capacity && need > 0 && array.capacity < need &&
      !rawarray_detail::SetCapacity(array.items, array.capacity, need))
    return;
  if (!array.ReAlloc(index + 1)) return;
}

// Reserves ahead for a loop that appends about n items in each of `total` iterations,
// extrapolating from what iterations 0..i needed so far.
template <class A>
bool EnlargeArrayIntrMem(A& array, int i, int n, int hint, int total) {
  if (array.capacity - array.count >= n) return false;
  int need = array.count + n;
  float m = float(need);
  float e = float(i + 1);
  float r = float(total - i - 1);
  float t = float(total);
  float a = m / e;
  float extra = ((float(hint) + a) * 0.5f) * (r / t) + (e / t) * a;
  extra = extra * r;
  // In 64 bits: a loop of many iterations extrapolates past the int range, which growth refuses.
  const double want = double(need) + std::ceil(double(extra));
  const long long size = want < double(LLONG_MAX / 2) ? (long long)want : LLONG_MAX / 2;
  if (size > 0 && array.capacity < size) rawarray_detail::SetCapacity(array.items, array.capacity, size);
  return true;
}

template <class A, class T>
A& AddItemsToArray(A& array, const T& a, const T& b, const T& c, const T& d) {
  if (array.capacity - array.count < 4 &&
      !rawarray_detail::SetCapacity(array.items, array.capacity, (long long)array.capacity + 4))
    return array;
  rawarray_detail::Put(array.items[array.count++], a);
  rawarray_detail::Put(array.items[array.count++], b);
  rawarray_detail::Put(array.items[array.count++], c);
  rawarray_detail::Put(array.items[array.count++], d);
  return array;
}

// Appends n + k values evenly from the source's first to its last value and ends exactly on the last.
template <class A, class S>
void AddArrayUniform(A& array, const S& source, int n) {
  using V = std::remove_cv_t<std::remove_reference_t<decltype(array.items[0])>>;
  int k = source.count;
  V f = source.items[0];
  V d = V(source.items[k - 1] - f);
  int div = n + k - 1;
  // A single value with n = 0 has nothing to divide: step 0 rather than a division by zero.
  V step = div == 0 ? V(0) : V(d / V(div));
  const int before = array.count;
  array.items = AddArrayStepToArray<V>(array.items, array.count, array.capacity, f, step, n + k);
  if (array.count == before) return;  // the array could not grow
  array.items[array.count - 1] = source.items[k - 1];
}

template <class A, class S>
void AddArrayFromLoop(A& array, const S& source, int first, int last) {
  if (last >= first) {
    AddArrayToArray(array.items, array.count, array.capacity, source.items + first, last - first + 1);
  } else {
    AddArrayToArray(array.items, array.count, array.capacity, source.items + first, source.count - first);
    AddArrayToArray(array.items, array.count, array.capacity, source.items, last + 1);
  }
}

// items and count are the array's own fields; ReAlloc updates them in place.
template <class A, class T, class S, class V>
void AddArrayAritmeticAdd(A& array, T*& items, int& count, const S& source, const V& addend) {
  int old = count;
  if (!array.ReAlloc(count + source.count)) return;
  if (count != old + source.count) return;  // the array could not grow
  for (int j = 0; j < source.count; ++j) items[old + j] = source.items[j] + addend;
}

// ---- deletions and compaction (the buffer and capacity stay) ----

template <class T>
void DeleteItemInArray(T* items, int& count, int index) {
  --count;
  rawarray_detail::MoveItems(items + index, items + index + 1, count - index);
}

template <class T>
void DeleteArrayInterval(T* items, int& count, int first, int last) {
  if (last >= first) {
    int tail = count - last - 1;
    if (tail > 0) rawarray_detail::MoveItems(items + first, items + last + 1, tail);
    count = first + (tail > 0 ? tail : 0);
  } else {
    int kept = first - last - 1;
    if (kept > 0) rawarray_detail::MoveItems(items, items + last + 1, kept);
    count = kept > 0 ? kept : 0;
  }
}

// Drops neighbouring duplicates of a closed loop, the closing pair included.
template <class T>
void ShrinkArray(T* items, int& count) {
  if (count < 2) return;
  int kept = 1;
  for (int k = 1; k < count; ++k)
    if (!(items[k] == items[kept - 1])) rawarray_detail::Put(items[kept++], items[k]);
  if (kept > 1 && items[kept - 1] == items[0]) --kept;
  count = kept;
}

// The same walk over key-and-tally records: equal neighbours merge, their tallies summed.
template <class T>
void ShrinkArrayUnifyFnc(T* items, int& count) {
  using rawarray_detail::RecordKey;
  using rawarray_detail::RecordTally;
  if (count < 2) return;
  int kept = 1;
  for (int k = 1; k < count; ++k) {
    if (RecordKey(items[k]) == RecordKey(items[kept - 1]))
      RecordTally(items[kept - 1]) += RecordTally(items[k]);
    else
      rawarray_detail::Put(items[kept++], items[k]);
  }
  if (kept > 1 && RecordKey(items[kept - 1]) == RecordKey(items[0])) {
    RecordTally(items[0]) += RecordTally(items[kept - 1]);
    --kept;
  }
  count = kept;
}

// The one function that replaces the buffer, and so the one that can leave it smaller.
// When the new buffer cannot be had, the array stays as it was.
template <class T>
T* RepositionArrayFnc(T* items, int& count, int& capacity, const int* order, int n) {
  T* fresh = nullptr;
  int freshCapacity = 0;
  if (n > 0 && !rawarray_detail::SetCapacity(fresh, freshCapacity, n)) return items;
  for (int j = 0; j < n; ++j)
    std::memcpy(static_cast<void*>(fresh + j), static_cast<const void*>(items + order[j]), sizeof(T));
  if (capacity > 0) std::free(static_cast<void*>(items));
  count = capacity = n > 0 ? n : 0;
  return fresh;
}
