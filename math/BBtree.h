#pragma once
// BBtree: a bounding-volume tree over a container of polygons, built once and asked many times
// which polygons lie near a box, a pick in a principal or a free view, or a segment. Every node
// has a box and its sphere; leaves name one polygon by its index in the container, which must
// stay unchanged while the tree is used.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "math/BBox.h"
#include "math/BRay.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class P>
class BBtree {
 public:
  int32_t polIndex = -1;  // the polygon of a leaf; -1 for inner nodes and the root

 private:
  bool inBlock = false;  // made in its root's blocks

 public:
  BBox<double> box;
  BBubble<double> bubble;

 private:
  // The root's nodes live in blocks it owns: a node per polygon from the heap cost a tenth of a
  // boolean.
  struct Blocks {
    std::vector<std::pair<void*, size_t>> list;  // memory and room, in nodes
    size_t cur = 0, used = 0;                     // the block being filled and its nodes
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks();
  };
  // The built tree in depth-first order for box queries: each node's box, its polygon and where
  // its subtree ends, used while the root keeps the children it was built with.
  struct Flat {
    BBox<double> box;
    int32_t polIndex;
    int32_t next;
    bool leaf;
  };
  // What only a built root holds, apart so that the nodes stay small. Declared before children:
  // the blocks outlive every node in them.
  struct Own {
    Blocks blocks;
    std::vector<Flat> flat;
    int flatChildren = -1;
  };
  std::unique_ptr<Own> own;

 public:
  Container<BBtree<P>> children;

  BBtree() = default;
  explicit BBtree(const Container<P>& pols);
  BBtree(const BBtree&) = delete;
  BBtree& operator=(const BBtree&) = delete;
  virtual ~BBtree();
  // A node from its root's blocks is only destroyed; others go back to the heap.
  static void operator delete(BBtree* node, std::destroying_delete_t);

  // Builds the tree; nothing happens on an inner node that has children, or for no polygons.
  void InitializeBBtree(const Container<P>& pols);

  // Every query appends indices in depth-first order, children in stored order.
  void CalculateOverlapedBBox(DynamicArray<int>& out, const BBox<double>& q, double tol) const;
  void CalculateOverlapedBBox2D(DynamicArray<int>& out, const BBox<double>& q, int i, int j, double tol) const;
  void CalculateOrthoEvent(DynamicArray<int>& out, const BRay<double>& ray, int axis, double tol) const;
  void CalculatePerspectiveEvent(DynamicArray<int>& out, const BRay<double>& ray, const Vec3<double>& eye,
                                 double tol) const;
  void CalculateOverlapedAbscissa(DynamicArray<int>& out, const Vec3<double>& a, const Vec3<double>& b,
                                  double& tol) const;

 private:
  // What one build shares: the polygons' boxes side by side (read at every level), the indices
  // split in place, a buffer for the split, and the root that owns the nodes.
  struct Build {
    std::vector<BBox<double>> boxes;
    std::vector<int> idx, tmp;
    std::vector<unsigned char> group;
    Own* own;           // the root's
    size_t firstBlock;  // nodes in the root's first block
  };
  BBtree* NewNode(Build& build);
  // Splits idx[lo, hi) under box b; every node enters the root's flat list in creation order,
  // which is depth-first order.
  void AllocBranch(Build& build, const BBox<double>& b, int lo, int hi);
  void AddLeaf(Build& build, int p);
};
