#include "ShingleShapes.h"

#include <cmath>

#include "tools/library/Shape3D.h"

namespace shingle_shapes {

void MakeBox(Shape3D& s, double w, double h, double t) {
  s.dimension = Vec3<double>(w, h, t);
  // Faces turned inward here: the frames that place shapes are left-handed, and the mirror turns
  // them out, as it does for the shapes the program makes from the scene.
  const int q[6][4] = {{1, 2, 3, 0}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
  for (int i = 0; i < 8; ++i)
    s.polys.pnts.AddNewPoint(Vec3<double>((i & 1) ^ ((i >> 1) & 1), (i >> 1) & 1, i >> 2), 8);
  for (auto& f : q) s.polys.AddPol(f, 4, 6);
}

void MakeRidgeRoof(Polys& mesh, double length, double width, double angle, double inset) {
  const double rise = width / 2 * std::tan(angle);
  // A B C D the base, E F the ridge.
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(length, 0, 0), Vec3<double>(length, 0, width),
                         Vec3<double>(0, 0, width), Vec3<double>(inset, rise, width / 2),
                         Vec3<double>(length - inset, rise, width / 2)})
    mesh.pnts.AddNewPoint(p, 6);
  const int slopeA[4] = {0, 4, 5, 1}, slopeB[4] = {3, 2, 5, 4}, endA[3] = {0, 3, 4}, endB[3] = {1, 5, 2},
            base[4] = {0, 1, 2, 3};
  mesh.AddPol(slopeA, 4, 5);
  mesh.AddPol(slopeB, 4, 5);
  mesh.AddPol(endA, 3, 5);
  mesh.AddPol(endB, 3, 5);
  mesh.AddPol(base, 4, 5);
  for (int k = 0; k < (inset > 0 ? 4 : 2); ++k) mesh.AlignPolygonUV(k, Vec3<double>(0, 1, 0));
}

}  // namespace shingle_shapes
