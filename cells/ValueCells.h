#pragma once
// Value cells: the leaves of the cell tree, each one value behind the Cell interface. A copy or a
// message (Processing) takes the other cell's value; equality needs the exact class; the payload
// is the value's bytes (texts in the string form). Value cells carry no dirty mark of their own.

#include <cstdint>

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/Index.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

class IntCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xdf95f7aa8d070204ull;  // "IntCell"
  int32_t value = 0;

  KELBO_VALUE_CELL_DECL(IntCell)
  virtual void Ini(int v);
};

class BoolCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x17d0ca2cda205beeull;  // "BoolCell"
  bool value = false;

  KELBO_VALUE_CELL_DECL(BoolCell)
  virtual void Ini(bool v);
};

class FloatCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xe9c1212ad4c12e46ull;  // "FloatCell"
  float value = 0;

  KELBO_VALUE_CELL_DECL(FloatCell)
  virtual void Ini(float v);
};

class DblCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x8a5ac86916b5e1e4ull;  // "DblCell"
  double value = 0;

  // Messages: the number of any kind of DblCell (distances, angles and parameters alike).
  KELBO_VALUE_CELL_DECL(DblCell)
  virtual void Ini(double v);
};

// A length in model units.
class DistCell : public DblCell {
 public:
  static constexpr unsigned long long SKEY = 0xc192119123276a27ull;  // "DistCell"

  ~DistCell() override;
  KELBO_CELL_KEYS_DECL()
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  void Ini(double v) override;
};

// An angle in radians.
class AngleCell : public DblCell {
 public:
  static constexpr unsigned long long SKEY = 0x9af290b1c96b460cull;  // "AngleCell"

  ~AngleCell() override;
  KELBO_CELL_KEYS_DECL()
};

class U64Cell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x2ccda987c37d1e39ull;  // "U64Cell"
  unsigned long long value = 0;

  KELBO_VALUE_CELL_DECL(U64Cell)
  virtual void Ini(unsigned long long v);
};

// A serial number: an unsigned 64-bit value of its own class.
class SerialCell : public U64Cell {
 public:
  static constexpr unsigned long long SKEY = 0x9b0deb3fdc5f1f66ull;  // "SerialCell"
  ~SerialCell() override;
  KELBO_CELL_KEYS_DECL()
};

// An identifier with its own master; copies take only the number, the Index object stays.
class IdxCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xba8ec47b8188bbd3ull;  // "IdxCell"
  Index value;

  KELBO_VALUE_CELL_DECL(IdxCell)
  virtual void Ini(const Index& v);
};

class StringCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x4040a6c228bddfb5ull;  // "StringCell"
  DynamicString<char> value;

  KELBO_VALUE_CELL_DECL(StringCell)
  virtual void Ini(const DynamicString<char>& v);
  virtual void Reset();
  virtual StringCell& operator=(const StringCell& other);
  // The texts only, whatever the classes.
  virtual bool operator==(const StringCell& other) const;
};

class PathCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xb62694384b3a8912ull;  // "PathCell"
  Path<char> value;

  KELBO_VALUE_CELL_DECL(PathCell)
  virtual void Ini(const Path<char>& v);
};
