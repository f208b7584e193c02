/*
 * Sorts the four-point polygons of a mesh into rectangular grids of quads and raises a pattern
 * curve over the grid lines. allocPLATES first gives the quads common directions and links them to
 * their neighbours, then cuts grids out of those links one by one and records point ids, positions
 * and normals for each. extrudePat1DwithPLATE takes one such plate, turns each of its lines into a
 * slice of placed pattern points and joins neighbouring slices with quads. Point ids in a plate
 * index the source mesh, so the output must receive the source points first and in the same order.
 * A change in BuildRefusalCount makes both stages drop incomplete results.
 */
#include "tools/edit/EngraverPlates.h"

#include <cmath>
#include <cstdlib>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "math/CalcSurfNormFnc.h"
#include "mesh/Polys.h"

namespace engraver_detail {

using Link = int32_t st_PLATEPOLY::*;

// A neighbour search: the quad's shared corners qa, qb become the neighbour's na, nb; around is
// the corner whose polygons are searched; link and back are the quad's and the neighbour's links.
struct Side {
  Link around, qa, qb, na, nb, link, back;
};

// The four tables form two mirrored pairs: the link of one side is the back link of the opposite
// side, so a single successful search fills both directions.
constexpr Side kRight{&st_PLATEPOLY::bottomRight, &st_PLATEPOLY::bottomRight, &st_PLATEPOLY::topRight,
                      &st_PLATEPOLY::bottomLeft,  &st_PLATEPOLY::topLeft,     &st_PLATEPOLY::right,
                      &st_PLATEPOLY::left};
constexpr Side kUp{&st_PLATEPOLY::topRight,   &st_PLATEPOLY::topLeft,     &st_PLATEPOLY::topRight,
                   &st_PLATEPOLY::bottomLeft, &st_PLATEPOLY::bottomRight, &st_PLATEPOLY::up,
                   &st_PLATEPOLY::down};
constexpr Side kLeft{&st_PLATEPOLY::topLeft,     &st_PLATEPOLY::bottomLeft, &st_PLATEPOLY::topLeft,
                     &st_PLATEPOLY::bottomRight, &st_PLATEPOLY::topRight,   &st_PLATEPOLY::left,
                     &st_PLATEPOLY::right};
constexpr Side kDown{&st_PLATEPOLY::bottomLeft, &st_PLATEPOLY::bottomLeft, &st_PLATEPOLY::bottomRight,
                     &st_PLATEPOLY::topLeft,    &st_PLATEPOLY::topRight,   &st_PLATEPOLY::down,
                     &st_PLATEPOLY::up};

// The corners in order around a quad, to find the two a neighbour does not share.
constexpr Link kRound[4] = {&st_PLATEPOLY::bottomLeft, &st_PLATEPOLY::bottomRight, &st_PLATEPOLY::topRight,
                            &st_PLATEPOLY::topLeft};

// The fallback of 0 is not reached from the Side tables, whose corners all occur in kRound.
int RoundIndex(Link c) {
  for (int k = 0; k < 4; ++k)
    if (kRound[k] == c) return k;
  return 0;
}

// Returns the polygon's own id list, not a copy. A null polygon gives n = 0, so callers test n
// before they read the ids.
const int* PolIds(Polys& m, int pol, int& n) {
  const Pol* p = m.pols.items[pol];
  n = p ? p->points.count : 0;
  return p ? p->points.items : nullptr;
}

// Looks for a polygon that shares the edge a-b among those around one corner of the quad, which
// must already be oriented. A candidate without an orientation takes it from this quad; one that
// has its own must agree with it.
void FindNeighbour(st_PLATEPOLY* pp, Polys& m, int quad, const Side& s) {
  st_PLATEPOLY& q = pp[quad];
  // Each way out without a match leaves the link at -1, which the walks read as an edge of the
  // patch.
  q.*s.link = -1;
  const int centre = q.*s.around;
  if (centre < 0 || centre >= m.topoPol.pntPols.count) return;
  const DynamicArray<PPI>& around = *m.topoPol.pntPols.items[centre];
  const int a = q.*s.qa, b = q.*s.qb;
  for (int i = 0; i < around.count; ++i) {
    const int cand = around.items[i].pol;
    if (cand == quad || cand < 0 || cand >= m.pols.count) continue;
    st_PLATEPOLY& c = pp[cand];
    // A candidate already joined on the facing side is passed over. This keeps links one to one
    // where three or more quads meet at an edge.
    if (c.*s.back != -1) continue;
    int n = 0;
    const int* ids = PolIds(m, cand, n);
    if (n != 4) continue;
    int ia = -1, ib = -1;
    for (int k = 0; k < 4; ++k) {
      if (ids[k] == a) ia = k;
      if (ids[k] == b) ib = k;
    }
    if (ia < 0 || ib < 0) continue;
    if (!c.oriented) {
      // The corner after nb around the quad is the point beside b that is not a; the last is
      // the one opposite b.
      c.*s.na = a;
      c.*s.nb = b;
      // Example for kRight: na is bottomLeft (0) and nb topLeft (3), so step is 3 and after is (3
      // + 3) % 4 = 2, topRight. That corner gets the point beside b, and (2 + 3) % 4 = 1,
      // bottomRight, gets the point opposite b. Working with step lets either winding of the
      // candidate's ids serve.
      const int next = ids[(ib + 1) % 4] == a ? ids[(ib + 3) % 4] : ids[(ib + 1) % 4];
      const int ra = RoundIndex(s.na), rb = RoundIndex(s.nb);
      const int step = (rb - ra + 4) % 4;  // round from na past nb
      const int after = (rb + step) % 4;
      c.*kRound[after] = next;
      c.*kRound[(after + step) % 4] = ids[(ib + 2) % 4];
    }
    // True by construction for a candidate oriented just now. One oriented earlier through another
    // route may be turned differently, and linking it would make right or up change meaning in the
    // middle of a walk.
    if (c.*s.na == a) {
      q.*s.link = cand;
      c.*s.back = quad;
      c.oriented = 1;
      return;
    }
  }
}

// Steps from quad along link until none, back at the start, or limit steps; the quads passed.
int Walk(const st_PLATEPOLY* pp, int start, Link link, int limit, int& last) {
  // The start is counted: a quad without a neighbour gives 1, and a ring of 8 gives 8 with last on
  // the quad before the start. The limit ends a walk that enters a loop not containing the start.
  int q = start, length = 1;
  while (length <= limit) {
    const int next = pp[q].*link;
    if (next < 0 || next == start) break;
    q = next;
    ++length;
  }
  last = q;
  return length;
}

bool Returns(const st_PLATEPOLY* pp, int start, Link link, int limit) {
  int last = start;
  Walk(pp, start, link, limit, last);
  return pp[last].*link == start;
}

// Columns are separate allocations, so cols must be the number allocated. The pointer is nulled,
// which makes a second call harmless.
template <class T>
void FreeGrid(T**& g, int cols) {
  if (!g) return;
  for (int c = 0; c < cols; ++c) std::free(g[c]);
  std::free(g);
  g = nullptr;
}

// Null when refused, nothing of it left.
template <class T>
T** AllocGrid(int cols, int rows) {
  T** g = AllocBuffer<T*>(size_t(cols));
  // On a refusal at column c the c earlier columns are freed and g becomes null, which also ends
  // the loop.
  for (int c = 0; g && c < cols; ++c)
    if (!(g[c] = AllocBuffer<T>(size_t(rows)))) FreeGrid(g, c);
  return g;
}

// t is not clamped: a value outside 0 to 1 continues the line past its ends.
Vec3<double> Lerp(const Vec3<double>& a, const Vec3<double>& b, double t) { return a + (b - a) * t; }

}  // namespace engraver_detail

using namespace engraver_detail;

// A null polygon counts as a failure; a mesh without polygons passes.
int isFourPointPolygonONLY(Polys& m) {
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol* p = m.pols.items[i];
    if (!p || p->points.count != 4) return 0;
  }
  return 1;
}

// Gives the position of the point within the polygon's list, the first one if it is repeated, or
// -1 for a bad polygon index or a point not in it.
int polpntTopolpntI(Polys& m, int pol, int point) {
  if (pol < 0 || pol >= m.pols.count || !m.pols.items[pol]) return -1;
  const DynamicArray<int>& ids = m.pols.items[pol]->points;
  for (int k = 0; k < ids.count; ++k)
    if (ids.items[k] == point) return k;
  return -1;
}

// These four need pp[quad] oriented first: a corner still at -1 ends the search without a link.
void iniPolToRight(st_PLATEPOLY* pp, Polys& m, int quad) { FindNeighbour(pp, m, quad, kRight); }
void iniPolToUp(st_PLATEPOLY* pp, Polys& m, int quad) { FindNeighbour(pp, m, quad, kUp); }
void iniPolToLeft(st_PLATEPOLY* pp, Polys& m, int quad) { FindNeighbour(pp, m, quad, kLeft); }
void iniPolToDown(st_PLATEPOLY* pp, Polys& m, int quad) { FindNeighbour(pp, m, quad, kDown); }

// Spreads one orientation over a connected patch. The start quad's own point order decides which
// way is right and up, and each neighbour reached through FindNeighbour inherits it.
void createPLATEPOLY(st_PLATEPOLY* pp, Polys& m, int quad) {
  // Depth first as a recursion would go (lower, left, right, then upper neighbour), on an
  // explicit stack: a plate of many thousand quads must not exhaust the caller's stack.
  struct Frame {
    // next is the index in kOrder of the link to follow when this frame is on top again; at 4 the
    // quad is finished.
    int quad, next;
  };
  constexpr Link kOrder[4] = {&st_PLATEPOLY::down, &st_PLATEPOLY::left, &st_PLATEPOLY::right, &st_PLATEPOLY::up};
  DynamicArray<Frame> stack;
  auto enter = [&](int q) {
    st_PLATEPOLY& p = pp[q];
    if (p.visited) return;
    p.visited = 1;
    // Only the start quad can arrive here unoriented, since linking a neighbour orients it. If it
    // has no four points it is not pushed, and the stack stays empty.
    if (!p.oriented) {
      int n = 0;
      const int* ids = PolIds(m, q, n);
      if (n != 4) return;
      p.bottomRight = ids[0];
      p.bottomLeft = ids[1];
      p.topLeft = ids[2];
      p.topRight = ids[3];
      p.oriented = 1;
    }
    // A link set from the other side is already known and is not searched again.
    if (p.right < 0) iniPolToRight(pp, m, q);
    if (p.up < 0) iniPolToUp(pp, m, q);
    if (p.left < 0) iniPolToLeft(pp, m, q);
    if (p.down < 0) iniPolToDown(pp, m, q);
    stack.Add(Frame{q, 0}, 64);
  };
  enter(quad);
  while (stack.count > 0) {
    Frame& f = stack.items[stack.count - 1];
    if (f.next == 4) {
      --stack.count;
      continue;
    }
    // f.next is advanced before enter runs, and f is not used afterwards, because adding to the
    // stack may move its frames.
    const int next = pp[f.quad].*kOrder[f.next++];
    if (next >= 0) enter(next);
  }
}

// Cuts one rectangular grid from the linked quads and stores it at plates[*count], which is raised
// only on success. The quad passed in need not end up in the grid, since the size is measured from
// the corner found; allocPLATES therefore calls again until that quad is taken.
void createPLATE(st_PLATE* plates, int* count, st_PLATEPOLY* pp, Polys& m, int quad) {
  const int limit = m.pols.count;
  // A walk that comes round again stops on the quad it started from.
  auto walkBack = [&](int from, Link link) {
    int last = from;
    Walk(pp, from, link, limit, last);
    return pp[last].*link == from ? from : last;
  };
  const int corner = walkBack(walkBack(quad, &st_PLATEPOLY::left), &st_PLATEPOLY::down);

  st_PLATE& pl = plates[*count];
  int last = corner;
  int cols = 1, rows = 1;
  // Closure to the right is tested first, so a patch closed both ways becomes a plate closed to
  // the right and cut open upwards. A tube of 8 quads around and 3 high gives 8 columns and 3
  // rows.
  if (Returns(pp, corner, &st_PLATEPOLY::right, limit)) {
    pl.closedRight = 1;
    cols = Walk(pp, corner, &st_PLATEPOLY::right, limit, last);
    for (int u = pp[corner].up; u >= 0 && u != corner && rows < limit; u = pp[u].up) {
      if (Walk(pp, u, &st_PLATEPOLY::right, limit, last) < cols) break;
      ++rows;
    }
  } else if (Returns(pp, corner, &st_PLATEPOLY::up, limit)) {
    pl.closedUp = 1;
    rows = Walk(pp, corner, &st_PLATEPOLY::up, limit, last);
    for (int r = pp[corner].right; r >= 0 && r != corner && cols < limit; r = pp[r].right) {
      if (Walk(pp, r, &st_PLATEPOLY::up, limit, last) < rows) break;
      ++cols;
    }
  } else {
    cols = Walk(pp, corner, &st_PLATEPOLY::right, limit, last);
    // The corner's row fixes the width, and rows are added while they are at least as long. Rows
    // of 5, 5, 5 and 3 quads give 5 columns by 3 rows; the short row is left for another plate.
    for (int u = pp[corner].up; u >= 0 && u != corner && rows < limit; u = pp[u].up) {
      if (Walk(pp, u, &st_PLATEPOLY::right, limit, last) < cols) break;
      ++rows;
    }
  }

  // The columns walked up may fall short of the rows counted along them on an irregular mesh:
  // the plate keeps the rows every column can fill with quads of its own.
  int start = corner;
  for (int c = 0; c < cols; ++c, start = pp[start].right) {
    int q = start, r = 0;
    for (; r < rows && q >= 0 && !pp[q].visited; ++r) {
      pp[q].visited = 2;  // taken by this plate, for the length check only
      q = pp[q].up;
    }
    if (r < rows) rows = r;
    // The marks come off after each column, so the check leaves visited at 0 as it found it.
    // Within a column they stop a climb that meets itself.
    for (int k = 0, q2 = start; k < r && q2 >= 0; ++k, q2 = pp[q2].up) pp[q2].visited = 0;
  }
  if (rows < 1) rows = 1;
  // A ring that lost rows to the trimming no longer meets its own start. Of 12 rows cut to 9, the
  // plate becomes open and needs 10 point rows. This must run before the links are cut below.
  if (rows < (pl.closedUp ? Walk(pp, corner, &st_PLATEPOLY::up, limit, last) : 0)) pl.closedUp = 0;

  pl.quadCols = cols;
  pl.quadRows = rows;
  pl.quads = AllocGrid<int32_t>(cols, rows);
  if (!pl.quads) {  // refused: no plate, and the search goes on past this quad
    pl = st_PLATE{};
    pp[quad].visited = 1;
    return;
  }
  start = corner;
  for (int c = 0; c < cols; ++c, start = pp[start].right) {
    int q = start;
    for (int r = 0; r < rows; ++r, q = pp[q].up) {
      pl.quads[c][r] = q;
      st_PLATEPOLY& p = pp[q];
      p.visited = 1;
      // Only the neighbours' links back to q are cut, so later walks from free quads cannot enter
      // this plate. The links of q itself stay, because the loops still follow its up and right.
      if (p.left >= 0 && pp[p.left].right == q) pp[p.left].right = -1;
      if (p.right >= 0 && pp[p.right].left == q) pp[p.right].left = -1;
      if (p.up >= 0 && pp[p.up].down == q) pp[p.up].down = -1;
      if (p.down >= 0 && pp[p.down].up == q) pp[p.down].up = -1;
    }
  }
  pl.closed = pl.closedRight || pl.closedUp;
  // In a closed direction the last quad ends on the first point line: 8 quads have 8 point lines,
  // while an open run of 8 has 9.
  pl.pntCols = pl.closedRight ? cols : cols + 1;
  pl.pntRows = pl.closedUp ? rows : rows + 1;
  pl.pntIds = AllocGrid<int32_t>(pl.pntCols, pl.pntRows);
  pl.positions = AllocGrid<Vec3<double>>(pl.pntCols, pl.pntRows);
  pl.normals = AllocGrid<Vec3<double>>(pl.pntCols, pl.pntRows);
  // Only the plate's own quads are set to 1 below, so this relies on AllocBuffer handing out
  // zeroed memory.
  int* inPlate = AllocBuffer<int>(size_t(m.pols.count));
  if (!pl.pntIds || !pl.positions || !pl.normals || !inPlate) {
    FreeGrid(pl.quads, pl.quadCols);
    FreeGrid(pl.pntIds, pl.pntCols);
    FreeGrid(pl.positions, pl.pntCols);
    FreeGrid(pl.normals, pl.pntCols);
    std::free(inPlate);
    pl = st_PLATE{};
    return;
  }
  for (int c = 0; c < pl.pntCols; ++c) {
    // Point lines past the last quad have no quad of their own and read the far corners of the
    // last one. With 3 columns, c = 3 uses quad column 2 and its right corners.
    const int qc = c < cols ? c : cols - 1;
    for (int r = 0; r < pl.pntRows; ++r) {
      const st_PLATEPOLY& p = pp[pl.quads[qc][r < rows ? r : rows - 1]];
      const bool right = c >= cols, top = r >= rows;
      pl.pntIds[c][r] = right ? (top ? p.topRight : p.bottomRight) : (top ? p.topLeft : p.bottomLeft);
    }
  }
  // The marks must be complete before the normals are computed. They keep faces outside the plate
  // from tilting the normals along its border.
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) inPlate[pl.quads[c][r]] = 1;
  for (int c = 0; c < pl.pntCols; ++c)
    for (int r = 0; r < pl.pntRows; ++r) {
      const int id = pl.pntIds[c][r];
      pl.positions[c][r] = m.pnts.Pos(id);
      pntNormOnPoly(m, id, inPlate, pl.normals[c][r]);
    }
  std::free(inPlate);
  ++*count;
}

// Gives a normal lengthened so that moving the point by out shifts the planes of all adjoining
// plate faces by at least 1, and the most tilted one by exactly 1. For two unit face normals at
// right angles the cosine is 0.707 and the length 1.414. Out stays zero, and the point unmoved by
// an offset, if no face counts or one is turned 90 degrees or more from the mean.
void pntNormOnPoly(Polys& m, int point, int* inPlate, Vec3<double>& out) {
  out = Vec3<double>(0, 0, 0);
  if (point < 0 || point >= m.topoPol.pntPols.count) return;
  const DynamicArray<PPI>& around = *m.topoPol.pntPols.items[point];
  DynamicArray<Vec3<double>> faces;
  Vec3<double> sum(0, 0, 0);
  for (int i = 0; i < around.count; ++i) {
    const int pol = around.items[i].pol;
    if (pol < 0 || pol >= m.pols.count || !inPlate[pol] || !m.pols.items[pol]) continue;
    Vec3<double> n;
    // A face without area has no normal and adds nothing.
    if (!CalcPolNormFnc(m.pnts, m.pols.items[pol]->points, n)) continue;
    sum += n;
    faces.Add(n, 8);
  }
  if (!sum.Normalize()) return;
  double cosMin = 1;
  for (int i = 0; i < faces.count; ++i) cosMin = std::fmin(cosMin, sum.Dot(faces.items[i]));
  if (!(cosMin > 1e-9)) return;
  out = sum / cosMin;
}

// The caller owns the result and releases it with freePLATES. A refusal gives null and a count of
// 0.
st_PLATE* allocPLATES(int* count, Polys& m) {
  *count = 0;
  const int n = m.pols.count;
  const unsigned long refusals = BuildRefusalCount();
  // n entries are enough, since each plate takes at least one quad.
  st_PLATE* plates = AllocBuffer<st_PLATE>(size_t(n));
  st_PLATEPOLY* pp = AllocBuffer<st_PLATEPOLY>(size_t(n));
  if (!plates || !pp) {
    std::free(plates);
    std::free(pp);
    return nullptr;
  }
  // Corners and links must start at -1: FindNeighbour takes a back link of -1 as free.
  for (int i = 0; i < n; ++i) pp[i] = st_PLATEPOLY{-1, -1, -1, -1, -1, -1, -1, -1, 0, 0};
  // All quads are linked before the first plate is cut, because the cutting removes links.
  for (int i = 0; i < n; ++i)
    if (!pp[i].oriented) createPLATEPOLY(pp, m, i);
  // visited served the spreading of directions; from here on it means taken by a plate.
  for (int i = 0; i < n; ++i) pp[i].visited = 0;
  for (int i = 0; i < n; ++i) {
    int n4 = 0;
    PolIds(m, i, n4);
    if (n4 != 4) continue;
    // Every plate takes at least its corner quad, so the start is taken within n plates.
    for (int guard = 0; !pp[i].visited && guard < n; ++guard) createPLATE(plates, count, pp, m, i);
  }
  std::free(pp);
  // Plates found where memory was refused would be missing some: none are kept.
  if (BuildRefusalCount() != refusals) {
    freePLATES(plates, count);
    return nullptr;
  }
  return plates;
}

void freePLATES(st_PLATE* plates, int* count) {
  if (!plates || *count == 0) {
    std::free(plates);
    *count = 0;
    return;
  }
  for (int i = 0; i < *count; ++i) {
    st_PLATE& p = plates[i];
    // The quads have quadCols columns but the point grids pntCols, one more unless the plate is
    // closed to the right.
    FreeGrid(p.quads, p.quadCols);
    FreeGrid(p.pntIds, p.pntCols);
    FreeGrid(p.normals, p.pntCols);
    FreeGrid(p.positions, p.pntCols);
  }
  std::free(plates);
  *count = 0;
}

// Lays the pattern along one line of points: x is the share of the line's length, y times offset
// the height along the normals. The first and last pattern points use the line's own end points
// whatever their coordinates, so the relief stays attached there; only the points between are
// added to out.
void allocSLICE1D(Polys& out, st_SLICE1D* slice, Cur* pattern, double offset, int* ids,
                  Vec3<double>* positions, Vec3<double>* normals, int count) {
  const int segs = pattern ? pattern->segs.count : 0;
  const int n = segs + 1;
  slice->n = n;
  slice->count = count;
  slice->pattern = AllocBuffer<Vec3<double>>(size_t(n));
  slice->placed = AllocBuffer<Vec3<double>>(size_t(n));
  slice->ids = AllocBuffer<int32_t>(size_t(n));
  slice->baseIds = AllocBuffer<int32_t>(size_t(count));
  double* s = count >= 1 ? AllocBuffer<double>(size_t(count)) : nullptr;
  // Refused: an empty slice, which the relief leaves out.
  if (!slice->pattern || !slice->placed || !slice->ids || !slice->baseIds || (count >= 1 && !s)) {
    freeSLICE1D(slice);
    std::free(s);
    return;
  }
  for (int k = 0; k < count; ++k) slice->baseIds[k] = ids[k];
  // Takes the start of each segment and the end of the last, so 4 segments give 5 points. Inner
  // segment ends are not read.
  for (int k = 0; k < segs; ++k) slice->pattern[k] = pattern->segs.items[k]->StartCP();
  if (segs > 0) slice->pattern[segs] = pattern->segs.items[segs - 1]->EndCP();
  if (count < 1) return;

  // Sums the distances from the first point, s[0] being 0, and then scales them to match the
  // pattern's x. Distances 0, 1 and 4 become 0, 0.25 and 1.
  for (int k = 1; k < count; ++k) s[k] = s[k - 1] + (positions[k] - positions[k - 1]).Length();
  const double total = s[count - 1];
  // A line of length 0 puts every point at its first point.
  for (int k = 0; k < count; ++k) s[k] = total > 0 ? s[k] / total : 0;

  const int lastSeg = count >= 2 ? count - 2 : 0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const double x = slice->pattern[i].x, y = slice->pattern[i].y;
    // k carries over from the previous pattern point and can move both ways, so a pattern that
    // doubles back in x still finds its interval. Values outside 0 to 1 stay in the first or last
    // interval.
    for (;;) {
      if (k > 0 && x < s[k]) --k;
      else if (k < lastSeg && x > s[k + 1]) ++k;
      else break;
    }
    if (i == 0) {
      slice->ids[i] = ids[0];
      slice->placed[i] = positions[0];
      continue;
    }
    if (i == n - 1) {
      slice->ids[i] = ids[count - 1];
      slice->placed[i] = positions[count - 1];
      continue;
    }
    const int k1 = count >= 2 ? k + 1 : k;
    const double len = s[k1] - s[k];
    // With s of 0, 0.25 and 1, an x of 0.4 falls in interval 1 and gives t = 0.15 / 0.75 = 0.2.
    // Coinciding line points have no length, and t = 0 avoids the division.
    const double t = len > 0 ? (x - s[k]) / len : 0;
    const Vec3<double> p = Lerp(positions[k], positions[k1], t) + Lerp(normals[k], normals[k1], t) * (y * offset);
    slice->placed[i] = p;
    slice->ids[i] = out.pnts.AddNewPoint(p, count);
  }
  std::free(s);
}

void freeSLICE1D(st_SLICE1D* slice) {
  // Null pointers are harmless to free, so a half-allocated slice can be passed, and one already
  // emptied may be passed again.
  std::free(slice->pattern);
  std::free(slice->placed);
  std::free(slice->ids);
  std::free(slice->baseIds);
  *slice = st_SLICE1D{};
}

namespace engraver_detail {

// One end cap: the slice's new points, then its base line backwards, facing away from other.
int AddCap(Polys& out, const st_SLICE1D& end, const st_SLICE1D& other) {
  DynamicArray<int> ids;
  // The slice's end points belong to the base line too, so they are left out here and enter once
  // below. 5 pattern points over a line of 4 make a polygon of 3 + 4 = 7 entries.
  for (int k = 1; k + 1 < end.n; ++k) ids.Add(end.ids[k], end.n + end.count);
  for (int k = end.count - 1; k >= 0; --k) ids.Add(end.baseIds[k], end.n + end.count);
  if (!out.AddPol(ids, 1024)) return -1;
  const int pol = out.pols.count - 1;
  out.pols.items[pol]->AlignPol(end.placed[1] - other.placed[1]);
  return pol;
}

}  // namespace engraver_detail

// Joins corresponding points of neighbouring slices, so all slices must have the same n. closed
// refers to the direction across the slices, not along them.
void connectSLICE1DwithPoly(Polys& out, st_SLICE1D* slices, int sliceCount, int closed, int closedEnds,
                            int alongColumns) {
  if (sliceCount < 1) return;
  const int n = slices[0].n;
  // Closing adds the pair from last back to first: 5 slices make 4 strips when open and 5 when
  // closed.
  const int pairs = sliceCount - 1 + (closed && sliceCount > 1 ? 1 : 0);
  for (int j = 0; j < pairs; ++j) {
    const st_SLICE1D& a = slices[j];
    const st_SLICE1D& b = slices[(j + 1) % sliceCount];
    for (int k = 0; k + 1 < n; ++k) {
      int q[4];
      // Both orders wind bottom right, bottom left, top left, top right in plate terms, as the
      // start quad was read in createPLATEPOLY. Slices along rows swap the roles of the two
      // directions, hence the different order.
      if (alongColumns) {
        q[0] = a.ids[k + 1], q[1] = b.ids[k + 1], q[2] = b.ids[k], q[3] = a.ids[k];
      } else {
        q[0] = a.ids[k + 1], q[1] = a.ids[k], q[2] = b.ids[k], q[3] = b.ids[k + 1];
      }
      out.AddPol(q, 4, 1024);
    }
  }
  // A pattern without interior points has nothing to cap: the cap would be the base line alone.
  if (closed || !closedEnds || sliceCount < 2 || n < 3) return;
  const int first = AddCap(out, slices[0], slices[1]);
  if (first >= 0) {
    out.FixPolygonCracksUV(first);
    bool degenerate = false;
    out.FixDegeneratePolyUV(first, degenerate);
  }
  AddCap(out, slices[sliceCount - 1], slices[sliceCount - 2]);
}

void extrudePat1DwithPLATE(Polys& out, Polys& source, st_PLATE* plate, Cur* pattern, double offset,
                           int alongColumns, int closedEnds) {
  // Copied even when nothing is engraved, so out then holds points without polygons. The plate's
  // ids fit only if out had no points before.
  for (int i = 0; i < source.pnts.Count(); ++i) out.pnts.AddPoint(source.pnts.pnts.items[i], source.pnts.Count());
  if (!plate || !pattern || pattern->segs.count < 1) return;
  const int sliceCount = alongColumns ? plate->pntCols : plate->pntRows;
  const int lineLen = alongColumns ? plate->pntRows : plate->pntCols;
  const int wraps = alongColumns ? plate->closedUp : plate->closedRight;
  // A line that closes on itself repeats its first point at the end, so 8 points become 9 entries
  // and the pattern also covers the closing edge.
  const int count = lineLen + (wraps ? 1 : 0);
  const unsigned long refusals = BuildRefusalCount();
  st_SLICE1D* slices = AllocBuffer<st_SLICE1D>(size_t(sliceCount));
  int* ids = AllocBuffer<int>(size_t(count));
  Vec3<double>* pos = AllocBuffer<Vec3<double>>(size_t(count));
  Vec3<double>* nor = AllocBuffer<Vec3<double>>(size_t(count));
  // Where memory is refused no polygon is made: the relief would have a gap.
  const auto going = [&] { return slices && ids && pos && nor && BuildRefusalCount() == refusals; };
  for (int j = 0; going() && j < sliceCount; ++j) {
    for (int k = 0; k < count; ++k) {
      const int along = k % lineLen;
      const int c = alongColumns ? j : along, r = alongColumns ? along : j;
      ids[k] = plate->pntIds[c][r];
      pos[k] = plate->positions[c][r];
      nor[k] = plate->normals[c][r];
    }
    allocSLICE1D(out, &slices[j], pattern, offset, ids, pos, nor, count);
  }
  // The closure passed on is that of the other direction; closure along the line is already in the
  // repeated point.
  if (going())
    connectSLICE1DwithPoly(out, slices, sliceCount, alongColumns ? plate->closedRight : plate->closedUp, closedEnds,
                           alongColumns);
  // Runs over all slices, including those not reached after a refusal, which relies on their
  // pointers being null from the allocation.
  for (int j = 0; slices && j < sliceCount; ++j) freeSLICE1D(&slices[j]);
  std::free(slices);
  std::free(ids);
  std::free(pos);
  std::free(nor);
}

// Returns the offset that keeps the pattern's proportions, from the shorter of the plate's first
// and last lines. Lengths of 12 and 10 with ratio 0.5 and 2 repeats give 10 * 0.5 / 2 = 2.5.
// Repeats below 1 count as 1.
double countFixedShapeHeightOnPlate(st_PLATE* plate, int alongColumns, double ratio, int repeats) {
  if (!plate || plate->pntCols < 1 || plate->pntRows < 1) return 0;
  // Counting by quads includes the closing edge of a closed line through the modulo; on an open
  // line r + 1 or c + 1 stays within the points.
  auto length = [&](int line) {
    double sum = 0;
    if (alongColumns) {
      for (int r = 0; r < plate->quadRows; ++r)
        sum += (plate->positions[line][(r + 1) % plate->pntRows] - plate->positions[line][r]).Length();
    } else {
      for (int c = 0; c < plate->quadCols; ++c)
        sum += (plate->positions[(c + 1) % plate->pntCols][line] - plate->positions[c][line]).Length();
    }
    return sum;
  };
  const int lines = alongColumns ? plate->pntCols : plate->pntRows;
  return std::fmin(length(0), length(lines - 1)) * ratio / (repeats > 0 ? repeats : 1);
}
