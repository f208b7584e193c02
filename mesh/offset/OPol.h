#pragma once
// The offset polygon of one offset-mesh surface: moves the surface's boundary inwards by its
// corners' offset parameters, reports where the moved boundary crosses the shared edges,
// divides the surface into the shrunken part and the removed strips and writes them out. OFlat
// offsets the loops of a face surface in its plane; ONurb cuts a NURBS surface along iso lines.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/SObject.h"
#include "foundation/containers/SPointer.h"
#include "geometry/IhIslandView.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/surfaces/CutSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/CSys.h"
#include "math/VectorArray.h"

class SPol;
class SPnt;
class Surf;
class ShaEdg;
class Polys;
template <class T>
class Remap;

using OSegType = int32_t;

// Where a segment of an inner or side curve came from.
struct OPolFSurSegIdData {
  int32_t type = -1;  // the offset segment's type, 1 for a piece of a shared edge
  int32_t loop = -1;
  int32_t pos = -1;   // the corner position it stems from
};

class OPol {
 public:
  SPol& spol;

  explicit OPol(SPol& owner);
  OPol(const OPol&) = delete;
  OPol& operator=(const OPol&) = delete;
  virtual ~OPol() = default;

  virtual void CutSharedEdges(double tol) = 0;
  virtual void Divide(Remap<double>& remap, double tol) = 0;
  virtual bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                           BaseSegment<double> const& segment) = 0;
  virtual void DrawExclude(Polys& out) = 0;

  // OFlat for a face surface, ONurb otherwise; the caller owns it.
  static OPol* Create(SPol& spol, double tol);
  // Records a cut on the corner's shared edge and carries it across a strip of four-sided
  // NURBS surfaces up to the first face surface.
  static SSlave<UniCut<double>> AddShaEdgUCut(double t, SrcObj const& source, SPnt* corner, double tol);

  // Sketch colour and element of the source, no material, and the source's facing.
  void CopyAttributes(Surf& s) const;
};

class OFlat : public OPol {
 public:
  CSys<double> plane;
  bool hasPlane = false;
  Container<Container<OffsetSegCS<double>>> offsegs;
  Container<NurbsCurve<double>> inner;
  Container<Container<NurbsCurve<double>>> sides;
  DynamicArray<OPolFSurSegIdData> segids;

  OFlat(SPol& owner, double tol);
  ~OFlat() override = default;

  void CutSharedEdges(double tol) override;
  void Divide(Remap<double>& remap, double tol) override;
  bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                   BaseSegment<double> const& segment) override;
  void DrawExclude(Polys& out) override;

  bool IsOSegShaEdg(int loop, int i) const;
  ShaEdg* OSegShaEdg(int loop, int i) const;
  SPnt* OSegSPolSPntMP(int loop, int i) const;
  int OSegSPolSPntI(int loop, int i) const;
  Vec2<int> LocateFSurSegI(OSegType type, IhPntI const& at) const;
  void LocateSidePolBoundaryBaseOsegI(VectorArray<Vec2<int>, int>& pairs, int loop) const;
  void DivideToFSur(Remap<double>& remap, int loop);
  void DivideToFSurSide(Remap<double>& remap, int loop);

 private:
  // Appends seg to the curve with a new id record.
  void AddSeg(NurbsCurve<double>& cur, BaseSegment<double>* seg, OSegType type, int loop, int pos);
  // Appends every chunk of the corner's shared edge (or its own segment copy without one).
  void AddAllChunks(NurbsCurve<double>& cur, SPnt* c, int loop);
  void AddChunks(NurbsCurve<double>& cur, Container<BaseSegment<double>>& chunks, int loop, int pos);
  // The loop written back unmoved: every corner's chunks, so the face keeps its place.
  void AllocUnmovedLoop(Remap<double>& remap, int loop);
  // Marks the curve closed and moves its new points into the target store.
  void FinishCurve(NurbsCurve<double>& cur, Remap<double>& remap);
};

class ONurb : public OPol {
 public:
  SPointer<CutSurface<double>> cutter;
  DynamicGrid<SObject<NurbsSurface<double>>> grid;

  ONurb(SPol& owner, double tol);
  ~ONurb() override = default;

  void CutSharedEdges(double tol) override;
  void Divide(Remap<double>& remap, double tol) override;
  bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                   BaseSegment<double> const& segment) override;
  void DrawExclude(Polys& out) override;
  void ConnectDivNSur(Points<double>& points);

 private:
  NurbsSurface<double>* Surface() const;
};
