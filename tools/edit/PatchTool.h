#pragma once
// PatchTool: the patch server's pick tool. Every accepted pick goes to its single patch zone;
// which kinds can be picked, whether a surface edge must be open and what the zone draws follow
// the patch options, which the tool reads live through its "Opt" link.

#include "tools/framework/EditTool.h"

class PatchOpt;
class PatchZone;
class Tag;

class PatchTool : public EditTool {
 public:
  static constexpr unsigned long long SKEY = 0xf3c19893814384f9ull;  // "PatchTool"
  enum { TAG_OPT = 1 };

  // opt: the options tree's tag holding the patch options.
  PatchTool(Nurbs<double>& nurbs, Tag& opt);
  ~PatchTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  // Only the Fix tag.
  void DefaultTags() override;

  // Links "Opt" to opt, leaving the tag linked before.
  void SetOpt(Tag& opt);
  // Null while "Opt" is unlinked.
  const PatchOpt* Options() const;
  // The zone when the tool holds exactly one patch zone; else null.
  PatchZone* OnlyZone() const;

  int AddPickToZones(const GeomPick<double>& pick, int step) override;
  f_SnapMask PickMask() const override;
  f_DrawZoneFlag DrawZoneFlag() const override;

 private:
  // An unlinked option reads as off.
  bool On(int tag) const;
};
