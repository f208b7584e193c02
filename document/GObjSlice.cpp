// Cuts of the object's volumes by polylines, by a cutter mesh and by a knife; the pieces replace
// the polygons they came from in the layer.

#include <cmath>

#include "document/GObj.h"
#include "math/BRay.h"
#include "mesh/Elements.h"

namespace {

// The box of a volume: its tree's root; null for a volume without one.
const BBox<double>* VolumeBox(CVolumes& volumes, int v) {
  return v < volumes.trees.count && volumes.trees.items[v] ? &volumes.trees.items[v]->box : nullptr;
}

}  // namespace

// Turns the cuts already recorded in v into pieces and takes the polygons they replace out of the
// store. Writing the pieces is left to the caller, so the old polygons are gone before the new
// ones arrive.
void GObj::SplitCutVolume(CutEdg& v, Polys& pieces, double tolerance) {
  DynamicArray<int> changed;
  v.splitPolysUV(changed, pieces, false, tolerance);
  for (int i = 0; i < changed.count; ++i) {
    const int p = changed.items[i];
    if (p >= 0 && p < v.pols.count && v.pols.items[p]) store->Remove(v.pols.items[p]->elem);
  }
}

// Both meshes need their edge memory set up by the caller, and volume v must have its object and
// tree: they are dereferenced here without a test, which is why the callers check VolumeBox first.
void GObj::SplitVolumeBy(int v, CutEdg& cutter, double tolerance) {
  CutEdg& vol = *volumes.objects.items[v];
  if (vol.pols.count > 0 && cutter.pols.count > 0) cutter.CUT_A_B(vol, *volumes.trees.items[v], tolerance);
  Polys pieces(*store);
  SplitCutVolume(vol, pieces, tolerance);
  store->WritePolys(pieces.pols, pieces.uvMaps, nullptr);
}

// Mode 0 does nothing, mode 1 writes a volume's pieces as one set, and other modes write each
// separated set by a call of its own.
void GObj::SlicePolyLine(Curs& curves, int mode, double curveTolerance, double tolerance) {
  if (mode == 0) return;
  Curs lines(curves);
  BBox<double> box;
  lines.CalcBox(box);
  lines.FreezeCurs(curveTolerance);
  for (int v = 0; v < volumes.objects.count; ++v) {
    if (!volumes.objects.items[v]) continue;
    CutEdg& vol = *volumes.objects.items[v];
    vol.ReAllocEdgesMem();
    const BBox<double>* vb = VolumeBox(volumes, v);
    if (!vb || !vb->IsBoxOverlap(box, tolerance)) continue;
    CUT_Polys_PolyLines(vol, *volumes.trees.items[v], lines, tolerance);
    Polys pieces(*store);
    SplitCutVolume(vol, pieces, tolerance);
    if (mode == 1) {
      store->WritePolys(pieces.pols, pieces.uvMaps, nullptr);
      continue;
    }
    Container<Polys> sets;
    DynamicArray2D<int, 1, 1> boundary;
    Container<DynamicArray<int>> edges;
    // Only the split polygons left the store, so the sets alone are written. TrimPolygon, which
    // removes its whole mesh, also needs the boundary to bring back the unsplit neighbours.
    vol.explodeSplitPolys(sets, boundary, edges, pieces);
    for (int k = 0; k < sets.count; ++k)
      if (sets.items[k]) store->WritePolys(sets.items[k]->pols, sets.items[k]->uvMaps, nullptr);
  }
}

void GObj::SliceWithPolygons(Polys& cutter, double tolerance) {
  if (cutter.pols.count == 0) return;
  CutEdg C(cutter, false, nullptr);
  BBox<double> cb;
  C.CalcBox(cb);
  for (int v = 0; v < volumes.objects.count; ++v) {
    if (!volumes.objects.items[v] || volumes.objects.items[v]->pols.count == 0) continue;
    CutEdg& vol = *volumes.objects.items[v];
    const BBox<double>* vb = VolumeBox(volumes, v);
    if (!vb || !vb->IsBoxOverlap(cb, tolerance)) {
      // A volume not yet in the layer still has to reach it.
      bool unwritten = false;
      // An elem of -1 marks a polygon without an element in the store; the first one found is
      // enough to write the volume.
      for (int i = 0; i < vol.pols.count && !unwritten; ++i)
        unwritten = vol.pols.items[i] && vol.pols.items[i]->elem == -1;
      if (unwritten) store->WritePolys(vol.pols, vol.uvMaps, nullptr);
      continue;
    }
    vol.ReAllocEdgesMem();
    C.ReAllocEdgesMem();
    SplitVolumeBy(v, C, tolerance);
  }
}

// Adds 1 + 2 * bladeCount lines: with a unit side, two blades and a distance of 5 they lie at 0,
// 5, -5, 10 and -10.
void GObj::KnifeLines(Curs& out, const Vec3<double>& start, const Vec3<double>& end, int bladeCount,
                      double bladeDistance, const Vec3<double>& side) {
  out.AddLine(start, end, -1, 1);
  for (int i = 1; i <= bladeCount; ++i) {
    const Vec3<double> shift = side * (i * bladeDistance);
    out.AddLine(start + shift, end + shift, -1, 1);
    out.AddLine(start - shift, end - shift, -1, 1);
  }
}

void GObj::Knife(const Vec3<double>& start, const Vec3<double>& end, int bladeCount, double bladeDistance,
                 Curs& regions, double tolerance, const CSys<double>& ucs) {
  const Vec3<double> u = UnitVec(start - end);
  const Vec3<double> side = UnitVec(CrossVec(ucs.K, u));
  // Blades closer than the tolerance could not be told apart, so only the middle line is kept.
  if (tolerance > bladeDistance) bladeCount = 0;
  // Every blade cuts every volume: their product is the work.
  const double volumeCount = volumes.objects.count > 0 ? volumes.objects.count : 1;
  // Three blades and four volumes count as 7 * 4 = 28. The product is formed in double, where a
  // huge blade count cannot overflow, and a refusal comes before the curves are touched.
  if (bladeCount > 0 && !FitsBuildBudget((2.0 * bladeCount + 1) * volumeCount)) return;
  Curs knife;
  KnifeLines(knife, start, end, bladeCount, bladeDistance, side);
  AddCurs(regions, knife, e_RTBOOL_CUT, ucs, 0, tolerance, nullptr);
  const Vec3<double>& K = ucs.K;
  const Vec3<double> k = UnitVec(K);
  // Both ends are dropped onto the ucs plane, so that lift alone sets the height of the walls.
  const Vec3<double> a = start - K * ProjPntToLineNorm(start, ucs.O, K);
  const Vec3<double> b = end - K * ProjPntToLineNorm(end, ucs.O, K);
  for (int v = 0; v < volumes.objects.count; ++v) {
    if (!volumes.objects.items[v] || !VolumeBox(volumes, v)) continue;
    CutEdg& vol = *volumes.objects.items[v];
    vol.ReAllocEdgesMem();
    BBox<double> box;
    vol.CalcBox(box);
    if (!box.valid) continue;
    const Vec3<double> c = (box.min + box.max) * 0.5;
    const double r = (c - box.min).Length();
    // With K of unit length, a centre 10 above the plane and r = 4, d is 10: the walls start at 10
    // - 4 = 6 and rise 2 * 4 to 14.
    const double d = ucs.CheckPlaneSide(c) * std::fabs((c - ucs.O).Dot(K) / K.Dot(K));
    // The walls rise from the bottom of the volume's bounding sphere through its whole height.
    const Vec3<double> lift = k * (d - r);
    Curs lines;
    KnifeLines(lines, a + lift, b + lift, bladeCount, bladeDistance, side);
    GObj walls(*store);
    walls.extrudeCurs_Polys(lines, 1.0, K * (2 * r));
    if (walls.polys.pols.count == 0) continue;
    CutEdg W(walls.polys, false, nullptr);
    BBox<double> wb;
    W.CalcBox(wb);
    if (!box.IsBoxOverlap(wb, tolerance)) continue;
    W.ReAllocEdgesMem();
    SplitVolumeBy(v, W, tolerance);
  }
}
