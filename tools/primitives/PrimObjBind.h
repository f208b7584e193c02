#pragma once
// What the box and cylinder objects share in binding their tags to the options and in taking the
// primitive generator's geometry.

#include <initializer_list>

#include "options/Options.h"

class CsTool;
class GObj;
class HCell;
class _PrimObj;
class NumPanel;
class TagPath;
struct s_PanGenHelper;

// Tag i of node follows the options' child (the whole subtree); nothing without either.
void ConnectOptChild(HCell& node, int i, int child);
// Every tag of obj's "UV" follows the first tag of that name in the options' "PrimUV", when both
// values are of one class.
void ConnectUvByName(GObj& obj);
// The tool's "DepthType" and "Depth" follow those of the options' "Prim".
void ConnectToolDepth(CsTool& tool);
// The record of obj's "UV" tags (zeros where a tag is missing).
st_UV_OPTIONS UvOptionsOf(const GObj& obj);
// prim's points, polygons with their UV maps and surfaces appended to obj's polygon set, with
// its point-to-polygon table made afresh.
void TakePrimGeometry(GObj& obj, _PrimObj& prim);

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
