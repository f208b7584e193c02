/*
 * Opens the product's web pages. The command cells and the plain functions, which host commands
 * call without a scene, meet in OpenPage, so an address is built in one place.
 */
#include "host/WebCmd.h"

#include "foundation/system/Web.h"
#include "foundation/text/DynamicString.h"

namespace {

// Adds the "/" and "?" itself, so path and query come without them; both are joined as given, with
// no escaping.
void OpenPage(const char* path, const char* query) {
  DynamicString<char> url;
  url.AddString(WEB_SERVICE_ADDRESS, "/", path, "?", query);
  Web::OpenWebPage(url.Text());
}

}  // namespace

void OpenSupportPage() { OpenPage("support.php", "event=plugin_support"); }
void OpenForumPage() { OpenPage("forum.php", "event=plugin_forum"); }
void OpenHelpPage() { OpenPage("help.php", "event=plugin_help"); }

WebSupportCmd::~WebSupportCmd() {}
KELBO_CELL_KEYS_DEF(WebSupportCmd, Cmd)
bool WebSupportCmd::IsEnabled() { return true; }
bool WebSupportCmd::IsActive() { return false; }
void WebSupportCmd::Execute(Scene&) { OpenSupportPage(); }

WebForumCmd::~WebForumCmd() {}
KELBO_CELL_KEYS_DEF(WebForumCmd, Cmd)
bool WebForumCmd::IsEnabled() { return true; }
bool WebForumCmd::IsActive() { return false; }
void WebForumCmd::Execute(Scene&) { OpenForumPage(); }
