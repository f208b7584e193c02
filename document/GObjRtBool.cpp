// The real-time curve booleans of a document object (new curves added to, subtracted from,
// split against or cutting the layer's curves) and the insertion of a snapped point.

#include <limits>

#include "document/GObj.h"
#include "geometry/curves/SegCut.h"
#include "mesh/Elements.h"

namespace {

// Deletes the curves of set whose entry in flags is non-zero, keeping the order of the rest.
void DeleteFlagged(Curs& set, const DynamicArray<int>& flags) {
  // Indexes are gathered in ascending order and deleted in one call, so no deletion shifts an
  // index still to be used. Curves beyond the end of flags are kept.
  DynamicArray<int> drop;
  for (int j = 0; j < set.curves.count && j < flags.count; ++j)
    if (flags.items[j] != 0) drop.Add(j, set.curves.count);
  if (drop.count > 0) set.curves.Delete(drop);
}

}  // namespace

// Cuts the object's curves and added against each other, then assembles result from the divided
// pieces. Nothing is written to the store here: removed receives positions in curs, which the
// caller turns into deletions.
void GObj::RT_CURS_bool(Curs& result, DynamicArray<int>* removed, Curs& regions, Curs& added, e_RTBOOL mode,
                        double tolerance, const CSys<double>& ucs, VectorArray<Vec3<double>, double>* cutPoints) {
  const e_PAxis axis = Curs::CalcCSAxis(ucs);
  // Emptied before the mode check, so a rejected mode leaves no points from an earlier call.
  if (cutPoints) cutPoints->count = 0;
  if (mode < e_RTBOOL_ADD || mode > e_RTBOOL_CUT) return;
  Container<Index> links;
  curs.CutCursCurs(links, added, tolerance, axis);

  if (mode == e_RTBOOL_INT || mode == e_RTBOOL_CUT) {
    // The points are read while added still carries its cuts, before these are divided or reset
    // below.
    if (cutPoints) added.ExportCutPoints(*cutPoints, nullptr);
    if (mode == e_RTBOOL_INT) added.DivideCutCurs(result, false, kCutCurNewAtCut, tolerance);
    else added.ResetCuts();
    if (removed) curs.ExportCutsCurI(*removed);
    curs.DivideCutCurs(result, true, kCutCurNewAtCut, tolerance);
    return;
  }

  if (removed) curs.ExportCutsCurI(*removed);
  DynamicArray<int> uncut;
  // Noted before the division, because uncut curves lying inside the new loop must be reported as
  // removed too.
  curs.ExportUnCutsCurI(uncut);
  curs.DivideCutCurs(result, true, kCutCurNewAtCut, tolerance);
  Curs N;
  added.DivideCutCurs(N, false, kCutCurNewAtCut, tolerance);
  Curs E;
  result.ExludeEqualCurs(E, N, tolerance);

  // Only a single closed curve clears what it encloses; with several curves or an open one, pieces
  // inside stay.
  if (added.curves.count == 1 && added.C(0).closed) {
    DynamicArray<int> inside;
    result.CalculateInsideLoopCurs(inside, added, tolerance, axis);
    DeleteFlagged(result, inside);
    if (removed) {
      curs.CalculateInsideLoopCurs(inside, uncut, added, tolerance, axis);
      // inside is indexed by position in curs, not by q, hence the double lookup.
      for (int q = 0; q < uncut.count; ++q)
        if (inside.items[uncut.items[q]] != 0) removed->Add(uncut.items[q], uncut.count);
    }
  }

  DynamicArray<int> counts;
  N.CalculateInsideLoopCurs(counts, regions, tolerance, axis);
  // Parity decides which new pieces stay. A piece inside one region counts 1: subtraction makes it
  // (1 + 1) % 2 = 0 and keeps it, otherwise 1 % 2 = 1 deletes it. Outside all regions the outcomes
  // swap.
  for (int j = 0; j < counts.count; ++j) counts.items[j] = (counts.items[j] + (mode == e_RTBOOL_SUB ? 1 : 0)) % 2;
  DeleteFlagged(N, counts);

  DynamicArray<int> shared;
  if (!shared.ReAlloc(E.curves.count)) return;
  shared.count = E.curves.count;
  for (int j = 0; j < E.curves.count; ++j) {
    int bits = 0;
    for (int k = 0; k < N.curves.count; ++k) bits |= E.C(j).IsCurEndsConnectBB(N.C(k), tolerance);
    // Only later curves of E are tested, so two curves that connect just to each other at both
    // ends lose the earlier one and not both.
    for (int l = j + 1; l < E.curves.count; ++l) bits |= E.C(j).IsCurEndsConnectBB(E.C(l), tolerance);
    shared.items[j] = bits == 3 ? 1 : 0;
  }
  DeleteFlagged(E, shared);
  result.AddCurs(*result.points, E);
  result.AddCurs(*result.points, N);
}

void GObj::AddCurs(Curs& regions, Curs& added, e_RTBOOL mode, const CSys<double>& ucs, double, double tolerance,
                   VectorArray<Vec3<double>, double>* cutPoints) {
  if (mode == e_RTBOOL_OFF) {
    store->WriteCurs(added.curves, *added.points, nullptr);
    return;
  }
  Curs result;
  DynamicArray<int> removed;
  RT_CURS_bool(result, &removed, regions, added, mode, tolerance, ucs, cutPoints);
  // The positions refer to curs as it was cut, and each is translated to the layer's element index
  // for removal.
  for (int q = 0; q < removed.count; ++q) {
    const int i = removed.items[q];
    if (i >= 0 && i < curs.curves.count) store->Remove(curs.C(i).elemIndex);
  }
  store->WriteCurs(result.curves, *result.points, nullptr);
}

// Curve picks with a set parameter split their curve, polygon and surface changes go through
// IncludePicks, and a free point is written only when there are no picks at all.
void GObj::AddPoint(const Vec3<double>& point, const Container<GeomPick<double>>& picks, double tolerance) {
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<double>* p = picks.items[k];
    if (!p || !p->IsCurPick()) continue;
    const int item = p->ItemI(), seg = p->EdgI();
    const double t = p->EdgT();
    if (item == -1 || t == -1 || !GeomPick<double>::IsSetT(t)) continue;
    // Tools keep picks across builds while the object re-reads the layer.
    if (item < 0 || item >= curs.curves.count || seg < 0 || seg >= curs.C(item).segs.count) continue;
    // The cut is recorded on a copy, so the object's own curve carries no cut data from it.
    Curs copy;
    copy.AddCurEx(*copy.points, curs.C(item), 1);
    Cur& c = copy.C(0);
    c.IniCutCur();
    SegCut<double> record(point, t);
    record.dist = std::numeric_limits<double>::max();
    c.cut.object->AddCutThreshold(record, seg, tolerance);
    // A curve is split at the point: each piece becomes a curve of its own.
    Curs pieces;
    copy.DivideCutCurs(pieces, false, kCutCurNewAtCut, tolerance);
    store->Remove(curs.C(item).elemIndex);
    store->WriteCurs(pieces.curves, *pieces.points, nullptr);
  }

  Polys changed(*store);
  DynamicArray<int> pols, surfs;
  polys.IncludePicks(changed, pols, surfs, picks, tolerance);
  // pols and surfs index the object's current geometry; the originals are removed before their
  // replacements in changed are written.
  for (int q = 0; q < pols.count; ++q) {
    const int i = pols.items[q];
    if (i >= 0 && i < polys.pols.count && polys.pols.items[i]) store->Remove(polys.pols.items[i]->elem);
  }
  for (int q = 0; q < surfs.count; ++q) {
    const int i = surfs.items[q];
    if (i >= 0 && i < polys.surfs.count && polys.surfs.items[i]) store->Remove(polys.surfs.items[i]->elem);
  }
  store->WritePolys(changed.pols, changed.uvMaps, nullptr);
  store->WriteSurfaces(changed.surfs, changed.pnts);

  if (picks.count == 0) store->WritePnt(point);
}
