#pragma once
// StepsOpt: the settings of a stair's steps (kind, tread depth, riser, thickness, landings, side
// rails with their railing preset, beams, polygons or NURBS) and a weak reference to the input
// tool that works with them, so the stair code can ask what kind of tool drew the path.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/SMaster.h"

class CsTool;
class DistCell;
class NumPanel;
struct s_PanGenHelper;

class StepsOpt : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0xeb3bf67742e92741ull;
  enum {
    TAG_GEOMETRY, TAG_REDUCE, TAG_SIDES_PER_SEG, TAG_TYPE, TAG_PLATF, TAG_STEP_DEPTH, TAG_STEP_OFFSET,
    TAG_STEP_HEIGHT, TAG_THICKNESS, TAG_RAIL, TAG_LEFT_RAIL, TAG_RIGHT_RAIL, TAG_RAIL_PRESET, TAG_BEAM,
    TAG_BEAM_COUNT, TAG_BEAM_OFFSET, TAG_COUNT
  };
  // Step kinds, landing modes and beam kinds.
  enum { TYPE_BOX = 0, TYPE_SLAB = 1, TYPE_STEPS = 2 };
  enum { PLATF_NONE = 0, PLATF_CORNER = 1, PLATF_EVEN = 2, PLATF_ODD = 3 };
  // The data version of the old names, and the version their new places resolve at.
  static constexpr double LEGACY_VERSION = 5.5103;
  static constexpr double LEGACY_RAILING_VERSION = 5.2036;
  static constexpr double LEGACY_TARGET_VERSION = 2018.1;
  static constexpr int LEGACY_COUNT = 14;

  SSlave<Cell> tool;  // the input tool working with these settings; not streamed

  StepsOpt();
  StepsOpt(const StepsOpt&) = delete;
  ~StepsOpt() override;
  void AllocTags() override;
  void DefaultTags() override;
  bool Import(MemBlockReader& reader, double version) override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  KELBO_CELL_KEYS_DECL()

  static int StatTagFind(const char* name);
  static int StatTagFind632(const char* name, int&) { return StatTagFind(name); }

  // True when the tool reference holds a live construction tool (CsTool or a kind of it).
  bool IsCsTool() const;
  // The referenced tool; ask IsCsTool first.
  template <class T>
  T& ToolCastM() const {
    return *static_cast<T*>(tool.Obj());
  }
  // Landings apply: the tool is exactly the chain input tool and "Platf" is not "None".
  bool IsPlatform() const;
  // Marks every live clean cell linked to "StepHeight" dirty, drops the gone ones, and answers
  // the riser height cell for writing; null without the tag.
  DistCell* StepHeightDirtSynap();

  // Values as the stair code reads them; an enumeration value outside its range reads as 0.
  int Int(int tag) const;
  int EnumValue(int tag) const;
  double Dbl(int tag) const;
  // Copies every tag's value from other, tag by tag.
  void CopyTags(const StepsOpt& other);

  // The steps section of a stair panel: the step kind and sizes, step snapping and the side
  // rails; "Platform" only withPlatform, "Sides per Seg" only withSidesPerSeg. Paths start at
  // the steps options, step snapping's at the options tree.
  static void AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool withPlatform, bool withSidesPerSeg);

 private:
  int legacyBeamsBool = -1;  // an old "BeamsBool" read by the running import; -1: none
  friend class StepsLegacyBeamsBool;
};
