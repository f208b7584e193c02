/*
 * Turns an address into UTF-8 and hands it to a replaceable opener, which by default launches
 * xdg-open with it; a null address is ignored.
 */
#include "foundation/system/Web.h"

#include "foundation/system/SysIO.h"

void (*Web::s_open)(char const* url) = &Web::OpenWithSystem;

void Web::OpenWebPage(char const* url) {
  if (!url) return;
  DynamicString<char> utf8;
  DynamicString<char>::T_to_UTF8(DynamicString<char>(url), utf8);
  s_open(utf8.Text());
}

void Web::OpenWithSystem(char const* url) {
  Container<DynamicString<char> > argv;
  argv.AddOwned(new DynamicString<char>("xdg-open"), 2);
  argv.AddOwned(new DynamicString<char>(url), 2);
  SysIO::s_launch(argv);
}
