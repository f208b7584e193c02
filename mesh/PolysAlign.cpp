// Turning a polygon of the mesh to face a normal, with everything indexed by its corners kept
// in step: the point-to-polygon table and the UV lists.

#include "geometry/AlignPolNorm.h"
#include "mesh/Polys.h"

void Polys::AlignPolygonUV(int pol, Vec3<double> const& n) {
  if (pol < 0 || pol >= pols.count || !pols.items[pol]) return;
  Pol& p = *pols.items[pol];
  int shifts = 0;
  const bool flipped = _AlignPolNorm(shifts, pnts, p.points, n);
  if (shifts == -1) return;
  if (topoPol.IsAlloc()) {
    topoPol.RemovePol(pol);
    topoPol.AddPolPntPolI(pol);
  }
  // The point list moved its first shifts entries to the end; the UV shift moves items towards
  // the end, so it runs the other way to keep each corner's UV on its point.
  if (shifts > 0) uvMaps.ShiftPolygonUV(pol, -shifts);
  if (flipped) uvMaps.FlipPolygonUV(pol);
  if (flipped || shifts > 0) p.pol2d.ResetObj();
}
