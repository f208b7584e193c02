#pragma once
// A pointer to a heap object whose sharers are listed in one holder record: by address, or by
// container and slot when the sharer lives in a slot of an SContainer. The last sharer to go
// deletes the object; a sharer can instead take the object out (ExcludeObj) or swap it for all
// sharers at once (ReplaceObj). SContainer keeps the slot references right when it deletes a
// slot and closes the gap.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"

template <class T>
class SPointer;
template <class T>
class SContainer;

// A sharer that lives in slot index of container.
template <class T>
struct SContainerObjRef {
  SContainer<T>* container = nullptr;
  int index = -1;
};

// One per shared object.
template <class T>
class SRefHolder {
 public:
  DynamicArray<SPointer<T>*> sharers;
  Container<SContainerObjRef<T>> slots;

  // Removes p from both lists; the number of sharers left.
  int Release(SPointer<T>* p) {
    for (int j = 0; j < sharers.count; ++j)
      if (sharers.items[j] == p) sharers.items[j] = sharers.items[--sharers.count];
    for (int j = 0; j < slots.count; ++j) {
      SContainerObjRef<T>* r = slots.items[j];
      if (r->container->items[r->index] == p) slots.DeleteFast(j);
    }
    return sharers.count + slots.count;
  }
};

template <class T>
class SPointer {
 public:
  T* obj = nullptr;
  SRefHolder<T>* holder = nullptr;

  SPointer() = default;
  // A copy would share without being listed: the object would be deleted twice.
  SPointer(const SPointer&) = delete;
  SPointer& operator=(const SPointer&) = delete;

  virtual ~SPointer() { ReleaseObj(); }

  // Begins sharing o as its only, listed sharer. A share still held is released first, so the
  // object it held is not lost.
  virtual void MoveObj(T* o) {
    if (holder) ReleaseObj();
    holder = new SRefHolder<T>();
    holder->sharers.Add(this, 4);
    obj = o;
  }

  // Begins sharing o from slot index of container, where the caller keeps this pointer.
  virtual void MoveObj(T* o, SContainer<T>& container, int index) {
    if (holder) ReleaseObj();
    holder = new SRefHolder<T>();
    SContainerObjRef<T>* r = new SContainerObjRef<T>();
    r->container = &container;
    r->index = index;
    holder->slots.AddOwned(r, 4);
    obj = o;
  }

  // Stops sharing; true when this was the last sharer and the object was deleted.
  virtual bool ReleaseObj() {
    bool deleted = false;
    if (holder && holder->Release(this) == 0) {
      delete obj;
      delete holder;
      deleted = true;
    }
    obj = nullptr;
    holder = nullptr;
    return deleted;
  }

  // Stops sharing; the object goes to the caller when this was its last sharer, else null.
  virtual T* ExcludeObj() {
    T* out = nullptr;
    if (holder && holder->Release(this) == 0) {
      out = obj;
      delete holder;
    }
    obj = nullptr;
    holder = nullptr;
    return out;
  }

  // Deletes the other sharers that live in container slots, then releases the listed sharers
  // from the first on.
  virtual void ReleaseObjAll(bool fast) {
    for (int j = 0; holder && j < holder->slots.count;) {
      SContainerObjRef<T>* r = holder->slots.items[j];
      SContainer<T>& c = *r->container;
      if (c.items[r->index] != this)
        c.Delete(r->index, fast);  // its release drops reference j: look at j again
      else
        ++j;
    }
    while (holder && holder->sharers.count > 0) holder->sharers.items[0]->ReleaseObj();
  }

  // Deletes the current object and points every sharer at o; the holder stays.
  virtual void ReplaceObj(T* o) {
    if (!holder) {
      // Nothing shared yet: o still needs an owner.
      MoveObj(o);
      return;
    }
    // Deleting the object every sharer is about to point at again would leave them dangling.
    if (o == obj) return;
    delete obj;
    for (int k = 0; k < holder->sharers.count; ++k) holder->sharers.items[k]->SetObj(o);
    for (int k = 0; k < holder->slots.count; ++k) {
      SContainerObjRef<T>* r = holder->slots.items[k];
      r->container->items[r->index]->SetObj(o);
    }
  }

  virtual bool IsListItem() const { return true; }

  virtual void SetObj(T* o) { obj = o; }
};

// Owns pointers in slots, like a Container; deleting a pointer releases its share.
template <class T>
class SContainer : public Container<SPointer<T>> {
 public:
  using Container<SPointer<T>>::items;
  using Container<SPointer<T>>::count;

  SContainer() = default;
  SContainer(const SContainer&) = delete;
  SContainer& operator=(const SContainer&) = delete;

  // Deletes the pointer in slot i and closes the gap: fast moves the last slot in, otherwise
  // the tail moves down; the moved pointers' slot references follow.
  void Delete(int i, bool fast) {
    int n = count;
    // The slot still holds the pointer while it is destroyed, so its release finds its reference.
    delete items[i];
    items[i] = nullptr;
    if (n >= 2 && i < n - 1) {
      if (fast) {
        items[i] = items[n - 1];
        items[n - 1] = nullptr;
        Renumber(items[i], n - 1, i);
      } else {
        for (int j = i; j <= n - 2; ++j) {
          items[j] = items[j + 1];
          items[j + 1] = nullptr;
          Renumber(items[j], j + 1, j);
        }
      }
    }
    count = n - 1;
  }

 private:
  void Renumber(SPointer<T>* p, int from, int to) {
    if (!p || !p->holder) return;
    for (int k = 0; k < p->holder->slots.count; ++k) {
      SContainerObjRef<T>* r = p->holder->slots.items[k];
      if (r->container == this && r->index == from) {
        r->index = to;
        return;
      }
    }
  }
};
