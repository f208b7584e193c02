#pragma once
// UV maps of a polygon mesh: a pool of UV values and, per polygon slot, the value index of each
// corner (-1 for a corner without UV; an empty list for a polygon without UV; an empty slot
// between nulling and compaction). Values may be shared by corners. UVMaps is the mesh's owning
// set of maps; every mesh operation that adds, removes, flips, rotates or rebuilds polygons calls
// the matching operation here. UVMap<Polys, Pol, double> is instantiated in UVMap.cpp.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/Container2D.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/text/DynamicString.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

struct st_UV_OPTIONS;
template <class T>
class QuadPolygon;
class Polys;
class Pol;

// A planar projection frame: the U and V points lie on the U and V axes, their distances from
// the origin are the natural tile sizes.
template <class T>
class PlanarUVCS {
 public:
  Vec3<T> origin;
  Vec3<T> uPnt;
  Vec3<T> vPnt;
  int32_t pol = -1;

  // Makes the V direction perpendicular to the U direction; a U point on the origin changes nothing.
  void FixVpnt();
};

template <class P, class L, class T>
class UVMap {
 public:
  DynamicString<char> name;
  VectorArray<Vec2<T>, T> values;
  Container<DynamicArray<int>> pols;  // slot i belongs to polygon i

  UVMap() = default;
  UVMap(DynamicString<char> const& name, int n);
  explicit UVMap(char const* name);
  UVMap(UVMap const& other);
  UVMap& operator=(UVMap const&) = delete;
  virtual ~UVMap() = default;
  UVMap* Clone() const { return new UVMap(*this); }

  // ---- list upkeep ----
  void AddEmptyUVPol(int nCorners, int step);
  void AddEmptyUVPolys(P const& mesh);
  void AddEmptyUVPolys(P const& mesh, DynamicArray<int> const& list);
  // Appends other's values and lists, indices shifted past the values held before.
  void AddUvPolysExt(UVMap const& other);
  // Only the listed lists and the values they use, each value once.
  void AddUvPolysExt(UVMap const& other, DynamicArray<int> const& list);
  void FlipPolygons();
  void DeletePolPnt(int pol, int pos);
  // Pads with empty lists up to n slots, so that lists appended next land on polygon n onwards.
  void PadTo(int n);
  // The distinct values used by the listed polygons, in order of first use.
  void CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& scratch, DynamicArray<int> const& list);

  // ---- interpolation: (0, 0) and false without UV at a needed corner ----
  bool InterpolatePolEdgPnt(Vec2<T>& uv, int pol, int edge, T t) const;
  // Barycentric in the 2D triangle tri (A, B, C) over the corners named by corners; a triangle
  // without area answers as a missing corner does.
  bool InterpolatePolInPnt(Vec2<T>& uv, int pol, Vec2<T> const& p, Vec3<int> const& corners, Vec2<T> const* tri) const;

  // ---- filling ----
  // A size below single-precision 1e-5 writes nothing.
  void MapPlanar(PlanarUVCS<T>& cs, P const& mesh, st_UV_OPTIONS const& opt);
  // One value per grid node; without quads a cell's polygon is the one its four corner points
  // share in the mesh's polygon topology, which must be built. A quotient without a divisor is 0.
  void MapQuadGrid(DynamicGrid<int> const& pnts, DynamicGrid<Vec2<T>> const& lengths,
                   Container2D<QuadPolygon<T>>* quads, P const& mesh, st_UV_OPTIONS const& opt);
  void InterpolateQuadGrid(Container<DynamicArray<T>>& lengths, DynamicGrid<Vec4<int>>& edgeIdx,
                           Container2D<QuadPolygon<T>>& quads, P& mesh, bool alongSides);

  const DynamicArray<int>* List(int pol) const { return pol >= 0 && pol < pols.count ? pols.items[pol] : nullptr; }
  DynamicArray<int>* ListM(int pol) { return pol >= 0 && pol < pols.count ? pols.items[pol] : nullptr; }
  int AddValue(Vec2<T> const& v, int step) {
    values.Add(v, step);
    return values.count - 1;
  }
};

using UVMapD = UVMap<Polys, Pol, double>;

class UVMaps : public Container<UVMapD> {
 public:
  // The mesh's polygons when bound: a list appended for the polygons just added lands on their
  // slots, the maps first padded with empty lists where earlier polygons came without UV.
  Container<Pol> const* meshPols = nullptr;

  UVMaps() = default;
  UVMaps(UVMaps const&) = delete;
  UVMaps& operator=(UVMaps const&) = delete;

  // ---- maps ----
  int AddEmptyMap(char const* name, int n);
  UVMapD* AddEmptyMapDefer(char const* name, int);
  int FindMap(char const* name) const;
  int FindMap(UVMapD const& map) const;
  // Takes other's order of maps, adding maps of n empty lists for names only other has; false and
  // unchanged when other has no maps.
  bool Unify(UVMaps const& other, int n);
  void ResetUnused();

  // ---- polygon lists ----
  void AddUvPol(int pol, int step);
  void AddUVPol_oldpolpnt(int pol, int const* positions, int count, int step);
  void AddUVPol_pntext(int pol, int step, UVMaps const& other);
  void AddUVPol_pntUVext(Container<VectorArray<Vec2<double>, double>> const& uvs, DynamicArray<int> const& idx,
                         int step, int pol, UVMaps const& other);
  void AddUvPolysExt(Polys const& other);
  void AddUvPolysExt(Polys const& other, DynamicArray<int> const& list);
  void SetPolNull(int pol);
  void ShrinkNullPolys();
  void ShiftPolygonUV(int pol, int k);
  void FlipPolygonUV(int pol);
  void DeletePolPntIUV(int pol, DynamicArray<int>& positions);
  void RepositionUVPolPnt(int pol, DynamicArray<int>& order);
  // Every map gets empty lists up to n slots (polygons appended without UV before).
  void PadTo(int n);

  // ---- evaluation into one output array per map, at index at ----
  void EvalPnt(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol, int pos) const;
  void EvalOnPolEdg(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol, int edge, double t) const;
  void EvalInsidePol(Container<VectorArray<Vec2<double>, double>>& out, int at, int pol,
                     VectorArray<Vec2<double>, double> const& pts2d, Vec2<double> const& p) const;

  UVMapD* Map(int j) const { return j >= 0 && j < count ? items[j] : nullptr; }
};

extern template class UVMap<Polys, Pol, double>;
