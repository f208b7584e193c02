// FSurf::Extrude (static): planar loops, an outer one and its holes, pushed along a direction
// into a closed body of a base face, a cap face and the walls between them, as window frames
// and wall openings are made.

#include "geometry/surfaces/FSurf.h"

namespace {

// The loops as one face moved by `move`; with newPnt every point is made anew in pts.
FSurf* LoopFace(::Points<double>& pts, Container<Container<BaseSegment<double>>> const& loopSegs,
                Vec3<double> const& move, bool newPnt, int mat) {
  auto* f = new FSurf(pts, *loopSegs.items[0]);
  for (int i = 1; i < loopSegs.count; ++i)
    if (loopSegs.items[i]) f->AddHole(*loopSegs.items[i], loopSegs.count);
  if (newPnt)
    for (int j = 0; j < f->loops.count; ++j) f->loops.items[j]->ClearPnt();
  if (move != Vec3<double>()) f->Move(move);
  f->RefreshNewPnt(pts);
  f->mat = mat;
  return f;
}

}  // namespace

void FSurf::Extrude(Container<Surf>& out, ::Points<double>& pts,
                    Container<Container<BaseSegment<double>>> const& loopSegs, Vec3<double> const& dir,
                    double depth, double offset, int mat) {
  if (loopSegs.count == 0 || !loopSegs.items[0]) return;
  // A moved base keeping the loops' stored points would stand where the loops are, not where its
  // segments say: an offset base gets points of its own.
  FSurf* base = LoopFace(pts, loopSegs, dir * offset, offset != 0, mat);
  if (depth != 0) {
    FSurf* cap = LoopFace(pts, loopSegs, dir * (depth + offset), true, mat);
    CreateBridge2Surf(out, pts, *base, *cap);
    // Base and cap face away from the body, which lies on the side of depth.
    const double s = depth > 0 ? -1.0 : 1.0;
    base->AlignSurf(dir * s);
    cap->AlignSurf(dir * -s);
    out.AddOwned(cap, 1);
  }
  out.AddOwned(base, 2);
}
