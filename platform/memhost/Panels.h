#pragma once
// Recorded panels: "LWXPanel" panels with their tables, parsed hints, values and callbacks, and
// "LWPanelServices" panels with their controls. Tests drive them as a user would.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostsdk/panel.h"
#include "hostsdk/xpanel.h"

namespace memhost {

class Host;

struct XPHint {
  unsigned long scope = 0;  // the id given to the hint call, 0 for the whole panel
  unsigned long code = 0;
  std::vector<uintptr_t> args;
};

struct XPControlRow {
  unsigned long id = 0;
  std::string label, ctrlClass;
};

struct XPDataRow {
  unsigned long id = 0;
  std::string name, dataType;
};

struct XPDrawCall {
  std::string fn;  // "line", "fillRGB", "border", "text"
  std::vector<int> args;
  std::string text;
};

// How a value of a control travels: by its data type, else by its control class.
enum class XPKind { None, Int, Float, Float3, String };

struct XPValue {
  XPKind kind = XPKind::None;
  int i = 0;
  double d[3] = {0, 0, 0};
  std::string s;
};

class XPanel {
 public:
  XPanel(Host& h, int type) : host(h), type(type) {}
  Host& host;
  int type;
  bool destroyed = false;
  std::vector<XPControlRow> controls;
  std::vector<XPDataRow> data;
  XPGetFunc get = nullptr;
  XPSetFunc set = nullptr;
  void* inst = nullptr;  // handed to get and set: the tool instance that made the panel
  std::vector<XPHint> hints;
  std::map<unsigned long, void*> userData;
  std::map<unsigned long, XPValue> form;  // values the panel holds itself
  int refreshCount = 0;
  int postCount = 0;
  std::vector<std::pair<unsigned long, bool>> formSets;  // (id, had a value)

  // What the hints said, resolved.
  std::string title;
  std::map<unsigned long, std::vector<std::string>> items;
  std::map<unsigned long, XPButtonFunc> buttons;
  std::map<unsigned long, std::pair<XPPopCountFunc, XPPopNameFunc>> popups;
  std::set<unsigned long> dividers;
  std::map<unsigned long, long> mins, maxs, choiceStyles;
  std::map<unsigned long, XPDrawFunc> draws;
  std::map<unsigned long, XPZoomFunc> zooms;
  std::map<unsigned long, std::pair<uintptr_t, uintptr_t>> thumbSizes;
  std::map<unsigned long, std::string> folders;
  XPChangeFunc change = nullptr;

  void AddHints(unsigned long scope, const uintptr_t* words);
  bool HasControl(unsigned long id) const;
  const XPControlRow* Control(unsigned long id) const;
  const XPControlRow* ControlByLabel(const std::string& label) const;
  XPKind KindOf(unsigned long id) const;

  // The value as the panel shows it: through get on a view panel that has one, else the form.
  std::optional<XPValue> Get(unsigned long id);
  std::optional<int> GetInt(unsigned long id);
  std::optional<double> GetFloat(unsigned long id);
  std::optional<std::array<double, 3>> Get3(unsigned long id);
  std::optional<std::string> GetString(unsigned long id);
  // A user's entry: through set on a view panel (its answer returned), else into the form (1).
  // Either way the change notification follows with a value change; a tool's pump runs after.
  int SetInt(unsigned long id, int v);
  int SetFloat(unsigned long id, double v);
  int Set3(unsigned long id, double a, double b, double c);
  int SetString(unsigned long id, const std::string& v);
  void Button(unsigned long id);
  void Change(unsigned long cid, int event);
  std::vector<std::string> Popup(unsigned long id);
  std::vector<XPDrawCall> DrawControl(unsigned long id, int w, int h);
  void Click(unsigned long id, int x, int y, int clear = 0);

  void* FormPointer(unsigned long id);  // what formGet answers
  void FormSet(unsigned long id, const void* value);

 private:
  int SetValue(unsigned long id, XPValue v);
  void AfterChange(unsigned long id);
  std::string scratch_;
};

struct PanControl {
  int kind = 0;
  std::string label;
  int width = 0;
  std::vector<std::string> items;
  int min = 0, max = 0;
  int ivalue = 0;
  double fvalue = 0;
  bool ghosted = false;
  int x = 0, y = 0;
  LWPanControlEvent event = nullptr;
  void* userData = nullptr;
};

class ClassicPanel {
 public:
  ClassicPanel(Host& h, std::string t) : host(h), title(std::move(t)) {}
  Host& host;
  std::string title;
  std::vector<std::unique_ptr<PanControl>> controls;  // creation order
  bool isOpen = false;
  bool destroyed = false;
  std::vector<int> openFlags;  // one entry per open call
  int closeCount = 0;
  LWPanCloseNotify closeNotify = nullptr;
  void* closeData = nullptr;

  PanControl* Find(const std::string& label, int nth = 0);
  // A user's act on a control: sets the value, then calls its event function.
  void SetInt(PanControl* c, int v);
  void SetFloat(PanControl* c, double v);
  void Fire(PanControl* c);
  // The user closes the panel: the close notification runs.
  void UserClose();
};

const st_LWXPanelFuncs* XPanelFuncs();
const st_LWPanelFuncs* PanelFuncs();

}  // namespace memhost
