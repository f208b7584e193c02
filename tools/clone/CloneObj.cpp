/*
 * Turns the clone settings into what a placement needs: the source's frame, box, size and pivot,
 * and the yes or no answers that decide between polygons, instances, collisions and area cuts.
 * IniObj links the settings with the options tree, and Refresh brings changed values into range
 * before the base class refreshes. AllocClone then remembers the source object and rebuilds the
 * pick area, and Draw and Write show and store what was gathered while the tool is phased. Several
 * of the predicates are not const because they share the library's current preset index, which is
 * wrapped and stored back whenever it is read.
 */
#include "tools/clone/CloneObj.h"

#include <cmath>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "foundation/containers/WrapIndex.h"
#include "host/panel/NumPanel.h"
#include "math/Angles.h"
#include "options/Opt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/Buttons.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

Tag* CloneOptChild(const char* name) {
  int scratch = 0;
  // A negative index means that no child has this name; the null returned then makes the callers
  // skip the link.
  const int i = Opt::StatTagFind910(name, scratch);
  return i >= 0 ? Opt::OptTag(i) : nullptr;
}

void RefreshClamped(HCell* node, int i, double lo, double hi) {
  Tag* t = node ? node->TagAt(i) : nullptr;
  DblCell* c = TagValueAs<DblCell>(t);
  // A clean tag returns before the limits are applied, so a value is bounded only when its tag is
  // dirty. The refresh comes first so that the refreshed value is the one limited: with limits 0
  // and kPi, 4 becomes kPi and -0.5 becomes 0. HUGE_VAL as hi leaves the top open.
  if (!c || !t->IsDirty()) return;
  t->Refresh();
  if (c->value < lo) c->value = lo;
  if (c->value > hi) c->value = hi;
}

void RefreshCount(HCell* node, int i) {
  Tag* t = node ? node->TagAt(i) : nullptr;
  if (!t || !t->IsDirty()) return;
  t->Refresh();
  if (int* v = t->IntM(); v && *v < 1) *v = 1;
}

// An axis of 8 wraps to 0 and stays 0, while -1 wraps to 7 and so ends as 1, as 6 does.
int ClonePAxis(int axis) {
  const int a = WrapIndex(axis, 8);
  return a > 5 ? 1 : a;
}

CloneObj::CloneObj(Elements& s)
    : LwGObj(s), refs(s, VectorArray<Vec3<double>, double>(), Container<DynamicArray<int>>()) {
  // A virtual call made in a constructor stops at this class, so a kind's own AllocTags is not
  // reached from here.
  AllocTags();
}

// The object owns lib from here on and deletes it. With null, every library source query below
// reports that there is no source.
CloneObj::CloneObj(Elements& s, BShapeLibrary* lib) : CloneObj(s) { library.reset(lib); }

// Defined here because deleting through the unique_ptr needs the full BShapeLibrary type, which
// the header only declares.
CloneObj::~CloneObj() {}

unsigned long long CloneObj::BaseCellSKey() const { return GObj::SKEY; }
unsigned long long CloneObj::CellSKey() const { return SKEY; }
const char* CloneObj::CellName() const { return "CloneObj"; }
unsigned long long CloneObj::BaseCellSKeyStat() { return GObj::SKEY; }

namespace clone_obj_rows {
// The rows must keep the order of the tags in the header: row 0 becomes TAG_SRC (2) and row 4
// becomes TAG_BOOLEAN (6).
constexpr s_TagRow kRows[] = {
    {"Src", ROW_NODE, &RowCellOf<CloneSrcOpt>, 0, false},
    {"Rail", ROW_NODE, &RowCellOf<CloneRailOpt>, 0, false},
    {"Rand", ROW_NODE, &RowCellOf<CloneRandOpt>, 0, false},
    {"Coll", ROW_NODE, &RowCellOf<CloneCollOpt>, 0, false},
    {"Boolean", ROW_INT, &IntCell::Create, 1, false},
};
constexpr s_TagRows kTags = TagRowsAfter<CloneObj::TAG_SRC, CloneObj::TAG_COUNT>(kRows);
}  // namespace clone_obj_rows

// All five or none: a clone object that holds some of them is left as it is.
void CloneObj::AllocTags() {
  if (tags.count <= 1) GObj::AllocTags();
  // The rows land on the right indices only when exactly two tags precede them. A second call
  // finds seven tags and adds nothing.
  if (tags.count == TAG_SRC) AllocTagRows(*this, clone_obj_rows::kTags);
}

void CloneObj::DefaultTags() {
  DefaultTagRows(*this, clone_obj_rows::kTags);
  GObj::DefaultTags();
}

void CloneObj::LinkKindData(const char* child) {
  if (Tag* own = TagAt(TAG_DATA))
    if (Tag* opt = CloneOptChild(child)) own->ConnectOptRecur(*opt);
}

BTool* CloneObj::KindTool() const { return TagValueAs<BTool>(*this, TAG_KIND_TOOL); }
HCell* CloneObj::KindPanel() const { return TagValueAs<HCell>(*this, TAG_PAN); }

CloneSrcOpt* CloneObj::Src() const { return TagValueAs<CloneSrcOpt>(*this, TAG_SRC); }
CloneRailOpt* CloneObj::Rail() const { return TagValueAs<CloneRailOpt>(*this, TAG_RAIL); }
CloneRandOpt* CloneObj::Rand() const { return TagValueAs<CloneRandOpt>(*this, TAG_RAND); }
CloneCollOpt* CloneObj::Coll() const { return TagValueAs<CloneCollOpt>(*this, TAG_COLL); }
int CloneObj::Boolean() const { return OptTagInt(this, TAG_BOOLEAN, 0); }

// ---- the source ----

CSys<double> CloneObj::SrcFrame() const {
  CSys<double> f;
  f.AllocPAxisLeft(ClonePAxis(OptTagInt(Src(), CloneSrcOpt::TAG_AXIS, 0)));
  return f;
}

bool CloneObj::CalcSrcCloneDat(SrcCloneDat& data) {
  // The tag falls back to 0, so an object without source options is treated as having a scene
  // source.
  switch (OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0)) {
    case 0:
      return CalcSceneSrcCloneDat(data);
    case 1:
      return CalcLibSrcCloneDat(data);
    default:
      return false;
  }
}

bool CloneObj::CalcSceneSrcCloneDat(SrcCloneDat& data) const {
  if (store->inPnts.count == 0) return false;
  data.frame = SrcFrame();
  data.frame.CalcBoxWorldToCs(data.box, store->inPnts);
  data.size = data.box.max - data.box.min;
  // The scale changes size but not box: a source 10 wide at scale 0.5 gets size.x 5 while its box
  // stays 10 wide. Code that needs the scaled extent must read size.
  const double scale = OptTagDbl(Src(), CloneSrcOpt::TAG_SCALE, 1.0);
  if (scale != 1.0) data.size = data.size * scale;
  return true;
}

bool CloneObj::WrapPreset(int& index) {
  index = -1;
  // The count is tested before the wrap because there is no remainder by zero. With five presets,
  // an index of 12 becomes 2 and -1 becomes 4, and the folder keeps the wrapped value.
  if (!library || !library->cur || library->PresetCount() == 0) return false;
  index = library->cur->fileIndex = WrapIndex(library->cur->fileIndex, library->PresetCount());
  return true;
}

bool CloneObj::CalcLibSrcCloneDat(SrcCloneDat& data) {
  int i = -1;
  if (!WrapPreset(i) || !library->IsPresetValid(i)) return false;
  const OldLibFile* f = library->presets.items[i];
  const Shape* shape = f ? f->ShapeC() : nullptr;
  if (!shape) return false;
  // Only size is filled for a library source; frame and box stay as the caller passed them.
  data.size = shape->dimension;
  const double scale = OptTagDbl(Src(), CloneSrcOpt::TAG_SCALE, 1.0);
  if (scale != 1.0) data.size = data.size * scale;
  return true;
}

bool CloneObj::CalcSrcPivot(Vec3<double>& pivot) const {
  if (store->inPnts.count == 0) return false;
  const CSys<double> f = SrcFrame();
  BBox<double> box;
  f.CalcBoxWorldToCs(box, store->inPnts);
  const Vec3<double> p = OptTagVec3(Src(), CloneSrcOpt::TAG_PIVOT, Vec3<double>(0, 0, 0));
  const Vec3<double> d = box.max - box.min;
  // The pivot fractions are applied per axis of the source frame and only then taken to world. A
  // box from (2, 2, 0) to (6, 10, 4) with pivot (0.5, 0.5, 0) gives (4, 6, 0) in the frame. Src
  // Scale plays no part.
  f.CalcPntCsToWorld(pivot, box.min + Vec3<double>(d.x * p.x, d.y * p.y, d.z * p.z));
  return true;
}

// ---- predicates ----

bool CloneObj::IsLib3D() {
  if (OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) != 1) return false;
  if (!library || !library->cur) return false;
  const int type = library->cur->libType;
  // The range test must precede the table access, since libType is used directly as the index into
  // libDesc.
  if (type < 0 || type >= LIB_TYPE_COUNT || libDesc[type].kind != 2) return false;
  int i = -1;
  return WrapPreset(i) && library->IsPresetValid(i) && library->presets.items[i];
}

// Collisions concern instances only: a library shape placed as polygons answers false whatever the
// collision type.
bool CloneObj::IsColl() {
  return IsLib3D() && OptTagInt(Src(), CloneSrcOpt::TAG_INSTANCE, 0) != 0 &&
         OptTagInt(Coll(), CloneCollOpt::TAG_TYPE, 0) != 0;
}

bool CloneObj::IsPolys() {
  // For a scene source the test ends here, so the library's preset index is neither read nor
  // wrapped.
  return OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) == 0 ||
         (IsLib3D() && OptTagInt(Src(), CloneSrcOpt::TAG_INSTANCE, 0) == 0);
}

bool CloneObj::IsAreaPick() {
  const bool scene = OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) == 0;
  if (!scene && !(IsLib3D() && OptTagInt(Src(), CloneSrcOpt::TAG_INSTANCE, 0) == 0)) return false;
  if (IsToolCast<CsTool>()) {
    const Ucs* u = static_cast<const CsTool*>(Tool())->WorkUcs();
    return u && u->IsPickPol();
  }
  if (IsToolCast<EditTool>()) {
    const EditTool* e = static_cast<const EditTool*>(Tool());
    // One zone that exists is enough. Its picks are not looked at, so AllocArea may still end up
    // with no body.
    for (int k = 0; k < e->zones.count; ++k)
      if (e->zones.items[k]) return true;
  }
  return false;
}

bool CloneObj::IsSceneColl() {
  // The object test comes with the answer, so a caller that got true can use source.Obj() without
  // a null check, as Draw does.
  return IsColl() && OptTagInt(Coll(), CloneCollOpt::TAG_SCENE, 0) == 1 && source.Obj();
}

// ---- life cycle ----

void CloneObj::IniObj() {
  initialised = true;
  // The rail options are not in this table, so IniObj leaves that tag unlinked. A tag or options
  // child that is missing skips its own link only.
  static const struct {
    int tag;
    const char* child;
  } links[] = {
      {TAG_SRC, "CloneSrc"}, {TAG_RAND, "CloneRand"}, {TAG_COLL, "CloneColl"}, {TAG_BOOLEAN, "CloneBoolean"}};
  for (const auto& l : links)
    if (Tag* own = TagAt(l.tag))
      if (Tag* opt = CloneOptChild(l.child)) own->ConnectOptRecur(*opt);
  // The links above do not need a tool, so they are made even when the object has none; the area
  // and the axis button do.
  BTool* tool = ToolM();
  if (!tool) return;
  if (IsToolCast<CsTool>())
    if (CsArea* a = CsArea::Of(static_cast<CsTool*>(tool)))
      if (Tag* b = TagAt(TAG_BOOLEAN)) a->SetPol(*b);
  CloneSrcOpt* src = Src();
  if (Tag* axis = src ? src->TagAt(CloneSrcOpt::TAG_AXIS) : nullptr)
    tool->buttons.AddGrpM(2, 4, 6, Vec2<int>(0, -30)).AddBut(new PAxisBut(*axis, Vec2<int>(0, 0)), 1);
}

void CloneObj::Refresh() {
  if (IsDirty()) {
    // The area option follows the kind of copy: it is enabled for polygon copies and disabled for
    // instances, the same condition IsAreaPick asks for before it looks at picks.
    if (IsToolCast<CsTool>())
      if (CsArea* a = CsArea::Of(static_cast<CsTool*>(ToolM())))
        if (Tag* e = a->TagAt(CsArea::TAG_ENABLED))
          if (int* v = e->IntDirt()) *v = IsPolys() ? 1 : 0;
    RefreshClamped(Src(), CloneSrcOpt::TAG_SCALE, 0, HUGE_VAL);
    CloneRandOpt* rand = Rand();
    Tag* pos = rand ? rand->TagAt(CloneRandOpt::TAG_POS) : nullptr;
    if (Vec3DCell* p = TagValueAs<Vec3DCell>(pos); p && pos->IsDirty()) {
      pos->Refresh();
      // Each component is raised on its own, so (-1, 2, 0) becomes (0, 2, 0). There is no upper
      // limit.
      for (int k = 0; k < 3; ++k)
        if (p->value[k] < 0) p->value[k] = 0;
    }
    RefreshClamped(rand, CloneRandOpt::TAG_ROT, 0, kPi);
    RefreshClamped(rand, CloneRandOpt::TAG_SCALE, 0, HUGE_VAL);
  }
  // The base refresh comes last, so it runs with values already in range.
  GObj::Refresh();
}

void CloneObj::AllocClone(const GObj* sourceObject, double) {
  // A null sourceObject keeps the object remembered earlier, and the area below is built from the
  // remembered one.
  if (sourceObject && sourceObject != source.Obj()) source = sourceObject;
  // When this fails the previous area stays, so code that reads area should ask IsAreaPick as
  // well, as Draw does.
  if (!IsAreaPick()) return;
  area.reset();
  AllocArea(source.Obj());
}

void CloneObj::ResetGeom() {
  railCurs.curves.Reset();
  railCurs.store.pnts.count = 0;
  refs.positions.count = 0;
  refs.refs.Reset();
  guideRays.count = 0;
  guideSegments.count = 0;
  // The grid holds the instances kept so far; left filled, it would make the next placement
  // collide with copies that are gone. The pick area, the source object and the library survive
  // this reset.
  selfGrid.Reset();
  GObj::ResetGeom();
}

// ---- drawing and writing ----

void CloneObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  const BTool* tool = Tool();
  // The base drawing above always happens; the source box, guides, instances and area appear only
  // while the tool is phased.
  if (!tool || !tool->IsPhased()) return;
  if (OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) == 0) {
    SrcCloneDat d;
    if (CalcSceneSrcCloneDat(d)) {
      // A copy of the frame, since its origin is moved below to the place where the axes are
      // drawn.
      CSys<double> f = d.frame;
      vp.DRAW_CSYS_BOXCS(f, d.box, 0);
      const Vec3<double> p = OptTagVec3(Src(), CloneSrcOpt::TAG_PIVOT, Vec3<double>(0, 0, 0));
      const Vec3<double> e = d.box.max - d.box.min;
      const Vec3<double> q = d.box.min + Vec3<double>(e.x * p.x, e.y * p.y, e.z * p.z);
      // A kind bound along X has no single pivot point there, so a line spans the box at the
      // pivot's y and z and the axes sit at its middle: x from 2 to 6 puts them at 4. The origin
      // changes only after both ends are converted, because the conversion reads it.
      if (IsBoundX()) {
        Vec3<double> a, b;
        f.CalcPntCsToWorld(a, d.box.min.x, q.y, q.z);
        f.CalcPntCsToWorld(b, d.box.max.x, q.y, q.z);
        vp.DRAW_LINE(a, b, 1);
        f.O = (a + b) * 0.5;
      } else {
        Vec3<double> w;
        f.CalcPntCsToWorld(w, q);
        vp.DRAW_CROSS(w, 6, f, 1);
        f.O = w;
      }
      vp.DRAW_CSYS_XY(f, 1, 100);
    }
  }
  if ((guideRays.count > 0 || guideSegments.count > 0) && IsToolCast<CsTool>()) {
    for (int k = 0; k < guideRays.count; ++k)
      vp.DRAW_RULER(guideRays.items[k].origin, guideRays.items[k].dir, 5, 1);
    const Ucs* u = static_cast<const CsTool*>(tool)->WorkUcs();
    const Vec3<double> up = u ? u->cs.K : Vec3<double>(0, 0, 1);
    // The points are start and end pairs, so the step is two and a last point without a partner is
    // ignored.
    for (int k = 0; k + 1 < guideSegments.count; k += 2) {
      const Vec3<double>& a = guideSegments.items[k];
      const Vec3<double>& b = guideSegments.items[k + 1];
      Vec3<double> dir = b - a;
      dir.Normalize();
      Vec3<double> n;
      // The cross product with the work plane's normal gives a ruler direction that lies in the
      // plane, square to the segment: a segment along X with up along Z gets rulers along Y.
      n.Cross(dir, up);
      vp.DRAW_RULER(a, n, 5, 1);
      vp.DRAW_RULER(b, n, 5, 1);
    }
  }
  for (int k = 0; k < polys.insts.count; ++k)
    if (polys.insts.items[k]) vp.DRAW_INST_COL(*polys.insts.items[k], 1);
  if (IsSceneColl()) {
    const GObj* s = source.Obj();
    for (int k = 0; k < s->polys.insts.count; ++k)
      if (s->polys.insts.items[k]) vp.DRAW_INST_COL(*s->polys.insts.items[k], 0);
  }
  if (area && IsAreaPick() && Boolean() != 0)
    for (int v = 0; v < area->volumes.objects.count; ++v)
      if (const CutEdg* body = area->volumes.objects.items[v])
        for (int k = 0; k < body->pols.count; ++k)
          if (body->pols.items[k]) vp.DRAW_POLYGON(*body->pols.items[k], 1);
}

bool CloneObj::CalcVptBox(BBox2D<double>& box, const Viewport& vp) {
  const e_PAxis axis = vp.PAxis();
  // Only the principal views 0 to 5 and a scene source give a box.
  if (axis < 0 || axis > 5 || OptTagInt(Src(), CloneSrcOpt::TAG_TYPE, 0) != 0) return false;
  SrcCloneDat d;
  if (!CalcSceneSrcCloneDat(d)) return false;
  const CSys<double>& v = vp.CSysC();
  Vec2<double> c[2];
  const Vec3<double> corners[2] = {d.box.min, d.box.max};
  // Two opposite corners are enough because the source frame is itself a principal view, so the
  // box sides run along the view's axes. A view looking the other way may swap their order, which
  // is why the result is taken from both points as a set.
  for (int k = 0; k < 2; ++k) {
    Vec3<double> w;
    d.frame.CalcPntCsToWorld(w, corners[k]);
    const Vec3<double> r = w - v.O;
    c[k] = Vec2<double>(r.Dot(v.I), r.Dot(v.J));
  }
  box.SetPntArray(c, 2);
  return true;
}

void CloneObj::Write() {
  const BTool* tool = Tool();
  // Outside the phased state nothing is written, and the base Write is skipped too.
  if (!tool || !tool->IsPhased()) return;
  store->WriteCurs(curs.curves, *curs.points, nullptr);
  store->WritePolys(polys.pols, polys.uvMaps, nullptr);
  for (int k = 0; k < polys.insts.count; ++k)
    if (polys.insts.items[k]) store->WriteShpInst(*polys.insts.items[k]);
  refs.Write();
  GObj::Write();
}
