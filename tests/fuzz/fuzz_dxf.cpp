// The DXF import on the bytes as the command runs it after the file request: the count scan,
// dxflib's read into the receiver, the build into the layer objects and the writes into a
// stand-in host made once per run, a "NEW" object per input. Nothing non-finite may reach the
// host and the import may not misuse it. The budget is smaller than the command's, so that an
// input that expands to it stays within the fuzzer's memory limit.
#include <cmath>
#include <cstdint>

#include "FuzzDriver.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tools/library/DxfImport.h"

namespace {

constexpr long long kFuzzBudget = 200000;

memhost::Host& FuzzHost() {
  FuzzStartup();
  static memhost::Host host;
  static const bool bound = (globalm = &memhost::Host::Global, true);
  (void)bound;
  return host;
}

// Only the current object stays; finished edits, logs and notes go, so a long run keeps no
// history of earlier inputs.
void Forget(memhost::Host& host) {
  host.edits.clear();
  host.undoStack.clear();
  host.notes.clear();
  host.messages.clear();
  host.commandLog.clear();
  host.lookups.clear();
  host.objects.erase(host.objects.begin(), host.objects.begin() + long(host.currentObject));
  host.currentObject = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memhost::Host& host = FuzzHost();
  st_LWModCommand cmd{};
  cmd.data = &host;
  cmd.evaluate = [](void* d, const char* text) { return static_cast<memhost::Host*>(d)->Evaluate(text); };
  cmd.editBegin = [](int, int, int sel) -> st_MeshEditOp* {
    memhost::Edit* e = memhost::Host::Current()->BeginEdit(sel, false);
    return e ? &e->op : nullptr;
  };
  host.Evaluate("NEW");
  ImportDxf(reinterpret_cast<const char*>(data), size, cmd, kFuzzBudget);
  if (!host.Failures().empty()) FuzzFinding(host.Failures().c_str());
  if (host.IsEditOpen()) FuzzFinding("an edit was left open");
  for (const memhost::Point* p : host.LivePoints())
    if (!std::isfinite(p->pos[0]) || !std::isfinite(p->pos[1]) || !std::isfinite(p->pos[2]))
      FuzzFinding("a non-finite point reached the host");
  Forget(host);
  return 0;
}
