#include "tools/primitives/LineTool.h"

#include <algorithm>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/primitives/RectangleTool.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

st_LineData* line = nullptr;
VectorArray<Vec3<double>, double> line_cuts;

namespace line_tool_detail {

int LineInt(int i, int def) {
  const Tag* t = LineOptTag(i);
  return t ? t->Int() : def;
}

int LinePrimInt(int i) {
  const Tag* t = PrimOptTag(i);
  return t ? t->Int() : 0;
}

// Closed by the lock, or by the boolean choice once the chain encloses something: an outline to
// add to curves, to subtract from anything, or to intersect with polygons.
bool LineClosed(const NetTool& tool, int n) {
  if (tool.Locked() != 0) return true;
  if (n < 3) return false;
  const int p = LinePrimInt(PrimOpt::TAG_CUR_POL_BOOLEAN);
  const int b = RtBoolOf(LinePrimInt(PrimOpt::TAG_CUR_BOOLEAN));
  return (p == 0 && b == 1) || b == 2 || (p == 1 && b == 3);
}

// The cubic through the points; with the smooth ends of an open chain of four points or more, a
// guide point next to each end steers the end tangents.
void LineSpline(Curs& shape, const VectorArray<Vec3<double>, double>& points, bool closed, int colour) {
  VectorArray<Vec3<double>, double> q;
  if (!q.ReAllocMem(points.count + 2)) return;
  for (int i = 0; i < points.count; ++i) q.Add(points[i], points.count + 2);
  const bool ends = LineInt(LineObjOpt::TAG_LEGACY_SPLINE, 0) != 0 && !closed && q.count >= 4;
  if (ends) InterpolateEndTangents(q);
  DynamicArray<double> params;
  const bool paramsOk = CalcParamUkEq95(params, q, closed);
  NurbsSegment<double>* seg = new NurbsSegment<double>();
  seg->AllocInterp(q, paramsOk ? &params : nullptr, 3, closed);
  // Points that all coincide interpolate to nothing.
  if (seg->Count() < 2) {
    delete seg;
    return;
  }
  seg->RefreshBox();
  Cur* c = new Cur(*shape.points, seg, colour);
  shape.curves.AddOwned(c, 1);
  shape.RefreshNewPnt(closed);
}

// Slicing rather than extruding for "add" on polygons: always on a polygon work plane; otherwise
// only for a chain of plain handles with the work plane off.
bool LineSliceFlag(const NetTool& tool) {
  const CsArea* area = CsArea::Of(&tool);
  if (area && area->IsPolVal()) return true;
  if (tool.Mode() != 0) return false;
  return SnapOpt::OptInt(SnapOpt::TAG_MODE, 0) == 0;
}

}  // namespace line_tool_detail

st_LineData::st_LineData() {
  cutCurs = new Curs();
  shapeCurs = new Curs();
  tool = Own(new NetTool());
  // The tool goes before the curves.
  Own(cutCurs);
  Own(shapeCurs);
  ec_NetMode plain;
  plain.value = 0;
  tool->IniMode(plain);
  Tag* pol = PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN);
  Tag* mode = PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN);
  Tag* ucsPol = PrimOptTag(PrimOpt::TAG_CUR_UCS_POL);
  if (pol && mode && ucsPol) boolean.Initialize(tool, layer, *pol, *mode, *ucsPol);
  if (Tag* kind = LineOptTag(LineObjOpt::TAG_MODE)) {
    static const struct {
      int col;
      const char* label;
    } buts[] = {{1, "Line"}, {2, "Cur"}, {3, "Spl"}};
    for (int i = 0; i < 3; ++i) tool->AddBToolButton(2, buts[i].col, 0, 3, i, buts[i].label, *kind);
  }
  line = this;
  test = 1;
}

st_LineData::~st_LineData() {
  if (line == this) line = nullptr;
}

BTool* st_LineData::ToolM() { return tool; }

void st_LineData::Compute(st_MeshEditOp* op) { BuildLine(*this, op); }

void st_LineData::DrawMore(Viewport& viewport) {
  using namespace line_tool_detail;
  const LwScene* s = lw_scene.object;
  const bool shift = s && (s->event.flags & 1) != 0;
  tool->DrawHelpers(viewport, shift, LineInt(LineObjOpt::TAG_SHOW_DIST, 0) != 0,
                    LineInt(LineObjOpt::TAG_SHOW_ANG, 0) != 0, LineInt(LineObjOpt::TAG_SHOW_WI, 0) != 0,
                    LineInt(LineObjOpt::TAG_SHOW_ID, 0) != 0, LineInt(LineObjOpt::TAG_MODE, 0) == 1);
  if (tool->IsPhased()) DrawPrimCur_boolean_helpers(line_cuts, *shapeCurs, viewport);
}

void BuildLine(st_LineData& d, st_MeshEditOp*) {
  using namespace line_tool_detail;
  NetTool& tool = *d.tool;
  d.boolean.Refresh_curpol_mode(*d.layer);
  d.boolean.RefreshButtons();
  const int mode = LineInt(LineObjOpt::TAG_MODE, 0);
  tool.SetLineValType(mode);
  tool.Refresh();
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> weights;
  if (tool.PntCount() >= 2 && lw_wrap.object) {
    d.out->BuildBegin(*lw_wrap.object);
    Curs& shape = *d.shapeCurs;
    shape.Reset();
    if (tool.ExportChain(points, &weights, nullptr, nullptr)) {
      const bool closed = LineClosed(tool, points.count);
      const Tag* colourTag = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
      const int colour = colourTag ? colourTag->Int() : -1;
      if (mode == 1) {
        // A stored degree may be anything; the panel keeps it in 2 ... 3.
        const int degree = std::min(std::max(LineInt(LineObjOpt::TAG_DEGREE, 3), 2), 3);
        shape.AddNCur2(points, &weights, degree, closed, colour, 1);
      } else if (mode == 2) {
        LineSpline(shape, points, closed, colour);
      } else {
        shape.AddPolyLine(points, closed, colour, 1);
      }
      const Ucs* work = tool.WorkUcs();
      const CSys<double> frame = work ? work->cs : Ucs::GroundCSys();
      if (shape.curves.count > 0)
        WritePrimCur_boolean(*d.layer, *d.cutCurs, shape, line_cuts, frame, frame, LineSliceFlag(tool), Opt::FreezeErr(),
                             PrimCurCopy::First, BuildTolerance());
    }
  }
  d.test = 0;
}

namespace line_tool_detail {

// The line's help is an empty text, not none.
const char* LineHelp(void*, st_LWToolEvent*) {
  static const char empty[1] = "";
  return empty;
}

}  // namespace line_tool_detail

int Activate_w_LineTool(int version, HostGlobalFunc global, void* local, void*) {
  using namespace line_tool_detail;
  const int r = ActivateLwTool<st_LineData>(version, global, local, PanelLine);
  if (r != 0) return r;
  if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) f->help = LineHelp;
  return 0;
}
