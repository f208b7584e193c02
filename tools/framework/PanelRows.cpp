/*
 * Builds the two tables a panel hands to the host: data rows derived from its controls, and a flat
 * hint list of codes, ids and pointers. The hint methods all append through Word and return the
 * list, so calls chain until End closes it.
 */
#include "tools/framework/PanelRows.h"

#include "host/LwGlobal.h"
#include "hostsdk/globals.h"

void PanelDataRows(const st_XPControl* controls, int n, st_XPData* out) {
  // The row after the last control is zeroed as the end mark: 3 controls fill out[0] to out[2] and
  // clear out[3].
  for (int i = 0; i < n; ++i) out[i] = PanelDataRow(controls[i]);
  out[n] = {};
}

void PanelViewRefresh(LWXPanelID panel) {
  const st_LWXPanelFuncs* xp = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  if (xp && xp->viewRefresh && panel) xp->viewRefresh(panel);
}

PanelHints& PanelHints::Word(uintptr_t w) {
  // At most 256 words are stored; the array's extra element is reserved for the closing 0.
  if (n_ < kCapacity)
    words_[n_++] = w;
  else
    full_ = true;
  return *this;
}

PanelHints& PanelHints::Items(unsigned long id, const char* const* items) {
  // Only the address of items is stored, so the array must outlive the list's use.
  return Word(HS_XPH_ITEMS).Word(id).Word(uintptr_t(items)).Word(0);
}

PanelHints& PanelHints::Hint(unsigned long code, unsigned long id, uintptr_t arg) {
  return Word(code).Word(id).Word(arg);
}

// Ids 5 and 6 give code, 5, 6, 0 here, while DividerEach gives code, 5, 0, code, 6, 0.
PanelHints& PanelHints::Dividers(std::initializer_list<unsigned long> ids) {
  Word(HS_XPH_DIVIDER);
  for (unsigned long id : ids) Word(id);
  return Word(0);
}

PanelHints& PanelHints::DividerEach(std::initializer_list<unsigned long> ids) {
  for (unsigned long id : ids) Divider(id);
  return *this;
}

PanelHints& PanelHints::Popup(unsigned long id, XPPopCountFunc count, XPPopNameFunc name) {
  return Word(HS_XPH_POPUP).Word(id).Word(uintptr_t(count)).Word(uintptr_t(name));
}

PanelHints& PanelHints::Button(unsigned long id, XPButtonFunc click) {
  return Word(HS_XPH_BUTTON).Word(id).Word(uintptr_t(click));
}

PanelHints& PanelHints::Title(const char* title) { return Word(HS_XPH_TITLE).Word(uintptr_t(title)); }

PanelHints& PanelHints::ChangeNotify(XPChangeFunc change) {
  return Word(HS_XPH_CHGNOTIFY).Word(uintptr_t(change));
}

const uintptr_t* PanelHints::End() {
  // The count does not advance, so a word added later overwrites this 0 and End must be called
  // again. The pointer returned is into this object and is valid only while it lives.
  words_[n_] = 0;
  return words_;
}
