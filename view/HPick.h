#pragma once
// Handle picks: cells that hold a geometry pick. PosHPick adds a position (a node of a chain),
// ChainHPick is one link of a chain of edge picks with its two end nodes, ProfileHPick a node of
// a profile rail carrying a radius and an angle with the handle that edits one of them.

#include <initializer_list>

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "math/Vec.h"

class Hnd;
class Tag;
class ProfileZone;
template <class T>
class BaseSegment;

// Sets the double cells of the listed tags of c to v, each tag marked dirty; tags that hold no
// double are left alone. The zones' and nodes' DefaultTags share it.
void SetDblTagsDirt(HCell& c, std::initializer_list<int> tags, double v);

class HPick : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xf2412887bf203699ull;  // "HPick"

  SObject<GeomPick<double>> pick;  // an owned clone; empty in a prototype

  HPick() = default;
  explicit HPick(const GeomPick<double>& p);
  ~HPick() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
};

class PosHPick : public HPick {
 public:
  static constexpr unsigned long long SKEY = 0x69210c605f03d422ull;  // "PosHPick"

  Vec3<double> pos;

  PosHPick() = default;
  PosHPick(const GeomPick<double>& p, const Vec3<double>& at) : HPick(p), pos(at) {}
  ~PosHPick() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // A new node of the same class on pick and at; the caller owns it.
  virtual PosHPick* CloneRef(const GeomPick<double>& p, const Vec3<double>& at) const;
  // Takes the other node's values; a plain node has none.
  virtual void CopyTagValues(const PosHPick& other) {}

  // Surface point picks compare by point index, anything else by position within 1e-10.
  bool operator==(const PosHPick& other) const;
  bool IsSurfPntNode() const { return pick.object && pick.object->IsPntSurfPick(); }
};

class ChainHPick : public HPick {
 public:
  static constexpr unsigned long long SKEY = 0x4855955147ee7673ull;  // "ChainHPick"

  const BaseSegment<double>* seg = nullptr;  // the document object's segment; not owned
  SSlave<PosHPick> start, end;                // the link's nodes in chain direction

  ChainHPick(const GeomPick<double>& p, const BaseSegment<double>& s) : HPick(p), seg(&s) {}
  ~ChainHPick() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // Adds the link of pick on seg at either end of the chain (reversing the chain when it joins
  // at the first node); new nodes are proto's clones. The new link's index, -1 when refused.
  static int AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& nodes, const PosHPick& proto,
                               const BaseSegment<double>& seg, const GeomPick<double>& pick);
  static bool IsClosed(const Container<ChainHPick>& chain);
  // One segment per link in chain order and direction; true when out holds any.
  static bool ExportRailNSeg(Container<BaseSegment<double>>& out, const Container<ChainHPick>& chain);
  // The identity of a segment end's node: a point pick of its end control point.
  static GeomPick<double>* CalcNodePick(const GeomPick<double>& edgePick, const BaseSegment<double>& seg, bool atEnd);
};

class ProfileHPick : public PosHPick {
 public:
  static constexpr unsigned long long SKEY = 0xf4e9f8e71c34175aull;  // "ProfileHPick"
  enum { TAG_RADIUS, TAG_ANGLE };

  ProfileZone& zone;
  Tag& kindTag;     // the tool's value kind: 1 radius, 2 angle, else none
  SObject<Hnd> hnd;  // may be empty

  // A prototype: no pick, no tags, no handle.
  ProfileHPick(ProfileZone& z, Tag& kind) : zone(z), kindTag(kind) {}
  ProfileHPick(ProfileZone& z, const GeomPick<double>& p, const Vec3<double>& at, Tag& kind);
  ~ProfileHPick() override;

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  PosHPick* CloneRef(const GeomPick<double>& p, const Vec3<double>& at) const override;
  void CopyTagValues(const PosHPick& other) override;

  double Radius() const { return TagDbl(TAG_RADIUS); }
  double Angle() const { return TagDbl(TAG_ANGLE); }
  // The first member of the kind tag's cell; 0 when there is none.
  static int Kind(const Tag& kind);

 private:
  double TagDbl(int i) const;
};
