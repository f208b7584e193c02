// Point moves that keep the topology: scaling about a centre, jitter of points or whole volumes
// with the seeded generator, and the two magnets that pull near points onto a plane. Every move
// goes through the element store, which moves the host's vertices.

#include <cmath>
#include <cstdint>

#include "document/GObj.h"
#include "math/Rand.h"
#include "mesh/Elements.h"

namespace {

// A span wider than this takes one step of the generator; a narrower one is used as it is, so
// empty and reversed ranges consume no random numbers.
double DrawSpan(double span) { return span > 1e-10 ? span * Rand::ValT<double>() : span; }

Vec3<double> DrawVec(const Vec3<double>& from, const Vec3<double>& to) {
  Vec3<double> o;
  for (int k = 0; k < 3; ++k) o[k] = from[k] + DrawSpan(to[k] - from[k]);
  return o;
}

// Every point nearer to the plane through origin across normal than distance (measured in
// lengths of normal) moves onto it, and its new position (or, with listBefore, the one it left)
// is listed.
void PullOntoPlane(Elements& store, VectorArray<Vec3<double>, double>& moved, const Vec3<double>& origin,
                   const Vec3<double>& normal, double distance, bool listBefore) {
  moved.Reset();
  const double nn = normal.Dot(normal);
  for (int j = 0; j < store.inPnts.count; ++j) {
    const Vec3<double> p = store.inPnts.items[j];
    const double t = nn > 0 ? (p - origin).Dot(normal) / nn : 0.0;
    if (!(distance > std::fabs(t))) continue;
    Vec3<double> q = p - normal * t;
    store.MovePnt(j, q);
    moved.Add(listBefore ? p : q, store.inPnts.count);
  }
}

}  // namespace

void GObj::Scale(const Vec3<double>& centre, const Vec3<double>& reference, int type, double factor,
                 const CSys<double>& ucs) {
  if (type < 0 || type > 2) return;
  const Vec3<double> a = reference - centre;
  const double aa = a.Dot(a);
  const double kFactor = type == 2 ? std::fabs(factor) : 1.0;
  for (int j = 0; j < store->inPnts.count; ++j) {
    const Vec3<double> p = store->inPnts.items[j];
    const Vec3<double> d = p - centre;
    Vec3<double> q = p;
    if (type == 0) {
      if (aa > 0) {
        const Vec3<double> foot = centre + a * (d.Dot(a) / aa);
        q = (foot - centre) * factor + (p - foot) + centre;
      }
    } else {
      q = centre + ucs.I * (factor * d.Dot(ucs.I)) + ucs.J * (factor * d.Dot(ucs.J)) + ucs.K * (kFactor * d.Dot(ucs.K));
    }
    store->MovePnt(j, q);
  }
}

void GObj::Jitter(int target, int fixed, Vec3<double>& offsetTo, Vec3<double>& offsetFrom, Vec3<double>& rotationTo,
                  Vec3<double>& rotationFrom, double scaleTo, double scaleFrom, int pivot, int singleAxis,
                  int scaleAxis, int seed, const CSys<double>& ucs, VectorArray<Vec3<double>, double>& pivots) {
  pivots.Reset();
  Rand::m_lcr_value = uint64_t(int64_t(seed));
  if (target == 0) {
    for (int j = 0; j < store->inPnts.count; ++j) {
      const Vec3<double> o = fixed ? offsetTo : DrawVec(offsetFrom, offsetTo);
      Vec3<double> v;
      ucs.CalcVectorCsToWorld(v, o);
      Vec3<double> p = store->inPnts.items[j] + v;
      store->MovePnt(j, p);
    }
    return;
  }
  if (target != 1) return;
  for (int i = 0; i < volumes.objects.count; ++i) {
    const CutEdg* vol = volumes.objects.items[i];
    if (!vol) continue;
    Vec3<double> o = offsetTo, r = rotationTo;
    double s = scaleTo;
    if (!fixed) {
      o = DrawVec(offsetFrom, offsetTo);
      r = DrawVec(rotationFrom, rotationTo);
      s = scaleFrom + DrawSpan(scaleTo - scaleFrom);
    }
    if (vol->pnts.pnts.count == 0) continue;
    BBox<double> box;
    ucs.CalcBoxWorldToCs(box, vol->pnts);
    const double z = pivot == 0 ? box.min.z : pivot == 2 ? box.max.z : (box.min.z + box.max.z) * 0.5;
    const Vec3<double> c((box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, z);

    CSys<double> axes;
    ucs._RotateCSysXYZ(axes, r);
    if (!singleAxis) {
      axes.I *= s;
      axes.J *= s;
      axes.K *= s;
    } else if (scaleAxis == 0) {
      axes.I *= s;
    } else if (scaleAxis == 1) {
      axes.J *= s;
    } else if (scaleAxis == 2) {
      axes.K *= s;
    }
    Vec3<double> P, moved;
    ucs.CalcPntCsToWorld(P, c);
    ucs.CalcPntCsToWorld(moved, c + o);
    pivots.Add(moved, volumes.objects.count);
    for (int k = 0; k < vol->pnts.pnts.count; ++k) {
      const Pnt<double>& q = vol->pnts.pnts.items[k];
      const Vec3<double> d = q.pos - P;
      Vec3<double> to = moved + axes.I * d.Dot(ucs.I) + axes.J * d.Dot(ucs.J) + axes.K * d.Dot(ucs.K);
      store->MovePnt(q.elemPntI, to);
    }
  }
}

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, double distance, const CSys<double>& ucs) {
  PullOntoPlane(*store, moved, ucs.O, ucs.K, distance, false);
}

void GObj::Magnet(VectorArray<Vec3<double>, double>& moved, const Vec3<double>& lineStart,
                  const Vec3<double>& lineEnd, double distance, const CSys<double>& ucs) {
  // The plane holds the line and the K axis; a line along K (or of no length) spans none, and
  // every point then lies "on" it.
  PullOntoPlane(*store, moved, lineStart, UnitVec(CrossVec(ucs.K, lineEnd - lineStart)), distance, true);
}
