#pragma once
// Meshes of the offset-mesh tests: unit-free grids of flat faces in z = 0, edge picks with their
// handle values, and areas measured from the output faces' loops (shoelace over the segment ends,
// holes subtracted), apart from the code under test.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "../MeshFixtures.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/Polys.h"
#include "mesh/offset/HndParam.h"
#include "mesh/offset/SMesh.h"

namespace offsfix {

using V3 = Vec3<double>;

inline FSurf* AddFace(Polys& m, std::vector<int> ids) {
  auto* f = new FSurf(m.pnts);
  DynamicArray<int> l;
  for (int i : ids) l.Add(i, 8);
  f->AllocPolygon(l);
  f->elem = m.surfs.count;
  f->RefreshBoxRecur();
  m.surfs.AddOwned(f, 16);
  return f;
}

// nx by ny square faces of side s, anticlockwise seen from +z; point (i, j) is i + (nx + 1) j.
inline void Grid(Polys& m, int nx, int ny, double s) {
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) m.pnts.AddNewPoint(V3(i * s, j * s, 0), 64);
  const int w = nx + 1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) AddFace(m, {i + w * j, i + 1 + w * j, i + 1 + w * (j + 1), i + w * (j + 1)});
}

// A NURBS surface over a grid of point ids, rows first (row u, items along v).
inline NSurf* AddGrid(Polys& m, std::vector<std::vector<int>> rows) {
  DynamicGrid<int> g;
  EXPECT_TRUE(g.Alloc(int(rows.size()), int(rows[0].size())));
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) g[i][j] = rows[i][j];
  auto* n = new NSurf(m.pnts);
  EXPECT_TRUE(n->surf.object->AllocGrid(g, nullptr));
  n->surf.object->AllocEdg();
  n->elem = m.surfs.count;
  m.surfs.AddOwned(n, 16);
  return n;
}

inline void AddPick(Container<HndParam>& params, GeomPick<double>* pick, double v) {
  params.AddOwned(new HndParam(pick, v), 4);
}

inline void PickEdge(Container<HndParam>& params, int surf, int edge, double v, int edgPnt = -1) {
  AddPick(params, new ESurPick<double>(surf, 0, edge, edgPnt, ESurPick<double>::UNSET), v);
}

// Area of one planar loop of lines: half the length of its Newell vector.
inline double LoopArea(const Points<double>& pts, const NurbsCurve<double>& c) {
  V3 a(0, 0, 0);
  for (int k = 0; k < c.segs.count; ++k) {
    const BaseSegment<double>& s = *c.segs.items[k];
    for (int j = 0; j + 1 < s.Count(); ++j) a = a + V3::CrossRight(pts.Pos(s.Pnt(j)), pts.Pos(s.Pnt(j + 1)));
  }
  return a.Length() / 2;
}

// The loop points of a face, each segment's first.
inline std::vector<V3> LoopPnts(const Polys& m, const Surf& s, int ih = 0) {
  std::vector<V3> out;
  auto* f = dynamic_cast<const FSurf*>(&s);
  if (!f || ih >= f->loops.count) return out;
  for (int k = 0; k < f->loops.items[ih]->segs.count; ++k) out.push_back(m.pnts.Pos(f->loops.items[ih]->segs.items[k]->Pnt(0)));
  return out;
}

inline bool HasPnt(const std::vector<V3>& pts, V3 p, double tol = 1e-9) {
  for (const V3& q : pts)
    if ((q - p).Length() < tol) return true;
  return false;
}

// Total length of the undirected edges that only one output loop uses: the open boundary.
inline double OpenLength(const Polys& m) {
  std::map<std::pair<int, int>, int> uses;
  for (int i = 0; i < m.surfs.count; ++i) {
    auto* f = dynamic_cast<const FSurf*>(m.surfs.items[i]);
    if (!f) continue;
    for (int h = 0; h < f->loops.count; ++h)
      for (int k = 0; k < f->loops.items[h]->segs.count; ++k) {
        const BaseSegment<double>& s = *f->loops.items[h]->segs.items[k];
        int a = s.Pnt(0), b = s.Pnt(s.Count() - 1);
        ++uses[{std::min(a, b), std::max(a, b)}];
      }
  }
  double len = 0;
  for (auto& [e, n] : uses)
    if (n == 1) len += (m.pnts.Pos(e.first) - m.pnts.Pos(e.second)).Length();
  return len;
}

inline double FaceArea(const Polys& m, const Surf& s) {
  auto* f = dynamic_cast<const FSurf*>(&s);
  if (!f || f->loops.count == 0) return 0;
  double a = LoopArea(m.pnts, *f->loops.items[0]);
  for (int h = 1; h < f->loops.count; ++h) a -= LoopArea(m.pnts, *f->loops.items[h]);
  return a;
}

inline std::vector<double> Areas(const Polys& m) {
  std::vector<double> out;
  for (int i = 0; i < m.surfs.count; ++i) out.push_back(FaceArea(m, *m.surfs.items[i]));
  return out;
}

// Every loop closes: each segment starts at the point the previous one ends at.
inline bool LoopsClosed(const Polys& m) {
  for (int i = 0; i < m.surfs.count; ++i) {
    auto* f = dynamic_cast<const FSurf*>(m.surfs.items[i]);
    if (!f) continue;
    for (int h = 0; h < f->loops.count; ++h) {
      const auto& segs = f->loops.items[h]->segs;
      for (int k = 0; k < segs.count; ++k) {
        const auto& a = *segs.items[(k + segs.count - 1) % segs.count];
        if (a.Pnt(a.Count() - 1) != segs.items[k]->Pnt(0)) return false;
      }
    }
  }
  return true;
}

}  // namespace offsfix
