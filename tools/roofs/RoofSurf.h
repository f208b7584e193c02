#pragma once
// The roof slope solver's graph over one closed footprint loop: a face per footprint segment
// (RoofSurf), the lines where two faces meet (RoofSlope), the points where they start and end
// (RoofPnt) and links that join coplanar faces (RoofConnect). The caller owns the face, slope and
// point lists; every other reference is a slave that reads empty once its target is gone.
//
// Frame: 2D position (I·(p − O), J·(p − O)), anticlockwise from I towards J, height along K.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "math/BRay.h"
#include "math/CSys.h"
#include "math/Vec.h"

template <class T>
class Points;
class Polys;
class FSurf;
class RoofSlope;
class RoofPnt;
class RoofConnect;

// The 2D position of p in the work frame.
Vec2<double> RoofPos2D(CSys<double> const& frame, Vec3<double> const& p);

// A face's eave line in 2D about a local origin: n·q = c + t for a point q of the face at eave
// offset t; d runs along the eave, n is the unit inward normal (both zero for a degenerate face).
struct RoofEaveLine {
  Vec2<double> d, n;
  double c = 0;
};

class RoofSurf;
RoofEaveLine RoofEaveLineOf(RoofSurf const& f, CSys<double> const& frame, Vec2<double> const& origin = {});

class RoofSurf {
 public:
  SMaster<RoofSurf> thisSM;
  bool exported = false;
  int index = 0;
  SObject<BaseSegment<double>> seg;  // runs anticlockwise
  BRay<double> plane;                // origin: start of seg; dir: unit normal (zero when degenerate)
  Vec3<double> rise;
  Container<SSlave<RoofSlope>> leftSlopes;
  Container<SSlave<RoofSlope>> rightSlopes;
  SSlave<RoofConnect> leftConnect;
  SSlave<RoofConnect> rightConnect;

  RoofSurf(int index, BaseSegment<double> const& segment, double slope, e_Orient orient, Vec3<double> const& up);
  RoofSurf(RoofSurf const&) = delete;
  RoofSurf& operator=(RoofSurf const&) = delete;

  virtual bool IsThisSM() const;
  virtual SMaster<RoofSurf> const* ThisSMC() const;
  virtual SSlave<RoofSurf> const* ThisSLC() const;
  virtual SMaster<RoofSurf>* ThisSM();
  virtual SSlave<RoofSurf>* ThisSL();
  virtual ~RoofSurf();

  static bool RoofSurfIsEqual(SSlave<RoofSurf> const& a, SSlave<RoofSurf> const& b);
  SSlave<RoofSlope> CalcLeftOpenSlope() const;
  SSlave<RoofSlope> CalcRightOpenSlope() const;
  // Writes this face and the coplanar faces linked to it as flat surfaces into mesh.
  void ExportSurface(Polys& mesh, Vec3<double> const& up);

  // Roofs the outer loop of footprint: faces, corner slopes, at most maxIter elimination steps,
  // point indices, export. False when the loop cannot be roofed: the mesh is then unchanged, and
  // why, when given, gets the roof error's reason (null after a roof). steps, when given, gets
  // the number of elimination steps taken.
  static bool SolveLoop(Polys& mesh, FSurf const& footprint, double slope, int maxIter, double tol,
                        CSys<double> const& frame, int* steps = nullptr, const char** why = nullptr);
};

class RoofSlope {
 public:
  SMaster<RoofSlope> thisSM;
  int index = 0;
  int kind = 0;  // 0 rising, 1 falling, 2 level
  SSlave<RoofSurf> leftSurf;
  SSlave<RoofSurf> rightSurf;
  BRay2<double> ray2D;
  SSlave<RoofPnt> startPnt;
  SSlave<RoofPnt> endPnt;
  // The elimination's wavefront: the open slopes before and after this one along the shrinking
  // outline (empty before the first step and once the slope is closed).
  SSlave<RoofSlope> frontPrev;
  SSlave<RoofSlope> frontNext;

  // Corner slope where left's segment ends and right's begins; appends its start point to points.
  RoofSlope(int index, Container<RoofPnt>& points, RoofSurf& left, RoofSurf& right, CSys<double> const& frame);
  // Interior slope from start between the slopes s1 (anticlockwise side) and s2.
  RoofSlope(int index, SSlave<RoofPnt>& start, RoofSlope& s1, RoofSlope& s2, RoofSurf& left, RoofSurf& right,
            CSys<double> const& frame, double tol);
  RoofSlope(RoofSlope const&) = delete;
  RoofSlope& operator=(RoofSlope const&) = delete;

  virtual bool IsThisSM() const;
  virtual SMaster<RoofSlope> const* ThisSMC() const;
  virtual SSlave<RoofSlope> const* ThisSLC() const;
  virtual SMaster<RoofSlope>* ThisSM();
  virtual SSlave<RoofSlope>* ThisSL();
  virtual ~RoofSlope();

  bool IsClosed() const { return bool(endPnt); }
  SSlave<RoofSurf> CalcPntSurfCw(SSlave<RoofPnt> const& p) const;
  SSlave<RoofSurf> CalcPntSurfAcw(SSlave<RoofPnt> const& p) const;
  SSlave<RoofSlope> FindLastSlopeFwd() const;
  bool IsInBranchFwd(SSlave<RoofSlope> const& u) const;
  // Parameter of q along ray2D (0 for a zero direction).
  double CalcParam(Vec2<double> const& q) const;

  // One step of the elimination: the lowest event of the shrinking outline (slope-list order
  // breaking ties), all events at one point and height taken as one. True when the graph changed.
  static bool Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& points, Points<double>& store,
                        CSys<double> const& frame, double tol);
  // Up to maxIter steps as Eliminate takes them, with what a step learns of the outline kept for
  // the next; answers the steps that changed the graph, stopped set when a step found no event.
  static int EliminateSteps(Container<RoofSlope>& slopes, Container<RoofPnt>& points, CSys<double> const& frame,
                            double tol, int maxIter, bool& stopped);
  static bool EliminateLeftRight(SSlave<RoofPnt>& p, SSlave<RoofSlope> l, SSlave<RoofSlope> r,
                                 Container<RoofSlope>& slopes, Container<RoofPnt>& points, CSys<double> const& frame,
                                 double tol);
  static bool CalcIntersectPnt(Vec3<double>& x, Vec2<double>& x2D, SSlave<RoofSlope> a, SSlave<RoofSlope> b,
                               CSys<double> const& frame, double tol);
  bool IsPntTouchingInside(SSlave<RoofPnt> const& p, double tol) const;
  bool IsPntTouchingInside(SSlave<RoofPnt> const& p, Vec2<double> const& v, double tol) const;
  bool IsRayIntersectingInside(double len, SSlave<RoofSlope> const& u, double tol) const;

 private:
  RoofSlope() : thisSM(this) {}
  friend class RoofFront;
};

class RoofPnt {
 public:
  SMaster<RoofPnt> thisSM;
  Vec3<double> pnt;
  Vec2<double> pnt2D;
  int pntI = -1;
  Container<SSlave<RoofSlope>> slopes;  // anticlockwise
  Container<RoofConnect> connects;      // owned
  double time = 0;                      // eave offset at which the outline reaches this point

  RoofPnt(Vec3<double> const& pnt, Vec2<double> const& pnt2D, int pntI, RoofSlope& slope);
  RoofPnt(RoofPnt const&) = delete;
  RoofPnt& operator=(RoofPnt const&) = delete;

  virtual bool IsThisSM() const;
  virtual SMaster<RoofPnt> const* ThisSMC() const;
  virtual SSlave<RoofPnt> const* ThisSLC() const;
  virtual SMaster<RoofPnt>* ThisSM();
  virtual SSlave<RoofPnt>* ThisSL();
  virtual ~RoofPnt();

  void ConnectStartPntSlope(SSlave<RoofSlope>& s);
  void ConnectEndPntSlope(SSlave<RoofSlope>& s);
  void ConnectEndPntSlopeAcw(SSlave<RoofSlope>& a, SSlave<RoofSlope>& b);
  void ConnectEndPntSlopeCw(SSlave<RoofSlope>& a, SSlave<RoofSlope>& b);
  void ConnectStartPntSlopefAcw(RoofSurf& fa, RoofSurf& fb, RoofSlope& s);
  void RefreshParallel(double tol);
  bool CalcOpenEdges(SSlave<RoofSlope>& l, SSlave<RoofSlope>& r) const;
  int CalcFwdSlopeCount() const;
  SSlave<RoofSlope> FindSlopeFwd() const;
  // Position of s in slopes by identity, -1 when absent.
  int FindSlope(RoofSlope const* s) const;

  static void DestroyPathFwd(SSlave<RoofPnt> p, bool deletePoint, Container<RoofSlope>& slopes,
                             Container<RoofPnt>& points);
  static void MergeTwoPntAcw(SSlave<RoofPnt> a, SSlave<RoofPnt> b, SSlave<RoofSurf> f);
  // A point made by an event: no index yet, no slopes.
  static RoofPnt* NewEmpty(Vec3<double> const& pnt, Vec2<double> const& pnt2D);

 private:
  RoofPnt() : thisSM(this) {}
};

class RoofConnect {
 public:
  SMaster<RoofConnect> thisSM;
  SSlave<RoofSurf> leftSurf;
  SSlave<RoofSurf> rightSurf;

  RoofConnect(SSlave<RoofSurf>& left, SSlave<RoofSurf>& right);
  RoofConnect(RoofConnect const&) = delete;
  RoofConnect& operator=(RoofConnect const&) = delete;

  virtual bool IsThisSM() const;
  virtual SMaster<RoofConnect> const* ThisSMC() const;
  virtual SSlave<RoofConnect> const* ThisSLC() const;
  virtual SMaster<RoofConnect>* ThisSM();
  virtual SSlave<RoofConnect>* ThisSL();
  virtual ~RoofConnect();
};
