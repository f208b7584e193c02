/*
 * Gives the two inert utilities their guides and numeric panels. Each panel is a single static
 * object that its constructor fills, and every instance of a utility returns that same object. One
 * helper describes both panels, which differ only in the title of the last group.
 */
#include "tools/edit/JoinExplodeUtil.h"

#include "cells/TagValue.h"
#include "tools/framework/VectorTool.h"
#include "view/Ucs.h"

namespace {

void DescribeTitled(NumPanel& panel, s_PanGenHelper& gen, const char* title) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  panel.AddGroup(gen, TagPath(), false, title, true);
}

}  // namespace

InertUtil::~InertUtil() {}

void InertUtil::Draw(Viewport& viewport, Scene& scene) {
  Util::Draw(viewport, scene);
  // The tool is looked up through its tag at each draw; when the value is no VectorTool, no guides
  // are drawn.
  if (auto* tool = TagValueAs<VectorTool>(*this, TAG_TOOL)) tool->DrawHelpers(viewport, false);
}

JoinUtil::JoinUtil() { Build(1, false); }
JoinUtil::~JoinUtil() {}
KELBO_CELL_KEYS_DEF(JoinUtil, Util)
NumPanel& JoinUtil::StaticPanel() { return JoinUtil_GetNumPanel(); }

ExplodeUtil::ExplodeUtil() { Build(1, false); }
ExplodeUtil::~ExplodeUtil() {}
KELBO_CELL_KEYS_DEF(ExplodeUtil, Util)
NumPanel& ExplodeUtil::StaticPanel() { return ExplodeUtil_GetNumPanel(); }

void DescribeJoinUtilPanel(NumPanel& panel, s_PanGenHelper& gen) { DescribeTitled(panel, gen, "Join"); }
void DescribeExplodeUtilPanel(NumPanel& panel, s_PanGenHelper& gen) { DescribeTitled(panel, gen, "Explode"); }

LightWavePanel_JoinUtil::LightWavePanel_JoinUtil() {
  s_PanGenHelper gen(*this);
  DescribeJoinUtilPanel(*this, gen);
}
LightWavePanel_JoinUtil::~LightWavePanel_JoinUtil() {}

LightWavePanel_ExplodeUtil::LightWavePanel_ExplodeUtil() {
  s_PanGenHelper gen(*this);
  DescribeExplodeUtilPanel(*this, gen);
}
LightWavePanel_ExplodeUtil::~LightWavePanel_ExplodeUtil() {}

namespace {
// Built during static initialisation, whose order between source files is undefined, so static
// initialisers elsewhere must not use the panels through the getters below.
LightWavePanel_JoinUtil s_panel_JoinUtil;
LightWavePanel_ExplodeUtil s_panel_ExplodeUtil;
}  // namespace

NumPanel& JoinUtil_GetNumPanel() { return s_panel_JoinUtil; }
NumPanel& ExplodeUtil_GetNumPanel() { return s_panel_ExplodeUtil; }
