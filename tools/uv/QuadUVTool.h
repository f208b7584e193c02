#pragma once
// QuadTool: the input of a quad UV patch. A first click on a polygon starts a grid of one cell;
// chevron buttons on that polygon's four sides grow the grid by whole rows or columns of
// neighbouring polygons, one step or as far as the mesh allows; two buttons choose a horizontal or
// vertical layout. It writes nothing into the mesh: the grid, "OrientHV" and "Mode" are its product.
// Only the tags are streamed.

#include "foundation/containers/Container2D.h"
#include "foundation/containers/SMaster.h"
#include "math/CSys.h"
#include "mesh/ops/QuadPolygon.h"
#include "tools/framework/CsTool.h"

class GObj;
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

 private:
  void CreateSideButtons();
};
