// The clone object's placement: one copy (AddClone) with its random terms, scale, pivot and
// collision rules, and rows of copies along a rail (AllocRailClone).

#include <climits>
#include <cmath>
#include <memory>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "geometry/curves/Cur.h"
#include "math/RandomSeam.h"
#include "tools/clone/CloneObj.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/OldLibFile.h"

namespace clone_place {

const CSys<double> kIdentity{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                             Vec3<double>(0, 0, 0)};

Vec3<double> Mul(const Vec3<double>& a, const Vec3<double>& b) {
  return Vec3<double>(a.x * b.x, a.y * b.y, a.z * b.z);
}

// The segment and parameter at arc length a of c; false for a curve without segments there.
bool AtLength(const Cur& c, double a, int& i, double& t) {
  // Both outputs get their empty values first: if no segment is found i stays -1, which the return
  // test and PntOf both refuse.
  i = -1;
  t = 0;
  BaseSegment<double>::CalcTLength(c.segs, i, t, a);
  return i >= 0 && i < c.segs.count && c.segs.items[i];
}

// Gives the origin for an index outside the curve or an empty slot, so AllocRailClone can pass on
// AtLength's outputs without testing its result.
Vec3<double> PntOf(const Cur& c, int i, double t) {
  Vec3<double> p(0, 0, 0);
  if (i >= 0 && i < c.segs.count && c.segs.items[i]) c.segs.items[i]->CalcPnt(p, t);
  return p;
}

}  // namespace clone_place

using namespace clone_place;

// Every copy takes the same road: coordinates about the pivot, times the scale, then through the
// frame with its random terms. The results stay in the object's frame and end up in refs, curs,
// polys or the cut copies. A null scale counts as 1; a null frame without random terms skips the
// last mapping.
void CloneObj::AddClone(const CSys<double>* frame, const Vec3<double>* scale, const SrcCloneDat& data,
                        const CloneRandOpt* rand, double tolerance, int step) {
  const CloneSrcOpt* src = Src();
  Vec3<double> P = OptTagVec3(src, CloneSrcOpt::TAG_PIVOT, Vec3<double>(0, 0, 0));
  if (IsBoundX()) P.x = 0;
  if (IsBoundY()) P.y = 0;
  if (IsBoundZ()) P.z = 0;
  CSys<double> objFrame;
  // Only AddCutCopy uses this frame, yet a failure here drops every kind of copy.
  if (!CalcObjCSys(objFrame)) return;
  bool hasM = frame != nullptr;
  CSys<double> M = frame ? *frame : kIdentity;
  const bool randOn = rand && OptTagInt(rand, CloneRandOpt::TAG_ENABLED, 0) != 0;
  if (randOn) {
    // Without a frame M is the identity, and the random move and turn must still be applied.
    hasM = true;
    const Vec3<double> amp = OptTagVec3(rand, CloneRandOpt::TAG_POS, Vec3<double>(0, 0, 0));
    const Vec3<double>* axes[3] = {&M.I, &M.J, &M.K};
    Vec3<double> move(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
      // For draws from 0 to 1 the move runs from -amp to amp: amp 3 and a draw of 0.75 give 4.5 -
      // 3 = 1.5. A number is drawn even where amp is 0, so skipping such an axis would shift the
      // random sequence.
      const double t = 2 * amp[k] * RandomUnit() - amp[k];
      if (t != 0) move += *axes[k] * t;
    }
    // The move was summed along M's axes before the turn below; turning first would change its
    // direction.
    M.O += move;
    const double rot = OptTagDbl(rand, CloneRandOpt::TAG_ROT, 0);
    if (rot != 0) M._RotateCSys(2 * rot * RandomUnit() - rot);
  }
  const double s = randOn ? OptTagDbl(rand, CloneRandOpt::TAG_SCALE, 0) : 0;
  const bool cut = IsAreaPick() && Boolean() != 0;

  if (OptTagInt(src, CloneSrcOpt::TAG_TYPE, 0) == 0) {
    // The scene source: its points measured in the view frame about the pivot.
    if (store->inPnts.count == 0) return;
    CSys<double> F = data.frame;
    const Vec3<double> e = data.box.max - data.box.min;
    Vec3<double> pivot;
    // P is a fraction of the box here: a box from 2 to 6 with P.x 0.5 puts the pivot at 2 + 4 *
    // 0.5 = 4. The mapping needs F's old origin, so F.O changes only afterwards.
    F.CalcPntCsToWorld(pivot, data.box.min + Mul(e, P));
    F.O = pivot;
    Vec3<double> S = scale ? *scale : Vec3<double>(1, 1, 1);
    const double srcScale = OptTagDbl(src, CloneSrcOpt::TAG_SCALE, 1.0);
    if (srcScale != 1.0) S = S * srcScale;
    // An s of 0.25 gives factors from 0.75 to 1.25. One draw serves all three axes, which keeps
    // the proportions.
    if (randOn) S = S * ((1 - s) + 2 * s * RandomUnit());
    const bool unit = S.x == 1 && S.y == 1 && S.z == 1;
    if (cut) {
      Polys copy(*store);
      copy.AddFromElem(true, true, false, false);
      for (int k = 0; k < copy.pnts.pnts.count; ++k) {
        Pnt<double>& p = copy.pnts.pnts.items[k];
        p.state = kPntStateNew;
        p.elemPntI = -1;
        // The input is a temporary because p.pos is also the output; sharing one variable could
        // read coordinates already overwritten.
        F.CalcPntWorldToCs(p.pos, Vec3<double>(p.pos));
        if (!unit) p.pos = Mul(p.pos, S);
        if (hasM) M.CalcPntCsToWorld(p.pos, Vec3<double>(p.pos));
      }
      AddCutCopy(copy, objFrame, tolerance);
      return;
    }
    VectorArray<Vec3<double>, double> pts;
    if (!pts.ReAlloc(store->inPnts.count)) return;
    for (int k = 0; k < store->inPnts.count; ++k) {
      Vec3<double> q;
      F.CalcPntWorldToCs(q, store->inPnts.items[k]);
      if (!unit) q = Mul(q, S);
      if (hasM) M.CalcPntCsToWorld(q, Vec3<double>(q));
      pts.items[k] = q;
    }
    // pts matches inPnts entry for entry; skipping or reordering a point above would break that
    // pairing.
    refs.AddRefs(pts, store->inElems);
    return;
  }

  // The library source: the current preset.
  int index = -1;
  if (!WrapPreset(index) || !library->IsPresetValid(index)) return;
  OldLibFile* f = library->ShapeM(index);
  // The cast gives null for a null file as well as for one that is not a Shape.
  Shape* shape = dynamic_cast<Shape*>(f);
  if (!shape) return;
  Vec3<double> S = scale ? Mul(data.size, *scale) : data.size;
  if (randOn) S = S * ((1 - s) + ((1 + s) - (1 - s)) * RandomUnit());
  const bool asInstance = IsLib3D() && OptTagInt(src, CloneSrcOpt::TAG_INSTANCE, 0) != 0;
  if (!asInstance) {
    if (const Curs* shapeCurs = shape->CursMP(); shapeCurs && shapeCurs->curves.count > 0) {
      const int first = curs.points->pnts.count;
      curs.AddCurs(*curs.points, *shapeCurs);
      // Limits the arithmetic to the points just appended; earlier copies in the same array would
      // otherwise be shifted and scaled again.
      const Interval1D added(first, curs.points->pnts.count - first);
      // The pivot comes off before the scaling, so it is in the shape's unscaled coordinates: x 1,
      // P.x 0.5 and S.x 4 give 2.
      curs.points->AritmeticSub(P, added);
      curs.points->AritmeticMul(S, added);
      if (hasM)
        for (int k = first; k < curs.points->pnts.count; ++k)
          M.CalcPntCsToWorld(curs.points->pnts.items[k].pos, Vec3<double>(curs.points->pnts.items[k].pos));
    }
    if (const Polys* shapePolys = shape->PolysMP()) {
      Polys copy(*shapePolys, false, nullptr);
      copy.pnts.AritmeticSub(P);
      copy.pnts.AritmeticMul(S);
      if (hasM) M.CalcPntsCsToWorld(copy.pnts);
      if (cut) {
        AddCutCopy(copy, objFrame, tolerance);
      } else {
        copy.RefreshBB();
        polys.AddPolysNurbsUV(copy, true, true, false);
      }
    }
    return;
  }
  CSys<double> instFrame = kIdentity;
  // The instance carries S itself, so the pivot is scaled here instead: (p - P) * S = p * S - P *
  // S. With P.x 0.5 and S.x 4 the origin is -2, and x 1 lands on 4 - 2 = 2, as in the geometry
  // branch.
  instFrame.O = Vec3<double>(-P.x * S.x, -P.y * S.y, -P.z * S.z);
  if (hasM) M.CalcCSysCsToWorld(instFrame);
  const st_FileIdentifier& id = f->identifier;
  AddInstance(new ShpInst(instFrame, S, nullptr, nullptr, id.type, id.subfolder.Text(), id.name.Text()),
              step);
}

// Takes ownership of inst at once, so a return on a collision deletes it. Copies are tested as
// they arrive, so an earlier one keeps its place and the later one is dropped.
void CloneObj::AddInstance(ShpInst* inst, int step) {
  std::unique_ptr<ShpInst> held(inst);
  const CloneCollOpt* coll = Coll();
  const int type = OptTagInt(coll, CloneCollOpt::TAG_TYPE, 0);
  // A type read from a file beyond the table collides as none.
  if (type < 1 || type > 3) {
    polys.insts.AddOwned(held.release(), step);
    return;
  }
  held->collType = type;
  // Set before the tests below, since the grid computes its bounding sphere from collScale.
  held->collScale = OptTagDbl(coll, CloneCollOpt::TAG_RATIO, 1.0);
  if (OptTagInt(coll, CloneCollOpt::TAG_SELF, 0) == 1 && selfGrid.Collides(*held, polys.insts)) return;
  if (OptTagInt(coll, CloneCollOpt::TAG_SCENE, 0) == 1)
    if (const GObj* s = source.Obj()) {
      // The copies are collected in the object's frame and the scene's instances lie in world.
      ShpInst tested(*held);
      CSys<double> objFrame;
      if (CalcObjCSys(objFrame)) tested.TransfCStoWorld(objFrame);
      for (int k = 0; k < s->polys.insts.count; ++k)
        if (s->polys.insts.items[k] && tested.CalcCollision(*s->polys.insts.items[k])) return;
    }
  polys.insts.AddOwned(held.release(), step);
}

void CloneObj::AllocRailClone(Cur& rail, Cur& flat, const CSys<double>& railFrame,
                              const CloneRailOpt& railOpt, double endScale, double tolerance) {
  guideRays.count = 0;
  const bool closed = rail.closed;
  // An open rail has one interval fewer than copies, a closed one has as many.
  const int m = closed ? 0 : 1;
  // Lengths and directions are taken on C, positions on rail at the same segment index and
  // parameter, so the two curves must correspond segment by segment.
  Cur& C = OptTagInt(Rail(), CloneRailOpt::TAG_ALIGN, 0) == 1 ? flat : rail;
  C.ReAllocLength();
  rail.ReAllocLength();
  const double L = BaseSegment<double>::CalcLength(C.segs, C.segs.count, 0.0);
  SrcCloneDat data;
  data.box.SetAccumStart();
  if (!CalcSrcCloneDat(data)) return;
  const double w0 = data.size.x;
  const double E = endScale;
  const int spacing = OptTagInt(&railOpt, CloneRailOpt::TAG_SPACING, 0);
  const int priority = OptTagInt(&railOpt, CloneRailOpt::TAG_PRIORITY, 0);
  const int scaling = OptTagInt(&railOpt, CloneRailOpt::TAG_SCALING, 0);
  const double g = OptTagDbl(&railOpt, CloneRailOpt::TAG_GAP, 0);
  // The mean width while the scale runs from 1 to E on an open rail: w0 2, E 3 and three copies
  // give widths 2, 4 and 6, mean 4.
  const double w = E == 1.0 ? w0 : w0 * (E + 1) / 2;
  int n = OptTagInt(&railOpt, CloneRailOpt::TAG_COPY_COUNT, 0);
  double step = w + g;
  if (spacing == 1 && priority == 1) {
    if (!(step > tolerance)) return;
    // No gap follows the last copy of an open rail, so n * w + (n - 1) * g = L becomes n * step =
    // L + g. With L 10, w 2 and g 1 the count is floor(12.5 / 3) = 4; on a closed rail it is
    // floor(11.5 / 3) = 3.
    const double Lp = closed ? L : L + g;
    const double count = std::floor((step / 2 + Lp) / step);
    // Tested before the cast, because converting a double outside int's range is undefined.
    if (!std::isfinite(count) || count < 1 || count > double(INT_MAX)) return;
    n = int(count);
    if (scaling != 0) step = Lp / n;
  } else if (spacing == 1) {
    // Shares out what the widths leave: L 10 and three widths of 2 on an open rail give step 4, so
    // copies start at 0, 4 and 8.
    if (n - m > 0) step = (L - n * w) / (n - m) + w;
  } else {
    // Five pivots over L 10 are 2.5 apart on an open rail, the last on its end; on a closed one
    // they are 2 apart and stop at 8, since 10 is the start again.
    if (n - m > 0) step = L / (n - m);
    // A lone copy on an open rail sits at its start; otherwise the pivots must move on.
    if (n - m > 0 && !(step > tolerance)) return;
  }
  if (n < 1 || !std::isfinite(step) || !store->FitsCopies(n)) return;
  const int div = n - m > 0 ? n - m : 1;
  const Vec3<double> up(0, 0, 1);
  double a = 0;
  for (int j = 0; j < n; ++j) {
    const double s = E == 1.0 ? 1.0 : 1 + j * (E - 1) / div;
    Vec3<double> sc(s, s, s);
    Vec3<double> origin(0, 0, 0), d(0, 0, 0);
    if (spacing == 1) {
      double len = s * w0;
      if (priority == 1 && scaling != 0) {
        // Each copy absorbs an equal part of the misfit. In the example above step becomes 11 / 4
        // = 2.75 and len 2 + 2.75 - 1 - 2 = 1.75, so four widths and three gaps fill 10. Only x is
        // stretched.
        len += step - g - w;
        if (w0 > 0) sc.x = len / w0;
      }
      int i0 = -1, i1 = -1;
      double t0 = 0, t1 = 0;
      AtLength(C, a, i0, t0);
      AtLength(C, a + len, i1, t1);
      Vec3<double> p0 = PntOf(rail, i0, t0), q0 = PntOf(C, i0, t0);
      const Vec3<double> p1 = PntOf(rail, i1, t1), q1 = PntOf(C, i1, t1);
      if (priority == 0) {
        if (j == n - 1 && n > 1) p0.MoveOnLine(q0, q1, (q1 - q0).Length() - len);
        // step - w is the common gap; adding it to this copy's own len keeps the gaps equal while
        // the widths change.
        a += len + step - w;
      } else {
        a += len + g;
      }
      d = q1 - q0;
      if (!(d.Length() > 0)) d = Vec3<double>(0, 0, 0);
      d.Normalize();
      Vec3<double> w0p, w1p;
      railFrame.CalcPntCsToWorld(w0p, p0);
      railFrame.CalcPntCsToWorld(w1p, p1);
      guideSegments.Add(w0p, 2 * n);
      guideSegments.Add(w1p, 2 * n);
      origin = p0;
    } else {
      int i = -1;
      double t = 0;
      AtLength(C, j * step, i, t);
      origin = PntOf(rail, i, t);
      if (i >= 0 && i < C.segs.count && C.segs.items[i]) C.segs.items[i]->CalcTan(d, t);
      BRay<double> ray;
      // The guides are mapped to world, while the frame given to AddClone stays in the rail's
      // coordinates.
      railFrame.CalcPntCsToWorld(ray.origin, origin);
      Vec3<double> tw;
      railFrame.CalcVectorCsToWorld(tw, d);
      ray.dir.Cross(tw, railFrame.K);
      guideRays.Add(ray, n);
    }
    // A copy without a direction is left out, but its guides are already added and a has moved on,
    // so the others keep their places.
    if (d.x == 0 && d.y == 0 && d.z == 0) continue;
    CSys<double> M;
    M.AllocIRight(origin, d, up);
    AddClone(&M, &sc, data, Rand(), tolerance, n);
  }
}
