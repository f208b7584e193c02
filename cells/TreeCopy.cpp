// Deep copies of node trees, their chunk form, and the action cells that carry a copied tree.

#include <algorithm>

#include "cells/Chunk.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TreeActs.h"
#include "foundation/containers/DynamicArray.h"

namespace {

struct s_NodePair {
  const Cell* source;  // compared by address only
  HCell* copy;
};

// The source nodes in pre-order: the root, then each child's subtree in child order.
void ListPreOrder(const HCell& root, DynamicArray<const HCell*>& out) {
  DynamicArray<const HCell*> stack;
  stack.Add(&root, 16);
  while (stack.count > 0) {
    const HCell* n = stack.items[--stack.count];
    out.Add(n, 64);
    for (int i = n->children.count - 1; i >= 0; --i)
      if (n->children.items[i]) stack.Add(n->children.items[i], 16);
  }
}

HCell* CloneNode(const HCell& n) {
  Cell* c = n.Clone();
  if (c && !IsKindOfKey(c->CellSKey(), HCell::SKEY)) {
    delete c;
    return nullptr;
  }
  return static_cast<HCell*>(c);
}

}  // namespace

HCell* HCell::CloneHierarchy(const HCell& source) {
  DynamicArray<const HCell*> order;
  ListPreOrder(source, order);
  DynamicArray<s_NodePair> map;
  HCell* root = CloneNode(source);
  if (!root) return nullptr;
  map.Add(s_NodePair{&source, root}, order.count);
  // Child counts of the open source nodes, innermost last, beside their copies.
  DynamicArray<int> expected;
  DynamicArray<HCell*> open;
  expected.Add(source.children.count, 16);
  open.Add(root, 16);
  for (int k = 1; k < order.count; ++k) {
    while (open.count > 1 && open.items[open.count - 1]->children.count >= expected.items[expected.count - 1]) {
      --open.count;
      --expected.count;
    }
    HCell* parent = open.items[open.count - 1];
    HCell* copy = CloneNode(*order.items[k]);
    int before = parent->children.count;
    if (copy) parent->ConnectAdd(copy);
    // A node that cannot be cloned or taken by its parent would leave a tree of another shape.
    if (!copy || parent->children.count != before + 1) {
      delete copy;
      delete root;
      return nullptr;
    }
    map.Add(s_NodePair{order.items[k], copy}, 1);
    expected.Add(order.items[k]->children.count, 16);
    open.Add(copy, 16);
  }
  // Links that point at nodes of the source tree follow them to their copies.
  std::sort(map.items, map.items + map.count,
            [](const s_NodePair& a, const s_NodePair& b) { return std::less<const Cell*>()(a.source, b.source); });
  for (int k = 0; k < map.count; ++k) {
    HCell* node = map.items[k].copy;
    for (int i = 0; i < node->tags.count; ++i) {
      BTag* t = node->tags.items[i];
      if (!t || !t->IsTag() || !t->connections.object) continue;
      auto& c = t->connections.object->connections;
      for (int j = 0; j < c.count; ++j) {
        Cell* target = c.items[j] ? c.items[j]->Obj() : nullptr;
        if (!target) continue;
        const Cell* key = target;
        const s_NodePair* hit = std::lower_bound(
            map.items, map.items + map.count, key,
            [](const s_NodePair& a, const Cell* b) { return std::less<const Cell*>()(a.source, b); });
        if (hit != map.items + map.count && hit->source == key) *c.items[j] = hit->copy;
      }
    }
  }
  return root;
}

bool HCell::ExportHierarchy(Container<Chunk>& list) const {
  Chunk* c = new Chunk(CellSKey(), CELL_DATA_VERSION, 0, (unsigned int)children.count);
  MemBlockWriter w(c->data);
  if (!Export(w)) {
    delete c;
    return false;
  }
  list.AddOwned(c, 16);
  for (int i = 0; i < children.count; ++i)
    if (children.items[i] && !children.items[i]->ExportHierarchy(list)) return false;
  return true;
}

// ---------------------------------------------------------------- action cells

namespace {

void AddTreeCopy(HCell& act, const Cell& cell) {
  if (!IsKindOfKey(cell.CellSKey(), HCell::SKEY)) return;
  HCell* copy = HCell::CloneHierarchy(static_cast<const HCell&>(cell));
  if (!copy) return;
  int before = act.children.count;
  act.ConnectAdd(copy);
  if (act.children.count != before + 1) delete copy;
}

}  // namespace

SSlave<Cell> HCell_AddChild_Act::Processing(const Cell& cell) {
  AddTreeCopy(*this, cell);
  return SSlave<Cell>();
}
KELBO_CELL_KEYS_DEF(HCell_AddChild_Act, HCell)

SSlave<Cell> HCell_Replace_Act::Processing(const Cell& cell) {
  AddTreeCopy(*this, cell);
  return SSlave<Cell>();
}
KELBO_CELL_KEYS_DEF(HCell_Replace_Act, HCell)

