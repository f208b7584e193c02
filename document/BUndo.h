#pragma once
// The undo recorder of a scene: the host keeps the real undo history, the recorder only marks
// that an undoable step is open and is told before a node's mesh or the node itself changes.

class Scene;
class Wrap;

class BUndo {
 public:
  int active = 0;  // 1 while an undoable step is open

  BUndo() = default;
  BUndo(const BUndo&) = delete;
  BUndo& operator=(const BUndo&) = delete;
  virtual ~BUndo() = default;

  virtual void Begin(Scene& scene, const char* name, const char* text) { active = 1; }
  virtual void End(Scene& scene, const char* name, const char* text) { active = 0; }
  virtual void Cancel(Scene& scene) { active = 0; }
  virtual void WrapWillBeDeleted(Wrap& wrap) {}
  virtual void WrapNodeWillBeModified(Wrap& wrap) {}
  virtual void WrapMeshWillBeModified(Wrap& wrap) {}

  void UndoStarted(Scene& scene) { active = 1; }
  void UndoEnded() { active = 0; }
};
