// The railing options' panel description, shared by the objects that hold a railing.

#include <cfloat>
#include <climits>

#include "cells/EnumCells.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "host/panel/NumPanel.h"
#include "host/panel/PanStrItems.h"
#include "tools/framework/PrimObjBind.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"

namespace railing_panel_detail {

// The names and value classes of the paths come from one options cell.
const RailingOpt& Sample() {
  // Built on the first call, so the sample exists whenever a path is filled, even while the
  // library is still loading, and does not depend on the order in which static objects are set up.
  static const RailingOpt sample;
  return sample;
}

// Stops at the "Railing" tag itself, for the control that needs the whole options cell and its
// presets instead of one setting.
void FillRailingCell(TagPath& p) {
  FillPanelPath(p, "RailingObj", RailingObj::SKEY,
                {{RailingObj::TAG_RAILING, "Railing", PopupRailingObjOpt::SKEY}});
}

// Adds a second step, from the railing cell to setting I. The index is a template parameter, so
// each setting gets a plain function of its own that can be passed by address with no captured
// state. Name and class key come from the sample: TAG_HIGH gives index 1, "High" and the key of
// its distance cell, so a renamed row is followed without an edit here.
template <int I>
void FillRailingTag(TagPath& p) {
  const Tag* t = Sample().TagAt(I);
  const Cell* v = t ? t->value.object : nullptr;
  FillPanelPath(p, "RailingObj", RailingObj::SKEY,
                {{RailingObj::TAG_RAILING, "Railing", PopupRailingObjOpt::SKEY},
                 {I, t ? t->name.Text() : "", v ? v->CellSKey() : 0}});
}

// The path that a control edits; the conditions below pass the same FillRailingTag function, so
// both address the same setting.
template <int I>
TagPath RailPath() {
  return PathOf(&FillRailingTag<I>);
}

// For a profile this means anything but 0, so a plain curve (1) counts as set.
template <int I>
bool IsSet(NumPanel& panel) {
  return IsPathNonZero(panel, &FillRailingTag<I>);
}

// A profile with a size: "Rect" or "Circ".
template <int I>
bool IsSized(NumPanel& panel) {
  // Value 1 is a bare centre line without thickness, so it fails this test although IsSet accepts
  // it.
  const int v = PathInt(panel, &FillRailingTag<I>, 0);
  return v == 2 || v == 3;
}

// Any offset other than zero counts, negative ones included: -0.05 passes as 0.05 does. The class
// is checked before the cast to DblCell.
bool IsOffset(NumPanel& panel) {
  const Cell& c = panel.TagPathToCell(&FillRailingTag<RailingOpt::TAG_OFFSET>);
  return IsKindOfKey(c.CellSKey(), DblCell::SKEY) && static_cast<const DblCell&>(c).value != 0;
}

// Needs sub-posts switched on as well as the matching way of dividing. With the defaults (SubPost
// 0, SubPostDivide 1) neither form holds; setting SubPost to 3 makes the form for 1 true and the
// form for 0 false. The -1 matches neither.
template <int Divide>
bool IsSubPostDivide(NumPanel& panel) {
  return IsSet<RailingOpt::TAG_SUB_POST>(panel) &&
         PathInt(panel, &FillRailingTag<RailingOpt::TAG_SUB_POST_DIVIDE>, -1) == Divide;
}

// Labels are listed by index, and the index is the stored value, so their order has to stay that
// of the profile values. Rails, sub-rails, posts and sub-posts share this list.
PanStrItems ProfileItems() {
  const char* const* n = ec_RailProfile_Names;
  return PanStrItems(4, n[0], n[1], n[2], n[3]);
}

// Ranges of the double controls (the panel is described while the library loads).
enum e_RailRange { kAny, kPositive };

}  // namespace railing_panel_detail

// Adds the controls in the order they are to appear, each tying a tag path to a range, a label and
// a condition. No railing object is involved: values are reached through the paths, and conditions
// are evaluated later against the panel they are given.
void RailingObj::AddRailingPanel(NumPanel& panel, s_PanGenHelper& gen) {
  using namespace railing_panel_detail;
  using R = RailingOpt;
  // Holds no predicate, for the controls that depend on no other setting.
  const ConditionWrapper always;
  // The lower limit is -DBL_MAX because DBL_MIN is the smallest positive normal number, not the
  // most negative. kPositive starts at 0, so zero itself is accepted. These limits belong to the
  // control; values from presets or documents can lie outside them.
  auto dbl = [&](TagPath path, e_RailRange range, const char* label, const ConditionWrapper& when) {
    panel.AddDblControl(gen, path, UNIT_TYPE_DIST, DblParamCell(0.0, range == kAny ? -DBL_MAX : 0.0, DBL_MAX), label,
                        when);
  };
  panel.AddGroup(gen, TagPath(), false, "Railing", true);
  panel.AddPopupCellControl(gen, PathOf(&FillRailingCell), "", always);
  // Entry starts at 2 and has no practical upper limit here; FreezeRailing applies its own maximum
  // of 1024.
  panel.AddIntControl(gen, RailPath<R::TAG_SIDES_PER_SEG>(), IntParamCell(0, 2, INT_MAX), "Sides per Seg", always);
  dbl(RailPath<R::TAG_HIGH>(), kAny, "High", always);
  dbl(RailPath<R::TAG_LOW>(), kAny, "Low", always);
  dbl(RailPath<R::TAG_OFFSET>(), kAny, "Offset", always);
  panel.AddSeparator(gen);

  panel.AddEnumControl(gen, RailPath<R::TAG_RAIL_PROFILE>(), ENUM_CONTROL_INDEX, ProfileItems(), "Railing", always);
  // Size needs a square or round profile, while Extend below needs only some profile, since a bare
  // curve can be lengthened too.
  dbl(RailPath<R::TAG_RAIL_SIZE>(), kPositive, "Size", When(&IsSized<R::TAG_RAIL_PROFILE>));
  dbl(RailPath<R::TAG_RAIL_EXTEND>(), kAny, "Extend", When(&IsSet<R::TAG_RAIL_PROFILE>));
  panel.AddSeparator(gen);

  panel.AddEnumControl(gen, RailPath<R::TAG_SUB_RAIL_PROFILE>(), ENUM_CONTROL_INDEX, ProfileItems(), "Sub-Rail",
                       always);
  dbl(RailPath<R::TAG_SUB_RAIL_SIZE>(), kPositive, "Size", When(&IsSized<R::TAG_SUB_RAIL_PROFILE>));
  dbl(RailPath<R::TAG_SUB_RAIL_EXTEND>(), kAny, "Extend", When(&IsSet<R::TAG_SUB_RAIL_PROFILE>));
  dbl(RailPath<R::TAG_SUB_RAIL_HIGH_DRIFT>(), kAny, "High Drift", When(&IsSet<R::TAG_SUB_RAIL_PROFILE>));
  dbl(RailPath<R::TAG_SUB_RAIL_LOW_DRIFT>(), kAny, "Low Drift", When(&IsSet<R::TAG_SUB_RAIL_PROFILE>));
  // The count starts at 1 because having no sub-rails is expressed by profile 0.
  panel.AddIntControl(gen, RailPath<R::TAG_SUB_RAIL_COUNT>(), IntParamCell(0, 1, INT_MAX), "Count",
                      When(&IsSet<R::TAG_SUB_RAIL_PROFILE>));
  panel.AddSeparator(gen);

  panel.AddEnumControl(gen, RailPath<R::TAG_POST>(), ENUM_CONTROL_INDEX, ProfileItems(), "Posts", always);
  panel.BeginHGroup(gen);
  // This condition tests the offset, not the post profile, so at the default offset of 0 it does
  // not hold.
  panel.AddBoolControl(gen, RailPath<R::TAG_POST_L_SHAPE>(), "L-Shape", When(&IsOffset));
  panel.AddBoolControl(gen, RailPath<R::TAG_POST_STEP>(), "Segment Step", When(&IsSet<R::TAG_POST>));
  panel.EndHGroup(gen);
  dbl(RailPath<R::TAG_POST_SIZE>(), kPositive, "Size", When(&IsSized<R::TAG_POST>));
  {
    // The braces keep n local, so each list of names can reuse the short name.
    const char* const* n = ec_RailPostPlace_Names;
    panel.AddComboControl(gen, RailPath<R::TAG_POST_PLACE>(), PanStrItems(3, n[0], n[1], n[2]), "Placement",
                          When(&IsSet<R::TAG_POST>));
  }
  panel.AddSeparator(gen);

  panel.AddEnumControl(gen, RailPath<R::TAG_SUB_POST>(), ENUM_CONTROL_INDEX, ProfileItems(), "Sub-Posts", always);
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, RailPath<R::TAG_SUB_POST_L_SHAPE>(), "L-Shape", When(&IsOffset));
  panel.AddBoolControl(gen, RailPath<R::TAG_SUB_POST_STEP>(), "Segment Step", When(&IsSet<R::TAG_SUB_POST>));
  panel.EndHGroup(gen);
  dbl(RailPath<R::TAG_SUB_POST_SIZE>(), kPositive, "Size", When(&IsSized<R::TAG_SUB_POST>));
  {
    const char* const* n = ec_RailSubPostPlace_Names;
    panel.AddComboControl(gen, RailPath<R::TAG_SUB_POST_PLACE>(), PanStrItems(6, n[0], n[1], n[2], n[3], n[4], n[5]),
                          "Placement", When(&IsSet<R::TAG_SUB_POST>));
  }
  dbl(RailPath<R::TAG_SUB_POST_HIGH_DRIFT>(), kAny, "High Drift", When(&IsSet<R::TAG_SUB_POST>));
  dbl(RailPath<R::TAG_SUB_POST_LOW_DRIFT>(), kAny, "Low Drift", When(&IsSet<R::TAG_SUB_POST>));
  dbl(RailPath<R::TAG_SUB_POST_START_END_DRIFT>(), kAny, "Start-End Drift", When(&IsSet<R::TAG_SUB_POST>));
  {
    const char* const* n = ec_RailSubPostDiv_Names;
    // Index 0 pairs with Distance and index 1 with Count in the two conditions below, so
    // reordering these names would swap the controls.
    panel.AddEnumControl(gen, RailPath<R::TAG_SUB_POST_DIVIDE>(), ENUM_CONTROL_INDEX, PanStrItems(2, n[0], n[1]),
                         "Divide", When(&IsSet<R::TAG_SUB_POST>));
  }
  dbl(RailPath<R::TAG_SUB_POST_DISTANCE>(), kPositive, "Distance", When(&IsSubPostDivide<0>));
  panel.AddIntControl(gen, RailPath<R::TAG_SUB_POST_COUNT>(), IntParamCell(0, 1, INT_MAX), "Count",
                      When(&IsSubPostDivide<1>));
  panel.AddSeparator(gen);

  // The tag is an integer edited as a switch, which is why IsSet can test it for the controls that
  // follow.
  panel.AddBoolControl(gen, RailPath<R::TAG_FILL>(), "Filling", always);
  dbl(RailPath<R::TAG_FILL_THICKNESS>(), kPositive, "Thickness", When(&IsSet<R::TAG_FILL>));
  {
    const char* const* h = ec_RailFillingH_Names;
    panel.AddComboControl(gen, RailPath<R::TAG_FILL_H>(), PanStrItems(5, h[0], h[1], h[2], h[3], h[4]), "Filling H",
                          When(&IsSet<R::TAG_FILL>));
    const char* const* v = ec_RailFillingV_Names;
    panel.AddComboControl(gen, RailPath<R::TAG_FILL_V>(), PanStrItems(2, v[0], v[1]), "Filling V",
                          When(&IsSet<R::TAG_FILL>));
  }
  // The range has to admit negative values: the default here is -0.02.
  dbl(RailPath<R::TAG_FILL_HIGH_DRIFT>(), kAny, "High Drift", When(&IsSet<R::TAG_FILL>));
  dbl(RailPath<R::TAG_FILL_LOW_DRIFT>(), kAny, "Low Drift", When(&IsSet<R::TAG_FILL>));
  // Unlike the sub-posts' drift of the same label, this one cannot be set below zero in the panel.
  dbl(RailPath<R::TAG_FILL_START_END_DRIFT>(), kPositive, "Start-End Drift", When(&IsSet<R::TAG_FILL>));
}
