#pragma once
// The host's scene: the one scene of the running plug-in, made at start-up into lw_scene. It
// keeps the running tool's snap engine; the host keeps the undo history, its recorder only marks
// that a step is open.

#include "document/BUndo.h"
#include "document/Scene.h"
#include "foundation/containers/SObject.h"

class CSnap;

class LwScene : public Scene {
 public:
  static constexpr unsigned long long SKEY = 0x3c619e34e3975561ull;  // "LwScene"

  SSlave<CSnap> snap;
  BUndo undo;

  LwScene();
  ~LwScene() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  void ScanMaterials(MaterialsCell&) override {}
  void DropActiveChoice() override {}
  const BUndo& UndoC() const override { return undo; }
  BUndo& UndoM() override { return undo; }
};

extern SObject<LwScene> lw_scene;

// The scene's current snap engine; null for a scene without one or once its engine is gone.
CSnap* CurrentSnap(Scene& scene);
