#pragma once
// The host's scene: the one scene of the running plug-in, made at start-up into lw_scene. The
// host keeps the undo history; its recorder only marks that a step is open.

#include "document/BUndo.h"
#include "document/Scene.h"
#include "foundation/containers/SObject.h"

class LwScene : public Scene {
 public:
  BUndo undo;

  BUndo& UndoM() override { return undo; }
};

extern SObject<LwScene> lw_scene;
