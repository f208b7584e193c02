#pragma once
// Util: the base of the panel-driven utilities, choices that build no object of their own but act
// on the nodes of a scene through a numeric panel and, where they have one, a tool. It keeps the
// scene it works in, one list of clone nodes per node it modifies, the node to act on when none
// is selected (the node of the polygon the tool's work plane rests on) and the options' utility
// mode. Only complete subclasses are made: the class factory makes nothing.

#include "cells/EnumCells.h"
#include "document/Choice.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"

class Scene;
class Wrap;

class Util : public Choice {
 public:
  static constexpr unsigned long long SKEY = 0xd1edf351e03028f6ull;  // "Util"

  SSlave<Scene> scene;  // empty until IniScene
  Container<Container<SSlave<Wrap> > > clones;  // per modified node, its clone nodes

  Util();
  ~Util() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  // Choice's reset (the tool's), then the clone lists go.
  void Reset() override;
  bool IsTool() const override { return false; }
  void Draw(Viewport&, Scene&) override {}
  const BTool* Tool() const override { return nullptr; }
  BTool* ToolM() override { return nullptr; }

  virtual void IniUtil() {}
  virtual void IniPanel() = 0;
  // Keeps a reference to s; the same scene again changes nothing.
  virtual void IniScene(SSlave<Scene> s);
  // Applies the utility to one node.
  virtual void Modify(Wrap& node, int index, Scene& s) {}
  // The node of the polygon the tool's work plane rests on, when the scene has no selected node;
  // empty otherwise.
  virtual SSlave<Wrap> ActiveWrap();
  // The options tree's "UtilMode".
  virtual ec_UtilMode UtilMode();

  // The scene's modify step.
  void Modify() {}
  // Brings the clone list of the index-th node to count entries (a negative count to none);
  // a list that holds count entries already stays. Nodes of this host give no clones, so the new
  // entries read empty. index must name an existing list.
  void RefreshWrapClones(Wrap& node, int index, int count, Scene& s);
  // Whether the coordinate-system mode is auto or fixed and the tool's work plane rests on a
  // picked polygon.
  bool IsUcsPol() const;
};

// The error box of a utility refusing a node: shown once until the scene begins a choice (the
// system services' one-shot flag, shared by every utility).
void ShowOneShotError(const char* title, const char* text);
