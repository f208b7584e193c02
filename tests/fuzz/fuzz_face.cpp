// Face streams over a point store: triangles, quads, polygon islands (element word, loop table,
// point ids with UV intervals) and flat surfaces (curve loops); the first byte picks the kind and double or float. An accepted face
// is walked the way its users do it: every point id it hands out must lie in the store.
#include "FuzzDriver.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Triangle.h"

template <class T>
struct FaceStore {
  Points<T> pts;
  FaceStore() {
    for (int i = 0; i < 8; ++i) pts.AddNewPoint(Vec3<T>(T(i % 3), T(i / 3), T(i % 2)), 8);
    PntUv<T> uv;
    uv.uvMapI = 0;
    for (int i = 0; i < 4; ++i) pts.uvs.Add(uv, 4);
  }
};

template <class F>
static void Walk(F& f) {
  using T = std::remove_reference_t<decltype(f.box.min.x)>;
  const Points<T>& pts = *f.pnts;
  auto check = [&](int id) {
    if (id < 0 || id >= pts.Count()) FuzzFinding("accepted, but a walk hands out a point outside the store");
  };
  Vec3<T> n;
  f.CalcSurfNorm(n);
  // Flipping and shifting move references only: a copy keeps the export as read.
  Element<T>* c = f.Clone(pts);
  static_cast<F*>(c)->FlipNorm();
  static_cast<F*>(c)->ShiftEdg(0);
  if (!c->IsEqual(*c)) FuzzFinding("a face differs from itself");
  delete c;
  if (f.IhCount() == 0 || f.EdgCount(0) == 0) return;
  PntTopo t;
  do check(f.Pnt(t));
  while (f.IterElemPnt(t));
  EdgTopo e;
  do {
    PntTopo a{-1, -1, e.ih, e.edg, f.EdgPntCount(e) - 1, 0, 0};
    check(f.Pnt(a));
  } while (f.IterElemEdg(e));
}

template <class F, class T>
static bool ReadFace(const Bytes& in, Bytes& out) {
  static FaceStore<T> store;
  return ImportWalkExport<F>(store.pts, in, out, [](F& f) { Walk(f); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size,
           {&ReadFace<Triangle<double>, double>, &ReadFace<Quad<float>, float>,
            &ReadFace<PolygonIsland<double>, double>, &ReadFace<PolygonIsland<float>, float>,
            &ReadFace<FlatSurface<double>, double>, &ReadFace<FlatSurface<float>, float>});
  return 0;
}
