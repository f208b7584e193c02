/*
 * Supplies the abstract tool surface with neutral answers for its optional slots, and with the
 * helpers that work alike for every kind. The helpers reach a surface only through its virtual
 * slots: IhCount and EdgCount set the loop bounds, operator[] hands over a loop's segments, and
 * CalcNorm gives the normal. So a kind that keeps the default CalcNorm is passed over in the
 * search for the best aligned surface, and one that keeps the default IsEdgOuterNotSing exports no
 * edges.
 */
#include "geometry/surfaces/Surf.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/SurfTopo.h"

Surf::~Surf() = default;

// The newPnt flag has no effect here, because only the three attribute numbers are copied; loops
// and points are left to the override.
void Surf::Copy(Surf const& other, bool) { CopyAttributes(other); }
void Surf::ReAllocEdgSeg() {}
void Surf::RefreshNewPnt(::Points<double>&) {}
void Surf::RefreshP() {}
void Surf::RefreshBoxRecur() {}
void Surf::RemapPntLegacy(Remap<double>&) {}
void Surf::RemapElmPntToPnt(::Points<double> const&) {}
void Surf::DirtyOldPnt() {}
void Surf::ChangeWeight(GeomPick<double> const&, double) {}
void Surf::MergeEdg(BaseSegment<double> const&, SIEO const&) {}
void Surf::PntAddLegacy(int) {}
bool Surf::MergeSurfPoints(double) { return false; }
bool Surf::MergeSurfPointsBB(Surf const&, double) { return false; }
bool Surf::MergeSurfPointsBB(BBox<double> const&, DynamicArray<int> const&, double) { return false; }
bool Surf::MergeSurfPointsBB(BaseSegment<double> const&, double) { return false; }
bool Surf::MergeSurfPointsBB(NurbsSurface<double> const&, double) { return false; }
void Surf::FlipSurf() {}
void Surf::AlignSurf(Vec3<double> const&) {}
// -1: no opposite edge to report (0 would name grid edge 0).
int Surf::RefineEdge(::Points<double>&, BaseSegment<double> const&, IhPntI const&) { return -1; }
// The flags are outputs: callers read them whatever the kind.
bool Surf::FixSingular(bool& flag) {
  flag = false;
  return false;
}
bool Surf::FixDegeneratedNorm(bool& failed) {
  failed = false;
  return false;
}
bool Surf::Extrude(Container<Surf>&, Remap<double>&, Container<BaseSegment<double>>&, SurfTopoD const&,
                   DynamicArray<bool> const&, DynamicArray<BRay<double>> const&, double, int) const {
  return false;
}
int Surf::SubDivide(Container<Surf>&, ::Points<double>&, Container<Container<NurbsSegment<double>>>&,
                    SurfTopoD const&, int, double, int) {
  return 0;
}
void Surf::Freeze(Container<Pol>&, ::Points<double>&, Container<DynamicArray<int>>&, SurfTopoD const&, int) const {}
void Surf::Move(Vec3<double> const&) {}
bool Surf::CalcPnt(Vec3<double>&, GeomPick<double> const&) const { return false; }
bool Surf::CalcPntNorm(BRay<double>&, GeomPick<double> const&) const { return false; }
bool Surf::CalcNorm(Vec3<double>&) const { return false; }
bool Surf::CalcCSys(CSys<double>&) const { return false; }
void Surf::CalcEdgPnt(Vec3<double>&, IhEdgT<double> const&) const {}
void Surf::CalcEdgTan(BRay<double>&, IhEdgT<double> const&) const {}
void Surf::CalcEdgNorm(Vec3<double>&, IhEdgT<double> const&) const {}
void Surf::CalcEdgPerpOut(BRay<double>&, e_Orient, IhEdgT<double> const&) const {}
void Surf::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>&, int) const {}
bool Surf::CalculateOppositeEdgPick(ESurPick<double>&, ESurPick<double> const&) const { return false; }
int Surf::CalcOrient(int) const { return -1; }
void Surf::CalcCenter(Vec3<double>&) const {}
void Surf::ExportPnt(DynamicArray<int>&, int) const {}
void Surf::ExportCP(VectorArray<Vec3<double>, double>&) const {}
// The two defaults are not opposites: a kind that overrides neither is reported as not valid and
// also as free of NaN.
bool Surf::IsValid() const { return false; }
bool Surf::IsNaN() const { return false; }
bool Surf::IsEdgAlloc(int) const { return false; }
bool Surf::IsEdgSingular(int, int) const { return false; }
bool Surf::IsEdgOuterNotSing(int, int) const { return false; }
bool Surf::IsFSurf() const { return false; }
bool Surf::IsNSurf() const { return false; }
bool Surf::IsLinear() const { return false; }
bool Surf::IsFlat(double) const { return false; }
bool Surf::IsEqual(Surf const&) const { return false; }
void Surf::Log(char const* label, int i) {
  (void)label;
  (void)i;
}
::Points<double>* Surf::Points() const { return nullptr; }
int Surf::PickPnt(GeomPick<double> const&) const { return -1; }
double Surf::PickPntWght(GeomPick<double> const&) const { return 1.0; }
// Both forms fall back to the bubble of the whole surface; the second ignores the loop and edge
// numbers, so each edge gets the same bound.
BBubble<double> const& Surf::BubbleDEFER(e_PAxis axis) { return Bubble(axis); }
BBubble<double> const& Surf::BubbleDEFER(int, int, e_PAxis axis) { return Bubble(axis); }

// Counts edges as the loops declare them, collapsed ones included: an outline of 4 edges and a
// hole of 3 give 7.
int Surf::CalcEdgCount() const {
  int n = 0;
  for (int ih = 0; ih < IhCount(); ++ih) n += EdgCount(ih);
  return n;
}

void Surf::ExportEdges(Container<BaseSegment<double>>& out, bool newPnt) const {
  // The total is an upper bound on the copies added below, since skipped edges only lower the
  // number.
  const int step = CalcEdgCount();
  for (int ih = 0; ih < IhCount(); ++ih) {
    Container<BaseSegment<double>> const& loop = (*this)[ih];
    for (int e = 0; e < EdgCount(ih); ++e) {
      // EdgCount may exceed the number of segments the loop holds, so the index is checked before
      // the slot is read, and an empty slot is passed over.
      if (!IsEdgOuterNotSing(ih, e) || e >= loop.count || !loop.items[e]) continue;
      BaseSegment<double>* c = newPnt ? loop.items[e]->CloneNewPnt() : loop.items[e]->Clone();
      out.AddOwned(c, step);
    }
  }
}

void Surf::SnapPickToCenter(ESurPick<double>& pick) const {
  const int ih = pick.Ih(), e = pick.EdgI();
  // A pick of another surface's loop or edge has no segment here to take the middle of.
  if (ih < 0 || ih >= IhCount() || e < 0) return;
  Container<BaseSegment<double>> const& loop = (*this)[ih];
  // The index is tested against the segments held, not against EdgCount; without a segment the
  // pick stays as it was.
  if (e >= loop.count || !loop.items[e]) return;
  pick.SetEdgT(loop.items[e]->MidT());
}

SIEO Surf::FindMostAlignedSurfI(Vec3<double> const& dir, Container<Surf> const& surfs,
                                DynamicArray<SIEO> const& cands) {
  SIEO best;
  double bestAngle = 0;
  for (int i = 0; i < cands.count; ++i) {
    SIEO const& c = cands.items[i];
    // Stale candidates, whose index is out of range or whose slot is empty, are skipped and do not
    // end the search.
    if (c.surf < 0 || c.surf >= surfs.count || !surfs.items[c.surf]) continue;
    Vec3<double> n;
    if (!surfs.items[c.surf]->CalcNorm(n)) continue;
    // An angle that cannot be measured (a zero normal or direction) reads as -1 and would win.
    const double a = n.Angle(dir);
    // Written as a negated test so that a NaN angle is rejected along with -1.
    if (!(a >= 0)) continue;
    // The test for -1 lets the first measurable candidate in, as bestAngle starts at 0 and no
    // angle could beat it. After that the comparison is strict: angles 0.5, 0.2, 0.2 pick the
    // second candidate.
    if (best.surf == -1 || a < bestAngle) {
      best = c;
      bestAngle = a;
    }
  }
  return best;
}

bool Surf::WallNeeded(SurfTopoD const& topo, DynamicArray<bool> const& selected, BaseSegment<double> const& edge) {
  DynamicArray<SIEO> incid;
  topo.EdgPntIncidNurbs(incid, edge);
  int n = 0;
  for (int i = 0; i < incid.count; ++i) {
    const int s = incid.items[i].surf;
    // A face index beyond the end of the selection list counts as not selected.
    if (s >= 0 && s < selected.count && selected.items[s]) ++n;
  }
  // One selected face at the edge means the border of the region, so a wall is due. With two the
  // edge lies inside the region, and with none outside it.
  return n == 1;
}
