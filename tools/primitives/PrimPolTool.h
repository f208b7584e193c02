#pragma once
// What the polygon primitive tools (box, cylinder) share: the stores read for a build, the write
// of a local-frame body through the construction input's frame with the polygon booleans, and
// the controls their numeric panels have in common.

#include "hostsdk/tool.h"

class AutoBool_pol;
class CSnap;
class CsTool;
class GObj;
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

// The snapping store (every active layer with the snap options' "SNAP" and "BG LAYERS" on), the
// output store's selection, the engine's topology, and the layer object's volumes with UVs.
void ReadPrimPolStores(LwElements& snapIn, LwElements& out, CSnap& snap, GObj& layer, st_MeshEditOp* op);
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

// The boolean buttons of tool on the options' boolean mode, "ADD" or "SLC" by the tool's depth.
void InitPrimPolBoolean(AutoBool_pol& boolean, CsTool& tool);

// The value of a UV control whatever the geometry type, or null.
void* PrimPolUvGet(unsigned long id);
// The value of a shared control, or null; handled false for any other id.
void* PrimPolPanelGet(unsigned long id, bool& handled);
// The change of a shared control; false for any other id.
bool PrimPolPanelSet(unsigned long id, void* value);
// The surface popup's callbacks.
int PrimPolSurfCount(void* data);
const char* PrimPolSurfName(void* data, int i);
