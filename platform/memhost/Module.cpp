// Loading a module: descriptor checks, start-up, the server table, shut-down.
#include "memhost/Module.h"

#include <dlfcn.h>

namespace memhost {

Module::~Module() { Close(); }

bool Module::Linked(const st_ModuleDescriptor* d) {
  Close();
  error.clear();
  servers.clear();
  if (!d) return error = "no descriptor", false;
  if (d->sysSync != HS_MOD_SYNC) return error = "bad synchronisation word", false;
  if (d->sysVersion != HS_MOD_VERSION) return error = "bad descriptor version", false;
  if (d->sysMachine != HS_MOD_MACHINE) return error = "bad machine word", false;
  desc_ = d;
  token = d->startup ? d->startup() : nullptr;
  if (!token) error = "start-up gave no token";
  // A table without an end record would run off; no module has more than this many servers.
  const int kMaxServers = 100000;
  for (const st_ServerRecord* r = d->serverDefs; r && int(servers.size()) < kMaxServers; ++r) {
    if (!r->className && !r->name && !r->activate && !r->tagInfo) break;
    Server s;
    s.className = r->className ? r->className : "";
    s.name = r->name ? r->name : "";
    s.activate = r->activate;
    // The end record has code 0 like the user name, but an empty or null text.
    for (const st_ServerTagInfo* t = r->tagInfo; t && s.tags.size() < 64; ++t) {
      if (t->tag == 0 && (!t->string || !*t->string)) {
        s.endTextNull = t->string == nullptr;
        break;
      }
      s.tags.emplace_back(t->tag, t->string ? t->string : "");
    }
    servers.push_back(std::move(s));
  }
  return token != nullptr;
}

bool Module::Open(const char* path) {
  Close();
  handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = dlerror();
    error = e ? e : "dlopen failed";
    return false;
  }
  auto* d = static_cast<const st_ModuleDescriptor*>(dlsym(handle_, HS_MOD_SYMBOL));
  if (!d) {
    error = "no " HS_MOD_SYMBOL " in the library";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  void* h = handle_;
  handle_ = nullptr;  // Linked closes what it holds; keep this library open past it
  bool ok = Linked(d);
  handle_ = h;
  return ok;
}

void Module::Close() {
  if (desc_ && token && desc_->shutdown) desc_->shutdown(token);
  desc_ = nullptr;
  token = nullptr;
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

const Server* Module::Find(const char* name) const {
  for (auto& s : servers)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace memhost
