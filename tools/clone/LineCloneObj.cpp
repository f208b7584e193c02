/*
 * Turns the chain of points drawn with a NetTool into a rail and lays copies of the source along
 * it. The constructor links the options and gives the tool its line type buttons, and Refresh
 * hands a changed line type to the tool before the base class refreshes. AllocClone rebuilds the
 * rail through AllocLineCurs, which leaves the rail as curve 0 and a flattened copy as curve 1 in
 * railCurs, and then passes both with the tool's frame to AllocRailClone. Draw shows the rail left
 * by the last rebuild. A curve count other than two means that there is no rail to use.
 */
#include "tools/clone/LineCloneObj.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "geometry/curves/BKnot.h"
#include "host/panel/NumPanel.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/ValType.h"
#include "view/Viewport.h"

LineCloneObj::LineCloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) {
  // The tags have to exist before the lines below look them up through TagAt, NetT and Data.
  AllocTags();
  LinkKindData("LineClone");
  if (Tag* own = TagAt(TAG_RAIL))
    if (Tag* opt = CloneOptChild("CloneRail")) own->ConnectOptRecur(*opt);
  NetTool* t = NetT();
  Tag* mode = Data() ? Data()->TagAt(LineCloneOpt::TAG_MODE) : nullptr;
  if (!t || !mode) return;
  // Every change of the chain reaches the line type.
  if (Tag* points = t->TagAt(NetTool::TAG_POINTS)) AddTagLink(*points, *mode);
  ec_NetMode plain;
  plain.value = 0;
  t->IniMode(plain);
  // The index of a label is the line type it stands for, so the order has to match the cases of
  // AllocLineCurs: 0 straight, 1 weighted curve, 2 spline.
  static const char* const kLabels[3] = {"Line", "Cur", "Spl"};
  for (int i = 0; i < 3; ++i) t->AddBToolButton(2, i + 1, 0, 3, i, kLabels[i], *mode);
}

LineCloneObj::~LineCloneObj() {}

unsigned long long LineCloneObj::BaseCellSKey() const { return CloneObj::SKEY; }
unsigned long long LineCloneObj::CellSKey() const { return SKEY; }
const char* LineCloneObj::CellName() const { return "LineCloneObj"; }
unsigned long long LineCloneObj::BaseCellSKeyStat() { return CloneObj::SKEY; }

namespace line_clone_obj_rows {
constexpr s_TagRow kRows[] = {
    {"NetT", ROW_NODE, &RowCellOf<NetTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<LineCloneOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
// The rows cover the tag indexes from TAG_KIND_TOOL on, so their order has to agree with the
// indexes and cell types that NetT and Data ask for.
constexpr s_TagRows kTags = TagRowsAfter<LineCloneObj::TAG_KIND_TOOL, LineCloneObj::TAG_KIND_COUNT>(kRows);
}  // namespace line_clone_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(LineCloneObj, CloneObj, line_clone_obj_rows::kTags)

NetTool* LineCloneObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_KIND_TOOL); }
LineCloneOpt* LineCloneObj::Data() const { return TagValueAs<LineCloneOpt>(*this, TAG_DATA); }
int LineCloneObj::Mode() const { return OptTagInt(Data(), LineCloneOpt::TAG_MODE, 0); }

bool LineCloneObj::IsBoundX() const { return OptTagInt(Rail(), CloneRailOpt::TAG_SPACING, 0) == 1; }

void LineCloneObj::SetChainValType(int mode) {
  if (NetTool* t = NetT()) t->SetLineValType(mode);
}

void LineCloneObj::Refresh() {
  if (IsDirty()) {
    RefreshCount(Rail(), CloneRailOpt::TAG_COPY_COUNT);
    Tag* mode = Data() ? Data()->TagAt(LineCloneOpt::TAG_MODE) : nullptr;
    // The mode is settled ahead of CloneObj::Refresh, so the chain already has the value type of
    // the new line type when the base class does its part.
    if (mode && mode->IsDirty()) {
      mode->Refresh();
      SetChainValType(mode->Int());
    }
  }
  CloneObj::Refresh();
}

int LineCloneObj::Mouse(Scene& scene) {
  NetTool* t = NetT();
  Tag* mode = Data() ? Data()->TagAt(LineCloneOpt::TAG_MODE) : nullptr;
  if (t && mode && t->FirstMousePick(scene, *mode)) return 7;
  return CloneObj::Mouse(scene);
}

bool LineCloneObj::CalcObjCSys(CSys<double>& out) {
  NetTool* t = NetT();
  return t && t->CalcToolCSys(out);
}

void LineCloneObj::AllocLineCurs() {
  // Curves and points are emptied before any early return, so a missing tool or a chain of fewer
  // than two points leaves a count of 0 and not the previous rail.
  railCurs.curves.Reset();
  railCurs.store.pnts.count = 0;
  NetTool* t = NetT();
  if (!t) return;
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> weights;
  if (!t->ExportChainCS(points, &weights, nullptr, nullptr) || points.count < 2) return;
  const bool closed = t->Locked() != 0;
  const int mode = Mode();
  switch (mode) {
    case 0:
      railCurs.AddPolyLine(points, closed, -1, 1);
      break;
    case 1:
      railCurs.AddNCur2(points, &weights, 3, closed, -1, 1);
      break;
    case 2:
      railCurs.AddGICur2(points, 3, closed, -1, 1);
      break;
    default:
      break;
  }
  if (mode == 1 && t->pickedKnot.object) {
    // The picked curve's knots hold while the chain still makes one segment of that shape; once
    // they do not fit they are gone for good.
    BaseSegment<double>* seg =
        railCurs.curves.count == 1 && railCurs.C(0).segs.count == 1 ? railCurs.C(0).segs.items[0] : nullptr;
    if (!seg || !seg->SetKnot(*t->pickedKnot.object)) t->pickedKnot.ResetObj();
  }
  if (railCurs.curves.count != 1) return;
  // CloneNewPnt puts the companion's points into the same store as new ones, so flattening curve 1
  // leaves the rail in curve 0 as it was.
  railCurs.curves.AddOwned(static_cast<Cur*>(railCurs.C(0).CloneNewPnt(railCurs.store)), 1);
  railCurs.C(1).Flatten2D();
}

void LineCloneObj::AllocClone(const GObj* sourceObject, double tolerance) {
  CloneObj::AllocClone(sourceObject, tolerance);
  AllocLineCurs();
  CSys<double> frame;
  const CloneRailOpt* rail = Rail();
  // Both curves, the rail options and a frame are needed. Without the options object the end scale
  // falls back to 1.0, which keeps the size along the rail.
  if (railCurs.curves.count != 2 || !rail || !CalcObjCSys(frame)) return;
  AllocRailClone(railCurs.C(0), railCurs.C(1), frame, *rail, OptTagDbl(Data(), LineCloneOpt::TAG_SCALE_END, 1.0),
                 tolerance);
}

void LineCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  NetTool* t = NetT();
  if (!t) return;
  t->Draw(vp, true, false);
  t->DrawHelpers(vp, true, false, false, false, false, false);
  CSys<double> cs;
  if (t->IsPhased() && t->CalcToolCSys(cs) && railCurs.curves.count == 2)
    vp.DRAW_CUR(railCurs.C(0).segs, railCurs.C(0).closed, cs, 1);
}
