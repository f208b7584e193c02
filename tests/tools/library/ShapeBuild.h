#pragma once
// Small geometry for the 3D shape tests: frames, quads and boxes written into a mesh, the Newell normal
// of a polygon, and a preset root with a folder "F" in every library type.

#include <sys/stat.h>

#include <string>

#include "foundation/text/LibDesc.h"
#include "math/CSys.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"

namespace shape_build {

inline CSys<double> Frame(const Vec3<double>& i, const Vec3<double>& j, const Vec3<double>& k,
                          const Vec3<double>& o = Vec3<double>(0, 0, 0)) {
  CSys<double> f;
  f.I = i;
  f.J = j;
  f.K = k;
  f.O = o;
  return f;
}

inline int AddQuad(Polys& p, const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c,
                   const Vec3<double>& d) {
  const int base = p.pnts.Count();
  for (const Vec3<double>& v : {a, b, c, d}) p.pnts.AddNewPoint(v, 8);
  const int ids[4] = {base, base + 1, base + 2, base + 3};
  p.AddPol(ids, 4, 8);
  return p.pols.count - 1;
}

// A quad in the plane z = z0 over [x0, x1] x [y0, y1], anticlockwise seen from +z.
inline int AddFlatQuad(Polys& p, double x0, double x1, double y0, double y1, double z0) {
  return AddQuad(p, Vec3<double>(x0, y0, z0), Vec3<double>(x1, y0, z0), Vec3<double>(x1, y1, z0),
                 Vec3<double>(x0, y1, z0));
}

// A closed box of six quads over eight shared points, facing out by the right-hand rule; inward:
// facing into the box, as the library's own 3D presets are stored.
inline void AddBox(Polys& p, const Vec3<double>& lo, const Vec3<double>& hi, bool inward = false) {
  const int base = p.pnts.Count();
  for (int k = 0; k < 8; ++k)
    p.pnts.AddNewPoint(Vec3<double>(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    const int ids[4] = {base + f[inward ? 3 : 0], base + f[inward ? 2 : 1], base + f[inward ? 1 : 2],
                        base + f[inward ? 0 : 3]};
    p.AddPol(ids, 4, 8);
  }
}

inline Vec3<double> Newell(const Polys& p, int pol) {
  const Pol& q = *p.pols.items[pol];
  Vec3<double> n;
  for (int k = 0; k < q.points.count; ++k) {
    const Vec3<double>& a = p.pnts.Pos(q.points.items[k]);
    const Vec3<double>& b = p.pnts.Pos(q.points.items[(k + 1) % q.points.count]);
    n += Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

inline void MakeTypeFolders(const std::string& root) {
  for (int t = 0; t < LIB_TYPE_COUNT; ++t) {
    mkdir((root + libDesc[t].folder).c_str(), 0700);
    mkdir((root + libDesc[t].folder + "/F").c_str(), 0700);
  }
}

inline std::string ShapePath(const std::string& root, int type, const std::string& name) {
  return root + libDesc[type].folder + "/F/" + name;
}

}  // namespace shape_build
