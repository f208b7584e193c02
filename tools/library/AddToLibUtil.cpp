/*
 * Joins the marking tool, the library view and a numeric panel into one utility that saves a
 * marked part as a library shape. Draw previews the part and SaveShape writes it; both build it
 * through Make from the source object and the tool's frame and settings. Panel buttons stand for
 * command cells, which Processing tells apart by key. The panel layout is described once in a
 * static object, from which IniPanel sets up each utility's own panel.
 */
#include "tools/library/AddToLibUtil.h"

#include "cells/ListCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "host/LwSysIO.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/AddToLib.h"
#include "tools/library/LibOpt.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "view/Ucs.h"

// ---------------------------------------------------------------- the command cells

#define KELBO_ADDTOLIB_COMMAND_DEF(Class) \
  Class::~Class() {}                      \
  KELBO_CELL_KEYS_DEF(Class, Cell)
KELBO_ADDTOLIB_COMMAND_DEF(AddToLibUtil_SaveShape)
KELBO_ADDTOLIB_COMMAND_DEF(AddToLibUtil_DelShape)
KELBO_ADDTOLIB_COMMAND_DEF(AddToLibUtil_AddDir)
KELBO_ADDTOLIB_COMMAND_DEF(AddToLibUtil_DelDir)
#undef KELBO_ADDTOLIB_COMMAND_DEF

// ---------------------------------------------------------------- the utility

AddToLibUtil::AddToLibUtil() {
  // Tags come first, because the option link and IniPanel both look them up.
  AddToLibUtil::AllocTags();
  int scratch = 0;
  Tag* own = TagAt(TAG_LIB);
  if (Tag* opt = Opt::OptTag(Opt::StatTagFind910("AddLib", scratch)); own && opt) own->ConnectOptRecur(*opt);
  AddToLibUtil::IniPanel();
}

AddToLibUtil::~AddToLibUtil() {}

KELBO_CELL_KEYS_DEF(AddToLibUtil, Util)

void AddToLibUtil::AllocTags() {
  if (tags.count >= TAG_COUNT_UTIL) return;
  if (tags.count == 0) Choice::AllocTags();
  // Each step runs only when the count equals its own tag number, so the order must follow the
  // enumeration. A partly filled list continues where it stopped: at TAG_LIB, only Lib and Pan are
  // added.
  if (tags.count == TAG_ADD_LIB_T) AddTag("AddLibT", new AddLibTool());
  if (tags.count == TAG_LIB) AddTag("Lib", new AddLibView());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void AddToLibUtil::DefaultTags() {
  for (int t : {int(TAG_PAN), int(TAG_LIB), int(TAG_ADD_LIB_T)})
    if (HCell* v = TagValueAs<HCell>(*this, t)) v->DefaultTags();
  SetSuggestDefault();
}

AddLibTool* AddToLibUtil::ToolP() const { return TagValueAs<AddLibTool>(*this, TAG_ADD_LIB_T); }
AddLibView* AddToLibUtil::ViewP() const { return TagValueAs<AddLibView>(*this, TAG_LIB); }
const BTool* AddToLibUtil::Tool() const { return ToolP(); }
BTool* AddToLibUtil::ToolM() { return ToolP(); }
HCell* AddToLibUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void AddToLibUtil::IniPanel() {
  auto* pan = static_cast<NumPanel*>(PanelM());
  if (!pan) return;
  // The roots are registered before the controls are set up below, whose tag paths start from the
  // utility.
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  if (AddLibTool* tool = ToolP()) {
    pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
    if (Ucs* u = tool->WorkUcs()) pan->AddTagsRootPath(*u, ROOT_PATH_DATA);
  }
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(AddToLibUtil_GetNumPanel());
}

// Fails without a tool, a source object or a frame from CalcToolCSys. The caller chooses the kind:
// SaveShape takes it from the view's shape type tag, Draw from the tool's partKind.
bool AddToLibUtil::Make(Shape3D& shape, int kind, CSys<double>& placed, bool report) {
  AddLibTool* tool = ToolP();
  CSys<double> frame;
  if (!tool || !source.object || !tool->CalcToolCSys(frame)) return false;
  return shape.CreateFromScene(ShapeLibraryRoot(), source.object, nullptr, 0, kind, placed, frame, tool->settings,
                               report);
}

namespace addtolibutil_detail {

// The type of the reference the view points at, folded into the library types.
e_LibType PointedType(const AddLibView* view) {
  const LibOpt* o = view ? view->LOptP() : nullptr;
  const int t = o ? int(o->LType()) : 0;
  // C++ remainders keep the sign, hence the second step: -1 stays -1, becomes 10 and remains 10,
  // while 12 gives 1. No view or no reference gives 0.
  return e_LibType(((t % 11) + 11) % 11);
}

}  // namespace addtolibutil_detail

int AddToLibUtil::SaveShape() {
  AddLibView* view = ViewP();
  AddLibTool* tool = ToolP();
  if (!view || !tool) return 0;
  Shape3D shape(elements, addtolibutil_detail::PointedType(view));
  // Refresh precedes Make, which reads the tool's frame and settings.
  tool->Refresh();
  CSys<double> placed;
  const Tag* kind = view->TagAt(AddLibView::TAG_SHAPE_TYPE_I);
  if (!Make(shape, kind ? kind->Int() : 0, placed, true)) return 0;
  return view->SaveFile(shape) ? 1 : 0;
}

SSlave<Cell> AddToLibUtil::Processing(const Cell& command) {
  AddLibView* view = ViewP();
  const unsigned long long key = command.CellSKey();
  // SaveShape tests for the view itself; the empty branch after it stops the other commands, which
  // would otherwise use a null view. An unknown key does nothing.
  if (key == AddToLibUtil_SaveShape::SKEY) {
    SaveShape();
  } else if (!view) {
  } else if (key == AddToLibUtil_DelShape::SKEY) {
    view->DelFile();
  } else if (key == AddToLibUtil_AddDir::SKEY) {
    // A null name creates no folder.
    if (const char* name = sys.ObjDefer()->GetStringDialog(nullptr)) view->NewDir(name);
  } else if (key == AddToLibUtil_DelDir::SKEY) {
    view->DelDir();
  }
  return SSlave<Cell>();
}

void AddToLibUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  AddLibTool* tool = ToolP();
  if (!tool) return;
  tool->DrawHelpers(vp);
  // The guides above are drawn in either case, the preview only once the tool is phased. It is
  // built afresh at each draw with report false, so a part that cannot be made is simply not
  // drawn.
  if (!tool->IsPhased()) return;
  Shape3D shape(elements, addtolibutil_detail::PointedType(ViewP()));
  CSys<double> placed;
  if (Make(shape, tool->partKind, placed, false)) shape.drawShapeViewport(&vp, placed);
}

// ---------------------------------------------------------------- the description

namespace addtolibutil_detail {

// The tag numbers, names and keys in these paths must match what AllocTags adds; each path is
// given twice, as items and as strings.
void FillLib(TagPath& p) {
  p.AddItem(AddToLibUtil::SKEY, AddToLibUtil::TAG_LIB, AddLibView::SKEY, "Lib");
  p.finalName = "Lib";
  p.SetStringPath("AddToLibUtil", AddToLibUtil::SKEY, "Lib", AddLibView::SKEY);
}

void FillView(TagPath& p, int tag, const char* name, unsigned long long key) {
  p.AddItem(AddToLibUtil::SKEY, AddToLibUtil::TAG_LIB, AddLibView::SKEY, "Lib");
  p.AddItem(AddLibView::SKEY, tag, key, name);
  p.finalName = name;
  p.SetStringPath("AddToLibUtil", AddToLibUtil::SKEY, "Lib", AddLibView::SKEY, name, key);
}

void FillUtil(TagPath& p) {
  // Tag -1 with key 0 names the utility itself, not one of its tags; the message buttons use this
  // path.
  p.AddItem(AddToLibUtil::SKEY, -1, 0, "AddToLibUtil");
  p.SetStringPath("AddToLibUtil", AddToLibUtil::SKEY);
}

}  // namespace addtolibutil_detail

void DescribeAddToLibUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace addtolibutil_detail;
  const ConditionWrapper always;
  TagPath lib, libI, kind, kinds, util;
  FillLib(lib);
  FillView(libI, AddLibView::TAG_LIB_I, "LibI", ec_AddLibType::SKEY);
  FillView(kind, AddLibView::TAG_SHAPE_TYPE_I, "ShapeTypeI", IntCell::SKEY);
  FillView(kinds, AddLibView::TAG_SHAPE_TYPE_LIST, "ShapeTypeList", StringContCell::SKEY);
  FillUtil(util);

  Ucs::AddSnapPanel(panel, gen, true, true);
  panel.AddGroup(gen, TagPath(), true, "Lib Type", true);
  // The leading 6 counts the names that follow and must change with them.
  panel.AddEnumControl(gen, libI, ENUM_CONTROL_INDEX,
                       PanStrItems(6, "Window", "Door", "Fence", "Column", "Shingle", "Element"), "", always);
  panel.AddComboControl(gen, kind, kinds, "Shape Type", always);
  panel.AddGroup(gen, TagPath(), false, "Add to Lib", true);
  panel.AddSeparator(gen);
  panel.AddGxControl(gen, lib, "", always);
  panel.AddLibViewControl(gen, lib, "", always);
  // The template argument is the command cell whose key Processing compares, so a new button needs
  // a branch there too.
  AddMessageBtn<AddToLibUtil_SaveShape>(panel, gen, util, "Save Shape", always);
  AddMessageBtn<AddToLibUtil_DelShape>(panel, gen, util, "Delete Shape", always);
  AddMessageBtn<AddToLibUtil_AddDir>(panel, gen, util, "New Dir", always);
  AddMessageBtn<AddToLibUtil_DelDir>(panel, gen, util, "Delete Dir", always);
}

LightWavePanel_AddToLibUtil::LightWavePanel_AddToLibUtil() {
  s_PanGenHelper gen(*this);
  DescribeAddToLibUtilPanel(*this, gen);
}

LightWavePanel_AddToLibUtil::~LightWavePanel_AddToLibUtil() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_AddToLibUtil s_addToLibUtilPanel;
}  // namespace

// The object is a namespace-scope static, so no utility may be built during another unit's static
// initialisation: the order between units is not fixed.
NumPanel& AddToLibUtil_GetNumPanel() { return s_addToLibUtilPanel; }
