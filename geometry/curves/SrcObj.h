#pragma once
// The tag of what produced a cut or an offset line: the mesh offset derives its own kinds and
// compares them through IsEqual; lists of tags copy through Clone.

class SrcObj {
 public:
  SrcObj() = default;
  SrcObj(const SrcObj&) = default;
  SrcObj& operator=(const SrcObj&) = default;
  virtual ~SrcObj() = default;

  // A copy of the derived kind, owned by the caller.
  virtual SrcObj* Clone() const = 0;
  virtual bool IsEqual(const SrcObj& other) const = 0;
};
