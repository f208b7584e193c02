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

// The one check of a name that is joined onto a folder as one entry of it (a library, shape,
// preset or case name, typed by the user or read from a file): false when it is empty, "." or
// "..", or holds "/", "\\", "..", or a control character. Such a name cannot lead out of its
// folder. length, when given, is the name's count of characters, so that a NUL inside a counted
// text is refused as well.
bool IsEntryName(char const* name, int length = -1);

// The error box of a refused name.
inline constexpr char const* ENTRY_NAME_REFUSED = "Name not allowed!";
inline constexpr char const* ENTRY_NAME_RULE = "No \"/\", \"\\\", \"..\" or control characters.";
