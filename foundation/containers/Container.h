#pragma once
// Owning array of pointers to heap objects (slots, int32 count, int32 capacity). Empty slots are
// legal; every operation that drops an item deletes it. Items never move in memory: growth moves
// only the slot array, linearly by the caller's step.

#include <cstdlib>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/SMaster.h"

namespace container_detail {

// A slot array that cannot grow stays as it was (the failure is noted for the build).
template <class T>
T** GrowSlots(T** items, int& capacity, long long n) {
  rawarray_detail::SetCapacity(items, capacity, n);
  return items;
}

template <class T>
T* CloneOf(const T* item) {
  return item ? static_cast<T*>(item->Clone()) : nullptr;
}

}  // namespace container_detail

// Appends item (it may be null); the container owns it from now on. A step below one would leave
// a full slot array full, and the item written past its end.
template <class T>
T** MoveItemToCont(T** items, int& count, int& capacity, T* item, int step) {
  if (count == capacity)
    items = container_detail::GrowSlots(items, capacity, (long long)capacity + (step > 0 ? step : 1));
  // With no slot the item stays the caller's: callers go on using what they handed over, so
  // freeing it here would leave them a dangling pointer.
  if (count == capacity) return items;
  items[count++] = item;
  return items;
}

// Appends clones of n source slots, empty slots staying empty; grows once, to the exact need.
template <class T>
T** CopyContToCont(T** items, int& count, int& capacity, T* const* source, int n) {
  if (n <= 0) return items;
  if (capacity < count + n) items = container_detail::GrowSlots(items, capacity, (long long)count + n);
  if (capacity < count + n) return items;
  for (int i = 0; i < n; ++i) items[count++] = container_detail::CloneOf<T>(source[i]);
  return items;
}

// Deletes the inclusive interval first..last, wrapping around the end when last < first.
template <class T>
void DeleteContInterval(T** items, int& count, int first, int last) {
  if (last >= first) {
    for (int i = first; i <= last; ++i) delete items[i];
    int tail = count - last - 1;
    for (int i = 0; i < tail; ++i) items[first + i] = items[last + 1 + i];
    count = first + (tail > 0 ? tail : 0);
  } else {
    for (int i = 0; i <= last; ++i) delete items[i];
    for (int i = first; i < count; ++i) delete items[i];
    int kept = first - last - 1;
    for (int i = 0; i < kept; ++i) items[i] = items[last + 1 + i];
    count = kept > 0 ? kept : 0;
  }
}

template <class T>
void SetNullInCont(T** items, int count, int i) {
  delete items[i];
  items[i] = nullptr;
}

template <class T>
class Container {
 public:
  T** items = nullptr;
  int count = 0;
  int capacity = 0;

  Container() = default;

  explicit Container(int n) {
    if (n <= 0) return;
    items = container_detail::GrowSlots(items, capacity, n);
    if (capacity < n) return;
    for (int i = 0; i < n; ++i) items[i] = new T();
    count = n;
  }

  Container(const Container& other) {
    items = CopyContToCont(items, count, capacity, other.items, other.count);
  }

  // Resetting before copying from itself would delete the very items to be copied.
  Container& operator=(const Container& other) {
    if (&other == this) return *this;
    Reset();
    items = CopyContToCont(items, count, capacity, other.items, other.count);
    return *this;
  }

  virtual ~Container() {
    Reset();
    if (capacity != 0) std::free(static_cast<void*>(items));
  }

  void Reset() {
    for (int i = 0; i < count; ++i) delete items[i];
    count = 0;
  }

  void ResetMem() {
    if (capacity <= 0) return;
    Reset();
    std::free(static_cast<void*>(items));
    items = nullptr;
    capacity = 0;
  }

  void ResetItemsNULL() {
    for (int i = 0; i < count; ++i) SetNullInCont(items, count, i);
  }

  // Both answer false, the container as it was, when there is no room.
  [[nodiscard]] bool ReAllocMem(int n) {
    if (capacity < n) items = container_detail::GrowSlots(items, capacity, n);
    return capacity >= n;
  }

  [[nodiscard]] bool ReAlloc(int n) {
    if (n < 0) n = 0;
    if (!ReAllocMem(n)) return false;
    for (int i = n; i < count; ++i) delete items[i];
    for (int i = count; i < n; ++i) items[i] = new T();
    count = n;
    return true;
  }

  // Appends item (it may be null), owned by the container from now on; a full slot array grows by
  // step slots. Answers the item's index.
  // -1 when there was no room: the item stays the caller's then.
  int AddOwned(T* item, int step) {
    const int at = count;
    items = MoveItemToCont(items, count, capacity, item, step);
    return count > at ? at : -1;
  }

  int AddEmpty(int step) {
    T* item = new T();
    const int at = AddOwned(item, step);
    if (at < 0) delete item;  // nobody else holds it
    return at;
  }

  T& AddEmptyM(int step) {
    T* item = new T();
    AddOwned(item, step);
    return *item;
  }

  void AddClones(const T& item, int n) {
    for (int i = 0; i < n; ++i) AddOwned(container_detail::CloneOf<T>(&item), n);
  }

  // Constant time: only the former last item changes place.
  void DeleteFast(int i) {
    delete items[i];
    items[i] = items[count - 1];
    --count;
  }

  void DeleteLast() {
    delete items[count - 1];
    --count;
  }

  // Deletes the listed slots, then compacts: empty slots that were there before vanish too.
  void Delete(const DynamicArray<int>& indices) {
    for (int k = 0; k < indices.count; ++k) SetNullInCont(items, count, indices.items[k]);
    int kept = 0;
    for (int i = 0; i < count; ++i)
      if (items[i]) items[kept++] = items[i];
    count = kept;
  }

  void SetNull(const DynamicArray<int>& indices) {
    for (int k = 0; k < indices.count; ++k) SetNullInCont(items, count, indices.items[k]);
  }

  void Replace(T* item, int i) {
    delete items[i];
    items[i] = item;
  }

  // Keeps the cyclic run of range.count slots from range.start; a wrapping run comes out head first.
  void Crop(const Interval1D& range) {
    int n = count;
    if (range.count >= n) return;
    DeleteContInterval(items, count, (range.start + range.count) % n, (n + range.start - 1) % n);
  }

  // Null when the slots cannot grow to i.
  T* GetDeferM(int i) {
    if (i >= 0 && i < count && items[i]) return items[i];
    // Outside the slots there is nowhere to store a new item; the slot array grows to hold it.
    if (i >= count) {
      if (!ReAllocMem(i + 1)) return nullptr;
      for (int k = count; k <= i; ++k) items[k] = nullptr;
      count = i + 1;
    }
    items[i] = new T();
    return items[i];
  }

  void Reverse() {
    for (int k = 0, h = count / 2; k < h; ++k) {
      T* t = items[k];
      items[k] = items[count - 1 - k];
      items[count - 1 - k] = t;
    }
  }

  void CopyRevRecur(const Container<T>& other) {
    if (!ReAllocMem(count + other.count)) return;
    for (int i = other.count - 1; i >= 0; --i) {
      T* c = container_detail::CloneOf<T>(other.items[i]);
      if (c) c->Reverse();  // an empty slot, or a clone that yields nothing, stays empty
      AddOwned(c, 1);
    }
  }

  // The slave is taken by value: its copy holds a share of the block during the search.
  int FindSL(SSlave<T> slave) const {
    for (int i = 0; i < count; ++i) {
      if (!items[i]) continue;
      auto own = items[i]->ThisSLC();
      if (own && own->block && own->block == slave.block) return i;
    }
    return -1;
  }
};

// Deletes the references that read empty, keeping the order of the others.
template <class T>
void DropDeadSlaves(Container<SSlave<T> >& list) {
  int kept = 0;
  for (int i = 0; i < list.count; ++i) {
    SSlave<T>* r = list.items[i];
    if (r && r->Obj())
      list.items[kept++] = r;
    else
      delete r;
  }
  list.count = kept;
}
