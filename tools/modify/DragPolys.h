#pragma once
// The polygons and surfaces a Drag & Weight press picked, as dragged copies on the set's own
// point store: vertices, edges and faces of polygons, control points, edge points and inner
// points of flat and NURBS surfaces follow the drag handle (or NURBS weights change); the set
// draws what moves against the sources and finally takes their place in the host's mesh.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/TopoRecords.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/SurfKnotFnc.h"
#include "math/PAxis.h"
#include "math/Vec.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"

class Elements;
class Viewport;
template <class T>
class Remap;

// The set deletes its polygons as DragPols: Pol has no virtual destructor.
class DragPol : public Pol {
 public:
  const Pol* source;  // not owned
  Container<PolPick<double>> picks;
  DynamicArray<int> dragged;  // positions in the polygon of the points it moved

  DragPol(Remap<double>& remap, const Pol& source);
  ~DragPol();
  void DragPos(Points<double>& store, const PolPick<double>& pick, const Vec3<double>& position, e_PAxis axis,
               bool dual);
  void Draw(Viewport& vp) const;
};

class DragFSurf : public FSurf {
 public:
  const FSurf* source;
  Container<FSurPick<double>> picks;
  DynamicArray<SIEP> records;  // one per moved control point

  DragFSurf(Remap<double>& remap, const FSurf& source);
  ~DragFSurf() override;
  void DragPos(::Points<double>& store, const FSurPick<double>& pick, const Vec3<double>& position, e_PAxis axis,
               bool dual);
  // Only a control point's weight; kept at or above the smallest drag weight.
  void DragWeight(const FSurPick<double>& pick, double value);
  void Draw(Viewport& vp) const;

 private:
  bool HasEdg(int e) const;
  void Add(const ESurPick<double>& pick, int ih, int edg, int pnt);
};

class DragNSurf : public NSurf {
 public:
  const NSurf* source;
  Container<GSurPick<double>> picks;
  DynamicArray<SIEP> edgeRecords;  // control points moved through an edge
  DynamicArray<GP> gridPoints;     // control points moved directly

  DragNSurf(Remap<double>& remap, const NSurf& source);
  ~DragNSurf() override;
  void DragPos(::Points<double>& store, const GSurPick<double>& pick, const Vec3<double>& position, e_PAxis axis,
               bool dual);
  void DragWeight(const GSurPick<double>& pick, double value);
  void Draw(Viewport& vp) const;
};

class DragPolys : public Polys {
 public:
  Vec3<double> position;
  bool weight;

  DragPolys(Elements& elements, const Polys& polys, const Container<GeomPick<double>>& polygonPicks,
            const Container<GeomPick<double>>& surfacePicks, const Vec3<double>& position, double value,
            e_PAxis axis, bool dual, bool weight);
  ~DragPolys() override;

  DragPol& P(int i) { return static_cast<DragPol&>(*pols.items[i]); }
  const DragPol& P(int i) const { return static_cast<const DragPol&>(*pols.items[i]); }
  void Draw(Viewport& vp) const;
  // The sources leave the host's mesh, then the polygons and the surfaces are written.
  void WriteRemove(Elements& elements);
};
