#pragma once
// A key paired with an owned value object; nested, ItemObj<int, ItemObj<int, V>> carries two
// indices (an edge and a point) and a value. Items live in a Container, which copies them by Clone.

#include "foundation/containers/SObject.h"

template <class K, class V>
class ItemObj {
 public:
  K key{};
  SObject<V> obj;

  ItemObj() = default;
  // Takes ownership of value.
  ItemObj(const K& k, V* value) : key(k) { obj.object = value; }
  ItemObj(const ItemObj& o) : key(o.key) {
    if (o.obj.object) obj.object = CloneValue(*o.obj.object);
  }
  ItemObj& operator=(const ItemObj&) = delete;
  virtual ~ItemObj() = default;

  ItemObj* Clone() const { return new ItemObj(*this); }
  V* ObjP() const { return obj.object; }

 private:
  // Polymorphic values (picks) copy themselves through their own Clone.
  static V* CloneValue(const V& v) {
    if constexpr (requires { v.Clone(); })
      return static_cast<V*>(v.Clone());
    else
      return new V(v);
  }
};
