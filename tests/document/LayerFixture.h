#pragma once
// A stand-in host with one foreground layer for the document objects' operations that write
// straight into the layer: geometry is put into the layer in an edit of its own, an object reads
// the layer and acts in the next edit, and the kept layer is read back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "document/GObj.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tests/geometry/curves/CurFixtures.h"

namespace doctest {

using V3 = Vec3<double>;

inline VectorArray<V3, double> PtList(std::vector<V3> const& l) {
  VectorArray<V3, double> a;
  for (const V3& p : l) a.Add(p, int(l.size()));
  return a;
}

inline VectorArray<V3, double> SquarePts(double x0, double y0, double s) {
  return PtList({V3(x0, y0, 0), V3(x0 + s, y0, 0), V3(x0 + s, y0 + s, 0), V3(x0, y0 + s, 0)});
}

inline CSys<double> TopFrame() { return curfix::World(); }

// Runs f on a store over the host's primary layer within one kept edit.
template <class F>
void InLayerEdit(memhost::Host& host, F f) {
  memhost::Edit* e = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &e->op);
  f(store);
  host.CommitEdit(e);
}

// The six faces of a box, facing out, on eight shared points created in corner order k (bit 0 x,
// bit 1 y, bit 2 z); the faces' ids.
inline std::vector<st_GCorePolygon*> AddLayerBox(memhost::Host& host, const V3& lo, const V3& hi) {
  std::vector<st_GCoreVertex*> c;
  for (int k = 0; k < 8; ++k) c.push_back(host.AddPoint(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z));
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<st_GCorePolygon*> out;
  for (auto& f : faces)
    out.push_back(host.AddPolygon(HS_FACE, {c[size_t(f[0])], c[size_t(f[1])], c[size_t(f[2])], c[size_t(f[3])]}));
  return out;
}

// The primary layer's faces as point lists, in host order.
inline std::vector<std::vector<V3>> LayerFaces(memhost::Host& host) {
  std::vector<std::vector<V3>> out;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != HS_FACE) continue;
    std::vector<V3> f;
    for (st_GCoreVertex* v : p->points) {
      const memhost::Point* q = host.PointOf(v);
      f.push_back(V3(q->pos[0], q->pos[1], q->pos[2]));
    }
    out.push_back(f);
  }
  return out;
}

class Layer : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;

  void SetUp() override {
    old = globalm;
    globalm = &memhost::Host::Global;
    host.SetLayers(1, {1});
  }
  void TearDown() override {
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
  // Runs f on a store over the layer within one kept edit.
  template <class F>
  void InEdit(F f) {
    InLayerEdit(host, f);
  }
  void AddBox(const V3& lo, const V3& hi) { AddLayerBox(host, lo, hi); }
  void PutCurs(Curs& c) {
    InEdit([&](LwElements& s) { s.WriteCurs(c.curves, *c.points, nullptr); });
  }
  // f(object) on an object that read the layer as flagged.
  template <class F>
  void WithObj(ObjAllocFlag flags, F f) {
    InEdit([&](LwElements& s) {
      GObj o(s);
      o.Alloc(flags);
      f(o);
    });
  }
  void ReadCurs(Curs& out) {
    InEdit([&](LwElements& s) { out.AllocCurs(s); });
  }
  size_t Faces() {
    size_t n = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == HS_FACE;
    return n;
  }
};

// The length of every curve of the set, sampled finely enough for lines and arcs.
inline double CursLength(const Curs& c) {
  double len = 0;
  for (int i = 0; i < c.curves.count; ++i)
    for (int j = 0; j < c.C(i).segs.count; ++j) {
      const BaseSegment<double>& s = *c.C(i).segs.items[j];
      V3 a, b;
      s.CalcPnt(a, s.StartT());
      for (int k = 1; k <= 32; ++k) {
        s.CalcPnt(b, s.StartT() + (s.EndT() - s.StartT()) * k / 32);
        len += (b - a).Length();
        a = b;
      }
    }
  return len;
}

// Distance from p to the closed outline through xy (z = 0).
inline double DistToOutline(const V3& p, const std::vector<std::array<double, 2>>& xy) {
  double best = 1e300;
  for (size_t k = 0; k < xy.size(); ++k) {
    const V3 a(xy[k][0], xy[k][1], 0), b(xy[(k + 1) % xy.size()][0], xy[(k + 1) % xy.size()][1], 0);
    const V3 d = b - a;
    double t = d.Dot(d) > 0 ? (p - a).Dot(d) / d.Dot(d) : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, (p - (a + d * t)).Length() + std::fabs(p.z));
  }
  return best;
}

// f(curve index, point) at n + 1 even parameter steps over every segment of the set.
template <class F>
void ForEachSample(const Curs& c, int n, F f) {
  for (int i = 0; i < c.curves.count; ++i)
    for (int j = 0; j < c.C(i).segs.count; ++j) {
      const BaseSegment<double>& s = *c.C(i).segs.items[j];
      for (int k = 0; k <= n; ++k) {
        V3 p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / n);
        f(i, p);
      }
    }
}

// The largest distance of samples of every segment of the set from the outline.
inline double MaxOffOutline(const Curs& c, const std::vector<std::array<double, 2>>& xy) {
  double worst = 0;
  ForEachSample(c, 8, [&](int, const V3& p) { worst = std::fmax(worst, DistToOutline(p, xy)); });
  return worst;
}

}  // namespace doctest
