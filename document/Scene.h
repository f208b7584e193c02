#pragma once
// The scene that ties the host's interaction to the document: its nodes and its undo recorder.

class BUndo;

class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  virtual ~Scene() = default;

  // The undo recorder whose active flag tells whether an undoable edit is open.
  virtual BUndo& UndoM() = 0;
};
