/*
 * Holds what the stored stairs have in common: linking to the live options, rebuilding when dirty,
 * drawing, writing and reading older data. Initialization ties the stair's "Steps" to the options'
 * cell and gives it the input tool. A rebuild starts in RefreshStair, whose alloc callback can use
 * BuildStoredStair to lay out a Stair that FinishStair turns into curves and polygons. Draw then
 * reads those curves, so it shows the result of the last rebuild. The legacy methods share one
 * table, which a derived class supplies through StairLegacy.
 */
#include "tools/stairs/StairObj.h"

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Viewport.h"

// Virtual dispatch inside a constructor stops at the class being built, so this makes tags only up
// to "Steps". A derived class has to allocate its further tags in its own constructor.
StairObj::StairObj() { StairObj::AllocTags(); }
StairObj::~StairObj() {}

KELBO_CELL_KEYS_DEF(StairObj, GObj)

const s_LegacyTagDesc StairObj::kToolStairLegacy[3] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, StepsOpt::LEGACY_VERSION},
    {"Height", DistCell::SKEY, StepsOpt::LEGACY_VERSION},
};

void StairObj::Refresh() { GObj::Refresh(); }

namespace stair_obj_rows {
constexpr s_TagRow kRows[] = {{"Steps", ROW_NODE, &RowCellOf<StepsOpt>, 0, false}};
// The rows begin at TAG_STEPS because the tags below it belong to the base. The first row
// therefore answers to index 2, not 0.
constexpr s_TagRows kTags = TagRowsAfter<StairObj::TAG_STEPS, StairObj::TAG_COUNT>(kRows);
}  // namespace stair_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(StairObj, LwGObj, stair_obj_rows::kTags)

void StairObj::StepsDefault() {
  if (StepsOpt* s = Steps()) s->DefaultTags();
}

StepsOpt* StairObj::Steps() const { return TagValueAs<StepsOpt>(*this, TAG_STEPS); }

int StairObj::StatTagFind1144(const char* name, int& level) {
  level = 1144;
  // Own rows are searched first and the base is asked only when they give a negative index; level
  // stays 1144 either way.
  if (const int i = FindTagRow(stair_obj_rows::kTags, name); i >= 0) return i;
  return LwGObj::StatTagFind(name);
}

void StairObj::IniObj() {
  GObj::IniObj();
  Dirty();
  StepsOpt* mine = Steps();
  // A missing cell on either side leaves the stair with its own values, unlinked. The tool on the
  // next line is set even then, since it doesn't depend on the options.
  if (const StepsOpt* theirs = StairOptCell<StepsOpt>("Steps"); mine && theirs) ConnectByName(*mine, *theirs);
  if (mine) mine->tool = static_cast<const Cell*>(ToolM());
}

void StairObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  CSys<double> cs;
  if (!CalcObjCSys(cs)) return;
  // Null entries in the curve list are skipped, so a gap doesn't end the drawing.
  for (int i = 0; i < curs.curves.count; ++i)
    if (const Cur* c = curs.curves.items[i]) viewport.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void StairObj::Write() { WritePrimObjGeometry(*this); }

void StairObj::FinishStair(Stair& stair, bool forceHeight, Tag& height, e_Orient orient, double tol) {
  StepsOpt* steps = Steps();
  // Both cells are checked before the builder or this object is touched, so an early return leaves
  // the curves and polygons as they were.
  const RailingOpt* railing = steps ? TagValueAs<RailingOpt>(steps->TagAt(StepsOpt::TAG_RAIL_PRESET)) : nullptr;
  if (!steps || !railing) return;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  stair.uvMap = nullptr;
  // The builder keeps only the address of this local, so it must be cleared before returning: the
  // caller's Stair outlives uv. It is needed only during BuildStair.
  stair.uvOptions = &uv;
  stair.BuildStair(forceHeight, height, orient, *railing, tol);
  stair.uvOptions = nullptr;
  // The order matters here: surfaces pass through two conversions, are frozen at the "SidesPerSeg"
  // division, and only then is reduction applied, so it works on the final polygons.
  stair.polys.NSurfToFSurf(tol);
  stair.polys.FSurfToPolys();
  stair.FreezeSurfaces(steps->Int(StepsOpt::TAG_SIDES_PER_SEG));
  stair.ReduceAsAsked(0.001);
  // These calls add to what the object already holds. RefreshStair empties the geometry
  // beforehand; without that, every rebuild would pile another stair on the last one.
  curs.AddCurs(*curs.points, stair.curs);
  polys.AddPolysNurbsUV(stair.polys, true, false, false);
}

void StairObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // The holder is emptied before the entry is checked, so a refused entry can't leave an earlier
  // tag in it.
  holder.ResetObj();
  const s_StairLegacy l = StairLegacy();
  // Valid entries here run from 1 to count - 1. The default StairLegacy has count 0 and so refuses
  // them all.
  if (entry < 1 || entry >= l.count) return;
  const s_LegacyTagDesc& d = l.table[entry];
  // With kToolStairLegacy and heightRule 2, entry 1 ("Pan") takes this branch and gets a
  // placeholder value with an empty path, while entry 2 ("Height") goes on to the path below. A
  // key that creates no cell leaves the holder empty.
  if (entry != l.heightRule) {
    Cell* value = Cell::CreateByKey(d.valueKey);
    if (value) holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
    return;
  }
  // The path has two steps, from this object to its tool and from the tool to "Depth", so an old
  // stair height ends up as the tool's depth. If the tool tag is missing, the first step gets an
  // empty name.
  const Tag* tool = TagAt(l.toolTag);
  TagPath path;
  path.byName = 1;
  path.AddItem(CellSKey(), l.toolTag, l.toolKey, tool ? tool->name.Text() : "");
  path.AddItem(l.toolKey, CsTool::TAG_DEPTH, DistCell::SKEY, "Depth");
  holder.object = new LegacyTag(*this, d.changeVersion, new DistCell(), DynamicString<char>(d.name),
                                StepsOpt::LEGACY_TARGET_VERSION, path);
}

int StairObj::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  const s_StairLegacy l = StairLegacy();
  // The false and 0 stand where the keyed lookup below passes true and its key, so here the
  // value's class plays no part in the match.
  return LegacyTagFindFnc(l.table, l.count, version, name, false, 0, maxDelta);
}

int StairObj::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  const s_StairLegacy l = StairLegacy();
  return LegacyTagFindFnc(l.table, l.count, version, name, true, key, maxDelta);
}

void StairObj::JoinStairsOptions(CsTool& tool, std::initializer_list<s_StairsLink> links) {
  StairsOpt* stairs = StairOptCell<StairsOpt>("Stairs");
  if (!stairs) return;
  // A pair with a tag missing on either side is passed over and the remaining pairs are still
  // joined.
  for (const s_StairsLink& l : links)
    if (Tag* mine = TagAt(l.mine))
      if (Tag* theirs = stairs->TagAt(l.theirs)) mine->ConnectOptRecur(*theirs);
  if (Tag* type = tool.TagAt(CsTool::TAG_DEPTH_TYPE))
    if (Tag* theirs = stairs->TagAt(StairsOpt::TAG_HEIGHT_TYPE)) type->ConnectOptRecur(*theirs);
  StepsOpt* steps = Steps();
  // Snapping needs both tags. Without a "Steps" cell depth is null and the tool's snapping is left
  // unchanged.
  if (Tag* snapOn = stairs->TagAt(StairsOpt::TAG_SNAP))
    if (Tag* depth = steps ? steps->TagAt(StepsOpt::TAG_STEP_DEPTH) : nullptr)
      tool.SetStepSnap(*snapOn, *depth, Vec2<int>(1, 0));
}

void StairObj::IniStairPanel(int pan, CsTool& tool, bool toolRoot, NumPanel& description) {
  NumPanel* p = TagValueAs<NumPanel>(*this, pan);
  if (!p) return;
  // The roots go in before the panel is filled from its description. Each optional one is added
  // only if its cell exists, so a missing work plane or options tree doesn't stop the rest.
  p->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (toolRoot) p->AddTagsRootPath(tool, ROOT_PATH_DATA);
  if (HCell* work = TagValueAs<HCell>(tool.TagAt(CsTool::TAG_WORK_UCS))) p->AddTagsRootPath(*work, ROOT_PATH_DATA);
  if (StepsOpt* steps = Steps()) p->AddTagsRootPath(*steps, ROOT_PATH_DATA);
  if (g_opt.object) p->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  p->Ini_DynNumPan_from_StatNumPan(description);
}

void StairObj::RefreshStair(int forceTag, bool (*alloc)(StairObj&)) {
  // A clean stair keeps its stored geometry and skips the whole rebuild.
  if (!IsDirty()) return;
  const BTool* tool = ToolM();
  // The class is checked before the cast. Any other kind of tool gives a null depth, which makes
  // the force flag false below.
  const Tag* depth = tool && IsKindOfKey(tool->CellSKey(), CsTool::SKEY)
                         ? static_cast<const CsTool*>(tool)->TagAt(CsTool::TAG_DEPTH)
                         : nullptr;
  if (BoolCell* force = TagValueAs<BoolCell>(*this, forceTag)) force->value = depth && depth->IsDirty();
  // The qualified call bypasses a derived Refresh, so an override that calls RefreshStair is not
  // entered again from here.
  StairObj::Refresh();
  ResetGeom();
  // The result is not read: the old geometry is already gone, so an alloc that lays out nothing
  // leaves the stair empty.
  alloc(*this);
  StairObj::Refresh();
}

void DescribeStairHeightAndShows(NumPanel& panel, s_PanGenHelper& gen, const char* root, unsigned long long rootKey,
                                 int dim, int ang) {
  const ConditionWrapper always;
  panel.AddEnumControl(gen, PathOf(&CsTool::FillDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "",
                       always);
  // The limits span the whole double range, so negative heights are accepted too.
  panel.AddDblControl(gen, PathOf(&CsTool::FillDepth), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Height",
                      When(&CsTool::PanelDepth3D));
  panel.AddSeparator(gen);
  const struct {
    int tag;
    const char* name;
    const char* label;
  } shows[] = {{dim, "ShowDim", "Show Dimension"}, {ang, "ShowAng", "Show Angle"}};
  for (const auto& s : shows) {
    // Each row gets a fresh path, because one carried over would still hold the previous row's
    // step.
    TagPath p;
    FillPanelPath(p, root, rootKey, {{s.tag, s.name, IntCell::SKEY}});
    panel.AddBoolControl(gen, p, s.label, always);
  }
}
