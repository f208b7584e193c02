#pragma once
// The option cells of the document objects held by the options tree, and the suggest method with which an object proposes its parent.
// Each option cell is a node of its class; its tags are declared with its tool.

#include "cells/CellDecl.h"
#include "cells/EnumCells.h"
#include "cells/HCell.h"

// How a parent is suggested: 0 the current one kept, 1 the selected node, 2 the node under the mouse.
// Made by the class table it reads -1 (unset); constructed directly it starts at the given value.
class ec_Suggest : public EnumICell {
 public:
  static constexpr unsigned long long SKEY = 0xbddab4ec934467d9ull;
  static constexpr int COUNT = 3;
  explicit ec_Suggest(int v = 0) { value = v; }
  ec_Suggest(const ec_Suggest& other) : EnumICell(other) { value = other.value; }
  KELBO_ENUM_CELL_DECL(ec_Suggest)
};
// What the annotation objects draw over their geometry; read at every draw. The point tags:
// 0 off, 1 indices, 2 coordinates; "SurfEdgI": 0 off, 1 indices, 2 normals, 3 tangents; "Iso":
// 0 off, 1 sample points, 2 first and 3 second derivatives, "DivCount" samples per knot span.
// "ElemPol" is kept for the stream only.
class DocObjData : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xf317f3c3446bf42bull;  // "DocObjData"
  enum {
    TAG_ELEM_PNT = 0,
    TAG_CURS_PNT,
    TAG_SURF_PNT,
    TAG_ELEM_POL,
    TAG_CURS,
    TAG_POLYS,
    TAG_CUR_SEG,
    TAG_SURF_EDG,
    TAG_KNOTS,
    TAG_ISO,
    TAG_DIV_COUNT,
    TAG_COUNT
  };
  DocObjData();
  ~DocObjData() override;
  void AllocTags() override;
  void DefaultTags() override;
  static int StatTagFind(const char* name);
  // The integer or enumeration value of tag i; 0 when the tag is missing.
  int Value(int i) const;
  KELBO_CELL_KEYS_DECL()
};

// The first four real-time boolean modes: 0 off, 1 add, 2 sub, 3 int.
// Made by the class table it reads -1 (unset); constructed directly it starts at the given value.
class ec_BoolMode : public EnumICell {
 public:
  static constexpr unsigned long long SKEY = 0xac193ca9147a4c53ull;
  static constexpr int COUNT = 4;
  explicit ec_BoolMode(int v = 0) { value = v; }
  ec_BoolMode(const ec_BoolMode& other) : EnumICell(other) { value = other.value; }
  KELBO_ENUM_CELL_DECL(ec_BoolMode)
};

// The boolean objects' shared setting: "BoolMode" (ec_BoolMode, 0) and "Reduce" (IntCell, 1).
class BoolObjOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xb132622c912f5f54ull;
  enum { TAG_BOOL_MODE = 0, TAG_REDUCE = 1, TAG_COUNT = 2 };
  BoolObjOpt();
  ~BoolObjOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  static int StatTagFind(const char* name);
  // The mode and the reduce setting; 0 when the tag is missing.
  int BoolMode() const;
  int Reduce() const;
  KELBO_CELL_KEYS_DECL()
};
