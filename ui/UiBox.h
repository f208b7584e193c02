#pragma once
// The interface box: the base of every element of the drawn interface. A box is a node whose state
// lives in five tags (Box, ChildLayoutType, Layout, BoxTitle, Visible); it lays its child boxes
// out in a row or a column, shows an optional title strip and a faint frame, hands window events
// down the tree, takes part in drag and drop of cells and reacts to the box messages.
// Coordinates are the root's pixels as floats; y1 is the edge of the title strip.

#include <cstdint>

#include "cells/DragDropGate.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/VecCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/SObject.h"
#include "math/Vec.h"
#include "ui/UiCells.h"
#include "ui/WndEvent.h"
#include "ui/gx/MeshGx.h"

class FontGx;
class UiRoot;

// A size request of a box constructor: kind 0 relative (weight 100), 1 to 5 fixed lengths from the
// interface options, 6 a copy of param; any other kind as 0.
struct e_UiBoxSize {
  FltParamCell param;
  int32_t kind = 0;

  e_UiBoxSize() = default;
  explicit e_UiBoxSize(int32_t k) : kind(k) {}
  e_UiBoxSize(const e_UiBoxSize& other) : param(other.param), kind(other.kind) {}

  static e_UiBoxSize Fixed(float v);
  // Relative with weight 100 and minimum v.
  static e_UiBoxSize GreedyMin(float v);
};

class UiBox : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x32f319c7f7971a24ull;  // "UiBox"
  enum : int { TAG_BOX = 0, TAG_CHILD_LAYOUT = 1, TAG_LAYOUT = 2, TAG_TITLE = 3, TAG_VISIBLE = 4, TAG_COUNT = 5 };
  static constexpr uint32_t FRAME_COLOUR = 0x0fffffff;

  SSlave<Cell> root;  // the UiRoot above, filled on first use
  SObject<MeshGx> titleMesh;
  SObject<MeshGx> frameMesh;
  Vec2<float> minSize{0, 0};  // width, height

  UiBox();
  UiBox(int32_t layout, const e_UiBoxSize& size);
  ~UiBox() override;

  void Alloc(int32_t layout, const e_UiBoxSize& size);

  // ---- HCell
  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void ConnectChild(HCell* child, int step) override;
  void ConnectChild(HCell* child, int position, int step) override;
  bool IsConnectable(unsigned long long key) override;
  KELBO_CELL_KEYS_DECL()

  // ---- box operations
  virtual void RefreshLayout();
  virtual void RefreshMinSize();
  virtual void SetBox(const FltBox2& box);
  virtual void Draw();
  // True when the event was taken.
  virtual bool ProcessWndEvent(const WndEvent& event);
  virtual int32_t CalculateVisibility();
  virtual bool IsDropPossible(const WndEvent& event);
  virtual bool IsDragPossible(const WndEvent& event);

  void DirtyBox();
  void DrawChildren();
  UiRoot* RootDefer();
  bool IsPntInside(const Vec2<float>& point) const;
  // The format's value and weight, each held to the Layout's own range; only on a shown box.
  void SetFormat(const FltParamCell& format);
  void EnableBoxTitle();
  void DisableBoxTitle();
  bool IsFixedSize();
  bool IsFlexible();
  void SplitTo(int n);
  // Fills the box with the cell list: a bundle of every registered class, sorted by class name.
  void GenerateCellList();
  // Shares length over the children first..last (inclusive) through their Layout cells.
  void RefreshParamCellInterval(int first, int last, float length);

  // A new software mesh in mesh, the one held before dropped.
  static void MakeMesh(SObject<MeshGx>& mesh);
  // Two triangles over box in colour on the root's plain material.
  void FillRectMesh(MeshGx& mesh, const BBox2D<float>& box, uint32_t colour);
  static void AddRectToVertices(DynamicArray<s_GxVert_PosCol>& vertices, const BBox2D<float>& box, uint32_t colour,
                                int step);

  // ---- the tags' values
  FltBox2& BoxCell() const { return TagValue<FltBox2>(TAG_BOX); }
  const BBox2D<float>& Box() const { return BoxCell().value; }
  ec_LayHV& ChildLayoutCell() const { return TagValue<ec_LayHV>(TAG_CHILD_LAYOUT); }
  FltParamCell& LayoutCell() const { return TagValue<FltParamCell>(TAG_LAYOUT); }
  StringCell& TitleCell() const { return TagValue<StringCell>(TAG_TITLE); }
  ec_UiBoxVisibility& VisibleCell() const { return TagValue<ec_UiBoxVisibility>(TAG_VISIBLE); }
  int32_t ChildLayoutType() const { return ChildLayoutCell().value; }
  int32_t Visible() const { return VisibleCell().value; }
  bool HasTitle() const { return !TitleCell().value.IsEmpty(); }
  // The box child at i, or null when the slot holds something else.
  UiBox* ChildBox(int i) const;
  // The parent when it is a box, else null.
  UiBox* ParentBox() const;
  // The Layout list's first and last values (the value itself for a list emptied by stored data).
  static float LayoutMin(const FltParamCell& p);
  static float LayoutMax(const FltParamCell& p);

 protected:
  // Lays text out with font into the rectangle (corners truncated, saturating) and gives mesh the
  // glyphs with the font's material; without a font or glyphs the mesh's triangles are cleared.
  static void DrawTextToMesh(MeshGx& mesh, FontGx* font, const BBox2D<float>& rect, uint32_t colour, const char* text,
                             const ec_LRC& h, const ec_DUC& v);
  // Defaults the tags last down to first: a node value through its DefaultTags; each tag is
  // marked dirty, plain values keep theirs.
  void DefaultTagRange(int last, int first);
  // The tag that the external tag at i stands for, when it is live and holds a value; else null.
  Tag* ExTagTarget(int i) const;
  // Links the external tag at i to target, leaving the tag linked before.
  void RelinkExTag(int i, Tag& target);
  // Adds a weak reference to this box to the root timer's list unless one is there; false without
  // a root.
  bool SubscribeTimer();
  void UnsubscribeTimer();
  template <class T>
  T& TagValue(int i) const {
    return *static_cast<T*>(TagAt(i)->value.object);
  }
  // Inside the title strip: x0 <= x <= x1 and y1 - row height <= y <= y1.
  bool IsInTitleStrip(const WndEvent& event) const;
};

// The gate of class G registered in the gate-cell table under G's key, or one of its own: there
// is one transfer file or clipboard either way.
template <class G>
class UiGate {
 public:
  UiGate() {
    GCellEntry* e = GCell::s_gcelltable.FindMP(G::s_key);
    VirtualGate* g = e && e->second.object ? e->second.object->GateP() : nullptr;
    if (g && g->CellSKey() == G::SKEY) gate = static_cast<G*>(g);
  }
  G& Gate() { return *gate; }

 private:
  G own;
  G* gate = &own;
};
using UiDropGate = UiGate<DragDropGate>;

// True when cell is a box (its class UiBox or derived from it).
bool IsUiBox(const Cell* cell);
