/*
 * Keeps a pipe as an object whose polygons can be regenerated from its tags: the chain tool, the
 * pipe options and the panel. A rebuild exports the chain as a rail with a list of values, reads
 * section and rail settings from the options and hands both to the primitive generator. Refresh
 * matches the chain's value kind to the rail kind before the base class goes on, and button
 * messages reach the chain through Processing. One static panel describes the controls and finds
 * its values by tag paths, so indices, names and cell keys must agree.
 */
#include "tools/primitives/PipeObj.h"

#include <cfloat>
#include <climits>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "document/PipePrim.h"
#include "document/PrimObj.h"
#include "foundation/containers/WrapIndex.h"
#include "host/panel/PanStrItems.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ValType.h"
#include "view/Ucs.h"

// The two message cells declare no data of their own; Processing tells them apart by their key
// alone.
PipeObj_Close::~PipeObj_Close() {}
KELBO_CELL_KEYS_DEF(PipeObj_Close, Cell)
PipeObj_DeleteLast::~PipeObj_DeleteLast() {}
KELBO_CELL_KEYS_DEF(PipeObj_DeleteLast, Cell)

namespace pipe_obj_detail {

// Missing options or a missing tag read as 0, which the callers take as straight rail, no offset
// or a switch that is off.
int PipeInt(const PipeObjOpt* opt, int i) {
  const Tag* t = opt ? opt->TagAt(i) : nullptr;
  return t ? t->Int() : 0;
}

double PipeNumber(const PipeObjOpt* opt, int i) { return RectTool::TagNumber(opt ? opt->TagAt(i) : nullptr); }

}  // namespace pipe_obj_detail

// Acts only on a dirty tag, so an unchanged rail kind leaves the chain's value kind alone. The tag
// is refreshed before its number is read. If the tool has no ValType cell, the function returns
// with the tag already refreshed and the chain untouched.
void PipeSetValKind(Tag& mode, NetTool& tool) {
  if (!mode.IsDirty()) return;
  mode.Refresh();
  Tag* vt = tool.ToolValTypeTag();
  Cell* c = vt ? vt->value.object : nullptr;
  // The key test guards the static_cast below, since the tag's value is only known as a Cell here.
  if (!c || !IsKindOfKey(c->CellSKey(), ValType::SKEY)) return;
  ValType& v = *static_cast<ValType*>(c);
  switch (mode.Int()) {
    case 2:
      v.SetRadiusDirt(1);
      break;
    case 1:
      v.SetWeightDirt(1);
      break;
    default:
      v.ResetDirt();
      break;
  }
}

// Mode 0 ignores the stored offset. With 0.5 stored, mode 1 gives 0.5 with ends false, and mode 2
// gives 0.5 with ends true. The flag is written in every case, so callers need not rely on its
// earlier value.
double PipeOffsetOf(const PipeObjOpt* opt, bool& ends) {
  using namespace pipe_obj_detail;
  const int mode = PipeInt(opt, PipeObjOpt::TAG_OFS_MODE);
  ends = mode == 2;
  return mode != 0 ? PipeNumber(opt, PipeObjOpt::TAG_OFFSET) : 0;
}

void AddPipeModeButtons(NetTool& tool, Tag& mode) {
  // The order of the table matters: the index i goes to the button with its label, so Line is 0,
  // Cur is 1 and Rnd is 2, the same numbers PipeSetValKind switches on.
  static const struct {
    int col;
    const char* label;
  } buts[] = {{1, "Line"}, {2, "Cur"}, {3, "Rnd"}};
  for (int i = 0; i < 3; ++i) tool.AddBToolButton(2, buts[i].col, 0, 3, i, buts[i].label, mode);
}

// While the base constructor runs, virtual calls cannot reach this class, so its own tags have to
// be added here.
PipeObj::PipeObj() : PrimToolObj({"Create Pipe", TAG_NET_T, TAG_PAN, kPanelTypeLegacy, kPanelTypeLegacyCount}) { PipeObj::AllocTags(); }
PipeObj::~PipeObj() {}

KELBO_CELL_KEYS_DEF(PipeObj, BoolObj)

void PipeObj::AllocTags() {
  // The count decides what is still missing, so a partly filled store can be completed. A store
  // with 4 tags gets only "Pipe" and "Pan", and one with 6 is left as it is.
  if (tags.count <= 2) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 5) return;
  // These tests run in sequence, not as alternatives: each added tag raises the count to the value
  // the next test expects. The order therefore fixes the indices 3, 4 and 5 of the enum.
  if (tags.count == 3) AddTag("NetT", new NetTool());
  if (tags.count == 4) AddTag("Pipe", new PipeObjOpt());
  if (tags.count == 5) AddTag("Pan", NumPanel::Create());
}

// The object's own cells are reset before the base tags; a tag that yields no cell is skipped.
void PipeObj::DefaultTags() {
  for (int i : {int(TAG_PAN), int(TAG_PIPE), int(TAG_NET_T)})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  BoolObj::DefaultTags();
}

void PipeObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) { AllocPanelTypeLegacyTag(*this, entry, holder); }

// The position in the table plus 3 is the tag index, so "Pan" at position 2 gives 5. The table
// must keep the order of the enum. A null name skips the loop and is left to the base class.
int PipeObj::StatTagFind(const char* name) {
  static const char* const kNames[] = {"NetT", "Pipe", "Pan"};
  for (int i = 0; name && i < 3; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_NET_T + i;
  return BoolObj::StatTagFind(name);
}

NetTool* PipeObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
PipeObjOpt* PipeObj::Data() const { return TagValueAs<PipeObjOpt>(*this, TAG_PIPE); }

// The reply is empty whether or not the message was handled, so a sender cannot learn from it that
// the chain changed.
SSlave<Cell> PipeObj::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (NetTool* t = NetT()) {
    if (key == PipeObj_DeleteLast::SKEY) t->DeleteLast();
    if (key == PipeObj_Close::SKEY) t->Close();
  }
  return SSlave<Cell>();
}

// The value kind is settled first because PipeSetValKind needs the mode tag still dirty; the base
// refresh follows and works with a chain that already fits the rail kind.
void PipeObj::Refresh() {
  if (!IsDirty()) return;
  PipeObjOpt* opt = Data();
  if (Tag* mode = opt ? opt->TagAt(PipeObjOpt::TAG_MODE) : nullptr)
    if (NetTool* t = NetT()) PipeSetValKind(*mode, *t);
  PrimToolObj::Refresh();
}

// The result is dropped: when the chain gives no rail, AllocPipe returns before the generator is
// called.
void PipeObj::Rebuild() { AllocPipe(); }

void PipeObj::Draw(Viewport& viewport, Scene& scene) {
  using namespace pipe_obj_detail;
  GObj::Draw(viewport, scene);
  NetTool* t = NetT();
  if (!t) return;
  const PipeObjOpt* opt = Data();
  const LwScene* s = lw_scene.object;
  // The rail kind picks which switch controls the value labels: weights for 1, radii for 2. A
  // straight rail shows neither, even if both switches are on.
  const int mode = PipeInt(opt, PipeObjOpt::TAG_MODE);
  const int value = mode == 1   ? PipeInt(opt, PipeObjOpt::TAG_SHOW_WGHT)
                    : mode == 2 ? PipeInt(opt, PipeObjOpt::TAG_SHOW_RAD)
                                : 0;
  t->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, PipeInt(opt, PipeObjOpt::TAG_SHOW_DIST) != 0,
                 PipeInt(opt, PipeObjOpt::TAG_SHOW_ANG) != 0, value != 0, PipeInt(opt, PipeObjOpt::TAG_SHOW_ID) != 0,
                 true);
}

// The base is initialised first, then the options and UV tags are connected. Without a chain tool
// the function stops there, leaving out the radius link, the buttons and the panel.
void PipeObj::IniObj() {
  BoolObj::IniObj();
  ConnectOptChild(*this, TAG_PIPE, Opt::TAG_PIPE);
  ConnectUvByName(*this);
  NetTool* tool = NetT();
  if (!tool) return;
  ec_NetMode plain;
  plain.value = 0;
  tool->IniMode(plain);
  // Links the chain's radius to the shared pipe radius option, the same link the interactive tool
  // makes.
  if (Tag* radius = Opt::OptTag(Opt::TAG_PIPE_RADIUS))
    if (Tag* t = tool->TagAt(NetTool::TAG_RADIUS)) t->ConnectOptRecur(*radius);
  // The buttons work on this object's own mode tag, whereas the interactive tool gives them the
  // tag of the shared options.
  if (Tag* mode = Data() ? Data()->TagAt(PipeObjOpt::TAG_MODE) : nullptr) AddPipeModeButtons(*tool, *mode);
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, PipeObj_GetNumPanel());
}

// ---- the builders ----

void PipeObj::AllocPipe(GObj& obj, const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                        const ec_PipePrim& railKind, int railDivisions, VectorArray<Vec3<double>, double>& rail,
                        DynamicArray<double>& values, bool closed, int sketchColor, const char* mapName,
                        st_UV_OPTIONS& uv, double tolerance) {
  BuildPrimInto(obj, uv, [&](_PrimObj& prim) {
    prim.AllocPipe(type, shape, width, sides, railKind, railDivisions, rail, values, Vec3<double>(0, 0, 0), closed,
                   sketchColor, mapName, uv, tolerance);
  });
}

// Exports the chain first and gives up if that fails, so nothing reaches the generator without a
// rail. The offset is resolved before the export because the export needs both the distance and
// the ends flag.
bool PipeObj::AllocPipe() {
  using namespace pipe_obj_detail;
  NetTool* tool = NetT();
  const PipeObjOpt* opt = Data();
  if (!tool) return false;
  bool ends = false;
  const double offset = PipeOffsetOf(opt, ends);
  VectorArray<Vec3<double>, double> rail, normals;
  DynamicArray<double> values;
  if (!tool->ExportChainOffsetCS(rail, values, normals, offset, ends)) return false;
  // The remaining settings are read from the tags at each call, so a rebuild follows the current
  // options. A locked chain gives a closed pipe.
  st_UV_OPTIONS uv = UvOptionsOf(*this);
  ec_PolysType polygons;
  polygons.value = 0;
  ec_PipeShape shape;
  shape.value = PipeInt(opt, PipeObjOpt::TAG_SHAPE_TYPE);
  ec_PipePrim kind;
  kind.value = PipeInt(opt, PipeObjOpt::TAG_MODE);
  AllocPipe(*this, polygons, shape, PipeNumber(opt, PipeObjOpt::TAG_WIDTH), PipeInt(opt, PipeObjOpt::TAG_SIDES), kind,
            PipeInt(opt, PipeObjOpt::TAG_RAIL_DIV), rail, values, tool->Locked() != 0, -1, nullptr, uv,
            tool->CalcThresh());
  return true;
}

// ---- the static panel ----

namespace pipe_obj_detail {

// PipeObj -> "Pipe" -> the option tag.
void FillPipeTag(TagPath& path, int tag, const char* name, unsigned long long valueKey) {
  // Two steps lead to the value: from the object through tag 4 to its options, then through the
  // given tag to the cell. The string path repeats the same route by name and key, so a change to
  // one needs the same change in the other.
  path.AddItem(PipeObj::SKEY, PipeObj::TAG_PIPE, PipeObjOpt::SKEY, "Pipe");
  path.AddItem(PipeObjOpt::SKEY, tag, valueKey, name);
  path.finalName = name;
  path.SetStringPath("PipeObj", PipeObj::SKEY, "Pipe", PipeObjOpt::SKEY, name, valueKey);
}

void FillPipeNetTag(TagPath& path, int tag, const char* name, unsigned long long valueKey) {
  // This route starts at the chain tool itself, not at the pipe object, so it takes one step only.
  path.AddItem(NetTool::SKEY, tag, valueKey, name);
  path.finalName = name;
  path.SetStringPath("NetTool", NetTool::SKEY, name, valueKey);
}

// PathOf and PathInt take a plain function, so each tag needs one of its own. The key passed has
// to be that of the cell stored under the tag.
#define KELBO_PIPE_PATH(Fn, Tag, Name, Key) \
  void Fn(TagPath& path) { FillPipeTag(path, PipeObjOpt::Tag, Name, Key); }
KELBO_PIPE_PATH(FillPipeMode, TAG_MODE, "Mode", ec_PipePrim::SKEY)
KELBO_PIPE_PATH(FillPipeRailDiv, TAG_RAIL_DIV, "RailDiv", IntCell::SKEY)
KELBO_PIPE_PATH(FillPipeShape, TAG_SHAPE_TYPE, "ShapeType", ec_PipeShape::SKEY)
KELBO_PIPE_PATH(FillPipeSides, TAG_SIDES, "Sides", IntCell::SKEY)
KELBO_PIPE_PATH(FillPipeWidth, TAG_WIDTH, "Width", DistCell::SKEY)
KELBO_PIPE_PATH(FillPipeOfsMode, TAG_OFS_MODE, "OfsMode", ec_PipeOffset::SKEY)
KELBO_PIPE_PATH(FillPipeOffset, TAG_OFFSET, "Offset", DblCell::SKEY)
KELBO_PIPE_PATH(FillPipeShowDist, TAG_SHOW_DIST, "ShowDist", IntCell::SKEY)
KELBO_PIPE_PATH(FillPipeShowAng, TAG_SHOW_ANG, "ShowAng", IntCell::SKEY)
KELBO_PIPE_PATH(FillPipeShowWght, TAG_SHOW_WGHT, "ShowWght", IntCell::SKEY)
KELBO_PIPE_PATH(FillPipeShowRad, TAG_SHOW_RAD, "ShowRad", IntCell::SKEY)
#undef KELBO_PIPE_PATH

void FillPipeRadius(TagPath& path) { FillPipeNetTag(path, NetTool::TAG_RADIUS, "Radius", DistCell::SKEY); }
void FillPipeLocked(TagPath& path) { FillPipeNetTag(path, NetTool::TAG_LOCKED, "Locked", IntCell::SKEY); }
void FillPipePoints(TagPath& path) { FillPipeNetTag(path, NetTool::TAG_POINTS, "Points", ContNetPnt::SKEY); }

// Starts at the shared options, so this switch belongs to them and not to the single pipe.
void FillPipeAutoLock(TagPath& path) {
  path.AddItem(Opt::SKEY, Opt::TAG_AUTO_LOCK, IntCell::SKEY, "AutoLock");
  path.finalName = "AutoLock";
  path.SetStringPath("Opt", Opt::SKEY, "AutoLock", IntCell::SKEY);
}

// Tag -1 with key 0 names no tag: the path ends at the object itself. Both buttons use it as their
// target.
void FillPipeSelf(TagPath& path) {
  path.AddItem(PipeObj::SKEY, -1, 0, "PipeObj");
  path.SetStringPath("PipeObj", PipeObj::SKEY);
}

void FillPipeNetTool(TagPath& path) {
  path.AddItem(NetTool::SKEY, -1, 0, "NetTool");
  path.SetStringPath("NetTool", NetTool::SKEY);
}

// The numbers in these conditions are positions in the label lists of the panel below, such as 1
// for "Circle" and 2 for "Round". Reordering those labels would break them.
bool PipeCircle(NumPanel& p) { return PathInt(p, &FillPipeShape, 0) == 1; }
bool PipeCurved(NumPanel& p) { return PathInt(p, &FillPipeMode, 0) != 0; }
bool PipeWeights(NumPanel& p) { return PathInt(p, &FillPipeMode, 0) == 1; }
bool PipeRound(NumPanel& p) { return PathInt(p, &FillPipeMode, 0) == 2; }
bool PipeShifted(NumPanel& p) { return PathInt(p, &FillPipeOfsMode, 0) != 0; }
// A chain that is already locked passes even when IsLockable says no, so the control that unlocks
// it stays available. The key is tested before the cast because the path may yield another kind of
// cell.
bool PipeLockable(NumPanel& p) {
  const Cell& c = p.TagPathToCell(&FillPipeNetTool);
  if (!IsKindOfKey(c.CellSKey(), NetTool::SKEY)) return false;
  const NetTool& t = static_cast<const NetTool&>(c);
  return t.IsLockable() || t.Locked() != 0;
}

ConditionWrapper PipeWhen(bool (*fn)(NumPanel&)) { return ConditionWrapper(new FnCondition(fn)); }

}  // namespace pipe_obj_detail

// The calls are made in the order of the controls, with each group opened before its rows. Rows
// that make sense for some settings only carry a condition, such as "Sides" for a circle.
LightWavePanel_PipeObj::LightWavePanel_PipeObj() {
  using namespace pipe_obj_detail;
  s_PanGenHelper gen(*this);
  const ConditionWrapper always;
  const DblParamCell distance(0.0, 0.0, DBL_MAX);
  const IntParamCell count(0, 1, INT_MAX);
  Ucs::AddSnapPanel(*this, gen, true, true);
  BoolObj::AddPanel(*this, gen);
  AddGroup(gen, TagPath(), false, "Primitive", true);
  AddEnumControl(gen, PathOf(&FillPipeShape), ENUM_CONTROL_INDEX, PanStrItems(2, "Square", "Circle"), "", always);
  AddDblControl(gen, PathOf(&FillPipeWidth), UNIT_TYPE_DIST, distance, "Width", always);
  AddIntControl(gen, PathOf(&FillPipeSides), count, "Sides", PipeWhen(&PipeCircle));
  AddGroup(gen, TagPath(), false, "Tool", true);
  AddEnumControl(gen, PathOf(&FillPipeMode), ENUM_CONTROL_INDEX, PanStrItems(3, "Line", "Curve", "Round"), "",
                 always);
  AddIntControl(gen, PathOf(&FillPipeRailDiv), count, "Rail Divisions", PipeWhen(&PipeCurved));
  AddDblControl(gen, PathOf(&FillPipeRadius), UNIT_TYPE_DIST, distance, "Radius", PipeWhen(&PipeRound));
  AddEnumControl(gen, PathOf(&FillPipeOfsMode), ENUM_CONTROL_INDEX, PanStrItems(3, "off", "Offset", "Handle"),
                 "Offset Mode", always);
  AddDblControl(gen, PathOf(&FillPipeOffset), UNIT_TYPE_DIST, distance, "Offset", PipeWhen(&PipeShifted));
  AddSeparator(gen);
  AddBoolControl(gen, PathOf(&FillPipeLocked), "Locked", PipeWhen(&PipeLockable));
  AddBoolControl(gen, PathOf(&FillPipeAutoLock), "Auto Lock", always);
  // These cells are the messages themselves: their keys are the ones Processing compares.
  SObject<Cell> close, deleteLast;
  close.object = new PipeObj_Close();
  deleteLast.object = new PipeObj_DeleteLast();
  AddBtnControl(gen, PathOf(&FillPipeSelf), close, "Close", always);
  AddBtnControl(gen, PathOf(&FillPipeSelf), deleteLast, "Delete last", always);
  AddSeparator(gen);
  AddBoolControl(gen, PathOf(&FillPipeShowDist), "Show Distance", always);
  AddBoolControl(gen, PathOf(&FillPipeShowAng), "Show Angle", always);
  AddBoolControl(gen, PathOf(&FillPipeShowWght), "Show Weight", PipeWhen(&PipeWeights));
  AddBoolControl(gen, PathOf(&FillPipeShowRad), "Show Radius", PipeWhen(&PipeRound));
  // Names the chain's points as data of the panel without giving them a visible control.
  AddHiddenDataControl(gen, PathOf(&FillPipePoints));
}

LightWavePanel_PipeObj::~LightWavePanel_PipeObj() {}

namespace pipe_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_PipeObj s_panel_PipeObj;
}  // namespace pipe_obj_detail

// Hands out a reference to a namespace-scope object, so static initialisers in other source files
// must not call it: their order relative to this one is not fixed.
NumPanel& PipeObj_GetNumPanel() { return pipe_obj_detail::s_panel_PipeObj; }
