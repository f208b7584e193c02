// A 'CUR2' or 'WSUR' polygon as the host element store reads it: the first byte is the polygon's
// point count (modulo 32) and, with bit 0x20, the surface type; the rest the 'NURB', 'NKNT' and
// 'NWGT' texts separated by NUL bytes (a text left out is a missing tag). What is accepted must
// fit the polygon and export as the texts that read back to it.
#include <algorithm>
#include <string>

#include "FuzzDriver.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "memhost/Host.h"

static void AddSegs(const Container<BaseSegment<double>>& segs, LWChunkString& nurb, LWChunkString& knot,
                    LWChunkString& wght, int& used) {
  BKnot<double> kv;
  for (int s = 0; s < segs.count; ++s) {
    const BaseSegment<double>& seg = *segs.items[s];
    nurb.AddUInt(unsigned(seg.Count()));
    knot.AddUInt(unsigned(seg.Degree()));
    seg.CalcKnot(kv);
    for (int k = 0; k < kv.count; ++k) knot.AddDouble(kv.items[k]);
    for (int j = 0; j < seg.Count(); ++j) wght.AddDouble(seg.Weight(j));
    used += seg.Count();
  }
}

static bool ReadHostTags(const Bytes& in, Bytes& out) {
  if (in.empty()) return false;
  memhost::Host host;
  host.SetLayers(1, {1});
  const int n = uint8_t(in[0]) % 32;
  const bool surface = (uint8_t(in[0]) & 0x20) != 0;
  std::vector<st_GCoreVertex*> pts;
  for (int i = 0; i < n; ++i) pts.push_back(host.AddPoint(i, i % 3, i / 4 * 0.5));
  st_GCorePolygon* pol = host.AddPolygon(surface ? HS_WSUR : HS_CUR2, pts);
  const uint32_t tags[] = {NURB, NKNT, NWGT};
  size_t at = 1;
  for (int t = 0; t < 3 && at <= in.size(); ++t) {
    const size_t end = std::min(in.find('\0', at), in.size());
    host.SetTag(pol, tags[t], in.substr(at, end - at).c_str());
    at = end + 1;
  }
  memhost::Edit* edit = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &edit->op);
  Points<double> points;
  DynamicArray<int> map;
  LWChunkString nurb, knot, wght;
  int used = 0;
  bool ok = false;
  if (!surface) {
    Cur* c = store.AcquireNCur2(points, 0, map);
    if (c) {
      nurb.AddUInt(unsigned(c->Seg().count));
      AddSegs(c->Seg(), nurb, knot, wght, used);
      ok = true;
    }
    delete c;
  } else {
    Surf* s = store.AcquireSurf(points, 0, map);
    if (auto* f = dynamic_cast<FSurf*>(s)) {
      nurb.AddUInt(1);
      nurb.AddUInt(unsigned(f->loops.count));
      for (int c = 0; c < f->loops.count; ++c) {
        nurb.AddUInt(unsigned(f->loops.items[c]->Seg().count));
        AddSegs(f->loops.items[c]->Seg(), nurb, knot, wght, used);
      }
      ok = true;
    } else if (auto* g = dynamic_cast<NSurf*>(s)) {
      const NurbsSurface<double>& q = *g->surf.object;
      nurb.AddUInt(0);
      nurb.AddUInt(unsigned(q.grid.nU));
      nurb.AddUInt(unsigned(q.grid.nV));
      for (const BKnot<double>* k : {&q.knotU, &q.knotV}) {
        knot.AddUInt(unsigned(k->degree));
        for (int j = 0; j < k->count; ++j) knot.AddDouble(k->items[j]);
      }
      for (int u = 0; u < q.grid.nU; ++u)
        for (int v = 0; v < q.grid.nV; ++v) wght.AddDouble(q.grid[u][v].pw.w);
      used = q.grid.nU * q.grid.nV;
      ok = true;
    }
    delete s;
  }
  host.CommitEdit(edit);
  if (!ok) return false;
  if (used > n) FuzzFinding("accepted more control points than the polygon has");
  out = Bytes(1, in[0]) + nurb.Text() + Bytes(1, '\0') + knot.Text() + Bytes(1, '\0') + wght.Text();
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadHostTags);
  return 0;
}
