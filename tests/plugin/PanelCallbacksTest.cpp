// Every tool's panel callbacks, as a host calls them: a value for a control the panel lacks is
// refused without being read, and a value for a control is read only as that control's kind.
// The values are handed in heap blocks of exactly their kind's size, so that a read past one
// (an int read from a two-byte text, a double from an int) shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hostsdk/ids.h"
#include "hostsdk/module.h"
#include "hostsdk/xpanel.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "support/PlantedSelection.h"

namespace panel_callbacks_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// The value v in a block of exactly its kind's size.
std::shared_ptr<void> Exact(const memhost::XPValue& v) {
  switch (v.kind) {
    case memhost::XPKind::Int: return std::make_shared<int>(v.i);
    case memhost::XPKind::Float: return std::make_shared<double>(v.d[0]);
    case memhost::XPKind::Float3: {
      std::shared_ptr<double[]> d(new double[3]);
      std::memcpy(d.get(), v.d, sizeof v.d);
      return std::static_pointer_cast<void>(std::shared_ptr<double>(d, d.get()));
    }
    case memhost::XPKind::String: {
      std::shared_ptr<char[]> s(new char[v.s.size() + 1]);
      std::memcpy(s.get(), v.s.c_str(), v.s.size() + 1);
      return std::shared_ptr<void>(s, s.get());
    }
    case memhost::XPKind::None: break;
  }
  return nullptr;
}

// An id the panel does not have, near its own.
unsigned long UnknownId(const memhost::XPanel& p) {
  unsigned long id = 0x8FFF;
  while (p.HasControl(id) || p.KindOf(id) != memhost::XPKind::None) ++id;
  return id;
}

TEST(PanelCallbacks, EveryToolPanelReadsOnlyItsOwnControlsInTheirKinds) {
  memhost::Module module;  // made first: it must outlive the hosts
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  int panels = 0, controls = 0;
  for (const memhost::Server& server : module.servers) {
    if (server.className != HS_CLASS_TOOL) continue;
    SCOPED_TRACE(server.name);
    memhost::Host host;
    host.SetLayers(3, {3});
    hostfix::PlantSelectedQuadAndLine(host);
    memhost::ToolSession t(host, module, server.name.c_str());
    if (t.activateResult != 0) continue;
    memhost::XPanel* p = t.Panel();
    if (!p || !p->set) continue;
    ++panels;
    // A control the panel lacks: a short text, then a single byte, handed straight to set. Quad
    // to NURBS answers a redraw for any id, unread.
    const unsigned long unknown = UnknownId(*p);
    const int refused = server.name == "MENU_KELBO2018_QuadNurbsTool" ? HS_XPRC_DRAW : HS_XPRC_NONE;
    for (size_t bytes : {size_t(2), size_t(1)}) {
      std::unique_ptr<char[]> text(new char[bytes]);
      std::memset(text.get(), 0, bytes);
      text[0] = bytes > 1 ? 'x' : 0;
      EXPECT_EQ(p->set(p->inst, unknown, text.get()), refused) << "id " << unknown;
    }
    if (p->get) EXPECT_EQ(p->get(p->inst, unknown), nullptr);
    // The same through the stand-in, as a script's "set" would.
    EXPECT_EQ(p->SetString(unknown, "x"), refused);
    // A text typed into a number control: the stand-in refuses it and the plug-in never sees it.
    for (const memhost::XPControlRow& c : p->controls) {
      const memhost::XPKind k = p->KindOf(c.id);
      if (k != memhost::XPKind::Int && k != memhost::XPKind::Float) continue;
      host.notes.clear();
      EXPECT_EQ(p->SetString(c.id, "x"), HS_XPRC_NONE) << "control " << c.id;
      EXPECT_TRUE(host.HasNote("a value of the wrong kind for control " + std::to_string(c.id)));
      break;
    }
    // Each control given back the value it shows, in a block of its own kind's size.
    for (const memhost::XPControlRow& c : p->controls) {
      if (c.ctrlClass == "vButton" || p->KindOf(c.id) == memhost::XPKind::None) continue;
      const std::optional<memhost::XPValue> v = p->Get(c.id);
      if (!v) continue;
      const std::shared_ptr<void> block = Exact(*v);
      ASSERT_NE(block, nullptr);
      p->set(p->inst, c.id, block.get());
      ++controls;
    }
    host.notes.clear();
    host.messages.clear();
    t.End(0);
  }
  // Most tools have a panel: the sweep reached them.
  EXPECT_GE(panels, 60);
  EXPECT_GE(controls, 300);
}

}  // namespace

}  // namespace panel_callbacks_test
