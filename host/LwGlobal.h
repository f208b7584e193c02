#pragma once
// The host's global-lookup function, kept by every activate function; null outside the host.
// Every host service is reached through it, and a service the host lacks answers null. The
// local record of the last command that keeps it is in localm.

struct st_LWModCommand;

using LwGlobalFunc = void* (*)(const char* name, int use);

extern LwGlobalFunc globalm;
extern st_LWModCommand* localm;

// The host service of that name; null outside the host or where the host lacks it.
template <class F>
F* HostGlobal(const char* name) {
  return globalm ? static_cast<F*>(globalm(name, 0)) : nullptr;
}
