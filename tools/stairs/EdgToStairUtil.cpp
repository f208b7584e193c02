/*
 * Keeps an edge tool, steps options and a numeric panel together as one utility and builds no
 * geometry. The constructor makes the tags first, because joining the steps to the shared options
 * and setting up the panel both look cells up by tag. Draw then shows the edge tool, and the
 * static panel at the end supplies the description that IniPanel takes over.
 */
#include "tools/stairs/EdgToStairUtil.h"

#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "options/Opt.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

EdgToStairUtil::EdgToStairUtil() {
  EdgToStairUtil::AllocTags();
  StepsOpt* mine = Steps();
  if (const StepsOpt* theirs = StairOptCell<StepsOpt>("Steps"); mine && theirs) ConnectByName(*mine, *theirs);
  EdgToStairUtil::IniPanel();
}

EdgToStairUtil::~EdgToStairUtil() {}

KELBO_CELL_KEYS_DEF(EdgToStairUtil, Util)

void EdgToStairUtil::Refresh() {
  if (IsDirty()) Util::Refresh();
}

void EdgToStairUtil::AllocTags() {
  // Completes a partly filled list: with 2 tags present, only Steps and Pan are added. The base
  // call has to leave exactly one tag for the steps after it to run.
  if (tags.count > TAG_PAN) return;
  if (tags.count == 0) Choice::AllocTags();
  if (tags.count == TAG_EDG_T) AddTag("EdgT", new SegTool());
  if (tags.count == TAG_STEPS) AddTag("Steps", new StepsOpt());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void EdgToStairUtil::DefaultTags() {
  for (int t : {TAG_PAN, TAG_STEPS, TAG_EDG_T})
    if (HCell* c = TagValueAs<HCell>(*this, t)) c->DefaultTags();
  SetSuggestDefault();
}

SegTool* EdgToStairUtil::EdgT() const { return TagValueAs<SegTool>(*this, TAG_EDG_T); }
StepsOpt* EdgToStairUtil::Steps() const { return TagValueAs<StepsOpt>(*this, TAG_STEPS); }
const BTool* EdgToStairUtil::Tool() const { return EdgT(); }
BTool* EdgToStairUtil::ToolM() { return EdgT(); }
HCell* EdgToStairUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void EdgToStairUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  if (SegTool* tool = EdgT()) tool->Draw(viewport, true, true);
}

void EdgToStairUtil::IniPanel() {
  // PanelM answers a NumPanel or null, so the cast is sound and null stays null.
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  // The roots tie the panel to this object's cells and to the options tree; the description taken
  // over last is shared between objects.
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (SegTool* tool = EdgT()) pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
  if (StepsOpt* steps = Steps()) pan->AddTagsRootPath(*steps, ROOT_PATH_DATA);
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(EdgToStairUtil_GetNumPanel());
}

// ---- the static panel ----

void DescribeEdgToStairUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  StepsOpt::AddStepsPanel(panel, gen, false, false);
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
}

LightWavePanel_EdgToStairUtil::LightWavePanel_EdgToStairUtil() {
  s_PanGenHelper gen(*this);
  DescribeEdgToStairUtilPanel(*this, gen);
}

LightWavePanel_EdgToStairUtil::~LightWavePanel_EdgToStairUtil() {}

namespace edg_to_stair_util_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_EdgToStairUtil s_panel_EdgToStairUtil;
}  // namespace edg_to_stair_util_detail

NumPanel& EdgToStairUtil_GetNumPanel() { return edg_to_stair_util_detail::s_panel_EdgToStairUtil; }
