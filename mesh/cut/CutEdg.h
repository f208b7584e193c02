#pragma once
// CutEdg: a polygon mesh that records a cut: the cut points where something crosses its
// polygons, where each lies (on which polygon edge and at which parameter, or inside which
// polygon) and the straight cut edges joining them. Two meshes cut against each other record
// every cut edge at the same index in both, so edge k of one and edge k of the other are one
// segment; that pairing joins their pieces later without gaps.
//
// Edge points are one index space: the mesh's own points (below the count taken at the last
// reset), then the cut points in order of creation. Cut points never enter the point store
// while the cut is built.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "math/BBtree.h"
#include "math/VectorArray.h"
#include "mesh/Polys.h"
#include "mesh/ops/PolCut.h"

// A placement of an edge point on a polygon: on edge edg at t, or inside (edg and t -1).
struct st_POLEDGPARAM {
  int32_t pol = -1;
  int32_t edg = -1;
  double t = -1;
};

// A cut edge ending at a point: end 0 the edge's first point, 1 its second.
struct EDGPNTI {
  int32_t edg = -1;
  int32_t end = -1;
};

class CutEdg : public Polys {
 public:
  VectorArray<Vec3<double>, double> edgPnts;
  DynamicArray2D<st_POLEDGPARAM, 1, 4> pntPolEdg;
  DynamicArray2D<EDGPNTI, 1, 4> pntEdgs;
  DynamicArray<int> edgPnt0;
  DynamicArray<int> edgPnt1;
  DynamicArray2D<int, 1, 16> polEdgPnts;
  DynamicArray2D<int, 1, 16> polInPnts;
  DynamicArray<bool> polCut;

  explicit CutEdg(Elements& store);
  // planar false: the polygons' planar forms are left to be built where they are needed.
  CutEdg(Polys const& src, bool unlink, CSys<double>* cs, bool planar = true);
  CutEdg(CutEdg const&) = delete;
  CutEdg& operator=(CutEdg const&) = delete;
  ~CutEdg() override = default;

  int MeshPntCount() const { return nMesh; }
  int EdgCount() const { return edgPnt0.count; }

  // ---- records ----
  void ReAllocEdgesMem();
  void add_pntpoledgt(int pol, int point, int edge, double t);
  void remove_pntpoledgt(int point);
  // Mesh points are never modified.
  void modifyExistingEdgPnt(int point, int newPoint, st_POLEDGPARAM* placement);
  int addEdge(int pol, PNTEDGPARAMPARAM& s, PNTEDGPARAMPARAM& e);
  bool edgeAlreadyExist(int p, int q) const;
  int findEquivalentEdgePnt(CutEdg const& other, int p) const;
  int findPntInsidePol_threshold(int pol, Vec3<double> const& pos, double tol) const;
  int findConnectionPntOnPolygonEdges(int pol, Vec3<double> const& pos, double tol) const;

  // ---- cutting ----
  static void fixEdgeCuts(Pol* pol, DynamicArray<PNTEDGPARAMPARAM>& cuts, double tol);
  void cutPolygonWithEdge(int pol, CutEdg* partner, int partnerPol, PNTEDGPARAMPARAM& s, PNTEDGPARAMPARAM& e,
                          double tol);
  void solveCutEdgBasePol_FindExisting(int pol, CutEdg& partner, int partnerPol, PNTEDGPARAMPARAM& r,
                                       PNTEDGPARAMPARAM& c);
  static void cutBwithAPolygon3D(int polB, int polA, CutEdg& b, CutEdg& a, double tol);
  void cutPolysWithPolygon(DynamicArray<int>& pols, CutEdg& a, int polA, double tol);
  void CUT_A_B(CutEdg& b, BBtree<Pol>& treeB, double tol);

  // ---- splitting and classifying (CutEdgSplit.cpp) ----
  // out: every edge point under its own index and the faces of every touched polygon; split
  // gets the touched polygons' indices.
  void splitPolysUV(DynamicArray<int>& split, Polys& out, bool fix, double tol);
  // One piece per part of the split mesh that the cut edges bound, with its cut edges (each once)
  // and the corner points at which no cut edge ends. Without ownPoints a piece holds no points: its
  // polygons read split's, which must outlive them.
  void explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& boundary,
                         Container<DynamicArray<int>>& edges, Polys& split, bool ownPoints = true);
  bool isExplodedPolys_SinglePiece(Container<Polys>& pieces, DynamicArray<int>& firstEdges);
  // 2 inside the other mesh, 3 on its face facing the same way, 4 outside (also when no cut edge
  // of the piece reaches a face of it), 5 on its face facing the other way.
  static int booleanAB(Polys& piece, Polys& otherSplit, DynamicArray<int>& edges, CutEdg& own, CutEdg& other);
  // The same answer for a piece without points of its own, whose lists index at; the piece's point
  // table is not built.
  static int booleanAB(Polys& piece, Points<double> const& at, Polys& otherSplit, DynamicArray<int>& edges,
                       CutEdg& own, CutEdg& other);
  // The untouched polygons connected to the points; their cut flags mark them gathered.
  void ExportConnectedPolys_cumulative(DynamicArray<int>& list, int const* points, int n);
  void UnifyPointsAobj_withBobj(CutEdg& other, Polys& mesh);
  static void copySharedPntID(CutEdg& a, int* dst, CutEdg& b, int const* src);

  // The placement of point on polygon pol, or null.
  const st_POLEDGPARAM* Placement(int point, int pol) const;
  // The position of point in polygon pol's loop, -1 when it is not a corner there.
  int CornerPos(int point, int pol) const;

 private:
  int nMesh = 0;
  // During CUT_A_B neither the points nor the polygons change: each polygon's normal is computed
  // at its first use and kept until the cut ends.
  bool cutting = false;
  DynamicArray<Vec3<double>> cutNormals;
  DynamicArray<char> cutNormalKnown;
  // Buffers reused from call to call of the cut: capacity kept, contents reset at each use.
  DynamicArray<PNTEDGPARAMPARAM> edgeCuts, edgeCutMates, planeCuts;
  DynamicArray<SIEP> edgeIncid;
  DynamicArray<int> pntIncid;
  DynamicArray<PntPosT<double>> solveCand;
  DynamicArray<int> solveEdges, solveMulti, solveAdj, solveNear;
  int solveAdjPol = -1;  // whose neighbours solveAdj holds, during the cut
  // Points gathered by the current ExportConnectedPolys_cumulative call carry its stamp.
  DynamicArray<int> gatherMark;
  int gatherStamp = 0;
  Vec3<double> CutPolNormal(int pol);
  void AllocTopo();
};
