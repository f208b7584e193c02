#pragma once
// Node of a circular doubly linked ring of (index, value) pairs; the index is the position the
// value had in the source array. Used to clip ears off an outline one vertex at a time.

template <class T>
class BStack {
 public:
  int index;
  T value;
  BStack* prev;
  BStack* next;

  // The ring holds the n values in array order; this node is value 0.
  BStack(const T* values, int n) : prev(this), next(this) {
    if (n <= 0) return;
    index = 0;
    value = values[0];
    BStack* last = this;
    for (int k = 1; k < n; ++k) {
      BStack* s = new BStack(k, values[k]);
      s->prev = last;
      last->next = s;
      last = s;
    }
    last->next = this;
    prev = last;
  }

  // Destroying any node of a ring destroys the whole ring.
  virtual ~BStack() {
    BStack* s = next;
    while (s && s != this) s = s->DeleteItem();
  }

  // Unlinks and deletes this node; returns the node that followed it, or null when it was alone.
  BStack* DeleteItem() {
    if (prev == this) {
      next = prev = nullptr;
      delete this;
      return nullptr;
    }
    BStack* n = next;
    next->prev = prev;
    prev->next = next;
    next = prev = nullptr;
    delete this;
    return n;
  }

  static BStack* DeleteItem(BStack* node) { return node ? node->DeleteItem() : nullptr; }

 private:
  BStack(int i, const T& v) : index(i), value(v), prev(nullptr), next(nullptr) {}
};
