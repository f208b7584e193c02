/*
 * Turns a polygon's tag texts and vertex positions into weighted control points and NURBS
 * segments. ReadPtypeSeg checks the counts before FillPtypeSeg consumes knots and weights. The
 * texts are read forward alongside a running vertex index, so segments must be read in stored
 * order.
 */
#include "nurbs/host/PtypeRead.h"

#include <cmath>

#include "geometry/curves/NurbsSegment.h"
#include "nurbs/host/TypeAccessLWPol.h"

int CalcPtypeVertCount(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon) {
  // A count of 0 makes ReadPtypeSeg refuse every segment.
  return access && access->polyVertCount ? access->polyVertCount(access, polygon) : 0;
}

bool ReadPtypeTag(LWChunkString& text, st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, unsigned tag,
                  unsigned prefix) {
  TypeAccessLWPol reader(access);
  return LwPol::ReadPolTag(text, reader, polygon, 0, 0, tag, prefix);
}

template <class T>
Vec4<T> CalcPtypeVertexPw(st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int i, double weight) {
  // Position (2, 0, 1) with weight 0.5 gives (1, 0, 0.5, 0.5). A missing callback leaves the
  // origin, but access itself must not be null.
  float pos[3] = {0, 0, 0};
  if (access->polyVertex && access->pointPos) access->pointPos(access, access->polyVertex(access, polygon, i), pos);
  const T w = T(weight);
  return Vec4<T>(T(pos[0]) * w, T(pos[1]) * w, T(pos[2]) * w, w);
}

namespace {

// The knots and control points of a segment whose counts the caller has checked.
template <class T>
bool FillPtypeSeg(NurbsSegment<T>& seg, int m, int p, LWChunkString& knot, LWChunkString& wght,
                  st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int vi) {
  // Four control points of degree 3 take 8 knots.
  if (!ReadPtypeKnots(seg.knot, knot, p, m + p + 1)) return false;
  seg.AllocP(m);
  for (int j = 0; j < m; ++j) {
    double w;
    if (!wght.ReadDouble(w)) return false;
    // Points are divided by their weight.
    if (!(std::isfinite(T(w)) && T(w) > T(0))) return false;
    PntPw<T>& cp = seg.cp.items[j];
    cp.AllocCp(Vec3<T>(0, 0, 0), -1);
    cp.pw = CalcPtypeVertexPw<T>(access, polygon, vi + j, w);
  }
  seg.RefreshClosed();
  return true;
}

}  // namespace

template <class T>
NurbsSegment<T>* ReadPtypeSeg(LWChunkString& nurb, LWChunkString& knot, LWChunkString& wght,
                              st_LWPolygonTypeAccess* access, st_GCorePolygon* polygon, int n, int& vi) {
  int m, p;
  if (!nurb.ReadUInt(m) || !knot.ReadUInt(p)) return nullptr;
  // The basis tables hold four entries, and every control point takes a vertex of its own.
  if (p < 1 || p > 3 || m < p + 1 || m > n - vi) return nullptr;
  // The caller owns the returned segment.
  auto* seg = new NurbsSegment<T>();
  if (!FillPtypeSeg(*seg, m, p, knot, wght, access, polygon, vi)) {
    delete seg;
    return nullptr;
  }
  // Moves on only after success, but the texts have advanced even on failure, so a caller cannot
  // resume after null.
  vi += m;
  return seg;
}

template Vec4<float> CalcPtypeVertexPw<float>(st_LWPolygonTypeAccess*, st_GCorePolygon*, int, double);
template NurbsSegment<float>* ReadPtypeSeg<float>(LWChunkString&, LWChunkString&, LWChunkString&,
                                                  st_LWPolygonTypeAccess*, st_GCorePolygon*, int, int&);
