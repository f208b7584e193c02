#pragma once
// Item lists that panel descriptions hand to choice and pop-up controls: names only, or names
// with a value cell per item. The names are not copied: descriptions pass literals.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"

class Cell;

class PanStrItems {
 public:
  DynamicArray<const char*> names;

  // count string pointers follow.
  explicit PanStrItems(int count, ...);
  PanStrItems(const PanStrItems&) = delete;
  PanStrItems& operator=(const PanStrItems&) = delete;
  virtual ~PanStrItems();

  // A new value cell for item i; none here.
  virtual Cell* CloneValue(int i) const;
  // The class key of the item values; 0: no values.
  virtual unsigned long long ValueShortKey() const;

 protected:
  PanStrItems() = default;
};

// Names with one value each, held as cells of class C.
template <class T, class C>
class PanStrValItems : public PanStrItems {
 public:
  Container<Cell> values;

  // n/2 pairs (const char* name, T value) follow; below 2 the list is empty.
  explicit PanStrValItems(int n, ...);
  ~PanStrValItems() override;

  Cell* CloneValue(int i) const override;
  unsigned long long ValueShortKey() const override;
};

class AngleCell;
extern template class PanStrValItems<double, AngleCell>;
