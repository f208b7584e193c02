// "LWXPanel" and "LWPanelServices" over recorded panels.
#include "memhost/Panels.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "memhost/Host.h"

namespace memhost {

namespace {

// Hint arrays come from the plug-in: a missing end must not run through memory for ever.
const size_t kMaxHintWords = 4096;
const size_t kMaxItems = 1024;

// Covers data types from describe rows and control classes from control rows in one lookup. The
// match is exact and case-sensitive; an unknown name gives None, which callers take as "no value
// can travel".
XPKind KindOfType(const std::string& t) {
  static const char* ints[] = {"integer", "iBoolean", "iChoice", "iPopChoice", "vButton",
                               "dThumbnail"};
  static const char* floats[] = {"distance", "angle", "percent", "float"};
  static const char* f3[] = {"distance3", "angle3", "color"};
  static const char* strs[] = {"string", "sInfo", "sFileName"};
  for (auto* s : ints)
    if (t == s) return XPKind::Int;
  for (auto* s : floats)
    if (t == s) return XPKind::Float;
  for (auto* s : f3)
    if (t == s) return XPKind::Float3;
  for (auto* s : strs)
    if (t == s) return XPKind::String;
  return XPKind::None;
}

// Copies the value out at once, so the result does not depend on the plug-in's memory afterwards.
// The caller must pass the kind the memory really holds: Float reads one double, Float3 three, and
// String reads up to a terminating zero byte. Null gives no value.
std::optional<XPValue> FromPointer(XPKind k, const void* p) {
  if (!p) return std::nullopt;
  XPValue v;
  v.kind = k;
  switch (k) {
    case XPKind::Int: v.i = *static_cast<const int*>(p); break;
    case XPKind::Float: v.d[0] = *static_cast<const double*>(p); break;
    case XPKind::Float3: std::memcpy(v.d, p, sizeof v.d); break;
    case XPKind::String: v.s = static_cast<const char*>(p); break;
    case XPKind::None: return std::nullopt;
  }
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// XPanel

void XPanel::AddHints(unsigned long scope, const uintptr_t* w) {
  if (!w) return;
  size_t i = 0;
  // The array is a run of hints, each a code followed by its argument words, and a zero where a
  // code would stand ends it.
  while (i < kMaxHintWords && w[i] != 0) {
    XPHint h;
    h.scope = scope;
    h.code = w[i++];
    if (HS_XPH_ISLIST(h.code)) {
      while (i < kMaxHintWords && w[i] != 0) h.args.push_back(w[i++]);
      ++i;  // the list's end
    } else {
      // Counted arguments are taken without looking for a zero, so a null pointer or a value of 0
      // can be an argument. Only list hints treat zero as their end.
      for (unsigned n = 0; n < HS_XPH_COUNT(h.code) && i < kMaxHintWords; ++n) h.args.push_back(w[i++]);
    }
    // Stored before it is interpreted, so hints with unknown codes or too few words can still be
    // found in the record.
    hints.push_back(h);
    unsigned long id = h.args.empty() ? 0 : h.args[0];
    // Guards each read of h.args below. A short hint is noted as an error and leaves the resolved
    // maps as they were.
    auto need = [&](size_t n) {
      if (h.args.size() >= n) return true;
      host.Note(true, "hint with too few words");
      return false;
    };
    // Says whether the first argument is a control id that should be checked after the switch.
    // Cases whose first word means something else, or that check their own ids, turn it off.
    bool perControl = true;
    switch (h.code) {
      case HS_XPH_ITEMS:
        if (need(2)) {
          std::vector<std::string> list;
          auto** texts = reinterpret_cast<const char**>(h.args[1]);
          // The texts are copied up to the null pointer that ends them. A null table gives an
          // empty list, and a later hint for the same id replaces the earlier list.
          for (size_t k = 0; texts && texts[k] && k < kMaxItems; ++k) list.push_back(texts[k]);
          items[id] = list;
        }
        break;
      case HS_XPH_BUTTON:
        if (need(2)) buttons[id] = reinterpret_cast<XPButtonFunc>(h.args[1]);
        break;
      case HS_XPH_POPUP:
        if (need(3))
          popups[id] = {reinterpret_cast<XPPopCountFunc>(h.args[1]),
                        reinterpret_cast<XPPopNameFunc>(h.args[2])};
        break;
      case HS_XPH_DIVIDER:
        // Here every argument is a control id, not just the first, so each one is checked inside
        // the loop.
        for (auto a : h.args) {
          dividers.insert(a);
          if (!HasControl(a)) host.Note(false, "divider hint for a control the panel lacks");
        }
        perControl = false;
        break;
      case HS_XPH_CHOICESTYLE:
        if (need(2)) choiceStyles[id] = long(h.args[1]);
        break;
      case HS_XPH_MIN:
        if (need(2)) mins[id] = long(h.args[1]);
        break;
      case HS_XPH_MAX:
        if (need(2)) maxs[id] = long(h.args[1]);
        break;
      case HS_XPH_THUMBDRAW:
        if (need(2)) draws[id] = reinterpret_cast<XPDrawFunc>(h.args[1]);
        break;
      case HS_XPH_THUMBZOOM:
        if (need(2)) zooms[id] = reinterpret_cast<XPZoomFunc>(h.args[1]);
        break;
      case HS_XPH_THUMBSIZE:
        if (need(3)) thumbSizes[id] = {h.args[1], h.args[2]};
        break;
      case HS_XPH_FOLDER:
        // A null folder name is kept as an empty string, since a std::string must not be built
        // from null.
        if (need(2)) folders[id] = h.args[1] ? reinterpret_cast<const char*>(h.args[1]) : "";
        break;
      case HS_XPH_CHGNOTIFY:
        if (need(1)) change = reinterpret_cast<XPChangeFunc>(h.args[0]);
        perControl = false;
        break;
      case HS_XPH_TITLE:
        if (need(1)) title = h.args[0] ? reinterpret_cast<const char*>(h.args[0]) : "";
        perControl = false;
        break;
      default:
        host.Note(false, "unknown hint code recorded");
        perControl = false;
    }
    if (perControl && !HasControl(id))
      host.Note(false, "hint for a control the panel lacks: " + std::to_string(id));
  }
  if (i >= kMaxHintWords) host.Note(true, "hint array without its end");
}

bool XPanel::HasControl(unsigned long id) const { return Control(id) != nullptr; }

// With duplicate ids the first row wins. The pointer leads into the controls vector, so it must
// not be kept across an addition to it.
const XPControlRow* XPanel::Control(unsigned long id) const {
  for (auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

const XPControlRow* XPanel::ControlByLabel(const std::string& label) const {
  for (auto& c : controls)
    if (c.label == label) return &c;
  return nullptr;
}

// Data rows take precedence over control rows: an id described as "float" whose control class is
// "iChoice" is a Float. A data row with an unknown type answers None at once; the control class is
// not tried.
XPKind XPanel::KindOf(unsigned long id) const {
  for (auto& d : data)
    if (d.id == id) return KindOfType(d.dataType);
  if (auto* c = Control(id)) return KindOfType(c->ctrlClass);
  return XPKind::None;
}

// Once a get callback is set, the form is not consulted, even if the callback answers null. For an
// id of unknown kind the callback is still called, to check that it answers null, but its pointer
// is not read because its type is unknown.
std::optional<XPValue> XPanel::Get(unsigned long id) {
  XPKind k = KindOf(id);
  if (get) {
    void* p = get(inst, id);
    if (k == XPKind::None) {
      if (p) host.Note(true, "get answered a value for an unknown id " + std::to_string(id));
      return std::nullopt;
    }
    return FromPointer(k, p);
  }
  auto it = form.find(id);
  if (it == form.end()) return std::nullopt;
  return it->second;
}

// Reading does not convert between kinds, unlike SetValue: a Float control gives no value here,
// even if it holds a whole number. The other typed getters work the same way.
std::optional<int> XPanel::GetInt(unsigned long id) {
  auto v = Get(id);
  if (!v || v->kind != XPKind::Int) return std::nullopt;
  return v->i;
}

std::optional<double> XPanel::GetFloat(unsigned long id) {
  auto v = Get(id);
  if (!v || v->kind != XPKind::Float) return std::nullopt;
  return v->d[0];
}

std::optional<std::array<double, 3>> XPanel::Get3(unsigned long id) {
  auto v = Get(id);
  if (!v || v->kind != XPKind::Float3) return std::nullopt;
  return std::array<double, 3>{v->d[0], v->d[1], v->d[2]};
}

std::optional<std::string> XPanel::GetString(unsigned long id) {
  auto v = Get(id);
  if (!v || v->kind != XPKind::String) return std::nullopt;
  return v->s;
}

// Answers the set callback's result, or 1 when the value goes into the form. A refused kind
// answers HS_XPRC_NONE and returns early, so neither the callback nor the change notification
// runs.
int XPanel::SetValue(unsigned long id, XPValue v) {
  // A host hands a control its own type: a number of the other kind is converted, anything else
  // refused, so that the plug-in never reads a double from an int's bytes.
  const XPKind want = KindOf(id);
  if (want != XPKind::None && want != v.kind) {
    if (want == XPKind::Float && v.kind == XPKind::Int) {
      v.d[0] = v.i;
    } else if (want == XPKind::Int && v.kind == XPKind::Float && std::isfinite(v.d[0]) &&
               v.d[0] >= double(INT_MIN) && v.d[0] <= double(INT_MAX)) {
      // The finite and range tests must come before this cast, since converting NaN or an
      // out-of-range double to int is undefined. The fraction is cut towards zero: 2.7 becomes 2
      // and -2.7 becomes -2.
      v.i = int(v.d[0]);
    } else {
      host.Note(true, "a value of the wrong kind for control " + std::to_string(id));
      return HS_XPRC_NONE;
    }
    v.kind = want;
  }
  int rc = 1;
  if (set) {
    void* p = nullptr;
    // Gives set a writable, zero-terminated copy of a string. It is declared outside the switch so
    // that it outlives the call, but the pointer is dead once this block ends.
    std::vector<char> text;
    switch (v.kind) {
      case XPKind::Int: p = &v.i; break;
      case XPKind::Float:
      case XPKind::Float3: p = v.d; break;
      case XPKind::String:
        text.assign(v.s.begin(), v.s.end());
        text.push_back(0);
        p = text.data();
        break;
      case XPKind::None: break;
    }
    // An unknown id is passed on too, so that a plug-in which accepts one can be noted. The answer
    // does not affect what follows: AfterChange runs even for HS_XPRC_NONE.
    rc = set(inst, id, p);
    if (KindOf(id) == XPKind::None && rc != HS_XPRC_NONE)
      host.Note(true, "set answered " + std::to_string(rc) + " for an unknown id " +
                          std::to_string(id));
  } else {
    form[id] = v;
  }
  AfterChange(id);
  return rc;
}

// The plug-in's notification comes first, so the host's hook sees whatever state that callback
// left behind. The same id serves as control id and value id.
void XPanel::AfterChange(unsigned long id) {
  if (change) change(this, id, id, HS_XPCHG_VALUE);
  if (host.afterPanelChange) host.afterPanelChange();
}

// The value starts as an Int and SetValue fits it to the control, so SetInt(id, 3) on a Float
// control delivers 3.0.
int XPanel::SetInt(unsigned long id, int i) {
  XPValue v;
  v.kind = XPKind::Int, v.i = i;
  return SetValue(id, v);
}

int XPanel::SetFloat(unsigned long id, double d) {
  XPValue v;
  v.kind = XPKind::Float, v.d[0] = d;
  return SetValue(id, v);
}

int XPanel::Set3(unsigned long id, double a, double b, double c) {
  XPValue v;
  v.kind = XPKind::Float3, v.d[0] = a, v.d[1] = b, v.d[2] = c;
  return SetValue(id, v);
}

int XPanel::SetString(unsigned long id, const std::string& s) {
  XPValue v;
  v.kind = XPKind::String, v.s = s;
  return SetValue(id, v);
}

// An id with no button hint is noted and nothing else happens. A hint that gave a null function
// skips the call, but the change notification still follows.
void XPanel::Button(unsigned long id) {
  auto it = buttons.find(id);
  if (it == buttons.end()) {
    host.Note(true, "button without a callback: " + std::to_string(id));
    return;
  }
  if (it->second) it->second(this, int(id));
  AfterChange(id);
}

// Sends a bare event: no value is stored, and the host's afterPanelChange hook does not run.
void XPanel::Change(unsigned long cid, int event) {
  if (change) change(this, cid, cid, event);
}

// Asks for the count first, then for the names 0 to count - 1, passing both callbacks the user
// data set for this control, or null if none was set. A count of zero or less gives an empty list.
std::vector<std::string> XPanel::Popup(unsigned long id) {
  std::vector<std::string> r;
  auto it = popups.find(id);
  if (it == popups.end() || !it->second.first || !it->second.second) return r;
  void* ud = userData.count(id) ? userData[id] : nullptr;
  int n = it->second.first(ud);
  for (int i = 0; i < n && i < int(kMaxItems); ++i) {
    const char* s = it->second.second(ud, i);
    // A null name still takes a place, so that positions in the result match the indexes the
    // plug-in uses.
    r.push_back(s ? s : "");
  }
  return r;
}

namespace {
// The draw functions receive no panel, only an area, so these two carry the current recording to
// them. They are set only while DrawControl runs a callback, which means drawings must not be
// nested.
std::vector<XPDrawCall>* g_drawCalls = nullptr;
void* g_area = nullptr;

// Accepts a call only during a drawing and only with that drawing's area. The null test on area
// has to come before the dereference.
bool Drawing(void** area) {
  Host* h = Host::Current();
  if (!g_drawCalls || !area || *area != g_area) {
    if (h) h->Note(true, "a draw function called outside its drawing callback");
    return false;
  }
  return true;
}
// The numbers are recorded in parameter order without the area, so a line becomes colour, x1, y1,
// x2, y2. The other draw functions follow the same pattern.
void DrawLine(void** area, int colour, int x1, int y1, int x2, int y2) {
  if (Drawing(area)) g_drawCalls->push_back({"line", {colour, x1, y1, x2, y2}, ""});
}
void DrawFill(void** area, int r, int g, int b, int x, int y, int w, int hgt) {
  if (Drawing(area)) g_drawCalls->push_back({"fillRGB", {r, g, b, x, y, w, hgt}, ""});
}
void DrawBorder(void** area, int indent, int x, int y, int w, int hgt) {
  if (Drawing(area)) g_drawCalls->push_back({"border", {indent, x, y, w, hgt}, ""});
}
void DrawText(void** area, const char* text, int colour, int x, int y) {
  if (Drawing(area)) g_drawCalls->push_back({"text", {colour, x, y}, text ? text : ""});
}
}  // namespace

std::vector<XPDrawCall> XPanel::DrawControl(unsigned long id, int w, int h) {
  std::vector<XPDrawCall> calls;
  auto it = draws.find(id);
  if (it == draws.end() || !it->second) return calls;
  // The panel's own address serves as the area's content, giving Drawing a value to compare. The
  // callback gets the address of this local, so it must not keep it after returning.
  void* areaStorage = this;
  g_drawCalls = &calls;
  g_area = areaStorage;
  it->second(this, id, &areaStorage, w, h);
  // Cleared before calls goes out of scope, so that a late draw call is noted instead of writing
  // to a vector that is gone.
  g_drawCalls = nullptr;
  g_area = nullptr;
  return calls;
}

void XPanel::Click(unsigned long id, int x, int y, int clear) {
  auto it = zooms.find(id);
  if (it == zooms.end() || !it->second) {
    host.Note(true, "click on a control without a mouse callback");
    return;
  }
  // Working space for the callback; nothing reads it afterwards. A click sends no change
  // notification of its own.
  int region[4] = {0, 0, 0, 0};
  it->second(this, id, x, y, region, clear);
}

// Points into the stored value itself. Map nodes stay put, so setting other ids does not move it,
// but a new string for the same id can invalidate a text pointer. An id that was not set yet
// answers null.
void* XPanel::FormPointer(unsigned long id) {
  auto it = form.find(id);
  if (it == form.end()) return nullptr;
  switch (it->second.kind) {
    case XPKind::Int: return &it->second.i;
    case XPKind::Float:
    case XPKind::Float3: return it->second.d;
    case XPKind::String: return it->second.s.data();
    case XPKind::None: return nullptr;
  }
  return nullptr;
}

void XPanel::FormSet(unsigned long id, const void* value) {
  // Logged before any check, so calls with a null value or an unknown id are counted as well.
  formSets.push_back({id, value != nullptr});
  if (!value) {
    host.Note(false, "form set with no value: " + std::to_string(id));
    return;
  }
  if (!HasControl(id)) host.Note(false, "form set for a control the panel lacks");
  // The kind decides how the memory is read, so an id of unknown kind stores nothing. Unlike a
  // user's entry through SetValue, this raises no change notification.
  auto v = FromPointer(KindOf(id), value);
  if (v) form[id] = *v;
}

// ---------------------------------------------------------------------------------------------
// The "LWXPanel" table

namespace {

// The gate for the table functions that take a panel id. A destroyed panel may still be in the
// host's list, hence the test of the flag as well as the lookup.
XPanel* PanelOf(LWXPanelID id, const char* what) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread(what);
  XPanel* p = h->FindXPanel(id);
  if (!p || p->destroyed) {
    h->Note(true, std::string("unknown or destroyed panel passed to ") + what);
    return nullptr;
  }
  return p;
}

LWXPanelID XCreate(int type, const st_XPControl* controls) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread("xpanel create");
  if (type != HS_XPANEL_VIEW && type != HS_XPANEL_FORM) {
    h->Note(true, "panel type " + std::to_string(type));
    return nullptr;
  }
  auto p = std::make_unique<XPanel>(*h, type);
  // A row with cid 0 ends the table. Labels and classes are copied, with null turned into an empty
  // string, so the plug-in's table need not outlive the call.
  for (size_t i = 0; controls && controls[i].cid && i < kMaxItems; ++i)
    p->controls.push_back({controls[i].cid, controls[i].label ? controls[i].label : "",
                           controls[i].ctrlClass ? controls[i].ctrlClass : ""});
  h->xpanels.push_back(std::move(p));
  return h->xpanels.back().get();
}

void XDestroy(LWXPanelID id) {
  if (XPanel* p = PanelOf(id, "xpanel destroy")) {
    // The mark must be set before the host is asked to free marked panels. The panel may be gone
    // after that call, so nothing may use p below it.
    p->destroyed = true;
    p->host.FreeDestroyedPanels();
  }
}

void XDescribe(LWXPanelID id, const st_XPData* data, XPGetFunc get, XPSetFunc set) {
  XPanel* p = PanelOf(id, "xpanel describe");
  if (!p) return;
  // Rows are added to those of earlier calls, and KindOf takes the first match, so describing a
  // vid again does not change its type. The two callbacks, however, are replaced each time.
  for (size_t i = 0; data && data[i].vid && i < kMaxItems; ++i)
    p->data.push_back({data[i].vid, data[i].name ? data[i].name : "",
                       data[i].dataType ? data[i].dataType : ""});
  p->get = get;
  p->set = set;
}

void XHint(LWXPanelID id, unsigned long cid, const uintptr_t* hints) {
  if (XPanel* p = PanelOf(id, "xpanel hint")) p->AddHints(cid, hints);
}

void* XGetData(LWXPanelID id, unsigned long cid) {
  XPanel* p = PanelOf(id, "xpanel getData");
  if (!p) return nullptr;
  // Uses find so that asking for an id does not create an entry for it. Popup hands its callbacks
  // pointers from this same map.
  auto it = p->userData.find(cid);
  return it == p->userData.end() ? nullptr : it->second;
}

void XSetData(LWXPanelID id, unsigned long cid, void* data) {
  if (XPanel* p = PanelOf(id, "xpanel setData")) p->userData[cid] = data;
}

void* XFormGet(LWXPanelID id, unsigned long cid) {
  XPanel* p = PanelOf(id, "xpanel formGet");
  return p ? p->FormPointer(cid) : nullptr;
}

void XFormSet(LWXPanelID id, unsigned long cid, void* value) {
  if (XPanel* p = PanelOf(id, "xpanel formSet")) p->FormSet(cid, value);
}

void XViewRefresh(LWXPanelID id) {
  if (XPanel* p = PanelOf(id, "xpanel viewRefresh")) ++p->refreshCount;
}

// Stands in for a modal panel: the next queued script plays the user, and its result is the answer
// to the post. With no script queued, it notes an error and answers 0 rather than waiting.
int XPost(LWXPanelID id) {
  XPanel* p = PanelOf(id, "xpanel post");
  if (!p) return 0;
  ++p->postCount;
  Host& h = p->host;
  if (h.postScripts.empty()) {
    h.Note(true, "unscripted modal panel");
    return 0;
  }
  // Taken off the queue before it runs, so a script that leads to another post uses the next
  // script and not itself again.
  auto script = std::move(h.postScripts.front());
  h.postScripts.pop_front();
  return script(*p);
}

// Filled by position, so the order must match the struct. The null slots are draw functions this
// host does not provide.
const st_LWXPDrawFuncs g_drawFuncs = {nullptr, nullptr,   DrawLine, nullptr, DrawFill,
                                      DrawBorder, nullptr, nullptr, DrawText};

const st_LWXPanelFuncs g_xpanelFuncs = {1,          &g_drawFuncs, XCreate,   XDestroy, XDescribe,
                                        XHint,      XGetData,     XSetData,  XFormGet, XFormSet,
                                        nullptr,    XViewRefresh, XPost};

}  // namespace

const st_LWXPanelFuncs* XPanelFuncs() { return &g_xpanelFuncs; }

// ---------------------------------------------------------------------------------------------
// Classic panels

PanControl* ClassicPanel::Find(const std::string& label, int nth) {
  // The count drops only on a label match, because && skips the right side otherwise. With labels
  // "Size", "Name", "Size", an nth of 1 passes over the first and returns the third control.
  for (auto& c : controls)
    if (c->label == label && nth-- == 0) return c.get();
  return nullptr;
}

void ClassicPanel::SetInt(PanControl* c, int v) {
  // Stored before the event fires, so a handler that calls getInt reads the new value. The
  // control's min and max are not applied.
  c->ivalue = v;
  Fire(c);
}

void ClassicPanel::SetFloat(PanControl* c, double v) {
  c->fvalue = v;
  Fire(c);
}

void ClassicPanel::Fire(PanControl* c) {
  if (!c) return;
  // Ghosting is only noted here; the event function still runs.
  if (c->ghosted) host.Note(false, "event on a ghosted control: " + c->label);
  if (c->event) c->event(c, c->userData);
}

void ClassicPanel::UserClose() {
  if (!isOpen) return;
  // Cleared before the notification, so a callback that closes the panel again returns at the top
  // and the close is counted once.
  isOpen = false;
  ++closeCount;
  if (closeNotify) closeNotify(this, closeData);
}

namespace {

// Counterpart of PanelOf for classic panels: without a current host it answers null silently,
// while a bad handle is noted under the name in what.
ClassicPanel* ClassicOf(LWPanelID id, const char* what) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread(what);
  ClassicPanel* p = h->FindPanel(id);
  if (!p || p->destroyed) {
    h->Note(true, std::string("unknown or destroyed panel passed to ") + what);
    return nullptr;
  }
  return p;
}

// Controls are owned by their panel; a handle is the control's address.
PanControl* ControlOf(LWControlID id, const char* what) {
  // Compares addresses and does not dereference the handle, so a stale one is noted rather than
  // read. A null handle answers null without a note.
  Host* h = Host::Current();
  if (!h || !id) return nullptr;
  for (auto& p : h->panels)
    for (auto& c : p->controls)
      if (c.get() == id) return c.get();
  h->Note(true, std::string("unknown control passed to ") + what);
  return nullptr;
}

LWPanelID PCreate(const char* title, void*) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread("panel create");
  h->panels.push_back(std::make_unique<ClassicPanel>(*h, title ? title : ""));
  return h->panels.back().get();
}

void PDestroy(LWPanelID id) {
  if (ClassicPanel* p = ClassicOf(id, "panel destroy")) {
    p->destroyed = true;
    // Set directly instead of through UserClose, so destroying an open panel does not run its
    // close notification.
    p->isOpen = false;
    p->host.FreeDestroyedPanels();
  }
}

// Returns at once instead of waiting for the user; events come later through the ClassicPanel
// methods.
int POpen(LWPanelID id, int flags) {
  ClassicPanel* p = ClassicOf(id, "panel open");
  if (!p) return 0;
  p->openFlags.push_back(flags);
  p->isOpen = true;
  return 1;
}

void PClose(LWPanelID id) {
  // Closing from the plug-in takes the same path as the user's close, so the close notification
  // runs here too.
  if (ClassicPanel* p = ClassicOf(id, "panel close")) p->UserClose();
}

LWControlID PAddControl(LWPanelID id, int kind, const char* label, int width, const char** items,
                        int min, int max) {
  ClassicPanel* p = ClassicOf(id, "panel addControl");
  if (!p) return nullptr;
  auto c = std::make_unique<PanControl>();
  c->kind = kind;
  c->label = label ? label : "";
  c->width = width;
  for (size_t i = 0; items && items[i] && i < kMaxItems; ++i) c->items.push_back(items[i]);
  c->min = min, c->max = max;
  c->x = HS_PAN_MARGIN;
  // Placed one row below where the last control is now, not where it was created: if that one was
  // moved to y 200, the new one lands at 200 + HS_PAN_ROW.
  c->y = p->controls.empty() ? HS_PAN_MARGIN : p->controls.back()->y + HS_PAN_ROW;
  p->controls.push_back(std::move(c));
  // The handle stays valid as more controls are added, because the vector moves only the owning
  // pointers and not the controls.
  return p->controls.back().get();
}

int PGetInt(LWControlID c) {
  PanControl* k = ControlOf(c, "getInt");
  return k ? k->ivalue : 0;
}
// A set by the plug-in stores the value without firing the event, unlike ClassicPanel::SetInt, so
// a handler can call it without triggering itself.
void PSetInt(LWControlID c, int v) {
  if (PanControl* k = ControlOf(c, "setInt")) k->ivalue = v;
}
double PGetFloat(LWControlID c) {
  PanControl* k = ControlOf(c, "getFloat");
  return k ? k->fvalue : 0;
}
void PSetFloat(LWControlID c, double v) {
  if (PanControl* k = ControlOf(c, "setFloat")) k->fvalue = v;
}
void PGhost(LWControlID c) {
  if (PanControl* k = ControlOf(c, "ghost")) k->ghosted = true;
}
void PUnghost(LWControlID c) {
  if (PanControl* k = ControlOf(c, "unghost")) k->ghosted = false;
}
int PGetX(LWControlID c) {
  PanControl* k = ControlOf(c, "getX");
  return k ? k->x : 0;
}
int PGetY(LWControlID c) {
  PanControl* k = ControlOf(c, "getY");
  return k ? k->y : 0;
}
void PSetX(LWControlID c, int v) {
  if (PanControl* k = ControlOf(c, "setX")) k->x = v;
}
void PSetY(LWControlID c, int v) {
  if (PanControl* k = ControlOf(c, "setY")) k->y = v;
}
void PSetEvent(LWControlID c, LWPanControlEvent ev, void* data) {
  if (PanControl* k = ControlOf(c, "setEvent")) k->event = ev, k->userData = data;
}
void PSetCloseNotify(LWPanelID id, LWPanCloseNotify fn, void* data) {
  if (ClassicPanel* p = ClassicOf(id, "setCloseNotify")) p->closeNotify = fn, p->closeData = data;
}

// Filled by position like the tables above; a function put in the wrong slot would be called under
// another's name.
const st_LWPanelFuncs g_panelFuncs = {1,         PCreate,  PDestroy,  POpen,   PClose,
                                      PAddControl, PGetInt, PSetInt,  PGetFloat, PSetFloat,
                                      PGhost,    PUnghost, PGetX,     PGetY,   PSetX,
                                      PSetY,     PSetEvent, PSetCloseNotify};

}  // namespace

const st_LWPanelFuncs* PanelFuncs() { return &g_panelFuncs; }

}  // namespace memhost
