#pragma once
// The offset mesh of the edge offset and round tools: the picked mesh edges (SEdg), the
// surfaces that meet them (SPol) and the corners of those surfaces (SPnt), linked so that every
// edge knows the corners on its two sides and the corners around a mesh vertex form a ring.
// Every record carries its own master; all links between records are slaves that read empty
// once their object is gone. Built by SMesh.cpp, driven end to end by SMeshRun.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "foundation/containers/SPointer.h"
#include "geometry/IhIslandView.h"
#include "geometry/TopoRecords.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/OffsetSegCS.h"
#include "math/BRay.h"
#include "mesh/offset/HndParam.h"
#include "mesh/offset/OPol.h"
#include "mesh/offset/RoundCorn.h"
#include "mesh/offset/RoundEdg.h"
#include "mesh/offset/ShaEdg.h"

class Curs;
class Polys;
class Surf;
class SEdg;
class SPnt;
class SPol;
class ec_RoundMode;

// The two ends of an edge: the start corner and the end corner. Its own type, so that a corner
// asked for by end and one asked for by point index are told apart.
enum e_EdgEnd : int32_t { kEdgStart = 0, kEdgEnd = 1 };

// Sides of an edge loop an offset can take; -1 while undecided.
using e_Bound = int32_t;
// 0: each loop offsets on one side, chosen by the sign of the distance; any other value: both.
using OffsetMode = int32_t;

class SPnt {
 public:
  SMaster<SPnt> self;
  SSlave<SPol> pol;
  IhPntI at;  // loop, and position in it (also the index of the segment copy starting here)
  SSlave<SEdg> edg;
  int32_t side = -1;
  SSlave<SPnt> next;  // the neighbour surface's corner across the incoming edge
  SSlave<SPnt> prev;  // the neighbour surface's corner across the outgoing edge
  double angle = 0;
  Index index;
  int32_t loop = -1;
  SPointer<NOffsetParam<double>> offset;
  SSlave<RoundCorn> corner;

  SPnt(SSlave<SPol>& owner, IhPntI const& position);
  SPnt(const SPnt&) = delete;
  SPnt& operator=(const SPnt&) = delete;
  virtual ~SPnt() = default;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<SPnt>* ThisSMC() const { return &self; }
  virtual const SSlave<SPnt>* ThisSLC() const { return &self; }
  virtual SMaster<SPnt>* ThisSM() { return &self; }
  virtual SSlave<SPnt>* ThisSL() { return &self; }

  // Links a's next to b and b's prev to a; false when either slot is taken.
  static bool Connect(SPnt& a, SPnt& b);
  NOffsetParam<double>& GetParamDEFER();
  // The segment copy that starts at this corner (null for an empty slot) and its first point.
  BaseSegment<double>* OwnSeg() const;
  int PntI() const;

  // ---- the ring around the vertex ----
  void AllocSEdgACW();
  bool IsSPntInner() const;
  void ExportInnerEdgsAcw(DynamicArray<SEdg*>& out) const;

  // ---- walking and parameters (SMeshRun.cpp) ----
  // Replaces the offset parameter: a face's distance, a NURBS surface's parameter (given, or at
  // arc length distance across the surface).
  void InitializeOffsetParam(double distance, double const* parameter, double precision);
  SPnt* NextLoopSPntMP();
  SPnt* PrevLoopSPntMP();
  double AngleAcwLoop(SPnt* p);
};

class SEdg {
 public:
  SMaster<SEdg> self;
  bool selected = false;
  SObject<BaseSegment<double>> segment;
  SSlave<SPol> pol[2];    // side 0 runs along the segment, side 1 against it
  SSlave<SPnt> spnt[2];   // by e_EdgEnd: side 0's corner at the first point, side 1's at the last
  SObject<HndParam> param;
  SObject<ShaEdg> shared;
  SObject<RoundEdg> round;

  // Both take over seg; the second also the handle parameter (may be null).
  explicit SEdg(BaseSegment<double>* seg);
  SEdg(BaseSegment<double>* seg, HndParam* hnd, bool sel);
  SEdg(const SEdg&) = delete;
  SEdg& operator=(const SEdg&) = delete;
  virtual ~SEdg();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<SEdg>* ThisSMC() const { return &self; }
  virtual const SSlave<SEdg>* ThisSLC() const { return &self; }
  virtual SMaster<SEdg>* ThisSM() { return &self; }
  virtual SSlave<SEdg>* ThisSL() { return &self; }

  void CreateIncidSPolys(Container<SPol>& pols, DynamicArray<int>& map, Polys& polys, BaseSegment<double> const& seg);
  void IniSPol(Container<SPol>& pols, DynamicArray<int>& map, Polys& polys, SSlave<SEdg>& me,
               BaseSegment<double> const& seg);
  // Same point indices as the edge's segment, in either order.
  bool IsEdgPnt(BaseSegment<double> const& seg) const;

  // ---- corners by the point they stand at ----
  bool IsStartSPnt(int p) const;
  bool IsEndSPnt(int p) const;
  bool IsSPnt(int p) const { return IsStartSPnt(p) || IsEndSPnt(p); }
  bool IsSPnt(e_EdgEnd e) const { return SPntP(e) != nullptr; }
  bool IsSpnt(SPnt const* c) const { return c && IsSPnt(c->PntI()); }
  SPnt const* SPntC(int p) const;
  SPnt* SPntM(int p);
  SPnt const* SPntP(e_EdgEnd e) const;
  SPnt* SPntMP(e_EdgEnd e);
  SPnt const* SPntP(SPnt const* c) const;
  SPnt* SPntMP(SPnt const* c);
  // The handle value, 0 without a handle parameter.
  double HndVal() const { return param.object ? param.object->val : 0.0; }
  // Picked, with a shadow and a radius: the one test of the mesh kernel, strips and corners.
  bool IsRounded() const { return selected && shared.object && HndVal() > 1e-10; }

  // Round parameters of both corners (SMeshRun.cpp).
  void InitializeOffsetParams(ec_RoundMode const& mode, double tol);
};

class SPol {
 public:
  SMaster<SPol> self;
  Surf* surf = nullptr;  // the source surface; not owned
  Container<DynamicArray<int>> edgeMap;
  Container<Container<SPnt>> loops;
  Container<Container<BaseSegment<double>>> segs;
  SObject<OPol> opol;

  explicit SPol(Surf* source);
  SPol(const SPol&) = delete;
  SPol& operator=(const SPol&) = delete;
  virtual ~SPol();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<SPol>* ThisSMC() const { return &self; }
  virtual const SSlave<SPol>* ThisSLC() const { return &self; }
  virtual SMaster<SPol>* ThisSM() { return &self; }
  virtual SSlave<SPol>* ThisSL() { return &self; }

  void AllocSPolSPnt(SSlave<SPol>& me);
  void AllocAcwAngles();
  void AllocSpolSEdg(SSlave<SPol>& me, SSlave<SEdg>& edge, SIEO& at, BaseSegment<double> const& seg,
                     Polys const& polys);
  SPnt* NextSPnt(IhPntI const& at, bool skip) const;
  SPnt* PrevSPnt(IhPntI const& at, bool skip) const;
  bool CalculatePlane(BRay<double>& plane) const;
  SPnt* At(IhPntI const& at) const;
  BaseSegment<double>* SegAt(IhPntI const& at) const;
};

class SMesh {
 public:
  Curs* curves = nullptr;  // the document object's curve set; not read here
  Polys* polys = nullptr;
  Container<SPol> pols;
  Container<SEdg> edgs;

  SMesh() = default;
  explicit SMesh(Polys& source) : polys(&source) {}
  SMesh(const SMesh&) = delete;
  SMesh& operator=(const SMesh&) = delete;
  virtual ~SMesh();

  // Takes over the usable handle parameters (their slots are cleared); touched receives the
  // source surfaces that became SPols, ascending.
  void AllocFromEdges(DynamicArray<int>& touched, Container<HndParam>& params);

  // ---- edge loops and runs (SMeshRun.cpp) ----
  void CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_Bound>& bounds);
  void Offset(Polys& out, OffsetMode mode, double precision, double tol);
  // Trims the surfaces around the picked edges by the round widths, builds a strip along every
  // rounded edge and a corner blend where rounded edges end, and writes the trimmed surfaces,
  // the strips and the corners in that order; segs is emptied.
  void Round(Polys& out, ec_RoundMode const& mode, Container<NurbsSegment<double>>& segs, double tol);

 private:
  // Steps shared by Offset and Round: the offset polygons made, cut, the shared edges split and
  // the polygons divided.
  void RunOffsetPolygons(Remap<double>& remap, double tol);
};
