#pragma once
// A tool's builds run on a fresh object again and again, each buffer request of the builds refused
// in turn (support/RefusedBuffers.h), the arrays' growth included: every refused run leaves the
// scene as seed made it, or as the run with nothing refused makes it where a later build of the
// drive ran whole, and the user's one error is that memory ran out. seed fills the object; drive
// works the tool, whose session starts with the pump off; the session ends with keep. The whole
// run stays in the host; the answer is the number of refused runs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/BuildGate.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "support/RefusedBuffers.h"

inline long EachToolBuildRefused(memhost::Host& host, memhost::Module& module, const char* server,
                                 const std::function<void()>& seed,
                                 const std::function<void(memhost::ToolSession&)>& drive) {
  const CountedArrayGrowth counted;
  std::string before, whole;
  std::unique_ptr<memhost::ToolSession> t;
  // Each run has a fresh object, whose name the dump's first line gives.
  const auto scene = [&] {
    const std::string d = host.Dump();
    return d.substr(d.find('\n') + 1);
  };
  const std::function<void()> run = [&] {
    {
      UnrefusedBuffers set;
      host.NewObject();
      host.SetLayers(1, {1});
      host.messages.clear();
      seed();
      before = scene();
      t = std::make_unique<memhost::ToolSession>(host, module, server, HS_TOOL_VERSION, false);
    }
    drive(*t);
    UnrefusedBuffers end;
    t->End(1);
    t.reset();
  };
  run();
  whole = scene();
  return EachBufferRefused(run, [&](long k) {
    const std::string after = scene();
    if (after != whole) EXPECT_EQ(after, before) << "request " << k;
    std::vector<std::string> errors;
    for (const memhost::MessageRecord& m : host.messages)
      if (m.kind == "error") errors.push_back(m.line1.value_or(""));
    EXPECT_EQ(errors, std::vector<std::string>{BuildGate::MSG_MEMORY}) << "request " << k;
  });
}
