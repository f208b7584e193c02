/*
 * Joins and splits "/"-separated text in the inherited buffer, whose count includes the
 * terminator, so a cut writes the 0 and lowers count together. The + operator joins on a copy and
 * leaves its operands unchanged. The entry name check works on a bare name, apart from the class.
 */
#include "foundation/text/Path.h"

#include <cstring>

#include "foundation/containers/Container.h"

template <class T>
Path<T>::Path(T const* s, bool cutExtension) : DynamicString<T>(s) {
  if (!cutExtension || this->IsEmpty()) return;
  T* t = this->str.items;
  int n = StrLenT(t);
  int dot = -1, slash = -1;
  for (int i = 0; i < n; ++i) {
    if (t[i] == '.') dot = i;
    else if (t[i] == '/') slash = i;
  }
  // A dot before the last "/" belongs to a folder: "lib.v1/door" has dot 3 and slash 6 and stays
  // whole.
  if (dot >= 0 && slash < dot) {
    t[dot] = 0;
    this->str.count = dot + 1;
  }
}

template <class T>
void Path<T>::JoinPath(T const* part) {
  if (!part || !part[0]) return;
  if (!this->IsEmpty()) {
    T* t = this->str.items;
    int n = StrLenT(t);
    bool endSlash = t[n - 1] == '/';
    bool beginSlash = part[0] == '/';
    // For "a/" and "/b", n is 2: the buffer shrinks to "a" with count 2, and the append gives
    // "a/b".
    if (endSlash && beginSlash) {
      t[n - 1] = 0;
      this->str.count = n;
    } else if (!endSlash && !beginSlash) {
      this->AddString("/");
    }
  }
  this->AddString(part);
}

template <class T>
Path<T> Path<T>::operator+(DynamicString<T> const& part) const {
  Path r(*this);
  r.JoinPath(part.Text());
  return r;
}

template <class T>
void Path<T>::DecomposePath(Container<DynamicString<T> >& parts) const {
  if (this->str.count <= 1) return;
  T const* t = this->str.items;
  int n = this->str.count - 1;
  int first = 0;
  // i reaches n so that the last component is closed too; "/a//b" gives "", "a", "", "b".
  for (int i = 0; i <= n; ++i) {
    bool end = i == n;
    if (!end && t[i] != '/' && t[i] != 0) continue;
    // A trailing "/" leaves no empty last component.
    if (end && i == first) break;
    DynamicString<T>* c = new DynamicString<T>;
    c->SetString(t + first, i - first);
    parts.AddOwned(c, 16);
    first = i + 1;
  }
}

template class Path<char>;

bool IsEntryName(char const* name, int length) {
  if (!name || !name[0]) return false;
  const int n = int(strlen(name));
  if (length >= 0 && length != n) return false;
  if (strstr(name, "..")) return false;
  if (strcmp(name, ".") == 0) return false;
  for (const char* c = name; *c; ++c) {
    // Unsigned, so that UTF-8 bytes above 127 are not taken for control characters.
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 32 || u == 127 || *c == '/' || *c == '\\') return false;
  }
  return true;
}
