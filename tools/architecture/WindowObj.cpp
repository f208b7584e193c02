/*
 * Builds a parametric window in a wall and holds what both kinds of opening share: parent choice,
 * drawing, writing, the wall cut and common panel sections. A window's refresh measures the wall
 * behind the rectangle, makes solids or curves from the preset, applies the corners and turns the
 * surfaces into polygons. The solid build also leaves drillOutline, from which AllocDrillPolys
 * makes the cutting body, so the two must run in that order. WriteModifier then subtracts that
 * body, already in world coordinates, from the target. The last part describes the window's panel
 * through tag paths and conditions.
 */
#include "tools/architecture/WindowObj.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "document/Wrap.h"
#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/Interval1D.h"
#include "geometry/surfaces/FSurf.h"
#include "host/panel/PanStrItems.h"
#include "math/Angles.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WinDoorOpt.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/architecture/WindowShape.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimObjBind.h"
#include "view/Ucs.h"

namespace window_obj_detail {

using Segs = Container<BaseSegment<double>>;
using V3 = Vec3<double>;

// Appends to what is already in out, which owns the clones. Null segments are dropped, so out can
// end up shorter than the loop.
void CopyLoop(Segs& out, const Segs& loop) {
  for (int k = 0; k < loop.count; ++k)
    if (loop.items[k]) out.AddOwned(loop.items[k]->Clone(), loop.count);
}

// The loops as one section: the first reversed or as is, the holes as is.
struct Section {
  Container<Segs> loops;
  Segs& Add() { return loops.AddEmptyM(4); }
  void AddRev(const Segs& loop) { Add().CopyRevRecur(loop); }
  void AddAsIs(const Segs& loop) { CopyLoop(Add(), loop); }
};

// Extrudes along +Z of the window's frame, from start to start + length. The wall lies between 0
// and its depth on that axis.
void ExtrudeSection(Polys& polys, const Section& s, int mat, double length, double start) {
  FSurf::Extrude(polys.surfs, polys.pnts, s.loops, V3(0, 0, 1), length, start, mat);
}

// The side a segment id stands for: 1 to 4, the corner pieces 5 to 8 counted as their side.
int SideOf(int id) {
  // Ids repeat every 9, and adding 9 before the second remainder keeps negative ids in range. Id
  // 15 gives 6 and so side 2; id -1 gives 8 and so side 4; id 9 gives 0, which is no side.
  const int s = ((id % 9) + 9) % 9;
  return s >= 5 ? s - 4 : s;
}

// A null segment still gets an entry, -1, so that positions in the list keep matching positions in
// the loop.
void SideIds(DynamicArray<int>& ids, const Segs& loop) {
  for (int k = 0; k < loop.count; ++k) ids.Add(loop.items[k] ? loop.items[k]->segId : -1, loop.count);
}

// The maximal runs of framed segments of the loop, taken as a ring.
void FramedRuns(DynamicArray<Interval1D>& runs, const WindowOpt& p, const Segs& loop) {
  // The preset decides from the side ids which segments are framed. A run can pass the end of the
  // loop and go on at its start, so its segments must be read through SegAt.
  DynamicArray<int> ids, framed;
  SideIds(ids, loop);
  p.CalcOutFrameSegI(framed, ids);
  ArrayCalcChunks(runs, framed);
}

// Wraps around the loop: with 8 segments and a run starting at 6, k = 3 gives segment 1. The loop
// must not be empty, as its count is the divisor, and the result can be null.
const BaseSegment<double>* SegAt(const Segs& loop, const Interval1D& run, int k) {
  return loop.items[(run.start + k) % loop.count];
}

// A new curve of the segments, closed or open, its points registered in the curves' store.
void AddCurve(Curs& curs, const Segs& segs, bool closed) {
  Cur& c = curs.AddEmptyCurM(4);
  CopyLoop(c.segs, segs);
  c.closed = closed;
  BaseSegment<double>::RefreshNewPnt(*curs.points, c.segs, closed);
}

void AddRunCurve(Curs& curs, const Segs& loop, const Interval1D& run) {
  // Always an open curve. When the one run covers the whole loop, callers take the closed curve
  // instead, or a gap would be left at its start.
  Segs part;
  for (int k = 0; k < run.count; ++k)
    if (const BaseSegment<double>* s = SegAt(loop, run, k)) part.AddOwned(s->Clone(), run.count);
  AddCurve(curs, part, false);
}

// True when the frame goes all the way round, so that it can be made as one ring and not as
// separate pieces.
bool OneRingRun(const DynamicArray<Interval1D>& runs, const Segs& loop) {
  return runs.count == 1 && runs.items[0].count == loop.count;
}

// White when the preset holds no colour cell at the tag.
Vec3<double> Colour(const WindowOpt& p, int tag) {
  const Vec3DCell* c = TagValueAs<Vec3DCell>(p, tag);
  return c ? c->value : V3(1, 1, 1);
}

int WindowOptIndex() {
  int scratch = 0;
  return Opt::StatTagFind910("Window", scratch);
}

}  // namespace window_obj_detail

// ---- the opening base ----

OpeningObj::OpeningObj(Elements& store) : LwGObj(store) {}
OpeningObj::~OpeningObj() { drill.ResetObj(); }

// The stored option value is used directly as the enum, and both kinds of opening share this one
// option.
ec_Suggest OpeningObj::CalcSuggestSelMethod() { return ec_Suggest(AutoParentMode("WindowAutoParent")); }

bool OpeningObj::IsSuggestValid(SSlave<Wrap>& candidate) { return IsOpeningParent(candidate); }

RectTool* OpeningObj::RecT() const { return TagValueAs<RectTool>(*this, TAG_REC_T); }
const BTool* OpeningObj::Tool() const { return RecT(); }
BTool* OpeningObj::ToolM() { return RecT(); }
HCell* OpeningObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void OpeningObj::Write() {
  store->WritePolys(polys.pols, polys.uvMaps, nullptr);
  store->WriteSurfaces(polys.surfs, polys.pnts);
  GObj::Write();
}

void OpeningObj::DrawGuides(Viewport& viewport, const HCell* data, int showDim) {
  if (RectTool* t = RecT()) t->DrawHelpers(viewport, true, OptTagInt(data, showDim, 0) != 0);
}

// A null from means that the body is already in world coordinates, as the window's is; the
// window-and-door object passes its own frame. The target's volumes and the cutter are both set up
// over the target's store, and the subtraction runs there.
void OpeningObj::CutOpening(GObj& target, const Polys& body, const CSys<double>* from, const CSys<double>& into,
                            double tolerance) {
  GObj walls(*target.store);
  walls.AllocVolumesUV(true, false);
  GObj cut(*target.store);
  // Works on a copy: the transforms below would otherwise move the opening's own body, and the
  // next cut or draw would find it in the wrong place.
  cut.polys.AddPolysNurbsUV(body, true, true, false);
  if (from) cut.polys.TransfCStoWORLD(*from);
  cut.polys.TransfWORLDtoCS(into);
  // Stays at the default frame when the tool or its work plane is missing.
  CSys<double> ucs;
  if (const RectTool* tool = RecT())
    if (const Ucs* work = tool->WorkUcs()) ucs = work->cs;
  cut.WriteLegacy(e_RTBOOL_SUB, false, 1.0, 0, &walls, ucs, false, tolerance, nullptr);
}

bool IsOpeningParent(SSlave<Wrap>& candidate) {
  // No candidate at all is acceptable. A node that is there must be an object, and one that counts
  // as built.
  Wrap* w = candidate.Obj();
  if (!w) return true;
  if (!w->IsGObj()) return false;
  const GObj* o = w->GObjM();
  return o && o->IsBuild();
}

void IniOpeningPanel(GObj& obj, int pan, RectTool& tool, NumPanel& description) {
  NumPanel* p = TagValueAs<NumPanel>(obj, pan);
  // Without a panel nothing is set up. The roots are registered before the last call, which makes
  // the live panel from the static description whose paths start at these cells.
  if (!p) return;
  p->AddTagsRootPath(obj, ROOT_PATH_DATA);
  p->AddTagsRootPath(tool, ROOT_PATH_DATA);
  if (HCell* work = TagValueAs<HCell>(tool.TagAt(CsTool::TAG_WORK_UCS))) p->AddTagsRootPath(*work, ROOT_PATH_DATA);
  int scratch = 0;
  if (Tag* parent = Opt::OptTag(Opt::StatTagFind910("WindowAutoParent", scratch)))
    if (HCell* c = TagValueAs<HCell>(parent)) p->AddTagsRootPath(*c, ROOT_PATH_DATA);
  if (g_opt.object) p->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  p->Ini_DynNumPan_from_StatNumPan(description);
}

// Sets the main switch and leaves the separate left and right ones as they are. The tag is marked
// dirty before its value is written.
void SwitchCornersOn(RectTool& tool) {
  if (RectCorn* corn = tool.Corn())
    if (Tag* on = corn->TagAt(RectCorn::TAG_ENABLED)) {
      on->Dirty();
      if (int* v = on->IntDirt()) *v = 1;
    }
}

namespace opening_obj_detail {

// The path starts at the rectangle tool and not at the opening, so one set of functions serves
// both kinds of opening; IniOpeningPanel registers the tool as a root for this.
void FillCorn(TagPath& p, int tag, const char* name) {
  FillPanelPath(p, "RectTool", RectTool::SKEY, {{RectTool::TAG_CORN, "Corn", RectCorn::SKEY}, {tag, name, IntCell::SKEY}});
}
void FillLeftCorn(TagPath& p) { FillCorn(p, RectCorn::TAG_LEFT_CORN, "LeftCorn"); }
void FillRightCorn(TagPath& p) { FillCorn(p, RectCorn::TAG_RIGHT_CORN, "RightCorn"); }
void FillCornEnabled(TagPath& p) { FillCorn(p, RectCorn::TAG_ENABLED, "Enabled"); }
void FillCornCell(TagPath& p) { FillPanelPath(p, "RectTool", RectTool::SKEY, {{RectTool::TAG_CORN, "Corn", RectCorn::SKEY}}); }

// The corner cell's own flag, set by the last build at the wall behind the opening.
bool CornerFlag(NumPanel& panel, bool left) {
  // With the main switch off neither side is offered, whatever the flags of the last build say.
  if (PathInt(panel, &FillCornEnabled, 0) == 0) return false;
  const Cell& c = panel.TagPathToCell(&FillCornCell);
  if (c.CellSKey() != RectCorn::SKEY) return false;
  const RectCorn& corn = static_cast<const RectCorn&>(c);
  return left ? corn.ShowLeftCorn : corn.ShowRightCorn;
}
bool LeftCornerFlag(NumPanel& panel) { return CornerFlag(panel, true); }
bool RightCornerFlag(NumPanel& panel) { return CornerFlag(panel, false); }

}  // namespace opening_obj_detail

void DescribeOpeningDrill(NumPanel& panel, s_PanGenHelper& gen, const OpeningPanelPaths& paths) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  panel.AddGroup(gen, TagPath(), false, "Wall", true);
  // The item order is the stored value: 0 off, 1 auto, 2 user. The conditions that compare the
  // mode with 2 rely on it.
  panel.AddEnumControl(gen, PathOf(paths.drillMode), ENUM_CONTROL_INDEX, PanStrItems(3, "Off", "Auto", "User"),
                       "Drill Mode", ConditionWrapper());
  panel.AddDblControl(gen, PathOf(paths.drillDepth), UNIT_TYPE_DIST, DblParamCell(0.0, 0.0, DBL_MAX), "Drill Depth",
                      When(paths.userDepth));
}

void DescribeOpeningSize(NumPanel& panel, s_PanGenHelper& gen, const OpeningPanelPaths& paths) {
  using namespace opening_obj_detail;
  const ConditionWrapper always;
  const DblParamCell distance(0.0, 0.0, DBL_MAX);
  AutoParentOpt::AddPanel_Choice(panel, gen);
  panel.AddSeparator(gen);
  panel.BeginHGroup(gen);
  // Each side's switch is offered only while its flag says that the wall turns a corner there;
  // WindowObj::Refresh sets these flags from the edges it finds.
  panel.AddBoolControl(gen, PathOf(&FillLeftCorn), "Left Corner", When(&LeftCornerFlag));
  panel.AddBoolControl(gen, PathOf(&FillRightCorn), "Right Corner", When(&RightCornerFlag));
  panel.EndHGroup(gen);
  panel.AddGroup(gen, TagPath(), false, "Size", true);
  panel.AddPopupCellControl(gen, PathOf(paths.sizePopup), "", always);
  panel.AddDblControl(gen, PathOf(paths.width), UNIT_TYPE_DIST, distance, "Width", always);
  panel.AddDblControl(gen, PathOf(paths.height), UNIT_TYPE_DIST, distance, "Height", always);
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(paths.showDim), "Show Dimension", always);
}

// ---- the window ----

int HeldDivisions(int n) { return std::clamp(n, 1, WindowObj::kMaxDivisions); }

// Turns the surfaces into polygons. The edge segments are renewed first, then the old topology is
// dropped and its tables are made again, since the conversion at the end works from them.
void WindowSurfToPolys(Polys& polys, int n) {
  for (int s = 0; s < polys.surfs.count; ++s)
    if (polys.surfs.items[s]) polys.surfs.items[s]->ReAllocEdgSeg();
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  polys.topoSurf.AllocPntSurfI();
  polys.topoSurf.AllocEdges();
  // The division count is clamped first, so a preset holding 0 is built with 1 and a huge one with
  // kMaxDivisions.
  polys.SurfToPolys(HeldDivisions(n));
}

WindowObj::WindowObj() { WindowObj::AllocTags(); }
// Unlike the default constructor, this one does not call AllocTags itself.
WindowObj::WindowObj(Elements& store) : OpeningObj(store) {}
WindowObj::~WindowObj() { drillOutline.Reset(); }

KELBO_CELL_KEYS_DEF(WindowObj, GObj)

namespace window_obj_rows {
constexpr s_TagRow kRows[] = {
    {"RecT", ROW_NODE, &RowCellOf<RectTool>, 0, false},
    {"Data", ROW_NODE, &RowCellOf<WindowObjOpt>, 0, false},
    {"Pan", ROW_NODE, &RowCellOf<NumPanel>, 0, false},
};
constexpr s_TagRows kTags = TagRowsAfter<WindowObj::TAG_REC_T, WindowObj::TAG_COUNT>(kRows);
}  // namespace window_obj_rows

KELBO_TAG_ROWS_OBJ_DEF(WindowObj, OpeningObj, window_obj_rows::kTags)

WindowObjOpt* WindowObj::Data() const { return TagValueAs<WindowObjOpt>(*this, TAG_DATA); }

void WindowObj::IniObj() {
  using namespace window_obj_detail;
  GObj::IniObj();
  ConnectOptChild(*this, TAG_DATA, WindowOptIndex());
  RectTool* tool = RecT();
  WindowObjOpt* data = Data();
  // Both are needed from here on; without either one the settings stay connected but no rectangle,
  // corner or panel is set up.
  if (!tool || !data) return;
  if (Tag* size = data->TagAt(WindowObjOpt::TAG_SIZE)) tool->SetSize(*size);
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  SwitchCornersOn(*tool);
  if (RectCorn* corn = tool->Corn()) {
    if (WindowOpt* preset = TagValueAs<WindowOpt>(*data, WindowObjOpt::TAG_PRESET)) {
      // Hands a tag of the preset to one setter of the corner cell and skips tags the preset
      // lacks. The corner cell thus gets the frame switches themselves, the main one and one per
      // side.
      const auto link = [&](void (RectCorn::*set)(Tag&), int tag) {
        if (Tag* t = preset->TagAt(tag)) (corn->*set)(*t);
      };
      link(&RectCorn::SetEdg, WindowOpt::TAG_OUT_FRAME);
      link(&RectCorn::SetLeftEdg, WindowOpt::TAG_OUT_FRAME_LEFT);
      link(&RectCorn::SetRightEdg, WindowOpt::TAG_OUT_FRAME_RIGHT);
      link(&RectCorn::SetDownEdg, WindowOpt::TAG_OUT_FRAME_DOWN);
      link(&RectCorn::SetUpEdg, WindowOpt::TAG_OUT_FRAME_UP);
    }
  }
  IniOpeningPanel(*this, TAG_PAN, *tool, WindowObj_GetNumPanel());
}

void WindowObj::Refresh() {
  if (!IsDirty()) return;
  RectTool* tool = RecT();
  WindowObjOpt* data = Data();
  Wrap* w = node.Obj();
  // Without a node, a tool or settings just the base refresh at the end runs, and the geometry is
  // not cleared.
  if (w && tool && data) {
    // The parent suggestion depends on drilling: it is on for any drill mode other than 0.
    RefreshSetSuggest(OptTagInt(data, WindowObjOpt::TAG_DRILL_MODE, 0) != 0);
    ResetGeom();
    const double t = tool->CalcThresh();
    tool->Refresh();
    CSys<double> T;
    const RectToolSize* size = TagValueAs<RectToolSize>(*data, WindowObjOpt::TAG_SIZE);
    const WindowOpt* preset = TagValueAs<WindowOpt>(*data, WindowObjOpt::TAG_PRESET);
    // When the rectangle has no frame yet the block is skipped, and since the geometry was reset
    // above, the window is empty until it has one.
    if (size && preset && tool->CalcToolCSys(T)) {
      GObj parent(*store);
      w->CalcParent_nvol(parent, false, 0, 1);
      WallDepthEdge edge(parent.volumes, T, *data, *size, t);
      // Stored in the corner cell because the panel reads it from there to decide whether a corner
      // switch is offered.
      if (RectCorn* corn = tool->Corn()) {
        corn->ShowLeftCorn = edge.leftValid;
        corn->ShowRightCorn = edge.rightValid;
      }
      // Must come before AllocDrillPolys, as it renews drillOutline, the outline of the cut.
      AllocWindow(*preset, *size, OptTagDbl(data, WindowObjOpt::TAG_OFFSET, 0), edge, t);
      const double width = size->Val(RectToolSize::TAG_X);
      RectCorn* corn = tool->Corn();
      // The corner work is done on the surfaces, so it has to precede their conversion into
      // polygons at the end of this block. The last argument is the side, 0 left and 1 right.
      if (corn && OptTagInt(corn, RectCorn::TAG_LEFT_CORN, 0)) edge.BuildCorners(polys, width, 0);
      if (corn && OptTagInt(corn, RectCorn::TAG_RIGHT_CORN, 0)) edge.BuildCorners(polys, width, 1);
      const int sides = preset->TagInt(WindowOpt::TAG_SIDES);
      AllocDrillPolys(edge, *tool, sides, T);
      WindowSurfToPolys(polys, sides);
    }
  }
  GObj::Refresh();
}

void WindowObj::Draw(Viewport& viewport, Scene& scene) {
  GObj::Draw(viewport, scene);
  DrawGuides(viewport, Data(), WindowObjOpt::TAG_SHOW_DIM);
}

void WindowObj::Write() {
  // Curves are this class's own addition; the base then writes the polygons and surfaces, so a
  // window of either geometry type goes through the same call.
  store->WriteCurs(curs.curves, *curs.points, nullptr);
  OpeningObj::Write();
}

void WindowObj::WriteModifier(Wrap& wrap, double tolerance) {
  RectTool* tool = RecT();
  if ((wrap.kind == 3 || wrap.kind == 4) && drill.object && tool) {
    GObj* p = wrap.GObjM();
    CSys<double> C;
    // AllocDrillPolys has already moved the body into world coordinates and made polygons of it,
    // so no source frame is passed, and a body without polygons cuts nothing.
    if (p && p->CalcObjCSys(C) && tool->X() > tolerance && tool->Y() > tolerance && drill.object->pols.count > 0)
      CutOpening(*p, *drill.object, nullptr, C, tolerance);
  }
  GObj::WriteModifier(wrap, tolerance);
}

// Types 1 and 2 give solids, 0 gives curves, and any other value leaves the window empty. The
// result is 0 in every case, so it tells a caller nothing about success.
int WindowObj::AllocWindow(const WindowOpt& preset, const RectToolSize& size, double offset,
                           const WallDepthEdge& edge, double tolerance) {
  // A curves window keeping the outline of its last surface build would go on cutting its wall.
  drillOutline.Reset();
  const WindowShapeOpt* shapeOpt = preset.Shape();
  if (!shapeOpt) return 0;
  const WindowShape shape(*shapeOpt, size, preset.CalcDrifts());
  const int geom = preset.TagInt(WindowOpt::TAG_GEOM_TYPE);
  if (geom == 1 || geom == 2)
    AllocSolids(preset, edge, offset, tolerance, shape);
  else if (geom == 0)
    AllocCurves(preset, edge, tolerance, shape);
  return 0;
}

void WindowObj::OuterLoops(const WindowOpt& p, const WindowShape& shape, double tolerance, Segs& outer,
                           Container<Segs>& inner) {
  // With the outer frame off, outer stays empty, and with the inner frame off so does inner. The
  // callers rely on this when they test counts.
  if (p.IsOutFrame())
    shape.CalcOuterLoop(outer, p.TagDbl(WindowOpt::TAG_OUT_FRAME_SIZE), p.TagInt(WindowOpt::TAG_OUT_FRAME_LEFT),
                        p.TagInt(WindowOpt::TAG_OUT_FRAME_RIGHT), p.TagInt(WindowOpt::TAG_OUT_FRAME_DOWN),
                        p.TagInt(WindowOpt::TAG_OUT_FRAME_UP), tolerance);
  if (p.TagInt(WindowOpt::TAG_IN_FRAME)) shape.CalcInnerLoops(inner, p.TagDbl(WindowOpt::TAG_IN_FRAME_SIZE), tolerance);
}

void WindowObj::AllocSolids(const WindowOpt& p, const WallDepthEdge& edge, double o, double tolerance,
                            const WindowShape& shape) {
  using namespace window_obj_detail;
  Segs outer;
  Container<Segs> inner;
  OuterLoops(p, shape, tolerance, outer, inner);
  const double d = edge.depth;
  const double m = p.CalcMaxThick();
  // The middle plane on which the glass and the inner frame are centred. With a greatest thickness
  // of 0.1 and an offset of 0.02 it lies at 0.07, so glass 0.01 thick reaches from 0.065 to 0.075.
  const double c = 0.5 * m + o;
  // Both stay at -1 when the preset asks for no separate glass and frame surfaces, and the
  // extrusions are then made without a material of their own.
  int glassMat = -1, frameMat = -1;
  if (p.TagInt(WindowOpt::TAG_MATERIALS)) {
    glassMat = store->AddMatNameUniq("Window Glass", Colour(p, WindowOpt::TAG_GLASS_MAT), 2);
    frameMat = store->AddMatNameUniq("Window Frame", Colour(p, WindowOpt::TAG_FRAME_MAT), 2);
  }
  // Loop 0 of the shape is the outline of the whole window; the loops after it are the single
  // panes.
  const bool hasLoops = shape.loops.count > 0;
  const Segs* outline = hasLoops ? shape.loops.items[0] : nullptr;

  if (p.TagInt(WindowOpt::TAG_GLASS)) {
    const double g = p.TagDbl(WindowOpt::TAG_GLASS_THICK);
    const bool framed = p.TagInt(WindowOpt::TAG_IN_FRAME) != 0;
    const Container<Segs>& panes = framed ? inner : shape.loops;
    // With an inner frame the panes are the holes in that frame, counted from 0. Without one they
    // are the shape's own loops, and loop 0 is skipped because it would put one sheet of glass
    // over the whole window.
    for (int k = framed ? 0 : 1; k < panes.count; ++k) {
      Section s;
      s.AddRev(*panes.items[k]);
      ExtrudeSection(polys, s, glassMat, g, c - 0.5 * g);
    }
  }

  if (p.TagInt(WindowOpt::TAG_IN_FRAME) && hasLoops) {
    const double depth = p.TagDbl(WindowOpt::TAG_IN_FRAME_DEPTH);
    // One section: the outline with the pane openings as holes. Its depth is centred on the same
    // plane as the glass.
    Section s;
    s.AddRev(*outline);
    for (int k = 0; k < inner.count; ++k) s.AddAsIs(*inner.items[k]);
    ExtrudeSection(polys, s, frameMat, depth, c - 0.5 * depth);
  }

  if (p.IsOutFrame() && hasLoops) {
    const double depth = p.TagDbl(WindowOpt::TAG_OUT_FRAME_DEPTH);
    const bool fromWall = p.TagInt(WindowOpt::TAG_OUT_FRAME_DEPTH_FROM) == 1;
    // Measured from the wall, the frame stands out by its depth on both sides: a depth of 0.05 and
    // a wall of 0.3 give 0.4. Otherwise the length is the depth alone.
    const double length = fromWall ? 2 * depth + d : depth;
    const double start = p.CalcOutFrameDrift(o);
    // The frame fills the band between the outer loop and the window outline, so the framed runs
    // of both are needed.
    DynamicArray<Interval1D> outerRuns, lineRuns;
    FramedRuns(outerRuns, p, outer);
    FramedRuns(lineRuns, p, *outline);
    // Framed all round: a single ring with the window outline as its hole.
    if (OneRingRun(outerRuns, outer)) {
      Section s;
      s.AddRev(outer);
      s.AddAsIs(*outline);
      ExtrudeSection(polys, s, frameMat, length, start);
    } else {
      // With a side left unframed the band is open, so every outer run becomes a closed section of
      // its own: back along the outer run, then forward along the matching outline run.
      for (int r = 0; r < outerRuns.count; ++r) {
        const Interval1D& run = outerRuns.items[r];
        Section s;
        Segs& loop = s.Add();
        // Walked from the last segment to the first with each clone reversed, so that the pieces
        // join end to end in the opposite direction.
        for (int k = run.count - 1; k >= 0; --k)
          if (const BaseSegment<double>* seg = SegAt(outer, run, k)) {
            BaseSegment<double>* rev = seg->Clone();
            rev->Reverse();
            loop.AddOwned(rev, run.count);
          }
        // The run's first segment names its side, by which its partner on the window outline is
        // found.
        const BaseSegment<double>* first = SegAt(outer, run, 0);
        const int side = first ? SideOf(first->segId) : -1;
        for (int q = 0; q < lineRuns.count; ++q) {
          const Interval1D& line = lineRuns.items[q];
          const BaseSegment<double>* lf = SegAt(*outline, line, 0);
          // Corner pieces count as their side, so an outer run starting at id 6 pairs with an
          // outline run starting at id 2. The first match is taken and the search stops there.
          if (!lf || SideOf(lf->segId) != side) continue;
          for (int k = 0; k < line.count; ++k)
            if (const BaseSegment<double>* seg = SegAt(*outline, line, k)) loop.AddOwned(seg->Clone(), line.count);
          break;
        }
        ExtrudeSection(polys, s, frameMat, length, start);
      }
    }
  }

  if (p.TagInt(WindowOpt::TAG_SILL)) {
    Segs profile;
    shape.CalcSill(profile, p, edge, true);
    if (profile.count > 0) {
      const double sd = p.TagDbl(WindowOpt::TAG_SILL_DEPTH);
      const bool fromWall = p.TagInt(WindowOpt::TAG_SILL_DEPTH_FROM) == 1;
      Section s;
      s.AddRev(profile);
      // From the wall the sill passes both faces by its depth: a wall of 0.3 and a depth of 0.05
      // give -0.05 to 0.35. From the window it does the same around the greatest thickness: 0.1
      // thick at offset 0.02 gives -0.03 to 0.17.
      ExtrudeSection(polys, s, frameMat, fromWall ? 2 * sd + d : m + 2 * sd, fromWall ? -sd : o - sd);
    }
  }

  // The opening must take in the outer frame where there is one, so its loop comes before the
  // plain window outline.
  if (p.IsOutFrame() && outer.count > 0)
    drillOutline.CopyRevRecur(outer);
  else if (hasLoops)
    drillOutline.CopyRevRecur(*outline);
  if (drillOutline.count > 0) {
    // Lowers the bottom by the sill's height, so that the opening has room for the sill below the
    // window.
    if (p.TagInt(WindowOpt::TAG_SILL)) WindowShape::OffsetDownSeg(drillOutline, p.TagDbl(WindowOpt::TAG_SILL_HEIGHT));
    BaseSegment<double>::ReduceLines(drillOutline, nullptr, true, kDeg1);
  }
}

// Draws lines in place of solids and never fills drillOutline, so a curves window makes no opening
// in its wall.
void WindowObj::AllocCurves(const WindowOpt& p, const WallDepthEdge& edge, double tolerance,
                            const WindowShape& shape) {
  using namespace window_obj_detail;
  Segs outer;
  Container<Segs> inner;
  OuterLoops(p, shape, tolerance, outer, inner);
  const bool inFrame = p.TagInt(WindowOpt::TAG_IN_FRAME) != 0;
  if (p.IsOutFrame() || inFrame) {
    if (shape.loops.count > 0) AddCurve(curs, *shape.loops.items[0], true);
    if (inFrame) {
      for (int k = 0; k < inner.count; ++k) AddCurve(curs, *inner.items[k], true);
    } else {
      // Row 0 is left out as part of the outline. The last row is a divider when a shaped top sits
      // above it, and otherwise the upper edge. With 3 rows, a top gives rows 1 and 2, no top just
      // row 1.
      const int lastRow = shape.top.count > 0 ? shape.rows.count : shape.rows.count - 1;
      for (int k = 1; k < lastRow; ++k) AddCurve(curs, *shape.rows.items[k], false);
      // The first and last columns lie on the outline, which has been drawn already; 3 columns
      // leave just the middle one.
      for (int k = 1; k + 1 < shape.columns.count; ++k) AddCurve(curs, *shape.columns.items[k], false);
    }
    if (p.IsOutFrame()) {
      DynamicArray<Interval1D> runs;
      FramedRuns(runs, p, outer);
      // A frame that goes all round becomes one closed curve; otherwise each run is an open one.
      if (OneRingRun(runs, outer))
        AddCurve(curs, outer, true);
      else
        for (int r = 0; r < runs.count; ++r) AddRunCurve(curs, outer, runs.items[r]);
    }
  } else {
    // With no frame there is no closed outline, so the complete grid is drawn, border lines
    // included, and the top and sides are added where the shape has them.
    for (int k = 0; k < shape.rows.count; ++k) AddCurve(curs, *shape.rows.items[k], false);
    for (int k = 0; k < shape.columns.count; ++k) AddCurve(curs, *shape.columns.items[k], false);
    if (shape.top.count > 0) AddCurve(curs, shape.top, false);
    if (shape.rightSide.count > 0) AddCurve(curs, shape.rightSide, false);
    if (shape.leftSide.count > 0) AddCurve(curs, shape.leftSide, false);
  }
  if (p.TagInt(WindowOpt::TAG_SILL)) {
    Segs profile;
    shape.CalcSill(profile, p, edge, false);
    if (profile.count > 0) AddCurve(curs, profile, false);
  }
}

bool WindowObj::AllocDrillPolys(const WallDepthEdge& edge, RectTool& tool, int divisions, const CSys<double>& frame) {
  using namespace window_obj_detail;
  drill.ResetObj();
  const double d = edge.depth;
  // No body without an outline, as for a curves window, or with a wall depth of 0. The old body is
  // already gone by then, so nothing outdated can cut.
  if (drillOutline.count == 0 || d == 0) return false;
  drill.object = new Polys(*store);
  Polys& body = *drill.object;
  Section s;
  s.AddAsIs(drillOutline);
  // Reaches a tenth of the depth beyond both wall faces, as faces that coincide make a subtraction
  // unreliable. For a depth of 0.3 the start lies at -0.03 and the negative length against -Z
  // carries it to 0.33.
  FSurf::Extrude(body.surfs, body.pnts, s.loops, V3(0, 0, -1), -1.2 * d, 0.1 * d, -1);
  const double width = tool.X();
  RectCorn* corn = tool.Corn();
  // The corners are worked out in the rectangle's own frame, where the width is measured, so they
  // must come before the move into world coordinates.
  if (corn && OptTagInt(corn, RectCorn::TAG_LEFT_CORN, 0)) edge.BuildCorners(body, width, 0);
  if (corn && OptTagInt(corn, RectCorn::TAG_RIGHT_CORN, 0)) edge.BuildCorners(body, width, 1);
  body.TransfCStoWORLD(frame);
  WindowSurfToPolys(body, divisions);
  return true;
}

// ---- the static panel ----

namespace window_obj_detail {

constexpr unsigned long long kDistKey = DistCell::SKEY;
constexpr unsigned long long kIntKey = IntCell::SKEY;

// Each step of a path gives the tag, its name and the key of the cell type expected there, so a
// setting whose cell type changes must be changed here as well.
void FillData(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "WindowObj", WindowObj::SKEY, {{WindowObj::TAG_DATA, "Data", WindowObjOpt::SKEY}, {tag, name, key}});
}
void FillPreset(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "WindowObj", WindowObj::SKEY,
                {{WindowObj::TAG_DATA, "Data", WindowObjOpt::SKEY},
                 {WindowObjOpt::TAG_PRESET, "Preset", PopupWindowOpt::SKEY},
                 {tag, name, key}});
}
// One level deeper than the preset paths: the counts and the top belong to the shape cell inside
// the preset.
void FillShape(TagPath& p, int tag, const char* name, unsigned long long key) {
  FillPanelPath(p, "WindowObj", WindowObj::SKEY,
                {{WindowObj::TAG_DATA, "Data", WindowObjOpt::SKEY},
                 {WindowObjOpt::TAG_PRESET, "Preset", PopupWindowOpt::SKEY},
                 {WindowOpt::TAG_WINDOW_SHAPE, "WindowShape", WindowShapeOpt::SKEY},
                 {tag, name, key}});
}
void FillSize(TagPath& p, int tag, const char* name) {
  FillPanelPath(p, "WindowObj", WindowObj::SKEY,
                {{WindowObj::TAG_DATA, "Data", WindowObjOpt::SKEY},
                 {WindowObjOpt::TAG_SIZE, "Size", PopupRectToolSize::SKEY},
                 {tag, name, kDistKey}});
}

void FillDrillMode(TagPath& p) { FillData(p, WindowObjOpt::TAG_DRILL_MODE, "DrillMode", ec_DrillMode::SKEY); }
void FillDrillDepth(TagPath& p) { FillData(p, WindowObjOpt::TAG_DRILL_DEPTH, "DrillDepth", kDistKey); }
void FillOffset(TagPath& p) { FillData(p, WindowObjOpt::TAG_OFFSET, "Offset", DblCell::SKEY); }
void FillSizePopup(TagPath& p) { FillData(p, WindowObjOpt::TAG_SIZE, "Size", PopupRectToolSize::SKEY); }
void FillShowDim(TagPath& p) { FillData(p, WindowObjOpt::TAG_SHOW_DIM, "ShowDim", kIntKey); }
void FillPresetPopup(TagPath& p) { FillData(p, WindowObjOpt::TAG_PRESET, "Preset", PopupWindowOpt::SKEY); }
void FillWidth(TagPath& p) { FillSize(p, RectToolSize::TAG_X, "X"); }
void FillHeight(TagPath& p) { FillSize(p, RectToolSize::TAG_Y, "Y"); }
void FillGeomType(TagPath& p) { FillPreset(p, WindowOpt::TAG_GEOM_TYPE, "GeomType", ec_WinGeom::SKEY); }
void FillSides(TagPath& p) { FillPreset(p, WindowOpt::TAG_SIDES, "Sides", kIntKey); }
void FillMaterials(TagPath& p) { FillPreset(p, WindowOpt::TAG_MATERIALS, "Materials", kIntKey); }
void FillGlass(TagPath& p) { FillPreset(p, WindowOpt::TAG_GLASS, "Glass", kIntKey); }
void FillGlassThick(TagPath& p) { FillPreset(p, WindowOpt::TAG_GLASS_THICK, "GlassThick", kDistKey); }
void FillInFrame(TagPath& p) { FillPreset(p, WindowOpt::TAG_IN_FRAME, "InFrame", kIntKey); }
void FillInFrameSize(TagPath& p) { FillPreset(p, WindowOpt::TAG_IN_FRAME_SIZE, "InFrameSize", kDistKey); }
void FillInFrameDepth(TagPath& p) { FillPreset(p, WindowOpt::TAG_IN_FRAME_DEPTH, "InFrameDepth", kDistKey); }
void FillOutFrame(TagPath& p) { FillPreset(p, WindowOpt::TAG_OUT_FRAME, "OutFrame", kIntKey); }
void FillOutFrameSize(TagPath& p) { FillPreset(p, WindowOpt::TAG_OUT_FRAME_SIZE, "OutFrameSize", kDistKey); }
void FillOutFrameDepth(TagPath& p) { FillPreset(p, WindowOpt::TAG_OUT_FRAME_DEPTH, "OutFrameDepth", kDistKey); }
void FillOutFrameFrom(TagPath& p) {
  FillPreset(p, WindowOpt::TAG_OUT_FRAME_DEPTH_FROM, "OutFrameDepthFrom", ec_WinAlign::SKEY);
}
void FillSill(TagPath& p) { FillPreset(p, WindowOpt::TAG_SILL, "Sill", kIntKey); }
void FillSillHeight(TagPath& p) { FillPreset(p, WindowOpt::TAG_SILL_HEIGHT, "SillHeight", kDistKey); }
void FillSillExtend(TagPath& p) { FillPreset(p, WindowOpt::TAG_SILL_EXTEND, "SillExtend", kDistKey); }
void FillSillDepth(TagPath& p) { FillPreset(p, WindowOpt::TAG_SILL_DEPTH, "SillDepth", kDistKey); }
void FillSillFrom(TagPath& p) { FillPreset(p, WindowOpt::TAG_SILL_DEPTH_FROM, "SillDepthFrom", ec_WinAlign::SKEY); }
void FillHCount(TagPath& p) { FillShape(p, WindowShapeOpt::TAG_H_COUNT, "HCount", kIntKey); }
void FillVCount(TagPath& p) { FillShape(p, WindowShapeOpt::TAG_V_COUNT, "VCount", kIntKey); }
void FillTopType(TagPath& p) { FillShape(p, WindowShapeOpt::TAG_TOP_TYPE, "TopType", ec_WindowTopType::SKEY); }
void FillTopSlope(TagPath& p) { FillShape(p, WindowShapeOpt::TAG_TOP_SLOPE, "TopSlope", AngleCell::SKEY); }

bool On(NumPanel& panel, void (*fill)(TagPath&)) { return PathInt(panel, fill, 0) != 0; }
// Any geometry type but 0, thus the solid ones. Depths and glass mean nothing to a window drawn as
// curves.
bool Surfaces(NumPanel& panel) { return On(panel, &FillGeomType); }

bool CondA(NumPanel& panel) { return PathInt(panel, &FillDrillMode, 0) == 2; }
// The vertical count is offered for a flat top or for more than one horizontal division; a shaped
// top with a horizontal count of 1 turns it off.
bool CondD(NumPanel& panel) { return PathInt(panel, &FillTopType, 0) == 0 || PathInt(panel, &FillHCount, 0) > 1; }
bool CondE(NumPanel& panel) { return PathInt(panel, &FillTopType, 0) != 0; }
bool CondG(NumPanel& panel) { return Surfaces(panel) && On(panel, &FillGlass); }
bool CondH(NumPanel& panel) { return On(panel, &FillInFrame); }
bool CondI(NumPanel& panel) { return On(panel, &FillInFrame) && Surfaces(panel); }
// The outer frame's size needs solids as well, whereas the inner frame's size is offered for
// curves too and just its depth needs solids.
bool CondJ(NumPanel& panel) { return On(panel, &FillOutFrame) && Surfaces(panel); }
bool CondK(NumPanel& panel) { return On(panel, &FillSill); }
bool CondL(NumPanel& panel) { return On(panel, &FillSill) && Surfaces(panel); }

}  // namespace window_obj_detail

void DescribeWindowObjPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace window_obj_detail;
  const ConditionWrapper always;
  const DblParamCell distance(0.0, 0.0, DBL_MAX);
  // "Wall" is item 1, the value AllocSolids compares with when it measures a frame or sill depth
  // from the wall.
  const PanStrItems align(2, "Window", "Wall");
  const OpeningPanelPaths paths{&FillDrillMode, &FillDrillDepth, &CondA, &FillSizePopup,
                                &FillWidth,     &FillHeight,     &FillShowDim};
  DescribeOpeningDrill(panel, gen, paths);
  // Negative values are allowed, so the window can be moved along the depth axis in either
  // direction.
  panel.AddDblControl(gen, PathOf(&FillOffset), UNIT_TYPE_DIST, DblParamCell(0.0, -DBL_MAX, DBL_MAX),
                      "Window Offset", always);
  DescribeOpeningSize(panel, gen, paths);
  panel.AddGroup(gen, TagPath(), false, "Window", true);
  panel.AddPopupCellControl(gen, PathOf(&FillPresetPopup), "", always);
  panel.AddSeparator(gen);
  // The field sets a lower limit of 2 and practically no upper one; the cap is applied at build
  // time by HeldDivisions.
  panel.AddIntControl(gen, PathOf(&FillSides), IntParamCell(0, 2, INT_MAX), "Sides per Seg", always);
  panel.AddBoolControl(gen, PathOf(&FillMaterials), "Glass-Frame Surfaces", always);
  panel.AddSeparator(gen);
  panel.AddIntControl(gen, PathOf(&FillHCount), IntParamCell(0, 1, 16), "H Count", always);
  panel.AddIntControl(gen, PathOf(&FillVCount), IntParamCell(0, 1, 16), "V Count", When(&CondD));
  // The item order is the stored value. "Flat" has to stay first, because the conditions for the
  // vertical count and the slope take 0 as flat.
  panel.AddComboControl(gen, PathOf(&FillTopType),
                        PanStrItems(7, "Flat", "Triangle", "Arch", "Triangle Right", "Triangle Left", "Arch Right",
                                    "Arch Left"),
                        "Top", always);
  // Limited to between 0 and a right angle, and offered just for tops that are not flat.
  panel.AddDblControl(gen, PathOf(&FillTopSlope), UNIT_TYPE_ANGLE, DblParamCell(0.0, 0.0, kHalfPi), "Top Slope",
                      When(&CondE));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillGlass), "Glass", When(&Surfaces));
  panel.AddDblControl(gen, PathOf(&FillGlassThick), UNIT_TYPE_DIST, distance, "Thickness", When(&CondG));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillInFrame), "Inner Frame", always);
  panel.AddDblControl(gen, PathOf(&FillInFrameSize), UNIT_TYPE_DIST, distance, "Size", When(&CondH));
  panel.AddDblControl(gen, PathOf(&FillInFrameDepth), UNIT_TYPE_DIST, distance, "Depth", When(&CondI));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillOutFrame), "Outer Frame", always);
  panel.AddDblControl(gen, PathOf(&FillOutFrameSize), UNIT_TYPE_DIST, distance, "Size", When(&CondJ));
  panel.AddDblControl(gen, PathOf(&FillOutFrameDepth), UNIT_TYPE_DIST, distance, "Depth", When(&CondJ));
  panel.AddEnumControl(gen, PathOf(&FillOutFrameFrom), ENUM_CONTROL_INDEX, align, "Depth From", When(&CondJ));
  panel.AddSeparator(gen);
  panel.AddBoolControl(gen, PathOf(&FillSill), "Sill", always);
  panel.AddDblControl(gen, PathOf(&FillSillHeight), UNIT_TYPE_DIST, distance, "Height", When(&CondK));
  panel.AddDblControl(gen, PathOf(&FillSillExtend), UNIT_TYPE_DIST, distance, "Side Extend", When(&CondK));
  panel.AddDblControl(gen, PathOf(&FillSillDepth), UNIT_TYPE_DIST, distance, "Depth", When(&CondL));
  panel.AddEnumControl(gen, PathOf(&FillSillFrom), ENUM_CONTROL_INDEX, align, "Depth From", When(&CondL));
}

LightWavePanel_WindowObj::LightWavePanel_WindowObj() {
  s_PanGenHelper gen(*this);
  DescribeWindowObjPanel(*this, gen);
}

LightWavePanel_WindowObj::~LightWavePanel_WindowObj() {}

namespace window_obj_detail {
// Built when the library loads, gone when it unloads.
LightWavePanel_WindowObj s_panel_WindowObj;
}  // namespace window_obj_detail

// A static of this source file, so other files' static initialisers must not rely on it being
// built yet.
NumPanel& WindowObj_GetNumPanel() { return window_obj_detail::s_panel_WindowObj; }
