#pragma once
// One list per store point, read as DynamicArray<R> (count, items[p]->...). The list headers and
// the items of lists filled in bulk sit in pooled blocks kept across a Reset, so that building a
// table costs a few allocations instead of one to three per point. A pooled list has capacity 0
// (it owns nothing); Add moves it to its own buffer before it grows, so outside the table the
// lists are read only.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/containers/DynamicArray.h"

template <class R>
class PntListTable {
 public:
  const DynamicArray<R>* const* items = nullptr;  // one list per point; never null below count
  int count = 0;

  PntListTable() = default;
  PntListTable(const PntListTable&) = delete;
  PntListTable& operator=(const PntListTable&) = delete;
  ~PntListTable();

  // Empties every list; the blocks stay for the next build.
  void Reset();
  // n lists: lists beyond n are emptied, missing ones come empty, the rest stay where they are.
  // Where the memory for more is refused (noted for the build) it holds only those it has.
  void Size(int n);
  // A record of a point outside the table, or one its list has no room for, is not kept.
  void Add(int pnt, const R& rec);
  // Removes the records `gone` accepts from one list, each replaced by the list's last.
  template <class F>
  void RemoveIf(int pnt, F gone) {
    if (pnt < 0 || pnt >= count) return;
    DynamicArray<R>& l = *lists_[pnt];
    for (int j = l.count - 1; j >= 0; --j)
      if (gone(l.items[j])) l.items[j] = l.items[--l.count];
  }

  // A bulk fill: every record counted per point first (BulkCount), then BulkPlace, then every
  // record added in the same order (BulkAdd). A point whose list is empty gets its items from one
  // pooled block; the other lists grow by Add.
  void BulkBegin();
  // Where the counts have no room, every list grows by Add.
  void BulkCount(int pnt) {
    if (pnt >= 0 && pnt < count && pnt < need_.count) ++need_.items[pnt];
  }
  void BulkPlace();
  void BulkAdd(int pnt, const R& rec) {
    if (pnt < 0 || pnt >= count) return;
    if (pnt >= need_.count || need_.items[pnt] < 0) return Add(pnt, rec);
    DynamicArray<R>& l = *lists_[pnt];
    l.items[l.count++] = rec;
  }

 private:
  DynamicArray<R>** lists_ = nullptr;  // what items shows
  int slots_ = 0;  // capacity of lists_
  int made_ = 0;   // headers constructed; those from count on are empty
  DynamicArray<DynamicArray<R>*> headerBlocks_;
  DynamicArray<R*> itemBlocks_;  // the last one is being filled
  int blockSize_ = 0, blockUsed_ = 0;
  DynamicArray<int> need_;  // per point, the records of one bulk fill; -1 where a list grows by Add

  static void Empty(DynamicArray<R>& l);
  R* Take(int n);
};

template <class R>
PntListTable<R>::~PntListTable() {
  for (int i = 0; i < made_; ++i) lists_[i]->~DynamicArray<R>();
  for (int b = 0; b < headerBlocks_.count; ++b) std::free(static_cast<void*>(headerBlocks_.items[b]));
  for (int b = 0; b < itemBlocks_.count; ++b) std::free(static_cast<void*>(itemBlocks_.items[b]));
  std::free(static_cast<void*>(lists_));
}

template <class R>
void PntListTable<R>::Empty(DynamicArray<R>& l) {
  if (l.capacity > 0) std::free(static_cast<void*>(l.items));
  l.items = nullptr;
  l.count = l.capacity = 0;
}

template <class R>
void PntListTable<R>::Reset() {
  for (int i = 0; i < count; ++i) Empty(*lists_[i]);
  count = 0;
  // The block filled last (normally the whole previous build) is kept for the next one.
  if (itemBlocks_.count > 1) {
    for (int b = 0; b + 1 < itemBlocks_.count; ++b) std::free(static_cast<void*>(itemBlocks_.items[b]));
    itemBlocks_.items[0] = itemBlocks_.items[itemBlocks_.count - 1];
    itemBlocks_.count = 1;
  }
  blockUsed_ = 0;
}

template <class R>
void PntListTable<R>::Size(int n) {
  if (n < 0) n = 0;
  for (int i = n; i < count; ++i) Empty(*lists_[i]);
  if (n > made_) {
    // Headers never move: a list handed out stays valid while the table grows.
    const int more = std::max(n - made_, std::min(made_ / 2, 4096));
    auto* block = AllocBuffer<DynamicArray<R>>(size_t(more), false);
    if (block && made_ + more > slots_) {
      if (ReallocBuffer(lists_, size_t(made_ + more))) {
        items = lists_;
        slots_ = made_ + more;
      } else {
        std::free(static_cast<void*>(block));
        block = nullptr;
      }
    }
    if (!block || !headerBlocks_.ReAllocMem(headerBlocks_.count + 1)) {
      std::free(static_cast<void*>(block));
      count = std::min(n, made_);
      return;
    }
    for (int i = 0; i < more; ++i) lists_[made_ + i] = new (block + i) DynamicArray<R>();
    headerBlocks_.Add(block, 8);
    made_ += more;
  }
  count = n;
}

template <class R>
void PntListTable<R>::Add(int pnt, const R& rec) {
  if (pnt < 0 || pnt >= count) return;
  DynamicArray<R>& l = *lists_[pnt];
  if (l.capacity == 0 && l.count > 0) {
    // Pooled items: growing them in place would write over the next list.
    R* own = AllocBuffer<R>(size_t(l.count + 4), false);
    if (!own) return;
    std::memcpy(static_cast<void*>(own), static_cast<const void*>(l.items), sizeof(R) * size_t(l.count));
    l.items = own;
    l.capacity = l.count + 4;
  }
  l.Add(rec, 4);
}

template <class R>
R* PntListTable<R>::Take(int n) {
  if (n <= 0) return nullptr;
  if (itemBlocks_.count == 0 || blockSize_ - blockUsed_ < n) {
    R* block = AllocBuffer<R>(size_t(n), false);
    if (block && !itemBlocks_.ReAllocMem(itemBlocks_.count + 1)) {
      std::free(static_cast<void*>(block));
      block = nullptr;
    }
    if (!block) return nullptr;
    itemBlocks_.Add(block, 4);
    blockSize_ = n;
    blockUsed_ = 0;
  }
  R* at = itemBlocks_.items[itemBlocks_.count - 1] + blockUsed_;
  blockUsed_ += n;
  return at;
}

template <class R>
void PntListTable<R>::BulkBegin() {
  if (!need_.ReAlloc(count)) {
    need_.count = 0;
    return;
  }
  if (count > 0) std::memset(static_cast<void*>(need_.items), 0, sizeof(int) * size_t(count));
}

template <class R>
void PntListTable<R>::BulkPlace() {
  int total = 0;
  for (int p = 0; p < count && p < need_.count; ++p) {
    const DynamicArray<R>& l = *lists_[p];
    if (l.count == 0 && l.capacity == 0)
      total += need_.items[p];
    else
      need_.items[p] = -1;
  }
  R* at = Take(total);
  // No pooled block: every list grows by Add.
  if (!at)
    for (int p = 0; p < count && p < need_.count; ++p) need_.items[p] = -1;
  for (int p = 0; at && p < count && p < need_.count; ++p)
    if (need_.items[p] > 0) {
      lists_[p]->items = at;
      at += need_.items[p];
    }
}

// Sizes a table to n lists: lists beyond n go, missing ones come empty, the rest stay.
template <class R>
void SizePntTable(PntListTable<R>& table, int n) {
  table.Size(n);
}
