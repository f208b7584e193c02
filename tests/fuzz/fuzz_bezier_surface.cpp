// Bezier surface streams over a point store: the element word, the net's counts, one record per
// item (point id, UV interval) and two knot vectors; the first byte picks double or float. An
// accepted surface is walked and evaluated the way its users do it: every point id it hands out
// must lie in the store, and every evaluation stays inside its net.
#include "FuzzDriver.h"
#include "geometry/surfaces/BezierSurface.h"

template <class T>
struct FuzzStore {
  Points<T> pts;
  FuzzStore() {
    for (int i = 0; i < 8; ++i) pts.AddNewPoint(Vec3<T>(T(i % 3), T(i / 3), T(i % 2)), 8);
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
static void Walk(BezierSurface<T>& s) {
  const Points<T>& pts = *s.pnts;
  unsigned sum = 0;
  s.WangSumF32(sum);
  if (s.CountU() == 0) return;
  PntTopo t;
  do {
    CheckId(pts, s.Pnt(t));
    CheckId(pts, s.TpPC(t).pntId);
  } while (s.IterElemP(t));
  s.AllocEdg();
  s.AllocIso(1);
  Vec3<T> p;
  s.CalcCenter(p);
  s.CalcSurfNorm(p);
  BRay<T> a, b;
  s.CalcDer(a, b, s.UMin(), s.VMax());
  s.CalcAcc(a, b, s.UMax(), s.VMin());
  s.CalcRayNorm(a, s.UMin(), s.VMin());
  PntPw<T> w;
  s.Pw(w, GP(s.CountU() - 1, s.CountV() - 1));
}

template <class T>
static bool ReadSurface(const Bytes& in, Bytes& out) {
  static FuzzStore<T> store;
  return ImportWalkExport<BezierSurface<T>>(store.pts, in, out, Walk<T>);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadSurface<double>, &ReadSurface<float>});
  return 0;
}
