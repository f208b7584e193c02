// The window tool server: activation, the build that writes a window and drills its wall, the
// end, and the numeric panel over the options' "Window".
#include <algorithm>
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "hostsdk/ids.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WallDepthEdge.h"
#include "tools/architecture/WindowObj.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/architecture/OpeningTool.h"
#include "tools/architecture/WindowTool.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/AutoBool_cur.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/library/CShapeLibrary.h"
#include "view/LwViewport.h"

// ---------------------------------------------------------------- the openings' record

st_OpeningData::st_OpeningData() { tool = Own(new RectTool()); }

BTool* st_OpeningData::ToolM() { return tool; }

// Reads the snap and output meshes through op, then prepares the snap object and the layer's
// volumes. The builds look their wall up by index in layer->volumes, so this has to be done before
// Compute.
void st_OpeningData::ReadStores(st_MeshEditOp* op) {
  snapIn->AddLwMesh(0, 0, SnapLayers(), op);
  out->AddLwMesh(1, HS_FACE, 0, op);
  snap->AllocObjectTopo(false);
  layer->AllocVolumesUV(true, false);
}

// Shared end of the opening tools. The second argument is ignored, so cleaning up and saving the
// options are the same however the tool ends.
void EndOpening(void* inst, int) {
  // A cast from void* does not adjust the address, so inst has to point exactly at the LwToolData
  // part of the record.
  LwToolData& d = *static_cast<LwToolData*>(inst);
  d.LayerObj()->ResetGeom();
  d.SnapM()->FreeSnapObj();
  d.InStore()->Reset(true);
  d.OutStore()->Reset(false);
  d.ToolM()->Reset();
  // The hook for the tool's own ending; the window tool reports a failed drilling here.
  d.EndMore();
  SaveOptions(options, g_opt);
  d.test = 1;
}

// Cuts drill out of wall and exchanges the faces in out: the boolean fills result and lists the
// elements it replaces, those are removed, then the new faces are written with their UV maps.
void DrillWallVolume(LwElements& out, CutEdg& wall, Polys& drill, double tolerance) {
  CVolumes target(out, false, false);
  target.AddObject(wall, false, 1, nullptr);
  Polys result(out);
  DynamicArray<int> replaced;
  target.BooleanRT_UV(result, &replaced, drill, nullptr, e_RTBOOL_SUB, tolerance);
  // The removal waits until the boolean is done, because the list comes from it. Skipping it would
  // leave the old faces lying among the new ones.
  out.Remove(replaced);
  out.WritePolys(result.pols, result.uvMaps, nullptr);
  // The wall is read from the selected faces: its new faces stay selected so that the next
  // opening finds the whole wall, not a shell with a hole where this one was.
  for (int j = 0; j < result.pols.count; ++j)
    if (const Pol* p = result.pols.items[j]) out.SetElemSelection(p->elem, 1);
}

// Shared last step of both opening panels' setters. The options are saved on each accepted change,
// so a setting does not depend on how the tool ends; the return value is that of PanelChanged.
int OpeningPanelSet(st_OpeningData& d, LWXPanelID panel) {
  d.tool->Refresh();
  SaveOptions(options, g_opt);
  PanelViewRefresh(panel);
  return LwTool::PanelChanged(d);
}

// ---------------------------------------------------------------- the window tool

LWXPanelID panelWindow = nullptr;
// Bound by OpenRectSizePanel and read by the size popup's callbacks and by the setter when a size
// preset is chosen.
SSlave<Cell> window_sizeSL;

namespace window_tool_detail {

st_WindowData& WindowRec(void* inst) { return *static_cast<st_WindowData*>(inst); }

// First link of the chain from tool options to preset to shape. A missing link gives null, and the
// tag helpers below pass that on, so callers test one pointer at the end.
WindowOpt* Preset() {
  WindowObjOpt* w = WindowToolOpt();
  return w ? TagValueAs<WindowOpt>(*w, WindowObjOpt::TAG_PRESET) : nullptr;
}

WindowShapeOpt* Shape() {
  WindowOpt* p = Preset();
  // The preset offers its shape as const; the cast is needed because the panel writes to the
  // shape's tags.
  return p ? const_cast<WindowShapeOpt*>(p->Shape()) : nullptr;
}

Tag* WindowTag(int i) {
  WindowObjOpt* w = WindowToolOpt();
  return w ? w->TagAt(i) : nullptr;
}
Tag* PresetTag(int i) {
  WindowOpt* p = Preset();
  return p ? p->TagAt(i) : nullptr;
}
Tag* ShapeTag(int i) {
  WindowShapeOpt* s = Shape();
  return s ? s->TagAt(i) : nullptr;
}

int PresetInt(int i) { return PanelIntVal(PresetTag(i)); }

}  // namespace window_tool_detail

// Finds the "Window" child by name on each call and gives null when the options or the child are
// missing.
WindowObjOpt* WindowToolOpt() {
  int scratch = 0;
  const int i = Opt::StatTagFind910("Window", scratch);
  return g_opt.object && i >= 0 ? g_opt.object->ChildAs<WindowObjOpt>(i) : nullptr;
}

st_WindowData::st_WindowData() {
  using namespace window_tool_detail;
  // A missing option tag is skipped, so the tool then keeps what it was made with.
  if (Tag* size = WindowTag(WindowObjOpt::TAG_SIZE)) tool->SetSize(*size);
  if (Tag* fix = Opt::OptTag(Opt::TAG_FIX)) tool->IniFix(*fix);
  SwitchCornersOn(*tool);
  if (RectCorn* corn = tool->Corn()) {
    // Takes a RectCorn setter and a preset tag and joins them if the tag exists. The corner thus
    // works with the preset's own outer-frame tags.
    const auto link = [corn](void (RectCorn::*set)(Tag&), int tag) {
      if (Tag* t = PresetTag(tag)) (corn->*set)(*t);
    };
    link(&RectCorn::SetEdg, WindowOpt::TAG_OUT_FRAME);
    link(&RectCorn::SetLeftEdg, WindowOpt::TAG_OUT_FRAME_LEFT);
    link(&RectCorn::SetRightEdg, WindowOpt::TAG_OUT_FRAME_RIGHT);
    link(&RectCorn::SetDownEdg, WindowOpt::TAG_OUT_FRAME_DOWN);
    link(&RectCorn::SetUpEdg, WindowOpt::TAG_OUT_FRAME_UP);
  }
  // Comes after the size, fix and frame tags have been attached to the tool.
  tool->FocusOptTags();
  test = 1;
}

void st_WindowData::Compute(st_MeshEditOp* op) { BuildWindow(*this, op); }

void st_WindowData::DrawMore(Viewport& viewport) {
  // The last argument is the Show Dimension option.
  tool->DrawHelpers(viewport, false, PanelIntVal(window_tool_detail::WindowTag(WindowObjOpt::TAG_SHOW_DIM)) != 0);
  // This tool writes its materials while drawing, whereas the window-and-door tool does it at the
  // end of its build.
  if (tool->IsPhased() && lw_scene.object) {
    LwWrap wrap(*lw_scene.object);
    out->WriteMat(wrap);
  }
}

// The message waits for the end of the tool, so a window dragged over empty space does not raise
// one at every rebuild. Clearing the flag keeps it from being reported twice.
void st_WindowData::EndMore() {
  if (undrilled) sys.ObjDefer()->MessageError(WINDOW_NOT_DRILLED, nullptr);
  undrilled = false;
}

void BuildWindow(st_WindowData& d, st_MeshEditOp*) {
  using namespace window_tool_detail;
  // Both flags are cleared before the first possible return, so a build that stops early leaves no
  // pending change and no drilling error from the previous one.
  d.test = 0;
  d.undrilled = false;
  RectTool& t = *d.tool;
  WindowObjOpt* W = WindowToolOpt();
  const WindowOpt* preset = Preset();
  const RectToolSize* size = t.SizeRec();
  if (!W || !preset || !size || !lw_wrap.object) return;
  // Written as a negated "greater than", so a size that is not a number is rejected as well as one
  // that is too small.
  if (!(t.X() > BuildTolerance() && t.Y() > BuildTolerance() && t.IsPhased())) return;
  d.out->BuildBegin(*lw_wrap.object);
  const int geom = preset->TagInt(WindowOpt::TAG_GEOM_TYPE);
  // NURBS, type 2, take their division from the viewport; the other types use the preset's side
  // count. HeldDivisions treats either number before use.
  const int n = HeldDivisions(geom == 2 ? LwTool::DownViewport().NurbsDiv() : preset->TagInt(WindowOpt::TAG_SIDES));
  CSys<double> T, H;
  // T serves the search for the wall's edges, H the move of the finished parts to world space;
  // without either one nothing is written.
  if (!t.CalcToolCSys(T) || !t.CalcToolCSysPlatf(H)) return;
  // Measures the wall around the rectangle once; the corner handles, the window and the drill body
  // below all use this same result.
  const WallDepthEdge edge(d.layer->volumes, T, *W, *size, BuildTolerance());
  RectCorn* corn = t.Corn();
  if (corn) {
    // A corner handle is offered only on a side where a valid wall edge was found.
    corn->ShowLeftCorn = edge.leftValid;
    corn->ShowRightCorn = edge.rightValid;
  }
  WindowObj win(*d.out);
  win.AllocWindow(*preset, *size, OptTagDbl(W, WindowObjOpt::TAG_OFFSET, 0), edge, BuildTolerance());
  // The corner pieces join win.polys before the transform below, so they are moved to world space
  // together with the window. 0 is the left side, 1 the right.
  if (corn && OptTagInt(corn, RectCorn::TAG_LEFT_CORN, 0)) edge.BuildCorners(win.polys, t.X(), 0);
  if (corn && OptTagInt(corn, RectCorn::TAG_RIGHT_CORN, 0)) edge.BuildCorners(win.polys, t.X(), 1);
  win.curs.TransfPointsCsToWorld(H);
  win.polys.TransfCStoWORLD(H);
  if (geom == 1) {
    // For type 1 the surfaces become polygons with n divisions and the NURBS are then cleared, so
    // the same surface is not kept in both forms.
    WindowSurfToPolys(win.polys, n);
    win.polys.ResetNurbs();
  }
  // Colours have to be set before Write, which puts the curves and polygons out.
  const int colour = PrimPolSketchColor();
  for (int k = 0; k < win.curs.curves.count; ++k)
    if (Cur* c = win.curs.curves.items[k]) c->sketchColor = colour;
  win.polys.SetSketchColor(colour);
  // The window is written before any drilling, so it remains when no wall is found.
  win.Write();
  const int wall = edge.frontObj;
  const bool drills = win.AllocDrillPolys(edge, t, n, H);
  // The index is tested before the entry is read, and a wall depth of 1e-10 or less counts as no
  // wall.
  if (!drills || wall < 0 || wall >= d.layer->volumes.objects.count || !d.layer->volumes.objects.items[wall] ||
      !(edge.depth > 1e-10)) {
    // An undrilled window counts as a failure only if drilling was asked for; with mode 0, "Off",
    // EndMore stays silent.
    d.undrilled = OptTagInt(W, WindowObjOpt::TAG_DRILL_MODE, 0) != 0;
    return;
  }
  DrillWallVolume(*d.out, *d.layer->volumes.objects.items[wall], *win.drill.object, BuildTolerance());
}

void EndWindow(void* inst, int keep) { EndOpening(inst, keep); }

// Joins the window's record, panel and end function to the activation shared by the opening tools.
int Activate_w_WindowTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateOpening<st_WindowData>(version, global, local, PanelWindow, EndWindow);
}

// ---------------------------------------------------------------- the numeric panel

namespace window_tool_detail {

// The numbers do not follow the panel's order, which is that of kRows; a new control needs an
// unused id, a row, and cases in the getter and setter.
enum : unsigned long {
  ID_SKETCH_COLOR = 0x8400,
  ID_DRILL_MODE = 0x8000,
  ID_DRILL_DEPTH = 0x8001,
  ID_OFFSET = 0x8002,
  ID_SIZE_PRESET = 0x8900,
  ID_WIDTH = 0x8006,
  ID_HEIGHT = 0x8007,
  ID_FIX = 0x8008,
  ID_PRESET = 0x8010,
  ID_GEOM = 0x8011,
  ID_SIDES = 0x8012,
  ID_MATERIALS = 0x8013,
  ID_GLASS_COLOR = 0x8014,
  ID_FRAME_COLOR = 0x8015,
  ID_H_COUNT = 0x8020,
  ID_V_COUNT = 0x8021,
  ID_TOP = 0x8022,
  ID_TOP_SLOPE = 0x8023,
  ID_GLASS = 0x8043,
  ID_GLASS_THICK = 0x8044,
  ID_IN_FRAME = 0x8034,
  ID_IN_SIZE = 0x8035,
  ID_IN_DEPTH = 0x8036,
  ID_OUT_FRAME = 0x8030,
  ID_OUT_SIZE = 0x8031,
  ID_OUT_DEPTH = 0x8032,
  ID_OUT_FROM = 0x8033,
  ID_SILL = 0x8025,
  ID_SILL_HEIGHT = 0x8026,
  ID_SILL_EXTEND = 0x8028,
  ID_SILL_DEPTH = 0x8027,
  ID_SILL_FROM = 0x8029,
  ID_SHOW_DIM = 0x8004,
};

// The labels "Size", "Depth" and "Depth From" repeat, so a control can be told apart by its id and
// its place after the frame or sill switch, not by its text.
constexpr st_XPControl kRows[] = {
    {ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
    {ID_DRILL_MODE, "Drill Mode", "iChoice"},
    {ID_DRILL_DEPTH, "Drill Depth", "distance"},
    {ID_OFFSET, "Window Offset", "distance"},
    {ID_SIZE_PRESET, "Size Preset", "iPopChoice"},
    {ID_WIDTH, "Width", "distance"},
    {ID_HEIGHT, "Height", "distance"},
    {ID_FIX, "Fixed Size", "iBoolean"},
    {ID_PRESET, "Window Preset", "iPopChoice"},
    {ID_GEOM, "Geometry Type", "iChoice"},
    {ID_SIDES, "Sides per Seg", "integer"},
    {ID_MATERIALS, "Glass-Frame Surfaces", "iBoolean"},
    {ID_GLASS_COLOR, "Glass", "color"},
    {ID_FRAME_COLOR, "Frame", "color"},
    {ID_H_COUNT, "H Count", "integer"},
    {ID_V_COUNT, "V Count", "integer"},
    {ID_TOP, "Top", "iPopChoice"},
    {ID_TOP_SLOPE, "Top Slope", "angle"},
    {ID_GLASS, "Glass", "iBoolean"},
    {ID_GLASS_THICK, "Thickness", "distance"},
    {ID_IN_FRAME, "Inner Frame", "iBoolean"},
    {ID_IN_SIZE, "Size", "distance"},
    {ID_IN_DEPTH, "Depth", "distance"},
    {ID_OUT_FRAME, "Outer Frame", "iBoolean"},
    {ID_OUT_SIZE, "Size", "distance"},
    {ID_OUT_DEPTH, "Depth", "distance"},
    {ID_OUT_FROM, "Depth From", "iPopChoice"},
    {ID_SILL, "Sill", "iBoolean"},
    {ID_SILL_HEIGHT, "Height", "distance"},
    {ID_SILL_EXTEND, "Side Extend", "distance"},
    {ID_SILL_DEPTH, "Depth", "distance"},
    {ID_SILL_FROM, "Depth From", "iPopChoice"},
    {ID_SHOW_DIM, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kRows);

// The index is the stored mode: 0 disables the drilling error and 2, "User", opens the drill
// depth.
const char* const kDrillItems[] = {"Off", "Wall", "User", nullptr};
// The build relies on this order: 0 has no surfaces, 1 turns them into polygons, 2 keeps NURBS.
const char* const kGeomItems[] = {"Curves", "Polygons", "Nurbs", nullptr};
// The position is stored as the top type and compared with the kWinTop constants, so the order has
// to match them. The setter wraps at 7, the number of items.
const char* const kTopItems[] = {"Flat", "Triangle", "Arch", "Triangle Right", "Triangle Left", "Arch Right",
                                 "Arch Left", nullptr};
const char* const kAlignItems[] = {"Window", "Wall", nullptr};

// Both popups never show a current entry.
int int_index = -1;

// The colour controls belong to hosts up to this build.
constexpr int kLastColourBuild = 2847;

// Type 0 is curves, which have no depth, glass or material, so their controls are hidden through
// this test.
bool Surfaces() { return PresetInt(WindowOpt::TAG_GEOM_TYPE) != 0; }

bool ArchedTop() {
  const int top = PanelIntVal(ShapeTag(WindowShapeOpt::TAG_TOP_TYPE));
  return top == kWinTopArch || top == kWinTopArchRight || top == kWinTopArchLeft;
}

bool ColoursShown() {
  // Without a host system object the build counts as 0, which passes the limit below.
  const int build = sys.object ? sys.object->LwBuildVersion() : 0;
  return build <= kLastColourBuild && Surfaces() && PresetInt(WindowOpt::TAG_MATERIALS) != 0;
}

// Gives the address of x, from which the host reads three numbers in a row; this relies on x, y
// and z lying next to each other.
void* ColourOf(int tag) {
  Vec3DCell* c = Preset() ? TagValueAs<Vec3DCell>(*Preset(), tag) : nullptr;
  return c ? &c->value.x : nullptr;
}

// Returns null for a control that does not apply now. The value is worked out before the call in
// either case.
void* When(bool shown, void* value) { return shown ? value : nullptr; }

void StoreInt(Tag* t, int v) {
  if (!t) return;
  // The tag is marked before its value changes; the other two store helpers keep the same order.
  t->Dirty();
  PanelStoreInt(t, v);
}

void StoreDbl(Tag* t, double v) {
  if (!t) return;
  t->Dirty();
  // If the tag holds no double, it has been marked dirty but nothing is written.
  if (double* p = PanelDblOf(t)) *p = v;
}

// v has to point to three doubles. A missing preset, tag or colour cell drops the change before
// anything is marked.
void StoreColour(int tag, const double* v) {
  Tag* t = PresetTag(tag);
  Vec3DCell* c = Preset() ? TagValueAs<Vec3DCell>(*Preset(), tag) : nullptr;
  if (!t || !c) return;
  t->Dirty();
  c->value = Vec3<double>(v[0], v[1], v[2]);
}

}  // namespace window_tool_detail

// Hands out addresses of the live option cells, with null for controls that do not apply to the
// present geometry type, frame, sill or top.
void* GetWindowPanel(void* inst, unsigned long id) {
  using namespace window_tool_detail;
  st_WindowData& d = WindowRec(inst);
  RectTool& t = *d.tool;
  const bool inFrame = PresetInt(WindowOpt::TAG_IN_FRAME) != 0;
  const bool outFrame = PresetInt(WindowOpt::TAG_OUT_FRAME) != 0;
  const bool sill = PresetInt(WindowOpt::TAG_SILL) != 0;
  // Tries the tag as an integer first and as a double second, so one helper serves switches,
  // counts and distances.
  const auto preset = [](int tag) -> void* {
    Tag* p = PresetTag(tag);
    if (int* v = PanelIntOf(p)) return v;
    return PanelDblOf(p);
  };
  switch (id) {
    case ID_SKETCH_COLOR:
      return PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR));
    case ID_DRILL_MODE:
      return PanelIntOf(WindowTag(WindowObjOpt::TAG_DRILL_MODE));
    case ID_DRILL_DEPTH:
      // The depth is used for mode 2, "User", and is hidden for the others.
      return When(PanelIntVal(WindowTag(WindowObjOpt::TAG_DRILL_MODE)) == 2,
                  PanelDblOf(WindowTag(WindowObjOpt::TAG_DRILL_DEPTH)));
    case ID_OFFSET:
      return PanelDblOf(WindowTag(WindowObjOpt::TAG_OFFSET));
    case ID_SIZE_PRESET:
    case ID_PRESET:
      // Both popups share one variable, which is enough because its value is not an entry of
      // either list.
      return &int_index;
    case ID_WIDTH:
      return RectSizeValue(t, RectToolSize::TAG_X);
    case ID_HEIGHT:
      return RectSizeValue(t, RectToolSize::TAG_Y);
    case ID_FIX:
      return PanelIntOf(t.TagAt(BTool::TAG_FIX));
    case ID_GEOM:
      return preset(WindowOpt::TAG_GEOM_TYPE);
    case ID_SIDES:
      // Sides matter where an arch is cut into polygons: a flat top has no curve to divide, and
      // NURBS take the viewport's division.
      return When(PresetInt(WindowOpt::TAG_GEOM_TYPE) == 1 && ArchedTop(), preset(WindowOpt::TAG_SIDES));
    case ID_MATERIALS:
      return When(Surfaces(), preset(WindowOpt::TAG_MATERIALS));
    case ID_GLASS_COLOR:
      return When(ColoursShown(), ColourOf(WindowOpt::TAG_GLASS_MAT));
    case ID_FRAME_COLOR:
      return When(ColoursShown(), ColourOf(WindowOpt::TAG_FRAME_MAT));
    case ID_H_COUNT:
      return PanelIntOf(ShapeTag(WindowShapeOpt::TAG_H_COUNT));
    case ID_V_COUNT:
      // The vertical count appears for a flat top, or from two horizontal parts on. An arch with
      // an H count of 1 hides it; with 2 it comes back.
      return When(PanelIntVal(ShapeTag(WindowShapeOpt::TAG_TOP_TYPE)) == kWinTopFlat ||
                      PanelIntVal(ShapeTag(WindowShapeOpt::TAG_H_COUNT)) >= 2,
                  PanelIntOf(ShapeTag(WindowShapeOpt::TAG_V_COUNT)));
    case ID_TOP:
      return PanelIntOf(ShapeTag(WindowShapeOpt::TAG_TOP_TYPE));
    case ID_TOP_SLOPE:
      return When(PanelIntVal(ShapeTag(WindowShapeOpt::TAG_TOP_TYPE)) != kWinTopFlat,
                  PanelDblOf(ShapeTag(WindowShapeOpt::TAG_TOP_SLOPE)));
    case ID_GLASS:
      return When(Surfaces(), preset(WindowOpt::TAG_GLASS));
    case ID_GLASS_THICK:
      return When(Surfaces() && PresetInt(WindowOpt::TAG_GLASS) != 0, preset(WindowOpt::TAG_GLASS_THICK));
    case ID_IN_FRAME:
      return preset(WindowOpt::TAG_IN_FRAME);
    case ID_IN_SIZE:
      return When(inFrame, preset(WindowOpt::TAG_IN_FRAME_SIZE));
    case ID_IN_DEPTH:
      // Size applies to curves too, but depth needs surfaces; the outer frame and the sill follow
      // the same split.
      return When(inFrame && Surfaces(), preset(WindowOpt::TAG_IN_FRAME_DEPTH));
    case ID_OUT_FRAME:
      return preset(WindowOpt::TAG_OUT_FRAME);
    case ID_OUT_SIZE:
      return When(outFrame, preset(WindowOpt::TAG_OUT_FRAME_SIZE));
    case ID_OUT_DEPTH:
      return When(outFrame && Surfaces(), preset(WindowOpt::TAG_OUT_FRAME_DEPTH));
    case ID_OUT_FROM:
      return When(outFrame && Surfaces(), preset(WindowOpt::TAG_OUT_FRAME_DEPTH_FROM));
    case ID_SILL:
      return preset(WindowOpt::TAG_SILL);
    case ID_SILL_HEIGHT:
      return When(sill, preset(WindowOpt::TAG_SILL_HEIGHT));
    case ID_SILL_EXTEND:
      return When(sill, preset(WindowOpt::TAG_SILL_EXTEND));
    case ID_SILL_DEPTH:
      return When(sill && Surfaces(), preset(WindowOpt::TAG_SILL_DEPTH));
    case ID_SILL_FROM:
      return When(sill && Surfaces(), preset(WindowOpt::TAG_SILL_DEPTH_FROM));
    case ID_SHOW_DIM:
      return PanelIntOf(WindowTag(WindowObjOpt::TAG_SHOW_DIM));
    default:
      return nullptr;
  }
}

// Stores one edited value and then runs OpeningPanelSet. A null value or an unknown id returns
// HS_XPRC_NONE, with no refresh and no saving.
int SetWindowPanel(void* inst, unsigned long id, void* value) {
  using namespace window_tool_detail;
  st_WindowData& d = WindowRec(inst);
  RectTool& t = *d.tool;
  if (!value) return HS_XPRC_NONE;
  const auto iv = [value] { return *static_cast<const int*>(value); };
  const auto dv = [value] { return *static_cast<const double*>(value); };
  // Shared by the preset's distances that cannot be negative: -5 is stored as 0.
  const auto dist = [&](int tag) { StoreDbl(PresetTag(tag), std::max(dv(), 0.0)); };
  switch (id) {
    case ID_SKETCH_COLOR:
      if (int* v = PanelIntOf(Opt::OptTag(Opt::TAG_SKETCH_COLOR))) *v = iv();
      break;
    case ID_DRILL_MODE:
      StoreInt(WindowTag(WindowObjOpt::TAG_DRILL_MODE), WrapIndex(iv(), 3));
      break;
    case ID_DRILL_DEPTH:
      StoreDbl(WindowTag(WindowObjOpt::TAG_DRILL_DEPTH), dv());
      break;
    case ID_OFFSET:
      StoreDbl(WindowTag(WindowObjOpt::TAG_OFFSET), dv());
      break;
    case ID_SIZE_PRESET: {
      const int i = iv();
      // The index is copied into a local because ChooseRectSize takes a pointer to it.
      ChooseRectSize(window_sizeSL, t, &i);
      break;
    }
    case ID_WIDTH:
      t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_X, dv());
      break;
    case ID_HEIGHT:
      t.SizeDirtSynap().SetValDirt(RectToolSize::TAG_Y, dv());
      break;
    case ID_FIX:
      StoreInt(t.TagAt(BTool::TAG_FIX), iv());
      break;
    case ID_PRESET:
      if (WindowOpt* p = Preset())
        if (PresetPopupCellManager* m = p->PopupManagerM()) m->ChangePopupI(iv());
      break;
    case ID_GEOM:
      StoreInt(PresetTag(WindowOpt::TAG_GEOM_TYPE), WrapIndex(iv(), 3));
      break;
    case ID_SIDES:
      // Fewer than two sides is raised to 2, so an arch gets at least two segments.
      StoreInt(PresetTag(WindowOpt::TAG_SIDES), std::max(iv(), 2));
      break;
    case ID_MATERIALS:
      StoreInt(PresetTag(WindowOpt::TAG_MATERIALS), iv());
      break;
    case ID_GLASS_COLOR:
      StoreColour(WindowOpt::TAG_GLASS_MAT, static_cast<const double*>(value));
      break;
    case ID_FRAME_COLOR:
      StoreColour(WindowOpt::TAG_FRAME_MAT, static_cast<const double*>(value));
      break;
    case ID_H_COUNT:
      // At least one part has to remain, so 0 or a negative count becomes 1; the vertical count is
      // held in the same way.
      StoreInt(ShapeTag(WindowShapeOpt::TAG_H_COUNT), std::max(iv(), 1));
      break;
    case ID_V_COUNT:
      StoreInt(ShapeTag(WindowShapeOpt::TAG_V_COUNT), std::max(iv(), 1));
      break;
    case ID_TOP:
      StoreInt(ShapeTag(WindowShapeOpt::TAG_TOP_TYPE), WrapIndex(iv(), 7));
      break;
    case ID_TOP_SLOPE:
      // The slope is held between 0 and a right angle in radians, so 2.0 is stored as about 1.571.
      StoreDbl(ShapeTag(WindowShapeOpt::TAG_TOP_SLOPE), std::clamp(dv(), 0.0, kHalfPi));
      break;
    case ID_GLASS:
      StoreInt(PresetTag(WindowOpt::TAG_GLASS), iv());
      break;
    case ID_GLASS_THICK:
      dist(WindowOpt::TAG_GLASS_THICK);
      break;
    case ID_IN_FRAME:
      StoreInt(PresetTag(WindowOpt::TAG_IN_FRAME), iv());
      break;
    case ID_IN_SIZE:
      dist(WindowOpt::TAG_IN_FRAME_SIZE);
      break;
    case ID_IN_DEPTH:
      dist(WindowOpt::TAG_IN_FRAME_DEPTH);
      break;
    case ID_OUT_FRAME:
      StoreInt(PresetTag(WindowOpt::TAG_OUT_FRAME), iv());
      // The corners were joined to this switch in the constructor, so they are refreshed once the
      // new value is stored.
      if (RectCorn* corn = t.Corn()) corn->Refresh();
      break;
    case ID_OUT_SIZE:
      dist(WindowOpt::TAG_OUT_FRAME_SIZE);
      break;
    case ID_OUT_DEPTH:
      dist(WindowOpt::TAG_OUT_FRAME_DEPTH);
      break;
    case ID_OUT_FROM:
      StoreInt(PresetTag(WindowOpt::TAG_OUT_FRAME_DEPTH_FROM), WrapIndex(iv(), 2));
      break;
    case ID_SILL:
      StoreInt(PresetTag(WindowOpt::TAG_SILL), iv());
      break;
    case ID_SILL_HEIGHT:
      dist(WindowOpt::TAG_SILL_HEIGHT);
      break;
    case ID_SILL_EXTEND:
      dist(WindowOpt::TAG_SILL_EXTEND);
      break;
    case ID_SILL_DEPTH:
      dist(WindowOpt::TAG_SILL_DEPTH);
      break;
    case ID_SILL_FROM:
      StoreInt(PresetTag(WindowOpt::TAG_SILL_DEPTH_FROM), WrapIndex(iv(), 2));
      break;
    case ID_SHOW_DIM:
      StoreInt(WindowTag(WindowObjOpt::TAG_SHOW_DIM), iv());
      break;
    default:
      return HS_XPRC_NONE;
  }
  return OpeningPanelSet(d, panelWindow);
}

int windowsize_popupcount(void*) { return RectSizeCount(window_sizeSL); }

const char* windowsize_popupname(void*, int i) { return RectSizeName(window_sizeSL, i); }

// Reads the preset at the time of the call, so the count follows a change of the options; without
// a preset a null manager is passed on.
int window_popupcount(void*) {
  WindowOpt* p = window_tool_detail::Preset();
  return PresetPopupCount(p ? p->PopupManagerM() : nullptr);
}

const char* window_popupname(void*, int i) {
  WindowOpt* p = window_tool_detail::Preset();
  return PresetPopupName(p ? p->PopupManager() : nullptr, i);
}

LWXPanelID PanelWindow(void* inst) {
  using namespace window_tool_detail;
  st_WindowData& d = WindowRec(inst);
  LWXPanelID panel = OpenRectSizePanel(window_sizeSL, *d.tool, kRows, kData, GetWindowPanel, SetWindowPanel);
  // glv is shared with the window-and-door panel, which puts its library there. This panel has no
  // library browser, so the slots are emptied, even if opening the panel failed.
  glv.lib[0] = glv.lib[1] = nullptr;
  glv.other[0] = glv.other[1] = nullptr;
  if (!panel) return nullptr;
  // OpeningPanelSet needs this id to refresh the view after an edit.
  panelWindow = panel;
  PanelHints hints;
  hints.Items(ID_SKETCH_COLOR, kPanelSketchItems)
      .Items(ID_DRILL_MODE, kDrillItems)
      .Items(ID_GEOM, kGeomItems)
      .Items(ID_TOP, kTopItems)
      .Items(ID_OUT_FROM, kAlignItems)
      .Items(ID_SILL_FROM, kAlignItems)
      .Popup(ID_SIZE_PRESET, &windowsize_popupcount, &windowsize_popupname)
      .Popup(ID_PRESET, &window_popupcount, &window_popupname);
  for (unsigned long id : {ID_OFFSET, ID_FIX, ID_FRAME_COLOR, ID_TOP_SLOPE, ID_GLASS_THICK, ID_IN_DEPTH, ID_OUT_FROM,
                           ID_SILL_FROM})
    hints.Divider(id);
  glv.xpanel->hint(panel, 0, hints.End());
  return panel;
}
