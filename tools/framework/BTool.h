#pragma once
// The tool bases: BTool, the cell every interactive tool is, with its mouse and drawing contract;
// CsTool, the construction tool with its work plane and depth type; EditTool, the base of the
// tools that edit picked geometry. A tool keeps its active handle and its handle list (what the
// host's handle callbacks are told), its viewport button strips and its work-plane buttons.

#include "cells/HCell.h"
#include "math/BBox.h"
#include "math/CSys.h"
#include "ui/Buttons.h"
#include "view/Hnd.h"

class BEvent;
class Scene;
class Ucs;
class Viewport;

// How a node's coordinate system reaches its tool.
using e_SyncNodeCSys = int;

class BTool : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x3e2c45808c5b18abull;  // "BTool"
  enum { TAG_FIX = 0 };

  SSlave<Hnd> hnd;                 // the handle the user works with; empty when none
  Container<SSlave<Hnd> > hnds;    // every handle the tool shows, not owned
  Buttons buttons;                 // the viewport button strips
  BButGroup toolButs;              // the work-plane buttons

  BTool();
  ~BTool() override;

  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static unsigned long long BaseCellSKeyStat();

  virtual void Reset() {}
  // The tool's box in the view; false when it has none.
  virtual bool CalcVptBoxDefer(BBox2D<double>& box, const Viewport& viewport) { return false; }
  virtual bool CalcToolCSys(CSys<double>& out) = 0;
  virtual bool IsPhased() const = 0;
  virtual void Draw(Viewport& viewport, bool a, bool b) {}
  // 0: the event was not taken.
  virtual int MouseHover(BEvent& e) { return 0; }
  virtual int MouseDown(BEvent& e, Scene& scene) { return 0; }
  virtual int MouseUp(BEvent& e, Scene& scene) { return 0; }
  virtual int MouseMove(BEvent& e, Scene& scene) { return 0; }
  // The cell owning the tag whose value this tool is; null when the tool hangs in no tag.
  virtual const Cell* ParentChoiceC() const;

  // The host's handle count: the handle list's length while a handle is active and no
  // work-plane button is pressed, else 1.
  int HndCount() const;
  // Without an active handle 0 and pos untouched; else pos becomes the origin of the event's
  // ray and the answer the active handle's rank + 1. The index is not used.
  int Handle(BEvent& e, Vec3<double>& pos, int index);
  // A group beyond the min-y edge of the tool's box with one axis button on "PortAxis" of the
  // global options' "PickPortAxis".
  void IniPAxisBut();
};

class CsTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0xb7ac79c6e1e21463ull;  // "CsTool"
  enum { TAG_PHASE = 1, TAG_DEF = 2, TAG_WORK_UCS = 3, TAG_DEPTH_TYPE = 4 };

  CsTool();
  ~CsTool() override;

  void AllocTags() override;
  void DefaultTags() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // The work plane of the tool's frame.
  bool CalcToolCSys(CSys<double>& out) override;
  bool IsPhased() const override;
  // Rebuilds the work plane from a host node's coordinate system.
  virtual bool SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode);

  Ucs* WorkUcs() const;
  // "DepthType": -1 no depth, 0 two-dimensional, 1 three-dimensional.
  int DepthType() const;
};

class EditTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0x927b7b88b18c3f7ull;  // "EditTool"

  ~EditTool() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  bool CalcToolCSys(CSys<double>& out) override { return false; }
  bool IsPhased() const override { return false; }
};
