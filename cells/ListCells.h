#pragma once
// List value cells: array cells hold plain records copied byte for byte (count, then the raw
// records); container cells own separately allocated items, each possibly absent (count, then
// per entry a presence byte and the item's payload). ClassContCell lets lists and popups ask any
// named list for its count and item names without knowing the item class.

#include "cells/CellDecl.h"
#include "cells/PFile.h"
#include "cells/VecCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/EdgTopo.h"
#include "math/VectorArray.h"
#include "mesh/Material.h"

class DAV3DCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x8b586ac0ff02cff2ull;  // "DAV3DCell"
  VectorArray<Vec3<double>, double> value;
  KELBO_VALUE_CELL_DECL(DAV3DCell)
  virtual void Ini(const VectorArray<Vec3<double>, double>& v);
};

class EtpsCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xbc358e61a5fb38d2ull;  // "EtpsCell"
  DynamicArray<EdgTopo> value;
  KELBO_VALUE_CELL_DECL(EtpsCell)
  virtual void Ini(const DynamicArray<EdgTopo>& v);
};

// Abstract: its factory gives null.
class ClassContCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xfa4d0f53f2bf1b8ull;  // "ClassContCell"
  ~ClassContCell() override;
  // Entries, null ones included.
  virtual int Count() const = 0;
  // The text of entry i; "" for an empty text, a null entry or an index outside the list.
  virtual const char* Name(int i) const = 0;
  KELBO_CELL_KEYS_DECL()
};

class StringContCell : public ClassContCell {
 public:
  static constexpr unsigned long long SKEY = 0xf9bd38de375c5bbdull;  // "StringContCell"
  Container<DynamicString<char> > value;
  KELBO_VALUE_CELL_DECL(StringContCell)
  int Count() const override;
  const char* Name(int i) const override;
  virtual void Ini(const Container<DynamicString<char> >& v);
};

class MaterialsCell : public ClassContCell {
 public:
  static constexpr unsigned long long SKEY = 0xf4112ff31a30d704ull;  // "MaterialsCell"
  Container<CMaterial> value;
  KELBO_VALUE_CELL_DECL(MaterialsCell)
  int Count() const override;
  const char* Name(int i) const override;
  virtual void Ini(const Container<CMaterial>& v);
};

#define KELBO_CONT_CELL(Class, Key, Item)              \
  class Class : public Cell {                          \
   public:                                             \
    static constexpr unsigned long long SKEY = Key;    \
    Container<Item> value;                             \
    KELBO_VALUE_CELL_DECL(Class)                       \
    virtual void Ini(const Container<Item>& v);        \
  };

KELBO_CONT_CELL(ContVec2DCell, 0xe96702ee8ae27d99ull, Vec2DCell)
KELBO_CONT_CELL(ContVec2FCell, 0x773d3ff63a7a379ull, Vec2FCell)
KELBO_CONT_CELL(ContVec3DCell, 0x1d6f4576873f15edull, Vec3DCell)
KELBO_CONT_CELL(ContVec4DCell, 0x54b75069f5f96187ull, Vec4DCell)
// Preset file entries: written as empty nodes; copies keep each entry's folder, name and type.
KELBO_CONT_CELL(PFileContCell, 0x3b9faba052b1ba90ull, PFile)

#undef KELBO_CONT_CELL

