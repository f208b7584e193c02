#include "tools/architecture/Wall.h"

#include <cmath>

#include "geometry/curves/CGroups.h"
#include "mesh/Pol.h"
#include "options/Options.h"

namespace {

// The chain's face line at the signed distance d. An open chain goes through the curve-set
// offset. A closed chain is offset whole on the side its turning gives: the offset of curve
// groups never shrinks an outer loop, which would leave a ring without its inner face line.
void WallFaceLine(Curs& chain, Curs& dest, double d, e_PAxis axis, double tol) {
  if (chain.curves.count == 1 && chain.C(0).closed) {
    CSys<double> cs;
    cs.AllocPAxisLeft(axis);
    Cur& c = chain.C(0);
    c.OffsetCurve(dest.curves, *dest.points, d, nullptr, c.CalculateCurveACWOrient(cs) != 1 ? 1 : 0, cs, 1.0,
                  tol);
    return;
  }
  chain.OffsetCurs(dest, d, 1.0, 0, false, axis, tol);
}

// Each curve of the face line's set added to the face set with the line's id.
void AddFaceLine(Curs& faces, Curs& line, int id) {
  line.SetId(id);
  faces.AddCurs(*faces.points, line);
}

}  // namespace

void Wall::AllocWallUV(const VectorArray<Vec3<double>, double>& points,
                       const VectorArray<Vec3<double>, double>& tangents, int side, double width,
                       double height, int sketchColor, const char* leftSurf, const char* rightSurf,
                       const CSys<double>& work, double tolerance, const char* mapName, st_UV_OPTIONS& uv) {
  flat = std::fabs(height) < kSizeT;
  const e_PAxis axis = Curs::CalcCSAxis(work);
  const double s = work.CalcAcwWorld(points) == 1 ? 1.0 : -1.0;

  Curs chain;
  if (chain.AddPolyLine(points, false, sketchColor, 1) < 0) return;
  Cur& run = chain.C(chain.curves.count - 1);
  run.MergeCurPnts(tolerance);
  run.RefreshClosed();

  Curs faces, left, right;
  switch (side) {
    case 0:
      WallFaceLine(chain, left, -s * width, axis, tolerance);
      AddFaceLine(faces, chain, kRightId);
      AddFaceLine(faces, left, kLeftId);
      break;
    case 1:
      WallFaceLine(chain, right, s * width, axis, tolerance);
      AddFaceLine(faces, chain, kLeftId);
      AddFaceLine(faces, right, kRightId);
      break;
    case 2:
      WallFaceLine(chain, left, -s * width / 2, axis, tolerance);
      WallFaceLine(chain, right, s * width / 2, axis, tolerance);
      AddFaceLine(faces, left, kLeftId);
      AddFaceLine(faces, right, kRightId);
      break;
    default:
      break;
  }
  faces.ReduceLines(0.001);

  if ((chain.curves.count == 1 || faces.curves.count == 2) && faces.curves.count >= 2) {
    Cur& a = faces.C(0);
    Cur& b = faces.C(1);
    if (tangents.count == 2 && !a.closed && !b.closed) {
      const Cur& c = chain.C(0);
      const BRay<double> start(c.StartPos(), tangents[0]);
      const BRay<double> end(chain.C(chain.curves.count - 1).EndPos(), tangents[1]);
      for (Cur* f : {&a, &b}) {
        f->ExtendCurve(*faces.points, start, true, false, axis);
        f->ExtendCurve(*faces.points, end, false, true, axis);
      }
    }
    faces.Connect2Curs(0, 1, sketchColor, Curs::CalcCSAxis(work));
    faces.Join(tolerance);
  }

  Polys outline(*store);
  DynamicArray<int> ids;
  if (faces.curves.count == 2) {
    // The grouping drops the segment ids. A ring becomes the polygon of the outer face line's
    // inner loop with the inner face line's outline as its hole; the left face line is the inner
    // one when the chain turns anticlockwise, the outer one otherwise.
    CGroups groups(faces, axis, tolerance);
    for (int g = 0; g < groups.groups.count; ++g) {
      CurGroup& group = *groups.groups.items[g];
      group.outline.SetId(s > 0 ? kLeftId : kRightId);
      group.inlines.SetId(s > 0 ? kRightId : kLeftId);
    }
    // A ring whose face lines cross (a chain crossing itself) has no floor plan to build.
    if (!CONVERT_Groups_Polys(outline, groups, 1.0, true, work.K, tolerance, &ids)) return;
  } else if (faces.curves.count == 1) {
    CONVERT_PolyLines_Polys(outline, faces, tolerance, &ids);
  }

  if (height != 0) {
    if (uv.Active) {
      UVMapD* map = outline.uvMaps.Map(outline.uvMaps.AddEmptyMap(mapName ? mapName : "1", 0));
      map->AddEmptyUVPolys(outline);
    }
    ExtrudeUV(&outline, work.K * height, 0, tolerance, &uv);
  } else {
    polys.AddPolysNurbsUV(outline, true, false, false);
  }

  if (!leftSurf && !rightSurf) return;
  const int leftMat = leftSurf ? store->AddMatRGBunique(leftSurf, Vec3<double>(1, 0, 0), 2) : -1;
  const int rightMat = rightSurf ? store->AddMatRGBunique(rightSurf, Vec3<double>(0, 1, 0), 2) : -1;
  SetSideMats(polys, ids, leftMat, rightMat, -1);
}

void Wall::SetSideMats(Polys& polys, const DynamicArray<int>& ids, int left, int right, int other) {
  for (int i = 0; i < polys.pols.count; ++i) {
    Pol* p = polys.pols.items[i];
    if (!p) continue;
    int id = 0;
    for (int k = 0; k < p->points.count; ++k)
      if (const int q = p->points.items[k]; q >= 0 && q < ids.count) id |= ids.items[q];
    const int mat = id == kLeftId ? left : id == kRightId ? right : other;
    if (mat >= 0) p->mat = mat;
  }
}
