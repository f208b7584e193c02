#pragma once
// Free helpers over the three fields of an owning pointer array (items, count, capacity):
// insert, delete, replace, move whole containers, prune dead slave references. An item that
// leaves the array through them is deleted unless it moves into another container.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "foundation/containers/RawArray.h"

// Growth builds the gap into the fresh array instead of reallocating and then shifting.
template <class T>
T** InsertItemToCont(T** items, int& count, int& capacity, T* item, int i, int step) {
  if (count < capacity) {
    for (int k = count; k > i; --k) items[k] = items[k - 1];
    items[i] = item;
    ++count;
    return items;
  }
  // Refused: the array, its count and capacity as they were, the item still the caller's.
  T** fresh = AllocBuffer<T*>(size_t(capacity) + size_t(step), false);
  if (!fresh) return items;
  capacity += step;
  if (i > 0) std::memcpy(fresh, items, sizeof(T*) * size_t(i));
  fresh[i] = item;
  if (i < count) std::memcpy(fresh + i + 1, items + i, sizeof(T*) * size_t(count - i));
  ++count;
  if (items && capacity - step > 0) std::free(static_cast<void*>(items));
  return fresh;
}

template <class T>
void DeleteItemInCont(T** items, int& count, int i) {
  --count;
  delete items[i];
  for (int k = i; k < count; ++k) items[k] = items[k + 1];
}

template <class T>
void DeleteItemInContFast(T** items, int& count, int i) {
  delete items[i];
  items[i] = items[count - 1];
  --count;
}

template <class T>
void ReplaceInCont(T** items, int count, T* item, int i) {
  delete items[i];
  items[i] = item;
}

// Moves every slot of source, in order, to the end of destination; nothing is deleted or cloned.
template <class C, class T>
void MoveCont(C& destination, T**& items, int& count, C& source) {
  if (!destination.ReAllocMem(source.count + count)) return;
  for (int j = 0; j < source.count; ++j) {
    T* p = source.items[j];
    source.items[j] = nullptr;
    items[count++] = p;
  }
  source.Reset();
}

// Moves every slot of source, in order, into destination at slot i.
template <class C, class T>
void InsertCont(C& destination, T**& items, int& count, C& source, int i) {
  int n = source.count;
  if (!destination.ReAllocMem(n + count)) return;
  for (int k = count; k > i; --k) items[k - 1 + n] = items[k - 1];
  for (int j = 0; j < n; ++j) {
    items[i + j] = source.items[j];
    source.items[j] = nullptr;
  }
  count += n;
  source.Reset();
}

// Drops empty slots and slave references that read null (deleting those references).
template <class C, class T>
bool ShrinkContEmpty(C& container, T** items, int& count) {
  int j = 0;
  for (int k = 0; k < count; ++k) {
    T* s = items[k];
    if (!s) continue;
    if (s->Obj()) {
      items[j++] = s;
    } else {
      delete s;
      items[k] = nullptr;
    }
  }
  bool removed = j != count;
  count = j;
  return removed;
}

// The elements in use are plain values or small records that lead with an integer index.
template <class E, class K>
bool ContFnc_IsKey(E const& e, K const& key) {
  if constexpr (requires { e == key; }) {
    return e == key;
  } else {
    static_assert(std::is_standard_layout_v<E>, "the leading integer must be the record's first member");
    return *reinterpret_cast<int const*>(&e) == key;
  }
}

// Removes every element whose leading integer (or whose value) equals key; holes are filled
// from the end, so the order changes only there.
template <class A, class K>
void DeleteItemOccurCont(A& array, K const& key) {
  for (int p = array.count - 1; p >= 0; --p) {
    if (ContFnc_IsKey(array.items[p], key)) {
      array.items[p] = array.items[array.count - 1];
      --array.count;
    }
  }
}

template <class T>
int AddItemToObjArray(T*& array, int& count, int& capacity, T const& value, int step) {
  // An item of this array is found again by its index: growth moves it, and copying it out
  // would construct one object more.
  std::less<const T*> before;
  const int own = !before(&value, array) && before(&value, array + count) ? int(&value - array) : -1;
  int i = AddEmptyItemToArray(array, count, capacity, step);
  if (i < 0) return -1;
  new (&array[i]) T(own < 0 ? value : array[own]);
  return i;
}
