#pragma once
// The tools' curve: a double curve element that also carries its sketch colour, the host element
// it was read from and a cut structure made on first use. The per-curve building blocks of the
// curve set's editing live here: ends, cutting and dividing, offsets, cropping, freezing and the
// connection and inside tests between two curves.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/CutCurve.h"
#include "geometry/curves/NurbsCurve.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

template <class T>
class Remap;
template <class T>
class CurPick;
struct CSP;

class Cur : public NurbsCurve<double> {
 public:
  int32_t sketchColor = -1;
  int32_t elemIndex = -1;            // host element read from, -1 for none
  SObject<CutCurve<double>> cut;     // made by IniCutCur; one slot per segment as they were then

  explicit Cur(const Points<double>& store) : NurbsCurve<double>(store) {}
  // One segment, taken over; closed when the segment is locked or itself closed.
  Cur(const Points<double>& store, BaseSegment<double>* seg, int color);
  // The cut structure goes before the segments it points at.
  ~Cur() override { cut.ResetObj(); }

  Element<double>* Clone(const Points<double>& store) const override;
  // No segments, open, box invalid; keeps the colour and the source element.
  Cur* CloneEmpty(const Points<double>& store) const;
  void Copy(const Element<double>& src) override;
  void Log(const char* text, int n) const override;
  int SketchColor() const override { return sketchColor; }
  void IniCutCur();
  // Deletes every cut list; the slots stay.
  void ResetCutLists();

  // ---- adding segments ----
  int AddCurSeg(const DynamicArray<int>& ids, const DynamicArray<double>& weights, int degree, bool closedSeg,
                int step);
  void AddExCurSeg(const Cur& other);
  int AddExCurSeg(const Cur& other, int j, int step);

  // ---- ends; the curve has segments ----
  void ExtendCurve(int id, bool atStart, bool atEnd);
  void ExtendCurve(Points<double>& store, double d, bool atStart, bool atEnd);
  // An end whose tangent does not meet the ray stays.
  void ExtendCurve(Points<double>& store, const BRay<double>& ray, bool atStart, bool atEnd, e_PAxis axis);
  bool IsCurveLastPntValid() const;
  void CalculateEndPick(CurPick<double>& pick, int item) const;
  Vec3<double> CalculateCPDrawPosition(int seg, int pnt, double d) const;

  // ---- cutting and dividing ----
  int AddCutThreshold(double t, int seg, double tol);
  void CutCurveBB(Container<Index>& links, Cur& other, e_PAxis axis, double tol);
  // remap: from this curve's store into the destination store.
  bool DivideFromCuts(Remap<double>& remap, Container<Cur>& out, f_CutCurFlag flags, double tol);
  void SubDivide(Remap<double>& remap, Container<Cur>& out, int n);
  int ExportCutPoints(VectorArray<Vec3<double>, double>& pts, int item, Container<CurPick<double>>* picks);

  // ---- offsets and runs ----
  // Distances by segment id; an id outside dists counts as distance 0.
  int OffsetCurve(Container<Cur>& out, Points<double>& store, double dist, DynamicArray<double>* dists,
                  e_Orient side, const CSys<double>& cs, double approxTol, double tol);
  void OffsetCurExplode(Points<double>& store, Container<Cur>& out, DynamicArray<double>& dists,
                        DynamicArray<int>& ids);
  void ExcludeSegments(Points<double>& store, Container<Cur>& out, DynamicArray<int>& idx,
                       DynamicArray<Interval1D>& ranges);
  int JoinCurveExclude(Points<double>& store, Container<Cur>& out, Cur& other, const CSP& a, const CSP& b, int step);
  void CropSegment(Container<Cur>& out, Points<double>& store, int seg, double t0, double t1);
  bool Freeze(Container<Cur>& out, Points<double>& store, int div, int step);

  // ---- queries between curves; tol per axis ----
  bool IsCurveOnCS(const CSys<double>& cs, double tol) const;
  int CalculateCurveACWOrient(const CSys<double>& cs) const;
  // Bit 1 the start, bit 2 the end of this curve lies on a segment end of other.
  int IsCurEndsConnectBB(const Cur& other, double tol) const;
  bool IsCurSegEndsConnectBB(const Cur& other, double tol) const;
  bool IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis);

  Vec3<double> StartPos() const { return StorePos(*segs.items[0]->PC(0)); }
  Vec3<double> EndPos() const {
    const BaseSegment<double>& s = *segs.items[segs.count - 1];
    return StorePos(*s.PC(s.Count() - 1));
  }
  using BaseCurve<double>::StorePos;

 private:
  void MoveEndOnto(BaseSegment<double>& s, int k, int id);
  double DistAt(const DynamicArray<double>& dists, int j) const;
};

// Every coordinate of a and b within tol.
bool IsNearAxes(const Vec3<double>& a, const Vec3<double>& b, double tol);
