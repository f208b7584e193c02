#pragma once
// What the polygon primitive tools (box, cylinder) share: the stores read for a build, the write
// of a local-frame body through the construction input's frame with the polygon booleans, and
// the controls their numeric panels have in common.

#include "hostsdk/tool.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/ToolSubCells.h"

class AutoBool_pol;
class CSnap;
class CsTool;
class GObj;
class _PrimObj;
template <class T>
struct CSys;
class LwElements;
struct st_UV_OPTIONS;

enum : unsigned long {
  PRIM_POL_ID_SKETCH_COLOR = 0x8400,
  PRIM_POL_ID_SURFACE = 0x8402,
  PRIM_POL_ID_GEOMETRY = 0x8404,
  PRIM_POL_ID_BOOL_MODE = 0x8407,
  PRIM_POL_ID_REDUCE = 0x8408,
  PRIM_POL_ID_UV_ACTIVE = 0x8410,
  PRIM_POL_ID_UV_REAL_WORLD = 0x8411,
  PRIM_POL_ID_UV_SIZE_U = 0x8412,
  PRIM_POL_ID_UV_SIZE_V = 0x8413,
};

// The record of a polygon primitive tool over one construction input: the layer's working
// objects, then the input, and the polygon booleans.
class st_PrimPolData : public LayerToolData {
 public:
  AutoBool_pol boolean;

  BTool* ToolM() override;
  void ReadStores(st_MeshEditOp* op) override;

 protected:
  // The input; the derived record makes and takes it after the layer's objects.
  CsTool* input = nullptr;
};

// The snapping store (every active layer with the snap options' "SNAP" and "BG LAYERS" on), the
// output store's selection (of polygon type outType, 0 every type), the engine's topology, and
// the layer object's volumes with UVs.
void ReadPrimPolStores(LwElements& snapIn, LwElements& out, CSnap& snap, GObj& layer, st_MeshEditOp* op,
                       unsigned outType = 0);
// The options' "PolygonsNurbs" (0 polygons), "SketchColor" (-1 without), the UV block of the
// flat options (a zero record without them) and the depth a build takes from the input: its
// "Depth" when "DepthType" is 1, else 0.
int PrimPolGeometry();
int PrimPolSketchColor();
st_UV_OPTIONS& PrimPolUv();
double PrimPolDepth(const CsTool& tool);
// obj's local-frame body mapped by the input's tool frame with its third axis reversed (the body
// rises along the work plane's normal), then written with the boolean mode of the options
// against layer: flat unless the input has a non-zero depth.
void WritePrimPol(GObj& obj, CsTool& tool, GObj& layer, double freezeErr);

// The boolean buttons of tool on the options' boolean mode, "ADD" or "SLC" by the tool's depth
// (without depth, always "ADD").
void InitPrimPolBoolean(AutoBool_pol& boolean, CsTool& tool, bool depth = true);
// prim's local-frame body mapped by the input's tool frame c (with the frame's own handedness;
// reversed afterwards when flip), then written by the primitive's writer with the boolean mode of
// the options against layer.
void DrawPrimPol(_PrimObj& prim, const CSys<double>& c, bool flip, CsTool& tool, GObj& layer, double freezeErr,
                 int reduce, st_UV_OPTIONS* uv);
// The options' "Reduce" of the boolean options (0 without).
int PrimPolReduce();

// The value of a shared control, or null; handled false for any other id.
void* PrimPolPanelGet(unsigned long id, bool& handled);
// The change of a shared control; false for any other id.
bool PrimPolPanelSet(unsigned long id, void* value);
// The four controls of a UV block: "Make UV Map" while shown, "Real-World Size" with it on, the
// sizes with both on (a negative size entered is 0, also in the panel's value); handled false,
// and false from the set, for any other id.
void* UvBlockPanelGet(st_UV_OPTIONS& uv, unsigned long id, bool shown, bool& handled);
bool UvBlockPanelSet(st_UV_OPTIONS& uv, unsigned long id, void* value);
// The surface popup's callbacks.
int PrimPolSurfCount(void* data);
const char* PrimPolSurfName(void* data, int i);
