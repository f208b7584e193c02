#pragma once
// WindowObj: the parametric window as a document object. It owns its rectangle input ("RecT"),
// its settings ("Data", a WindowObjOpt) and its panel ("Pan"), and builds in its own frame (X
// across the opening, Y up, Z into the wall from the rectangle's face at Z = 0) the frames,
// panes, glass and sill as extruded solids, or as curves, with the outline of the opening; from
// that outline the drill body, the solid that opens the wall. The window tool makes one without
// tags over its output store for every build.

#include "foundation/containers/Container.h"
#include "geometry/curves/BaseSegment.h"
#include "tools/architecture/OpeningObj.h"

class RectTool;
class RectToolSize;
class WallDepthEdge;
class WindowObjOpt;
class WindowOpt;
class WindowShape;

class WindowObj : public OpeningObj {
 public:
  static constexpr unsigned long long SKEY = 0xf6bc73e67997e71dull;  // "WindowObj"
  // Divisions per segment beyond this are not made: a typed count must not run without bound.
  static constexpr int kMaxDivisions = 1024;

  Container<BaseSegment<double>> drillOutline;  // closed, in the window's frame; the drill body's is world

  WindowObj();
  // Over store, without tags: the tool's window of one build.
  explicit WindowObj(Elements& store);
  ~WindowObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // "RecT", "Data", "Pan" after the object's tags; the base finds "SetSuggest" and "UV".
  KELBO_TAG_ROWS_OBJ_DECL()
  void Draw(Viewport& viewport, Scene& scene) override;
  const char* StartNote() const override { return "Create Window"; }
  void IniObj() override;
  // The curves, then the opening's write.
  void Write() override;
  void WriteModifier(Wrap& parent, double tolerance) override;

  WindowObjOpt* Data() const;

  // The window's curves or solids and its drill outline from the preset, the rectangle's size,
  // the offset into the wall and the wall behind it; always 0.
  int AllocWindow(const WindowOpt& preset, const RectToolSize& size, double offset, const WallDepthEdge& edge,
                  double tolerance);
  // The drill outline pushed through the wall, its jambs sheared by the tool's corner switches,
  // placed by frame and turned into polygons of divisions per segment; false, no body, without
  // an outline or a wall depth.
  bool AllocDrillPolys(const WallDepthEdge& edge, RectTool& tool, int divisions, const CSys<double>& frame);

 private:
  using Segs = Container<BaseSegment<double>>;
  // The outer frame's loop when framed, the inner frame's pane openings when on.
  static void OuterLoops(const WindowOpt& preset, const WindowShape& shape, double tolerance, Segs& outer,
                         Container<Segs>& inner);
  void AllocSolids(const WindowOpt& preset, const WallDepthEdge& edge, double offset, double tolerance,
                   const WindowShape& shape);
  void AllocCurves(const WindowOpt& preset, const WallDepthEdge& edge, double tolerance, const WindowShape& shape);
};

// Divisions per segment as a build makes them: at least 1, at most WindowObj::kMaxDivisions.
int HeldDivisions(int n);
// Every surface's edges, the topology, then the surfaces turned into polygons of n divisions per
// segment (held).
void WindowSurfToPolys(Polys& polys, int n);

// The window object's panel: the snap sections and the groups "Wall", "Size" and "Window".
void DescribeWindowObjPanel(NumPanel& panel, s_PanGenHelper& gen);
// The static panel description of the window object; the host binding realises none of it.
class LightWavePanel_WindowObj : public LwNumPanel {
 public:
  LightWavePanel_WindowObj();
  ~LightWavePanel_WindowObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& WindowObj_GetNumPanel();
