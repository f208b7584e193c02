// Making a 3D shape from the user's geometry: the source polygons, the box, outline and reference
// point by library type, and everything carried into unit coordinates.

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/GObj.h"
#include "mesh/cut/CutEdg.h"
#include "host/LwSysIO.h"
#include "mesh/ShpInst.h"
#include "tools/library/Shape3D.h"

namespace s3scene {

// The message is shown only when CreateFromScene was asked to report; otherwise the false result
// is the sole sign of an empty scene.
constexpr const char* kNoPolygonsMsg = "No polygons in scene!";

// Whether a volume closes, its point-to-polygon table built first when it is missing: without
// one every edge would read as shared.
bool IsClosedVolume(Polys& v) {
  if (!v.topoPol.IsAlloc()) {
    v.ResetTopo();
    v.topoPol.AllocPntPolI();
  }
  return v.IsPolVolumeObj();
}

// The X and Y extent of world points measured in frame replaces the box's.
void TakeExtentXY(BBox<double>& box, const VectorArray<Vec3<double>, double>& pts, const CSys<double>& frame) {
  // Only X and Y are copied, so the caller's Z range survives: a box running 0 to 4 in X with
  // points from 1 to 3 becomes 1 to 3, while min.z and max.z stay as measured.
  BBox<double> e;
  frame.CalcBoxWorldToCs(e, pts);
  box.min.x = e.min.x;
  box.min.y = e.min.y;
  box.max.x = e.max.x;
  box.max.y = e.max.y;
}

}  // namespace s3scene

Shape3dSettings::Shape3dSettings() = default;
Shape3dSettings::~Shape3dSettings() = default;

// The outline comes from the box alone, measured along the frame's axes, so a round or concave
// plan leaves no trace in it.
void Shape3D::outlinePolysBottom(VectorArray<Vec3<double>, double>& out, Polys& p, const CSys<double>& frame) {
  BBox<double> b;
  p.CalcBoxCS(b, frame);
  frame.OutlineBOXbottom(out, b);
}

void Shape3D::outlinePolysTop(VectorArray<Vec3<double>, double>& out, Polys& p, const CSys<double>& frame) {
  BBox<double> b;
  p.CalcBoxCS(b, frame);
  frame.OutlineBOXtop(out, b);
}

bool Shape3D::CreateFromScene(const char* r, GObj* object, int* volumeIndex, int selection, int part,
                              CSys<double>& placed, const CSys<double>& frame, Shape3dSettings& settings,
                              bool report) {
  // Refused before any member is written or the volume index moves.
  if (!object || selection < 0 || selection > 2) return false;
  Polys& all = object->polys;
  Container<CutEdg>& vols = object->volumes.objects;
  if (all.pols.count == 0 && all.insts.count == 0 && vols.count == 0) {
    if (report) sys.ObjDefer()->MessageError(s3scene::kNoPolygonsMsg, nullptr);
    return false;
  }

  // The whole object with kind 2 is the starting choice, and selection 2 keeps it without testing
  // any volume for closure.
  Polys* src = &all;
  int kind = 2;
  if (selection == 0 && volumeIndex && *volumeIndex >= 0 && vols.count > 0) {
    // The index wraps, so with 3 volumes an index of 4 takes volume 1. An empty slot falls back to
    // the whole object and kind 2.
    const int v = *volumeIndex % vols.count;
    if (vols.items[v]) src = vols.items[v];
    kind = src != &all && s3scene::IsClosedVolume(*src) ? 0 : 2;
    // Advancing the caller's index lets repeated calls walk through the volumes. It stops at
    // INT_MAX because signed overflow is undefined.
    if (*volumeIndex < INT_MAX) ++*volumeIndex;
  } else if (selection != 2) {
    // Selection 1, and selection 0 without a volume to take.
    kind = vols.count == 1 ? 0 : 1;
    // A single open volume turns the kind to 2, whatever the number of volumes. With no volumes
    // the loop has nothing to test and the kind stays 1.
    for (int j = 0; j < vols.count; ++j)
      if (vols.items[j] && !s3scene::IsClosedVolume(*vols.items[j])) kind = 2;
  }

  root = r;
  volumeKind = kind;
  partKind = part;
  BBox<double> b;
  // The box and the reference point o are in frame coordinates, not world ones, until o is mapped
  // to origin further down.
  src->CalcBoxCS(b, frame);
  Vec3<double> o;
  const int type = int(identifier.type);
  switch (type) {
    case 2:
    case 7:
    case 8:
    case 9:
      outlinePolysBottom(outline, *src, frame);
      // settings.z moves the reference height only; the box, and so the dimension, keeps its
      // measured Z range.
      o = Vec3<double>(b.min.x, b.min.y, settings.useZ ? settings.z : b.min.z);
      break;
    case 3:
    case 4: {
      const VectorArray<Vec3<double>, double>& given = settings.outline;
      if (given.count > 0) {
        outline.Reset();
        outline.AddArray(given);
        // The ring is closed by repeating its first point, so four corners of a square are stored
        // as five points. Fewer than three points stay as given.
        if (given.count >= 3 && given.items[given.count - 1] != given.items[0]) outline.Add(given.items[0], 1);
        s3scene::TakeExtentXY(b, outline, frame);
      } else {
        outlinePolysTop(outline, *src, frame);
      }
      // These points come last and override the X and Y extent of either outline, but the outline
      // itself is not changed.
      if (settings.extentPoints.count > 0) s3scene::TakeExtentXY(b, settings.extentPoints, frame);
      if (settings.useZ) {
        b.max.z = settings.z;
        // zBack counts only when it lies below settings.z, so it cannot turn the extent around: z
        // 5 with zBack 2 gives a depth of 3, while zBack 6 leaves the measured min.z.
        if (part == 1 && settings.z > settings.zBack) b.min.z = settings.zBack;
      }
      // Windows and doors hang from their front, highest face.
      o = Vec3<double>(b.min.x, b.min.y, b.max.z);
      break;
    }
    case 5:
    case 6:
      if (settings.useX) {
        b.min.x = settings.xMin;
        b.max.x = settings.xMax;
      }
      if (settings.useYMin) b.min.y = settings.yMin;
      if (settings.usePattern) {
        const double w = std::fabs(b.max.x - b.min.x);
        // A fence marked with both clicks at one X has no extent to measure the pattern in.
        if (w < 1e-10) {
          patternRange = Vec2<double>(0, 1);
        } else {
          const double a = (settings.patternX.x - b.min.x) / w, c = (settings.patternX.y - b.min.x) / w;
          // The two clicks become fractions of the width, in rising order and cut to 0..1. With
          // the box from 2 to 10 and clicks at 10 and 4, a is 1 and c is 0.25, which gives the
          // range 0.25 to 1.
          patternRange = Vec2<double>(std::max(0.0, std::min(a, c)), std::min(1.0, std::max(a, c)));
        }
      }
      o = Vec3<double>(b.min.x, b.min.y, settings.useZ ? settings.z : (b.min.z + b.max.z) / 2);
      break;
    default:
      return false;
  }

  // Taken after the switch, so the size includes every override of the box made there.
  dimension = b.max - b.min;
  Vec3<double> origin;
  frame.CalcPntCsToWorld(origin, o);
  CSys<double> unit = frame;
  unit.O = origin;
  for (int a = 0; a < 3; ++a) {
    Vec3<double>& axis = a == 0 ? unit.I : (a == 1 ? unit.J : unit.K);
    // An axis is divided by the box's extent along it, so an extent of 4 leaves a quarter of the
    // axis. An extent under 1e-10, negative ones included, leaves its axis alone, which avoids a
    // division by zero on flat shapes.
    if (!(dimension[a] < 1e-10)) axis = axis / dimension[a];
  }

  polys.AddPolysNurbsUV(*src, true, false, false);
  polys.uvMaps.ResetUnused();
  for (int k = 0; k < src->insts.count; ++k)
    if (src->insts.items[k]) polys.insts.AddOwned(new ShpInst(*src->insts.items[k]), src->insts.count);

  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < settings.intervals[a].count; ++k) {
      const Range<double>& s = settings.intervals[a].items[k];
      Range<double> u;
      // Each end goes from frame to world to unit, and only component a is read back. For a box
      // starting at X 1 with width 4, the interval 1 to 3 becomes 0 to 0.5.
      for (int end = 0; end < 2; ++end) {
        Vec3<double> local, world, inUnit;
        local[a] = end == 0 ? s.min : s.max;
        frame.CalcPntCsToWorld(world, local);
        unit.CalcPntWorldToCs(inUnit, world);
        (end == 0 ? u.min : u.max) = inUnit[a];
      }
      intervals[a].Add(u, settings.intervals[a].count);
    }

  if (settings.pivots.count > 0) {
    const Vec3<double>& K = frame.K;
    const double kk = K.Dot(K);
    // g is the first pivot's height over origin along K, and dividing by kk keeps it right when K
    // is not of unit length. All pivots drop by the same g, so heights of 3 and 5 become 0 and 2
    // before scaling and their differences survive.
    const double g = kk != 0 ? (settings.pivots.items[0] - origin).Dot(K) / kk : 0;
    for (int k = 0; k < settings.pivots.count; ++k) {
      Vec3<double> p;
      unit.CalcPntWorldToCs(p, settings.pivots.items[k] - K * g);
      pivots.Add(p, settings.pivots.count);
    }
  }

  polys.TransfPolysXY(unit);
  for (int k = 0; k < outline.count; ++k) {
    // The input is an explicit copy because the result is written to the same element.
    unit.CalcPntWorldToCs(outline.items[k], Vec3<double>(outline.items[k]));
    outline.items[k].z = 0;
  }

  for (int k = 0; k < polys.insts.count; ++k) {
    ShpInst* inst = polys.insts.items[k];
    if (!inst) continue;
    for (int i = 0; i < inst->points.count; ++i)
      unit.CalcPntWorldToCs(inst->points.items[i], Vec3<double>(inst->points.items[i]));
    CSys<double>& cs = inst->cs;
    Vec3<double> o2;
    unit.CalcPntWorldToCs(o2, cs.O);
    for (int a = 0; a < 3; ++a) {
      Vec3<double>& axis = a == 0 ? cs.I : (a == 1 ? cs.J : cs.K);
      Vec3<double> end;
      // The tip of each sized axis is mapped and the axis rebuilt from it, so the scale ends up in
      // size and the axis is normalised again. A size of 2 along a box width of 4 becomes 0.5.
      unit.CalcPntWorldToCs(end, cs.O + axis * inst->size[a]);
      axis = end - o2;
      inst->size[a] = axis.Length();
      axis = UnitVec(axis);
    }
    // Stored only after the loop, since each axis tip is measured from the old origin.
    cs.O = o2;
    inst->AllocBox();
  }

  placed = frame;
  placed.O = origin;
  // placed starts from frame, not from unit, and takes the dimension as its scale, the counterpart
  // of the division above.
  placed.Scale2(dimension);
  polys.CalcBox(box);
  loaded = true;
  return true;
}
