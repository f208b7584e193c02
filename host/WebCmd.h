#pragma once
// The commands that open the product's support and forum pages in the default browser.

#include "cells/CellDecl.h"
#include "cells/Cmd.h"

// The product's web service: scheme and host, without a trailing "/".
constexpr char const* WEB_SERVICE_ADDRESS = "https://www.ostrelix.com";

// Opens address/support.php?event=plugin_support and address/forum.php?event=plugin_forum.
void OpenSupportPage();
void OpenForumPage();
// Opens address/help.php?event=plugin_help.
void OpenHelpPage();

class WebSupportCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0x0541c2fbe77aae27ull;  // "WebSupportCmd"

  ~WebSupportCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // Opens address/support.php?event=plugin_support; the scene is not used.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};

class WebForumCmd : public Cmd {
 public:
  static constexpr unsigned long long SKEY = 0xcee558d85c79abe5ull;  // "WebForumCmd"

  ~WebForumCmd() override;
  bool IsEnabled() override;
  bool IsActive() override;
  // Opens address/forum.php?event=plugin_forum; the scene is not used.
  void Execute(Scene& scene) override;
  KELBO_CELL_KEYS_DECL()
};
