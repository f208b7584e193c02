/*
 * Gives the roof objects their shared behaviour: their tags, the rebuild when dirty, the handling
 * of older top-level tags, and the roof section of their panels. A refresh empties the geometry
 * and hands over to the derived class's AllocRoof. The rules from the derived class's RoofLegacy
 * drive both the search for an old tag and the holder that carries its value to its present node.
 * Free functions prepare the objects rebuilt from a parent node and write the panel controls,
 * whose paths and conditions are fixed per object by a template argument.
 */
#include "tools/roofs/RoofObjBind.h"

#include <cstring>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "document/GObj.h"
#include "document/Wrap.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "math/CSys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/framework/BTool.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/LineRoofObj.h"
#include "tools/roofs/RectRoofObj.h"
#include "tools/roofs/RoofOpt.h"

void RoofObjBase::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // AllocRoof's result is not looked at, so an object that can build nothing stays with the
  // geometry emptied here.
  ResetGeom();
  AllocRoof();
}

void RoofObjBase::DefaultTags() {
  // Runs from the panel down to the tool and leaves BoolObj's own tags to the call after the loop;
  // a tag whose value is no HCell is skipped.
  for (int i = TAG_PAN; i >= TAG_TOOL; --i)
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  BoolObj::DefaultTags();
}

const BTool* RoofObjBase::Tool() const { return TagValueAs<BTool>(*this, TAG_TOOL); }
BTool* RoofObjBase::ToolM() { return TagValueAs<BTool>(*this, TAG_TOOL); }
HCell* RoofObjBase::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }
RoofOpt* RoofObjBase::Roof() const { return TagValueAs<RoofOpt>(*this, TAG_ROOF); }

void RoofObjBase::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

void RoofObjBase::AllocRoofTags(const char* toolName, Cell* (*tool)(), Cell* (*data)()) {
  // Each step tests the count left by the one before: an object with 3 tags gets all four, one
  // that already has 5 gets only "Roof" and "Pan". The order must match TAG_TOOL to TAG_PAN,
  // because the tags are reached by index.
  if (tags.count < 3) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 6) return;
  if (tags.count == 3) AddTag(toolName, tool());
  if (tags.count == 4) AddTag("Data", data());
  if (tags.count == 5) AddTag("Roof", new RoofOpt());
  if (tags.count == 6) AddTag("Pan", NumPanel::Create());
}

int RoofObjBase::FindRoofTag(const char* name, const char* toolName) {
  // The order here is the tag order: "Roof" at index 2 gives TAG_TOOL + 2 = 5, which is TAG_ROOF.
  // A null name skips the loop and goes straight to BoolObj's search.
  const char* const names[] = {toolName, "Data", "Roof", "Pan"};
  for (int i = 0; name && i < 4; ++i)
    if (std::strcmp(name, names[i]) == 0) return TAG_TOOL + i;
  return BoolObj::StatTagFind(name);
}

int RoofObjBase::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  const s_RoofLegacy l = RoofLegacy();
  // Searches by name and version alone: the false switches the key off, so the 0 after it plays no
  // part. The variant below passes true and a real key.
  return LegacyTagFindFnc(l.table, l.count, version, name, false, 0, maxDelta);
}

int RoofObjBase::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key,
                                           double maxDelta) {
  const s_RoofLegacy l = RoofLegacy();
  return LegacyTagFindFnc(l.table, l.count, version, name, true, key, maxDelta);
}

void RoofObjBase::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  AllocRoofLegacyTag(*this, RoofLegacy(), entry, holder);
}

void AllocRoofLegacyTag(GObj& obj, const s_RoofLegacy& l, int entry, SObject<LegacyTag>& holder) {
  // Emptied first, so each early return below leaves the caller with an empty holder.
  holder.ResetObj();
  if (entry < 1 || entry >= l.count) return;
  // One entry number indexes both arrays, so the rows of table and dest must stay in step.
  const s_LegacyTagDesc& d = l.table[entry];
  const s_RoofLegacyDest& to = l.dest[entry];
  const unsigned long long objKey = obj.CellSKey();
  // An entry without a destination still gets a holder, so its value is read from the data, but
  // version 0 and the empty path give it nowhere to go.
  if (to.objTag < 0) {
    holder.object = new LegacyTag(obj, d.changeVersion, new ObjPanel(), DynamicString<char>(d.name), 0, TagPath());
    return;
  }
  Cell* value = Cell::CreateByKey(d.valueKey);
  if (!value) return;
  // Set before anything is read, so an enum left unread differs from the choice 0.
  if (EnumICell* e = IsKindOfKey(d.valueKey, EnumICell::SKEY) ? static_cast<EnumICell*>(value) : nullptr)
    *e->IntMP() = -1;
  const Tag* mine = obj.TagAt(to.objTag);
  TagPath path;
  path.byName = 1;
  // The path has two steps: from the object to the tag that holds the node, then from that node to
  // the value. With objTag 5 the first step leads to "Roof". An object that lacks the tag gives an
  // empty name.
  path.AddItem(objKey, to.objTag, to.cellKey, mine ? mine->name.Text() : "");
  path.AddItem(to.cellKey, to.cellTag, d.valueKey, d.name);
  holder.object = new LegacyTag(obj, d.changeVersion, value, DynamicString<char>(d.name), kRoofTargetVersion, path);
}

CSys<double> PortAxisGround(const HCell* data, int axisTag) {
  const PortAxisOpt* axis = data ? TagValueAs<PortAxisOpt>(*data, axisTag) : nullptr;
  // Null data, a missing node and a missing tag all end at code 1, so the caller gets a frame in
  // each case.
  const Tag* a = axis ? axis->TagAt(0) : nullptr;
  CSys<double> ground;
  ground.AllocPAxisLeft(GroundAxisCode(a ? a->Int() : 1));
  return ground;
}

bool BeginParentRebuild(GObj& obj, const CSys<double>& ground, SObject<GObj>& parent, CSys<double>& nodeGround,
                        double& tol) {
  if (!obj.IsDirty()) return false;
  // The qualified name skips virtual dispatch, so an override of Refresh that calls this function
  // is not entered again. It also runs for an object that turns out to have no node.
  obj.GObj::Refresh();
  Wrap* w = obj.node.Obj();
  if (!w) return false;
  obj.RefreshSetSuggest(true);
  // Emptied before the parent is looked up, so an object without a usable parent ends up with no
  // geometry.
  obj.ResetGeom();
  w->CalcParentGObjCs_npol(parent, false, tol);
  if (!parent.object) return false;
  // Reached only on success, so nodeGround must not be read after a false result.
  w->GetPlatfObjCSys().CalcCSysWorldToCs(nodeGround, ground);
  return true;
}

void ConnectRoofObjOptions(GObj& obj, int dataTag, int optChild, int roofTag) {
  ConnectOptChild(obj, dataTag, optChild);
  ConnectOptChild(obj, roofTag, Opt::TAG_ROOF);
  ConnectUvByName(obj, Opt::TAG_ROOF_UV);
}

namespace {

// The start of a panel path: the object's name and class key, and which of its tags holds "Roof".
struct s_RoofPanelRoot {
  const char* name;
  unsigned long long key;
  int roofTag;
};
// The index is the obj number of DescribeRoofSlopes and the template argument Obj below, so the
// order must stay: 0 the rectangle roof, 1 the line roof.
constexpr s_RoofPanelRoot kRoofPanelRoots[2] = {
    {"RectRoofObj", RectRoofObj::SKEY, RectRoofObj::TAG_ROOF},
    {"LineRoofObj", LineRoofObj::SKEY, LineRoofObj::TAG_ROOF},
};

void FillRoofOptPath(TagPath& p, int obj, int tag, const char* name, unsigned long long key) {
  const s_RoofPanelRoot& r = kRoofPanelRoots[obj];
  FillPanelPath(p, r.name, r.key, {{r.roofTag, "Roof", RoofOpt::SKEY}, {tag, name, key}});
}

TagPath RoofOptPath(int obj, int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillRoofOptPath(p, obj, tag, name, key);
  return p;
}

// Obj is a template argument because the panel code takes a plain function pointer, which could
// not carry the object's number along.
template <int Obj>
void FillRoofTypeOf(TagPath& p) {
  FillRoofOptPath(p, Obj, RoofOpt::TAG_TYPE, "Type", ec_RoofType::SKEY);
}
template <int Obj>
void FillRoofCustOf(TagPath& p) {
  FillRoofOptPath(p, Obj, RoofOpt::TAG_CUST_FRONT_BACK, "CustFrontBack", IntCell::SKEY);
}
// Not gabled.
template <int Obj>
bool RoofEndsOffered(NumPanel& p) {
  return PathInt(p, &FillRoofTypeOf<Obj>, 0) != 0;
}
// Not gabled, and then the switch set: the switch is read only when the type allows it.
template <int Obj>
bool RoofEndSlopesOn(NumPanel& p) {
  return RoofEndsOffered<Obj>(p) && PathInt(p, &FillRoofCustOf<Obj>, 0) != 0;
}

template <int Obj>
void DescribeRoofSlopesOf(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  // One range serves all three slopes: from flat, 0, to a quarter turn in radians.
  const DblParamCell slope(0.0, 0.0, 1.5707963267948966);
  panel.AddGroup(gen, TagPath(), false, "Roof", true);
  // The control works by index, so the labels must follow the values of ec_RoofType. "Gabled" is
  // 0, the value for which RoofEndsOffered fails.
  panel.AddEnumControl(gen, PathOf(&FillRoofTypeOf<Obj>), ENUM_CONTROL_INDEX, PanStrItems(3, "Gabled", "Hipped", "Side"),
                       "", always);
  panel.AddDblControl(gen, RoofOptPath(Obj, RoofOpt::TAG_SIDE_SLOPE, "SideSlope", DblCell::SKEY), UNIT_TYPE_ANGLE, slope, "Slope",
                      always);
  panel.AddBoolControl(gen, PathOf(&FillRoofCustOf<Obj>), "Custom Front-Back",
                       ConditionWrapper(new FnCondition(&RoofEndsOffered<Obj>)));
  // With "Gabled" chosen this condition fails even while the switch is still set, so the stored
  // switch value need not be cleared.
  panel.AddDblControl(gen, RoofOptPath(Obj, RoofOpt::TAG_FRONT_SLOPE, "FrontSlope", DblCell::SKEY), UNIT_TYPE_ANGLE, slope,
                      "Front Slope", ConditionWrapper(new FnCondition(&RoofEndSlopesOn<Obj>)));
  panel.AddDblControl(gen, RoofOptPath(Obj, RoofOpt::TAG_BACK_SLOPE, "BackSlope", DblCell::SKEY), UNIT_TYPE_ANGLE, slope,
                      "Back Slope", ConditionWrapper(new FnCondition(&RoofEndSlopesOn<Obj>)));
}

}  // namespace

// Turns the run-time number into the template argument; any number other than 0 takes the line
// roof.
void DescribeRoofSlopes(NumPanel& panel, s_PanGenHelper& gen, int obj) {
  if (obj == 0)
    DescribeRoofSlopesOf<0>(panel, gen);
  else
    DescribeRoofSlopesOf<1>(panel, gen);
}
