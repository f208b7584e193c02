/*
 * Gives a modify utility its tool, panel and buttons, and carries out a transform on one scene
 * node. Build makes the tags and fills the panel, after which the button methods can attach to the
 * tool. An edit goes through EditCopies or EditInPlace: the node's buffer is opened, the mesh is
 * transformed and written in Mesh mode, the buffer is closed, and clone nodes and frames are set
 * last. The member's UtilEdit supplies only the transform. The path functions near the end name
 * the tags that the panel controls are tied to.
 */
#include "tools/modify/PanelUtil.h"

#include <climits>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/Wrap.h"
#include "host/LwSysIO.h"
#include "host/panel/PanStrItems.h"
#include "mesh/Elements.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Buttons.h"
#include "view/Ucs.h"

// ---------------------------------------------------------------- the cell

PanelUtil::~PanelUtil() {}

void PanelUtil::AllocTags() {
  // Tags are appended, so each step below tests that the count equals the index about to be
  // filled. That keeps TAG_TOOL at 1 and TAG_PAN at 2, and a partly filled cell is completed from
  // where it stands.
  if (tags.count > 2) return;
  if (tags.count == 0) Choice::AllocTags();
  if (tags.count == TAG_TOOL) {
    Tag* t = AddTag(ToolTagName(), NewTool());
    ConnectTagParent(*t);
  }
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void PanelUtil::DefaultTags() {
  for (int i : {TAG_PAN, TAG_TOOL})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  SetSuggestDefault();
}

const char* PanelUtil::ToolTagName() const { return "VecT"; }
BTool* PanelUtil::NewTool() const { return new VectorTool(); }

const BTool* PanelUtil::Tool() const { return TagValueAs<BTool>(*this, TAG_TOOL); }
BTool* PanelUtil::ToolM() { return TagValueAs<BTool>(*this, TAG_TOOL); }
HCell* PanelUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void PanelUtil::IniPanel() {
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (auto* tool = TagValueAs<CsTool>(*this, TAG_TOOL)) {
    pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
    if (Ucs* work = tool->WorkUcs()) pan->AddTagsRootPath(*work, ROOT_PATH_DATA);
  }
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(StaticPanel());
}

int PanelUtil::EditMode() { return UtilMode().value; }

CsCloned* PanelUtil::Clone() const {
  const BTool* t = Tool();
  return t ? TagValueAs<CsCloned>(*t, CsTool::TAG_CLONE) : nullptr;
}

Tag* PanelUtil::CloneTag(int i) const {
  CsCloned* c = Clone();
  return c ? c->TagAt(i) : nullptr;
}

int PanelUtil::CloneInt(int i) const {
  const Tag* t = CloneTag(i);
  // A missing clone child or tag reads as 0, which the callers take as cloning off.
  return t ? t->Int() : 0;
}

// Has to be called from the member's constructor, not from PanelUtil's: it reaches the virtual
// NewTool, ToolTagName and StaticPanel, and StaticPanel is pure at this level. The cloning flag
// sets only Enabled; Cloned is left as it is.
void PanelUtil::Build(int toolMode, bool cloning) {
  AllocTags();
  BTool* tool = ToolM();
  // Lets VectorTool's tag index serve below for an angle tool as well.
  static_assert(int(VectorTool::TAG_MODE) == int(AngleTool::TAG_MODE), "one mode tag for both inputs");
  if (Tag* mode = tool ? tool->TagAt(VectorTool::TAG_MODE) : nullptr)
    if (int* v = mode->IntM()) *v = toolMode;
  if (cloning)
    if (Tag* enabled = CloneTag(CsCloned::TAG_ENABLED))
      if (int* v = enabled->IntDirt()) *v = 1;
  IniPanel();
}

void PanelUtil::AddModeButtons() {
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.first.Obj() : nullptr;
  Tag* util = Opt::OptTag(Opt::TAG_UTIL_MODE);
  if (!group || !util) return;
  // The values 0 and 1 are the ones the edit steps compare EditMode with.
  group->AddBut(new ChoiceBut("Node", *util, 0, Vec2<int>(1, 1)), 16);
  group->AddBut(new ChoiceBut("Mesh", *util, 1, Vec2<int>(2, 1)), 16);
}

void PanelUtil::AddCloneButtons() {
  BTool* tool = ToolM();
  ButGroup* group = tool ? tool->buttons.first.Obj() : nullptr;
  Tag* cloned = CloneTag(CsCloned::TAG_CLONED);
  Tag* count = CloneTag(CsCloned::TAG_COUNT);
  if (!group || !cloned || !count) return;
  // "Clone" and "+" take the same position (2, 2), which works because RefreshCloneButtons shows
  // only one of them at a time.
  cloneBut = &group->AddBut(new BoolBut("Clone", *cloned, Vec2<int>(2, 2)), 16);
  SSlave<Tag> linked;
  linked = cloned;
  minusBut = &group->AddBut(new DecrBut("-", *count, linked, 1, Vec2<int>(1, 2)), 16);
  plusBut = &group->AddBut(new IncrBut("+", *count, INT_MAX, Vec2<int>(2, 2)), 16);
}

void PanelUtil::RefreshCloneButtons() {
  // The visibility below follows Cloned only on a dirty pass, so code that changes Cloned must
  // leave the utility dirty for the buttons to switch.
  if (!IsDirty()) return;
  Util::Refresh();
  const bool cloning = CloneInt(CsCloned::TAG_CLONED) != 0;
  if (But* b = cloneBut.Obj()) b->visible = !cloning;
  if (But* b = minusBut.Obj()) b->visible = cloning;
  if (But* b = plusBut.Obj()) b->visible = cloning;
}

// ---------------------------------------------------------------- the edit steps

namespace {

// Detached (no element: the active material) or with only its points new (its elements and so
// their materials kept), the mesh transformed once and written.
void TransformAndWrite(GObj& o, bool detach, const UtilEdit& edit) {
  if (detach) {
    o.polys.ClearElem();
  } else {
    o.SetPntsNew();
  }
  // The mesh is changed in place and not put back, so repeated calls add up: with a move of 10,
  // three calls write copies at 10, 20 and 30.
  edit.Mesh(o.polys);
  WriteUtilMesh(o);
}

}  // namespace

// For an editable kind the buffer's edit begins even when mesh is false; null then means only that
// there is no mesh to transform. EndMeshStep must follow in either case. It tests the same kinds,
// so the two conditions have to change together.
GObj* PanelUtil::BeginMeshStep(Wrap& node, bool mesh) {
  if (node.kind == 2 || node.kind == Wrap::KIND_KELBO) {
    GObj* o = node.buff.BeginEditByUtil(EditFlags()).Obj();
    return mesh ? o : nullptr;
  }
  if (mesh) ShowMeshError();
  return nullptr;
}

void PanelUtil::EndMeshStep(Wrap& node) {
  if (node.kind == 2 || node.kind == Wrap::KIND_KELBO) node.buff.EndEditByUtil();
}

void PanelUtil::SetClones(Wrap& node, int index, int count, Scene& scene) {
  // A negative index has no list and is ignored; CloneCount answers 0 for it, so a loop over its
  // clones does nothing.
  if (index < 0) return;
  while (clones.count <= index) clones.AddEmpty(4);
  RefreshWrapClones(node, index, count, scene);
}

int PanelUtil::CloneCount(int index) const {
  return index >= 0 && index < clones.count && clones.items[index] ? clones.items[index]->count : 0;
}

void PanelUtil::GiveCloneCSys(int index, int k, const CSys<double>& cs) {
  if (k < 0 || k >= CloneCount(index)) return;
  SSlave<Wrap>* ref = clones.items[index]->items[k];
  if (Wrap* w = ref ? ref->Obj() : nullptr) w->SetPlatfObjCSys(cs, true);
}

void PanelUtil::EditCopies(Wrap& node, int index, Scene& scene, const CSys<double>& cs, int copies, bool detach,
                           const UtilEdit& edit) {
  const int mode = EditMode();
  if (GObj* o = BeginMeshStep(node, mode == 1))
    for (int k = 0; k < copies; ++k) TransformAndWrite(*o, detach, edit);
  EndMeshStep(node);
  node.SetPlatfObjCSys(cs, true);
  // Mesh mode asks for 0 nodes, so clones left by an earlier edit in Node mode go away.
  SetClones(node, index, mode == 0 ? copies : 0, scene);
  // Clones are numbered from 0 but the transform counts from 1: three clones get Node(cs, 1),
  // Node(cs, 2) and Node(cs, 3), each worked out from cs and not from the clone before it.
  for (int k = 0; k < CloneCount(index); ++k) GiveCloneCSys(index, k, edit.Node(cs, k + 1));
}

void PanelUtil::EditInPlace(Wrap& node, int index, Scene& scene, const CSys<double>& cs, bool surfaces, bool detach,
                            bool withClones, const UtilEdit& edit) {
  const int mode = EditMode();
  if (GObj* o = BeginMeshStep(node, mode == 1)) {
    // The sources go before the write because a detached edit clears the polygons' elem numbers,
    // and those numbers are how the sources are found.
    RemoveUtilSources(*o, surfaces);
    TransformAndWrite(*o, detach, edit);
  }
  EndMeshStep(node);
  if (withClones) SetClones(node, index, 0, scene);
  // In Mesh mode the mesh already carries the transform, so the node takes cs itself; transforming
  // the frame too would apply the edit twice.
  node.SetPlatfObjCSys(mode == 0 ? edit.Node(cs, 1) : cs, true);
}

void PanelUtil::ShowMeshError() const { ShowUtilMeshError(); }

void ShowUtilMeshError() { ShowOneShotError(UTIL_MESH_ERROR_TITLE, UTIL_MESH_ERROR_TEXT); }

void WriteUtilMesh(GObj& object) {
  object.store->WritePolys(object.polys.pols, object.polys.uvMaps, nullptr);
  object.store->WriteSurfaces(object.polys.surfs, object.polys.pnts);
}

void RemoveUtilSources(GObj& object, bool surfaces) {
  DynamicArray<int> elems;
  const Polys& p = object.polys;
  // Empty slots and negative elem numbers, which point at no source, are passed over. If nothing
  // is left, the store is not called.
  for (int i = 0; i < p.pols.count; ++i)
    if (p.pols.items[i] && p.pols.items[i]->elem >= 0) elems.Add(p.pols.items[i]->elem, 16);
  if (surfaces)
    for (int i = 0; i < p.surfs.count; ++i)
      if (p.surfs.items[i] && p.surfs.items[i]->elem >= 0) elems.Add(p.surfs.items[i]->elem, 16);
  if (elems.count > 0) object.store->Remove(elems);
}

// ---------------------------------------------------------------- the descriptions

TagPath UtilOptPath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  path.AddItem(Opt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, name, key);
  return path;
}

TagPath UtilModifyPath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  // Two steps lead from the options to their Modify child and on to the tag. The string path
  // spells the same steps as pairs of name and key, so the two forms have to be kept in step.
  path.AddItem(Opt::SKEY, Opt::TAG_MODIFY, ModifyOpt::SKEY, "Modify");
  path.AddItem(ModifyOpt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "Modify", ModifyOpt::SKEY, name, key);
  return path;
}

TagPath UtilToolPath(const char* tool, unsigned long long toolKey, int tag, const char* name,
                     unsigned long long key) {
  TagPath path;
  path.AddItem(toolKey, tag, key, name);
  path.finalName = name;
  path.SetStringPath(tool, toolKey, name, key);
  return path;
}

TagPath UtilClonePath(const char* tool, unsigned long long toolKey, int tag, const char* name) {
  TagPath path;
  path.AddItem(toolKey, CsTool::TAG_CLONE, CsCloned::SKEY, "Clone");
  path.AddItem(CsCloned::SKEY, tag, IntCell::SKEY, name);
  path.finalName = name;
  path.SetStringPath(tool, toolKey, "Clone", CsCloned::SKEY, name, IntCell::SKEY);
  return path;
}

void DescribeModifyUtilHead(NumPanel& panel, s_PanGenHelper& gen) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  panel.AddGroup(gen, TagPath(), true, "Modify", true);
  panel.AddEnumControl(gen, UtilOptPath(Opt::TAG_UTIL_MODE, "UtilMode", ec_UtilMode::SKEY), ENUM_CONTROL_INDEX,
                       PanStrItems(2, "Node", "Mesh"), "Edit Mode", ConditionWrapper());
}

void DescribeUtilCloneGroup(NumPanel& panel, s_PanGenHelper& gen, const char* tool, unsigned long long toolKey) {
  const ConditionWrapper always;
  panel.AddGroup(gen, TagPath(), false, "Clone", true);
  panel.AddBoolControl(gen, UtilClonePath(tool, toolKey, CsCloned::TAG_CLONED, "Cloned"), "Clone <ShiftKey>", always);
  panel.AddIntControl(gen, UtilClonePath(tool, toolKey, CsCloned::TAG_COUNT, "Count"), IntParamCell(0, 1, INT_MAX),
                      "Clone Count", always);
  panel.AddEnumControl(gen, UtilOptPath(Opt::TAG_MODIFY_SEG_FULL, "ModifySegFull", ec_SegFull::SKEY),
                       ENUM_CONTROL_INDEX, PanStrItems(2, "Segment", "Full"), "Clone Mode", always);
}
