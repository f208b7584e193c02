#pragma once
// What the rectangle, polygon and line roof objects share: their tags after the boolean object's,
// the answers and the rebuild of a dirty object, their older top-level tags, their links to the
// options, and the roof section of their panels.

#include "cells/LegacyTag.h"
#include "document/BoolObj.h"
#include "foundation/containers/SObject.h"
#include "math/CSys.h"

class GObj;
class HCell;
class Wrap;
class NumPanel;
class RoofOpt;
struct s_PanGenHelper;

// Data written up to this version kept the roof's settings at the object's top level; from the
// target version on they live in "Data" and "Roof".
inline constexpr double kRoofLegacyVersion = 5.5103;
inline constexpr double kRoofTargetVersion = 2018.1;

// Where an older tag lands: tag cellTag of the node (of class cellKey) in the object's tag
// objTag; an objTag below 0 reads the value and drops it.
struct s_RoofLegacyDest {
  int objTag;
  unsigned long long cellKey;
  int cellTag;
};

// An object's rename rules: the old tags and where each lands, count entries each.
struct s_RoofLegacy {
  const s_LegacyTagDesc* table;
  const s_RoofLegacyDest* dest;
  int count;
};

// The holder of obj's older tag entry (1 … count − 1; entry 0, Choice's, is the caller's):
// moved into its node below the object, or read and dropped; empty for any other entry.
void AllocRoofLegacyTag(GObj& obj, const s_RoofLegacy& l, int entry, SObject<LegacyTag>& holder);

// A roof object: the input ("RecT", "CirT" or "NetT"), its own settings "Data", the shared roof
// settings "Roof" and the panel "Pan" after BoolObj's tags.
class RoofObjBase : public BoolObj {
 public:
  enum { TAG_TOOL = 3, TAG_DATA = 4, TAG_ROOF = 5, TAG_PAN = 6, TAG_COUNT = 7 };

  // When dirty: BoolObj's refresh, the geometry emptied, then AllocRoof.
  void Refresh() override;
  bool IsTool() const override { return true; }
  const char* StartNote() const override { return "Create Roof"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // The polygons with their UV maps, then the surfaces with the points.
  void Write() override;
  int CSysOwner() const override { return 0; }
  RoofOpt* Roof() const;
  // The rebuild from the tags; false when nothing was built.
  virtual bool AllocRoof() = 0;
  // The older top-level tags of the object's rules (RoofLegacy), entry 0 being Choice's.
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;

 protected:
  using s_RoofLegacy = ::s_RoofLegacy;
  virtual s_RoofLegacy RoofLegacy() const = 0;
};



// ---- the roofs rebuilt from their parent node (automatic and extended roof) ----

// The frame of the ground axis code kept in data's PortAxisOpt at tag axisTag, the code read as
// GroundAxisCode reads it (Top without a code).
CSys<double> PortAxisGround(const HCell* data, int axisTag);

// The start of obj's rebuild as a scene node: nothing unless obj is dirty and has a node; then
// its geometry emptied, parent made to hold the parent node's polygons in the node's coordinates
// (tol from the parent's box) and nodeGround the ground frame expressed in the node's frame.
// False when there is nothing to build from (not dirty, no node, no parent).
bool BeginParentRebuild(GObj& obj, const CSys<double>& ground, SObject<GObj>& parent, CSys<double>& nodeGround,
                        double& tol);

// "Data" follows the options' child optChild, "Roof" the options' "Roof", and the "UV" tags the
// options' "RoofUV" by name.
void ConnectRoofObjOptions(GObj& obj, int dataTag, int optChild, int roofTag);

// The "Roof" group: the type, the side slope, the end-slope switch (not for gabled roofs) and the
// end slopes (only with the switch set), on paths from the object (obj 0 the rectangle roof, 1
// the line roof).
void DescribeRoofSlopes(NumPanel& panel, s_PanGenHelper& gen, int obj);
