// The DXF import on the bytes as the command runs it after the file request: the count scan,
// dxflib's read into the receiver, the build into one layer object at a time and the writes into a
// stand-in host made once per run. Nothing non-finite may reach the host, the import may not
// misuse it, and a refused file leaves the scene as it was. Between inputs the host goes back to
// its one empty object and its first id, so that no input pays for the ids of those before it.
// The budget is far smaller than the command's: it still spans several write batches and the
// refusal past it, and an input that expands to it costs a few milliseconds; a larger budget only
// repeats the same work, and the fuzzer's corpus soon fills with inputs that reach it.
#include <cmath>
#include <cstdint>

#include "FuzzDriver.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tools/library/DxfImport.h"

namespace {

constexpr long long kFuzzBudget = 4096;

memhost::Host& FuzzHost() {
  FuzzStartup();
  static memhost::Host host;
  static const bool bound = (globalm = &memhost::Host::Global, true);
  (void)bound;
  return host;
}

// Only the empty object made with the host stays; finished edits, logs and notes go, and ids start
// again, as no element is left that holds one.
void Forget(memhost::Host& host) {
  host.edits.clear();
  host.undoStack.clear();
  host.notes.clear();
  host.messages.clear();
  host.commandLog.clear();
  host.lookups.clear();
  host.objects.resize(1);
  host.currentObject = 0;
  host.nextSerial = 0;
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
  const bool built = ImportDxf(reinterpret_cast<const char*>(data), size, cmd, kFuzzBudget);
  if (!host.Failures().empty()) FuzzFinding(host.Failures().c_str());
  if (host.IsEditOpen()) FuzzFinding("an edit was left open");
  const memhost::Object& first = *host.objects[0];
  if (!first.points.empty() || !first.polygons.empty() || first.layers.size() != 1)
    FuzzFinding("the import wrote into the object it found");
  if (!built && (host.objects.size() != 1 || host.currentObject != 0))
    FuzzFinding("a refused file changed the scene");
  for (const memhost::Point* p : host.LivePoints())
    if (!std::isfinite(p->pos[0]) || !std::isfinite(p->pos[1]) || !std::isfinite(p->pos[2]))
      FuzzFinding("a non-finite point reached the host");
  Forget(host);
  return 0;
}
