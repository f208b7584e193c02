/*
 * Turns a chain of points into a row of library shapes, columns at the points and panels between
 * them. Refresh clears the geometry and calls the short AllocFence, which gathers chain, shapes,
 * heights and switches from the tags and hands them to the long AllocFence, where the placing is
 * done. The long form takes its input as parameters, so it also serves a caller with its own data.
 * It finishes by writing a step distance and offset into the same options tags that IniObj gave
 * the chain tool for snapping. The panel description follows at the end.
 */
#include "tools/stairs/FenceObj.h"

#include <cfloat>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "nurbs/edits/EditOpt.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairsOpt.h"
#include "view/Ucs.h"

namespace fence_obj_detail {

// The position in this table is the entry number AllocLegacyTag works with: 0 goes to Choice, 1 is
// the older panel, 2 the instance switch. Reordering the rows means changing that method too.
const s_LegacyTagDesc kFenceObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, FenceObj::LEGACY_VERSION},
    {"ShapeInstances", ec_PolInst::SKEY, FenceObj::LEGACY_VERSION},
};
// Kept by hand; it has to equal the number of rows above, since AllocLegacyTag uses it as its
// upper bound.
constexpr int kFenceObjLegacyCount = 3;
// The rows follow the enum from TAG_NET_T (2) to TAG_PAN (6). The indices below 2 belong to the
// base class, so the five rows here fill the list up to TAG_COUNT, 7.
constexpr s_TagRow kRows[] = {
    {"NetT", ROW_NODE, &RowCellOf<NetTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<FenceObjOpt>, 0, false},
    {"LastSeg", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Terrain", ROW_BOOL, &BoolCell::Create, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags =
    TagRowsAfter<FenceObj::TAG_NET_T, FenceObj::TAG_COUNT>(kRows, kFenceObjLegacy, kFenceObjLegacyCount);

// A null node, a missing tag or a cell of another class reads as false.
bool BoolOf(const HCell* node, int i) {
  const BoolCell* b = node ? TagValueAs<BoolCell>(*node, i) : nullptr;
  return b && b->value;
}

// Marks the tag dirty even when the new value equals the old one; a tag without a fitting cell is
// left alone.
void SetDist(Tag& t, double v) {
  if (DblCell* c = TagValueAs<DblCell>(&t)) {
    t.Dirty();
    c->value = v;
  }
}

// The file name of a view's reference without its extension (a '.' after the last '/').
DynamicString<char> ShapeName(const LibTypeView* view) {
  const LibOpt* ref = view ? view->LOptP() : nullptr;
  const char* file = ref && ref->File().Text() ? ref->File().Text() : "";
  const char* slash = std::strrchr(file, '/');
  const char* dot = std::strrchr(file, '.');
  // A dot counts only behind the last slash. "a/post.obj" is cut to "a/post", the folder staying
  // in, while "a.b/post" has its dot in the folder and is kept whole.
  const size_t n = dot && (!slash || dot > slash) ? size_t(dot - file) : std::strlen(file);
  return DynamicString<char>(std::string(file, n).c_str());
}

Shape3D* ViewShape(HCell* data, int view) {
  LibTypeView* v = data ? TagValueAs<LibTypeView>(*data, view) : nullptr;
  return v ? dynamic_cast<Shape3D*>(v->ShapeDeferMP()) : nullptr;
}

bool IsLoaded(const Shape3D* s) { return s && s->loaded; }

Vec3<double> Xyz(const Vec4<double>& p) { return Vec3<double>(p.x, p.y, p.z); }

// Places the shape in a frame along dir with up u at origin; the placed polygons take the
// shape's materials.
void PlaceAlong(Polys& polys, Shape3D& shape, const Vec3<double>& origin, const Vec3<double>& dir,
                const Vec3<double>& u, const Vec3<double>& size, int mode, bool fence) {
  CSys<double> frame;
  frame.SetIJ(dir, u);
  frame.O = origin;
  // The two transforms answer which polygons they placed, and only that interval is remapped, so
  // shapes placed earlier in the same set keep their materials.
  const Interval1D placed =
      fence ? shape._TransfFence(polys, frame, size, mode) : shape._TransfShape(polys, frame, size, mode);
  shape.RemapToOwnMats(polys, placed);
}

void FillEnabledFen(TagPath& p) {
  FillPanelPath(p, "FenceObj", FenceObj::SKEY,
                {{FenceObj::TAG_DATA, "Data", FenceObjOpt::SKEY},
                 {FenceObjOpt::TAG_ENABLED_FEN, "EnabledFen", BoolCell::SKEY}});
}

void FillEnabledCol(TagPath& p) {
  FillPanelPath(p, "FenceObj", FenceObj::SKEY,
                {{FenceObj::TAG_DATA, "Data", FenceObjOpt::SKEY},
                 {FenceObjOpt::TAG_ENABLED_COL, "EnabledCol", BoolCell::SKEY}});
}

bool FenOn(NumPanel& panel) { return IsPathNonZero(panel, &FillEnabledFen); }
bool ColOn(NumPanel& panel) { return IsPathNonZero(panel, &FillEnabledCol); }

// Paths to a setting take two steps, from the fence object into "Data" and on to the tag; SelfPath
// below takes one, for switches held by the object itself.
TagPath DataPath(int tag, const char* name, unsigned long long key) {
  TagPath p;
  FillPanelPath(p, "FenceObj", FenceObj::SKEY, {{FenceObj::TAG_DATA, "Data", FenceObjOpt::SKEY}, {tag, name, key}});
  return p;
}

TagPath SelfPath(int tag, const char* name) {
  TagPath p;
  FillPanelPath(p, "FenceObj", FenceObj::SKEY, {{tag, name, BoolCell::SKEY}});
  return p;
}

}  // namespace fence_obj_detail

FenceObj::FenceObj() { FenceObj::AllocTags(); }
FenceObj::FenceObj(Elements& store) : LwGObj(store) { FenceObj::AllocTags(); }
FenceObj::~FenceObj() {}

KELBO_CELL_KEYS_DEF(FenceObj, GObj)

SSlave<Cell> FenceObj::Processing(const Cell&) { return SSlave<Cell>(); }

KELBO_TAG_ROWS_OBJ_BUILD_DEF(FenceObj, LwGObj, fence_obj_detail::kTags)

void FenceObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  using namespace fence_obj_detail;
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  // The holder was emptied first, so an entry outside the table leaves it empty. Past this line
  // the entry is 1 or 2.
  if (entry < 1 || entry >= kFenceObjLegacyCount) return;
  const s_LegacyTagDesc& d = kFenceObjLegacy[entry];
  Cell* value = nullptr;
  if (entry == 1) {
    value = DroppedPrimLegacyValue(d.name);
  } else {
    auto* inst = new ec_PolInst();
    inst->value = -1;
    value = inst;
  }
  holder.object = new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), 0, TagPath());
}

KELBO_TAG_ROWS_LEGACY_DEF(FenceObj, fence_obj_detail::kTags)

KELBO_TAG_ROWS_OBJ_FIND_DEF(FenceObj, LwGObj, fence_obj_detail::kTags)

NetTool* FenceObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
FenceObjOpt* FenceObj::Data() const { return TagValueAs<FenceObjOpt>(*this, TAG_DATA); }
const BTool* FenceObj::Tool() const { return NetT(); }
BTool* FenceObj::ToolM() { return NetT(); }
HCell* FenceObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void FenceObj::IniObj() {
  GObj::IniObj();
  FenceObjOpt* data = Data();
  Tag* mine = TagAt(TAG_DATA);
  if (Tag* theirs = StairOptChild("Fence"); mine && theirs) mine->ConnectOptRecur(*theirs);
  NetTool* tool = NetT();
  if (!tool) return;
  ec_NetMode chain;
  chain.value = 1;
  tool->IniMode(chain);
  if (data) {
    Tag* step = data->TagAt(FenceObjOpt::TAG_FENCE_STEP);
    Tag* dist = data->TagAt(FenceObjOpt::TAG_FENCE_STEP_DIST);
    // The tool gets the tags themselves, not their present numbers. AllocFence later writes the
    // spacing of the chosen shapes into these tags.
    if (step && dist) tool->SetStepSnap(*step, *dist, Vec2<int>(0, 0));
    if (Tag* offset = data->TagAt(FenceObjOpt::TAG_FENCE_STEP_OFFSET)) tool->SetStepOffset(*offset);
  }
  tool->IniStartEnd();
  tool->IniTangent();
  IniPrimObjPanel(*this, TAG_PAN, *tool, true, FenceObj_GetNumPanel());
}

void FenceObj::Refresh() {
  if (!IsDirty()) return;
  FenceObjOpt* data = Data();
  Tag* col = data ? data->TagAt(FenceObjOpt::TAG_ENABLED_COL) : nullptr;
  NetTool* tool = NetT();
  // Acts only when the column switch itself is dirty, so start and end columns set by hand survive
  // other changes. The switch is refreshed before its value is read.
  if (col && col->IsDirty() && tool) {
    col->Refresh();
    const bool on = fence_obj_detail::BoolOf(data, FenceObjOpt::TAG_ENABLED_COL);
    // The kind is checked because the static cast below would be wrong for a cell that is not an
    // int; such a cell is left as it is.
    for (Cell* c : {tool->StartDirtSynap(), tool->EndDirtSynap()})
      if (c && IsKindOfKey(c->CellSKey(), IntCell::SKEY)) static_cast<IntCell*>(c)->value = on ? 1 : 0;
  }
  GObj::Refresh();
  // Placing only adds polygons, so the old ones have to go first. When AllocFence returns early,
  // the object stays without a fence.
  ResetGeom();
  AllocFence();
}

void FenceObj::AllocFence() {
  using namespace fence_obj_detail;
  NetTool* tool = NetT();
  FenceObjOpt* data = Data();
  if (!tool || !data) return;
  VectorArray<Vec4<double>, double> chain;
  SObject<VectorArray<Vec3<double>, double>> tangents;
  if (!tool->ExportChainCS(chain, tangents)) return;
  // A locked chain is closed by repeating its first point: 4 points become 5, and the last segment
  // leads back to the start. The point is copied before the call because Add may move the array it
  // comes from.
  if (tool->Locked() != 0 && chain.count > 0) chain.Add(Vec4<double>(chain[0]), 1);
  const bool fen = BoolOf(data, FenceObjOpt::TAG_ENABLED_FEN);
  const bool col = BoolOf(data, FenceObjOpt::TAG_ENABLED_COL);
  // The node is named after the panel shape if panels are on, otherwise after the column shape.
  // With both off it keeps its name.
  if (Wrap* w = node.Obj(); w && (fen || col)) {
    const int view = fen ? FenceObjOpt::TAG_FEN_VIEW : FenceObjOpt::TAG_COL_VIEW;
    w->SetNodeName(ShapeName(TagValueAs<LibTypeView>(*data, view)));
  }
  // A part that is switched off is passed on as null, which the long form treats as absent.
  Shape3D* column = col ? ViewShape(data, FenceObjOpt::TAG_COL_VIEW) : nullptr;
  Shape3D* panel = fen ? ViewShape(data, FenceObjOpt::TAG_FEN_VIEW) : nullptr;
  Tag* dist = data->TagAt(FenceObjOpt::TAG_FENCE_STEP_DIST);
  Tag* offset = data->TagAt(FenceObjOpt::TAG_FENCE_STEP_OFFSET);
  const Tag* start = tool->TagAt(NetTool::TAG_START);
  const Tag* end = tool->TagAt(NetTool::TAG_END);
  if (!dist || !offset) return;
  AllocFence(*dist, *offset, chain, tangents, column, panel, OptTagDbl(data, FenceObjOpt::TAG_HEIGHT_COL, 0),
             OptTagDbl(data, FenceObjOpt::TAG_HEIGHT_FEN, 0), start && start->Int() != 0, end && end->Int() != 0,
             BoolOf(this, TAG_LAST_SEG), 0);
}

void FenceObj::AllocFence(Tag& stepDist, Tag& stepOffset, VectorArray<Vec4<double>, double>& chain,
                          SObject<VectorArray<Vec3<double>, double>>& tangents, Shape3D* column, Shape3D* panel,
                          double heightCol, double heightFen, bool start, bool end, bool lastSeg, int mode) {
  using namespace fence_obj_detail;
  const int n = chain.count;
  if (n < 2) return;
  VectorArray<Vec3<double>, double> d;
  // One direction per segment, then the last one again so that the end point has an entry too: 3
  // points give d[0], d[1] and d[2] equal to d[1].
  for (int j = 0; j + 1 < n; ++j) d.Add(UnitVec(Xyz(chain[j + 1]) - Xyz(chain[j])), n);
  d.Add(Vec3<double>(d[n - 2]), n);
  const Vec3<double> u(0, 0, 1);
  const bool colOn = IsLoaded(column);
  const bool panOn = IsLoaded(panel);
  Vec3<double> cs;
  if (colOn) {
    cs = column->dimension;
    // A height of 0 keeps the shape's own height; the panels below follow the same rule.
    if (heightCol != 0) cs.y = heightCol;
  }
  const VectorArray<Vec3<double>, double>* tan = tangents.object;
  const bool twoTangents = tan && tan->count == 2;
  // A column centred on p, its frame along c.
  auto placeColumn = [&](const Vec3<double>& p, const Vec3<double>& c) {
    // The shape starts at its frame's origin, so it is moved back by half its width. With a width
    // of 0.2 and c along x, a column for x = 3 starts at 2.9. The direction is normalised here
    // because a cross product with a tangent need not have length 1.
    PlaceAlong(polys, *column, p - UnitVec(c) * (cs.x * 0.5), c, u, cs, mode, false);
  };
  for (int k = 0; k + 1 < n; ++k) {
    // With 5 points only k = 3 remains, which gives one panel, the column at its start and, if
    // asked for, the end column.
    if (lastSeg && k < n - 2) continue;
    const Vec3<double> a = Xyz(chain[k]);
    const double L = (Xyz(chain[k + 1]) - a).Length();
    if (L < MIN_LENGTH) continue;
    // The start switch governs the first point alone; inner points get their column regardless.
    // When both tangents are given, the first column stands at right angles to its tangent, so (1,
    // 0, 0) turns it along (0, 1, 0). Inner columns face along the segment that leaves them.
    if (colOn && (k > 0 || start)) placeColumn(a, k == 0 && twoTangents ? CrossVec(u, (*tan)[0]) : d[k]);
    if (!panOn) continue;
    Vec3<double> ps = panel->dimension;
    // The panel fills the room between two half columns. A segment of 2 with columns 0.1 wide gets
    // a panel of 1.9 that starts 0.05 behind the point.
    ps.x = L - (colOn ? cs.x : 0);
    if (heightFen != 0) ps.y = heightFen;
    // A segment no wider than the column leaves no room: a panel of no length would mirror.
    if (ps.x <= MIN_LENGTH) continue;
    PlaceAlong(polys, *panel, a + d[k] * (colOn ? cs.x * 0.5 : 0), d[k], u, ps, mode, true);
  }
  const Vec4<double>& first = chain[0];
  const Vec4<double>& last = chain[n - 1];
  // Exact comparison is enough, since a closed chain ends in a plain copy of its first point. An
  // end column there would stand on the start point.
  const bool open = first.x != last.x || first.y != last.y || first.z != last.z || first.w != last.w;
  if (colOn && end && open) placeColumn(Xyz(last), twoTangents ? CrossVec(u, (*tan)[1]) : d[n - 1]);

  double dist = 0;
  double offset = 0;
  // The pattern range gives the repeating part of the panel as fractions of its width. A panel 2
  // wide with range 0.25 to 0.75 and a column 0.1 wide yields a distance of 1 and an offset of 0.1
  // + 0.5 + 0.5 = 1.1. One repeat thus spans 2.1, a whole panel and a column; each further repeat
  // adds 1. Without a panel the distance is 0.
  if (column) offset = column->dimension.x;
  if (panel) {
    const double w = panel->dimension.x;
    const double s = panel->patternRange.x;
    const double e = panel->patternRange.y;
    dist = (e - s) * w;
    offset += (1 - e) * w + s * w;
  }
  SetDist(stepDist, dist);
  SetDist(stepOffset, offset);
}

void FenceObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  NetTool* tool = NetT();
  if (!tool) return;
  const LwScene* s = lw_scene.object;
  const FenceObjOpt* data = Data();
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0,
                    OptTagInt(data, FenceObjOpt::TAG_SHOW_DIST, 0) != 0,
                    OptTagInt(data, FenceObjOpt::TAG_SHOW_ANG, 0) != 0, false, false, true);
}

void FenceObj::Write() {
  WritePrimObjGeometry(*this);
  GObj::Write();
}

// ---- the panel description ----

void DescribeFenceObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace fence_obj_detail;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  const struct {
    const char* group;
    int enabled, height, view;
    const char *enabledName, *heightName, *viewName;
    bool (*on)(NumPanel&);
  } parts[] = {
      {"Fence", FenceObjOpt::TAG_ENABLED_FEN, FenceObjOpt::TAG_HEIGHT_FEN, FenceObjOpt::TAG_FEN_VIEW, "EnabledFen",
       "HeightFen", "FenView", &FenOn},
      {"Column", FenceObjOpt::TAG_ENABLED_COL, FenceObjOpt::TAG_HEIGHT_COL, FenceObjOpt::TAG_COL_VIEW, "EnabledCol",
       "HeightCol", "ColView", &ColOn},
  };
  // Both groups are built from the table, so a change here affects fences and columns alike.
  // "Enabled" stays available, while height and the two shape controls depend on the part being
  // switched on.
  for (const auto& p : parts) {
    panel.AddGroup(gen, TagPath(), false, p.group, true);
    panel.AddBoolControl(gen, DataPath(p.enabled, p.enabledName, BoolCell::SKEY), "Enabled", always);
    panel.AddDblControl(gen, DataPath(p.height, p.heightName, DistCell::SKEY), UNIT_TYPE_DIST,
                        DblParamCell(0.0, 0.0, DBL_MAX), "Height", When(p.on));
    const TagPath view = DataPath(p.view, p.viewName, LibTypeView::SKEY);
    panel.AddGxControl(gen, view, p.viewName, When(p.on));
    panel.AddLibViewControl(gen, view, p.viewName, When(p.on));
  }
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, SelfPath(FenceObj::TAG_LAST_SEG, "LastSeg"), "Last Segment", always);
  panel.AddBoolControl(gen, SelfPath(FenceObj::TAG_TERRAIN, "Terrain"), "Project to terrain", always);
  panel.AddSeparator(gen);
  // These two switches are stored as ints, hence the IntCell key on a bool control; Draw treats a
  // value other than 0 as on.
  panel.AddBoolControl(gen, DataPath(FenceObjOpt::TAG_SHOW_DIST, "ShowDist", IntCell::SKEY), "Show Distance", always);
  panel.AddBoolControl(gen, DataPath(FenceObjOpt::TAG_SHOW_ANG, "ShowAng", IntCell::SKEY), "Show Angle", always);
}

LightWavePanel_FenceObj::LightWavePanel_FenceObj() {
  s_PanGenHelper gen(*this);
  DescribeFenceObjPanel(*this, gen);
}

LightWavePanel_FenceObj::~LightWavePanel_FenceObj() {}

namespace fence_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_FenceObj s_panel_FenceObj;
}  // namespace fence_obj_detail

// The reference is to one shared static object, which IniObj uses as the pattern for the panel of
// the fence it sets up.
NumPanel& FenceObj_GetNumPanel() { return fence_obj_detail::s_panel_FenceObj; }
