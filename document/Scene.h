#pragma once
// The scene ties the host's interaction to the document: the event every tool receives, a
// viewport object, the coordinate system a construction tool leaves for the next one, the focus
// of the choice being edited, the scene nodes with their selection, and counters. Its host form
// (LwScene) adds the current snap and the undo recorder.

#include "cells/GCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"
#include "host/LwEvent.h"
#include "view/Focus.h"
#include "view/LwViewport.h"

class BUndo;
class Choice;
class Hnd;
class MaterialsCell;
class Ucs;
class Wrap;
class WrapEventPick;

class Scene : public GCell {
 public:
  static constexpr unsigned long long SKEY = 0xe6ce9a79ce04bc9eull;  // "Scene"
  // Focus kinds: a document object is edited, a utility is active.
  static constexpr unsigned long long FOCUS_GOBJ = 0xe5c5a9c57e4526baull;  // "GObj"
  static constexpr unsigned long long FOCUS_UTIL = 0xd1edf351e03028f6ull;  // "Util"
  // A focus made again within this many seconds of its reset keeps the nodes as they are.
  static constexpr double REFOCUS_SECONDS = 0.1;
  static constexpr const char* UNDO_NAME = "FEATURE DISABLED IN RELEASE!";
  static constexpr const char* UNDO_DOWN = "Scene::Mouse():down";
  static constexpr const char* UNDO_UP = "Scene::Mouse():up";
  static constexpr const char* DEAD_REF_TEXT = "empty SL";

  struct Stats {
    int syncs = 0;      // full synchronisations
    int selResets = 0;  // selection resets
  };

  int choicesBegun = 0;
  double lastFocusReset;  // SysIO::Ticks of the last ResetFocus
  SObject<Focus> focus;
  LwEvent event;
  LwViewport viewport;
  SObject<Ucs> storedUcs;
  SObject<Ucs> ownUcs;
  Container<Wrap> gobjNodes;   // owned nodes of kinds 3 and 4
  Container<Wrap> platfNodes;  // owned nodes of other kinds
  Container<SSlave<Wrap> > allNodes;
  Container<SSlave<Wrap> > selNodes;
  Stats stats;

  Scene();
  ~Scene() override;

  SSlave<Cell> Processing(const Cell& message) override { return SSlave<Cell>(); }
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();

  virtual void ScanMaterials(MaterialsCell& materials) = 0;
  virtual void DropActiveChoice() = 0;
  virtual void SyncAll();
  virtual void SyncSel();
  virtual const BUndo& UndoC() const = 0;
  virtual BUndo& UndoM() = 0;

  BEvent& EventM() { return event; }

  // The stored coordinate system becomes a copy of ucs (made on the first call).
  void StoreUcs(const Ucs& ucs);
  Ucs* PrevUcsDefer();

  void ReAllocFocus(unsigned long long key);
  void ResetFocus();
  bool IsFocusInherited(unsigned long long key) const;
  bool BeginChoice(e_FocusMode mode, SSlave<Choice> choice);
  void EndChoice();

  // The scene takes the node: kinds 3 and 4 into the object list, others into the platform list.
  SSlave<Wrap> MoveWrap(Wrap* node, int step);
  SSlave<Wrap> MoveGObj(Wrap* node, int step);
  SSlave<Wrap> MovePlatf(Wrap* node, int step);
  void RefreshAfterUndo();
  void ShrinkSelWrapsM();
  SSlave<Wrap> CalcSelObj();

  // ---- scene snap and pick passes (ScenePick.cpp) ----
  // The nodes whose world box the event meets within tolerance (by the box's sphere in free
  // views), from the last node down; the object of the focus's choice takes no part.
  void CalcBB(Container<SSlave<Wrap> >& out, double tolerance);
  // The event's snap pass over the nodes near it, by handle and work plane.
  void CalcSceneSnap(const Ucs& ucs, const SSlave<Hnd>& handle);
  // The polygon under the event into pick, with its node; false, pick untouched, when none. The
  // event's snap is left empty.
  bool CalcPolPick(SObject<WrapEventPick>& pick);
  // The node of the polygon under the event; empty when none.
  SSlave<Wrap> CalcPickObj();

  // The scene-level mouse of an edited choice: the parent-picking states, the undo step of a
  // press, and the choice's own mouse in the idle and working states.
  int Mouse();
  // The focused utility's modify step; nothing without a live utility in the focus.
  void Modify();
  void Draw(Viewport& viewport);
  void CalcStatsTexts(Container<DynamicString<char> >& objects, Container<DynamicString<char> >& platforms,
                      Container<DynamicString<char> >& all, Container<DynamicString<char> >& selected);

 private:
  // The node into list, a reference to it into the all-nodes list.
  SSlave<Wrap> OwnNode(Container<Wrap>& list, Wrap* node, int step);
};
