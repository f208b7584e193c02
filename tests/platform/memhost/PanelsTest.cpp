// "LWXPanel" hint parsing, form panels with scripted modal posts, drawing controls, popups,
// and classic panels with their automatic placement.
#include <cmath>
#include <cstring>
#include <functional>

#include "hostsdk/globals.h"
#include "memhost/Panels.h"
#include "platform/memhost/Fixture.h"

namespace panels_test {

using memhost::XPanel;

namespace {

// The table is looked up on every call, so it comes from the host that is current at that moment
// and no pointer is carried from one test to the next.
const st_LWXPanelFuncs* Xp() {
  return static_cast<const st_LWXPanelFuncs*>(memhost::Host::Global(HS_GLOBAL_XPANEL, 0));
}

// The callbacks are plain functions and can capture nothing, so they report through these globals.
// The globals outlive a test, which is why they are reset just before the actions they measure.
int g_buttonHits = 0;
std::vector<std::pair<unsigned long, int>> g_changes;
void OnButton(LWXPanelID, int) { ++g_buttonHits; }
void OnChange(LWXPanelID, unsigned long cid, unsigned long, int event) { g_changes.push_back({cid, event}); }
// PopCount and PopName work as a pair: a count of 2 leads to names for indexes 0 and 1, which
// gives the list "first", "second".
int PopCount(void*) { return 2; }
const char* PopName(void*, int i) { return i == 0 ? "first" : "second"; }

// The order of the four calls matters, as the test reads the fill at index 0 and the text at index
// 3. The fill passes its colour first and then the rectangle, so a 64 by 48 area is recorded as
// 10, 20, 30, 0, 0, 64, 48.
void DrawThumb(LWXPanelID panel, unsigned long, void** area, int w, int h) {
  const st_LWXPDrawFuncs* d = Xp()->drawf;
  d->fillRGB(area, 10, 20, 30, 0, 0, w, h);
  d->border(area, 1, 0, 0, w, h);
  d->line(area, 5, 0, 0, w, h);
  d->text(area, "shape", 2, 3, 4);
}

std::vector<std::array<int, 3>> g_clicks;
void ZoomThumb(LWXPanelID, unsigned long, int x, int y, int* region, int clear) {
  g_clicks.push_back({x, y, clear});
  region[0] = 1;
}

// The null entry ends the list, because the hint passes the array without a count.
const char* kItems[] = {"one", "two", "three", nullptr};

// `create` gets no count either, so the row with id 0 must stay last. The third column is the
// control's type, which decides how its value is stored and read back.
const st_XPControl kControls[] = {{0x8000, "Mode", "iPopChoice"},
                                  {0x8001, "Size", "distance"},
                                  {0x8002, "Go", "vButton"},
                                  {0x8003, "Folder", "sFileName"},
                                  {0x8004, "Preview", "dThumbnail"},
                                  {0x8005, "Library", "iPopChoice"},
                                  {0, nullptr, nullptr}};

}  // namespace

class Panels : public HostFixture {};

TEST_F(Panels, HintsAreParsedByTheLowByteRule) {
  LWXPanelID p = Xp()->create(HS_XPANEL_FORM, kControls);
  ASSERT_NE(p, nullptr);
  // This is one flat run of words in which each tag is followed by its own arguments, with
  // pointers and numbers cast to the same width. One argument too many or too few would shift the
  // reading of what follows. DIVIDER takes a list of ids ended by 0, and a 0 in tag position ends
  // the whole run.
  const uintptr_t hints[] = {HS_XPH_TITLE, uintptr_t("Options"),
                             HS_XPH_ITEMS, 0x8000, uintptr_t(kItems), 0,
                             HS_XPH_MIN, 0x8001, 0,
                             HS_XPH_MAX, 0x8001, 100,
                             HS_XPH_BUTTON, 0x8002, uintptr_t(&OnButton),
                             HS_XPH_DIVIDER, 0x8001, 0x8002, 0,
                             HS_XPH_CHOICESTYLE, 0x8000, 1,
                             HS_XPH_FOLDER, 0x8003, uintptr_t("Pick a folder"),
                             HS_XPH_THUMBDRAW, 0x8004, uintptr_t(&DrawThumb),
                             HS_XPH_THUMBZOOM, 0x8004, uintptr_t(&ZoomThumb), 0,
                             HS_XPH_THUMBSIZE, 0x8004, 0, uintptr_t(0xFFFFFFFF80000008ull),
                             HS_XPH_POPUP, 0x8005, uintptr_t(&PopCount), uintptr_t(&PopName),
                             HS_XPH_CHGNOTIFY, uintptr_t(&OnChange),
                             HS_XPH_MIN, 0x8999, 0,  // a control the panel lacks: recorded only
                             0};
  Xp()->hint(p, 0, hints);
  XPanel* x = host.FindXPanel(p);
  EXPECT_EQ(x->title, "Options");
  EXPECT_EQ(x->items.at(0x8000), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(x->mins.at(0x8001), 0);
  EXPECT_EQ(x->maxs.at(0x8001), 100);
  EXPECT_EQ(x->dividers, (std::set<unsigned long>{0x8001, 0x8002}));
  EXPECT_EQ(x->choiceStyles.at(0x8000), 1);
  EXPECT_EQ(x->folders.at(0x8003), "Pick a folder");
  // The upper half of this word is set on purpose: a parser that kept 32 bits would return
  // 0x80000008 and fail here.
  EXPECT_EQ(x->thumbSizes.at(0x8004).second, uintptr_t(0xFFFFFFFF80000008ull));
  // The count covers tags, not words: MIN appears twice and counts twice, the second time for the
  // unknown control 0x8999.
  EXPECT_EQ(x->hints.size(), 14u);
  EXPECT_EQ(x->mins.count(0x8999), 1u);
  EXPECT_TRUE(host.HasNote("control the panel lacks"));
  EXPECT_EQ(x->Popup(0x8005), (std::vector<std::string>{"first", "second"}));

  g_buttonHits = 0;
  g_changes.clear();
  x->Button(0x8002);
  EXPECT_EQ(g_buttonHits, 1);
  EXPECT_EQ(x->SetInt(0x8000, 2), 1);
  // `formGet` returns an untyped address, so the cast must match the control: int for a choice,
  // double for a distance, characters for a string.
  EXPECT_EQ(*static_cast<int*>(Xp()->formGet(p, 0x8000)), 2);
  // The button press also reports a value change, so it comes first in the list, ahead of the
  // change made by SetInt.
  EXPECT_EQ(g_changes, (std::vector<std::pair<unsigned long, int>>{{0x8002, HS_XPCHG_VALUE},
                                                                    {0x8000, HS_XPCHG_VALUE}}));

  auto calls = x->DrawControl(0x8004, 64, 48);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].fn, "fillRGB");
  EXPECT_EQ(calls[0].args, (std::vector<int>{10, 20, 30, 0, 0, 64, 48}));
  EXPECT_EQ(calls[3].text, "shape");
  g_clicks.clear();
  x->Click(0x8004, 12, 30);
  EXPECT_EQ(g_clicks, (std::vector<std::array<int, 3>>{{12, 30, 0}}));
}

TEST_F(Panels, FormValuesAndScriptedModalPosts) {
  const st_XPControl controls[] = {{0x8000, "Enter Name", "string"}, {0, nullptr, nullptr}};
  LWXPanelID p = Xp()->create(HS_XPANEL_FORM, controls);
  Xp()->formSet(p, 0x8000, const_cast<char*>("preset"));
  Xp()->formSet(p, 0x8000, nullptr);  // no value: recorded, not failed
  // The script plays the user while `post` is running. It still sees "preset", so the null set
  // before it left the value alone, and its return value becomes the result of `post`.
  host.postScripts.push_back([](XPanel& f) {
    EXPECT_EQ(f.GetString(0x8000), "preset");
    f.SetString(0x8000, "typed");
    return 1;
  });
  EXPECT_EQ(Xp()->post(p), 1);
  EXPECT_STREQ(static_cast<char*>(Xp()->formGet(p, 0x8000)), "typed");
  // Each script serves one post. The queue is empty by now, so the panel answers as if cancelled.
  EXPECT_EQ(Xp()->post(p), 0) << "no script left: cancel";
  EXPECT_TRUE(host.HasNote("unscripted modal panel"));
  EXPECT_TRUE(host.HasNote("form set with no value"));
  host.notes.clear();
}

// A value reaches a control as the control's own type: numbers are converted, the rest refused
// with a failure note and the value kept.
TEST_F(Panels, ValuesTakeTheControlsOwnType) {
  const st_XPControl controls[] = {{0x8000, "Size", "distance"}, {0x8001, "Count", "integer"}, {0, nullptr, nullptr}};
  LWXPanelID p = Xp()->create(HS_XPANEL_FORM, controls);
  XPanel* x = host.FindXPanel(p);
  EXPECT_EQ(x->SetInt(0x8000, 3), 1);
  EXPECT_EQ(*static_cast<double*>(Xp()->formGet(p, 0x8000)), 3.0);
  // The fraction is cut off towards zero: -2.75 becomes -2, where rounding or flooring would give
  // -3.
  EXPECT_EQ(x->SetFloat(0x8001, -2.75), 1);
  EXPECT_EQ(*static_cast<int*>(Xp()->formGet(p, 0x8001)), -2);
  EXPECT_TRUE(host.Failures().empty());
  // Each call is wrapped in a function so that it runs in its own turn of the loop. Direct calls
  // would all run while the table was being built, before the notes are cleared.
  const struct {
    const char* what;
    std::function<int()> set;
  } refused[] = {
      {"text for a number", [&] { return x->SetString(0x8000, "3"); }},
      {"three numbers for one", [&] { return x->Set3(0x8000, 1, 2, 3); }},
      {"a float past an int", [&] { return x->SetFloat(0x8001, 1e300); }},
      {"not a number", [&] { return x->SetFloat(0x8001, std::nan("")); }},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    // Clearing first ties the failure note to this row. Otherwise a note from the row before would
    // satisfy the check.
    host.notes.clear();
    EXPECT_EQ(r.set(), HS_XPRC_NONE);
    EXPECT_FALSE(host.Failures().empty());
  }
  host.notes.clear();
  // These are the values from the two accepted sets above, so none of the four refused ones left a
  // trace.
  EXPECT_EQ(x->GetFloat(0x8000), 3.0);
  EXPECT_EQ(x->GetInt(0x8001), -2);
}

TEST_F(Panels, ClassicPanelPlacesControlsInCreationOrder) {
  auto* ps = static_cast<const st_LWPanelFuncs*>(memhost::Host::Global(HS_GLOBAL_PANEL, 0));
  LWPanelID p = ps->create("Snap Panel", nullptr);
  static const char* modes[] = {"off", "auto", "fixed", nullptr};
  LWControlID ucs = ps->addControl(p, HS_PAN_CHOICE, "UCS", 0, modes, 0, 0);
  LWControlID ruler = ps->addControl(p, HS_PAN_SWITCH, "Ucs Ruler", 72, nullptr, 0, 0);
  LWControlID corner = ps->addControl(p, HS_PAN_POPUP, "", 72, nullptr, 0, 0);
  // The popup is moved up beside the switch by hand. The control added next must follow this new
  // position: the switch and popup are at margin plus one row, so the canvas lands at margin plus
  // two rows, back at the left margin.
  ps->setX(corner, 75);
  ps->setY(corner, ps->getY(ruler));
  LWControlID next = ps->addControl(p, HS_PAN_CANVAS, "", 149, nullptr, 0, 0);
  EXPECT_EQ(ps->getY(ucs), HS_PAN_MARGIN);
  EXPECT_EQ(ps->getY(ruler), HS_PAN_MARGIN + HS_PAN_ROW);
  EXPECT_EQ(ps->getX(next), HS_PAN_MARGIN);
  EXPECT_EQ(ps->getY(next), ps->getY(corner) + HS_PAN_ROW) << "below the control made before it";

  static int events = 0, closes = 0;
  // The event handler gets its counter through the data pointer, while the close handler reaches
  // the static `closes` directly, since a lambda passed as a plain function pointer cannot
  // capture.
  ps->setEvent(ruler, [](LWControlID, void* d) { ++*static_cast<int*>(d); }, &events);
  ps->setCloseNotify(p, [](LWPanelID, void*) { ++closes; }, nullptr);
  EXPECT_EQ(ps->open(p, HS_PANF_PASSALLKEYS | HS_PANF_RESIZE), 1);
  memhost::ClassicPanel* cp = host.FindPanel(p);
  // Setting the value from the host's side acts as the user would: it fires the event once and the
  // new value is seen through `getInt`. The later read and ghosting add no event.
  cp->SetInt(cp->Find("Ucs Ruler"), 1);
  EXPECT_EQ(ps->getInt(ruler), 1);
  ps->ghost(ruler);
  EXPECT_TRUE(cp->Find("Ucs Ruler")->ghosted);
  cp->UserClose();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(events, 1);
  // One entry is kept per open, holding the two flags combined as 192.
  EXPECT_EQ(cp->openFlags, (std::vector<int>{192}));
  ps->destroy(p);
  ps->getInt(ruler);  // a control of a destroyed panel is still known, but the panel is not
  ps->open(p, 0);
  EXPECT_TRUE(host.HasNote("destroyed panel"));
  host.notes.clear();
}

}  // namespace panels_test
