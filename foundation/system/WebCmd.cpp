#include "foundation/system/WebCmd.h"

#include "foundation/system/Web.h"
#include "foundation/text/DynamicString.h"

namespace {

void OpenPage(const char* path, const char* query) {
  DynamicString<char> url;
  url.AddString(WEB_SERVICE_ADDRESS, "/", path, "?", query);
  Web::OpenWebPage(url.Text());
}

}  // namespace

WebSupportCmd::~WebSupportCmd() {}
unsigned long long WebSupportCmd::BaseCellSKey() const { return Cmd::SKEY; }
unsigned long long WebSupportCmd::CellSKey() const { return SKEY; }
const char* WebSupportCmd::CellName() const { return "WebSupportCmd"; }
bool WebSupportCmd::IsEnabled() { return true; }
bool WebSupportCmd::IsActive() { return false; }
void WebSupportCmd::Execute(Scene&) { OpenPage("support.php", "event=plugin_support"); }
Cell* WebSupportCmd::Create() { return new WebSupportCmd(); }
unsigned long long WebSupportCmd::BaseCellSKeyStat() { return Cmd::SKEY; }

WebForumCmd::~WebForumCmd() {}
unsigned long long WebForumCmd::BaseCellSKey() const { return Cmd::SKEY; }
unsigned long long WebForumCmd::CellSKey() const { return SKEY; }
const char* WebForumCmd::CellName() const { return "WebForumCmd"; }
bool WebForumCmd::IsEnabled() { return true; }
bool WebForumCmd::IsActive() { return false; }
void WebForumCmd::Execute(Scene&) { OpenPage("forum.php", "event=plugin_forum"); }
Cell* WebForumCmd::Create() { return new WebForumCmd(); }
unsigned long long WebForumCmd::BaseCellSKeyStat() { return Cmd::SKEY; }
