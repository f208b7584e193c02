#pragma once
// PrimToolObj: what the primitive and wall objects share as boolean objects that a tool of their
// own draws: the input tool and the static panel each in a tag of their own, the older entries
// found in one table, a rebuild from the tags whenever the object is dirty, and the write of the
// polygon set. Each object keeps its cell name, key and tags; only the C++ base is shared.

#include "document/BoolObj.h"

struct s_LegacyTagDesc;

class PrimToolObj : public BoolObj {
 public:
  ~PrimToolObj() override;

  // Dirty: BoolObj's refresh, the geometry reset, then Rebuild.
  void Refresh() override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  bool IsTool() const override { return true; }
  const char* StartNote() const override { return shape_.startNote; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // The polygon set with its UV maps and surfaces while WritesGeometry, then GObj's write.
  void Write() override;
  int CSysOwner() const override { return 0; }

 protected:
  struct Shape {
    const char* startNote;
    int toolTag;  // the input tool's tag
    int panTag;   // the panel's tag
    const s_LegacyTagDesc* legacy;
    int legacyCount;
  };
  explicit PrimToolObj(const Shape& shape) : shape_(shape) {}

  // The geometry made afresh from the tags.
  virtual void Rebuild() = 0;
  virtual bool WritesGeometry() const { return true; }

 private:
  Shape shape_;
};
