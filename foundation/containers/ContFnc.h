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
  capacity += step;
  T** fresh = static_cast<T**>(std::malloc(sizeof(T*) * size_t(capacity)));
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
