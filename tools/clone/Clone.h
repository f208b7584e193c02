#pragma once
// Clone: the older copy operations. Over the element store it was built on it writes copies of
// a source along a vector, in a grid, sprayed over a disc or a picked surface, around an axis,
// along a rail curve, and as a mirror image. The source is the store's own geometry (a scene
// copy) or, when a library type is chosen, the library's current file. Spacing mode 0 takes the
// given length as the step, 1 fits the copies into it; any other mode places nothing.

#include <cstdint>

#include "document/GObj.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "geometry/pick/GeomPick.h"
#include "math/CSys.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

class BShapeLibrary;
class Cur;
class Hnd;
class Shape;
class Ucs;
class Viewport;

class Clone : public GObj {
 public:
  BShapeLibrary* library = nullptr;  // not owned; null: the source is the store's geometry
  int32_t areaMode = -1;             // the spray area the triangles were built for; -1 none
  SObject<GeomPick<double>> surfPick;
  DynamicArray<Vec3<int>> triangles;  // in the point numbering of the spray's host object
  DynamicArray<double> cumulAreas;    // entry k: the area of triangles 0..k

  explicit Clone(Elements& store);
  Clone(const Clone&) = delete;
  Clone& operator=(const Clone&) = delete;
  ~Clone() override;

  void ResetGeom() override;

  // Width, depth and height of the source: the library shape's stored size, else the box of the
  // store's points measured in cs; zero when there is neither.
  Vec3<double> GetObjDimensions(const CSys<double>& cs);
  // One scene copy moved by the offset, or carried from the frame src to the frame dst.
  void CloneSceneObj(double dx, double dy, double dz);
  void CloneSceneObj(const CSys<double>& dst, const CSys<double>& src);
  // One copy of the library's current shape placed by cs; turned lays its depth along cs's X.
  void _CloneLibObj(const CSys<double>& cs, bool turned, const Vec2<double>& pivot);

  void CloneVector(const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise, int count, int mode,
                   const Vec2<double>& pivot, const CSys<double>& cs);
  // False (gap untouched) when a handle is empty or the mode is neither 0 nor 1.
  bool GetVectorGap(double& gap, const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise, int count,
                    int mode, const CSys<double>& cs);
  bool SetVectorGap(Vec3<double>& out, const SObject<Hnd>& first, const SObject<Hnd>& second, bool depthWise,
                    double gap, int count, int mode, const CSys<double>& cs);

  void Array(const Vec3<double>& size, const Vec2<double>& drift, int countX, int countY, int countZ, int mode,
             const CSys<double>& cs);
  bool GetArrayGap(Vec3<double>& gap, const Vec3<double>& size, int countX, int countY, int countZ, int mode,
                   const CSys<double>& cs);
  bool SetArrayGap(Vec3<double>& size, const Vec3<double>& gap, int countX, int countY, int countZ, int mode,
                   const CSys<double>& cs);

  // area: 0 a disc about centre in the work plane, 1 the picked polygon, 2 it and every polygon
  // connected to it.
  void Spray(const Vec3<double>& centre, double radius, bool byDensity, int count, bool randomRotation,
             bool randomScale, double minScale, double maxScale, int area, GObj& host, const Ucs& ucs);
  void UpdateCloneSurf(int area, GObj& host, const Ucs& ucs);

  void RadialClone(double radius, double angle, double height, bool grow, double endRadius, double endScale,
                   int count, int mode, const Vec2<double>& pivot, const CSys<double>& cs);

  // A scene source is removed before every copy is written.
  void Rail(const Cur& rail, const Vec3<double>& source, const Vec2<double>& pivot, const Vec3<double>& start,
            bool align, int count, const Viewport& viewport);
  // The store's points where the first rail copy would put them; the rail's pick is not read.
  void RailObjPnts(VectorArray<Vec3<double>, double>& out, const Vec3<double>& source, const Vec3<double>& start,
                   bool align, const Cur& rail, const CurPick<double>& pick, const Viewport& viewport);

  // Writes the image of the store's geometry in the plane through p0 and p1 upright on the work
  // plane; nothing (false) when the two points give no plane. The source stays.
  bool Mirror(const Vec3<double>& p0, const Vec3<double>& p1, const Ucs& ucs);

 private:
  // The library's current shape, or null. fromLibrary tells whether a library type is chosen, so
  // that a null shape then means "place nothing" rather than "copy the scene".
  Shape* SourceShape(bool& fromLibrary);
};
