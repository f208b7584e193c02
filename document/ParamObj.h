#pragma once
// _ParamObj: the document object made from a list of library shapes that a preset names, one
// shape per preset entry, with one entry picked; the shape library's current file follows the
// pick. The concrete kind owns the preset and fills in the list-file operations. PToolBase is
// the face through which the tools that show the list reach the object.

#include "document/GObj.h"
#include "foundation/containers/Container.h"
#include "foundation/text/LibDesc.h"

class BShapeLibrary;
class BTool;
class ParamPreset;
class Shape;
struct WFILE;

class PToolBase {
 public:
  virtual ~PToolBase();
  virtual void SetListIndex(int index) = 0;
  virtual Shape* GetSelListShapeP() = 0;
};

class _ParamObj : public GObj, PToolBase {
 public:
  BShapeLibrary* presetLibrary = nullptr;  // not owned; its root is every shape load's root
  BShapeLibrary* shapeLibrary = nullptr;   // not owned; its current file follows the pick
  BTool* tool = nullptr;                   // not owned
  ParamPreset* preset = nullptr;           // made and deleted by the concrete kind
  Container<Shape> shapes;                 // one per preset entry, in entry order; owned

  explicit _ParamObj(Elements& store) : GObj(store) {}
  _ParamObj(Elements& store, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* ownerTool)
      : GObj(store), presetLibrary(presetLib), shapeLibrary(shapeLib), tool(ownerTool) {}
  ~_ParamObj() override;

  // The object has no frame of its own.
  bool CalcObjCSys(CSys<double>&) override { return false; }

  virtual bool AddListFile(WFILE& file, e_LibType type) = 0;
  virtual bool ReplaceListFile(WFILE& file, e_LibType type) = 0;
  virtual bool RemoveListFile() = 0;
  // With entries, the pick becomes index mod count, the remainder keeping index's sign (negative:
  // none). Only an index of an existing shape moves the shape library to that shape's file.
  void SetListIndex(int index) override;
  // The picked entry's shape; null without a pick.
  Shape* GetSelListShapeP() override;

  // Takes over the preset library's current preset and rebuilds the shapes; the shape library
  // moves to the picked shape's file. Without a current preset that loaded, nothing changes.
  void ImportPreset();
  void ReAllocListShapes();
  // Appends the shape of entry j; an index outside the entries adds nothing.
  void AddListShape(int entry);
  // The shape of entry j in place of shape j; outside the shapes, or the entries, nothing changes.
  void ReplaceListShape(int entry);

 private:
  void FollowShapeFile(const Shape& shape);
  int EntryCount() const;
  // Loaded under the preset library's root; the caller owns it.
  Shape* AllocEntryShape(int entry);
};
