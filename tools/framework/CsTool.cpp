/*
 * Carries a construction tool from its first click to its reset. A first click allocates the work
 * plane and anchors the tool ray in it; moves and later clicks snap the active handle, and Refresh
 * rebuilds the frame, handles and buttons from whichever tags are dirty. The ray, held in plane
 * coordinates, is the lasting state, while the world frame toolCs is a cache derived from it and
 * the plane. Code that writes through a cell pointer must therefore dirty the tag, or the cache
 * goes stale. Phase above 0 is what marks a tool as under way.
 */
#include "tools/framework/CsTool.h"

#include <cmath>

#include "cells/ExTag.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagRows.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/ContFnc.h"
#include "foundation/stream/MemBlock.h"
#include "host/panel/NumPanel.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/ValType.h"
#include "tools/framework/WrapEventPick.h"
#include "tools/library/BShapeLibrary.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"

namespace {

// Rows whose value the table cannot build ("ToolRayCs", "ToolRayBuff" and the three links) are
// made by AllocTags itself and left alone by the table's defaults.
const s_TagRow kCsToolRows[CsTool::TAG_COUNT] = {
    {"Fix", ROW_INT, &IntCell::Create, 0, false},
    {"Phase", ROW_INT, &IntCell::Create, 0, false},
    {"Def", ROW_INT, &IntCell::Create, 0, false},
    {"WorkUcs", ROW_NODE, &Ucs::Create, 0, false},
    {"ToolRayCs", ROW_TEXT, &NoRowCell, 0, false},
    {"ToolRayBuff", ROW_TEXT, &NoRowCell, 0, false},
    {"DepthType", ROW_ENUM, &ec_2D3D::Create, -1, false},
    {"Depth", ROW_DBL, &DistCell::Create, 0, false},
    {"DepthButt", ROW_BOOL, &BoolCell::Create, 1, false},
    {"OrientHV", ROW_ENUM, &ec_HV::Create, -1, false},
    {"Area", ROW_NODE, &CsArea::Create, 0, false},
    {"Clone", ROW_NODE, &CsCloned::Create, 0, false},
    {"Step", ROW_TEXT, &NoRowCell, 0, false},
    {"StepDist", ROW_TEXT, &NoRowCell, 0, false},
    {"StepOffset", ROW_TEXT, &NoRowCell, 0, false},
};

// The position in this table is the entry number AllocLegacyTag receives, so 0 must stay "But2d".
const s_LegacyTagDesc kCsToolLegacy[] = {{"But2d", IntCell::SKEY, CsTool::BUT2D_VERSION}};

// In plane coordinates this puts the tool frame on the plane's own origin and x axis.
const BRay<double> kRayDefault(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));

// The integer tag name of the node held by tag i of owner, or null.
Tag* SubTag(const HCell& owner, int i, const char* name) {
  Tag* t = owner.TagAt(i);
  Cell* c = t ? t->value.object : nullptr;
  if (!c || !IsKindOfKey(c->CellSKey(), HCell::SKEY)) return nullptr;
  HCell* h = static_cast<HCell*>(c);
  return h->TagAt(h->FindTag(name));
}

void AddHnd(Container<SSlave<Hnd> >& list, Hnd* h) { list.AddEmptyM(16) = h; }

}  // namespace

// AllocTags comes first because Reset and the links below work on existing tags. During
// construction these virtual calls reach CsTool's own versions, so a derived tool has to add its
// tags and reset its state in its own constructor.
CsTool::CsTool() {
  AllocTags();
  Reset();
  if (Tag* ray = TagAt(TAG_TOOL_RAY_CS))
    if (Tag* buff = TagAt(TAG_TOOL_RAY_BUFF)) AddTagLink(*ray, *buff);
  SnapOpt* snap = g_opt.object ? g_opt.object->Snap() : nullptr;
  if (Tag* mode = snap ? snap->TagAt(SnapOpt::TAG_MODE) : nullptr) AddTagLink(*mode, *this);
  Ucs* u = WorkUcs();
  Tag* corner = u ? u->TagAt(Ucs::TAG_CORNER) : nullptr;
  if (Tag* opt = snap ? snap->TagAt(SnapOpt::TAG_CORNER) : nullptr)
    if (corner) corner->ConnectOptRecur(*opt);
}

CsTool::~CsTool() {}

Cell* CsTool::Create() { return new CsTool(); }
unsigned long long CsTool::BaseCellSKeyStat() { return BTool::SKEY; }
unsigned long long CsTool::BaseCellSKey() const { return BTool::SKEY; }
unsigned long long CsTool::CellSKey() const { return SKEY; }
const char* CsTool::CellName() const { return "CsTool"; }

// Tags are found by position, so each hand-made one is added only when the count equals its index:
// the ray at 4, its buffer at 5, then the table rows up to 12 and the links at 12, 13 and 14. On a
// node that already holds them all, these tests fail and nothing is added twice. A new row has to
// keep the table, the enum and this sequence in step.
void CsTool::AllocTags() {
  AllocTagRows(*this, kCsToolRows, TAG_TOOL_RAY_CS);
  if (tags.count == TAG_TOOL_RAY_CS) {
    RayDCell* ray = new RayDCell();
    ray->Ini(kRayDefault);
    AddTag("ToolRayCs", ray);
  }
  if (tags.count == TAG_TOOL_RAY_BUFF) AddTag("ToolRayBuff", Cell::Create());
  AllocTagRows(*this, kCsToolRows, TAG_STEP);
  if (tags.count == TAG_STEP) AddExTag(*this, "Step");
  if (tags.count == TAG_STEP_DIST) AddExTag(*this, "StepDist");
  if (tags.count == TAG_STEP_OFFSET) AddExTag(*this, "StepOffset");
}

// Goes down from index 11 to 0; the three step links are not touched, so they keep their targets.
void CsTool::DefaultTags() {
  CloneDefault();
  AreaDefault();
  DefaultTag964();
  DefaultTagRow(*this, kCsToolRows, TAG_FIX);
}

void CsTool::DefaultTag964() {
  for (int i = TAG_ORIENT_HV; i >= TAG_PHASE; --i) {
    if (i == TAG_TOOL_RAY_CS) {
      Tag* t = TagAt(i);
      Cell* c = t ? t->value.object : nullptr;
      if (c && c->CellSKey() == RayDCell::SKEY) {
        // The ray is written in place in its cell, so the tag has to be marked by hand for the
        // frame to follow.
        static_cast<RayDCell*>(c)->Ini(kRayDefault);
        t->Dirty();
      }
      continue;
    }
    DefaultTagRow(*this, kCsToolRows, i);
  }
}

void CsTool::CloneDefault() { DefaultTagRow(*this, kCsToolRows, TAG_CLONE); }
void CsTool::AreaDefault() { DefaultTagRow(*this, kCsToolRows, TAG_AREA); }

int CsTool::StatTagFind969(const char* name, int&) { return FindTagRow(kCsToolRows, TAG_COUNT, name); }

namespace {
// "But2d" of older files is an integer, which the depth type, a choice, never takes as a message:
// the legacy record hands its value over itself, once the value was read whole.
class But2dCell : public IntCell {
 public:
  bool read = false;
  bool Import(MemBlockReader& reader, double version) override { return read = IntCell::Import(reader, version); }
};

class But2dTag : public LegacyTag {
 public:
  But2dTag(CsTool& tool, const TagPath& path)
      : LegacyTag(tool, CsTool::BUT2D_VERSION, new But2dCell(), DynamicString<char>("But2d"), 5.2038, path),
        tool(tool) {}
  // The hand-over waits for destruction, when any import has already run; the value member is
  // still alive here because base parts are destroyed after this body. A record whose read failed
  // leaves the depth type as it was. The tool must outlive the record, which holds it by
  // reference.
  ~But2dTag() override {
    const But2dCell* c = static_cast<const But2dCell*>(value.object);
    Tag* t = tool.TagAt(CsTool::TAG_DEPTH_TYPE);
    if (c && c->read && t)
      if (int* v = t->IntDirt()) *v = c->value;
  }

 private:
  CsTool& tool;
};
}  // namespace

void CsTool::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry != 0) return;
  TagPath toDepth;
  toDepth.byName = 1;
  toDepth.AddItem(SKEY, -1, 0, "DepthType");
  holder.ResetObj();
  holder.object = new But2dTag(*this, toDepth);
}

int CsTool::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(kCsToolLegacy, 1, version, name, false, 0, maxDelta);
}

// Differs from the lookup above in also matching the value's class key.
int CsTool::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(kCsToolLegacy, 1, version, name, true, key, maxDelta);
}

// ---------------------------------------------------------------- tags

ExTag* CsTool::ExTagAt(const HCell& node, int i) {
  BTag* t = i >= 0 && i < node.tags.count ? node.tags.items[i] : nullptr;
  return t && t->IsExTag() ? static_cast<ExTag*>(t) : nullptr;
}

Tag* CsTool::ExTagTarget(const HCell& node, int i) {
  ExTag* x = ExTagAt(node, i);
  return x ? x->target.Obj() : nullptr;
}

// Doubles and classes derived from them are read first, then flags as 1 or 0, then whatever offers
// an integer pointer. A double of 2.5 gives 2.5, a set flag 1, and a missing tag, value or integer
// 0.
double CsTool::TagNumber(const Tag* t) {
  const Cell* c = t ? t->value.object : nullptr;
  if (!c) return 0;
  if (IsKindOfKey(c->CellSKey(), DblCell::SKEY)) return static_cast<const DblCell*>(c)->value;
  if (c->CellSKey() == BoolCell::SKEY) return static_cast<const BoolCell*>(c)->value ? 1 : 0;
  const int* p = t->IntMP();
  return p ? *p : 0;
}

// An unbound link counts as 0, so stepping is off until SetStep has given it a target.
bool CsTool::IsStepOn() const { return TagNumber(ExTagTarget(*this, TAG_STEP)) != 0; }
double CsTool::StepDist() const { return TagNumber(ExTagTarget(*this, TAG_STEP_DIST)); }

void CsTool::FillDepthType(TagPath& p) {
  p.AddItem(SKEY, TAG_DEPTH_TYPE, ec_2D3D::SKEY, "DepthType");
  p.finalName = "DepthType";
  p.SetStringPath("CsTool", SKEY, "DepthType", ec_2D3D::SKEY);
}

void CsTool::FillDepth(TagPath& p) {
  p.AddItem(SKEY, TAG_DEPTH, DistCell::SKEY, "Depth");
  p.finalName = "Depth";
  p.SetStringPath("CsTool", SKEY, "Depth", DistCell::SKEY);
}

bool CsTool::PanelDepth3D(NumPanel& p) { return PathInt(p, &FillDepthType, 0) == 1; }

// The key must match exactly, which makes the cast valid; a value of a class derived from Ucs
// would be answered as null.
Ucs* CsTool::WorkUcs() const {
  Tag* t = TagAt(TAG_WORK_UCS);
  Cell* v = t ? t->value.object : nullptr;
  return v && v->CellSKey() == Ucs::SKEY ? static_cast<Ucs*>(v) : nullptr;
}

int CsTool::DepthType() const {
  Tag* t = TagAt(TAG_DEPTH_TYPE);
  return t && t->IntMP() ? t->Int() : -1;
}

int CsTool::Phase() const {
  Tag* t = TagAt(TAG_PHASE);
  return t ? t->Int() : 0;
}

void CsTool::SetPhase(int phase) {
  Tag* t = TagAt(TAG_PHASE);
  if (int* v = t ? t->IntDirt() : nullptr) *v = phase;
}

// Points into the tag's cell, so a write through it changes the value without marking the tag;
// callers pair it with Dirty.
BRay<double>* CsTool::ToolRay() const {
  Tag* t = TagAt(TAG_TOOL_RAY_CS);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == RayDCell::SKEY ? &static_cast<RayDCell*>(c)->value : nullptr;
}

bool CsTool::IsPhased() const { return Phase() > 0; }

// ---------------------------------------------------------------- the tool frame

bool CsTool::RefreshToolCsys() {
  Ucs* u = WorkUcs();
  Tag* rt = TagAt(TAG_TOOL_RAY_CS);
  BRay<double>* r = ToolRay();
  if (!u || !u->allocated || !r) return false;
  // The cached frame depends on the ray tag alone here: a change to the plane's axes or origin
  // shows up only once that tag is dirty too.
  if (toolCs.object && !rt->IsDirty()) return true;
  if (!toolCs.object) toolCs.object = new CSys<double>();
  rt->Refresh();
  // A direction of no length would give the frame a zero x axis, so the plane's x axis takes its
  // place.
  if (r->dir.Length() < 1e-10) r->dir = Vec3<double>(1, 0, 0);
  CSys<double>& t = *toolCs.object;
  // With a plane at (10,0,0) whose axes follow the world's, a ray at (2,3) pointing along (0,1)
  // gives O (12,3,0) and I (0,1,0), with K as the plane's normal.
  u->cs.CalcPntCsToWorld(t.O, r->origin);
  u->cs.CalcVectorCsToWorld(t.I, r->dir);
  t.K = u->cs.K;
  t.J = Vec3<double>::CrossRight(t.I, t.K);
  return true;
}

bool CsTool::CalcToolCSys(CSys<double>& out) {
  if (RefreshToolCsys()) {
    out = *toolCs.object;
    return true;
  }
  out = Ucs::GroundCSys();
  return false;
}

namespace {
// v in the plane's coordinates with its normal part dropped, normalised.
Vec3<double> PlaneDir(const Ucs& u, const Vec3<double>& v) {
  // In a plane aligned with the world axes, (3,4,5) becomes (0.6,0.8,0).
  Vec3<double> d;
  u.cs.CalcVectorWorldToCs(d, v);
  d.z = 0;
  d.Normalize();
  return d;
}
}  // namespace

void CsTool::ToolCSysOriginModif(const Vec3<double>& p) {
  // Success here guarantees the plane, the ray and the cached frame, which is why the lines below
  // use them without null checks. The cached origin is set at once for callers that read it before
  // the next refresh; the ray receives the same point in plane coordinates, so a rebuild gives it
  // again.
  if (!RefreshToolCsys()) return;
  toolCs.object->O = p;
  TagAt(TAG_TOOL_RAY_CS)->Dirty();
  WorkUcs()->cs.CalcPntWorldToCs(ToolRay()->origin, p);
  DirtyToolCsys();
}

void CsTool::ToolCSysINormModif(const Vec3<double>& v) {
  if (!RefreshToolCsys()) return;
  toolCs.object->I = v;
  TagAt(TAG_TOOL_RAY_CS)->Dirty();
  ToolRay()->dir = PlaneDir(*WorkUcs(), v);
  DirtyToolCsys();
}

void CsTool::ToolCSysOriginIPntModif(const Vec3<double>& o, const Vec3<double>& p) {
  // Only the ray is written, so the cached frame keeps its old value until the next
  // RefreshToolCsys.
  if (!RefreshToolCsys()) return;
  TagAt(TAG_TOOL_RAY_CS)->Dirty();
  const Ucs& u = *WorkUcs();
  BRay<double>& r = *ToolRay();
  u.cs.CalcPntWorldToCs(r.origin, o);
  r.dir = PlaneDir(u, p - o);
  DirtyToolCsys();
}

void CsTool::WorkUcsOriginModif(const Vec2<double>& d) {
  BRay<double>* r = ToolRay();
  if (!r) return;
  // The shift is subtracted to hold the world position: if the plane's origin moves by (2,0), a
  // tool origin at x 5 becomes 3 and still names the same point.
  r->origin.x -= d.x;
  r->origin.y -= d.y;
  TagAt(TAG_TOOL_RAY_CS)->Dirty();
}

void CsTool::DirtyToolCsys() {
  if (Tag* r = TagAt(TAG_TOOL_RAY_CS)) r->Dirty();
  // The area and whatever is linked to the depth are computed from the frame, so they are marked
  // along with the ray.
  if (Tag* a = TagAt(TAG_AREA))
    if (a->value.object) a->value.object->Dirty();
  if (DepthType() != -1) DepthDirtSynap();
}

void CsTool::DepthDirtSynap() {
  if (Tag* d = TagAt(TAG_DEPTH)) DirtyTagLinks(*d);
}

void CsTool::ReconstructUcs(const CSys<double>& cs) {
  Ucs* u = WorkUcs();
  BRay<double>* r = ToolRay();
  if (!u || !r) return;
  // Only a direction whose x is exactly 1 counts as unturned. Any turn drops the ray back to the
  // default and leaves the plane's origin where it is, instead of shifting the plane below.
  if (r->dir.x != 1) {
    TagAt(TAG_TOOL_RAY_CS)->Dirty();
    *r = kRayDefault;
    u->axis = 6;
  } else {
    // Places the plane so that the tool's origin falls on the origin of cs when both share their
    // axes: for a ray origin of (2,3) the plane's origin goes to (-2,-3,0) in cs.
    cs.CalcPntCsToWorld(u->cs.O, -r->origin.x, -r->origin.y, 0);
  }
  const e_PAxis a = u->cs.RecognizePAxis(1e-10);
  u->axis = a;
  if (a >= 0 && a <= 5) {
    // The system is set up anew from the recognised axis, removing small deviations within the
    // tolerance; the origin is saved around the call so that the plane stays in place.
    const Vec3<double> o = u->cs.O;
    u->cs.AllocPAxisLeft(a);
    u->cs.O = o;
  }
  DirtyToolCsys();
}

// Modes 0 to 3 bring cs into the plane and differ in how they treat an existing one: 0 replaces
// it, 1 keeps it and reconstructs, 2 acts only when there is none, and 3 only when there is one.
// Mode 4 goes the other way, storing the plane in the scene and leaving cs unused.
bool CsTool::SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode) {
  Ucs* u = WorkUcs();
  if (!u) return false;
  switch (mode) {
    case 0:
      u->Alloc(cs);
      ReconstructUcs(cs);
      return true;
    case 1:
      if (!u->allocated) u->Alloc(cs);
      ReconstructUcs(cs);
      return true;
    case 2:
      if (u->allocated) return false;
      u->Alloc(cs);
      return true;
    case 3:
      if (!u->allocated) return false;
      u->cs = cs;
      u->axis = 6;
      ReconstructUcs(cs);
      return true;
    case 4: {
      if (!u->allocated) return false;
      // The scene of the node that holds the tool's document object.
      Cell* owner = ParentChoiceM();
      if (!owner || !IsKindOfKey(owner->CellSKey(), GObj::SKEY)) return false;
      Wrap* w = static_cast<GObj*>(owner)->node.Obj();
      if (!w || !w->scene) return false;
      w->scene->StoreUcs(*u);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- set-up

void CsTool::IniFix(Tag& option) {
  Tag* fix = TagAt(TAG_FIX);
  if (!fix) return;
  fix->ConnectOptRecur(option);
  butFix = AddBToolButton(2, 4, 0, 0, 0, "FIX", *fix);
}

void CsTool::IniDefBut() {
  if (Tag* def = TagAt(TAG_DEF)) butDef = AddBToolButton(2, 5, 0, 0, 0, "DEF", *def);
}

void CsTool::ReadyRectTool(Tag* orientHV, BShapeLibrary* lib) {
  if (orientHV)
    if (Tag* mine = TagAt(TAG_ORIENT_HV)) mine->ConnectOptRecur(*orientHV);
  shapeLib = lib;
  // With the source cleared, ShapeMP answers from lib alone.
  shapeSrc = nullptr;
  IniDefBut();
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) IniFix(*fix);
  FocusOptTags();
}

void CsTool::SetStep(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_STEP)) x->Relink(tag);
}

void CsTool::SetStepDist(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_STEP_DIST)) x->Relink(tag);
}

void CsTool::SetStepOffset(Tag& tag) {
  if (ExTag* x = ExTagAt(*this, TAG_STEP_OFFSET)) x->Relink(tag);
}

void CsTool::SetStepSnap(Tag& step, Tag& stepDist, Vec2<int> pos) {
  SetStep(step);
  SetStepDist(stepDist);
  // Read after the relinking above, so the button works on the new target tag rather than on the
  // link itself.
  Tag* linked = ExTagTarget(*this, TAG_STEP);
  if (!linked) return;
  SSlave<UcsBut> b = AddBToolButton(pos.y, pos.x, 0, 0, 0, "step", *linked);
  UcsBut::Show(b, true);
}

void CsTool::RefreshOrigin(bool on) {
  if (Hnd* h = originHnd.object)
    if (h->enabled != on) h->SetEnabled(on);
}

void CsTool::SetDepthHndActive() {
  if (depthHnd.object) hnd = depthHnd.object;
}

OldLibFile* CsTool::ShapeMP() {
  if (shapeLib && shapeLib->PresetCount() > 0)
    if (OldLibFile* s = shapeLib->ShapeMP()) return s;
  return shapeSrc ? shapeSrc->ShapeMP() : nullptr;
}

// Without a work plane the coordinates pass through unchanged. The result stays valid only until
// the next conversion in this direction; p is read before the buffer is written, so it may be that
// same buffer.
const double* CsTool::ConvHndPosLWtoUCS(const double* p) const {
  static double buf[3];
  if (!p) return nullptr;
  Vec3<double> v(p[0], p[1], p[2]);
  if (const Ucs* u = WorkUcs()) u->cs.CalcPntWorldToCs(v, Vec3<double>(p[0], p[1], p[2]));
  buf[0] = v.x, buf[1] = v.y, buf[2] = v.z;
  return buf;
}

void* CsTool::HndPanelPos(const Hnd* h) const {
  if (!h) return nullptr;
  const double p[3] = {h->pos.x, h->pos.y, h->pos.z};
  // The local array may go out of scope because the pointer returned is to the static buffer.
  return const_cast<double*>(ConvHndPosLWtoUCS(p));
}

bool CsTool::PanelPosToWorld(const double* v, Vec3<double>& out) const {
  const double* w = ConvHndPosUCStoLW(v);
  if (!w) return false;
  out = Vec3<double>(w[0], w[1], w[2]);
  return true;
}

Tag* CsTool::CloneChildTag(int i) const {
  const Tag* t = TagAt(TAG_CLONE);
  Cell* c = t ? t->value.object : nullptr;
  return c && c->CellSKey() == CsCloned::SKEY ? static_cast<CsCloned*>(c)->TagAt(i) : nullptr;
}

bool CsTool::IsCloning() const {
  const Tag* e = CloneChildTag(CsCloned::TAG_ENABLED);
  const Tag* c = CloneChildTag(CsCloned::TAG_CLONED);
  return e && c && e->Int() != 0 && c->Int() != 0;
}

int CsTool::CloneCount() const {
  const Tag* count = IsCloning() ? CloneChildTag(CsCloned::TAG_COUNT) : nullptr;
  return count ? count->Int() : 0;
}

const double* CsTool::ConvHndPosUCStoLW(const double* p) const {
  static double buf[3];
  if (!p) return nullptr;
  Vec3<double> v(p[0], p[1], p[2]);
  if (const Ucs* u = WorkUcs()) u->cs.CalcPntCsToWorld(v, Vec3<double>(p[0], p[1], p[2]));
  buf[0] = v.x, buf[1] = v.y, buf[2] = v.z;
  return buf;
}

// ---------------------------------------------------------------- clicks

bool CsTool::SnapScene(BEvent& e, Scene& scene, Ucs* ucs) {
  CSnap* s = CurrentSnap(scene);
  if (!s) return false;
  s->SnapPoint(e, hnd, ucs);
  return true;
}

void CsTool::CopyBestPick(Scene& scene) {
  Hnd* h = hnd.Obj();
  if (!h) return;
  h->pick.ResetObj();
  if (CSnap* s = CurrentSnap(scene)) h->pick.object = s->CloneBestEPick();
}

// This only switches "Cloned" on; a later click without Shift leaves it set.
void CsTool::ShiftClone(const BEvent& e) {
  if (!(e.flags & 1)) return;
  Tag* enabled = SubTag(*this, TAG_CLONE, "Enabled");
  Tag* cloned = SubTag(*this, TAG_CLONE, "Cloned");
  if (!enabled || enabled->Int() == 0 || !cloned) return;
  if (int* v = cloned->IntDirt()) *v = 1;
}

int CsTool::MouseHover(BEvent& e) { return BTool::MouseHover(e); }
int CsTool::MouseUp(BEvent& e, Scene& scene) { return BTool::MouseUp(e, scene); }

int CsTool::MouseDown(BEvent& e, Scene& scene) {
  if (const int r = BTool::MouseDown(e, scene)) return r;
  // The active handle is dropped before the click is handled, so a click that sets none leaves
  // CopyBestPick nothing to do.
  hnd = static_cast<Hnd*>(nullptr);
  if (toolButs.buttons.count > 0) {
    toolButs.selected = -1;
    if (IsPhased() && toolButs.MouseDownButton(e)) {
      Dirty();
      Refresh();
      return 0;
    }
  }
  int r;
  // The phase is tested before the click, which may itself raise it: a first click that moves a
  // derived tool to phase 1 still answers 7.
  if (IsPhased()) {
    NextMouseClick(e, scene);
    r = 8;
  } else {
    FirstMouseClick(e, scene);
    r = 7;
    // A first press whose ray meets the work plane out of sight starts nothing.
    if (e.snapOutLost) {
      // The first click may already have raised the phase and made handles, so they are taken back
      // here.
      Reset();
      return 0;
    }
  }
  CopyBestPick(scene);
  return r;
}

void CsTool::FirstMouseClick(BEvent& e, Scene& scene) {
  DirtyRecur();
  Ucs* u = WorkUcs();
  if (!u) return;
  // Cleared so that Alloc builds a plane for this press instead of finding the previous one; the
  // snap then works in the new plane, and its result becomes the tool's origin.
  u->allocated = false;
  u->Alloc(e, scene, SnapOpt::OptInt(SnapOpt::TAG_CORNER, 0));
  SnapScene(e, scene, u);
  Tag* fix = TagAt(TAG_FIX);
  // With "Fix" on, the direction of the previous drawing is kept and only the origin moves.
  if (!fix || fix->Int() == 0) {
    TagAt(TAG_TOOL_RAY_CS)->Dirty();
    ToolRay()->dir = Vec3<double>(1, 0, 0);
  }
  ToolCSysOriginModif(e.CalcSnapOut());
  ShiftClone(e);
}

void CsTool::NextMouseClick(BEvent& e, Scene& scene) {
  e.SnapActiveHnd(*this);
  SnapScene(e, scene, nullptr);
  ShiftClone(e);
}

int CsTool::MouseMove(BEvent& e, Scene& scene) {
  const int r = BTool::MouseMove(e, scene);
  Hnd* h = hnd.Obj();
  if (!h || r != 0) return r;
  const int adjust = h->val.Adjust();
  // An Adjust of 0 turns every drag into a value drag, 1 does so only with Shift held, and other
  // answers lead to the snapped move below.
  if (adjust == 0 || (adjust == 1 && (e.flags & 1))) {
    h->AdjustValue(e);
    return r;
  }
  SnapScene(e, scene, nullptr);
  h = hnd.Obj();
  // No point in sight: the handles stay, with what they picked.
  if (!h || e.snapOutLost) return r;
  Tag* fix = TagAt(TAG_FIX);
  if ((!fix || fix->Int() == 0) && !h->IsPivot()) {
    h->MoveHnd(e);
  } else {
    // With "Fix" on, or when the pivot itself is dragged, the movable handles shift together: from
    // (1,1,0) to a snapped (3,2,0) each gets (2,1,0). The difference is taken before the loop
    // because h may be among the handles moved, and a moved pivot takes the tool frame along.
    const Vec3<double> delta = e.CalcSnapOut() - h->pos;
    for (int i = 0; i < hnds.count; ++i) {
      Hnd* k = hnds.items[i] ? hnds.items[i]->Obj() : nullptr;
      if (!k || !k->CanBeMoveByPivot()) continue;
      k->pos += delta;
      if (k->IsPivot()) ToolCSysOriginModif(k->pos);
    }
  }
  CopyBestPick(scene);
  return r;
}

// ---------------------------------------------------------------- refresh, drawing, reset

void CsTool::Refresh() {
  Ucs* u = WorkUcs();
  if (dirty && IsPhased() && u) {
    Tag* wu = TagAt(TAG_WORK_UCS);
    // The plane is brought up to date before the ray's frame, which is computed from it, and both
    // before the handles that are placed by them.
    if (wu->IsDirty()) {
      u->RefreshCorn(*this);
      wu->Refresh();
    }
    if (TagAt(TAG_TOOL_RAY_CS)->IsDirty()) RefreshToolCsys();
    if (u->allocated) {
      planeBox = BBox2D<double>();
      for (int i = 0; i < hnds.count; ++i) {
        const Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr;
        if (!h || !h->IsCsHnd()) continue;
        Vec2<double> p;
        u->cs.CalcPntWorldToCs(p, h->pos);
        // An empty box has no corners to extend, so the first point sets both: (1,2) followed by
        // (4,0) gives x from 1 to 4 and y from 0 to 2.
        if (planeBox.valid)
          planeBox.AddPnt(p);
        else
          planeBox.Set2Pnt(p, p);
      }
    }
    // Made once and kept until Reset. originHnd holds the object, while the handle list takes only
    // a slave reference to it.
    if (!originHnd.object) {
      originHnd.object = new OriginHnd(u->cs.O, 0, *this);
      AddHnd(hnds, originHnd.object);
    }
    if (DepthType() != -1) {
      Tag* dt = TagAt(TAG_DEPTH_TYPE);
      Tag* butt = TagAt(TAG_DEPTH_BUTT);
      const Cell* bc = butt ? butt->value.object : nullptr;
      if (bc && bc->CellSKey() == BoolCell::SKEY && static_cast<const BoolCell*>(bc)->value) {
        // Both buttons work on the "DepthType" tag, and their last numbers, 0 and 1, are the
        // values for two and three dimensions.
        if (!but2d.Obj()) but2d = AddBToolButton(2, 0, 0, 3, 0, "2D", *dt);
        if (!but3d.Obj()) but3d = AddBToolButton(2, 1, 0, 3, 1, "3D", *dt);
      }
      // The handle starts at the frame's origin, so it waits until RefreshToolCsys has made a
      // frame.
      if (!depthHnd.object && toolCs.object) {
        depthHnd.object = new DepthHnd(toolCs.object->O, *this);
        AddHnd(hnds, depthHnd.object);
      }
      // The handle is switched only when the type has changed, and it is enabled for 3D alone; its
      // position is refreshed either way.
      if (dt->IsDirty()) {
        dt->Refresh();
        if (depthHnd.object) depthHnd.object->SetEnabled(DepthType() == 1);
      }
      if (depthHnd.object) static_cast<DepthHnd*>(depthHnd.object)->RefreshPos();
    }
    UcsBut::Show(butDef, ShapeMP() != nullptr);
  }
  BTool::Refresh();
}

void CsTool::Draw(Viewport& viewport, bool, bool b) {
  // The caller's handle flag is ignored: the base always receives true.
  BTool::Draw(viewport, true, b);
  const Ucs* u = WorkUcs();
  LwScene* scene = lw_scene.object;
  if (!u || !u->allocated || !IsPhased() || !scene) return;
  const int mode = SnapOpt::OptInt(SnapOpt::TAG_MODE, 0);
  if (mode == 2)
    u->Draw(viewport, scene->event, 5);
  else if (mode == 1)
    u->Draw(viewport, scene->event, 1);
}

void CsTool::Reset() {
  Ucs* u = WorkUcs();
  LwScene* scene = lw_scene.object;
  // The plane is copied out before the state below is cleared. The tool's own plane stays
  // allocated here, and the next first click replaces it.
  if (u && u->allocated && scene && scene->snap.Obj()) {
    if (!lw_ucs.object) lw_ucs.object = new Ucs();
    lw_ucs.object->Copy(*u);
  }
  SetPhase(0);
  // The frame and both handles are tested for null where they are made, so emptying them is enough
  // to have them rebuilt for the next drawing.
  toolCs.ResetObj();
  if (Tag* c = TagAt(TAG_CLONE))
    if (c->value.object && c->value.object->CellSKey() == CsCloned::SKEY) static_cast<CsCloned*>(c->value.object)->Reset();
  originHnd.ResetObj();
  depthHnd.ResetObj();
  BTool::Reset();
}
