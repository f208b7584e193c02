/*
 * Builds a surface from curve segments, or turns a grid of picked surface elements into one Bezier
 * surface or separate quads, all inside the constructors. The segment path lofts or patches first
 * and then remaps points against the source. The grid path has two stages: the base constructor
 * reads the picks into border chains and a control net of element positions, then the derived
 * constructor reads that net through CalcNetPnt to make its elements. A loft, patch or Bezier
 * surface that fails to build is deleted and adds no element.
 */
#include "nurbs/edits/PatchNurbs.h"

#include <algorithm>

#include "geometry/Remap.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Triangle.h"
#include "math/VectorArray.h"
#include "nurbs/edits/EditFnc.h"

// ---- PatchNurbs ----

PatchNurbs::PatchNurbs(const Nurbs<double>& source, const Container<NurbsSegment<double>>& segments,
                       const PatchOpt& options, double)
    : EditNurbs<double>(&source) {
  opt = &options;
  auto* s = new NurbsSurface<double>(pnts);
  const VectorArray<Vec3<double>, double> none;
  const bool closed = OptTagInt(&options, PatchOpt::TAG_CLOSED, 0) != 0;
  AllocPatch(s, s->AllocLoftSegU(segments, none, none, closed));
}

PatchNurbs::PatchNurbs(const Nurbs<double>& source, const Container<NurbsSegment<double>>& uSegments,
                       const Container<NurbsSegment<double>>& vSegments, const DynamicGrid<Vec3<double>>& points,
                       double)
    : EditNurbs<double>(&source) {
  // The surface is created on this object's own point array, so its points land in the result and
  // not in the source.
  auto* s = new NurbsSurface<double>(pnts);
  AllocPatch(s, s->AlloPatch(uSegments, vSegments, points, PATCH_TOL, false));
}

PatchNurbs::~PatchNurbs() = default;

void PatchNurbs::AllocPatch(NurbsSurface<double>* s, bool built) {
  if (built)
    AddElemFnc<double>(*this, s, 1);
  else
    delete s;
  // The remap takes the finished element list, so it has to follow the adding of the surface.
  Remap<double> rm(pnts, src->pnts);
  rm.AllocRemapFast(elems, src->elems, src->uvNames.count);
}

// ---- QuadNurbs ----

const Element<double>* QuadNurbs::PickElem(const QuadPickD& p) const {
  // An index outside the source or an empty slot gives null. The type test relies on surface kinds
  // being numbered from kElemTriangle upwards, because callers cast the result to Surface without
  // a further check.
  const int i = p.refEdg.elem;
  const Element<double>* e = i >= 0 && i < src->elems.count ? src->elems.items[i] : nullptr;
  return e && e->Type() >= kElemTriangle ? e : nullptr;
}

QuadNurbs::QuadNurbs(const Nurbs<double>& source, const QuadPickGrid& picks) : EditNurbs<double>(&source) {
  const int nu = picks.nU, nv = picks.nV;
  if (nu <= 0 || nv <= 0) return;
  for (int e = 0; e < 4; ++e) {
    const int n = picks.EdgLength(e_Edg4(e));
    for (int i = 0; i < n; ++i) {
      const QuadPickD& p = picks.EdgPnt(e_Edg4(e), i);
      const Element<double>* el = PickElem(p);
      if (!el) continue;
      // From the pick's reference edge, e steps anticlockwise reach the element's side e.
      EdgTopo edge = p.refEdg;
      for (int k = 0; k < e; ++k) static_cast<const Surface<double>*>(el)->IterEdgAcw(edge);
      BaseSegment<double>* s = el->CalcEdgSeg(edge);
      if (!s) continue;
      s->AllocLength(1e-10);
      chains[e].AddOwned(s, n);
    }
  }
  // Neighbouring elements share a border row, hence the one extra point: two picks with 4 points
  // each along u cover rows 0 to 3 and 3 to 6, so 7 rows.
  const int rows = BaseSegment<double>::LoopCount(chains[0], false) + 1;
  const int cols = BaseSegment<double>::LoopCount(chains[1], false) + 1;
  if (!net.Alloc(rows, cols)) return;  // the net stays empty: nothing is built
  // The fill below appends at cell.count, so the counts must start at zero.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) net[r][c].count = 0;
  // t is the first net column of the current strip of picks, and s the first net row of the
  // current pick within it.
  int t = 0;
  for (int v = 0; v < nv; ++v) {
    // With lastB at 1, a strip without a usable pick moves t by 0.
    int s = 0, lastB = 1;
    for (int u = 0; u < nu; ++u) {
      const QuadPickD& p = picks[u][v];
      const Element<double>* el = PickElem(p);
      if (!el) continue;
      const auto* sur = static_cast<const Surface<double>*>(el);
      const Vec2<int> ab = sur->CalcGridCountUV(p.refEdg);
      for (int i = 0; i < ab.x; ++i)
        for (int j = 0; j < ab.y; ++j) {
          // An element larger than the border chains allow reaches past the net: skipped there.
          if (s + i >= rows || t + j >= cols) continue;
          // Where elements meet, the same cell is visited once per element; four slots serve an
          // inner corner shared by four of them.
          StaticArray<PntTopo, 0, 4>& cell = net[s + i][t + j];
          if (cell.count >= 4) continue;
          PntTopo pt = sur->CalcGridPT(p.refEdg, i, j);
          // The position needs the source element index, since CalcNetPnt later looks the element
          // up by it.
          pt.elem = p.refEdg.elem;
          cell.items[cell.count++] = pt;
        }
      // Step by one less than the point count, so that the next element's first row falls on this
      // one's last.
      s += ab.x - 1;
      lastB = ab.y;
    }
    t += lastB - 1;
  }
}

QuadNurbs::~QuadNurbs() = default;

void QuadNurbs::AllocReplaced(const QuadPickGrid& picks) {
  // An element picked twice is listed twice; n is the number of picks, not of distinct elements.
  const int n = picks.nU * picks.nV;
  for (int u = 0; u < picks.nU; ++u)
    for (int v = 0; v < picks.nV; ++v) replaced.Add(picks[u][v].refEdg.elem, n);
  std::sort(replaced.items, replaced.items + replaced.count);
  CopyUvNamesFnc<double>(*this, src);
}

bool QuadNurbs::CalcNetPnt(int& pnt, Interval1D& uv, int r, int c) const {
  const StaticArray<PntTopo, 0, 4>& cell = net[r][c];
  if (cell.count <= 0) return false;
  // The first entry stands for the whole cell; further entries are not compared with it. On an
  // empty cell pnt and uv stay as the caller left them.
  const PntTopo& t = cell.items[0];
  const Element<double>& e = *src->elems.items[t.elem];
  pnt = e.Pnt(t);
  uv = e.Uv(t);
  return true;
}

// ---- conversions ----

QuadToPatchNurbs::QuadToPatchNurbs(const Nurbs<double>& source, const QuadPickGrid& picks) : QuadNurbs(source, picks) {
  AllocReplaced(picks);
  // This remap is given the replaced list, so AllocReplaced must run before it.
  Remap<double> rm(pnts, src->pnts, src->elems, replaced);
  DynamicGrid<int> ids;
  DynamicGrid<Interval1D> uvs;
  if (!ids.Alloc(net.nU, net.nV) || !uvs.Alloc(net.nU, net.nV)) return;
  for (int r = 0; r < net.nU; ++r)
    for (int c = 0; c < net.nV; ++c)
      // An empty net point names no point: the grid is then refused and the result stays empty.
      if (!CalcNetPnt(ids[r][c], uvs[r][c], r, c)) ids[r][c] = -1;
  auto* s = new BezierSurface<double>(pnts);
  if (s->AllocGrid(rm, ids, &uvs))
    AddElemFnc<double>(*this, s, 1);
  else
    delete s;
}

QuadToPatchNurbs::~QuadToPatchNurbs() = default;

PatchToQuadNurbs::PatchToQuadNurbs(const Nurbs<double>& source, const QuadPickGrid& picks) : QuadNurbs(source, picks) {
  AllocReplaced(picks);
  // A full net of 4 by 4 points yields 3 by 3 quads; a cell with an empty corner is left out.
  for (int r = 0; r + 1 < net.nU; ++r)
    for (int c = 0; c + 1 < net.nV; ++c) {
      int id[4];
      Interval1D uv;
      // The corners go round the cell, not row by row, so that consecutive ids are joined by a
      // quad side.
      const int at[4][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
      bool ok = true;
      for (int k = 0; k < 4 && ok; ++k) ok = CalcNetPnt(id[k], uv, at[k][0], at[k][1]);
      if (!ok) continue;
      auto* q = new Quad<double>(pnts);
      q->AllocFromOld(src->pnts, Vec4<int>(id[0], id[1], id[2], id[3]));
      AddElemFnc<double>(*this, q, 1);
    }
  Remap<double> rm(pnts, src->pnts);
  rm.AllocRemapFast(elems, src->elems, src->uvNames.count);
}

PatchToQuadNurbs::~PatchToQuadNurbs() = default;
