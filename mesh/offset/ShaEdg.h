#pragma once
// The shared-edge record of one offset-mesh edge: the points where offset lines of either side
// cross the edge (cuts with the sources that made them) and, once every cut is known, the edge
// split at them into chunks over the output point store. Both sides build their boundaries from
// the same chunks, so neighbouring surfaces meet at the very same points.

#include "foundation/containers/Container.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/UniCut.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/OffsetSegCS.h"
#include "geometry/curves/SrcObj.h"

class SEdg;
class SPnt;
template <class T>
class Remap;

class ShaEdg {
 public:
  SEdg const* edge;  // the owner
  SObject<BaseSegment<double>> segment;  // runs in the edge's direction
  Container<UniCut<double>> cuts;
  Container<BaseSegment<double>> chunks;

  explicit ShaEdg(SEdg const& owner);
  ShaEdg(const ShaEdg&) = delete;
  ShaEdg& operator=(const ShaEdg&) = delete;
  virtual ~ShaEdg() = default;

  // Records that source's offset line crosses the edge where the corner's own segment has
  // parameter t; empty when the point is an end of the edge or the source cut there already.
  SSlave<UniCut<double>> AddUniCutT(double t, SrcObj const& source, SPnt const* corner, double tol);
  int CheckOrder(SPnt const* corner) const;
  int CheckOrder(int a, int b) const;
  int CalcCutIOriented(int i, int a, int b) const;
  int FindOrientedCutI(SrcObj const& source, int a, int b) const;
  void SplitToChunkAndRemapPnts(Remap<double>& remap, double tol);
  // Cut i as a parameter of the corner's own segment; the caller owns it (null when i or the
  // corner does not fit).
  UniCut<double>* ExportUniCutOrient(int i, SPnt const* corner) const;

  // ---- chunks for one side: edge order on side 0, reversed pieces in reverse order on side 1 ----
  void ExportAllBaseChunks(Container<BaseSegment<double>>& out, SPnt const* corner) const;
  void ExportStartPartBaseChunk(Container<BaseSegment<double>>& out, OffsetSegCS<double> const& oseg,
                                SPnt const* corner) const;
  void ExportEndPartBaseChunk(Container<BaseSegment<double>>& out, OffsetSegCS<double> const& oseg,
                              SPnt const* corner) const;
  void ExportMidPartsBaseChunks(Container<BaseSegment<double>>& out, OffsetSegCS<double> const& oseg,
                                SPnt const* corner) const;

 private:
  // The index of the cut in the sorted list with exactly the linked cut's t; -1 when absent.
  int FindCutI(SSlave<UniCut<double>> const& link) const;
  // Appends chunks from..to (inclusive, clamped to the list) for the corner's side.
  void ExportRange(Container<BaseSegment<double>>& out, int side, int from, int to) const;
  Vec3<double> CalcCutPnt(double t) const;
};
