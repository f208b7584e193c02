// The host panels of the railing and edge-to-railing servers: sketch colour, surface and ground
// viewport, the railing section over the options' "Railing", and the railing server's path mode
// and chain display switches over the options' "LineRailing".
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "cells/EnumCells.h"
#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/NetTool.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimPolTool.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/RailingServer.h"
#include "tools/stairs/StairOpt.h"
#include "tools/stairs/StairPanel.h"
#include "tools/stairs/StairsOpt.h"

namespace railing_panel_host {

// The ids taken from STAIR_ID_ constants are passed on unchanged to StairPanelGet and
// StairPanelSet, so they must stay equal to the shared ones. ID_RECORD has no row; it is the key
// under which PanelRailing stores its record.
enum : unsigned long {
  ID_SKETCH_COLOR = STAIR_ID_SKETCH_COLOR,
  ID_SURFACE = STAIR_ID_SURFACE,
  ID_GROUND = 0x8403,
  ID_PRESET = 0x8101,
  ID_MODE = 0x8001,
  ID_SHOW_DIST = 0x8003,
  ID_SHOW_ANG = 0x8004,
  ID_SHOW_WGHT = 0x8006,
  ID_RECORD = 0x8803,
};

// When a section control applies: always, while the tag is not 0, while its profile has a size
// ("Rect" or "Circ"), or while sub-posts are on and divided absolutely or relatively.
enum e_RailWhen { kAlways, kNonZero, kSized, kDivide0, kDivide1 };
// What a change does beyond storing: a choice folded into n values, a negative distance or a
// count below 1 corrected.
enum e_RailFix { kStore, kWrap, kNonNegative, kAtLeastOne };

// One control of the railing section described as data: tag says where its value lives, fix how a
// change is corrected, and when with whenTag which other value it depends on. The rows, item
// hints, getter and setter all work from this table, so a plain new control needs little more than
// a new entry.
struct RailRow {
  unsigned long id;
  const char* label;
  const char* cls;
  int tag;
  e_RailFix fix;
  int n;  // the value count of a choice
  e_RailWhen when;
  int whenTag;
};

using R = RailingOpt;
// Sizes the table and the row arrays of both panels, so it must match the entries exactly. If it
// were 36 with 35 entries, a zero row would land in front of Mode and the switches and end the
// railing panel's list too early.
constexpr int kSectionCount = 35;
// The class string also decides the value's type: "distance" rows are read and stored as doubles,
// the others as ints. The n of a choice has to equal the length of its list in ItemsOf. The preset
// row has tag -1 because its value is not one of the railing's tags.
const RailRow kSection[kSectionCount] = {
    {ID_PRESET, "Railing Preset", "iPopChoice", -1, kStore, 0, kAlways, -1},
    {0x8102, "High", "distance", R::TAG_HIGH, kStore, 0, kAlways, -1},
    {0x8103, "Low", "distance", R::TAG_LOW, kStore, 0, kAlways, -1},
    {0x8104, "Offset", "distance", R::TAG_OFFSET, kStore, 0, kAlways, -1},
    {0x8110, "Railing", "iChoice", R::TAG_RAIL_PROFILE, kWrap, 4, kAlways, -1},
    {0x8111, "Size", "distance", R::TAG_RAIL_SIZE, kNonNegative, 0, kSized, R::TAG_RAIL_PROFILE},
    {0x8113, "Extend", "distance", R::TAG_RAIL_EXTEND, kStore, 0, kNonZero, R::TAG_RAIL_PROFILE},
    {0x8120, "Sub-Rail", "iChoice", R::TAG_SUB_RAIL_PROFILE, kWrap, 4, kAlways, -1},
    {0x8121, "Size", "distance", R::TAG_SUB_RAIL_SIZE, kNonNegative, 0, kSized, R::TAG_SUB_RAIL_PROFILE},
    {0x8122, "Extend", "distance", R::TAG_SUB_RAIL_EXTEND, kStore, 0, kNonZero, R::TAG_SUB_RAIL_PROFILE},
    {0x8123, "High Drift", "distance", R::TAG_SUB_RAIL_HIGH_DRIFT, kStore, 0, kNonZero, R::TAG_SUB_RAIL_PROFILE},
    {0x8124, "Low Drift", "distance", R::TAG_SUB_RAIL_LOW_DRIFT, kStore, 0, kNonZero, R::TAG_SUB_RAIL_PROFILE},
    {0x8125, "Count", "integer", R::TAG_SUB_RAIL_COUNT, kAtLeastOne, 0, kNonZero, R::TAG_SUB_RAIL_PROFILE},
    {0x8130, "Posts", "iChoice", R::TAG_POST, kWrap, 4, kAlways, -1},
    {0x8131, "L-Shape", "iBoolean", R::TAG_POST_L_SHAPE, kStore, 0, kNonZero, R::TAG_OFFSET},
    {0x8132, "Size", "distance", R::TAG_POST_SIZE, kNonNegative, 0, kSized, R::TAG_POST},
    {0x8133, "Placement", "iPopChoice", R::TAG_POST_PLACE, kWrap, 3, kNonZero, R::TAG_POST},
    {0x8140, "Sub-Posts", "iChoice", R::TAG_SUB_POST, kWrap, 4, kAlways, -1},
    {0x8141, "L-Shape", "iBoolean", R::TAG_SUB_POST_L_SHAPE, kStore, 0, kNonZero, R::TAG_OFFSET},
    {0x8142, "Segment Step", "iBoolean", R::TAG_SUB_POST_STEP, kStore, 0, kNonZero, R::TAG_SUB_POST},
    {0x8143, "Size", "distance", R::TAG_SUB_POST_SIZE, kNonNegative, 0, kSized, R::TAG_SUB_POST},
    {0x8144, "Placement", "iPopChoice", R::TAG_SUB_POST_PLACE, kWrap, 6, kNonZero, R::TAG_SUB_POST},
    {0x8145, "High Drift", "distance", R::TAG_SUB_POST_HIGH_DRIFT, kStore, 0, kNonZero, R::TAG_SUB_POST},
    {0x8146, "Low Drift", "distance", R::TAG_SUB_POST_LOW_DRIFT, kStore, 0, kNonZero, R::TAG_SUB_POST},
    {0x8147, "Start-End Drift", "distance", R::TAG_SUB_POST_START_END_DRIFT, kStore, 0, kNonZero, R::TAG_SUB_POST},
    {0x8148, "Divide", "iChoice", R::TAG_SUB_POST_DIVIDE, kWrap, 2, kNonZero, R::TAG_SUB_POST},
    {0x8149, "Distance (aprox)", "distance", R::TAG_SUB_POST_DISTANCE, kNonNegative, 0, kDivide0, R::TAG_SUB_POST},
    {0x814a, "Count", "integer", R::TAG_SUB_POST_COUNT, kAtLeastOne, 0, kDivide1, R::TAG_SUB_POST},
    {0x8150, "Filling", "iBoolean", R::TAG_FILL, kStore, 0, kAlways, -1},
    {0x8151, "Thickness", "distance", R::TAG_FILL_THICKNESS, kNonNegative, 0, kNonZero, R::TAG_FILL},
    {0x8152, "Filling H", "iPopChoice", R::TAG_FILL_H, kWrap, 5, kNonZero, R::TAG_FILL},
    {0x8153, "Filling V", "iPopChoice", R::TAG_FILL_V, kWrap, 2, kNonZero, R::TAG_FILL},
    {0x8154, "High Drift", "distance", R::TAG_FILL_HIGH_DRIFT, kStore, 0, kNonZero, R::TAG_FILL},
    {0x8155, "Low Drift", "distance", R::TAG_FILL_LOW_DRIFT, kStore, 0, kNonZero, R::TAG_FILL},
    {0x8156, "Start-End Drift", "distance", R::TAG_FILL_START_END_DRIFT, kNonNegative, 0, kNonZero, R::TAG_FILL},
};

// Null for an id outside the section, which is how the getter and setter tell that the id is not
// theirs.
const RailRow* SectionRow(unsigned long id) {
  for (const RailRow& r : kSection)
    if (r.id == id) return &r;
  return nullptr;
}

bool Applies(const RailRow& r, const RailingOpt& opt) {
  // The offset is a distance, so it is tested as a double; read as an int, a small offset such as
  // 0.2 could pass for 0.
  const auto on = [&opt](int tag) { return tag == R::TAG_OFFSET ? opt.Dbl(tag) != 0 : opt.Int(tag) != 0; };
  switch (r.when) {
    case kAlways: return true;
    case kNonZero: return on(r.whenTag);
    // Only profiles 2 and 3 have a size. With profile 1 the Size row has no value, while rows
    // marked kNonZero, such as Extend, still have theirs.
    case kSized: return opt.Int(r.whenTag) == 2 || opt.Int(r.whenTag) == 3;
    // Distance and Count exclude each other: with sub-posts on, Divide at 0 leaves only Distance
    // and Divide at 1 only Count.
    case kDivide0: return on(r.whenTag) && opt.Int(R::TAG_SUB_POST_DIVIDE) == 0;
    case kDivide1: return on(r.whenTag) && opt.Int(R::TAG_SUB_POST_DIVIDE) == 1;
  }
  return false;
}

// A choice's item list, null-ended, from its enumeration's names.
template <int N>
struct Items {
  // One slot more than there are names, for the ending null.
  const char* v[N + 1];
  // The array comes by reference with its length in the type, so a name list that gains or loses
  // an entry stops compiling here until N is changed. The n in kSection has no such check and must
  // be changed by hand.
  explicit Items(const char* const (&names)[N]) {
    for (int i = 0; i < N; ++i) v[i] = names[i];
    v[N] = nullptr;
  }
};

const Items<4> kProfileItems(ec_RailProfile_Names);
const Items<3> kPostPlaceItems(ec_RailPostPlace_Names);
const Items<6> kSubPostPlaceItems(ec_RailSubPostPlace_Names);
const Items<2> kDivideItems(ec_RailSubPostDiv_Names);
const Items<5> kFillHItems(ec_RailFillingH_Names);
const Items<2> kFillVItems(ec_RailFillingV_Names);
const Items<3> kModeItems(ec_LineType_Names);
const char* const kGroundItems[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

// The four profile choices share one list. Null means that the tag is not a choice, and AddHints
// skips such rows.
const char* const* ItemsOf(int tag) {
  switch (tag) {
    case R::TAG_RAIL_PROFILE:
    case R::TAG_SUB_RAIL_PROFILE:
    case R::TAG_POST:
    case R::TAG_SUB_POST: return kProfileItems.v;
    case R::TAG_POST_PLACE: return kPostPlaceItems.v;
    case R::TAG_SUB_POST_PLACE: return kSubPostPlaceItems.v;
    case R::TAG_SUB_POST_DIVIDE: return kDivideItems.v;
    case R::TAG_FILL_H: return kFillHItems.v;
    case R::TAG_FILL_V: return kFillVItems.v;
    default: return nullptr;
  }
}

// The rows of a panel: its head, the section, then its tail, ended by a zero row.
template <int N>
struct PanelRows {
  // Both arrays start zeroed and have one slot beyond N, so the last row stays zero and ends the
  // list.
  st_XPControl c[N + 1]{};
  st_XPData d[N + 1]{};
  // N must equal the head, the section and the tail together, as the copying doesn't check it. For
  // the railing panel that is 3 + 35 + 4 = 42 rows, which leaves the forty-third slot as the
  // ending zero row.
  PanelRows(std::initializer_list<st_XPControl> head, std::initializer_list<st_XPControl> tail) {
    int n = 0;
    for (const st_XPControl& h : head) c[n++] = h;
    for (const RailRow& r : kSection) c[n++] = {r.id, r.label, r.cls};
    for (const st_XPControl& t : tail) c[n++] = t;
    // Has to come last, because the data rows are made from the finished control rows.
    PanelDataRows(c, N, d);
  }
};

// Built on first use and then kept, so the arrays outlive the call that opens a panel and can
// serve the next one.
const PanelRows<3 + kSectionCount + 4>& RailingRows() {
  static const PanelRows<3 + kSectionCount + 4> rows(
      {{ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
       {ID_SURFACE, "Surface", "iPopChoice"},
       {ID_GROUND, "Ground Viewport", "iPopChoice"}},
      {{ID_MODE, "Mode", "iChoice"},
       {ID_SHOW_DIST, "Show Distance", "iBoolean"},
       {ID_SHOW_ANG, "Show Angle", "iBoolean"},
       {ID_SHOW_WGHT, "Show Weight", "iBoolean"}});
  return rows;
}

// Has the same head as the railing panel but an empty tail, so 3 + 35 = 38 rows without Mode and
// the display switches.
const PanelRows<3 + kSectionCount>& EdgeRows() {
  static const PanelRows<3 + kSectionCount> rows({{ID_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                                  {ID_SURFACE, "Surface", "iPopChoice"},
                                                  {ID_GROUND, "Ground Viewport", "iPopChoice"}},
                                                 {});
  return rows;
}

// Tag i of the options' "LineRailing"; null without.
Tag* LineTag(int i) {
  int scratch = 0;
  // The lookup can give a negative index, which must not reach OptTag.
  const int child = Opt::StatTagFind910("LineRailing", scratch);
  Tag* t = child >= 0 ? Opt::OptTag(child) : nullptr;
  Cell* v = t ? t->value.object : nullptr;
  // The key check guards the cast, so a cell of another type gives null just as a missing one
  // does.
  return v && IsKindOfKey(v->CellSKey(), LineRailingOpt::SKEY) ? static_cast<LineRailingOpt*>(v)->TagAt(i) : nullptr;
}

// The general controls both panels share; handled false for any other id.
void* GeneralGet(unsigned long id, bool& handled) {
  // Holds for the ids in this switch; for the rest RailingSectionGet replaces it with whether the
  // id is a section row.
  handled = true;
  switch (id) {
    case ID_SKETCH_COLOR:
    case ID_SURFACE: return StairPanelGet(id, handled);
    case ID_GROUND: return PanelIntOf(StairGroundAxisTag());
    default: break;
  }
  return RailingSectionGet(id, handled);
}

// Splits the ids the same way as GeneralGet. False means that nobody took the value, and both set
// callbacks then return HS_XPRC_NONE without running StairPanelAfterSet.
bool GeneralSet(unsigned long id, void* value) {
  switch (id) {
    case ID_SKETCH_COLOR:
    case ID_SURFACE: return StairPanelSet(id, value);
    case ID_GROUND: StairStoreInt(StairGroundAxisTag(), *static_cast<const int*>(value), true); return true;
    default: return RailingSectionSet(id, value);
  }
}

// Writes the hints one after another into the caller's array and returns the number of entries,
// the ending 0 included. It doesn't know the array's size, so the caller must leave enough room;
// both panels pass 200 entries.
int AddHints(uintptr_t* hints, std::initializer_list<unsigned long> dividers, bool withMode) {
  // The list is flat and mixes codes, ids and addresses, so each is turned into the same integer
  // type.
  const auto w = [](auto v) { return uintptr_t(v); };
  int n = 0;
  n = PanelItemsHint(hints, n, ID_SKETCH_COLOR, kPanelSketchItems);
  n = PanelItemsHint(hints, n, ID_GROUND, kGroundItems);
  for (const RailRow& r : kSection)
    if (const char* const* items = r.tag >= 0 ? ItemsOf(r.tag) : nullptr) n = PanelItemsHint(hints, n, r.id, items);
  if (withMode) n = PanelItemsHint(hints, n, ID_MODE, kModeItems.v);
  // Two popups of four entries each: the code, the control's id, the callback that counts the
  // items and the one that names them. These lists are asked for through callbacks instead of
  // being fixed arrays.
  for (uintptr_t v : {w(HS_XPH_POPUP), w(ID_SURFACE), w(&PrimPolSurfCount), w(&PrimPolSurfName), w(HS_XPH_POPUP),
                      w(ID_PRESET), w(&railing_popupcount), w(&railing_popupname)})
    hints[n++] = v;
  // Besides the ground viewport these are the last rows of their blocks: Offset, the rail's
  // Extend, the sub-rail's Count, the posts' Placement and the sub-posts' Count. A row added at
  // the end of a block means changing the id here.
  for (unsigned long id : {static_cast<unsigned long>(ID_GROUND), 0x8104ul, 0x8113ul, 0x8125ul, 0x8133ul, 0x814aul})
    n = PanelHint(hints, n, HS_XPH_DIVIDER, id, 0);
  for (unsigned long id : dividers) n = PanelHint(hints, n, HS_XPH_DIVIDER, id, 0);
  hints[n++] = 0;
  return n;
}

const st_LWXPanelFuncs* railing_xpanel = nullptr;
// Kept for SetEdgToRailing, which hands it to StairPanelAfterSet. SetRailing passes null in that
// place.
LWXPanelID edge_railing_panel = nullptr;


}  // namespace railing_panel_host

// The result and handled say different things: handled tells whether the id is a section row,
// while the pointer is null when that row doesn't apply now. With Posts at 0, for instance, the
// posts' Size gives null with handled true.
void* RailingSectionGet(unsigned long id, bool& handled) {
  using namespace railing_panel_host;
  const RailRow* r = SectionRow(id);
  handled = r != nullptr;
  RailingOpt* opt = StairOptCell<RailingOpt>("Railing");
  if (!r || !opt) return nullptr;
  // Must come before the tag lookup, because this row's tag is -1.
  if (id == ID_PRESET) return StairRailingPopupChoice();
  if (!Applies(*r, *opt)) return nullptr;
  Tag* t = opt->TagAt(r->tag);
  // The pointer's type follows the row's class, by the same test that RailingSectionSet uses to
  // read the value.
  return std::string_view(r->cls) == "distance" ? static_cast<void*>(PanelDblOf(t)) : PanelIntOf(t);
}

// Corrects a change as the row's fix says and stores it. Applies is not asked here, so the stored
// value doesn't depend on whether the row currently shows one. An unknown id or a null value gives
// false.
bool RailingSectionSet(unsigned long id, void* value) {
  using namespace railing_panel_host;
  const RailRow* r = SectionRow(id);
  if (!r || !value) return false;
  if (id == ID_PRESET) return StairPanelSet(STAIR_ID_RAIL_PRESET, value);
  Tag* t = StairRailingTag(r->tag);
  switch (r->fix) {
    case kWrap: StairStoreInt(t, WrapIndex(*static_cast<int*>(value), r->n), false); return true;
    case kAtLeastOne: {
      // This refers to the caller's own value, so a count of 0 becomes 1 both there and in the
      // tag.
      int& v = *static_cast<int*>(value);
      if (v < 1) v = 1;
      StairStoreInt(t, v, false);
      return true;
    }
    case kNonNegative:
    case kStore:
      if (std::string_view(r->cls) != "distance") {
        StairStoreInt(t, *static_cast<int*>(value), false);
        return true;
      }
      // Corrects in place as well: -0.5 becomes 0 in a kNonNegative row such as Size, but stays as
      // it is in a kStore row such as High. The store below reads the corrected value again.
      if (double& v = *static_cast<double*>(value); r->fix == kNonNegative && v < 0) v = 0;
      StairStoreDbl(t, *static_cast<double*>(value), false);
      return true;
  }
  return false;
}

// Mode and the display switches belong to this panel alone and are answered here; any other id
// goes on to GeneralGet. Its handled flag is dropped, since a null result is all the caller needs.
void* GetRailing(void* inst, unsigned long id) {
  using namespace railing_panel_host;
  if (!inst) return nullptr;
  switch (id) {
    case ID_MODE: return PanelIntOf(LineTag(LineRailingOpt::TAG_MODE));
    case ID_SHOW_DIST: return PanelIntOf(LineTag(LineRailingOpt::TAG_SHOW_DIST));
    case ID_SHOW_ANG: return PanelIntOf(LineTag(LineRailingOpt::TAG_SHOW_ANG));
    case ID_SHOW_WGHT:
      // The weight switch has a value only while the mode is 1.
      return PanelIntVal(LineTag(LineRailingOpt::TAG_MODE)) == 1 ? PanelIntOf(LineTag(LineRailingOpt::TAG_SHOW_WGHT))
                                                                  : nullptr;
    default: {
      bool handled = false;
      return GeneralGet(id, handled);
    }
  }
}

int SetRailing(void* inst, unsigned long id, void* value) {
  using namespace railing_panel_host;
  if (!inst || !value) return HS_XPRC_NONE;
  st_RailingData& d = *static_cast<st_RailingData*>(inst);
  // Read as an int only for the four ids that surely carry one. Other controls may pass a double,
  // and GeneralSet works out their type itself.
  const int iv = id == ID_MODE || id == ID_SHOW_DIST || id == ID_SHOW_ANG || id == ID_SHOW_WGHT
                     ? *static_cast<const int*>(value)
                     : 0;
  switch (id) {
    // Three modes, matching the three entries of kModeItems.
    case ID_MODE: StairStoreInt(LineTag(LineRailingOpt::TAG_MODE), WrapIndex(iv, 3), true); break;
    case ID_SHOW_DIST: StairStoreInt(LineTag(LineRailingOpt::TAG_SHOW_DIST), iv, true); break;
    case ID_SHOW_ANG: StairStoreInt(LineTag(LineRailingOpt::TAG_SHOW_ANG), iv, true); break;
    case ID_SHOW_WGHT: StairStoreInt(LineTag(LineRailingOpt::TAG_SHOW_WGHT), iv, true); break;
    default:
      if (!GeneralSet(id, value)) return HS_XPRC_NONE;
  }
  return StairPanelAfterSet(d, d.ToolM(), nullptr);
}

// Gives null without a record. The extra divider goes to Start-End Drift, the section's last row,
// because this panel has more rows after it; the edge panel ends there and passes none.
LWXPanelID PanelRailing(void* inst) {
  using namespace railing_panel_host;
  if (!inst) return nullptr;
  railing_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  uintptr_t hints[200];
  AddHints(hints, {0x8156ul}, true);
  const auto& rows = RailingRows();
  LWXPanelID panel = LwTool::MakePanel(rows.c, rows.d, hints, GetRailing, SetRailing);
  // The record can be attached only once the panel exists, and only if the host offers setData.
  if (panel && railing_xpanel && railing_xpanel->setData) railing_xpanel->setData(panel, ID_RECORD, inst);
  return panel;
}

// This panel has no controls of its own, so each id goes straight to the shared ones.
void* GetEdgToRailing(void* inst, unsigned long id) {
  using namespace railing_panel_host;
  if (!inst) return nullptr;
  bool handled = false;
  return GeneralGet(id, handled);
}

// StairPanelAfterSet runs only once GeneralSet has taken the value, and it gets the panel that
// PanelEdgToRailing opened last.
int SetEdgToRailing(void* inst, unsigned long id, void* value) {
  using namespace railing_panel_host;
  if (!inst || !value) return HS_XPRC_NONE;
  st_EdgToRailingData& d = *static_cast<st_EdgToRailingData*>(inst);
  if (!GeneralSet(id, value)) return HS_XPRC_NONE;
  return StairPanelAfterSet(d, d.ToolM(), edge_railing_panel);
}

LWXPanelID PanelEdgToRailing(void* inst) {
  using namespace railing_panel_host;
  if (!inst) return nullptr;
  uintptr_t hints[200];
  AddHints(hints, {}, false);
  const auto& rows = EdgeRows();
  LWXPanelID panel = LwTool::MakePanel(rows.c, rows.d, hints, GetEdgToRailing, SetEdgToRailing);
  // Replaced at each opening, even by null after a failure, so a later change is not passed on
  // with an older panel's id.
  edge_railing_panel = panel;
  return panel;
}
