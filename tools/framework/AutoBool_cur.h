#pragma once
// The automatic curve boolean of the curve tools (line, rectangle, arc, circle): the mode buttons
// in the work plane, kept consistent with what the layer's selection holds, and the drawing of
// the boolean's cut marks. The modes: 0 off, 1 add (a slice on polygons), 2 sub, 3 int, 4 cut
// (curves only).

#include "foundation/containers/SMaster.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "mesh/cut/RtBool.h"
#include "tools/framework/LwTool.h"
#include "view/UcsBut.h"

class CSnap;
class Curs;
class CsTool;
class GObj;
class LwElements;
class Tag;
class Viewport;
struct st_MeshEditOp;

class AutoBool_cur {
 public:
  enum { BUT_OFF = 0, BUT_ADD = 1, BUT_SLC = 2, BUT_SUB = 3, BUT_INT = 4, BUT_CUT = 5, BUT_COUNT = 6 };

  bool nothingSelected = false;
  SSlave<Tag> curPolBoolean;
  SSlave<Tag> curBoolean;
  SSlave<UcsBut> buts[BUT_COUNT];
  CsTool* tool = nullptr;  // not owned

  // The buttons on curBoolean, the area enabled and its "Pol" linked to curUcsPol; object is not
  // used.
  void Initialize(CsTool* tool, GObj* object, Tag& curPolBoolean, Tag& curBoolean, Tag& curUcsPol);
  // The geometry choice follows the selection and the mode is limited to what it allows; the
  // address of "CurPolBoolean" when the user may choose (curves and polygons selected), else null.
  int* Refresh_curpol_mode(GObj& layerObject);
  void RefreshButtons();

  // ---- the rows every curve tool's panel shows alike ----
  enum : unsigned long {
    PANEL_SKETCH_COLOR = 0x8400,
    PANEL_BOOL_GEOMETRY = 0x8406,
    PANEL_BOOL_MODE = 0x8407,
    PANEL_POLYGON = 0x8000,
    PANEL_FREEZE_ERR = 0x8409
  };
  // The value the row shows: the sketch colour, the geometry choice (null when the selection
  // offers none), the mode, the area's "Pol" while the area is enabled; the freeze error, raised
  // to a tenth of pixSize, only when freezeShown. Null for any other id.
  void* PanelGet(GObj& layerObject, unsigned long id, bool freezeShown, double pixSize);
  // Stores a new value of one of those rows (value null: nothing stored, the steps after still
  // run): choices folded into their range, "cut" made "off" on polygons. False for any other id.
  bool PanelSet(unsigned long id, const void* value, double pixSize);

 private:
  bool IsAreaPolVal() const;
};

// A curve tool's re-read of the layer object, once its store has read the selection: the
// object's curves, volumes and UVs read afresh (its read appends, so it is emptied first), then
// the layer cut curves: the curves grouped on the axis they lie flat on, with the build
// tolerance; cutCurs emptied and given the loops of every group in turn.
void AllocPrimCur_layer(GObj& layer, Curs& cutCurs, double tolerance);

// 0.01 of the pixel size of the scene event's viewport, or of 1/6300 without one.
double BuildTolerance();

// The record of a curve primitive tool: the layer's working objects, the curve sets and the
// automatic booleans. The derived record makes the curve sets and takes them after its input.
class st_PrimCurData : public LayerToolData {
 public:
  Curs* cutCurs = nullptr;    // the selected curves grouped into closed loops
  Curs* shapeCurs = nullptr;  // the shape being built
  AutoBool_cur boolean;

  // The read when the host mesh changed: the snapping store over the snapping layers, the output
  // store's selection, the engine's topology afresh (its read appends: it would snap to what a
  // kept edit removed), then AllocPrimCur_layer with the build tolerance.
  void ReadStores(st_MeshEditOp* op) override;
};

// What the polygon road's temporary primitive holds: a copy of every shape curve, or of the
// first one alone as its slice curve.
enum class PrimCurCopy { All, First };

// The output of a curve tool's build, by the options' "CurBoolean" B (taken through RtBoolOf)
// and "CurPolBoolean" P, written through the layer object's store:
// - B 0 (or any stored value taken as 0): the shape as it is; cuts keeps what the last curve
//   boolean left.
// - P 0: the curve boolean of the shape against cutCurs in the plane of curveFrame; the layer
//   curves it consumes are removed, the result written, its cut points left in cuts.
// - P non-zero: a temporary flat primitive holding the shape curves (copy) cuts the layer's
//   polygons over polygonFrame; slice chooses slicing over extruding for "add", freezeErr how
//   closely curved shapes are followed.
void WritePrimCur_boolean(GObj& layer, Curs& cutCurs, Curs& shape, VectorArray<Vec3<double>, double>& cuts,
                          const CSys<double>& curveFrame, const CSys<double>& polygonFrame, bool slice,
                          double freezeErr, PrimCurCopy copy, double tolerance);

// The cut marks of the curve boolean drawn by the options' "Prim" mode while a tool is in
// progress: shape curves in colour 0 or 1, the points of cuts in colour 1 (brush 2).
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double>& cuts, Curs& shape, Viewport& viewport);
