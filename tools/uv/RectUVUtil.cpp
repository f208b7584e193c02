/*
 * Lays the UV frame of a rectangle over polygons of a scene node's object and writes those
 * polygons anew. The constructor binds the rectangle to option tags, and the panel, the viewport
 * buttons and ModifyUV work on those same tags, so a change in one place shows in the others.
 * ModifyUV chooses polygons by mode: 0 takes the picked one, 1 those in the work plane, 2 those
 * facing it. Along the way it collects world outlines for drawing, and at the end it passes the
 * mapped indices to RewriteMapped.
 */
#include "tools/uv/RectUVUtil.h"

#include <cfloat>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Elements.h"
#include "mesh/Material.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Buttons.h"
#include "view/Ucs.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace {

using V3 = Vec3<double>;
using Chain = VectorArray<Vec3<double>, double>;

// Without a picked polygon only polygons in the work plane itself count as on it.
constexpr double kUtilNoPickTolerance = 1e-10;
// Tile sizes at or below this are no sizes.
constexpr double kUtilMinTile = 1e-10;

int RectOptInt(int i) {
  const Tag* t = RectUVOptTag(i);
  return t ? t->Int() : 0;
}

double RectOptDbl(int i) {
  const DblCell* c = TagValueAs<DblCell>(RectUVOptTag(i));
  return c ? c->value : 0;
}

bool RectOptFlag(int i) {
  const BoolCell* b = RectUVFlagOf(RectUVOptTag(i));
  return b && b->value;
}

// Null when the tag is absent or holds another kind of cell; ModifyUV then does nothing.
const PopupUvSize* UtilTileSize() { return TagValueAs<PopupUvSize>(UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE)); }

// The picked polygon of the work plane when the pick is on node and names one of the object's
// polygons; -1 otherwise (a pick left from another layout of the mesh names none).
int PickOnNode(const Ucs& work, const Wrap& node, const Polys& polys) {
  const WrapPick* p = work.pick.object;
  if (!p || !p->pick.object) return -1;
  const Wrap* on = p->wrap.Obj();
  // A pick may name its node directly; if not, the node is reached through the picked object.
  if (!on && p->obj.Obj()) on = p->obj.Obj()->node.Obj();
  if (on != &node) return -1;
  const int i = p->pick.object->ItemI();
  return i >= 0 && i < polys.pols.count && polys.pols.items[i] ? i : -1;
}

// The polygon the work plane rests on, in whatever object; null when the pick names none.
const Pol* PickedPol(const Ucs& work) {
  const WrapPick* p = work.pick.object;
  const GObj* o = p && p->pick.object ? p->obj.Obj() : nullptr;
  const int i = o ? p->pick.object->ItemI() : -1;
  // The index is checked against the object as it is now, since the mesh may have fewer polygons
  // than when the pick was made.
  return i >= 0 && i < o->polys.pols.count ? o->polys.pols.items[i] : nullptr;
}

// The first material of the store equal to m; -1 when none.
int FirstEqualMaterial(const Elements& store, const BMaterial& m) {
  for (int i = 0; i < store.mats.count; ++i)
    if (store.mats.items[i] && store.mats.items[i]->IsEqual(m)) return i;
  return -1;
}

// Polygon k turned to face dir (its start point rotated, its loop reversed when it faces away);
// the lists of every UV map follow its points, so the maps not written now keep their values on
// their corners.
void AlignKeepingUv(Polys& polys, int k, const V3& dir) {
  Pol& pol = *polys.pols.items[k];
  DynamicArray<int> before;
  for (int j = 0; j < pol.points.count; ++j) before.Add(pol.points.items[j], pol.points.count);
  if (!pol.AlignPol(dir)) return;
  DynamicArray<int> order;
  DynamicArray<bool> taken;
  for (int j = 0; j < before.count; ++j) taken.Add(false, before.count);
  // Finds for each corner of the turned loop the old corner it came from: points 7 8 9 that become
  // 7 9 8 give the order 0 2 1. The taken marks keep a point that occurs twice in the loop from
  // matching the same old corner twice.
  for (int j = 0; j < pol.points.count; ++j) {
    int from = -1;
    for (int i = 0; i < before.count && from < 0; ++i)
      if (!taken.items[i] && before.items[i] == pol.points.items[j]) from = i;
    if (from < 0) return;
    taken.items[from] = true;
    order.Add(from, pol.points.count);
  }
  polys.uvMaps.RepositionUVPolPnt(k, order);
}

void AddModeButton(ButGroup& group, Tag& mode, const char* name, int value, SSlave<But>& kept) {
  // The group holds the button; kept is only a link to it, which Refresh tests through Obj()
  // before use.
  kept = &group.AddBut(new ChoiceBut(name, mode, value, Vec2<int>(value + 1, 0)), 16);
}

}  // namespace

// ---------------------------------------------------------------- the cell

RectUVUtil::RectUVUtil() {
  RectUVUtil::AllocTags();
  RectTool* rect = Rect();
  if (rect) {
    if (Tag* mode = RectUVOptTag(RectUVOpt::TAG_RECT_MODE)) rect->IniModeSize(*mode, true);
    // The rectangle gets the very tag ModifyUV reads as tile size, so the rectangle and the tile
    // cannot differ.
    if (Tag* size = UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE)) rect->SetSize(*size);
    if (Tag* hv = RectUVOptTag(RectUVOpt::TAG_ORIENT_HV))
      if (Tag* mine = rect->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
    if (Tag* fix = RectUVOptTag(RectUVOpt::TAG_FIX)) rect->IniFix(*fix);
  }
  RectUVUtil::IniPanel();
  // The mode buttons join the rectangle's own first button group, so without a rectangle, a group
  // or the mode tag the utility goes without them. Their values 0, 1 and 2 are the modes ModifyUV
  // tests for.
  ButGroup* group = rect ? rect->buttons.first.Obj() : nullptr;
  Tag* mode = RectUVOptTag(RectUVOpt::TAG_UV_MODE);
  if (!group || !mode) return;
  AddModeButton(*group, *mode, "Pol", 0, polBut);
  AddModeButton(*group, *mode, "Plane", 1, planeBut);
  AddModeButton(*group, *mode, "Proj", 2, projBut);
}

RectUVUtil::~RectUVUtil() {}

KELBO_CELL_KEYS_DEF(RectUVUtil, UVUtil)

void RectUVUtil::AllocTags() {
  if (tags.count > TAG_PAN) return;
  UVUtil::AllocTags();
  // Added only at its own index, so the base's tags have to end at 8 for TAG_RECT to name the
  // rectangle.
  if (tags.count == TAG_RECT) {
    Tag* t = AddTag("RecT", RectTool::Create());
    ConnectTagParent(*t);
  }
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void RectUVUtil::DefaultTags() {
  for (int i : {TAG_PAN, TAG_RECT})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  UVUtil::DefaultTags();
}

RectTool* RectUVUtil::Rect() const { return TagValueAs<RectTool>(*this, TAG_RECT); }
const BTool* RectUVUtil::Tool() const { return Rect(); }
BTool* RectUVUtil::ToolM() { return Rect(); }
HCell* RectUVUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void RectUVUtil::IniPanel() { IniUtilPanel(Rect(), RectUVUtil_GetNumPanel()); }

void RectUVUtil::Refresh() {
  if (IsDirty()) {
    // Only the button visibility depends on the dirty mark; the base's refresh below runs either
    // way, unlike in RandUVUtil.
    const bool shown = IsUcsPol();
    for (SSlave<But>* b : {&polBut, &planeBut, &projBut})
      if (But* but = b->Obj()) but->visible = shown;
  }
  UVUtil::Refresh();
}

void RectUVUtil::Draw(Viewport& viewport, Scene& scene) {
  UVUtil::Draw(viewport, scene);
  const BoolCell* dim = TagValueAs<BoolCell>(UVUtilOptTag(UVUtilOpt::TAG_SHOW_DIM));
  if (RectTool* rect = Rect()) rect->DrawHelpers(viewport, true, dim && dim->value);
}

// ---------------------------------------------------------------- the mapping

void RectUVUtil::ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) {
  GObj* o = object.Obj();
  RectTool* rect = Rect();
  const PopupUvSize* size = UtilTileSize();
  if (!o || !rect || !size) return;
  const double su = size->Val(RectToolSize::TAG_X), sv = size->Val(RectToolSize::TAG_Y);
  Polys& polys = o->polys;
  // Written as a negated "greater than" so that a size that is not a number stops here too.
  // Nothing in the object has been changed yet.
  if (!(su > kUtilMinTile && sv > kUtilMinTile) || !rect->IsPhased() || polys.pols.count == 0) return;

  const CSys<double> objCs = Wrap::CalcWrapCSys();
  const Ucs* work = rect->WorkUcs();
  const CSys<double> plane = work ? work->cs : Ucs::GroundCSys();
  V3 alignDir;
  // AlignPol works on the polygon's own points, so the plane's normal is brought from world into
  // object coordinates for it.
  objCs.CalcVectorWorldToCs(alignDir, plane.K);

  const bool ucsPol = IsUcsPol() && work;
  // Two different questions are asked of the pick: here whether it lies on this node, which lets
  // the polygon itself be mapped, and below only how large the picked polygon is, which sets the
  // tolerance even when it belongs to another object.
  const int picked = ucsPol ? PickOnNode(*work, node, polys) : -1;
  const bool pickCounts = picked >= 0;
  double tolerance = kUtilNoPickTolerance;
  if (const Pol* onPlane = ucsPol ? PickedPol(*work) : nullptr) {
    Chain picks;
    onPlane->ExportPolPntChain(picks);
    // The tolerance grows with the picked polygon: a 3 by 4 face has a diagonal of 5, so a
    // fraction of 0.01 allows a distance of 0.05 from the plane.
    tolerance = RectUVBoxDiagonal(picks) * RectOptDbl(RectUVOpt::TAG_DIST_PERC);
  }
  const double angle = RectOptDbl(RectUVOpt::TAG_ANGLE);
  const int mode = RectOptInt(RectUVOpt::TAG_UV_MODE);
  // Polygon mode touches nothing, not even the write, unless the pick is on this node.
  if (mode == 0 && !pickCounts) return;

  // The map is found or added, then emptied and given a blank entry for each polygon, so no value
  // of an earlier mapping stays and the entries match the polygon indices used as frame.pol.
  UVMapD& map = *polys.uvMaps.AddEmptyMapDefer(uvMapName, polys.pols.count);
  map.values.count = 0;
  map.pols.Reset();
  map.AddEmptyUVPolys(polys);

  const int applyMat = ApplyMatIndex(*o);
  const BMaterial* only = Material(TAG_ONLY_MAT);
  // An index into the store's materials, compared with each polygon's mat. It is -1, which lets
  // every polygon through, when the switch is off or the chosen material is absent or has an empty
  // name.
  const int filter = Flag(TAG_ONLY) && only && *only->NameP() ? FirstEqualMaterial(*o->store, *only) : -1;

  // A local block, so the options' shared one, which the Rectangle UV tool writes to, keeps its
  // values.
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  uv.RealWorld = 0;
  uv.StretchMode = 1;
  uv.SizeU = su;
  uv.SizeV = sv;
  PlanarUVCS<double> frame;
  // Given objCs, the frame comes out in object coordinates, where the polygon points are; the
  // Rectangle UV tool passes null here.
  rect->CalcUvCSys(frame, uv, &objCs);

  DynamicArray<int> mapped;
  const bool align = RectOptFlag(RectUVOpt::TAG_ALIGN);
  // Maps polygon k. The turn has to come first, because it reorders the corners and the mapping
  // writes one UV per corner. The outline is taken after that and moved to world coordinates for
  // drawing; the outlines list then owns it.
  auto mapOne = [&](int k, bool turn) {
    if (turn) AlignKeepingUv(polys, k, alignDir);
    Pol& pol = *polys.pols.items[k];
    frame.pol = k;
    map.MapPlanar(frame, polys, uv);
    mapped.Add(k, 16);
    auto* outline = new Chain();
    pol.ExportPolPntChain(*outline);
    for (int i = 0; i < outline->count; ++i) objCs.CalcPntCsToWorld(outline->items[i], outline->items[i]);
    outlines.AddOwned(outline, 16);
  };
  if (mode == 0) {
    if (filter >= 0 && polys.pols.items[picked]->mat != filter) return;
    mapOne(picked, align);
  } else {
    const bool back = RectOptFlag(RectUVOpt::TAG_BACK);
    for (int k = 0; k < polys.pols.count; ++k) {
      const Pol* pol = polys.pols.items[k];
      if (!pol || (filter >= 0 && pol->mat != filter)) continue;
      Chain chain;
      pol->ExportPolPntChain(chain);
      // The work plane is given in world coordinates, so the outline has to be as well before it
      // is tested.
      for (int i = 0; i < chain.count; ++i) objCs.CalcPntCsToWorld(chain.items[i], chain.items[i]);
      V3 normal(0, 0, 0), world(0, 0, 0);
      // Plane mode never looks at the normal, so it stays zero there and the work is saved.
      if (mode != 1) {
        CalcPolNormFnc(polys.pnts, pol->points, normal);
        objCs.CalcVectorCsToWorld(world, normal);
      }
      // The picked polygon is taken without the test, though the material filter above still
      // applies to it. A picked of -1 matches no k.
      if ((pickCounts && k == picked) || RectUVQualifies(mode, plane, chain, world, tolerance, angle, back))
        mapOne(k, align && mode != 2);
    }
  }

  RewriteMapped(*o, polys, mapped, applyMat);
}

// ---------------------------------------------------------------- the description

namespace {

// The path starts at the options tree, not at the utility, so the control edits the tag the
// mapping reads.
TagPath RectOptPath(int tag, const char* name, unsigned long long key) {
  TagPath path;
  path.AddItem(Opt::SKEY, Opt::TAG_RECT_UV, RectUVOpt::SKEY, "RectUV");
  path.AddItem(RectUVOpt::SKEY, tag, key, name);
  path.finalName = name;
  path.SetStringPath("Opt", Opt::SKEY, "RectUV", RectUVOpt::SKEY, name, key);
  return path;
}

TagPath ShowDimPath() {
  TagPath path;
  path.AddItem(Opt::SKEY, Opt::TAG_UTIL_UV, UVUtilOpt::SKEY, "UtilUV");
  path.AddItem(UVUtilOpt::SKEY, UVUtilOpt::TAG_SHOW_DIM, BoolCell::SKEY, "ShowDim");
  path.finalName = "ShowDim";
  path.SetStringPath("Opt", Opt::SKEY, "UtilUV", UVUtilOpt::SKEY, "ShowDim", BoolCell::SKEY);
  return path;
}

void FillUvMode(TagPath& path) { path.Copy(RectOptPath(RectUVOpt::TAG_UV_MODE, "UvMode", ec_UVRectMode::SKEY)); }
// The -1 handed to PathInt is none of the three modes: with that result the plane and project
// controls hide, while "Align Polygons" shows.
bool PlaneMode(NumPanel& panel) { return PathInt(panel, &FillUvMode, -1) == 1; }
bool ProjectMode(NumPanel& panel) { return PathInt(panel, &FillUvMode, -1) == 2; }
bool NotProjectMode(NumPanel& panel) { return PathInt(panel, &FillUvMode, -1) != 2; }

}  // namespace

void DescribeRectUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  UVUtil::AddUvMatPanel(panel, gen, true);
  panel.AddGroup(gen, TagPath(), true, "Rect UV", true);
  // The control stores the item's index, so the order of the names has to stay that of the modes:
  // Polygon 0, Plane 1, Project 2.
  panel.AddEnumControl(gen, RectOptPath(RectUVOpt::TAG_UV_MODE, "UvMode", ec_UVRectMode::SKEY), ENUM_CONTROL_INDEX,
                       PanStrItems(3, "Polygon", "Plane", "Project"), "Mapping Type", always);
  panel.AddDblControl(gen, RectOptPath(RectUVOpt::TAG_DIST_PERC, "DistPerc", DblCell::SKEY), UNIT_TYPE_FRACTION,
                      DblParamCell(0, 0, DBL_MAX), "Plane Thresh", When(&PlaneMode));
  panel.AddDblControl(gen, RectOptPath(RectUVOpt::TAG_ANGLE, "Angle", AngleCell::SKEY), UNIT_TYPE_ANGLE,
                      DblParamCell(0, 0, kPi), "Project Angle", When(&ProjectMode));
  panel.AddBoolControl(gen, RectOptPath(RectUVOpt::TAG_BACK, "Back", BoolCell::SKEY), "Back Projection",
                       When(&ProjectMode));
  panel.AddBoolControl(gen, RectOptPath(RectUVOpt::TAG_ALIGN, "Align", BoolCell::SKEY), "Align Polygons",
                       When(&NotProjectMode));
  panel.AddSeparator(gen);
  // This path begins at the rectangle tool, so it resolves only because IniPanel hands the
  // rectangle over with the panel.
  TagPath rectMode;
  rectMode.AddItem(RectTool::SKEY, RectTool::TAG_MODE, ec_TRectMode::SKEY, "Mode");
  rectMode.finalName = "Mode";
  rectMode.SetStringPath("RectTool", RectTool::SKEY, "Mode", ec_TRectMode::SKEY);
  panel.AddEnumControl(gen, rectMode, ENUM_CONTROL_INDEX, PanStrItems(3, "Center", "Corner", "Rotate"), "Rect Mode",
                       always);
  // With -1 and no name the path stops at the size cell itself, for its popup; the two controls
  // below go on to its X and Y.
  panel.AddPopupCellControl(gen, UVUtil::UvSizePath(-1, nullptr, 0), "", always);
  panel.AddDblControl(gen, UVUtil::UvSizePath(RectToolSize::TAG_X, "X", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Size U", always);
  panel.AddDblControl(gen, UVUtil::UvSizePath(RectToolSize::TAG_Y, "Y", DistCell::SKEY), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Size V", always);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, ShowDimPath(), "Show Dimension", always);
}

LightWavePanel_RectUVUtil::LightWavePanel_RectUVUtil() {
  s_PanGenHelper gen(*this);
  DescribeRectUVUtilPanel(*this, gen);
}

LightWavePanel_RectUVUtil::~LightWavePanel_RectUVUtil() {}

// Built when the library loads, gone when it unloads.
LightWavePanel_RectUVUtil s_panel_RectUVUtil;

NumPanel& RectUVUtil_GetNumPanel() { return s_panel_RectUVUtil; }
