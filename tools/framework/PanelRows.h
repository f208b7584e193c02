#pragma once
// What every tool's numeric panel derives from its control table: the data rows (each control's
// id and label, choices, popups and switches read as integers) and the hint list of its items,
// popups, buttons and dividers. A panel declares its controls once; the rest follows.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "hostsdk/xpanel.h"

// The data row of one control.
constexpr st_XPData PanelDataRow(const st_XPControl& c) {
  const std::string_view k = c.ctrlClass ? c.ctrlClass : "";
  const bool integer = k == "iPopChoice" || k == "iChoice" || k == "iBoolean";
  return {c.cid, c.label, integer ? "integer" : c.ctrlClass};
}

// The data rows of n controls, ended by a zero row; out holds n + 1 rows.
void PanelDataRows(const st_XPControl* controls, int n, st_XPData* out);

// The data rows of a control table that ends with its zero row, ended by a zero row too.
template <std::size_t N>
struct PanelRowsOf {
  st_XPData r[N];
  constexpr operator const st_XPData*() const { return r; }
};

template <std::size_t N>
constexpr PanelRowsOf<N> PanelRows(const st_XPControl (&controls)[N]) {
  PanelRowsOf<N> d{};
  for (std::size_t i = 0; i + 1 < N; ++i) d.r[i] = PanelDataRow(controls[i]);
  return d;
}

// The host redraws the panel's controls (their shown values and which of them answer); nothing
// without a panel.
void PanelViewRefresh(LWXPanelID panel);

// A panel's hint list, built in the order the host reads it and closed by End. Words past the
// capacity are not kept (Full says so); the list always ends with its 0.
class PanelHints {
 public:
  static constexpr int kCapacity = 256;

  PanelHints& Items(unsigned long id, const char* const* items);
  PanelHints& Hint(unsigned long code, unsigned long id, uintptr_t arg);
  PanelHints& Divider(unsigned long id) { return Hint(HS_XPH_DIVIDER, id, 0); }
  // One divider hint over several controls, its ids ended by a 0.
  PanelHints& Dividers(std::initializer_list<unsigned long> ids);
  // A divider hint of its own for each control.
  PanelHints& DividerEach(std::initializer_list<unsigned long> ids);
  PanelHints& Popup(unsigned long id, XPPopCountFunc count, XPPopNameFunc name);
  PanelHints& Button(unsigned long id, XPButtonFunc click);
  PanelHints& Title(const char* title);
  // The whole panel's change callback.
  PanelHints& ChangeNotify(XPChangeFunc change);
  PanelHints& Word(uintptr_t w);
  // The list closed by its 0, for LwTool::MakePanel or the host's hint.
  const uintptr_t* End();
  bool Full() const { return full_; }

 private:
  uintptr_t words_[kCapacity + 1] = {};
  int n_ = 0;
  bool full_ = false;
};
