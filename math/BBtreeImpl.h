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
void BBtree<P>::InitializeBBtree(const Container<P>& pols) {
  if ((polIndex == -1 && children.count > 0) || pols.count <= 0) return;
  box.SetAccumStart();
  auto* list = new DynamicArray<int>();
  list->ReAllocMem(pols.count);
  for (int i = 0; i < pols.count; ++i) {
    if (!pols.items[i]) continue;  // an empty slot has no box to offer
    box.AddBox(pols.items[i]->box);
    list->Add(i, pols.count);
  }
  bubble.SetBoxPersp(box);
  AllocBranch(pols, box, list);
  // Sized once: a list grown by doubling and freed near the top of the heap hands pages back and
  // refaults them on every build.
  flat.clear();
  flat.reserve(size_t(CountNodes(*this)));
  Flatten(*this);
  flatChildren = children.count;
}

template <class P>
int BBtree<P>::CountNodes(const BBtree& node) {
  int n = 1;
  for (int k = 0; k < node.children.count; ++k) n += CountNodes(*node.children.items[k]);
  return n;
}

template <class P>
void BBtree<P>::Flatten(const BBtree& node) {
  size_t at = flat.size();
  flat.push_back(Flat{node.box, node.polIndex, 0, node.children.count == 0});
  for (int k = 0; k < node.children.count; ++k) Flatten(*node.children.items[k]);
  flat[at].next = int32_t(flat.size());
}

template <class P>
void BBtree<P>::AddLeaf(const Container<P>& pols, int p) {
  auto* leaf = new BBtree<P>();
  leaf->polIndex = p;
  leaf->box = pols.items[p]->box;
  leaf->bubble.SetBoxPersp(leaf->box);
  children.AddOwned(leaf, bbtree_detail::kChildStep);
}

template <class P>
void BBtree<P>::AllocBranch(const Container<P>& pols, const BBox<double>& b, DynamicArray<int>* list) {
  box = b;
  bubble.SetBoxPersp(b);
  double ex = b.max.x - b.min.x, ey = b.max.y - b.min.y, ez = b.max.z - b.min.z;
  int axis = (ez > std::max(ex, ey)) ? 2 : (ey > ex ? 1 : 0);
  double mid = (b.min[axis] + b.max[axis]) * 0.5;
  double band = (mid - b.min[axis]) * 0.2;
  auto groupOf = [&](const BBox<double>& pb) {
    // Only a polygon spanning the whole band stays here: one that merely touches it still fits a
    // half widened by the band, else every query would visit a fifth of the polygons.
    return pb.max[axis] < mid + band ? 0 : (pb.min[axis] > mid - band ? 1 : 2);
  };
  // Counted first so that every group and the child list are allocated once at their size.
  int sizes[3] = {0, 0, 0};
  for (int k = 0; k < list->count; ++k) ++sizes[groupOf(pols.items[list->items[k]]->box)];
  DynamicArray<int> groups[3];  // low, high, middle
  BBox<double> boxes[3];
  for (int g = 0; g < 3; ++g) {
    groups[g].ReAllocMem(sizes[g]);
    boxes[g].SetAccumStart();
  }
  for (int k = 0; k < list->count; ++k) {
    int p = list->items[k];
    const BBox<double>& pb = pols.items[p]->box;
    int g = groupOf(pb);
    groups[g].Add(p, 16);
    boxes[g].AddBox(pb);
  }
  delete list;
  int nChildren = sizes[2];
  for (int g = 0; g < 2; ++g) nChildren += sizes[g] >= 3 ? 1 : sizes[g];
  children.ReAllocMem(children.count + nChildren);
  for (int g = 0; g < 2; ++g) {
    if (groups[g].count >= 3) {
      auto* inner = new BBtree<P>();
      // The branch takes the group's buffer over rather than a copy of it.
      auto* sub = new DynamicArray<int>();
      std::swap(sub->items, groups[g].items);
      std::swap(sub->count, groups[g].count);
      std::swap(sub->capacity, groups[g].capacity);
      children.AddOwned(inner, bbtree_detail::kChildStep);
      inner->AllocBranch(pols, boxes[g], sub);
    } else {
      for (int k = 0; k < groups[g].count; ++k) AddLeaf(pols, groups[g].items[k]);
    }
  }
  for (int k = 0; k < groups[2].count; ++k) AddLeaf(pols, groups[2].items[k]);
}

template <class P>
void BBtree<P>::CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& q, double tol) const {
  if (!flat.empty() && children.count == flatChildren) {
    // The same visit as below without the recursion: a rejected node skips its subtree.
    const Flat* f = flat.data();
    int32_t n = int32_t(flat.size());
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
  if (!(DistPntEdg(bubble.centre, a, b) <= bubble.radius + tol)) return;
  if (children.count == 0) {
    if (polIndex >= 0) out.Add(polIndex, 1024);
    return;
  }
  for (int k = 0; k < children.count; ++k) children.items[k]->CalculateOverlapedAbscissa(out, a, b, tol);
}
