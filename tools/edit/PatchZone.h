#pragma once
// The patch tool's single pick zone: every picked curve segment or surface edge becomes an edge
// with a NURBS copy of its segment and the list of its crossings with the zone's other edges.
// Edges are sorted into sections (U) and rails (V) by how they cross what is there already;
// an edge that fits neither list is refused and leaves no crossing behind. From the lists the
// zone gives the input of a loft (sections only) or of a patch (sections, rails and the grid of
// their crossings, completed by the extra curves it builds where the picks leave the grid open).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/CutSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"
#include "math/Vec.h"
#include "view/Zone.h"

template <class T>
class PatchEdg {
 public:
  SObject<GeomPick<T>> pick;
  SObject<BaseSegment<T>> seg;  // a NURBS copy of the picked segment
  SObject<CutSegment<T>> cuts;  // its crossings with the zone's other edges, by parameter

  // Owns both.
  PatchEdg(GeomPick<T>* pick, BaseSegment<T>* segment);
  PatchEdg(const PatchEdg&) = delete;
  PatchEdg& operator=(const PatchEdg&) = delete;
  virtual ~PatchEdg();

  const BaseSegment<T>& S() const { return *seg.object; }
  const Container<SegCut<T>>& Cuts() const { return cuts.object->cuts; }
  bool IsStartCut(int k) const { return k >= 0 && k < Cuts().count && Cuts().items[k]->t == S().StartT(); }
  bool IsEndCut(int k) const { return k >= 0 && k < Cuts().count && Cuts().items[k]->t == S().EndT(); }

  // The edge starts at the end nearer to where it was clicked.
  void AlignToPick();
  void ReverseEdg();
  bool IsLoftEdgU(const Container<PatchEdg>& U) const;
  int IsPatchEdgV(bool& reverse, const Container<PatchEdg>& U, const Container<PatchEdg>& V) const;
  int IsPatchEdgU(bool& reverse, const Container<PatchEdg>& U, const Container<PatchEdg>& V) const;
  static bool IsPatchEndSeg(const Container<PatchEdg>& V, const PatchEdg& last);
  // The edge index in the low and the cut index in the high 32 bits; -1 when no edge has the
  // crossing of cut.
  static int64_t FindEdgSegCutI(const Container<PatchEdg>& edges, const SegCut<T>& cut);
  // New segments, owned by the caller.
  static NurbsSegment<T>* CloneAlongRail(const PatchEdg& section, const PatchEdg& rail, bool alignUp);
  static NurbsSegment<T>* CloneAlong2Rail(const PatchEdg& edge, const BaseSegment<T>& rail, const Vec2<T>& range,
                                          const Vec3<T>& from, const Vec3<T>& to);
  static NurbsSegment<T>* CloneAlongNRail(const PatchEdg& section, const Container<PatchEdg>& rails);
  void Draw(BaseViewport<T>& vp) const;
};

extern template class PatchEdg<double>;

class PatchZone : public Zone {
 public:
  static constexpr unsigned long long SKEY = 0xf63ad5e98d7ba6b3ull;  // "PatchZone"
  using Edg = PatchEdg<double>;

  Container<Index> crossings;
  Container<Edg> U;  // sections
  Container<Edg> V;  // rails, in order across the sections
  Container<NurbsSegment<double>> extras;  // the curves the last patch input built, for drawing

  PatchZone(EditTool& tool, const GeomPick<double>& pick);
  ~PatchZone() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  int AddPick(const GeomPick<double>& pick) override;
  int RemPick(const GeomPick<double>& pick) override;
  int CalcPickUsed(const GeomPick<double>& pick) const override;
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int index) const override;

  void CalcLoftSeg(Container<NurbsSegment<double>>& sections) const;
  void CalcPatchSeg(Container<NurbsSegment<double>>& sections, Container<NurbsSegment<double>>& rails,
                    DynamicGrid<Vec3<double>>& grid);

 private:
  // Every edge drops the cuts no other edge shares; crossings nothing refers to go.
  void DropUnsharedCuts();
};
