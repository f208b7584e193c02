#include "geometry/surfaces/Surf.h"

Surf::~Surf() = default;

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
int Surf::RefineEdge(::Points<double>&, BaseSegment<double> const&, IhPntI const&) { return 0; }
bool Surf::FixSingular(bool& flag) { return false; }
bool Surf::FixDegeneratedNorm(bool& failed) { return false; }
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
BBubble<double> const& Surf::BubbleDEFER(e_PAxis axis) { return Bubble(axis); }
BBubble<double> const& Surf::BubbleDEFER(int, int, e_PAxis axis) { return Bubble(axis); }

int Surf::CalcEdgCount() const {
  int n = 0;
  for (int ih = 0; ih < IhCount(); ++ih) n += EdgCount(ih);
  return n;
}
