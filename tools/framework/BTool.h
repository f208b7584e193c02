#pragma once
// BTool, the cell every interactive tool is, with its mouse and drawing contract (the edit tool
// base is in EditTool.h, the construction tool base in CsTool.h). A tool keeps its active handle
// and its handle list (what the host's handle callbacks are told), its viewport button strips and
// its work-plane buttons.

#include "cells/HCell.h"
#include "document/SyncNodeCSys.h"
#include "foundation/containers/DynamicArray.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "view/Buttons.h"
#include "view/Hnd.h"
#include "view/UcsBut.h"

class BEvent;
class Polys;
class Scene;
class Ucs;
class Viewport;

class BTool : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x3e2c45808c5b18abull;  // "BTool"
  enum { TAG_FIX = 0 };

  SSlave<Hnd> hnd;                 // the handle the user works with; empty when none
  Container<SSlave<Hnd> > hnds;    // every handle the tool shows, not owned
  Buttons buttons;                 // the viewport button strips
  BButGroup toolButs;              // the work-plane buttons
  // The gizmo cage, drawn while phased: segment i runs from cageStart[i] to cageEnd[i] (world).
  DynamicArray<Vec3<double> > cageStart;
  DynamicArray<Vec3<double> > cageEnd;

  BTool();
  ~BTool() override;

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  // Empties the cage and drops the references whose handles are gone, keeping the order.
  virtual void Reset();
  // The tool's box in the view; false when it has none.
  virtual bool CalcVptBoxDefer(BBox2D<double>& box, const Viewport& viewport) { return false; }
  virtual bool CalcToolCSys(CSys<double>& out) = 0;
  virtual bool IsPhased() const = 0;
  // Tool buttons and button strips; while phased the cage in colour 0 and, with withHnds, the
  // handles and the active pivot-capable handle as a brush-3 point in colour 5.
  virtual void Draw(Viewport& viewport, bool withHnds, bool b);
  // The button strips' answers: 5 hovered, 2 pressed, 3 released, 4 held; 0 not taken.
  virtual int MouseHover(BEvent& e);
  virtual int MouseDown(BEvent& e, Scene& scene);
  virtual int MouseUp(BEvent& e, Scene& scene);
  virtual int MouseMove(BEvent& e, Scene& scene);
  // The cell owning the tag whose value this tool is; null when the tool hangs in no tag.
  virtual const Cell* ParentChoiceC() const;
  virtual Cell* ParentChoiceM();

  // The host's handle count: the handle list's length while a handle is active and no
  // work-plane button is pressed, else 1.
  int HndCount() const;
  // Without an active handle 0 and pos untouched; else pos becomes the origin of the event's
  // ray and the answer the active handle's rank + 1. The index is not used.
  int Handle(BEvent& e, Vec3<double>& pos, int index);
  // A group beyond the min-y edge of the tool's box with one axis button on "PortAxis" of the
  // global options' "PickPortAxis".
  void IniPAxisBut();
  // "Fix" back to 0, the tag marked dirty.
  void FixDefault();
  // A new work-plane button on tag, owned by the tool buttons and shown; answers a reference.
  SSlave<UcsBut> AddBToolButton(int row, int col, e_ButSize size, e_ButType kind, int value, const char* label,
                                Tag& tag);
  // Every polygon edge of polys, in order, appended to the cage.
  void AddGizmoCage(const Polys& polys);
  // CalcToolCSys with Z negated: the frame in the host's handedness.
  bool CalcToolCSysPlatf(CSys<double>& cs);
  // The box of the live handles' positions; empty (not valid) without handles.
  BBox<double> CalcBox() const;
  // A length tolerance: the handle box's diagonal / 10000, never below 1e-10.
  double CalcThresh() const;
  // The live handles other than origin handles, projected along the view onto its plane.
  BBox2D<double> CalcBoxVpt(const Viewport& viewport) const;
};
