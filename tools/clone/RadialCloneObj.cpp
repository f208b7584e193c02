/*
 * Turns the radius, angle and depth of an angle tool into an arc, helix or spiral and lays copies
 * of the source along it. IniObj links the rail and depth options to the tags, and Refresh makes
 * the tool's segment count follow the copy count while the spacing is by pivot. AllocClone first
 * calls AllocRadialCurs, which leaves the rail as curve 0 and its flattened copy as curve 1, and
 * then hands both to AllocRailClone. Draw reuses those curves until the next rebuild.
 */
#include "tools/clone/RadialCloneObj.h"

#include <cmath>

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/panel/NumPanel.h"
#include "math/Angles.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/CsTool.h"
#include "view/Viewport.h"

RadialCloneObj::RadialCloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) { AllocTags(); }
RadialCloneObj::~RadialCloneObj() {}

unsigned long long RadialCloneObj::BaseCellSKey() const { return CloneObj::SKEY; }
unsigned long long RadialCloneObj::CellSKey() const { return SKEY; }
const char* RadialCloneObj::CellName() const { return "RadialCloneObj"; }
unsigned long long RadialCloneObj::BaseCellSKeyStat() { return CloneObj::SKEY; }

namespace radial_clone_obj_rows {
constexpr s_TagRow kRows[] = {
    {"AngT", ROW_NODE, &RowCellOf<AngleTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<RadialCloneOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags = TagRowsAfter<RadialCloneObj::TAG_KIND_TOOL, RadialCloneObj::TAG_KIND_COUNT>(kRows);
}  // namespace radial_clone_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(RadialCloneObj, CloneObj, radial_clone_obj_rows::kTags)

AngleTool* RadialCloneObj::AngT() const { return TagValueAs<AngleTool>(*this, TAG_KIND_TOOL); }
RadialCloneOpt* RadialCloneObj::Data() const { return TagValueAs<RadialCloneOpt>(*this, TAG_DATA); }

bool RadialCloneObj::IsBoundX() const { return OptTagInt(Rail(), CloneRailOpt::TAG_SPACING, 0) == 1; }

void RadialCloneObj::IniObj() {
  CloneObj::IniObj();
  LinkKindData("RadialClone");
  if (Tag* own = TagAt(TAG_RAIL))
    if (Tag* opt = CloneOptChild("CloneRail")) own->ConnectOptRecur(*opt);
  AngleTool* t = AngT();
  if (!t) return;
  if (int* mode = t->TagAt(AngleTool::TAG_MODE)->IntDirt()) *mode = 1;
  Tag* child = CloneOptChild("RadialClone");
  HCell* radial = TagValueAs<HCell>(child);
  if (!radial) return;
  // Depth type and depth live on the tool but are linked to the radial options, so the tool and
  // the options share one setting. A pair with a missing tag is skipped.
  for (const auto& [own, opt] : {std::pair{int(CsTool::TAG_DEPTH_TYPE), int(RadialCloneOpt::TAG_DEPTH_TYPE)},
                                 std::pair{int(CsTool::TAG_DEPTH), int(RadialCloneOpt::TAG_DEPTH)}})
    if (Tag* a = t->TagAt(own))
      if (Tag* b = radial->TagAt(opt)) a->ConnectOptRecur(*b);
}

void RadialCloneObj::Refresh() {
  if (IsDirty()) {
    CloneRailOpt* rail = Rail();
    Tag* count = rail ? rail->TagAt(CloneRailOpt::TAG_COPY_COUNT) : nullptr;
    RefreshCount(rail, CloneRailOpt::TAG_COPY_COUNT);
    // Spacing 1 measures copies by their bounds, so their number need not match equal segments and
    // the link is cut. With spacing 0 the count tag is linked, but just when no target is set,
    // which avoids linking again on each refresh.
    if (AngleTool* t = AngT())
      if (ExTag* seg = CsTool::ExTagAt(*t, AngleTool::TAG_SEG_COUNT)) {
        // With pivot spacing the tool shows the copies as its segments.
        if (OptTagInt(rail, CloneRailOpt::TAG_SPACING, 0) != 0)
          seg->Unlink();
        else if (!seg->target.Obj() && count)
          t->SetSegCount(*count);
      }
  }
  CloneObj::Refresh();
}

void RadialCloneObj::AllocRadialCurs() {
  railCurs.curves.Reset();
  railCurs.store.pnts.count = 0;
  const AngleTool* t = AngT();
  if (!t) return;
  const RadialCloneOpt* d = Data();
  const double r = t->Radius(), a = t->Angle();
  // The negated comparison also turns away a NaN angle, which a plain "greater than" test would
  // let through. The limit is 1000 * 2 pi, about 6283.19 radians, in either direction.
  if (!(std::fabs(a) <= kMaxTurns * kTwoPi)) return;
  const double z = t->DepthType() == 1 ? CsTool::TagNumber(t->TagAt(CsTool::TAG_DEPTH)) : 0;
  // The end radius is a fraction of the start radius: radius 2 with an end of 0.5 runs from 2 to
  // 1, and the fallback of 0 runs into the centre. A spiral may also rise by z. Without it, a
  // depth gives a helix of constant radius and no depth gives a flat arc.
  if (OptTagInt(d, RadialCloneOpt::TAG_SPIRAL, 0) != 0)
    railCurs.AddSpring(r, OptTagDbl(d, RadialCloneOpt::TAG_RADIUS_END, 0) * r, a, z, -1, 1);
  else if (z != 0)
    railCurs.AddSpring(r, r, a, z, -1, 1);
  else
    railCurs.AddArc(r, a, -1, 1);
  if (railCurs.curves.count != 1) return;
  // The copy gets new points in the shared store, so flattening it does not pull the rising rail
  // down with it.
  Element<double>* flat = railCurs.C(0).CloneNewPnt(railCurs.store);
  railCurs.curves.AddOwned(static_cast<Cur*>(flat), 1);
  railCurs.C(1).Flatten2D();
}

bool RadialCloneObj::CalcObjCSys(CSys<double>& out) {
  AngleTool* t = AngT();
  return t && t->CalcToolCSys(out);
}

void RadialCloneObj::AllocClone(const GObj* sourceObject, double tolerance) {
  CloneObj::AllocClone(sourceObject, tolerance);
  AllocRadialCurs();
  CSys<double> frame;
  const CloneRailOpt* rail = Rail();
  // The early returns of AllocRadialCurs leave no curves, and this test then ends the placement.
  if (railCurs.curves.count != 2 || !rail || !CalcObjCSys(frame)) return;
  AllocRailClone(railCurs.C(0), railCurs.C(1), frame, *rail,
                 OptTagDbl(Data(), RadialCloneOpt::TAG_SCALE_END, 1.0), tolerance);
}

void RadialCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  AngleTool* t = AngT();
  if (!t) return;
  t->Draw(vp, true, false);
  t->DrawHelpers(vp, false, false);
  CSys<double> cs;
  if (railCurs.curves.count == 2 && t->CalcToolCSys(cs))
    vp.DRAW_CUR(railCurs.C(0).segs, railCurs.C(0).closed, cs, 1);
}
