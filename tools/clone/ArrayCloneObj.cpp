/*
 * Lays copies of a source in a three-axis grid. The tool holds the extent of each axis, and an
 * options node holds the counts, gaps and modes. Refresh and Mouse carry option values over to the
 * tool; AllocClone has CalcGridAxis turn each extent into a count and a step, then adds one clone
 * per grid cell. The extent is also written from here: Mouse fills sizes still at zero, and
 * AllocClone stores a length that was snapped to whole copies.
 */
#include "tools/clone/ArrayCloneObj.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "tools/clone/ArrayTool.h"

ArrayCloneObj::ArrayCloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s, lib) { AllocTags(); }
ArrayCloneObj::~ArrayCloneObj() {}

unsigned long long ArrayCloneObj::BaseCellSKey() const { return CloneObj::SKEY; }
unsigned long long ArrayCloneObj::CellSKey() const { return SKEY; }
const char* ArrayCloneObj::CellName() const { return "ArrayCloneObj"; }
unsigned long long ArrayCloneObj::BaseCellSKeyStat() { return CloneObj::SKEY; }

namespace array_clone_obj_rows {
// The node types must agree with the casts below: ArrT reads TAG_KIND_TOOL as an ArrayTool, and
// Data reads TAG_DATA as an ArrayCloneOpt.
constexpr s_TagRow kRows[] = {
    {"ArrT", ROW_NODE, &RowCellOf<ArrayTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<ArrayCloneOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags = TagRowsAfter<ArrayCloneObj::TAG_KIND_TOOL, ArrayCloneObj::TAG_KIND_COUNT>(kRows);
}  // namespace array_clone_obj_rows

KELBO_TAG_ROWS_OBJ_BUILD_DEF(ArrayCloneObj, CloneObj, array_clone_obj_rows::kTags)

ArrayTool* ArrayCloneObj::ArrT() const { return TagValueAs<ArrayTool>(*this, TAG_KIND_TOOL); }
ArrayCloneOpt* ArrayCloneObj::Data() const { return TagValueAs<ArrayCloneOpt>(*this, TAG_DATA); }
// Without an options node this is 0, so the IsBound methods return false and CalcGridAxis divides
// the extent by count alone.
int ArrayCloneObj::Spacing() const { return OptTagInt(Data(), ArrayCloneOpt::TAG_SPACING, 0); }

void ArrayCloneObj::IniObj() {
  CloneObj::IniObj();
  LinkKindData("ArrayClone");
  if (ArrayTool* t = ArrT())
    if (BoolCell* b = TagValueAs<BoolCell>(*t, CsTool::TAG_DEPTH_BUTT)) {
      b->value = false;
      t->TagAt(CsTool::TAG_DEPTH_BUTT)->Dirty();
    }
}

void ArrayCloneObj::Refresh() {
  if (IsDirty()) {
    ArrayCloneOpt* d = Data();
    ArrayTool* t = ArrT();
    // The depth type follows the Z count only while that count is dirty: a count of 1 gives type
    // 0, a count of 2 gives type 1.
    Tag* cz = d ? d->TagAt(ArrayCloneOpt::TAG_COUNT_Z) : nullptr;
    // The Z extent is entered through the tool's depth.
    if (cz && cz->IsDirty() && t)
      if (int* type = t->TagAt(CsTool::TAG_DEPTH_TYPE)->IntDirt()) *type = cz->Int() > 1 ? 1 : 0;
    for (int i : {ArrayCloneOpt::TAG_COUNT_X, ArrayCloneOpt::TAG_COUNT_Y, ArrayCloneOpt::TAG_COUNT_Z}) RefreshCount(d, i);
  }
  // The base refresh comes last so that it runs with the depth type and the counts already
  // updated.
  CloneObj::Refresh();
}

namespace {

// The tool's extent tags and the options' count and gap tags of the three axes.
struct s_ArrayAxisTags {
  int size, count, gap;
};
// The X, Y, Z order must match Component and the scale array in AllocClone, which are indexed by
// the same k.
constexpr s_ArrayAxisTags kArrayAxes[3] = {
    {ArrayTool::TAG_SIZE_X, ArrayCloneOpt::TAG_COUNT_X, ArrayCloneOpt::TAG_GAP_X},
    {ArrayTool::TAG_SIZE_Y, ArrayCloneOpt::TAG_COUNT_Y, ArrayCloneOpt::TAG_GAP_Y},
    {CsTool::TAG_DEPTH, ArrayCloneOpt::TAG_COUNT_Z, ArrayCloneOpt::TAG_GAP_Z}};

double Component(const Vec3<double>& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

}  // namespace

int ArrayCloneObj::Mouse(Scene& scene) {
  const int r = CloneObj::Mouse(scene);
  ArrayTool* t = ArrT();
  SrcCloneDat data;
  if (r != 7 || !t || !CalcSrcCloneDat(data)) return r;
  for (int k = 0; k < 3; ++k) {
    DblCell* len = TagValueAs<DblCell>(*t, kArrayAxes[k].size);
    // Only a size of exactly zero is filled, so an extent that was already entered survives the
    // click. Three copies of a source 2 wide give a length of 6.
    if (!len || len->value != 0) continue;
    t->TagAt(kArrayAxes[k].size)->Dirty();
    len->value = OptTagInt(Data(), kArrayAxes[k].count, 1) * Component(data.size, k);
  }
  return r;
}

void ArrayCloneObj::Draw(Viewport& vp, Scene& scene) {
  CloneObj::Draw(vp, scene);
  if (ArrayTool* t = ArrT()) t->DrawHelpers(vp, false);
}

bool ArrayCloneObj::CalcObjCSys(CSys<double>& out) {
  ArrayTool* t = ArrT();
  return t && t->CalcToolCSys(out);
}

bool ArrayCloneObj::CalcGridAxis(s_GridAxis& a, double& length, double w, double gap, int count, double& scale,
                                 double tolerance) const {
  a = s_GridAxis();
  const ArrayCloneOpt* d = Data();
  const int spacing = Spacing();
  const int priority = OptTagInt(d, ArrayCloneOpt::TAG_PRIORITY, 0);
  if (spacing == 0 || (spacing == 1 && priority == 0)) {
    // A zero extent leaves a single copy whatever the count. The step is computed from two copies
    // up, which keeps n - 1 from being zero.
    a.n = length != 0 ? count : 1;
    // For length 10, spacing 0 with 5 copies steps by 10 / 4 = 2.5. Spacing 1 with 3 copies of
    // width 2 steps by (10 - 6) / 2 + 2 = 4, so the last copy ends at 10.
    if (a.n >= 2) a.s = spacing == 0 ? length / (a.n - 1) : (length - a.n * w) / (a.n - 1) + w;
    return true;
  }
  if (spacing != 1 || priority != 1 || length == 0) return true;
  const double p = w + gap;
  // Flat copies without a gap have no step to divide by: one copy on that axis.
  if (!(p > tolerance)) return true;
  // The last copy needs no gap after it, hence length + gap; the half step rounds to the nearest
  // count. Length 10, width 2 and gap 1 give 12.5 / 3, truncated to 4.
  const double n = std::trunc((length + gap + p / 2) / p);
  // Checked while still a double, because converting an out-of-range or non-finite value to int is
  // undefined.
  if (!std::isfinite(n) || n < INT_MIN || n > INT_MAX) return false;
  a.n = int(n);
  if (OptTagInt(d, ArrayCloneOpt::TAG_SCALING, 0) == 0) {
    // In the same example the length becomes 4 * 3 - 1 = 11, and AllocClone stores it in the tool.
    length = a.n * p - gap;
    a.s = p;
    return true;
  }
  if (a.n < 1) return true;
  // With scaling the length stays 10: the step is 11 / 4 = 2.75 and the scale is (2.75 - 1) / 2 =
  // 0.875, so four copies of 1.75 and three gaps of 1 fill it.
  a.s = (length + gap) / a.n;
  // A flat copy keeps its scale.
  if (w > tolerance) scale *= (a.s - gap) / w;
  return true;
}

void ArrayCloneObj::AllocClone(const GObj* sourceObject, double tolerance) {
  CloneObj::AllocClone(sourceObject, tolerance);
  ArrayTool* t = ArrT();
  const ArrayCloneOpt* d = Data();
  SrcCloneDat data;
  if (!t || !d || !CalcSrcCloneDat(data)) return;
  Vec3<double> S(1, 1, 1);
  double* scale[3] = {&S.x, &S.y, &S.z};
  s_GridAxis g[3];
  int64_t total = 1;
  for (int k = 0; k < 3; ++k) {
    const s_ArrayAxisTags& a = kArrayAxes[k];
    DblCell* len = TagValueAs<DblCell>(*t, a.size);
    double length = len ? len->value : 0;
    if (!CalcGridAxis(g[k], length, Component(data.size, k), OptTagDbl(d, a.gap, 0), OptTagInt(d, a.count, 1),
                      *scale[k], tolerance))
      return;
    // The gap-first mode snaps the extent to whole copies: the handle follows.
    if (len && length != len->value) {
      t->TagAt(a.size)->Dirty();
      len->value = length;
    }
    if (g[k].n < 1) return;
    // Both factors fit an int, so the 64-bit product cannot overflow before the test below, and
    // int(total) is exact later.
    total *= g[k].n;
    if (total > INT_MAX) return;
  }
  const double drift = OptTagDbl(d, ArrayCloneOpt::TAG_DRIFT_X, 0);
  const bool zipper = OptTagInt(d, ArrayCloneOpt::TAG_ZIPPER, 0) != 0;
  CSys<double> M{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0)};
  for (int i = 0; i < g[0].n; ++i)
    for (int j = 0; j < g[1].n; ++j)
      for (int k = 0; k < g[2].n; ++k) {
        // Drift shifts each Y row along X by a fraction of the X step. With step 4 and drift 0.5,
        // rows 0, 1, 2 shift by 0, 2, 4, or by 0, 2, 0 with zipper.
        const int r = zipper ? j % 2 : j;
        M.O = Vec3<double>(i * g[0].s + r * g[0].s * drift, j * g[1].s, k * g[2].s);
        AddClone(&M, &S, data, Rand(), tolerance, int(total));
      }
}
