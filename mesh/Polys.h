#pragma once
// Polys: the working mesh of every tool that handles faces: polygons, face and NURBS surfaces and
// shape instances over one point store, with named UV maps and the point-to-polygon and
// point-to-surface topology. Filled from its owner element store or by the append operations,
// changed by the mesh algorithms, written back through the owner store's writers.
//
// Null polygon and surface slots live only between a nulling step and the compaction that
// follows it. A UV map may hold fewer lists than there are polygons (polygons appended without
// UV); the operations that append lists pad the maps first, so lists always land on their own
// polygons.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Surf.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "math/Interval1D.h"
#include "mesh/Material.h"
#include "mesh/Pol.h"
#include "mesh/PolTopo.h"
#include "mesh/SurfTopo.h"
#include "mesh/UVMap.h"
#include "nurbs/Points.h"
#include "tools/library/ShpInst.h"

class Elements;
class Viewport;

class Polys {
 public:
  Elements& elems;                  // the owner store; not owned, shared by copies
  Container<Pol> pols;
  Container<Surf> surfs;            // face and NURBS surfaces
  Container<ShpInst> insts;
  UVMaps uvMaps;                    // per map one list per polygon slot
  Points<double> pnts;              // indexed by every polygon, surface and UV record here
  PolTopo<double, Pol> topoPol;     // bound to pols and pnts
  SurfTopo<double, Surf, BaseSegment<double>> topoSurf;  // bound to surfs and pnts

  explicit Polys(Elements& owner);
  // Reads the owner's faces, surfaces and instances as flagged; never its UV maps.
  Polys(Elements& owner, bool faces, bool surfaces, bool instances);
  // A copy of other's points, polygons and UV maps over the same owner, mapped from cs to world
  // when cs is given.
  Polys(Polys const& other, bool unlink, CSys<double> const* cs);
  Polys(Polys const&) = delete;
  Polys& operator=(Polys const&) = delete;
  virtual ~Polys();

  // ---- copy and emptying ----
  // Points, polygons and UV maps become copies of other's; null polygon slots of other are left
  // out, with the same slots of every map. Surfaces, instances and topology stay.
  void Copy(Polys const& other, bool unlink);
  void Reset();
  void ResetTopo();
  void ResetNurbs();

  // ---- reading and appending (no topology is touched) ----
  void AddFromElem(bool uv, bool faces, bool surfaces, bool instances);
  bool AddPol(Pol const& pol, int step);
  bool AddPol(DynamicArray<int> const& list, int step);
  bool AddPol(int const* list, int n, int step);
  bool AddPol(Points<double> const& src, DynamicArray<int> const& list, int step);
  void AddPolysNurbsUV(Polys const& other, bool withPols, bool withSurfs, bool withInsts);
  void AddPolysEqualPntsUV(Polys const& other);
  void AddPolysEqualPntsUV(Polys const& other, DynamicArray<int> const& list);

  // ---- exporting ----
  void ExportElemPolys(DynamicArray<int>& out, DynamicArray<int> const& list) const;
  void ExportSelSurfI(DynamicArray<int>& out) const;
  void ExportPolysUVslow(Polys& out, DynamicArray<int>& list) const;
  void ExportSurfOnCS(Polys& out, CSys<double> const& cs, double tol) const;

  // ---- attributes, links and materials ----
  void ClearElem();
  void ClearElemPol();
  void SetSketchColor(int colour);
  void RemapMat(Interval1D range, Container<CMaterial> const& materials);
  void RemapPnt(Points<double> const& src);

  // ---- planar forms and boxes ----
  void Reset2D();
  void AllocMissing2D();
  void RefreshBB();
  void CalcBox(BBox<double>& box) const;
  void CalcBoxPrecise(BBox<double>& box) const;
  void CalcBoxCS(BBox<double>& box, CSys<double> const& cs) const;

  // ---- null slots and compaction ----
  void SetPolNull(DynamicArray<int> const& list);
  bool ShrinkPolNull();
  int ShrinkNull();
  int FixPOlygons();

  // ---- transforms ----
  // Points from cs to world; planar forms dropped, boxes and surfaces refreshed; instances stay.
  void TransfCStoWORLD(CSys<double> const& cs);

  // ---- orientation (PolysAlign.cpp) ----
  // Turns polygon pol to face n, its UV lists and point-to-polygon entries kept in step.
  void AlignPolygonUV(int pol, Vec3<double> const& n);

  // ---- drawing and logging ----
  void Draw(Viewport& vp, e_Col colour, CSys<double> const* cs) const;
  // Diagnostic hook: hands every polygon and surface to its log operation; nothing is written.
  void Log(char const* title);

 private:
  void AppendPnts(Points<double> const& other);
};
