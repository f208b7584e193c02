#pragma once
// The Quad UV TR server ("MENU_KELBO2018_QuadUv"): the quads picked as one grid in the layer's
// NURBS object are written anew with UVs laid over their node grid by chord length, in real-world
// tiles of "RectUV" "Size" or stretched to one tile, turned and mirrored as "QuadUV" says. The
// panel is the Quad UV Legacy one's; a set stores only, the next build reads the options.

#include "foundation/containers/SMaster.h"
#include "math/Vec.h"
#include "nurbs/edits/PatchNurbs.h"
#include "tools/edit/QuadSurfTool.h"
#include "tools/framework/LwPlugin.h"

class Cell;

// Copies of the picked quads with the UVs of one map; it replaces the picks. Inner nodes carry
// one UV on their shared point, border nodes one per corner of each copy there, so elements
// outside the grid keep theirs.
class QuadUvNurbs : public QuadNurbs {
 public:
  QuadUvNurbs(const Nurbs<double>& source, const QuadPickGrid& picks, int uvMapI, bool vertical,
              const Vec2<double>& size, bool stretchU, bool stretchV, bool flipU, bool flipV);
  ~QuadUvNurbs() override;
};

class QuadUvLwPlugin : public LwPlugin<QuadSurfTool> {
 public:
  LWXPanelID Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

extern QuadUvLwPlugin QuadUv_lw_plugin;
// The tile size cell the size popup lists; set by the panel.
extern SSlave<Cell> quadUV_sizeSL;

int QuadUvActivate(int version, HostGlobalFunc global, void* local, void* serverData);
void* GetQuadUv(void* inst, unsigned long id);
int SetQuadUv(void* inst, unsigned long id, void* value);
int quadUVsize_popupcount(void* data);
const char* quadUVsize_popupname(void* data, int i);
// The panel family's buttons no control of this panel uses.
void QuadUvSaveToValutFnc(LWXPanelID panel, int id);
void QuadUvSelectAllEditToolFnc(LWXPanelID panel, int id);
