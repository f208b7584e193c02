/*
 * Builds a wall object from a drawn chain of points, a width, a side and a height, and applies it
 * to its parent's volumes by the boolean mode. AllocTags creates the chain tool, the settings and
 * the panel; IniObj then ties the tool's depth, side and width to the settings, because AllocWall
 * reads them back from the tool. AllocWall leaves its polygons in the tool's frame, and
 * WriteModifier carries a copy into the parent's frame. The panel is described once in a static
 * object, from which IniObj fills the panel of each wall.
 */
#include "tools/architecture/WallObj.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "mesh/Pol.h"
#include "options/DistSize1D.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/Wall.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/framework/PrimObjBind.h"
#include "ui/UiCells.h"
#include "view/Ucs.h"

namespace {

// A row's index matters: AllocLegacyTag picks the value cell and the target by it, so rows cannot
// be reordered here alone, and kWallObjLegacyCount has to equal their number.
const s_LegacyTagDesc kWallObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, WallObj::LEGACY_VERSION},
    {"CustSurf", IntCell::SKEY, WallObj::LEGACY_VERSION},
    {"RightSurf", StringCell::SKEY, WallObj::LEGACY_VERSION},
    {"LeftSurf", StringCell::SKEY, WallObj::LEGACY_VERSION},
    {"Height", DistCell::SKEY, WallObj::LEGACY_VERSION},
};
constexpr int kWallObjLegacyCount = 6;

using V3 = Vec3<double>;

// The unit of (x, y), or 0 when it is no longer than the tiny length.
V3 WallUnit2(double x, double y) {
  const double l = std::sqrt(x * x + y * y);
  return l > WallObj::kTiny ? V3(x / l, y / l, 0) : V3(0, 0, 0);
}

// v divided by s, unless s is too small to divide by (a U-turn's sine is 1.2e-16, not 0).
V3 WallDivSin(const V3& v, double s) { return std::fabs(s) > WallObj::kTiny ? v / s : v; }

// A tangent-led end vector: the tangent scaled so that its part across the segment direction d
// is one unit on d's left, whichever way the tangent points.
V3 WallTangentEnd(const V3& t, const V3& d) {
  // The cross product of d and the unit tangent is the sine between them. With d (1, 0) and t (1,
  // 1) the sine is 0.707 and the result (1, 1); t (-1, -1) has sine -0.707 and gives the same (1,
  // 1). A tangent parallel to d stays a unit vector.
  const V3 u = WallUnit2(t.x, t.y);
  return WallDivSin(u, d.x * u.y - d.y * u.x);
}

// The offset vectors of the chain's points: the mitre vector at each point (the left normal on
// a straight run), the open chain's ends replaced by the tangents or the square ends.
void WallOffsetVectors(const VectorArray<V3, double>& p, const VectorArray<V3, double>& tangents, bool closed,
                       VectorArray<V3, double>& out) {
  const int n = p.count;
  for (int j = 0; j < n; ++j) {
    const V3& a = p.items[j];
    const V3& next = p.items[(j + 1) % n];
    const V3& prev = p.items[(j + n - 1) % n];
    const V3 f = WallUnit2(next.x - a.x, next.y - a.y);
    const V3 b = WallUnit2(prev.x - a.x, prev.y - a.y);
    // The anticlockwise angle from the way forward to the way back, which is the corner on the
    // left of the travel. Going east and then north, f is (0, 1) and b (-1, 0): the angle is 90
    // degrees, f turned by 45 is (-0.707, 0.707), and dividing by sin 45 gives (-1, 1), one unit
    // left of both segments.
    double angle = std::atan2(b.y, b.x) - std::atan2(f.y, f.x);
    if (!(angle > 0)) angle += kTwoPi;
    const double h = std::fabs(angle) / 2;
    const double c = std::cos(h), s = std::sin(h);
    const V3 v = WallUnit2(f.x * c - f.y * s, f.y * c + f.x * s);
    out.Add(WallDivSin(v, s), n);
  }
  // A closed chain keeps the wrapped mitres at its first and last points. In an open chain those
  // two came from neighbours that are not connected, so they are replaced below.
  if (closed || n < 2) return;
  const V3 first = WallUnit2(p.items[1].x - p.items[0].x, p.items[1].y - p.items[0].y);
  const V3 last = WallUnit2(p.items[n - 1].x - p.items[n - 2].x, p.items[n - 1].y - p.items[n - 2].y);
  if (tangents.count == 2) {
    out.items[0] = WallTangentEnd(tangents.items[0], first);
    out.items[n - 1] = WallTangentEnd(tangents.items[1], last);
    return;
  }
  // Turned by +90 degrees, multiplied out with the cosine as it is in double precision.
  const double c90 = 6.123233995736766e-17;
  out.items[0] = V3(first.x * c90 - first.y, first.y * c90 + first.x, 0);
  out.items[n - 1] = V3(last.x * c90 - last.y, last.y * c90 + last.x, 0);
}

}  // namespace

WallObj::WallObj() : PrimToolObj({"Create Wall", TAG_NET_T, TAG_PAN, kWallObjLegacy, kWallObjLegacyCount}) { WallObj::AllocTags(); }
WallObj::~WallObj() {}

KELBO_CELL_KEYS_DEF(WallObj, BoolObj)

void WallObj::AllocTags() {
  // Each step adds its tag only at the count where it belongs, so the tags land on indexes 3 to 5,
  // a partly filled object is completed, and a second call adds nothing.
  if (tags.count < 3) BoolObj::AllocTags();
  if (tags.count < 3 || tags.count > 5) return;
  if (tags.count == 3) AddTag("NetT", new NetTool());
  if (tags.count == 4) AddTag("Data", new WallObjOpt());
  if (tags.count == 5) AddTag("Pan", NumPanel::Create());
}

void WallObj::DefaultTags() {
  for (int i = TAG_PAN; i >= TAG_NET_T; --i)
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  BoolObj::DefaultTags();
}

// Makes the legacy tag for one row of kWallObjLegacy. Row 0 is left to Choice, row 1 holds a panel
// with an empty target path, and rows 2 to 5 aim at the tag of the same name under Data. An entry
// outside the table leaves the holder empty.
void WallObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  holder.ResetObj();
  if (entry < 1 || entry >= kWallObjLegacyCount) return;
  const s_LegacyTagDesc& d = kWallObjLegacy[entry];
  if (entry == 1) {
    holder.object =
        new LegacyTag(*this, d.changeVersion, new ObjPanel(), DynamicString<char>(d.name), 0, TagPath());
    return;
  }
  static const int kDataTag[] = {0,
                                 0,
                                 WallObjOpt::TAG_CUST_SURF,
                                 WallObjOpt::TAG_RIGHT_SURF,
                                 WallObjOpt::TAG_LEFT_SURF,
                                 WallObjOpt::TAG_HEIGHT};
  // The cell's class has to agree with the valueKey of the same row.
  Cell* value = entry == 2   ? static_cast<Cell*>(new IntCell())
                : entry == 5 ? static_cast<Cell*>(new DistCell())
                             : static_cast<Cell*>(new StringCell());
  TagPath path;
  path.byName = 1;
  path.AddItem(WallObj::SKEY, TAG_DATA, WallObjOpt::SKEY, "Data");
  path.AddItem(WallObjOpt::SKEY, kDataTag[entry], d.valueKey, d.name);
  holder.object =
      new LegacyTag(*this, d.changeVersion, value, DynamicString<char>(d.name), DATA_TARGET_VERSION, path);
}

int WallObj::StatTagFind(const char* name) {
  // The order has to follow the tag indexes, since a match at i answers TAG_NET_T + i: "Pan" gives
  // TAG_NET_T + 2. A null name skips the loop and goes to the base.
  static const char* const kNames[] = {"NetT", "Data", "Pan"};
  for (int i = 0; name && i < 3; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return TAG_NET_T + i;
  return BoolObj::StatTagFind(name);
}

NetTool* WallObj::NetT() const { return TagValueAs<NetTool>(*this, TAG_NET_T); }
WallObjOpt* WallObj::Data() const { return TagValueAs<WallObjOpt>(*this, TAG_DATA); }

void WallObj::Rebuild() { AllocWall(); }

void WallObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  NetTool* tool = NetT();
  const WallObjOpt* data = Data();
  if (!tool || !data) return;
  const auto on = [data](int i) {
    const Tag* t = data->TagAt(i);
    return t && t->Int() != 0;
  };
  const LwScene* s = lw_scene.object;
  tool->DrawHelpers(viewport, s && (s->event.flags & 1) != 0, on(WallObjOpt::TAG_SHOW_DIST),
                    on(WallObjOpt::TAG_SHOW_ANG), false, false, true);
}

void WallObj::WriteModifier(Wrap& parent, double tolerance) {
  GObj* target = parent.IsDocNode() ? parent.GObjM() : nullptr;
  NetTool* tool = NetT();
  CSys<double> toolCs;
  // Without a document object as parent, a tool or a tool frame the boolean is skipped, but the
  // node's own step at the end still runs.
  if (target && tool && tool->CalcToolCSys(toolCs)) {
    // Node frames are all the world system here, so the object's frame is the world's.
    const CSys<double> objectCs = Wrap::CalcWrapCSys();
    GObj volumes(*target->store);
    volumes.AllocVolumesUV(true, false);
    // A separate object on the target's store, so that moving the points below leaves this wall's
    // own polygons in the tool's frame.
    GObj wall(*target->store);
    wall.polys.AddPolysNurbsUV(polys, true, true, false);
    for (int i = 0; i < wall.polys.pnts.Count(); ++i) {
      V3& p = wall.polys.pnts.pnts.items[i].pos;
      V3 world;
      toolCs.CalcPntCsToWorld(world, p);
      objectCs.CalcPntWorldToCs(p, world);
    }
    const Ucs* work = tool->WorkUcs();
    st_UV_OPTIONS none{};
    OPTIONS* o = options.object;
    wall.WriteLegacy(RtBoolOf(BoolMode()), false, Opt::FreezeErr(), 1, &volumes,
                     work ? work->cs : Wrap::CalcWrapCSys(), false, tolerance, o ? &o->uv656 : &none);
  }
  // The boolean write of the base is the one above; only the node's own step follows.
  GObj::WriteModifier(parent, tolerance);
}

void WallObj::IniObj() {
  BoolObj::IniObj();
  ConnectOptChild(*this, TAG_DATA, Opt::TAG_WALL);
  ConnectUvByName(*this, Opt::TAG_WALL_UV);
  NetTool* tool = NetT();
  WallObjOpt* data = Data();
  if (!tool || !data) return;
  ec_NetMode mode;
  mode.value = 1;
  tool->IniMode(mode);
  // The tool's depth type and depth follow the settings' height type and height, which is why
  // AllocWall asks the tool for the height.
  for (auto [mine, theirs] : {std::pair{int(CsTool::TAG_DEPTH_TYPE), int(WallObjOpt::TAG_HEIGHT_TYPE)},
                              std::pair{int(CsTool::TAG_DEPTH), int(WallObjOpt::TAG_HEIGHT)}})
    if (Tag* t = tool->TagAt(mine))
      if (Tag* o = data->TagAt(theirs)) t->ConnectOptRecur(*o);
  if (Tag* side = data->TagAt(WallObjOpt::TAG_SIDE)) tool->SetSide(*side);
  // The width setting is a size popup; the tool gets the distance inside it, tag 0, which is also
  // what the panel's Width row edits.
  if (HCell* width = TagValueAs<HCell>(data->TagAt(WallObjOpt::TAG_WIDTH)))
    if (Tag* value = width->TagAt(0)) tool->SetWidth(*value);
  // Looks up the target of the tool's side tag, so it comes after SetSide.
  if (Tag* side = CsTool::ExTagTarget(*tool, NetTool::TAG_SIDE)) tool->IniLeftCentRight(*side);
  tool->IniTangent();
  if (NumPanel* pan = TagValueAs<NumPanel>(*this, TAG_PAN)) {
    // The static rows' paths start at different classes, WallObj and CsTool among them, so the
    // objects they start from are entered as roots before the panel is filled.
    pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
    pan->AddTagsRootPath(*tool, ROOT_PATH_DATA);
    if (HCell* work = TagValueAs<HCell>(tool->TagAt(CsTool::TAG_WORK_UCS)))
      pan->AddTagsRootPath(*work, ROOT_PATH_DATA);
    if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
    pan->Ini_DynNumPan_from_StatNumPan(WallObj_GetNumPanel());
  }
}

// Lays a row of right face points and a row of left face points, joins them by quads and extrudes
// these along the tool's Z. A missing tool, a failed export, a zero width or too few points answer
// false before polys is touched.
bool WallObj::AllocWall() {
  NetTool* tool = NetT();
  const WallObjOpt* data = Data();
  if (!tool) return false;
  VectorArray<V3, double> p, tangents;
  if (!tool->ExportChainCS(p, nullptr, nullptr, &tangents)) return false;
  const double width = tool->Width();
  const int n = p.count;
  const bool closed = tool->Locked() != 0;
  // The chain is taken not to repeat its first point when closed, unlike the points given to
  // Wall::AllocWallUV, so a ring needs three.
  if (width == 0 || n < 2 || (closed && n < 3)) return false;
  const int side = tool->Side();
  const double height = tool->DepthType() == 1 ? RectTool::TagNumber(tool->TagAt(CsTool::TAG_DEPTH)) : 0;

  VectorArray<V3, double> v;
  WallOffsetVectors(p, tangents, closed, v);
  Points<double>& pts = polys.pnts;
  const int r0 = pts.Count();
  const auto flat = [](const V3& q) { return V3(q.x, q.y, 0); };
  // Side 0 keeps the chain as the right face and offsets the left, side 1 does the reverse, and
  // side 2 moves each by half the width. With width 0.2, side 2, q (1, 0) and v (0, 1), the right
  // point is (1, -0.1) and the left (1, 0.1). Another value puts both rows on the chain.
  for (int j = 0; j < n; ++j) {
    const V3& q = p.items[j];
    const V3 o = v.items[j] * width;
    pts.AddNewPoint(side == 0 ? q : side == 1 ? flat(q - o) : side == 2 ? flat(q - o / 2) : q, 4 * n);
  }
  const int l0 = pts.Count();
  for (int j = 0; j < n; ++j) {
    const V3& q = p.items[j];
    const V3 o = v.items[j] * width;
    pts.AddNewPoint(side == 0 ? flat(q + o) : side == 1 ? q : side == 2 ? flat(q + o / 2) : q, 4 * n);
  }
  // Filled before the extrusion, so the ids cover the footprint's points; SetSideMats ignores
  // point indexes past the end of the list.
  DynamicArray<int> ids;
  for (int i = 0; i < pts.Count(); ++i)
    ids.Add(i >= l0 ? Wall::kLeftId : i >= r0 ? Wall::kRightId : 0, pts.Count());
  const int quads = closed ? n : n - 1;
  // The modulo closes a ring. With n 3, r0 0 and l0 3 an open chain gives (0, 3, 4, 1) and (1, 4,
  // 5, 2); a closed one adds (2, 5, 3, 0).
  for (int k = 1; k <= quads; ++k) {
    const int quad[4] = {r0 + k - 1, l0 + k - 1, l0 + k % n, r0 + k % n};
    polys.pols.AddOwned(new Pol(pts, quad, 4), 4 * n);
  }

  if (height != 0) {
    st_UV_OPTIONS uv = UvOptionsOf(*this);
    if (uv.Active) {
      UVMapD* map = polys.uvMaps.Map(polys.uvMaps.AddEmptyMap("1", 0));
      map->AddEmptyUVPolys(polys);
    }
    // The quads went straight into pols, so the point-to-polygon table is made anew before the
    // extrusion.
    polys.ResetTopo();
    polys.topoPol.AllocPntPolI();
    ExtrudeUV(nullptr, V3(0, 0, height), 0, kTiny, &uv);
  }

  const Tag* cust = data ? data->TagAt(WallObjOpt::TAG_CUST_SURF) : nullptr;
  if (cust && cust->Int() != 0) {
    const int left = store->AddMatNameUniq("Wall Left", V3(1, 0, 0), 3);
    const int right = store->AddMatNameUniq("Wall Right", V3(0, 1, 0), 3);
    const int mid = store->AddMatNameUniq("Wall Mid", V3(0.4, 0.4, 0.4), 3);
    // A face along one row carries that side's id alone. An end cap or the footprint combines 2
    // and 8 to 10, and a face with none of the footprint's points has 0, so these take the middle
    // surface.
    Wall::SetSideMats(polys, ids, left, right, mid);
  }
  return polys.pols.count > 0;
}

// ---- the static panel ----

namespace wall_obj_detail {

void FillWallData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "WallObj", WallObj::SKEY, {{WallObj::TAG_DATA, "Data", WallObjOpt::SKEY}, {tag, name, key}});
}

void FillWallCustSurf(TagPath& p) { FillWallData(p, WallObjOpt::TAG_CUST_SURF, "CustSurf", IntCell::SKEY); }
void FillWallSide(TagPath& p) { FillWallData(p, WallObjOpt::TAG_SIDE, "Side", ec_LRC::SKEY); }
void FillWallWidth(TagPath& p) { FillWallData(p, WallObjOpt::TAG_WIDTH, "Width", PopupDistSize1D::SKEY); }
void FillWallShowDist(TagPath& p) { FillWallData(p, WallObjOpt::TAG_SHOW_DIST, "ShowDist", IntCell::SKEY); }
void FillWallShowAng(TagPath& p) { FillWallData(p, WallObjOpt::TAG_SHOW_ANG, "ShowAng", IntCell::SKEY); }
void FillWallWidthDist(TagPath& p) {
  FillPanelPath(p, "WallObj", WallObj::SKEY,
                {{WallObj::TAG_DATA, "Data", WallObjOpt::SKEY},
                 {WallObjOpt::TAG_WIDTH, "Width", PopupDistSize1D::SKEY},
                 {0, "Dist", DistCell::SKEY}});
}
// Starts at CsTool, so it resolves on the tool that IniObj enters as a root and not on the wall
// object.
void FillWallDepthType(TagPath& p) {
  FillPanelPath(p, "CsTool", CsTool::SKEY, {{CsTool::TAG_DEPTH_TYPE, "DepthType", ec_2D3D::SKEY}});
}
void FillWallDepth(TagPath& p) { FillPanelPath(p, "CsTool", CsTool::SKEY, {{CsTool::TAG_DEPTH, "Depth", DistCell::SKEY}}); }

bool WallSolid(NumPanel& panel) { return PathInt(panel, &FillWallDepthType, 0) == 1; }

}  // namespace wall_obj_detail

void DescribeWallObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace wall_obj_detail;
  const ConditionWrapper always;
  Ucs::AddSnapPanel(panel, gen, true, true);
  BoolObj::AddPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, "Wall", true);
  panel.AddBoolControl(gen, PathOf(&FillWallCustSurf), "Side Surfaces", always);
  panel.AddEnumControl(gen, PathOf(&FillWallSide), ENUM_CONTROL_INDEX, PanStrItems(3, "Left", "Right", "Center"),
                       "Side", always);
  panel.AddPopupCellControl(gen, PathOf(&FillWallWidth), "Width preset", always);
  panel.AddDblControl(gen, PathOf(&FillWallWidthDist), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Width",
                      always);
  panel.AddEnumControl(gen, PathOf(&FillWallDepthType), ENUM_CONTROL_INDEX, PanStrItems(2, "2D", "3D"), "", always);
  // Negative heights are accepted and extrude to the other side of the plane, while the width
  // above stops at 0.
  panel.AddDblControl(gen, PathOf(&FillWallDepth), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX), "Height",
                      When(&WallSolid));
  panel.AddGroup(gen, TagPath(), false, "Tool", true);
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillWallShowDist), "Show Distance", always);
  panel.AddBoolControl(gen, PathOf(&FillWallShowAng), "Show Angle", always);
  GObj::AddUvPanel(panel, gen);
}

LightWavePanel_WallObj::LightWavePanel_WallObj() {
  s_PanGenHelper gen(*this);
  DescribeWallObjPanel(*this, gen);
}

LightWavePanel_WallObj::~LightWavePanel_WallObj() {}

namespace wall_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_WallObj s_panel_WallObj;
}  // namespace wall_obj_detail

NumPanel& WallObj_GetNumPanel() { return wall_obj_detail::s_panel_WallObj; }
