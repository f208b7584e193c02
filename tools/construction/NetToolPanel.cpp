// The chain's section of a numeric panel: lock, automatic lock, the two buttons, and the length
// and angle of the last segment.

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "math/Angles.h"
#include "options/Opt.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"

namespace {

void FillNetTool(TagPath& path) {
  // Tag -1 with value key 0 makes the path end at the tool itself instead of one of its tags.
  path.AddItem(NetTool::SKEY, -1, 0, "NetTool");
  path.SetStringPath("NetTool", NetTool::SKEY);
}

// The same tag is given twice, as an item with its index and as a string path by name, so name,
// index and value key have to agree with the tool's tags.
void FillNetTag(TagPath& path, int tag, const char* name, unsigned long long valueKey) {
  path.AddItem(NetTool::SKEY, tag, valueKey, name);
  path.finalName = name;
  path.SetStringPath("NetTool", NetTool::SKEY, name, valueKey);
}

void FillLocked(TagPath& path) { FillNetTag(path, NetTool::TAG_LOCKED, "Locked", IntCell::SKEY); }
void FillDist(TagPath& path) { FillNetTag(path, NetTool::TAG_DIST, "Dist", DistCell::SKEY); }
void FillAngle(TagPath& path) { FillNetTag(path, NetTool::TAG_ANGLE, "Angle", DblCell::SKEY); }
void FillPoints(TagPath& path) { FillNetTag(path, NetTool::TAG_POINTS, "Points", ContNetPnt::SKEY); }

// This switch lives in the options and not in the tool, so it is not tied to one chain.
void FillAutoLock(TagPath& path) {
  path.AddItem(Opt::SKEY, Opt::TAG_AUTO_LOCK, IntCell::SKEY, "AutoLock");
  path.finalName = "AutoLock";
  path.SetStringPath("Opt", Opt::SKEY, "AutoLock", IntCell::SKEY);
}

// The tool the panel shows, looked up afresh: the panel may outlive an earlier tool.
const NetTool* ToolOf(NumPanel& panel) {
  const Cell& c = panel.TagPathToCell(&FillNetTool);
  // The lookup returns a reference and cannot signal failure by null, so the kind is checked
  // before the cast. The conditions below treat null as disabled.
  return IsKindOfKey(c.CellSKey(), NetTool::SKEY) ? &static_cast<const NetTool&>(c) : nullptr;
}

bool LockEnabled(NumPanel& panel) {
  const NetTool* t = ToolOf(panel);
  // A locked chain keeps the control enabled even when it is not lockable, otherwise it could not
  // be unlocked here.
  return t && (t->IsLockable() || t->Locked() != 0);
}
bool DistEnabled(NumPanel& panel) {
  const NetTool* t = ToolOf(panel);
  return t && t->IsLastDist();
}
bool AngleEnabled(NumPanel& panel) {
  const NetTool* t = ToolOf(panel);
  return t && t->IsLastAngle();
}


// Lets one filler serve two uses: called here to build a path for a control, or passed by address
// to TagPathToCell for a lookup.
TagPath PathFrom(void (*fill)(TagPath&)) {
  TagPath p;
  fill(p);
  return p;
}

}  // namespace

void NetTool::AddChainPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  const TagPath tool = PathFrom(&FillNetTool);
  panel.AddBoolControl(gen, PathFrom(&FillLocked), "Locked", When(&LockEnabled));
  panel.AddBoolControl(gen, PathFrom(&FillAutoLock), "Auto Lock", always);
  SObject<Cell> close, deleteLast;
  close.object = new NetTool_Close();
  deleteLast.object = new NetTool_DeleteLast();
  // Both buttons address the tool as a whole; the cell passed along is what tells the two actions
  // apart.
  panel.AddBtnControl(gen, tool, close, "Close", always);
  panel.AddBtnControl(gen, tool, deleteLast, "Delete last", always);
  panel.AddSeparator(gen);
  // The distance and angle controls need the last point's handle to be the active one, so they go
  // grey when another point is picked.
  panel.AddDblControl(gen, PathFrom(&FillDist), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Distance",
                      When(&DistEnabled));
  panel.AddDblControl(gen, PathFrom(&FillAngle), UNIT_TYPE_ANGLE, DblParamCell(0.0, -kPi, kPi), "Angle",
                      When(&AngleEnabled));
  panel.AddHiddenDataControl(gen, PathFrom(&FillPoints));
}
