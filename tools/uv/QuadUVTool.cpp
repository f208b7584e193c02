/*
 * Grows a grid of quads from a clicked polygon and lays UVs over it. The click starts a grid of
 * one cell; side buttons set integer tags, which Refresh turns into calls of _expandGrid and then
 * clears. On a read, ReadStores compares the grid with the new mesh and resets the tool if they no
 * longer agree. BuildQuadUV then maps a copy of the mesh and writes back the mapped polygons.
 * Cells hold polygon and point indices, so the grid is usable only with a mesh that passes
 * GridNamesMesh.
 */
#include "tools/uv/QuadUVTool.h"

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/framework/CsToolModes.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"
#include "view/Viewport.h"
#include "view/WrapPick.h"

namespace quad_tool_detail {
// The index is the side, and the order must match the tags, which are reached as TAG_BUTT_S_VAL0 +
// s and TAG_BUTT_D_VAL0 + s.
const char* const kStepTags[4] = {"butt_s_val0", "butt_s_val1", "butt_s_val2", "butt_s_val3"};
const char* const kFillTags[4] = {"butt_d_val0", "butt_d_val1", "butt_d_val2", "butt_d_val3"};
const char* const kStepLabels[4] = {"%qs0", "%qs1", "%qs2", "%qs3"};
const char* const kFillLabels[4] = {"%qd0", "%qd1", "%qd2", "%qd3"};
// Button cells (row, column) of the single-step and the repeat button of each side.
const int kStepCell[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
// Sides 0, 1, 2, 3 lie above, right, below and left, with the repeat button one cell further out
// than the step button. _expandGrid numbers its sides in the same order.
const int kFillCell[4][2] = {{-2, 0}, {0, 2}, {2, 0}, {0, -2}};

void SetInt(Tag* t, int value) {
  if (int* v = t ? t->IntDirt() : nullptr) *v = value;
}
}  // namespace quad_tool_detail

// The tags come first, because each button is bound to one of them.
QuadTool::QuadTool() {
  AllocTags();
  CreateSideButtons();
}

QuadTool::~QuadTool() {}

Cell* QuadTool::Create() { return new QuadTool(); }
unsigned long long QuadTool::BaseCellSKeyStat() { return CsTool::SKEY; }
unsigned long long QuadTool::BaseCellSKey() const { return CsTool::SKEY; }
unsigned long long QuadTool::CellSKey() const { return SKEY; }
const char* QuadTool::CellName() const { return "QuadTool"; }

// Adds only the tags that are still absent, so a repeated call changes nothing and a partly filled
// list is completed. A tag's place in the list is its TAG_ number, so the order of adding is
// fixed: base tags, Mode, four step tags, four repeat tags.
void QuadTool::AllocTags() {
  using namespace quad_tool_detail;
  if (tags.count < TAG_COUNT) CsTool::AllocTags();
  if (tags.count >= TAG_COUNT_QUAD) return;
  if (tags.count == TAG_MODE) {
    auto* mode = new ec_TQuadMode();
    mode->value = 0;
    AddTag("Mode", mode);
  }
  for (int i = tags.count; i < TAG_COUNT_QUAD; ++i) {
    auto* v = new IntCell();
    v->Ini(0);
    AddTag(i < TAG_BUTT_D_VAL0 ? kStepTags[i - TAG_BUTT_S_VAL0] : kFillTags[i - TAG_BUTT_D_VAL0], v);
  }
}

void QuadTool::DefaultTags() {
  using quad_tool_detail::SetInt;
  for (int s = 3; s >= 0; --s) SetInt(TagAt(TAG_BUTT_D_VAL0 + s), 0);
  for (int s = 3; s >= 0; --s) SetInt(TagAt(TAG_BUTT_S_VAL0 + s), 0);
  SetInt(TagAt(TAG_MODE), 0);
  CsTool::DefaultTags();
}

void QuadTool::CreateSideButtons() {
  using namespace quad_tool_detail;
  for (int s = 0; s < 4; ++s) {
    Tag* step = TagAt(TAG_BUTT_S_VAL0 + s);
    Tag* fill = TagAt(TAG_BUTT_D_VAL0 + s);
    if (!step || !fill) return;
    stepBut[s] = AddBToolButton(kStepCell[s][0], kStepCell[s][1], 0, 0, 0, kStepLabels[s], *step);
    fillBut[s] = AddBToolButton(kFillCell[s][0], kFillCell[s][1], 0, 0, 0, kFillLabels[s], *fill);
    for (SSlave<UcsBut>* b : {&stepBut[s], &fillBut[s]})
      if (UcsBut* u = b->Obj()) {
        // The button keeps a pointer to the member array, so the frames that StartGrid computes
        // later reach it without another call. It stays hidden until Refresh finds that its side
        // can grow.
        u->frame = &sideCSys[s];
        u->shown = false;
      }
  }
}

// Null without a picked polygon. A non-null result therefore also tells callers that WorkUcs and
// its pick exist.
GObj* QuadTool::PickObj() const {
  const Ucs* w = WorkUcs();
  return w && w->IsPickPol() ? w->pick.object->obj.Obj() : nullptr;
}

void QuadTool::FreeGrid() {
  FreeContainer2D(grid.grid, grid.nU, grid.nV);
  grid.grid = nullptr;
}

// Checks that each cell still describes its polygon: pnts holds the point indices and polPnts
// their places in the polygon. For a polygon 7, 8, 12, 11 a cell with points 8, 12, 11, 7 needs
// the places 1, 2, 3, 0. An empty grid passes, so callers that need cells test the size
// themselves.
bool QuadTool::GridNamesMesh(const Polys& mesh) const {
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v) {
      const QuadPolygon<double>* q = grid.grid[u][v];
      if (!q) return false;
      const int i = q->polI;
      if (i < 0 || i >= mesh.pols.count || !mesh.pols.items[i]) return false;
      const DynamicArray<int>& pts = mesh.pols.items[i]->points;
      if (q->pnts.count != pts.count || q->polPnts.count != pts.count) return false;
      for (int k = 0; k < pts.count; ++k) {
        const int at = q->polPnts.items[k];
        if (at < 0 || at >= pts.count || pts.items[at] != q->pnts.items[k]) return false;
      }
    }
  return true;
}

// Gives the work plane in the picked object's coordinates, in which the mesh points are stored. An
// object without a system of its own uses world coordinates, so the plane is copied. Without a
// work plane csys is left untouched.
void QuadTool::PickPolCSys(CSys<double>& csys) const {
  const Ucs* w = WorkUcs();
  if (!w) return;
  const CSys<double>* objCs = w->pick.object ? w->pick.object->cs.object : nullptr;
  if (objCs)
    objCs->CalcCSysWorldToCs(csys, w->cs);
  else
    csys = w->cs;
}

// The base handles the click first, because StartGrid reads the pick from the work plane.
void QuadTool::FirstMouseClick(BEvent& e, Scene& scene) {
  CsTool::FirstMouseClick(e, scene);
  StartGrid();
}

void QuadTool::StartGrid() {
  const Ucs* w = WorkUcs();
  if (!w || !w->IsPickPol()) return;
  // The phase is set before the grid is built, so the tool counts as started even if the polygon
  // cannot be used as a quad and the grid is freed again.
  SetPhase(1);
  FreeGrid();
  grid.grid = AllocContainer2D<QuadPolygon<double>>(grid.nU, grid.nV, 1, 1);
  if (!grid.grid) return;
  CSys<double> csys;
  PickPolCSys(csys);
  GObj* o = PickObj();
  const int polygon = w->pick.object->pick.object->ItemI();
  const Tag* mode = TagAt(TAG_MODE);
  QuadPolygon<double>& first = *grid.grid[0][0];
  if (!o || polygon < 0 || polygon >= o->polys.pols.count || !o->polys.pols.items[polygon] ||
      !o->polys.CalcQPol(first, csys, polygon, mode ? mode->Int() : 0, nullptr, nullptr)) {
    FreeGrid();
    return;
  }
  const CSys<double>* objCs = w->pick.object->cs.object;
  for (int s = 0; s < 4; ++s) {
    // The frame is calculated in object coordinates and then taken to the world in place, as the
    // buttons stand in world space.
    first.CalculateEdgButtonCSYS(sideCSys[s], o->polys.pnts, csys.K, s);
    if (objCs) objCs->CalcCSysCsToWorld(sideCSys[s], sideCSys[s]);
  }
}

// Adds rows of neighbouring quads at one side and returns how many. With apply false it only
// probes, giving 1 if a row would fit and 0 if not, and leaves the grid alone.
int QuadTool::_expandGrid(int side, int repeat, bool apply) {
  GObj* o = PickObj();
  if (!o || grid.nU <= 0 || grid.nV <= 0) return 0;
  Polys& mesh = o->polys;
  // The point-to-polygon lists are built on first use; the search for neighbours needs them.
  if (!mesh.topoPol.IsAlloc()) mesh.topoPol.AllocPntPolI();
  // Brings any side into 0 to 3: -1 becomes 3 and 5 becomes 1.
  side = ((side + 4) % 4 + 4) % 4;
  const Tag* modeTag = TagAt(TAG_MODE);
  const int mode = modeTag ? modeTag->Int() : 0;
  int added = 0;
  for (;;) {
    const bool alongU = side == 0 || side == 2;
    const int n = alongU ? grid.nU : grid.nV;
    // The new row is gathered apart from the grid and inserted only when complete, so a failure
    // halfway leaves the grid rectangular.
    Container<QuadPolygon<double>> fresh(n);
    bool ok = true;
    for (int k = 0; k < n && ok; ++k) {
      // Picks the border cell whose neighbour is wanted. In a grid of 3 by 2, side 2 starts from
      // (0,1), (1,1) and (2,1), and its new row makes the grid 3 by 3.
      const int u = alongU ? k : (side == 1 ? grid.nU - 1 : 0);
      const int v = alongU ? (side == 0 ? 0 : grid.nV - 1) : k;
      ok = mesh.CalculateAdjacentQPol(*fresh.items[k], *grid.grid[u][v], grid, side, mode);
      // Two border cells may lead to the same polygon, for instance around a corner; such a row is
      // refused, since one polygon cannot fill two cells.
      for (int j = 0; j < k && ok; ++j) ok = fresh.items[j]->polI != fresh.items[k]->polI;
    }
    if (!ok) return added;
    if (apply) {
      const int cells = grid.nU * grid.nV;
      if (side == 0 || side == 2)
        grid.grid = InsertContainer2D_V_row(grid.grid, grid.nU, grid.nV, fresh.items, n, side == 0 ? 0 : grid.nV);
      else
        grid.grid = InsertContainer2D_U_column(grid.grid, grid.nU, grid.nV, fresh.items, n, side == 1 ? grid.nU : 0);
      if (grid.nU * grid.nV == cells) return added;  // no room: the grid stays
    }
    ++added;
    // A probe must stop after one round: it does not change the grid, so repeating it would find
    // the same row without end.
    if (!repeat || !apply) return added;
  }
}

void QuadTool::Refresh() {
  using quad_tool_detail::SetInt;
  // Without a grid nothing is refreshed, the base included.
  if (grid.nU <= 0 || grid.nV <= 0) return;
  for (int s = 0; s < 4; ++s) {
    const Tag* step = TagAt(TAG_BUTT_S_VAL0 + s);
    const Tag* fill = TagAt(TAG_BUTT_D_VAL0 + s);
    if (step && step->Int())
      _expandGrid(s, 0, true);
    else if (fill && fill->Int())
      _expandGrid(s, 1, true);
  }
  // The tags act as presses, so they are cleared once served; otherwise the next refresh would
  // grow the grid again.
  for (int s = 0; s < 4; ++s) {
    SetInt(TagAt(TAG_BUTT_S_VAL0 + s), 0);
    SetInt(TagAt(TAG_BUTT_D_VAL0 + s), 0);
  }
  // Probed only after all growth is done, since a row added at one side lengthens the borders of
  // its neighbours and can change whether they can grow.
  for (int s = 0; s < 4; ++s) {
    const bool possible = _expandGrid(s, 0, false) > 0;
    UcsBut::Show(stepBut[s], possible);
    UcsBut::Show(fillBut[s], possible);
  }
  Tag* orient = TagAt(TAG_ORIENT_HV);
  if (orient && orient->Int() != -1) {
    // Each layout button is created once, when an orientation is first in use, and shown again on
    // later refreshes.
    if (!horBut.Obj()) horBut = AddBToolButton(2, 2, 0, 3, 0, "%-", *orient);
    if (!verBut.Obj()) verBut = AddBToolButton(2, 3, 0, 3, 1, "%|", *orient);
    UcsBut::Show(horBut, true);
    UcsBut::Show(verBut, true);
  }
  // The base refresh rebuilds the box from the handles; the layout buttons stand beside the
  // picked polygon instead.
  CsTool::Refresh();
  const Ucs* w = WorkUcs();
  GObj* o = PickObj();
  const Pol* pol = w && w->IsPickPol() ? w->PickPolC() : nullptr;
  if (o && pol && pol->points.count > 0) {
    // The box is rebuilt from the picked polygon alone. Its points go from object to world
    // coordinates and then onto the work plane; the first valid one sets the box and the others
    // widen it.
    planeBox = BBox2D<double>();
    const CSys<double>* objCs = w->pick.object->cs.object;
    for (int k = 0; k < pol->points.count; ++k) {
      const int i = pol->points.items[k];
      if (i < 0 || i >= o->polys.pnts.Count()) continue;
      Vec3<double> p = o->polys.pnts.Pos(i);
      if (objCs) objCs->CalcPntCsToWorld(p, p);
      Vec2<double> q;
      w->cs.CalcPntWorldToCs(q, p);
      if (planeBox.valid)
        planeBox.AddPnt(q);
      else
        planeBox.Set2Pnt(q, q);
    }
  }
}

// The grid and its buttons go before the base resets, as they belong to the polygon picked in this
// session.
void QuadTool::Reset() {
  FreeGrid();
  for (int s = 0; s < 4; ++s) {
    UcsBut::Show(stepBut[s], false);
    UcsBut::Show(fillBut[s], false);
  }
  CsTool::Reset();
}

// The caller's two flags are ignored, and the call goes to BTool directly, passing over CsTool.
void QuadTool::Draw(Viewport& viewport, bool, bool) { BTool::Draw(viewport, true, false); }

bool QuadTool::IsPivot() const { return false; }
Hnd* QuadTool::PivotHnd() { return nullptr; }

void QuadTool::DrawHelpers(Viewport& viewport) {
  const Ucs* w = WorkUcs();
  GObj* o = PickObj();
  if (!IsPhased() || !o) return;
  const CSys<double>* objCs = w->pick.object->cs.object;
  auto draw = [&](const Pol& pol, e_Col col) {
    if (objCs)
      viewport.DRAW_POLYGON(pol, *objCs, col);
    else
      viewport.DRAW_POLYGON(pol, col);
  };
  draw(*w->PickPolC(), 1);
  const Container<Pol>& pols = o->polys.pols;
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v) {
      // The index is checked against the current lists, because drawing does not run GridNamesMesh
      // first.
      const int i = grid.grid[u][v] ? grid.grid[u][v]->polI : -1;
      if (i >= 0 && i < pols.count && pols.items[i]) draw(*pols.items[i], 0);
    }
}

SObject<LwWrap> quaduv_node;

namespace quad_uv_legacy_detail {

// A missing option tag reads as 0.
int QuadUVInt(int i) {
  const Tag* t = QuadUVOptTag(i);
  return t ? t->Int() : 0;
}

}  // namespace quad_uv_legacy_detail

st_QuadUVData::st_QuadUVData() {
  tool = Own(new QuadTool());
  // The tool's mode and orientation are linked to options so that panel and tool work on the same
  // values. The orientation belongs to the RectUV options and is thus shared with them.
  if (Tag* mode = QuadUVOptTag(QuadUVOpt::TAG_MODE))
    if (Tag* mine = tool->TagAt(QuadTool::TAG_MODE)) mine->ConnectOptRecur(*mode);
  if (Tag* hv = RectUVOptTag(RectUVOpt::TAG_ORIENT_HV))
    if (Tag* mine = tool->TagAt(CsTool::TAG_ORIENT_HV)) mine->ConnectOptRecur(*hv);
  tool->FocusOptTags();
  test = 1;
}

BTool* st_QuadUVData::ToolM() { return tool; }

const char* st_QuadUVData::SurfaceName() const { return ChosenSurfaceName(surface); }

void st_QuadUVData::ReadStores(st_MeshEditOp* op) {
  const Ucs* work = tool->WorkUcs();
  // A grid without its picked polygon has no object to grow on, so the tool starts afresh.
  if (!work || !work->IsPickPol()) tool->Reset();
  elements->AddLwMesh(1, 0, 0, op);
  snap->AllocObjectTopo(true);
  Polys& read = snap->polys;
  for (int k = 0; k < read.pols.count; ++k)
    if (Pol* pol = read.pols.items[k]) pol->Alloc2d();
  // A kept build writes the patch as new host polygons, which a read lists elsewhere: a grid of
  // the former read would rewrite polygons outside the patch or index past the lists.
  if (!tool->GridNamesMesh(read)) tool->Reset();
  // The wrap is built from the engine just read, so the former one is dropped first; without a
  // scene none takes its place.
  quaduv_node.ResetObj();
  if (LwScene* s = lw_scene.object) quaduv_node.object = new LwWrap(*s, *snap);
}

void st_QuadUVData::Compute(st_MeshEditOp* op) { BuildQuadUV(*this, op); }

void st_QuadUVData::DrawMore(Viewport& viewport) { tool->DrawHelpers(viewport); }

void MapQuadGridUV(UVMapD& map, DynamicArray<int>& out, const Container2D<QuadPolygon<double>>& grid, Polys& copy,
                   const st_UV_OPTIONS& uv, int orient, int flipU, int flipV, int mode) {
  // Turning and flipping rearrange the cells, so they work on a copy; the tool's own grid must
  // keep its layout for further growth and later builds.
  Container2D<QuadPolygon<double>> g(grid);
  if (g.nU <= 0 || g.nV <= 0) return;
  // The turn comes before the flips, so flip U and flip V apply to the directions after the turn.
  if (orient != 0) TurnQuadGrid(g);
  if (flipU) FlipQuadGridU(g);
  if (flipV) FlipQuadGridV(g);
  DynamicGrid<int> nodes;
  CalculatePntGridFromQuadGrid(nodes, g);
  DynamicGrid<Vec2<double>> dist;
  Container<DynamicArray<double>> edges;
  DynamicGrid<Vec4<int>> edgeIdx;
  CalculateDistancesFromQuadGrid(dist, edges, edgeIdx, copy.pnts, g, mode, 0, 0);
  // The grid's nodes receive their UVs first; the points along the edges are then interpolated
  // from the edge distances gathered above.
  map.MapQuadGrid(nodes, dist, &g, copy, uv);
  map.InterpolateQuadGrid(edges, edgeIdx, g, copy, mode != 0);
  ExportPolIfromQuadGrid(out, g);
}

// All checks come before BuildBegin, so without a matching grid, a wrap or a UV block the store is
// left as it was.
void BuildQuadUV(st_QuadUVData& d, st_MeshEditOp*) {
  using quad_uv_legacy_detail::QuadUVInt;
  QuadTool& t = *d.tool;
  const Polys& read = d.snap->polys;
  if (t.grid.nU <= 0 || t.grid.nV <= 0 || !t.GridNamesMesh(read) || !lw_wrap.object) return;
  const PopupUvSize* size = RectUVSize();
  st_UV_OPTIONS* uv = SharedUvBlock(size ? size->Val(RectToolSize::TAG_X) : 0, size ? size->Val(RectToolSize::TAG_Y) : 0);
  if (!uv) return;
  uv->RealWorld = 1;
  uv->StretchMode = QuadUVOpt::StretchMode(QuadUVInt(QuadUVOpt::TAG_STRETCH_U), QuadUVInt(QuadUVOpt::TAG_STRETCH_V));
  LwElements& store = *d.elements;
  store.BuildBegin(*lw_wrap.object);
  // The mapping works on a copy with its own topology, while the mesh as read stays unchanged:
  // RewriteMappedPolys takes both.
  Polys copy(read, false, nullptr);
  copy.topoPol.AllocPntPolI();
  const BoolCell* apply = RectUVFlagOf(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
  // A surface name is passed on only while the apply option is set; otherwise it is null.
  const char* surface = apply && apply->value ? d.SurfaceName() : nullptr;
  UVMapD& map = EmptiedCurrentUvMap(copy);
  const Tag* orient = t.TagAt(CsTool::TAG_ORIENT_HV);
  DynamicArray<int> mapped;
  MapQuadGridUV(map, mapped, t.grid, copy, *uv, orient ? orient->Int() : 0, QuadUVInt(QuadUVOpt::TAG_FLIP_U),
                QuadUVInt(QuadUVOpt::TAG_FLIP_V), QuadUVInt(QuadUVOpt::TAG_MODE));
  // Only the polygons of the grid, collected in mapped, are handed over for rewriting.
  RewriteMappedPolys(store, read, copy, mapped, surface);
}

int Activate_w_QuadUVTool(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_QuadUVData>(version, global, local, PanelQuadUV);
  // The press refreshes the tool after its mouse-down: a pressed side button acts at once.
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->down = LwTool::DownRefresh;
  return r;
}
