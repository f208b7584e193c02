#pragma once
// A plug-in module as the host sees it: its descriptor, checked, and its server table, read
// once. From a descriptor linked into the process, or from a shared library opened by path.
#include <string>
#include <vector>

#include "hostsdk/module.h"

namespace memhost {

struct Server {
  std::string className;
  std::string name;
  HostActivateFunc activate = nullptr;
  std::vector<std::pair<uint32_t, std::string>> tags;  // in list order, end record excluded
  bool endTextNull = false;  // the end record's text is null (polygon types) rather than ""
};

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Checks the three words, calls start-up and reads the table. False with `error` set when
  // the descriptor is not one the host accepts.
  bool Linked(const st_ModuleDescriptor* desc);
  bool Open(const char* path);
  // Calls shut-down with the start-up token (once); the destructor does it too.
  void Close();

  const Server* Find(const char* name) const;  // exact name
  std::vector<Server> servers;
  std::string error;
  void* token = nullptr;

 private:
  const st_ModuleDescriptor* desc_ = nullptr;
  void* handle_ = nullptr;
};

}  // namespace memhost
