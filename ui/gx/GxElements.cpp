// The preview element sink: one render record per polygon or curve, concatenated on demand.

#include "ui/gx/GxElements.h"

#include <cstring>

#include "geometry/curves/Cur.h"
#include "math/CalcSurfNormFnc.h"
#include "math/IntSat.h"
#include "mesh/Pol.h"
#include "mesh/SketchColor.h"

namespace {

constexpr int kCurveDivisions = 16;

// Truncation makes 0.5 come out as 127, not 128. Clamping keeps the result within eight bits, so
// the shifts in ColourOf cannot spill into a neighbouring channel: 1.2 gives 306 and ends as 255.
uint32_t Channel(double f) {
  const int v = TruncToIntSat(255.0 * f);
  return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

s_GxVert_PosCol EdgeVertex(const Vec3<double>& p, uint32_t colour) {
  return {float(p.x), float(p.y), float(p.z), colour};
}

// Raises the list to exactly the records' total and copies their vertices in record order.
template <class V>
void Concatenate(DynamicArray<V>& out, const Container<EPolDat>& records, DynamicArray<V> EPolDat::*part) {
  // Summed in 64 bits so that many int counts cannot overflow before the check against INT32_MAX.
  int64_t total = 0;
  for (int i = 0; i < records.count; ++i)
    if (records.items[i]) total += (records.items[i]->*part).count;
  // Returning here leaves the old contents of out in place, so once the records are gone only
  // ResetOut empties the merged lists.
  if (total <= 0 || total > INT32_MAX) return;
  if (!out.ReAllocMem(int(total))) return;
  int at = 0;
  for (int i = 0; i < records.count; ++i) {
    if (!records.items[i]) continue;
    const DynamicArray<V>& src = records.items[i]->*part;
    if (src.count > 0)
      std::memcpy(static_cast<void*>(out.items + at), src.items, size_t(src.count) * sizeof(V));
    at += src.count;
  }
  // The count is set, not added to, so a repeated call replaces the earlier result.
  out.count = int(total);
}

}  // namespace

uint32_t GxElements::ColourOf(double r, double g, double b) {
  // Alpha is always full, followed by red, green and blue: (1, 0.5, 0) becomes 0xFFFF7F00.
  return 0xFF000000u | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

uint32_t GxElements::SketchColourOf(int sketch) {
  if (sketch < 0 || sketch >= kSketchColorCount) return GREY;
  const double* c = sketchCOLOR_RGB[sketch];
  return ColourOf(c[0], c[1], c[2]);
}

EPolDat::EPolDat(Pol& pol, Container<CMaterial>& materials) : mat(pol.mat), sketch(pol.sketch) {
  // A polygon without points still gets its record, with all lists empty.
  if (!pol.pnts) return;
  if (!pol.pol2d.object) pol.Alloc2d();
  // Every piece's outline and holes, where the loop meets itself at a corner.
  Container<Container<DynamicArray<int>>> pieces;
  pol.SeparateIslands(pieces, false, false);
  for (int i = 0; i < pieces.count; ++i)
    for (int k = 0; k < pieces.items[i]->count; ++k) {
      rings.AddOwned(pieces.items[i]->items[k], 4);
      // The ring now belongs to this record; clearing the slot keeps pieces from deleting it as
      // well.
      pieces.items[i]->items[k] = nullptr;
    }

  uint32_t face = GxElements::GREY;
  if (mat >= 0 && mat < materials.count && materials.items[mat]) {
    const Vec3<double>& c = materials.items[mat]->colour;
    face = GxElements::ColourOf(c.x, c.y, c.z);
  }
  const uint32_t edge = GxElements::SketchColourOf(sketch);

  Vec3<double> n(0, 0, 0);
  // One normal serves the whole polygon, so every triangle vertex below carries the same n.
  CalcPolNormFnc(*pol.pnts, pol.points, n);
  DynamicArray<Vec3<int>> triples;
  pol.CalcTriple(&triples, nullptr);
  // CalcTriple settles the planar form's turning when it was not known yet.
  const bool acw = pol.pol2d.object && pol.pol2d.object->isAcw;
  if (!triangles.ReAllocMem(3 * triples.count)) return;
  for (int t = 0; t < triples.count; ++t) {
    const Vec3<int>& tri = triples.items[t];
    // Without isAcw the outer two corners swap, which reverses the winding: a triple 4, 5, 6 is
    // written as 6, 5, 4.
    const int order[3] = {acw ? tri.x : tri.z, tri.y, acw ? tri.z : tri.x};
    for (int k : order) {
      const Vec3<double>& p = pol.pnts->Pos(k);
      triangles.Add({float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z), face}, 3);
    }
  }

  int total = 0;
  for (int r = 0; r < rings.count; ++r)
    if (rings.items[r]) total += rings.items[r]->count;
  // A ring of n corners has n sides and needs 2n vertices: a square with a triangular hole takes
  // 14.
  if (!edges.ReAllocMem(2 * total)) return;
  for (int r = 0; r < rings.count; ++r) {
    const DynamicArray<int>* ring = rings.items[r];
    if (!ring) continue;
    for (int k = 0; k < ring->count; ++k) {
      edges.Add(EdgeVertex(pol.pnts->Pos(ring->items[k]), edge), 2);
      // The modulo closes the ring: with four corners, k = 3 joins corner 3 back to corner 0.
      edges.Add(EdgeVertex(pol.pnts->Pos(ring->items[(k + 1) % ring->count]), edge), 2);
    }
  }
}

EPolDat::EPolDat(Cur& curve) : sketch(curve.sketchColor) {
  const uint32_t edge = GxElements::SketchColourOf(sketch);
  const int m = curve.CalculateMaxPntCount();
  DynamicArray<Vec3<double>> pts;
  const Container<BaseSegment<double>>& segs = curve.Seg();
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]) segs.items[j]->IterateIsoDivPoints(pts, j, kCurveDivisions, true, m);
  if (pts.count < 2) return;
  // The points form an open line, so 5 of them give 4 segments and 8 vertices, the inner points
  // being written twice.
  if (!edges.ReAllocMem(2 * (pts.count - 1))) return;
  for (int k = 0; k + 1 < pts.count; ++k) {
    edges.Add(EdgeVertex(pts.items[k], edge), 2);
    edges.Add(EdgeVertex(pts.items[k + 1], edge), 2);
  }
}

GxElements::~GxElements() = default;

// Drops the records but not the merged lists, which ResetOut empties separately.
void GxElements::ResetIn() {
  Elements::ResetIn();
  records.Reset();
}

void GxElements::ResetOut() {
  triangles.count = 0;
  edges.count = 0;
}

void GxElements::WriteCurs(Container<Cur>& curves, Points<double>&, DynamicArray<int>*) {
  for (int i = 0; i < curves.count; ++i)
    if (curves.items[i]) records.AddOwned(new EPolDat(*curves.items[i]), curves.count);
}

// Face colours are looked up in mats while each record is built, so a material added later does
// not recolour it. The subset is ignored.
void GxElements::WritePolys(Container<Pol>& pols, UVMaps const&, DynamicArray<int> const*) {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) records.AddOwned(new EPolDat(*pols.items[i], mats), pols.count);
}

void GxElements::RenderMesh() {
  Concatenate(triangles, records, &EPolDat::triangles);
  Concatenate(edges, records, &EPolDat::edges);
}
