#pragma once
// QuadTool: the input of a quad UV patch. A first click on a polygon starts a grid of one cell;
// chevron buttons on that polygon's four sides grow the grid by whole rows or columns of
// neighbouring polygons, one step or as far as the mesh allows; two buttons choose a horizontal or
// vertical layout. It writes nothing into the mesh: the grid, "OrientHV" and "Mode" are its product.
// Only the tags are streamed.

#include "foundation/containers/Container2D.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"
#include "hostsdk/xpanel.h"
#include "math/CSys.h"
#include "mesh/UVMap.h"
#include "mesh/ops/QuadPolygon.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwTool.h"

class Cell;
class CSnap;
class GObj;
class LwElements;
class LwWrap;
class Polys;
class Tag;
class UcsBut;

class QuadTool : public CsTool {
 public:
  static constexpr unsigned long long SKEY = 0x6a5668f46acdd430ull;  // "QuadTool"
  enum { TAG_MODE = 15, TAG_BUTT_S_VAL0 = 16, TAG_BUTT_D_VAL0 = 20, TAG_COUNT_QUAD = 24 };

  Container2D<QuadPolygon<double>> grid;  // nU x nV cells, empty until a first click succeeds
  CSYSD_SM sideCSys[4];                   // the frames of the side buttons, on the first cell
  SSlave<UcsBut> stepBut[4];
  SSlave<UcsBut> fillBut[4];
  SSlave<UcsBut> horBut;
  SSlave<UcsBut> verBut;

  QuadTool();
  ~QuadTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  void DefaultTags() override;

  // A pressed side button grows the grid once and springs back; the side buttons show exactly
  // where a step is possible.
  void Refresh() override;
  // The grid goes and the side buttons hide.
  void Reset() override;
  void Draw(Viewport& viewport, bool withHnds, bool b) override;
  bool IsPivot() const override;
  Hnd* PivotHnd() override;
  void FirstMouseClick(BEvent& e, Scene& scene) override;

  // The grid of the one cell under the work plane's polygon pick, phased; the grid stays empty
  // when that polygon cannot be read as a cell.
  void StartGrid();
  // The picked polygon in colour 1 and the grid's polygons in colour 0, while phased.
  void DrawHelpers(Viewport& viewport);
  // The work plane in the picked object's own coordinates when the pick has a frame.
  void PickPolCSys(CSys<double>& csys) const;
  // The rows or columns added on side (taken modulo 4), or with apply false found possible; with
  // repeat, as many steps as succeed. A step needs a new polygon across every border cell, no
  // two of them the same.
  int _expandGrid(int side, int repeat, bool apply);
  // The object the work plane's polygon pick lies on; null without one.
  GObj* PickObj() const;
  // The grid drops to 0 x 0.
  void FreeGrid();
  // Whether every record names a polygon of mesh whose points are the record's outline.
  bool GridNamesMesh(const Polys& mesh) const;

 private:
  void CreateSideButtons();
};

// The Quad UV Legacy server ("MENU_KELBO2018_QuadUVTool"): the quad grid input tool's patch is
// mapped onto one UV rectangle whose lines follow the grid, in real-world tiles of "RectUV" "Size"
// or stretched to one tile, turned and mirrored as "QuadUV" says; every build writes the patch's
// polygons anew with their UVs into the host's current map. The panel is panelQuadUV.cpp.
// The record's store is the layer's selection, read and written; its snap engine is also the
// document object holding the polygons read.
class st_QuadUVData : public SnapStoreData {
 public:
  QuadTool* tool = nullptr;
  // The surface chosen in the panel; empty: the host's current one.
  DynamicString<char> surface;

  // Every working object made and linked to the options; test 1.
  st_QuadUVData();

  BTool* ToolM() override;
  LwElements* OutStore() override { return elements; }
  // The selected elements of the primary layer, the object's topology with its UV maps and planar
  // polygons, and a new scene node over it. A grid that no longer names the polygons read goes.
  void ReadStores(st_MeshEditOp* op) override;
  void Compute(st_MeshEditOp* op) override;
  // The mapping follows every change of the panel and the grid: the host builds again at once.
  int BuildTest() override { return 1; }
  void DrawMore(Viewport& viewport) override;
  const Ucs* EndUcs() override { return nullptr; }

  // The surface a build applies: the chosen one, else the host's current; null without.
  const char* SurfaceName() const;
};

// The scene node over the document object at the last read.
extern SObject<LwWrap> quaduv_node;
// The tile size cell the size popup lists; set by the panel.
extern SSlave<Cell> quadUV_Legacy;
extern LWXPanelID panelQuadUVLegacy;

int Activate_w_QuadUVTool(int version, HostGlobalFunc global, void* local, void* serverData);
// The build of one host edit: the grid's polygons mapped and written anew; nothing without a grid.
void BuildQuadUV(st_QuadUVData& d, st_MeshEditOp* op);
// The UV values of a grid's polygons in the copy's map, as a build writes them: the grid is
// copied, turned when orient is not 0, flipped, measured with mode's edge rule (1 along the
// sides, 0 corner to corner) and mapped with the block uv. The mapped polygons are appended to out.
void MapQuadGridUV(UVMapD& map, DynamicArray<int>& out, const Container2D<QuadPolygon<double>>& grid, Polys& copy,
                   const st_UV_OPTIONS& uv, int orient, int flipU, int flipV, int mode);

// ---- the numeric panel (panelQuadUV.cpp) ----
LWXPanelID PanelQuadUV(void* inst);
void* GetQuadUV(void* inst, unsigned long id);
int SetQuadUV(void* inst, unsigned long id, void* value);
int quadUVsizeLegacy_popupcount(void* data);
const char* quadUVsizeLegacy_popupname(void* data, int i);
// The quad panels' shared rows: a value by id (orient is the "Align UV" tag, surface the chosen
// one), a set that stores and answers whether the id is handled, and the panel over get and set.
void* QuadUvPanelGet(unsigned long id, const char* surface, Tag* orient);
bool QuadUvPanelSet(unsigned long id, void* value, DynamicString<char>& surface, Tag* orient, SSlave<Cell>& sizeSL);
LWXPanelID MakeQuadUvPanel(XPGetFunc get, XPSetFunc set, SSlave<Cell>& sizeSL, int (*count)(void*),
                           const char* (*name)(void*, int));
