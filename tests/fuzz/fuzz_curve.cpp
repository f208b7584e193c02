// Curve streams over a point store: the element word, a segment count and the segments with their
// type codes; the first byte picks double or float. The store holds a few points and UV records,
// so that ids and UV intervals inside and outside it both occur. An accepted curve is walked the
// way its users walk it, every point id it hands out must lie in the store.
#include "FuzzDriver.h"
#include "geometry/curves/NurbsCurve.h"

template <class T>
struct FuzzStore {
  Points<T> pts;
  FuzzStore() {
    for (int i = 0; i < 8; ++i) pts.AddNewPoint(Vec3<T>(T(i), T(i % 3), T(i / 4)), 8);
    PntUv<T> uv;
    uv.uvMapI = 0;
    for (int i = 0; i < 4; ++i) pts.uvs.Add(uv, 4);
  }
};

template <class T>
static void CheckId(const Points<T>& pts, int id) {
  if (id < 0 || id >= pts.Count()) FuzzFinding("accepted, but a walk hands out a point outside the store");
}

template <class T>
static void Walk(const NurbsCurve<T>& c) {
  const Points<T>& pts = *c.pnts;
  if (c.SegCount() == 0) return;
  PntTopo t;
  do {
    CheckId(pts, c.Pnt(t));
    CheckId(pts, c.TpPC(t).pntId);
  } while (c.IterElemP(t));
  do CheckId(pts, c.Pnt(t));
  while (c.IterElemLpEdgPnt(t));
  DynamicArray<int> ids;
  c.ExportPnt(ids);
  for (int i = 0; i < ids.count; ++i) CheckId(pts, ids.items[i]);
  Vec3<T> v;
  c.CalcTanEnd(v, 0, 1);
  c.CalcTanEnd(v, 1, 1);
  c.CalcSurfNorm(v);
  c.IsConnected(0);
  unsigned sum = 0;
  c.WangSumF32_Pw(sum);
}

template <class T>
static bool ReadCurve(const Bytes& in, Bytes& out) {
  static FuzzStore<T> store;
  return ImportWalkExport<NurbsCurve<T>>(store.pts, in, out, Walk<T>);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadCurve<double>, &ReadCurve<float>});
  return 0;
}
