#pragma once
// The points of the chain input (NetTool): each a cell with its position in the tool's work
// plane, a normal, a rational weight and a corner radius, and the handle the user drags. A
// point knows its tool only while the tool refreshes it; a point read from a stream or cloned
// waits for its tool to adopt it and then makes its handle. ContNetPnt is the ordered list the
// tool's "Points" tag holds.

#include "cells/VecCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"

class Hnd;
class NetTool;
class ec_ValType;

class NetPnt : public Vec3DIoCell {
 public:
  static constexpr unsigned long long SKEY = 0x98ee43d227981640ull;  // "NetPnt"
  enum { TAG_POS = 0, TAG_NORM = 1, TAG_WEIGHT = 2, TAG_RADIUS = 3, TAG_COUNT = 4 };

  SSlave<NetTool> owner;  // empty until the tool adopts the point
  SObject<Hnd> hnd;       // the tool's handle list refers to it

  NetPnt();
  // Pos is world in the tool's work plane; the handle is made and the tool's radius taken when
  // it is not 0.
  NetPnt(NetTool& tool, const Vec3<double>& world);
  ~NetPnt() override;

  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  KELBO_CELL_KEYS_DECL()
  void AllocTags() override;
  void DefaultTags() override;

  // A grip-only coordinate-system handle (id 1) in work-plane mode, a plain one (id 0) in mode
  // 0, none otherwise; linked to the tool's value type.
  void RefreshHnd();
  // Pos through the owner's work plane; Pos itself without one.
  void CalcPosWorld(Vec3<double>& out) const;
  void CalcPosCs(Vec3<double>& out, const Vec3<double>& world) const;
  // Kind 0 the weight, 1 the radius; false and 0 for any other kind.
  bool IsValDirty(const ec_ValType& kind) const;
  double GetVal(const ec_ValType& kind) const;

  Vec3<double> Pos() const;
  double Weight() const;
  double Radius() const;
  // Writes the value and marks its tag dirty.
  void SetPosDirt(const Vec3<double>& p);
  void SetWeightDirt(double w);
  void SetRadiusDirt(double r);
};

class ContNetPnt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x46b34cdc95fb0ba1ull;  // "ContNetPnt"
  Container<NetPnt> pnts;

  ContNetPnt();
  ~ContNetPnt() override;

  // Tags, then a clone of every point of other (without owner until its tool refreshes).
  void Copy(const Cell& other) override;
  void DirtyRecur() override;
  // The own refresh while dirty; every point always.
  void Refresh() override;
  KELBO_CELL_KEYS_DECL()
  bool operator==(const Cell& other) const override;
  // A 32-bit count, then per slot a presence byte and the point.
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;

  // Appends p (growing by step), adopts it, marks it and then the list dirty; p's index.
  int MoveDirt(NetPnt* p, int step);
  // The last point goes and the list is marked dirty; nothing on an empty list.
  void DeleteLastDirt();
  // Every point goes and the list is marked dirty.
  void ResetDirt();
};
