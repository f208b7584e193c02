// One host polygon as a layer read decodes it: the first byte picks the type ('CUR2', 'WSUR',
// 'FACE') and, in its high bit, that the last vertex lies outside the layer; the second byte is
// the vertex count (modulo 64); the rest the 'NURB', 'NKNT', 'NWGT' and 'CHCK' texts separated
// by NUL bytes. An element that is built names only points of the store, evaluates where it is
// a curve, and exports.
#include <algorithm>
#include <string>

#include "FuzzDriver.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "nurbs/host/LwNurbs.h"

static bool ReadLayerTags(const Bytes& in, Bytes& out) {
  if (in.size() < 2) return false;
  static const uint32_t types[] = {HS_CUR2, HS_WSUR, HS_FACE};
  LwNurbs layer;
  const int n = uint8_t(in[1]) % 64;
  const bool outside = (uint8_t(in[0]) & 0x80) != 0 && n > 0;
  for (int i = 0; i < n; ++i) {
    auto* id = reinterpret_cast<st_GCoreVertex*>(uintptr_t(i + 1) * 16);
    layer.polVerts.Add(id, n);
    if (outside && i == n - 1) continue;
    layer.hostPnts.Add(id, n);
    Pnt<double> p;
    p.pos = Vec3<double>(i % 5, i / 5, (i * 7) % 3);
    p.state = kPntStateHost;
    p.platfPnt = id;
    layer.pnts.AddPoint(p, n);
  }
  layer.hostPols.Add(reinterpret_cast<st_GCorePolygon*>(uintptr_t(4096)), 1);
  LwNurbsPol rec;
  rec.type = types[(uint8_t(in[0]) & 0x7F) % 3];
  rec.count = n;
  layer.pols.Add(rec, 1);
  LWChunkString* texts[] = {&layer.nurbTexts, &layer.knotTexts, &layer.wghtTexts, &layer.chckTexts};
  size_t at = 2;
  for (LWChunkString* t : texts) {
    if (at > in.size()) break;
    const size_t end = std::min(in.find('\0', at), in.size());
    t->SetString(in.substr(at, end - at).c_str());
    at = end + 1;
  }
  Element<double>* e = layer.CalcElem(0);
  if (!e) return false;
  PntTopo t;
  do {
    const int p = e->Pnt(t);
    if (p < -1 || p >= layer.pnts.Count()) FuzzFinding("a reference past the store");
  } while (e->IterElemP(t));
  if (e->Type() == kElemCurve) {
    const auto& c = static_cast<const NurbsCurve<double>&>(*e);
    for (int s = 0; s < c.segs.count; ++s)
      if (const auto* k = dynamic_cast<const NurbsSegment<double>*>(c.segs.items[s]))
        if (!k->IsEvaluable()) FuzzFinding("accepted a segment evaluation cannot use");
  }
  out = in;
  const Bytes stream = ExportBytes(*e);
  delete e;
  return !stream.empty();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadLayerTags);
  return 0;
}
