/*
 * Puts one copy of the source where a vector tool points, with an optional random turn and scale.
 * IniObj and Refresh keep the tool's mode in step with the rotate handle option, and Refresh also
 * clamps the random ranges and ties the tool's handles to the pivot of a scene source. AllocClone
 * builds the copy around an identity frame that holds just the random turn, while CalcObjCSys
 * reports the tool's frame separately.
 */
#include "tools/clone/PointCloneObj.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "math/RandomSeam.h"
#include "tools/framework/Constr.h"
#include "tools/framework/VectorTool.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

PointCloneObj::PointCloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) { AllocTags(); }
PointCloneObj::~PointCloneObj() {}

unsigned long long PointCloneObj::BaseCellSKey() const { return CloneObj::SKEY; }
unsigned long long PointCloneObj::CellSKey() const { return SKEY; }
const char* PointCloneObj::CellName() const { return "PointCloneObj"; }
unsigned long long PointCloneObj::BaseCellSKeyStat() { return CloneObj::SKEY; }

namespace point_clone_obj_rows {
constexpr s_TagRow kRows[] = {
    {"VecT", ROW_NODE, &RowCellOf<VectorTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<PointCloneOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags = TagRowsAfter<PointCloneObj::TAG_KIND_TOOL, PointCloneObj::TAG_KIND_COUNT>(kRows);
}  // namespace point_clone_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(PointCloneObj, CloneObj, point_clone_obj_rows::kTags)

VectorTool* PointCloneObj::VecT() const { return TagValueAs<VectorTool>(*this, TAG_KIND_TOOL); }
PointCloneOpt* PointCloneObj::Data() const { return TagValueAs<PointCloneOpt>(*this, TAG_DATA); }

void PointCloneObj::IniObj() {
  CloneObj::IniObj();
  LinkKindData("PointClone");
  // The option is read after LinkKindData, so the tool starts in the linked mode: 1 when the
  // rotate handle is on, otherwise 0.
  if (VectorTool* t = VecT())
    if (int* mode = t->TagAt(VectorTool::TAG_MODE)->IntDirt())
      *mode = OptTagInt(Data(), PointCloneOpt::TAG_ROT_HND, 0) != 0 ? 1 : 0;
}

void PointCloneObj::Refresh() {
  if (IsDirty()) {
    PointCloneOpt* d = Data();
    VectorTool* t = VecT();
    Tag* rotHnd = d ? d->TagAt(PointCloneOpt::TAG_ROT_HND) : nullptr;
    if (rotHnd && rotHnd->IsDirty()) {
      rotHnd->Refresh();
      const int mode = rotHnd->Int() != 0 ? 1 : 0;
      // Switching the handle on clears the random turn, which would otherwise be added to the
      // direction the user sets with it.
      if (mode == 1)
        if (DblCell* r = TagValueAs<DblCell>(*d, PointCloneOpt::TAG_RAND_ROT)) {
          d->TagAt(PointCloneOpt::TAG_RAND_ROT)->Dirty();
          r->value = 0;
        }
      // Changing the mode of an unclicked tool would phase it at the origin and build a copy
      // there: before the first click only the mode is kept.
      if (t && t->IsPhased())
        t->ChangeMode(mode);
      else if (int* m = t ? t->TagAt(VectorTool::TAG_MODE)->IntDirt() : nullptr)
        *m = mode;
    }
    // Both ranges have 0 as the lower limit and, with HUGE_VAL, no practical upper one.
    RefreshClamped(d, PointCloneOpt::TAG_RAND_ROT, 0, HUGE_VAL);
    RefreshClamped(d, PointCloneOpt::TAG_RAND_SCALE, 0, HUGE_VAL);
    if (t) {
      Hnd* origin = t->originHnd.object;
      Hnd* pivot = t->pivotHnd.object;
      // Type 0 is a scene source. Its pivot handle is constrained to the origin handle, and the
      // origin follows the source pivot, staying where it is when CalcSrcPivot fails. For another
      // source type the constraint is removed and the pivot handle is free.
      if (OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) == 0 && origin) {
        if (pivot) {
          pivot->constr.ResetObj();
          pivot->constr.object = new PivConstr(*origin);
        }
        Vec3<double> p;
        if (CalcSrcPivot(p)) origin->pos = p;
      } else if (pivot) {
        pivot->constr.ResetObj();
      }
    }
  }
  CloneObj::Refresh();
}

void PointCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  VectorTool* t = VecT();
  if (!t) return;
  t->DrawHelpers(vp, false);
  CSys<double> cs;
  if (t->CalcToolCSys(cs)) vp.DRAW_CSYS(cs, 0, 100);
}

bool PointCloneObj::CalcObjCSys(CSys<double>& out) {
  VectorTool* t = VecT();
  return t && t->CalcToolCSys(out);
}

void PointCloneObj::AllocClone(const GObj* sourceObject, double tolerance) {
  CloneObj::AllocClone(sourceObject, tolerance);
  SrcCloneDat data;
  if (!CalcSrcCloneDat(data)) return;
  CSys<double> frame{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0)};
  const PointCloneOpt* d = Data();
  const double rot = OptTagDbl(d, PointCloneOpt::TAG_RAND_ROT, 0);
  // The turn is spread evenly around zero: with rot 0.5, a RandomUnit of 0.25 gives 2 * 0.5 * 0.25
  // - 0.5 = -0.25, and 0.5 gives no turn.
  if (rot != 0) frame._RotateCSys(2 * rot * RandomUnit() - rot);
  Vec3<double> scale(1, 1, 1);
  const double s = OptTagDbl(d, PointCloneOpt::TAG_RAND_SCALE, 0);
  if (s != 0) {
    // The factor is centred on 1: with s 0.2, a RandomUnit of 0.75 gives 0.8 + 0.4 * 0.75 = 1.1.
    // One factor serves all three axes, so the copy keeps its proportions.
    const double f = (1 - s) + 2 * s * RandomUnit();
    scale = Vec3<double>(f, f, f);
  }
  AddClone(&frame, &scale, data, nullptr, tolerance, 1);
}
