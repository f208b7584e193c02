/*
 * Manages handler records as raw C memory, fills the host's function table on activation and
 * supplies the division count for drawing.
 */
#include "nurbs/host/PolHandler.h"

#include <cstdlib>
#include <cstring>

#include "host/LwGlobal.h"
#include "options/Options.h"

st_LWPolygonHandler* AllocPolHandler(uint32_t type) {
  // Zero filling leaves any callback the caller does not set null; the record must be released
  // with std::free, not delete.
  auto* h = static_cast<st_LWPolygonHandler*>(std::calloc(1, sizeof(st_LWPolygonHandler)));
  if (!h) return nullptr;
  h->type = type;
  h->flags = 4;
  return h;
}

void FreePolHandler(void* record) { std::free(record); }

const char* CopyPolHandler(void* to, void* from) {
  if (to && from) std::memcpy(to, from, sizeof(st_LWPolygonHandler));
  return nullptr;
}

int ActivatePolHandler(int version, HostGlobalFunc global, void* local, const st_LWInstanceFuncs& funcs) {
  // A refused version returns before the table or globalm is touched.
  if (version != HS_PTYPE_VERSION) return 1;
  if (auto* table = static_cast<st_LWInstanceFuncs*>(local)) {
    // The first member is the host's own.
    table->create = funcs.create;
    table->destroy = funcs.destroy;
    table->copy = funcs.copy;
    table->load = funcs.load;
    table->save = funcs.save;
    table->describe = funcs.describe;
  }
  globalm = global;
  return 0;
}

int CalcPtypeNurbsDiv() {
  const int d = options.object ? options.object->i468 : 16;
  // A stored 0 gives 1, and 300 gives 256.
  return d < 1 ? 1 : (d > 256 ? 256 : d);
}
