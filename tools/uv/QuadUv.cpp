/*
 * Gives a picked quad patch of a NURBS mesh its UVs. UpdateMesh reads the tool's only zone, the
 * host's current UV map and the options, and builds a QuadUvNurbs: a copy of the picked elements
 * whose grid nodes get UVs from chord lengths along each grid line. The result is then written to
 * the host and kept as the edit's result. The map name must be in the source's list before the
 * copy is built. The panel callbacks share the chosen surface and the size cell with the build.
 */
#include "tools/uv/QuadUv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "geometry/curves/BaseSegment.h"
#include "host/HostState.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "nurbs/host/LwNurbs.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "tools/construction/RectToolSize.h"
#include "tools/edit/EditPlugin.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/QuadZone.h"

QuadUvLwPlugin QuadUv_lw_plugin;
// Handed by reference to the panel code and read by the two popup callbacks below, which also cope
// with it being empty.
SSlave<Cell> quadUV_sizeSL;

namespace quad_uv_tr_detail {

// An empty chain measures 0, and null segments are skipped.
double ChainLength(const Container<BaseSegment<double>>& chain) {
  double l = 0;
  for (int i = 0; i < chain.count; ++i)
    if (chain.items[i]) l += chain.items[i]->CalcLength();
  return l;
}

// Cumulative chord lengths along n nodes, then over the total: flipped, and unless stretched
// scaled by reference / size. A total of 0 keeps the raw values.
void LayLine(double* t, const Vec3<double>* p, int n, double reference, double size, bool stretch, bool flip) {
  // Both arrays need room for n entries. Nodes at distances 0, 1 and 4 give 0, 0.25 and 1; flipped
  // 1, 0.75 and 0; with reference 4 and size 2, unstretched, 2, 1.5 and 0.
  if (n <= 0) return;
  t[0] = 0;
  for (int i = 1; i < n; ++i) t[i] = t[i - 1] + (p[i] - p[i - 1]).Length();
  const double total = t[n - 1];
  // A zero total means all nodes coincide, so the entries are already 0 and the division must not
  // run.
  if (total == 0) return;
  for (int i = 0; i < n; ++i) {
    t[i] /= total;
    // Mirroring comes before scaling, so a flipped line still covers 0 to reference / size.
    if (flip) t[i] = 1 - t[i];
    // A tile size of 0 collapses the line to 0 instead of dividing by it.
    if (!stretch) t[i] *= size != 0 ? reference / size : 0;
  }
}

int QuadUvInt(int tag) {
  const Tag* t = QuadUVOptTag(tag);
  return t ? t->Int() : 0;
}

// The comparison is exact, including case. An unknown name is appended to the mesh passed in, so
// the returned index is valid there in either case.
int MapIndex(Nurbs<double>& n, const char* name) {
  for (int i = 0; i < n.uvNames.count; ++i)
    if (n.uvNames.items[i] && std::strcmp(n.uvNames.items[i]->Text(), name) == 0) return i;
  n.uvNames.AddOwned(new DynamicString<char>(name), 4);
  return n.uvNames.count - 1;
}

// The surface chosen in the panel; empty: the host's current one.
DynamicString<char> tr_surface;

}  // namespace quad_uv_tr_detail

QuadUvNurbs::QuadUvNurbs(const Nurbs<double>& source, const QuadPickGrid& picks, int uvMapI, bool vertical,
                         const Vec2<double>& size, bool stretchU, bool stretchV, bool flipU, bool flipV)
    : QuadNurbs(source, picks) {
  using namespace quad_uv_tr_detail;
  // The map must be one the source names: the build appends a missing one first.
  if (net.nU <= 0 || net.nV <= 0 || uvMapI < 0 || uvMapI >= source.uvNames.count) return;
  AllocReplaced(picks);
  AllocNurbs(source, replaced);
  while (uvNames.count <= uvMapI) uvNames.AddOwned(new DynamicString<char>(*source.uvNames.items[uvNames.count]), 4);
  for (int i = 0; i < elems.count; ++i)
    if (elems.items[i]) elems.items[i]->AllocIso(1);
  // Turns a source element index into its index in this copy, or -1 when it was not copied. The
  // binary search needs the list in ascending order: with 3, 7 and 9 replaced, 7 gives 1 and 5
  // gives -1.
  const auto copyOf = [this](int elem) {
    const int* at = std::lower_bound(replaced.items, replaced.items + replaced.count, elem);
    return at < replaced.items + replaced.count && *at == elem ? int(at - replaced.items) : -1;
  };
  const int rows = net.nU, cols = net.nV;
  DynamicGrid<Vec3<double>> pos;
  if (!pos.Alloc(rows, cols)) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      StaticArray<PntTopo, 0, 4>& cell = net[r][c];
      pos[r][c] = Vec3<double>();
      if (cell.count > 0) {
        const PntTopo& t = cell.items[0];
        // The position must be read before the loop below renumbers the cell, because the element
        // index still refers to the source here. The first entry speaks for the whole node; an
        // empty node stays at the origin.
        pos[r][c] = source.pnts.Pos(source.elems.items[t.elem]->Pnt(t));
      }
      for (int k = 0; k < cell.count; ++k) cell.items[k].elem = copyOf(cell.items[k].elem);
    }
  // One reference length serves all lines of a direction, the longer of the two opposite sides.
  // Sides of 3 and 5 with a tile of 2 give 2.5 tiles on every line, so the patch's UV outline
  // stays a rectangle.
  const double a = std::max(ChainLength(chains[0]), ChainLength(chains[2]));
  const double b = std::max(ChainLength(chains[1]), ChainLength(chains[3]));
  // Horizontal: U along the first direction (rows), V along the second. Vertical: the grid turns
  // a quarter, U along the second direction and V back along the first.
  const int nu = vertical ? cols : rows, nv = vertical ? rows : cols;
  // Maps UV node (i, j) to grid node (r, c). With 3 rows and 5 columns, vertical, nu is 5 and nv
  // is 3: (0, 0) reads row 2, column 0 and (4, 2) reads row 0, column 4.
  const auto at = [&](int i, int j, int& r, int& c) {
    r = vertical ? rows - 1 - j : i;
    c = vertical ? i : j;
  };
  const double refU = vertical ? b : a, refV = vertical ? a : b;
  DynamicGrid<Vec2<double>> uv;
  if (!uv.Alloc(nu, nv)) return;
  std::vector<Vec3<double>> line(size_t(std::max(nu, nv)));
  std::vector<double> t(size_t(std::max(nu, nv)));
  int r = 0, c = 0;
  // U is laid along each line of constant j and V, in the next loop, along each line of constant
  // i. Every line is normalised by its own length, so inner nodes follow their local spacing.
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) at(i, j, r, c), line[i] = pos[r][c];
    LayLine(t.data(), line.data(), nu, refU, size.x, stretchU, flipU);
    for (int i = 0; i < nu; ++i) uv[i][j].x = t[i];
  }
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) at(i, j, r, c), line[j] = pos[r][c];
    LayLine(t.data(), line.data(), nv, refV, size.y, stretchV, flipV);
    for (int j = 0; j < nv; ++j) uv[i][j].y = t[j];
  }
  const int step = rows * cols;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      at(i, j, r, c);
      const StaticArray<PntTopo, 0, 4>& cell = net[r][c];
      // A node counts as whole when it has four corners and all of them belong to copied elements.
      bool whole = cell.count == 4;
      for (int k = 0; k < cell.count; ++k) whole = whole && cell.items[k].elem >= 0;
      if (whole) {
        PntTopo t0 = cell.items[0];
        const int p = elems.items[t0.elem]->Pnt(t0);
        pnts.AddUvToUvIntr(pnts.pnts.items[p].uvIntr, uv[i][j], uvMapI, step);
        // The point now carries the shared value, so the corners' own entries for this map are
        // dropped rather than left beside it.
        for (int k = 0; k < 4; ++k) pnts.RemoveUvFromUvIntr(elems.items[cell.items[k].elem]->PM(cell.items[k]).uv, uvMapI);
        continue;
      }
      // Other nodes, such as those on the patch's border, get the value on each copied corner
      // instead of on the point. Entries marked -1 have no element here and must be skipped before
      // indexing.
      for (int k = 0; k < cell.count; ++k)
        if (cell.items[k].elem >= 0)
          pnts.AddUvToUvIntr(elems.items[cell.items[k].elem]->PM(cell.items[k]).uv, uv[i][j], uvMapI, step);
    }
}

QuadUvNurbs::~QuadUvNurbs() = default;

int QuadUvActivate(int version, HostGlobalFunc global, void* local, void* serverData) {
  return LwPlugin<QuadSurfTool>::ActivateServer(QuadUv_lw_plugin, version, global, local, serverData);
}

LWXPanelID QuadUvLwPlugin::Panel() {
  xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  panel = MakeQuadUvPanel(GetQuadUv, SetQuadUv, quadUV_sizeSL, quadUVsize_popupcount, quadUVsize_popupname);
  return panel;
}

void QuadUvLwPlugin::UpdateMesh(st_MeshEditOp* op) {
  using namespace quad_uv_tr_detail;
  StartEditBuild(*this, op);
  const QuadZone* z = tool.object->OnlyZone();
  const char* map = get_active_UVmap_name();
  // Without a zone or a named map the build ends here, before any new result is made.
  if (!z || !map || !*map) return;
  LwNurbs& store = *nurbs.object;
  // This must precede the construction below, which leaves the copy unbuilt when the index is
  // outside the source's names.
  const int mapI = MapIndex(store, map);
  const PopupUvSize* size = RectUVSize();
  const Vec2<double> tile(size ? size->Val(RectToolSize::TAG_X) : 0, size ? size->Val(RectToolSize::TAG_Y) : 0);
  auto* r = new QuadUvNurbs(store, z->grid, mapI, QuadUvInt(QuadUVOpt::TAG_ORIENT_HV) == 1, tile,
                            QuadUvInt(QuadUVOpt::TAG_STRETCH_U) != 0, QuadUvInt(QuadUVOpt::TAG_STRETCH_V) != 0,
                            QuadUvInt(QuadUVOpt::TAG_FLIP_U) != 0, QuadUvInt(QuadUVOpt::TAG_FLIP_V) != 0);
  const BoolCell* apply = RectUVFlagOf(UVUtilOptTag(UVUtilOpt::TAG_APPLY));
  // The surface is looked up only when the apply flag is on; without a name the elements keep the
  // material they were copied with.
  if (const char* surface = apply && apply->value ? ChosenSurfaceName(tr_surface) : nullptr) {
    r->matNames.AddOwned(new DynamicString<char>(surface), 4);
    // The name was just appended, so its index is the last one, and every element of the result
    // takes it.
    for (int i = 0; i < r->elems.count; ++i)
      if (r->elems.items[i]) r->elems.items[i]->elemAux = r->matNames.count - 1;
  }
  // The result is still needed here for the write; the pointer is handed over only afterwards and
  // is not used again.
  LwNurbs::WriteRemove(op, *r);
  ReplaceEditResult(*this, r);
}

void* GetQuadUv(void*, unsigned long id) {
  using namespace quad_uv_tr_detail;
  return QuadUvPanelGet(id, ChosenSurfaceName(tr_surface), QuadUVOptTag(QuadUVOpt::TAG_ORIENT_HV));
}

int SetQuadUv(void*, unsigned long id, void* value) {
  using namespace quad_uv_tr_detail;
  // A redraw is requested only for ids that the shared setter handled.
  return QuadUvPanelSet(id, value, tr_surface, QuadUVOptTag(QuadUVOpt::TAG_ORIENT_HV), quadUV_sizeSL) ? HS_XPRC_DRAW
                                                                                                     : HS_XPRC_NONE;
}

// Count and name must ask the same preset manager, otherwise the index passed to the name callback
// would not match the list that was counted.
int quadUVsize_popupcount(void*) {
  Cell* c = quadUV_sizeSL.Obj();
  return PresetPopupCount(c ? c->PopupManagerM() : nullptr);
}

const char* quadUVsize_popupname(void*, int i) {
  Cell* c = quadUV_sizeSL.Obj();
  return PresetPopupName(c ? c->PopupManagerM() : nullptr, i);
}

// The plugin is a template argument, which leaves the callback with just the panel and the control
// id.
void QuadUvSaveToValutFnc(LWXPanelID panel, int id) { EditSaveToVaultFnc<QuadUv_lw_plugin>(panel, id); }

void QuadUvSelectAllEditToolFnc(LWXPanelID panel, int id) { EditSelectAllFnc<QuadUv_lw_plugin>(panel, id); }
