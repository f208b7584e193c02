#pragma once
// OpeningObj: what the window object and the window-and-door object share. Both own a rectangle
// input ("RecT") whose rectangle is the opening on a wall's face, their settings ("Data") and
// their panel ("Pan"); both keep the drill body of their last build, which the wall's build
// subtracts, and take a building object as their parent. Defined beside the window (WindowObj.cpp).

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "foundation/containers/SObject.h"
#include "host/panel/NumPanel.h"

class RectTool;

class OpeningObj : public LwGObj {
 public:
  enum { TAG_REC_T = 2, TAG_DATA = 3, TAG_PAN = 4, TAG_COUNT = 5 };

  SObject<Polys> drill;  // the drill body of the last completed build, closed; empty before one

  OpeningObj() = default;
  explicit OpeningObj(Elements& store);
  ~OpeningObj() override;

  // The options' "WindowAutoParent" mode.
  ec_Suggest CalcSuggestSelMethod() override;
  // True without a candidate; a candidate holding no document object is no parent; else the
  // candidate's object decides by whether it builds.
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  bool IsTool() const override { return true; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return true; }
  bool IsLinkMe() const override { return true; }
  // The polygons and the surfaces, then the object base's write.
  void Write() override;
  int CSysOwner() const override { return 0; }

  RectTool* RecT() const;

 protected:
  // The rectangle's guides, with dimensions while the data's switch at tag showDim is on.
  void DrawGuides(Viewport& viewport, const HCell* data, int showDim);
  // The body cut out of the target's closed volumes: carried from the frame from (null: the
  // body is in world) through world into the target's frame into.
  void CutOpening(GObj& target, const Polys& body, const CSys<double>* from, const CSys<double>& into,
                  double tolerance);
};

// The parent test of the opening objects: true without a candidate; a candidate holding no
// document object is no parent; else the candidate's object decides by whether it builds.
bool IsOpeningParent(SSlave<Wrap>& candidate);
// An opening object's panel (tag pan) on its roots: the object, its rectangle, the rectangle's
// work plane, the options' "WindowAutoParent" and the options; then the static description.
void IniOpeningPanel(GObj& obj, int pan, RectTool& tool, NumPanel& description);
// The rectangle's corner cell switched on, so that its corner flags follow the wall.
void SwitchCornersOn(RectTool& tool);

// The paths of the static panel's rows an opening object reaches in its own settings, and the
// condition of its drill depth (drill mode "User").
struct OpeningPanelPaths {
  void (*drillMode)(TagPath&);
  void (*drillDepth)(TagPath&);
  bool (*userDepth)(NumPanel&);
  void (*sizePopup)(TagPath&);
  void (*width)(TagPath&);
  void (*height)(TagPath&);
  void (*showDim)(TagPath&);
};
// The snap sections, then the group "Wall" up to its drill depth.
void DescribeOpeningDrill(NumPanel& panel, s_PanGenHelper& gen, const OpeningPanelPaths& paths);
// The parent choice and the corner switches (each shown while the last build set its flag), then
// the group "Size".
void DescribeOpeningSize(NumPanel& panel, s_PanGenHelper& gen, const OpeningPanelPaths& paths);
