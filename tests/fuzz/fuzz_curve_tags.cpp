// A 'CUR2' polygon as the curve handler reads it: the first byte is the vertex count (modulo 32),
// the rest the 'NURB', 'NKNT' and 'NWGT' texts separated by NUL bytes (a text left out is a
// missing tag). An accepted curve must fit the polygon and evaluate, its polyline must hold only
// finite points and test valid at once, and it exports as the tags that write it again.
#include <algorithm>
#include <string>

#include "FuzzDriver.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwPol.h"
#include "nurbs/host/NurbCurveType2.h"
#include "nurbs/host/PtypeRead.h"
#include "tests/support/FakePtypeAccess.h"

static bool ReadCurveTags(const Bytes& in, Bytes& out) {
  if (in.empty()) return false;
  FakePtypeAccess fake;
  FakePolygon& pol = fake.pols.emplace_back();
  const int n = uint8_t(in[0]) % 32;
  for (int i = 0; i < n; ++i) pol.pts.push_back({float(i), float(i % 3), float(i / 4) * 0.5f});
  const uint32_t tags[] = {NURB, NKNT, NWGT};
  size_t at = 1;
  for (int t = 0; t < 3 && at <= in.size(); ++t) {
    const size_t end = std::min(in.find('\0', at), in.size());
    pol.SetTag(tags[t], in.substr(at, end - at));
    at = end + 1;
  }
  st_GCorePolygon* h = FakePtypeAccess::Handle(0);

  Points<float> store;
  NurbsCurve<float> curve(store);
  if (!st_NurbCurveInstance2::ScanPolygonNCUR2(curve, h, &fake.access)) {
    if (curve.SegCount() != 0) FuzzFinding("refused, but segments are left");
    return false;
  }
  LWChunkString nurb, knot, wght;
  nurb.AddUInt(unsigned(curve.SegCount()));
  int used = 0;
  for (int s = 0; s < curve.SegCount(); ++s) {
    const auto& seg = static_cast<const NurbsSegment<float>&>(*curve.Seg().items[s]);
    if (!seg.IsEvaluable()) FuzzFinding("accepted a segment evaluation cannot use");
    used += seg.Count();
    nurb.AddUInt(unsigned(seg.Count()));
    knot.AddUInt(unsigned(seg.knot.degree));
    for (int k = 0; k < seg.knot.count; ++k) knot.AddDouble(seg.knot.items[k]);
    for (int j = 0; j < seg.Count(); ++j) wght.AddDouble(seg.Weight(j));
  }
  if (used > n) FuzzFinding("accepted more control points than vertices");

  st_NurbCurveInstance2 inst;
  const VectorArray<Vec3<float>, float>* mesh = inst.GetMesh(&fake.access, h);
  if (mesh && !IsPtypePntsFinite(mesh->items, mesh->count)) FuzzFinding("a polyline point that is not finite");
  if (inst.CheckAndMarkForRefresh(&fake.access, h)) FuzzFinding("a polyline just built tests invalid");

  out = Bytes(1, in[0]) + nurb.Text() + Bytes(1, '\0') + knot.Text() + Bytes(1, '\0') + wght.Text();
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadCurveTags);
  return 0;
}
