#include "tools/measure/caphole/FindHole.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "mesh/repair/IndexListFnc.h"
#include "mesh/repair/LegacyElements.h"

st_EDGES edges;

namespace {

constexpr int kPathLimit = 1001;
constexpr int kPlaceholder = -1;

int edgesPntRoom = 0;  // the per-point lists allocated, whatever the snapshot holds by now

// Uses of side a-b in polygon p: at every position of a (the first only when asked) one when b
// is its neighbour, before or after.
int SideUsesIn(int p, int a, int b, bool firstOnly) {
  const int* l = elements.polPnts[p];
  const int n = elements.polPntCount[p];
  int c = 0;
  for (int k = 0; k < n; ++k) {
    if (l[k] != a) continue;
    if (l[(k + 1) % n] == b || l[(k + n - 1) % n] == b) ++c;
    if (firstOnly) break;
  }
  return c;
}

bool IsOpenHoleSide(int a, int b, bool firstOnly) {
  const st_LEGACYELEMENTS& e = elements;
  if (e.pntPolCount[a] == 1 || e.pntPolCount[b] == 1) return true;
  int uses = 0;
  for (int i = 0; i < e.pntPolCount[a]; ++i)
    for (int m = 0; m < e.pntPolCount[b]; ++m)
      if (e.pntPols[a][i] == e.pntPols[b][m]) uses += SideUsesIn(e.pntPols[a][i], a, b, firstOnly);
  return uses == 1;
}

bool ValidHolePnt(int i) { return i >= 0 && i < elements.pntCount; }

// ---------------------------------------------------------------- paths

// Where each point last stands, from the second place on, in the path being walked: points
// stamped by an older walk are not in it. It answers the walk's search back along its path at
// once, where a scan would make a long walk quadratic.
std::vector<int> walkStamp, walkPos;
int walkSerial = 0;

void IndexWalk(const st_Cesta* p) {
  if (walkStamp.size() < size_t(elements.pntCount)) {
    walkStamp.assign(size_t(elements.pntCount), 0);
    walkPos.assign(size_t(elements.pntCount), 0);
    walkSerial = 0;
  }
  if (++walkSerial == 0x7fffffff) {
    std::fill(walkStamp.begin(), walkStamp.end(), 0);
    walkSerial = 1;
  }
  for (int pos = 1; pos < p->count; ++pos) {
    walkStamp[size_t(p->pnts[pos])] = walkSerial;
    walkPos[size_t(p->pnts[pos])] = pos;
  }
}

// The highest place from the second on that holds point n, or -1.
int WalkPlaceOf(int n) { return walkStamp[size_t(n)] == walkSerial ? walkPos[size_t(n)] : -1; }

// A walk that ran out of memory ends as it stands; the search then finds no hole.
bool walkRefused = false;

// False when refused: the path keeps its entries and its room.
bool CestaReserve(st_Cesta* p, int n) {
  if (n <= p->room) return true;
  int room = p->room > 0 ? p->room : 4;
  while (room < n) room *= 2;
  if (!ReallocBuffer(p->pnts, size_t(room)) || !ReallocBuffer(p->edgs, size_t(room))) {
    walkRefused = true;
    return false;
  }
  p->room = room;
  return true;
}

bool CestaAppend(st_Cesta* p, int pnt, int edg) {
  if (!CestaReserve(p, p->count + 1)) return false;
  p->pnts[p->count] = pnt;
  p->edgs[p->count] = edg;
  ++p->count;
  return true;
}

// Appends to the path being walked, keeping its index.
bool WalkAppend(st_Cesta* p, int pnt, int edg) {
  if (!CestaAppend(p, pnt, edg)) return false;
  walkStamp[size_t(pnt)] = walkSerial;
  walkPos[size_t(pnt)] = p->count - 1;
  return true;
}

// The path becomes the single edge edg leading on from pnt; its room holds one entry already.
void CestaRestart(st_Cesta* p, int pnt, int edg) {
  p->count = 0;
  p->state = 0;
  p->loopStart = 0;
  CestaAppend(p, pnt, edg);
}

st_Cesta* NewCesta(int pnt, int edg) {
  st_Cesta* p = AllocBuffer<st_Cesta>(1);
  if (!p) {
    walkRefused = true;
    return nullptr;
  }
  if (!CestaAppend(p, pnt, edg)) {
    freecesta(p);
    return nullptr;
  }
  return p;
}

// One call of the walk. The walk nests at branch points and after a second dead end; the frames
// stand for those nested calls, so deep nesting costs heap, not the call stack.
struct WalkFrame {
  enum Phase { kEnter, kBranch, kSweep };
  st_Cesta* path = nullptr;
  Phase phase = kEnter;
  bool deadEnd = false;  // a dead end was met in this call
  bool waiting = false;  // a nested call runs; its result becomes last
  st_Cesta* last = nullptr;
  // branch point: the template, the point, the edge that led in, the next list position
  st_Cesta* tmpl = nullptr;
  int n = 0, e = 0, k = 0;
  bool first = true;
  int i = 0;  // second dead end: the next edge to try
};

// Walks frame f's path on until it closes, fails or needs nested calls; true when it is done.
bool WalkOn(WalkFrame& f) {
  st_Cesta* p = f.path;
  IndexWalk(p);
  for (;;) {
    const int last = p->pnts[p->count - 1];
    const int e = p->edgs[p->count - 1];
    const int n = edges.edgPnts[e][0] == last ? edges.edgPnts[e][1] : edges.edgPnts[e][0];
    if (n == p->pnts[0]) {
      p->state = 1;
      return true;
    }
    if (const int pos = WalkPlaceOf(n); pos >= 1) {
      p->state = 2;
      p->loopStart = pos;
      return true;
    }
    const int* list = edges.pntEdgs[n];
    const int cnt = edges.pntEdgCount[n];
    int free = 0;
    for (int k = 0; k < cnt; ++k)
      if (edges.edgState[list[k]] != 2) ++free;
    if (free == 2) {
      for (int k = 0; k < cnt; ++k)
        if (list[k] != e && edges.edgState[list[k]] != 2 && !WalkAppend(p, n, list[k])) return true;
      continue;
    }
    if (free == 1) {
      if (!f.deadEnd) {
        f.deadEnd = true;
        CestaRestart(p, n, e);
        IndexWalk(p);
        edges.edgState[e] = 2;
        continue;
      }
      edges.edgState[p->edgs[p->count - 1]] = 2;
      f.phase = WalkFrame::kSweep;
      f.i = 0;
      f.last = p;
      return false;
    }
    if (!CestaAppend(p, n, kPlaceholder)) return true;
    f.tmpl = copycesta(p, nullptr);
    if (!f.tmpl) return true;
    f.n = n;
    f.e = e;
    f.k = 0;
    f.first = true;
    f.last = p;
    f.phase = WalkFrame::kBranch;
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- polygon check and open edges

int checkPolygonsOKforFindHole() {
  const st_LEGACYELEMENTS& e = elements;
  for (int j = 0; j < e.polCount; ++j) {
    const int n = e.polPntCount[j];
    if (n < 3 || !e.polPnts) return 0;
    const int a = e.polPnts[j][n - 1], b = e.polPnts[j][0], c = e.polPnts[j][1];
    if (!ValidHolePnt(a) || !ValidHolePnt(b) || !ValidHolePnt(c)) return 0;
    Vec3<double> nrm;
    if (!checkPolygonNormal(e.pntPos[a], e.pntPos[b], e.pntPos[c], nrm)) return 0;
  }
  return 1;
}

bool AllocEdges() {
  freeEdges();
  const st_LEGACYELEMENTS& e = elements;
  if (!e.allocated || !e.polPnts) return true;
  std::vector<int> found;
  for (int j = 0; j < e.polCount; ++j) {
    const int n = e.polPntCount[j];
    for (int k = 0; k < n; ++k) {
      const int a = e.polPnts[j][k], b = e.polPnts[j][(k + 1) % n];
      if (!ValidHolePnt(a) || !ValidHolePnt(b) || !IsOpenHoleSide(a, b, false)) continue;
      found.push_back(a);
      found.push_back(b);
    }
  }
  const int count = int(found.size() / 2);
  edgesPntRoom = e.pntCount;
  edges.edgCount = count;
  edges.edgPnts = static_cast<int(*)[2]>(AllocBuffer(size_t(count), sizeof(int[2]), true));
  edges.edgState = AllocBuffer<int>(size_t(count));
  edges.pntEdgCount = AllocBuffer<int>(size_t(e.pntCount));
  edges.pntEdgs = AllocBuffer<int*>(size_t(e.pntCount));
  // A refused list leaves no edges: the search then finds nothing.
  bool made = edges.edgPnts && edges.edgState && edges.pntEdgCount && edges.pntEdgs;
  for (int i = 0; made && i < e.pntCount; ++i) made = (edges.pntEdgs[i] = AllocBuffer<int>(4)) != nullptr;
  for (int k = 0; made && k < count; ++k) {
    edges.edgPnts[k][0] = found[size_t(2 * k)];
    edges.edgPnts[k][1] = found[size_t(2 * k + 1)];
    for (int end = 0; made && end < 2; ++end) {
      const int p = edges.edgPnts[k][end];
      int& c = edges.pntEdgCount[p];
      made = c < 4 || ReallocBuffer(edges.pntEdgs[p], size_t(c + 1));
      if (made) edges.pntEdgs[p][c++] = k;
    }
  }
  if (!made) freeEdges();
  return made;
}

void freeEdges() {
  if (edges.pntEdgs)
    for (int i = 0; i < edgesPntRoom; ++i) std::free(edges.pntEdgs[i]);
  std::free(edges.pntEdgs);
  std::free(edges.pntEdgCount);
  std::free(edges.edgPnts);
  std::free(edges.edgState);
  edges = st_EDGES{};
  edgesPntRoom = 0;
}

// ---------------------------------------------------------------- the walk

st_Cesta* copycesta(st_Cesta* src, st_Cesta* prev) {
  st_Cesta* p = AllocBuffer<st_Cesta>(1);
  if (!p) {
    walkRefused = true;
    return nullptr;
  }
  if (!CestaReserve(p, src->count > 0 ? src->count : 1)) {
    freecesta(p);
    return nullptr;
  }
  p->count = src->count;
  if (src->count > 0) {
    std::memcpy(p->pnts, src->pnts, sizeof(int) * size_t(src->count));
    std::memcpy(p->edgs, src->edgs, sizeof(int) * size_t(src->count));
  }
  if (prev) prev->next = p;
  return p;
}

void freecesta(st_Cesta* path) {
  while (path) {
    st_Cesta* next = path->next;
    std::free(path->pnts);
    std::free(path->edgs);
    std::free(path);
    path = next;
  }
}

st_Cesta* solvecesta(st_Cesta* path, int* counter) {
  std::vector<WalkFrame> stack;
  stack.push_back(WalkFrame{path});
  st_Cesta* ret = path;
  while (!stack.empty()) {
    WalkFrame& f = stack.back();
    if (walkRefused) {
      // The templates of the branch points are the frames' own; the paths stay on the list.
      for (WalkFrame& g : stack)
        if (g.phase == WalkFrame::kBranch) freecesta(g.tmpl);
      return ret;
    }
    if (f.waiting) {
      f.last = ret;
      f.waiting = false;
    }
    if (f.phase == WalkFrame::kEnter) {
      if (*counter >= kPathLimit) {
        f.path->state = 3;
      } else if (!WalkOn(f)) {
        continue;
      }
      ret = f.path;
      stack.pop_back();
      continue;
    }
    st_Cesta* next = nullptr;
    if (f.phase == WalkFrame::kBranch) {
      const int* list = edges.pntEdgs[f.n];
      while (!next && f.k < edges.pntEdgCount[f.n]) {
        const int fe = list[f.k++];
        if (fe == f.e || edges.edgState[fe] == 2) continue;
        if (f.first) {
          f.first = false;
          next = f.path;
        } else {
          next = copycesta(f.tmpl, f.last);
          if (!next) break;
          ++*counter;
        }
        next->edgs[next->count - 1] = fe;
      }
      if (!next) {
        freecesta(f.tmpl);
        ret = f.last;
        stack.pop_back();
        continue;
      }
    } else {
      while (!next && f.i < edges.edgCount) {
        const int i = f.i++;
        if (edges.edgState[i] != 0) continue;
        CestaRestart(f.last, edges.edgPnts[i][0], i);
        next = f.last;
      }
      if (!next) {
        f.last->state = 3;
        ret = f.last;
        stack.pop_back();
        continue;
      }
    }
    f.waiting = true;
    stack.push_back(WalkFrame{next});
  }
  return ret;
}

int* findHole(int* n) {
  *n = 0;
  walkRefused = false;
  if (!AllocEdges()) return nullptr;
  for (int j = 0; j < edges.edgCount; ++j) {
    st_Cesta* first = NewCesta(edges.edgPnts[j][0], j);
    if (!first) return nullptr;
    int counter = 1;
    solvecesta(first, &counter);
    if (walkRefused) {
      freecesta(first);
      return nullptr;
    }
    // The shortest closed path, its tail counted; the earlier one on a tie.
    st_Cesta* best = nullptr;
    for (st_Cesta* p = first; p; p = p->next)
      if ((p->state == 1 || p->state == 2) && (!best || p->count < best->count)) best = p;
    if (best) {
      int* hole = AllocBuffer<int>(size_t(best->count + 1));
      if (!hole) {
        freecesta(first);
        return nullptr;
      }
      const int from = best->state == 2 ? best->loopStart : 0;
      for (int k = from; k < best->count; ++k) hole[k - from] = best->pnts[k];
      *n = best->count - from;
      freecesta(first);
      return hole;
    }
    freecesta(first);
  }
  return nullptr;
}

double findLongestEdge(int* loop, int n) {
  if (n < 2) return 0;
  const Vec3<double>* P = elements.pntPos;
  double longest = (P[loop[n - 1]] - P[loop[0]]).Length();
  for (int k = 1; k < n; ++k) {
    const double d = (P[loop[k]] - P[loop[k - 1]]).Length();
    if (d > longest) longest = d;
  }
  return longest;
}

int clearNotVolumePoly(st_GCorePolygon*** list, int n) {
  st_LEGACYELEMENTS& e = elements;
  if (!e.allocated || !e.polPnts) return n;
  for (int j = 0; j < e.polCount; ++j) {
    if (!e.polIds[j]) continue;
    const int cnt = e.polPntCount[j];
    bool open = false;
    for (int k = 0; k < cnt && !open; ++k) {
      const int a = e.polPnts[j][k], b = e.polPnts[j][(k + 1) % cnt];
      open = ValidHolePnt(a) && ValidHolePnt(b) && IsOpenHoleSide(a, b, true);
    }
    if (!open) continue;
    if (n == 0 || (*list)[n - 1] != e.polIds[j]) {
      if (!ReallocBuffer(*list, size_t(n + 1))) return n;  // the list and the rest of the snapshot kept
      (*list)[n++] = e.polIds[j];
    }
    e.polIds[j] = nullptr;
    for (int k = 0; k < cnt; ++k) {
      const int p = e.polPnts[j][k];
      if (!ValidHolePnt(p)) continue;
      int* pols = e.pntPols[p];
      int& c = e.pntPolCount[p];
      for (int m = 0; m < c; ++m)
        if (pols[m] == j) {
          pols[m] = pols[c - 1];
          --c;
          break;
        }
    }
  }
  return n;
}
