#pragma once
// _PrimObj: the document object through which the drawing tools and the primitive objects build
// primitive geometry in a local frame (base on z = 0, height along +Z) and write it. It answers
// with the keys and name of GObj. flat tells that its geometry is two-dimensional, so that the
// boolean writer extrudes it through the target's volumes first.
//
// The generators (boxes and pyramids, cylinders, cones and tubes, spheres, arc sections, pipes)
// build polygons with UVs (ec_PolysType 0) or NURBS surfaces (1); any other type builds nothing
// but still sets the sketch colour, which is always the last step. Sizes below kSizeT count as
// zero. Generated points are new points. Polygons carry a fourth identifier (Pol::spare): 1 caps
// and flat faces, 8 smooth walls, 16 an arc section's start face, 32 its end face. With UVs
// active the map is named mapName ("1" when null) and the record's stretch mode is overwritten,
// 1 for the box and 2 for the others, and left so for the caller.
//
// Points are numbered after those already in the store, but the NURBS sphere scales the whole
// store: callers pass a fresh object. The lists keep the orientation the tools expect: the box,
// the pyramid and the polygon sphere face into the body, the cylinder family and the arc section
// (inverted radius >= 0) face out of it.

#include "document/GObj.h"

class ec_PolysType;
class ec_BoxPrim;
class ec_CylPrim;
class ec_TCirMode;
class ec_PipeShape;
class ec_PipePrim;
class NSurf;

class _PrimObj : public GObj {
 public:
  // 1e-5 in single precision, read as a double.
  static constexpr double kSizeT = 9.999999747378752e-6;

  bool flat = false;

  explicit _PrimObj(Elements& store) : GObj(store) {}
  ~_PrimObj() override;

  using GObj::Draw;
  int Mouse(Scene&) override { return 0; }
  bool CalcObjCSys(CSys<double>&) override { return false; }
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }

  // The tools' writer of a primitive: without boolean or with mode 0 the plain write of
  // GObj::WriteLegacy through this object's store; the boolean modes as WriteLegacy's, through
  // this object's store, extruding when flat and merging within 0.001 rad.
  void Draw(bool boolean, e_RTBOOL mode, double curveTolerance, int reduce, GObj* target,
            const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv);

  // Copies curve index of curves, with points of its own in this object's store.
  void AllocSliceCurve(const Curs& curves, int index);

  // ---- box and pyramid: base |sizeX| x |sizeY| centred on the origin ----
  // A zero size builds nothing; flat below kSizeT. Kind 0 a box, any other a pyramid. Negative
  // sizes give the same points, only the UV grids run the other way.
  void AllocBox(const ec_PolysType& type, const ec_BoxPrim& kind, double sizeX, double sizeY, double height,
                int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  void AllocBoxPolys(const ec_BoxPrim& kind, double sizeX, double sizeY, double height, int sketchColor,
                     const char* mapName, st_UV_OPTIONS& uv);
  // Bilinear surfaces; the pyramid's sides collapse onto the apex.
  void AllocBoxNurbs(const ec_BoxPrim& kind, double sizeX, double sizeY, double height, int sketchColor);

  // ---- cylinder (kind 0), cone (1), tube (2) around Z; radii[0] is the second radius of mode 3 ----
  // Rings of 4 x sides points from +X; the tube's wall offset is offset. Nothing for r below
  // kSizeT, sides < 1, a mode above 3, or mode 3 without radii.
  void AllocCylinder(const ec_PolysType& type, const ec_CylPrim& kind, const ec_TCirMode& mode, double r,
                     const double* radii, double height, double offset, int sides, int sketchColor,
                     const char* mapName, st_UV_OPTIONS& uv);
  void AllocCylinderPolys(const ec_CylPrim& kind, const ec_TCirMode& mode, double r, const double* radii,
                          double height, double offset, int sides, const char* mapName, st_UV_OPTIONS& uv);
  void AllocCylinderNurbs(const ec_CylPrim& kind, const ec_TCirMode& mode, double r, const double* radii,
                          double height, double offset);
  // The flat NURBS profile the cylinder family starts from: the circle or ellipse (the tube's with
  // its offset curve) as surfaces facing +Z; false for a mode above 3 or mode 3 without radii.
  bool AllocCylinderNurbsProfile(const ec_CylPrim& kind, const ec_TCirMode& mode, double r, const double* radii,
                                 double offset);
  // Ruled surfaces from every edge of the first surface's outer loop to the point apex.
  void AddConeNurbsSides(int apex);

  // The largest point or polygon count a generator makes.
  static constexpr double kMaxCount = 16777216;
  // Whether a generator may make these counts (computed in 64 bits or as doubles): both finite,
  // not negative and at most kMaxCount; otherwise the build's refusal is noted as past the budget.
  static bool CountsFit(double points, double polygons);

  // ---- sphere and ellipsoid about the origin: radii r, r (mode 3: |radii[0]|), |zRadius| or r ----
  // Nothing for r below kSizeT or sides < 1. The NURBS form is eight rational octants and scales
  // every point of the store: it needs a fresh object.
  void AllocSphere(const ec_PolysType& type, const ec_TCirMode& mode, double r, const double* radii,
                   double zRadius, int sides, int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  void AllocSpherePolys(const ec_TCirMode& mode, double r, const double* radii, double zRadius, int sides,
                        const char* mapName, st_UV_OPTIONS& uv);
  void AllocSphereNurbs(const ec_TCirMode& mode, double r, const double* radii, double zRadius, int sides);

  // ---- arc section: radius R swept by the signed angle A from +X; an annulus of width I when I is
  // not 0, else a pie; raised by H. Nothing for R or |A| below kSizeT or sides < 1. ----
  void AllocArcSection(const ec_PolysType& type, double R, double A, double I, double H, int sides,
                       int sketchColor, const char* mapName, st_UV_OPTIONS& uv);
  void AllocArcSectionPolys(double R, double A, double I, double H, int sides, const char* mapName,
                            st_UV_OPTIONS& uv);
  void AllocArcSectionNurbs(double R, double A, double I, double H, int sides);

  // ---- pipe: a square or round section of side (diameter) width swept along a rail ----
  // The rail runs through rail (kind 0 line, 1 a degree-3 curve weighted by weights, 2 a polyline
  // rounded by the corner radii in weights); open rails get caps. Nothing for width below kSizeT,
  // a rail of fewer than 2 points, a shape or rail kind out of range, or counts of the frozen
  // rail's grid that CountsFit refuses (counted before freezing); memory running out empties the
  // object and gives the caller's UV record back. The Vec3 argument is not read.
  void AllocPipe(const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                 const ec_PipePrim& railKind, int railDivisions, VectorArray<Vec3<double>, double>& rail,
                 DynamicArray<double>& weights, const Vec3<double>&, bool closed, int sketchColor,
                 const char* mapName, st_UV_OPTIONS& uv, double tolerance);
  void AllocPipePolys(const ec_PipeShape& shape, double width, int sides, const ec_PipePrim& railKind,
                      int railDivisions, VectorArray<Vec3<double>, double>& rail,
                      DynamicArray<double>& weights, bool closed, const char* mapName, st_UV_OPTIONS& uv,
                      double tolerance);
  void AllocPipeNurbs(const ec_PipeShape& shape, double width, const ec_PipePrim& railKind, int railDivisions,
                      const VectorArray<Vec3<double>, double>& rail, DynamicArray<double>& weights,
                      const Vec3<double>&, bool closed, double tolerance);
  // The corner radii of a round rail from its point weights: the first weight dropped and, on a
  // closed rail, appended at the end (the corner at the first point comes last).
  static void CalcPipeCornerRadii(DynamicArray<double>& out, const DynamicArray<double>& weights,
                                  bool closed);

 private:
  // The map the polygon generators fill, with an empty list per polygon; null when uv is off.
  UVMapD* AllocUvMap(const char* mapName, st_UV_OPTIONS& uv, int stretchMode);
  void MapGridUV(UVMapD& map, const DynamicGrid<int>& grid, st_UV_OPTIONS& uv);
  void MapPlanarUV(UVMapD& map, int pol, const Vec3<double>& origin, const Vec3<double>& u,
                   const Vec3<double>& v, st_UV_OPTIONS& uv);
  // Appends the list as a polygon, reversed when asked, with the fourth identifier; its index or -1.
  int AddFace(DynamicArray<int>& list, bool reverse, int fourth, int step);
  // The final reversal of every polygon with its UVs, then the point-to-polygon table again.
  void FlipAllPolys();
  // A NURBS surface over an index grid of the store; null when the grid is refused.
  NSurf* AddGridSurf(const DynamicGrid<int>& grid, const DynamicGrid<double>* weights);
  // The object's closed curve groups become flat surfaces facing +Z.
  void CurvesToFlatNurbs();
};
