#pragma once
// What the box and cylinder objects share in binding their tags to the options and in taking the
// primitive generator's geometry.

#include "foundation/containers/SObject.h"
#include "options/Opt.h"
#include "options/Options.h"

class Choice;
class CsTool;
class GObj;
class HCell;
class LegacyTag;
class _PrimObj;

// Tag i of node follows the options' child (the whole subtree); nothing without either.
void ConnectOptChild(HCell& node, int i, int child);
// Every tag of obj's "UV" follows the first tag of that name in the options' child (by default
// "PrimUV"), when both values are of one class.
void ConnectUvByName(GObj& obj, int child = Opt::TAG_PRIM_UV);
// The tool's "DepthType" and "Depth" follow those of the options' "Prim".
void ConnectToolDepth(CsTool& tool);
// The record of obj's "UV" tags (zeros where a tag is missing).
st_UV_OPTIONS UvOptionsOf(const GObj& obj);
// prim's points, polygons with their UV maps and surfaces appended to obj's polygon set, with
// its point-to-polygon table made afresh.
void TakePrimGeometry(GObj& obj, _PrimObj& prim);

// The older entries of the cylinder and pipe objects: 0 "ParentName" (Choice's), 1 "Pan" and 2
// "PolygonsNurbs", both written up to 5.5103 and dropped.
void AllocPanelTypeLegacyTag(Choice& obj, int entry, SObject<LegacyTag>& holder);
int FindPanelTypeLegacyTag(double version, const char* name, bool byKey, unsigned long long key, double maxDelta);
