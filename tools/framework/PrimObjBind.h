#pragma once
// What the box and cylinder objects share in binding their tags to the options and in taking the
// primitive generator's geometry.

#include <initializer_list>
#include <new>

#include "document/PrimObj.h"
#include "foundation/containers/SObject.h"
#include "options/Opt.h"
#include "options/Options.h"

class Cell;
class Choice;
class CsTool;
class GObj;
class HCell;
class LegacyTag;
class NumPanel;
class TagPath;
class _PrimObj;
struct s_LegacyTagDesc;
struct s_PanGenHelper;

// Tag i of node follows the options' child (the whole subtree); nothing without either.
void ConnectOptChild(HCell& node, int i, int child);
// Every tag of mine follows the first tag of that name in theirs, when both values are of one
// class; a first tag of another class leaves it alone.
void ConnectByName(const HCell& mine, const HCell& theirs);
// Every tag of obj's "UV" follows the first tag of that name in the options' child (by default
// "PrimUV"), when both values are of one class.
void ConnectUvByName(GObj& obj, int child = Opt::TAG_PRIM_UV);
// The tool's "DepthType" and "Depth" follow those of the options' "Prim".
void ConnectToolDepth(CsTool& tool);
// The value of an object's older "Pan" (a panel) or "PolygonsNurbs" (a geometry type of -1), both
// read and dropped; null for any other name.
Cell* DroppedPrimLegacyValue(const char* name);
// The record of obj's "UV" tags (zeros where a tag is missing).
st_UV_OPTIONS UvOptionsOf(const GObj& obj);
// prim's points, polygons with their UV maps and surfaces appended to obj's polygon set, with
// its point-to-polygon table made afresh.
void TakePrimGeometry(GObj& obj, _PrimObj& prim);

// The older entries of the cylinder and pipe objects: 0 "ParentName" (Choice's), 1 "Pan" and 2
// "PolygonsNurbs", both written up to 5.5103 and dropped.
void AllocPanelTypeLegacyTag(Choice& obj, int entry, SObject<LegacyTag>& holder);
constexpr int kPanelTypeLegacyCount = 3;
extern const s_LegacyTagDesc kPanelTypeLegacy[kPanelTypeLegacyCount];

// build run on a fresh primitive object over obj's store, whose geometry obj then takes; memory
// running out on the way leaves obj and the caller's UV record as they were.
template <class F>
void BuildPrimInto(GObj& obj, st_UV_OPTIONS& uv, F&& build) {
  const st_UV_OPTIONS before = uv;
  try {
    _PrimObj prim(*obj.store);
    build(prim);
    TakePrimGeometry(obj, prim);
  } catch (const std::bad_alloc&) {
    uv = before;
  }
}

// The object's panel (tag pan) on its roots: the object, the input when toolRoot, the input's
// work plane and the options; then the static description.
void IniPrimObjPanel(GObj& obj, int pan, CsTool& tool, bool toolRoot, NumPanel& description);
// The object's polygons with their UV maps, then its surfaces with its points, through its store.
void WritePrimObjGeometry(GObj& obj);

// ---- the objects' static panel descriptions ----

// One step of a tag path: the tag's index and name in the node reached so far, and the class of
// its value, which is the node of the next step.
struct PanelStep {
  int tag;
  const char* name;
  unsigned long long key;
};
// The path from a node of class (root, rootKey) through the steps (at most four).
void FillPanelPath(TagPath& p, const char* root, unsigned long long rootKey, std::initializer_list<PanelStep> steps);
// The snap section, the boolean section and the object's own group of that title.
void DescribePrimObjHead(NumPanel& panel, s_PanGenHelper& gen, const char* title);
