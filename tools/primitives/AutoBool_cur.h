#pragma once
// The automatic curve boolean of the curve tools (line, rectangle, arc, circle): the mode buttons
// in the work plane, kept consistent with what the layer's selection holds, and the drawing of
// the boolean's cut marks. The modes: 0 off, 1 add (a slice on polygons), 2 sub, 3 int, 4 cut
// (curves only).

#include "foundation/containers/SMaster.h"
#include "mesh/cut/RtBool.h"
#include "math/VectorArray.h"
#include "view/UcsBut.h"

class Curs;
class CsTool;
class GObj;
class Tag;
class Viewport;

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

 private:
  bool IsAreaPolVal() const;
};

// The cut marks of the curve boolean drawn by the options' "Prim" mode while a tool is in
// progress: shape curves in colour 0 or 1, the points of cuts in colour 1 (brush 2).
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double>& cuts, Curs& shape, Viewport& viewport);
