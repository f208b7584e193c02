/*
 * Builds a tree of boxes over a polygon list and answers spatial queries by collecting the indices
 * of polygons whose bounds pass the test. InitializeBBtree gathers the boxes of the non-null
 * polygons, then AllocBranch splits them recursively about the middle of the longest side, taking
 * nodes from shared memory blocks. The build also writes the nodes depth first into a flat list,
 * which CalculateOverlapedBBox can walk in place of recursion; the other queries descend through
 * the children. Queries append to out without clearing it, and the indices are candidates, since
 * the polygons' own geometry is not tested here.
 */
#pragma once
// The box tree's member definitions, for the unit that instantiates it for its polygon type.

#include "math/BBtree.h"

#include <algorithm>
#include <cmath>

namespace bbtree_detail {

inline constexpr int kChildStep = 4;

}  // namespace bbtree_detail

template <class P>
BBtree<P>::BBtree(const Container<P>& pols) {
  InitializeBBtree(pols);
}

template <class P>
BBtree<P>::~BBtree() {
  polIndex = -1;
}

template <class P>
BBtree<P>::Blocks::~Blocks() {
  // Only raw memory goes back here and no node destructor runs, so nodes placed in a block must be
  // destroyed before it.
  for (auto& b : list) ::operator delete(b.first);
}

template <class P>
void BBtree<P>::operator delete(BBtree* node, std::destroying_delete_t) {
  // The flag is read before the destructor ends the node's life. A block node frees no memory
  // itself, since its address lies inside a larger allocation.
  bool inBlock = node->inBlock;
  node->~BBtree();
  if (!inBlock) ::operator delete(node);
}

template <class P>
void BBtree<P>::InitializeBBtree(const Container<P>& pols) {
  if ((polIndex == -1 && children.count > 0) || pols.count <= 0) return;
  if (!own) own = std::make_unique<Own>();
  // Only a node without children gets here (a leaf never has any): no node of an earlier build is
  // alive, so its blocks are free again.
  own->blocks.cur = own->blocks.used = 0;
  Build build;
  build.own = own.get();
  // boxes is indexed by polygon number, gaps included, while idx lists only the numbers in use, so
  // idx can be reordered without moving a box.
  build.boxes.resize(size_t(pols.count));
  build.idx.reserve(size_t(pols.count));
  box.SetAccumStart();
  for (int i = 0; i < pols.count; ++i) {
    if (!pols.items[i]) continue;  // an empty slot has no box to offer
    build.boxes[size_t(i)] = pols.items[i]->box;
    box.AddBox(pols.items[i]->box);
    build.idx.push_back(i);
  }
  size_t n = build.idx.size();
  build.tmp.resize(n);
  build.group.resize(n);
  // A leaf per polygon and, as a rule, far fewer inner nodes; further blocks take any excess.
  build.firstBlock = n + n / 2 + 8;
  bubble.SetBoxPersp(box);
  std::vector<Flat>& flat = own->flat;
  flat.clear();
  flat.reserve(build.firstBlock + 1);
  flat.push_back(Flat{box, polIndex, 0, false});
  AllocBranch(build, box, 0, int(n));
  flat[0].box = box;
  flat[0].leaf = children.count == 0;
  flat[0].next = int32_t(flat.size());
  own->flatChildren = children.count;
}

template <class P>
BBtree<P>* BBtree<P>::NewNode(Build& build) {
  static_assert(alignof(BBtree) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  Blocks& bl = build.own->blocks;
  // Blocks kept from an earlier build are refilled in order before a new one is allocated. For 100
  // polygons the first block holds 158 nodes, the next 79 and later ones 64.
  if (bl.cur < bl.list.size() && bl.used == bl.list[bl.cur].second) {
    ++bl.cur;
    bl.used = 0;
  }
  if (bl.cur == bl.list.size()) {
    size_t room = bl.list.empty() ? build.firstBlock : std::max<size_t>(64, bl.list.back().second / 2);
    bl.list.emplace_back(::operator new(room * sizeof(BBtree)), room);
    bl.used = 0;
  }
  void* at = static_cast<char*>(bl.list[bl.cur].first) + bl.used++ * sizeof(BBtree);
  auto* node = new (at) BBtree();
  node->inBlock = true;
  return node;
}

template <class P>
void BBtree<P>::AddLeaf(Build& build, int p) {
  BBtree* leaf = NewNode(build);
  leaf->polIndex = p;
  leaf->box = build.boxes[size_t(p)];
  leaf->bubble.SetBoxPersp(leaf->box);
  children.AddOwned(leaf, bbtree_detail::kChildStep);
  std::vector<Flat>& flat = build.own->flat;
  int32_t at = int32_t(flat.size());
  flat.push_back(Flat{leaf->box, p, at + 1, true});
}

template <class P>
void BBtree<P>::AllocBranch(Build& build, const BBox<double>& b, int lo, int hi) {
  box = b;
  bubble.SetBoxPersp(b);
  double ex = b.max.x - b.min.x, ey = b.max.y - b.min.y, ez = b.max.z - b.min.z;
  int axis = (ez > std::max(ex, ey)) ? 2 : (ey > ex ? 1 : 0);
  double mid = (b.min[axis] + b.max[axis]) * 0.5;
  double band = (mid - b.min[axis]) * 0.2;
  // Only a polygon spanning the whole band stays here: one that merely touches it still fits a
  // half widened by the band, else every query would visit a fifth of the polygons.
  int sizes[3] = {0, 0, 0};  // low, high, middle
  BBox<double> boxes[3];
  for (int g = 0; g < 3; ++g) boxes[g].SetAccumStart();
  int* idx = build.idx.data();
  unsigned char* group = build.group.data();
  for (int k = lo; k < hi; ++k) {
    const BBox<double>& pb = build.boxes[size_t(idx[k])];
    // For a side from 0 to 10, mid is 5 and band 1: a polygon from 3 to 5.5 goes low, one from 4.5
    // to 7 high, and one from 3 to 7 stays in the middle. As b is the exact union of the group's
    // boxes, neither half can take every polygon, so the recursion ends.
    int g = pb.max[axis] < mid + band ? 0 : (pb.min[axis] > mid - band ? 1 : 2);
    group[k] = (unsigned char)g;
    ++sizes[g];
    boxes[g].AddBox(pb);
  }
  // Each group keeps the order of the list, as the queries' order depends on it.
  int start[3] = {lo, lo + sizes[0], lo + sizes[0] + sizes[1]};
  int fill[3] = {start[0], start[1], start[2]};
  int* tmp = build.tmp.data();
  for (int k = lo; k < hi; ++k) tmp[fill[group[k]]++] = idx[k];
  std::copy(tmp + lo, tmp + hi, idx + lo);
  int nChildren = sizes[2];
  // Sizes of 4 low, 2 high and 1 middle need four children: one inner node, two leaves and one
  // leaf.
  for (int g = 0; g < 2; ++g) nChildren += sizes[g] >= 3 ? 1 : sizes[g];
  if (!children.ReAllocMem(children.count + nChildren)) return;
  std::vector<Flat>& flat = build.own->flat;
  for (int g = 0; g < 2; ++g) {
    if (sizes[g] >= 3) {
      BBtree* inner = NewNode(build);
      children.AddOwned(inner, bbtree_detail::kChildStep);
      // An index is kept, not a reference, because the recursion appends to flat and can move its
      // storage. The entry must precede its subtree, and its next is known only once the subtree
      // is written.
      size_t at = flat.size();
      flat.push_back(Flat{});
      inner->AllocBranch(build, boxes[g], start[g], start[g] + sizes[g]);
      flat[at] = Flat{inner->box, -1, int32_t(flat.size()), inner->children.count == 0};
    } else {
      for (int k = 0; k < sizes[g]; ++k) AddLeaf(build, idx[start[g] + k]);
    }
  }
  for (int k = 0; k < sizes[2]; ++k) AddLeaf(build, idx[start[2] + k]);
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& q, double tol) const {
  // The flat list describes the children as built; if their number has changed since, the
  // recursive visit below is used.
  if (own && !own->flat.empty() && children.count == own->flatChildren) {
    // The same visit as below without the recursion: a rejected node skips its subtree.
    const Flat* f = own->flat.data();
    int32_t n = int32_t(own->flat.size());
    for (int32_t k = 0; k < n;) {
      const Flat& node = f[k];
      bool apart = false;
      for (int c = 0; c < 3 && !apart; ++c)
        apart = node.box.min[c] - tol > q.max[c] || q.min[c] - tol > node.box.max[c];
      if (apart) {
        k = node.next;
        continue;
      }
      if (node.leaf && node.polIndex >= 0) out.Add(node.polIndex, 16);
      ++k;
    }
    return;
  }
  for (int c = 0; c < 3; ++c)
    if (box.min[c] - tol > q.max[c] || q.min[c] - tol > box.max[c]) return;
  if (children.count == 0) {
    if (polIndex >= 0) out.Add(polIndex, 16);
    return;
  }
  for (int k = 0; k < children.count; ++k) children.items[k]->CalculateOverlapedBBox(out, q, tol);
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox2D(DynamicArray<int>& out, const BBox<double>& q, int i, int j,
                                         double tol) const {
  for (int c : {i, j})
    if (box.min[c] - tol > q.max[c] || q.min[c] - tol > box.max[c]) return;
  if (children.count == 0) {
    if (polIndex >= 0) out.Add(polIndex, 16);
    return;
  }
  for (int k = 0; k < children.count; ++k) children.items[k]->CalculateOverlapedBBox2D(out, q, i, j, tol);
}

template <class P>
void BBtree<P>::CalculateOrthoEvent(DynamicArray<int>& out, const BRay<double>& ray, int axis, double tol) const {
  BBox<double> q;
  q.Set2Pnt(ray.origin, ray.origin);
  CalculateOverlapedBBox2D(out, q, xpaxis[axis], ypaxis[axis], tol);
}

template <class P>
void BBtree<P>::CalculatePerspectiveEvent(DynamicArray<int>& out, const BRay<double>& ray, const Vec3<double>& eye,
                                          double tol) const {
  // Both limits are angles seen from eye: tol at the distance of ray.origin, which must differ
  // from eye, and the node's sphere at its centre. A radius of 1 at distance 10 gives about 0.0997
  // rad.
  double a2 = std::atan(tol / (eye - ray.origin).Length());
  double a3 = std::atan(bubble.radius / (eye - bubble.centre).Length());
  if (!((bubble.centre - eye).Angle(ray.dir) < a3 + a2)) return;
  if (children.count == 0) {
    if (polIndex >= 0) out.Add(polIndex, 16);
    return;
  }
  for (int k = 0; k < children.count; ++k) children.items[k]->CalculatePerspectiveEvent(out, ray, eye, tol);
}

template <class P>
void BBtree<P>::CalculateOverlapedAbscissa(DynamicArray<int>& out, const Vec3<double>& a, const Vec3<double>& b,
                                           double& tol) const {
  // The negated comparison also drops a node whose distance is NaN.
  if (!(DistPntEdg(bubble.centre, a, b) <= bubble.radius + tol)) return;
  if (children.count == 0) {
    if (polIndex >= 0) out.Add(polIndex, 1024);
    return;
  }
  for (int k = 0; k < children.count; ++k) children.items[k]->CalculateOverlapedAbscissa(out, a, b, tol);
}
