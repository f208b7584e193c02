/*
 * Implements two commands that each open a page of the web service in the browser, building the
 * address from WEB_SERVICE_ADDRESS, a path and a query. Both are permanently enabled, never
 * active, and leave the scene untouched.
 */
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
KELBO_CELL_KEYS_DEF(WebSupportCmd, Cmd)
bool WebSupportCmd::IsEnabled() { return true; }
bool WebSupportCmd::IsActive() { return false; }
void WebSupportCmd::Execute(Scene&) { OpenPage("support.php", "event=plugin_support"); }

WebForumCmd::~WebForumCmd() {}
KELBO_CELL_KEYS_DEF(WebForumCmd, Cmd)
bool WebForumCmd::IsEnabled() { return true; }
bool WebForumCmd::IsActive() { return false; }
void WebForumCmd::Execute(Scene&) { OpenPage("forum.php", "event=plugin_forum"); }
