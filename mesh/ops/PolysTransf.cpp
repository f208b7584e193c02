// Mesh transforms and orientation: maps between coordinate systems, moves, turns, scales and
// mirrors of the whole mesh or its last part, and reversing or spreading polygon orientation
// with the UV lists and the point-to-polygon table kept in step.

#include <cmath>

#include "mesh/Polys.h"

namespace {

constexpr double kHalfPiTransf = 1.5707963267948966;

// Maps every point, then refreshes what the positions feed: planar forms go first, boxes and
// surfaces after.
template <class F>
void MapAll(Polys& m, F map) {
  m.Reset2D();
  for (int i = 0; i < m.pnts.pnts.count; ++i) {
    Vec3<double>& p = m.pnts.pnts.items[i].pos;
    // The source is passed as a copy because map writes into p itself and would otherwise read
    // coordinates it had already replaced.
    map(p, Vec3<double>(p));
  }
  m.RefreshBB();
  for (int s = 0; s < m.surfs.count; ++s)
    if (Surf* f = m.surfs.items[s]) {
      f->RefreshP();
      f->RefreshBoxRecur();
    }
}

// The first index of the last n of count items; n is clamped to the count.
int LastFrom(int count, int n) { return n <= 0 ? count : (n >= count ? 0 : count - n); }

}  // namespace

// A negative first starts at polygon 0. The box has to be set before the bubble, which is derived
// from it. A polygon without points has nothing to bound and keeps its old box.
void Polys::RefreshBBFrom(int first) {
  for (int i = first < 0 ? 0 : first; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p || p->points.count == 0) continue;
    p->box.Set(pnts, p->points);
    p->bubble.SetBoxPersp(p->box);
  }
}

// ---------------------------------------------------------------- coordinate systems

void Polys::TransfCStoWORLD(CSys<double> const& cs) {
  MapAll(*this, [&](Vec3<double>& o, const Vec3<double>& p) { cs.CalcPntCsToWorld(o, p); });
}

void Polys::TransfWORLDtoCS(CSys<double> const& cs) {
  MapAll(*this, [&](Vec3<double>& o, const Vec3<double>& p) { cs.CalcPntWorldToCs(o, p); });
}

void Polys::TransfPolysXY(CSys<double> const& cs) { TransfWORLDtoCS(cs); }

// The instances carry frames of their own, so these are mapped as well as the points; otherwise
// the instances would stay behind while the mesh moved.
void Polys::TransfAuto(CSys<double> const& cs) {
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) cs.CalcCSysCsToWorld(insts.items[k]->cs);
  TransfCStoWORLD(cs);
}

void Polys::TransfRightCStoPlatfCS(CSys<double> const& cs) {
  Reset2D();
  for (int i = 0; i < pnts.pnts.count; ++i) {
    Vec3<double>& p = pnts.pnts.items[i].pos;
    cs.CalcPntCsToWorld(p, Vec3<double>(p));
  }
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) insts.items[k]->TransfCStoWorld(cs);
  // The program's frames are left-handed (Z along Cross(X, Y)); a right-handed frame mirrors
  // the mesh, so its polygons must turn to face out again.
  Vec3<double> c;
  c.Cross(cs.I, cs.J);
  // The angle is near 0 when K lies along the cross product and near pi (3.14) when it points the
  // other way, so half pi separates the two cases even for slightly skewed axes.
  if (cs.K.Angle(c) > kHalfPiTransf) FlipPolysUV();
  RefreshBB();
  for (int s = 0; s < surfs.count; ++s)
    if (Surf* f = surfs.items[s]) {
      f->RefreshP();
      f->RefreshBoxRecur();
    }
}

void Polys::FreezeToCS(CSys<double>& cs, double tol) {
  for (int i = 0; i < pnts.pnts.count; ++i) {
    Vec3<double>& p = pnts.pnts.items[i].pos;
    const double d = (p - cs.O).Dot(cs.K);
    if (std::fabs(d) < tol) p -= cs.K * d;
  }
}

// ---------------------------------------------------------------- moves, turns, scales

void Polys::Move(Vec3<double> const& v) {
  for (int i = 0; i < pnts.pnts.count; ++i) {
    Pnt<double>& p = pnts.pnts.items[i];
    p.pos += v;
    p.state = kPntStateNew;
    // An index of -1 cuts the tie to the stored point. QuadElem::WritePolys then writes the point
    // anew at its moved position instead of marking the stored one as used.
    p.elemPntI = -1;
  }
  for (int i = 0; i < pols.count; ++i)
    if (Pol* p = pols.items[i]) {
      // A shift changes neither the size of the box nor the radius of the bubble, so moving them
      // along gives the exact result without another pass over the points.
      p->box.min += v;
      p->box.max += v;
      p->bubble.centre += v;
    }
}

// The two counts are independent and both reach back from the end. With 10 points and nPnts = 3,
// points 7 to 9 move; 0 moves none, and a count above 10 moves the whole list.
void Polys::MoveLast(Vec3<double> const& v, int nPols, int nPnts) {
  for (int i = LastFrom(pnts.pnts.count, nPnts); i < pnts.pnts.count; ++i) pnts.pnts.items[i].pos += v;
  for (int i = LastFrom(pols.count, nPols); i < pols.count; ++i)
    if (Pol* p = pols.items[i]) {
      p->box.min += v;
      p->box.max += v;
      p->bubble.centre += v;
    }
}

void Polys::RotateAcwLast(CSys<double> const& cs, double angle, int nPols, int nPnts) {
  for (int i = LastFrom(pnts.pnts.count, nPnts); i < pnts.pnts.count; ++i)
    cs.RotatePntACW(pnts.pnts.items[i].pos, angle);
  // The boxes are aligned to the axes, so a turned box would no longer be one. They are built
  // again from the points, which must already be in their final place.
  RefreshBBFrom(LastFrom(pols.count, nPols));
}

// Type 0 stretches along the X axis of cs alone, type 1 along its X and Y, type 2 along the three
// axes. Another type leaves the points where they are.
void Polys::ScaleLast(CSys<double> const& cs, double factor, int type, int nPols, int nPnts) {
  const Vec3<double>& X = cs.I;
  const double xx = X.Dot(X);
  for (int i = LastFrom(pnts.pnts.count, nPnts); i < pnts.pnts.count; ++i) {
    Vec3<double>& p = pnts.pnts.items[i].pos;
    if (type == 0) {
      // A zero X axis has no direction to project onto, and the next line would divide by zero.
      if (xx == 0) continue;
      // f is the foot of p on the axis; dividing by xx lets X have any length. With O at the
      // origin, X = (2, 0, 0), p = (3, 1, 0) and factor 2, f is (3, 0, 0) and p becomes (6, 1, 0):
      // the offset from the axis is kept.
      const Vec3<double> f = cs.O + X * ((p - cs.O).Dot(X) / xx);
      p = cs.O + (f - cs.O) * factor + (p - f);
    } else if (type == 1 || type == 2) {
      Vec3<double> l;
      cs.CalcPntWorldToCs(l, p);
      l.x *= factor;
      l.y *= factor;
      // Z takes the size of the factor without its sign. A negative factor thus reverses x and y
      // only, which is a half turn about Z and not a mirror, so the polygons keep facing the same
      // way.
      if (type == 2) l.z *= std::fabs(factor);
      cs.CalcPntCsToWorld(p, l);
    }
  }
  RefreshBBFrom(LastFrom(pols.count, nPols));
}

// A reflection reverses the turning sense of each outline, so the flip that follows restores the
// side the polygons and surfaces face. The boxes come last, from the mirrored points.
void Polys::Mirror(CSys<double> const& cs, Vec3<double> const& a, Vec3<double> const& b) {
  cs.MirrorPnts(pnts, a, b);
  Flip();
  RefreshBB();
}

// ---------------------------------------------------------------- orientation

void Polys::Flip() {
  FlipPolysUV();
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->FlipSurf();
}

void Polys::FlipPolysUV() {
  for (int i = 0; i < pols.count; ++i)
    if (Pol* p = pols.items[i]) {
      // The UV lists run parallel to the point lists, so they are reversed further down as well.
      // The planar form was made from the old order and is dropped.
      FlipPolNorm(p->points);
      p->pol2d.ResetObj();
    }
  for (int j = 0; j < uvMaps.count; ++j)
    if (uvMaps.items[j]) uvMaps.items[j]->FlipPolygons();
  // Reversing changes the positions the table holds for the whole mesh, so it is emptied in one go
  // rather than patched polygon by polygon. AlignPolysUV builds it again when it needs it.
  if (topoPol.IsAlloc()) topoPol.pntPols.Reset();
}

// Invalid indices and null polygons are skipped. An index listed twice is reversed twice and so
// ends as it began. The table is patched here, which suits a short list better than a full
// rebuild.
void Polys::FlipPolysUV(DynamicArray<int> const& list) {
  const bool topo = topoPol.IsAlloc();
  for (int k = 0; k < list.count; ++k) {
    const int i = list.items[k];
    if (i < 0 || i >= pols.count || !pols.items[i]) continue;
    if (topo) topoPol.RemovePol(i);
    FlipPolNorm(pols.items[i]->points);
    pols.items[i]->pol2d.ResetObj();
    if (topo) topoPol.AddPolPntPolI(i);
    uvMaps.FlipPolygonUV(i);
  }
}

void Polys::FlipPolygonUV(int pol) {
  DynamicArray<int> one;
  one.Add(pol, 1);
  FlipPolysUV(one);
}

void Polys::Align(Vec3<double> const& n) {
  for (int i = 0; i < pols.count; ++i) AlignPolygonUV(i, n);
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->AlignSurf(n);
}

// Spreads the orientation of the seeds outwards, breadth first, across shared edges. Seeds are not
// turned themselves, so two seeds that disagree stay that way, and polygons with no chain of
// shared edges to a seed are left alone.
void Polys::AlignPolysUV(DynamicArray<int>& seeds) {
  if (pols.count == 0) return;
  if (!topoPol.IsAlloc()) {
    topoPol.pntPols.Reset();
    topoPol.AllocPntPolI();
  }
  DynamicArray<bool> done;
  if (!done.ReAlloc(pols.count)) return;
  for (int i = 0; i < pols.count; ++i) done.items[i] = false;
  DynamicArray<int> queue;
  for (int k = 0; k < seeds.count; ++k) {
    const int s = seeds.items[k];
    // Marking a seed as done when it is queued drops repeated seeds and keeps a neighbour from
    // turning it later.
    if (s < 0 || s >= pols.count || done.items[s]) continue;
    done.items[s] = true;
    queue.Add(s, seeds.count);
  }
  // The matches are held here, apart from the table, so the table can be changed while they are
  // being walked.
  DynamicArray<SIEP> recs;
  for (int q = 0; q < queue.count; ++q) {
    const int cur = queue.items[q];
    Pol* c = pols.items[cur];
    // A polygon with two points or fewer has no side to compare with, so the spread stops at it.
    if (!c || c->points.count <= 2) continue;
    if (!c->pol2d.object) c->Alloc2d();
    const int n = c->points.count;
    for (int k = 0; k < n; ++k) {
      recs.count = 0;
      topoPol.TwoPntIncidPolys(c->points.items[k], c->points.items[(k + 1) % n], recs, true);
      for (int r = 0; r < recs.count; ++r) {
        const int o = recs.items[r].elem;
        if (o == cur || o < 0 || o >= pols.count || done.items[o] || !pols.items[o]) continue;
        Pol& other = *pols.items[o];
        if (!other.pol2d.object) other.Alloc2d();
        // The neighbour is compared with c along the edge they share, which is edge k of c. After
        // a reversal its planar form, UV lists and table entries are brought back in step before
        // it can serve as a reference itself.
        if (other.AlignPolToPol(*c, recs.items[r].edg, k)) {
          other.Alloc2d();
          uvMaps.FlipPolygonUV(o);
          // A reversed list holds its points at other positions: the table must follow.
          topoPol.RemovePol(o);
          topoPol.AddPolPntPolI(o);
        }
        // The neighbour is queued whether or not it was turned, because its own neighbours still
        // have to be compared with it. Being marked done, it enters the queue once.
        queue.Add(o, pols.count);
        done.items[o] = true;
      }
    }
  }
}
