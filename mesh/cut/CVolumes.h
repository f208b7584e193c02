#pragma once
// CVolumes: the polygon objects of a layer as cut-ready meshes, each with its box tree; answers
// whether a point lies inside an object, where rays meet them, and the real-time boolean of a new
// object with them (which polygons go, which are added). CRay: a ray and its hits.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/BBtree.h"
#include "mesh/cut/CutEdg.h"
#include "mesh/cut/RtBool.h"

class Elements;

class CVolumes {
 public:
  DynamicArray<bool> isVolume;  // per object, when its count matches; recomputed otherwise
  Container<CutEdg> objects;
  Container<BBtree<Pol>> trees;

  CVolumes() = default;
  CVolumes(Elements& store, bool a, bool b);
  CVolumes(CVolumes const&) = delete;
  CVolumes& operator=(CVolumes const&) = delete;

  // One object per group of face elements connected through shared points.
  void AllocVolumesUV(Elements& store, bool readUV);
  // The object's planar forms are built where they are first needed, as the boolean and the point
  // and ray tests do; AllocVolumesUV builds them all.
  void AddObject(Polys const& mesh, bool unlink, int step, CSys<double>* cs);
  void MoveObject(CutEdg* obj, int step);
  void Copy(CVolumes const& other, bool unlink);
  void FreeVolumes();
  void FreeVolumesWithCuts();
  void RefreshBB(int obj);
  void CalcBox(BBox<double>& box) const;
  bool LocateElemPol(int& obj, int& pol, int elemId) const;
  void CalculateVolumes_bool();
  bool IsObjVolume(int obj) const;
  bool CalcPointInside(int obj, Vec3<double> const& p, double tol);
  // ids gets the element ids of the layer's polygons to remove; out the polygons to add,
  // numbered like its point store, which the boolean fills (out starts without points).
  void BooleanRT_UV(Polys& out, DynamicArray<int>* ids, Polys const& object, CSys<double>* cs, e_RTBOOL mode,
                    double tol);

 private:
  // Odd crossings of the segment from p along dir beyond the object's box; ambiguous when a
  // crossing lies within tol of a polygon's boundary.
  bool CountCrossings(int obj, Vec3<double> const& p, Vec3<double> const& dir, double tol, bool& ambiguous);
};

struct RayObjCut {
  int32_t obj = -1;
  int32_t pol = -1;
  int32_t edg = -1;
  double edgT = -1;
  int32_t elem = -1;
  Vec3<double> normal;
  double rayT = 0;

  bool operator>(RayObjCut const& o) const { return rayT > o.rayT; }
};

template <class T>
struct ET {
  int32_t edg = -1;
  T t = 0;
};

class CRay {
 public:
  Vec3<double> origin;
  Vec3<double> direction;
  DynamicArray<RayObjCut> cuts;

  CRay(Vec3<double> const& o, Vec3<double> const& d) : origin(o), direction(d) {}

  int CutRay(int obj, Polys& mesh, double tol);
  int CutRay(CVolumes& volumes, double tol);
  // Both directions; polygons within 0.0001 rad of parallel are passed over.
  int CutAxis(Polys& mesh, double tol);
  bool FindPolEdge(ET<double>& out, int obj, int pol) const;
  bool CalcEdgeNorm(Vec3<double>& out, CVolumes const& volumes, int obj, int pol, int otherPol, CRay const& ray);

 private:
  int Cut(int obj, Polys& mesh, double tol, bool axis);
};
