#pragma once
// A string that knows the path separator "/": joins parts with exactly one "/", cuts
// extensions and splits itself into components.

#include "foundation/text/DynamicString.h"

template <class T>
class Path : public DynamicString<T> {
public:
  Path() {}
  Path(T const* s, bool cutExtension = false);
  Path(Path const& other) : DynamicString<T>(other) {}
  Path& operator=(Path const& other) {
    this->SetString(other);
    return *this;
  }
  virtual ~Path() {}

  void JoinPath(T const* part);
  Path operator+(DynamicString<T> const& part) const;
  void DecomposePath(Container<DynamicString<T> >& parts) const;
};

extern template class Path<char>;
