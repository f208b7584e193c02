/*
 * Maps the polygons of a picked quad grid into a UV map of a scene node's object. The constructor
 * makes the tags, ties size and layout to the options tree and then binds the panel, in that order
 * because each step looks up what the one before made. An edit enters through ModifyUV, which
 * checks that the grid still fits the object, fills the map and hands the mapped polygons on for
 * rewriting. The panel description names the same option tags by path, so panel, buttons and edit
 * share their state through the options rather than through fields here.
 */
#include "tools/uv/QuadUVUtil.h"

#include <cfloat>

#include "cells/ExTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "host/panel/PanStrItems.h"
#include "mesh/Elements.h"
#include "mesh/Material.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CsToolModes.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/WrapPick.h"

namespace quad_uv_util_detail {

// A missing tag reads as 0, which the callers take as off for the mirrors and stretches.
int QuadOptInt(int i) {
  const Tag* t = QuadUVOptTag(i);
  return t ? t->Int() : 0;
}

// The node of the work plane's pick; null without a live one.
const Wrap* PickNode(const Ucs* work) {
  const WrapPick* p = work ? work->pick.object : nullptr;
  if (!p || !p->pick.object) return nullptr;
  // The node held by the pick itself wins; the picked object's node is only the fallback.
  if (const Wrap* w = p->wrap.Obj()) return w;
  return p->obj.Obj() ? p->obj.Obj()->node.Obj() : nullptr;
}

}  // namespace quad_uv_util_detail

QuadUVUtil::QuadUVUtil() {
  // The tags must exist first: SetSize and Quad below find their targets by tag index.
  QuadUVUtil::AllocTags();
  if (Tag* size = UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE)) SetSize(*size);
  QuadTool* tool = Quad();
  if (tool) {
    if (Tag* hv = QuadUVOptTag(QuadUVOpt::TAG_ORIENT_HV))
      if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
    // The buttons get the options' own tags, the ones ModifyUV reads through QuadOptInt, so a
    // press needs no copying back.
    if (Tag* flip = QuadUVOptTag(QuadUVOpt::TAG_FLIP_U)) flipUBut = tool->AddBToolButton(2, 0, 0, 0, 0, "Flip U", *flip);
    if (Tag* flip = QuadUVOptTag(QuadUVOpt::TAG_FLIP_V)) flipVBut = tool->AddBToolButton(2, 1, 0, 0, 0, "Flip V", *flip);
  }
  QuadUVUtil::IniPanel();
}

QuadUVUtil::~QuadUVUtil() {}

KELBO_CELL_KEYS_DEF(QuadUVUtil, UVUtil)

void QuadUVUtil::AllocTags() {
  // Each addition is made only when the count equals the new tag's index, which keeps the enum and
  // the positions in step: with 8 base tags, "QuadT" lands at 8, "Size" at 9 and "Pan" at 10.
  // Inserting a tag in the base class means renumbering the enum.
  if (tags.count > TAG_PAN) return;
  UVUtil::AllocTags();
  if (tags.count == TAG_QUAD) {
    Tag* t = AddTag("QuadT", QuadTool::Create());
    ConnectTagParent(*t);
  }
  if (tags.count == TAG_SIZE) AddExTag(*this, "Size");
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void QuadUVUtil::DefaultTags() {
  for (int i : {TAG_PAN, TAG_QUAD})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  UVUtil::DefaultTags();
}

// "Size" refers to a tag elsewhere instead of holding a value; ModifyUV follows it with
// ExTagTarget.
void QuadUVUtil::SetSize(Tag& sizeTag) {
  if (ExTag* x = CsTool::ExTagAt(*this, TAG_SIZE)) x->Relink(sizeTag);
}

QuadTool* QuadUVUtil::Quad() const { return TagValueAs<QuadTool>(*this, TAG_QUAD); }
const BTool* QuadUVUtil::Tool() const { return Quad(); }
BTool* QuadUVUtil::ToolM() { return Quad(); }
HCell* QuadUVUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void QuadUVUtil::IniPanel() { IniUtilPanel(Quad(), QuadUVUtil_GetNumPanel()); }

void QuadUVUtil::Refresh() {
  if (IsDirty()) UVUtil::Refresh();
}

void QuadUVUtil::Draw(Viewport& viewport, Scene& scene) {
  UVUtil::Draw(viewport, scene);
  if (QuadTool* tool = Quad()) tool->DrawHelpers(viewport);
}

void QuadUVUtil::ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) {
  using namespace quad_uv_util_detail;
  GObj* o = object.Obj();
  QuadTool* tool = Quad();
  // The grid holds polygon indices, which mean something only in the object that was picked, so an
  // edit of another node leaves its object untouched.
  if (!o || !tool || tool->grid.nU <= 0 || tool->grid.nV <= 0 || PickNode(tool->WorkUcs()) != &node) return;
  Polys& polys = o->polys;
  // The object of the edit is read afresh: a grid of another reading would name other polygons.
  if (!tool->GridNamesMesh(polys)) {
    // Resetting empties the grid, so later edits stop at the test above until a new first click.
    tool->Reset();
    return;
  }
  polys.topoPol.AllocPntPolI();
  for (int k = 0; k < polys.pols.count; ++k)
    if (Pol* pol = polys.pols.items[k]) pol->Alloc2d();
  UVMapD& map = *polys.uvMaps.AddEmptyMapDefer(uvMapName, polys.pols.count);
  // The map is emptied before the blank entries are added, so no values from before sit among the
  // new ones.
  map.values.count = 0;
  map.pols.Reset();
  map.AddEmptyUVPolys(polys);

  const int applyMat = ApplyMatIndex(*o);
  const PopupUvSize* size = TagValueAs<PopupUvSize>(CsTool::ExTagTarget(*this, TAG_SIZE));
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  uv.RealWorld = 1;
  uv.StretchMode = QuadUVOpt::StretchMode(QuadOptInt(QuadUVOpt::TAG_STRETCH_U), QuadOptInt(QuadUVOpt::TAG_STRETCH_V));
  // Without a size preset both sizes are 0.
  uv.SizeU = size ? size->Val(RectToolSize::TAG_X) : 0;
  uv.SizeV = size ? size->Val(RectToolSize::TAG_Y) : 0;
  // The layout is read from the tool's own tag, not through QuadOptInt; the constructor linked
  // that tag to the options.
  const Tag* orient = tool->TagAt(CsTool::TAG_ORIENT_HV);
  DynamicArray<int> mapped;
  MapQuadGridUV(map, mapped, tool->grid, polys, uv, orient ? orient->Int() : 0, QuadOptInt(QuadUVOpt::TAG_FLIP_U),
                QuadOptInt(QuadUVOpt::TAG_FLIP_V), 0);

  RewriteMapped(*o, polys, mapped, applyMat);
}

// ---------------------------------------------------------------- the description

namespace quad_uv_util_detail {

// The route has two steps, from the options root to "QuadUV" and from there to the given tag. The
// string path spells out the same route, so tag, name and key must describe the same cell in both.
TagPath QuadOptPath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  path.AddItem(Opt::SKEY, Opt::TAG_QUAD_UV, QuadUVOpt::SKEY, "QuadUV");
  path.AddItem(QuadUVOpt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "QuadUV", QuadUVOpt::SKEY, name, key);
  return path;
}

// PathInt takes a function that fills a path, hence these small wrappers without arguments of
// their own.
void FillStretchU(TagPath& path) { path.Copy(QuadOptPath(QuadUVOpt::TAG_STRETCH_U, "StretchU", IntCell::SKEY)); }
void FillStretchV(TagPath& path) { path.Copy(QuadOptPath(QuadUVOpt::TAG_STRETCH_V, "StretchV", IntCell::SKEY)); }
// StretchU 0 gives true and 1 gives false, so "Size U" depends on its own direction only and
// stretching U leaves "Size V" alone.
bool NotStretchedU(NumPanel& panel) { return PathInt(panel, &FillStretchU, 0) == 0; }
bool NotStretchedV(NumPanel& panel) { return PathInt(panel, &FillStretchV, 0) == 0; }

}  // namespace quad_uv_util_detail

void DescribeQuadUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace quad_uv_util_detail;
  const ConditionWrapper always;
  UVUtil::AddUvMatPanel(panel, gen, false);
  panel.AddGroup(gen, TagPath(), true, "Quad UV", true);
  panel.AddPopupCellControl(gen, UVUtil::UvSizePath(-1, nullptr, 0), "", always);
  panel.AddDblControl(gen, UVUtil::UvSizePath(RectToolSize::TAG_X, "X", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Size U", When(&NotStretchedU));
  panel.AddDblControl(gen, UVUtil::UvSizePath(RectToolSize::TAG_Y, "Y", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Size V", When(&NotStretchedV));
  panel.AddBoolControl(gen, QuadOptPath(QuadUVOpt::TAG_STRETCH_U, "StretchU", IntCell::SKEY), "Stretch U", always);
  panel.AddBoolControl(gen, QuadOptPath(QuadUVOpt::TAG_STRETCH_V, "StretchV", IntCell::SKEY), "Stretch V", always);
  panel.AddSeparator(gen);
  // This path starts at the tool, not at the options root, so it resolves through the tool that
  // IniPanel passes in.
  TagPath orient;
  orient.AddItem(CsTool::SKEY, CsTool::TAG_ORIENT_HV, ec_HV::SKEY, "OrientHV");
  orient.finalName = "OrientHV";
  orient.SetStringPath("CsTool", CsTool::SKEY, "OrientHV", ec_HV::SKEY);
  // The control stores the index of the chosen string: 0 is Horizontal and 1 is Vertical, so the
  // order of the strings must not change.
  panel.AddEnumControl(gen, orient, ENUM_CONTROL_INDEX, PanStrItems(2, "Horizontal", "Vertical"), "Align UV", always);
  panel.AddBoolControl(gen, QuadOptPath(QuadUVOpt::TAG_FLIP_U, "FlipU", IntCell::SKEY), "Flip U", always);
  panel.AddBoolControl(gen, QuadOptPath(QuadUVOpt::TAG_FLIP_V, "FlipV", IntCell::SKEY), "Flip V", always);
}

// The description holds paths and conditions but no utility, which lets one static panel serve
// whichever utility binds it in IniPanel.
LightWavePanel_QuadUVUtil::LightWavePanel_QuadUVUtil() {
  s_PanGenHelper gen(*this);
  DescribeQuadUVUtilPanel(*this, gen);
}

LightWavePanel_QuadUVUtil::~LightWavePanel_QuadUVUtil() {}

// Built when the library loads, gone when it unloads.
LightWavePanel_QuadUVUtil s_panel_QuadUVUtil;

NumPanel& QuadUVUtil_GetNumPanel() { return s_panel_QuadUVUtil; }
