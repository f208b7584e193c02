#pragma once
// The profile tool's pick zone: a rail built from curve segments or surface edges picked one
// after another, kept as a chain of links (ChainHPick) whose ends meet in nodes (ProfileHPick)
// carrying a radius and an angle. The zone hands out the rail in chain order and direction and
// one (radius, angle) pair per node, interpolated where a node's handle is switched off.

#include "foundation/containers/Container.h"
#include "math/PAxis.h"
#include "math/Vec.h"
#include "math/VectorArray.h"
#include "view/HPick.h"
#include "view/Zone.h"

class Tag;
template <class T>
class BaseSegment;

class ProfileZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0xab0a981079d2274cull;  // "ProfileZone"

  Tag& kindTag;                 // the tool's value kind, handed to every node
  Container<ChainHPick> chain;  // the links in chain order
  Container<PosHPick> nodes;    // every node of the chain (ProfileHPick)

  ProfileZone(EditTool& tool, const GeomPick<double>& pick, Tag& kindTag);
  ~ProfileZone() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  int AddPick(const GeomPick<double>& pick) override;
  // 0 for a pick of one of the links (the zone goes whole), -1 for any other.
  int RemPick(const GeomPick<double>& pick) override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  // Node handles on or off by the tool's "Placement": 0 all, 1 at bends, 2 the chain's ends.
  void RefreshPlacement();
  // The rail; on surface edges seen along an axis, turned to run away from the surface below.
  bool ExportRailNSeg(Container<BaseSegment<double>>& out, e_PAxis axis) const;
  // One (radius, angle) per node along the chain; false, and out empty, unless both ends have
  // a radius.
  bool ExportRadAng(VectorArray<Vec2<double>, double>& out) const;
  bool AddProfile(ProfileZone&) { return false; }

  // Node handles enter the zone's and the tool's lists as the zone's own do.
  using Zone::EnterHnd;

 private:
  const ProfileHPick* Node(const SSlave<PosHPick>& n) const;
};
