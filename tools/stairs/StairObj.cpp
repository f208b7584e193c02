#include "tools/stairs/StairObj.h"

#include <cstring>

#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "host/panel/NumPanel.h"
#include "options/Opt.h"
#include "tools/framework/CsTool.h"
#include "cells/TagValue.h"
#include "mesh/Polys.h"
#include "tools/framework/BTool.h"
#include "tools/primitives/PrimObjBind.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"
#include "view/Viewport.h"

StairObj::StairObj() { StairObj::AllocTags(); }
StairObj::~StairObj() {}

KELBO_CELL_KEYS_DEF(StairObj, GObj)

void StairObj::Refresh() { GObj::Refresh(); }

void StairObj::AllocTags() {
  if (tags.count > TAG_STEPS) return;
  if (tags.count < TAG_STEPS) GObj::AllocTags();
  if (tags.count == TAG_STEPS) AddTag("Steps", new StepsOpt());
}

void StairObj::DefaultTags() {
  StepsDefault();
  UVDefault();
  SetSuggestDefault();
}

void StairObj::StepsDefault() {
  if (StepsOpt* s = Steps()) s->DefaultTags();
}

StepsOpt* StairObj::Steps() const { return TagValueAs<StepsOpt>(*this, TAG_STEPS); }

int StairObj::StatTagFind1144(const char* name, int& level) {
  level = 1144;
  if (!name) return -1;
  const char* const names[] = {"SetSuggest", "UV", "Steps"};
  for (int i = TAG_STEPS; i >= 0; --i)
    if (std::strcmp(name, names[i]) == 0) return i;
  return -1;
}

void StairObj::IniObj() {
  GObj::IniObj();
  Dirty();
  StepsOpt* mine = Steps();
  if (const StepsOpt* theirs = StairOptCell<StepsOpt>("Steps"); mine && theirs) ConnectByName(*mine, *theirs);
  if (mine) mine->tool = static_cast<const Cell*>(ToolM());
}

void StairObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  CSys<double> cs;
  if (!CalcObjCSys(cs)) return;
  for (int i = 0; i < curs.curves.count; ++i)
    if (const Cur* c = curs.curves.items[i]) viewport.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void StairObj::Write() { WritePrimObjGeometry(*this); }

void StairObj::FinishStair(Stair& stair, bool forceHeight, Tag& height, double tol) {
  StepsOpt* steps = Steps();
  const RailingOpt* railing = steps ? TagValueAs<RailingOpt>(steps->TagAt(StepsOpt::TAG_RAIL_PRESET)) : nullptr;
  if (!steps || !railing) return;
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  stair.uvMap = nullptr;
  stair.uvOptions = &uv;
  stair.BuildStair(forceHeight, height, 0, *railing, tol);
  stair.uvOptions = nullptr;
  stair.polys.NSurfToFSurf(tol);
  stair.polys.FSurfToPolys();
  stair.FreezeSurfaces(steps->Int(StepsOpt::TAG_SIDES_PER_SEG));
  stair.ReduceAsAsked(0.001);
  curs.AddCurs(*curs.points, stair.curs);
  polys.AddPolysNurbsUV(stair.polys, true, false, false);
}

void StairObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  const s_StairLegacy l = StairLegacy();
  if (entry < 1 || entry >= l.count) return;
  const s_LegacyTagDesc& d = l.table[entry];
  if (entry != l.heightRule) {
    Cell* value = Cell::CreateByKey(d.valueKey);
    if (value) holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
    return;
  }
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
  return LegacyTagFindFnc(l.table, l.count, version, name, false, 0, maxDelta);
}

int StairObj::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  const s_StairLegacy l = StairLegacy();
  return LegacyTagFindFnc(l.table, l.count, version, name, true, key, maxDelta);
}

void StairObj::IniStairPanel(int pan, CsTool& tool, bool toolRoot, NumPanel& description) {
  NumPanel* p = TagValueAs<NumPanel>(*this, pan);
  if (!p) return;
  p->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (toolRoot) p->AddTagsRootPath(tool, ROOT_PATH_DATA);
  if (HCell* work = TagValueAs<HCell>(tool.TagAt(CsTool::TAG_WORK_UCS))) p->AddTagsRootPath(*work, ROOT_PATH_DATA);
  if (StepsOpt* steps = Steps()) p->AddTagsRootPath(*steps, ROOT_PATH_DATA);
  if (g_opt.object) p->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  p->Ini_DynNumPan_from_StatNumPan(description);
}

void StairObj::RefreshStair(int forceTag, bool (*alloc)(StairObj&)) {
  if (!IsDirty()) return;
  const BTool* tool = ToolM();
  const Tag* depth = tool && IsKindOfKey(tool->CellSKey(), CsTool::SKEY)
                         ? static_cast<const CsTool*>(tool)->TagAt(CsTool::TAG_DEPTH)
                         : nullptr;
  if (BoolCell* force = TagValueAs<BoolCell>(*this, forceTag)) force->value = depth && depth->IsDirty();
  StairObj::Refresh();
  ResetGeom();
  alloc(*this);
  StairObj::Refresh();
}
