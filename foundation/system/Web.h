#pragma once
// Hands a web address to the user's default browser. The opener is a replaceable function so that
// tests can see the address without starting a browser.

class Web {
 public:
  // Opens url in the default browser; nothing is reported.
  static void OpenWebPage(char const* url);

  // The opener behind OpenWebPage; by default it launches "xdg-open" with the url as one argument.
  static void (*s_open)(char const* url);
  static void OpenWithSystem(char const* url);
};
