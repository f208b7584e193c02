#pragma once
// StairObj: the base of the stored stairs. Its "Steps" options follow the options' "Steps" tag by
// tag and read the object's input tool; a stored stair rebuilds itself through the stair builder
// and writes its polygons and surfaces through its own store.

#include <initializer_list>

#include "cells/CellDecl.h"
#include "cells/LegacyTag.h"
#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "tools/framework/BTool.h"
#include "tools/stairs/Stair.h"

class CsTool;
class NumPanel;
class StepsOpt;
class Tag;

class StairObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x2cfd49e53e27d441ull;  // "StairObj"
  enum { TAG_STEPS = 2, TAG_COUNT = 3 };

  StairObj();
  ~StairObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // The base tags when missing, then "Steps".
  KELBO_TAG_ROWS_OBJ_BUILD_DECL()
  // The object's view, then its curves in its tool's frame (none when that frame fails).
  void Draw(Viewport& viewport, Scene& scene) override;
  // Marked for refresh; "Steps" joined to the options' "Steps" tag by tag where the value classes
  // agree; the steps options read the object's tool.
  void IniObj() override;
  // The polygons with their UV maps, then the surfaces with the points.
  void Write() override;

  // The defaults of "Steps".
  void StepsDefault();
  StepsOpt* Steps() const;
  // "Steps" 2, "UV" 1, "SetSuggest" 0, -1 for any other; level 1144.
  static int StatTagFind1144(const char* name, int& level);

  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;

 protected:
  // The stored stair's rules for older data: 0 Choice's, then table's (table[0] unused); the rule
  // heightRule hands a "Height" to the tool's "Depth" (the tool in tag toolTag, of class toolKey),
  // the others are read and dropped.
  struct s_StairLegacy {
    const s_LegacyTagDesc* table;
    int count;
    int heightRule;
    int toolTag;
    unsigned long long toolKey;
  };
  virtual s_StairLegacy StairLegacy() const { return {nullptr, 0, -1, 0, 0}; }
  // The rules of the line, arc and spiral stairs: "ParentName", "Pan" dropped, "Height" (rule 2).
  static const s_LegacyTagDesc kToolStairLegacy[3];
  // This object's tags joined with the options' "Stairs" tags (pairs of mine and theirs), the
  // tool's 2D/3D switch with "HeightType", and its step snapping from "Snap" and the step depth.
  struct s_StairsLink {
    int mine, theirs;
  };
  void JoinStairsOptions(CsTool& tool, std::initializer_list<s_StairsLink> links);
  // The panel in tag pan rooted at the object, the tool when toolRoot, the tool's work plane, the
  // steps options and the options tree, then filled from description.
  void IniStairPanel(int pan, CsTool& tool, bool toolRoot, NumPanel& description);

  // The stored stair rebuilt: a builder over the object's store and "Steps" laid out by
  // alloc(stair, tolerance) in the program frame, then finished; false when alloc lays out
  // nothing.
  template <class Alloc>
  bool BuildStoredStair(BTool& tool, Tag& height, bool forceHeight, e_Orient orient, Alloc alloc) {
    Tag* steps = TagAt(TAG_STEPS);
    if (!steps || !store) return false;
    const double t = tool.CalcThresh();
    Stair stair(*store, *steps);
    if (!alloc(stair, t)) return false;
    FinishStair(stair, forceHeight, height, orient, t);
    return true;
  }
  // A laid-out builder over the object's store finished: the object's UV options, built with
  // forceHeight over the height tag and the steps options' railing preset, its surfaces frozen
  // into polygons of "SidesPerSeg" divisions, reduced when "Steps" asks, and its curves and
  // polygons (no surfaces) taken over.
  void FinishStair(Stair& stair, bool forceHeight, Tag& height, e_Orient orient, double tol);
  // The rebuild of a dirty stored stair: the flag in tag forceTag set to whether the tool's
  // "Depth" changed (read before the refresh clears it), the refresh, the geometry emptied, alloc,
  // and a second refresh for the marks the build leaves.
  void RefreshStair(int forceTag, bool (*alloc)(StairObj&));
};

struct s_PanGenHelper;
// The tail of the arc and spiral stairs' panels: the 2D/3D switch, "Height" (only in 3D), a
// separator, then "Show Dimension" and "Show Angle" over the tags dim and ang of the object
// class (root, rootKey).
void DescribeStairHeightAndShows(NumPanel& panel, s_PanGenHelper& gen, const char* root, unsigned long long rootKey,
                                 int dim, int ang);
