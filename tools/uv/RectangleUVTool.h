#pragma once
// The Rectangle UV tool server ("MENU_KELBO2018_RectangleUVTool"): a rectangle drawn on the work
// plane is a planar UV frame; every build maps the picked polygon, the polygons in the work plane
// or those facing it (of the layer's selection) into the host's current UV map and writes them
// anew, optionally with the current surface. The record follows the shared tool-callback road of
// LwTool.h; the numeric panel is panelRectangleUV.cpp.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"
#include "hostsdk/xpanel.h"
#include "math/CSys.h"
#include "math/VectorArray.h"
#include "mesh/UVMap.h"
#include "tools/framework/LwTool.h"

class BoolCell;
class Cell;
class CSnap;
class LwElements;
class LwWrap;
class Polys;
class PopupUvSize;
class RectTool;
class Tag;

// The server's record. Its store is the layer's selection, read and written; its snap engine is
// also the document object holding the polygons read.
class st_RectangleUVData : public SnapStoreData {
 public:
  RectTool* tool = nullptr;
  // The surface chosen in the panel; empty: the host's current one.
  DynamicString<char> surface;

  // Every working object made and bound to the options; test 1.
  st_RectangleUVData();

  BTool* ToolM() override;
  LwElements* OutStore() override { return elements; }
  // The selected elements of the primary layer, the object's topology with its UV maps, and a
  // new scene node over it.
  void ReadStores(st_MeshEditOp* op) override;
  // BuildRectangleUV.
  void Compute(st_MeshEditOp* op) override;
  // The rectangle, the tile corners around the frame's origin and the last mapped outlines.
  void DrawMore(Viewport& viewport) override;
  // The end keeps no work plane.
  const Ucs* EndUcs() override { return nullptr; }

  // The surface a build applies: the chosen one, else the host's current; null without.
  const char* SurfaceName() const;
};

// The scene node over the document object at the last read; lives from load to unload.
extern SObject<LwWrap> rectuv_node;
// The closed outlines of the polygons the last build mapped.
extern Container<VectorArray<Vec3<double>, double>> m_draw_pol;
// The tile size cell the size popup lists; set by the panel.
extern SSlave<Cell> rectUV_sizeSL;
extern LWXPanelID panelRectangleUV;

int Activate_w_RectangleUVTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit; test 0.
void BuildRectangleUV(st_RectangleUVData& d, st_MeshEditOp* op);
// Sizes at or below this are no sizes: 0.01 of the event viewport's pixel size.
double RectUVSizeThreshold();
// The diagonal of the points' box; 0 without points.
double RectUVBoxDiagonal(const VectorArray<Vec3<double>, double>& pts);
// Whether a polygon (outline and normal in the plane's space) is taken in mode 1, every point
// within tolerance of the plane, or in mode 2, its normal within angle of the plane's Z (with
// back, also of -Z); a zero normal counts as facing away at pi.
bool RectUVQualifies(int mode, const CSys<double>& plane, const VectorArray<Vec3<double>, double>& outline,
                     const Vec3<double>& normal, double tolerance, double angle, bool back);
// The switch a tag holds; null when its value is not one.
BoolCell* RectUVFlagOf(Tag* t);
// The options' tile size ("RectUV" "Size"); null without the options.
PopupUvSize* RectUVSize();
// The options' UV block made active for a tile of su by sv; null without the options.
st_UV_OPTIONS* SharedUvBlock(double su, double sv);
// The host's current UV map of the copy ("1" appended when the copy lacks it), emptied: every
// polygon gets a list of its corners without UV.
UVMapD& EmptiedCurrentUvMap(Polys& copy);
// The mapped polygons' host polygons removed and the copy's written anew with all its maps, each
// given surface when there is one. Needs the store's write phase.
void RewriteMappedPolys(LwElements& store, const Polys& read, Polys& copy, const DynamicArray<int>& mapped,
                        const char* surface);

// ---- the numeric panel (panelRectangleUV.cpp) ----
LWXPanelID PanelRectangleUV(void* inst);
void* GetRectangleUV(void* inst, unsigned long id);
int SetRectangleUV(void* inst, unsigned long id, void* value);
int rectUVsize_popupcount(void* data);
// Shared by the UV tools' panels: a switch's value as a panel integer (null when the tag holds no
// switch) and its store (the tag marked dirty); the index of the named surface among the current
// object's surfaces (null when absent); the surface popup's count and names.
int* UvPanelFlag(Tag* t);
void UvPanelStoreFlag(Tag* t, int v);
int* UvPanelSurfaceIndex(const char* name);
int UvSurfaceCount(void*);
const char* UvSurfaceName(void*, int i);
// The chosen surface, else the host's current one.
const char* ChosenSurfaceName(const DynamicString<char>& chosen);
const char* rectUVsize_popupname(void* data, int i);
