// A 'WSUR' polygon as the surface handler reads it: the first byte is the vertex count (modulo
// 64), the rest the 'NURB', 'NKNT', 'NWGT' and 'CHCK' texts separated by NUL bytes (a text left
// out is a missing tag). A built mesh must index its own points, hold finite points, tie flat
// surfaces only to the polygon's vertices, and test valid at once when it has a check count.
#include <algorithm>
#include <cmath>
#include <string>

#include "FuzzDriver.h"
#include "host/LwPol.h"
#include "nurbs/host/NurbSurfaceType.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tests/support/FakePtypeAccess.h"

static bool ReadSurfaceTags(const Bytes& in, Bytes& out) {
  if (in.empty()) return false;
  FuzzStartup();
  options.ResetObj();  // 16 divisions, no options files
  Opt::SetLoaded(true);
  FakePtypeAccess fake;
  FakePolygon& pol = fake.pols.emplace_back();
  const int n = uint8_t(in[0]) % 64;
  for (int i = 0; i < n; ++i) pol.pts.push_back({float(i % 5), float(i / 5), float(i % 3) * 0.5f});
  const uint32_t tags[] = {NURB, NKNT, NWGT, CHCK};
  size_t at = 1;
  int given = 0;
  for (int t = 0; t < 4 && at <= in.size(); ++t, ++given) {
    const size_t end = std::min(in.find('\0', at), in.size());
    pol.SetTag(tags[t], in.substr(at, end - at));
    at = end + 1;
  }
  st_GCorePolygon* h = FakePtypeAccess::Handle(0);
  st_NurbSurfaceInstance inst;
  const NurbsFreeze<float>* f = inst.GetMesh(&fake.access, h);
  if (!f) FuzzFinding("no cache entry");
  for (int k = 0; k < f->polPnts.count; ++k)
    if (f->polPnts.items[k] < 0 || f->polPnts.items[k] >= f->pnts.count) FuzzFinding("a polygon index past the points");
  for (int l = 0; l < f->lines.count; ++l)
    for (int k = 0; f->lines.items[l] && k < f->lines.items[l]->count; ++k)
      if (f->lines.items[l]->items[k] < 0 || f->lines.items[l]->items[k] >= f->pnts.count)
        FuzzFinding("a polyline index past the points");
  for (int k = 0; k < f->pnts.count; ++k)
    if (!std::isfinite(f->pnts.items[k].x) || !std::isfinite(f->pnts.items[k].y) || !std::isfinite(f->pnts.items[k].z))
      FuzzFinding("a mesh point that is not finite");
  if (f->polSize == 3)
    for (int k = 0; k < f->influenceI.count; ++k)
      if (f->influenceI.items[k] < 0 || f->influenceI.items[k] >= n) FuzzFinding("an influence past the vertices");
  if (f->polSize > 0 && given == 4 && inst.CheckAndMarkForRefresh(&fake.access, h))
    FuzzFinding("a mesh just built tests invalid");
  Opt::SetLoaded(false);
  if (f->polSize == 0) return false;
  out = in;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadSurfaceTags);
  return 0;
}
