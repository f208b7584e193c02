#pragma once
// CloneObj: the document object behind the clone-to tools and the base of every clone kind. It
// holds the clone settings (source, rail, randomness, collisions, area boolean), finds the source
// (the selection of its element store, or the current preset of its shape library), places
// copies one by one (AddClone) or along a rail (AllocRailClone) and collects them in its own frame
// (CalcObjCSys): curves, polygons, shape instances and copies of the source polygons. A kind only
// decides where the copies go.

#include <memory>

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "foundation/containers/DynamicArray.h"
#include "math/BRay.h"
#include "mesh/Elements.h"
#include "tools/clone/CloneOpt.h"
#include "tools/clone/CollGrid.h"

class BShapeLibrary;
class Cur;

// The source as the placement reads it.
struct SrcCloneDat {
  CSys<double> frame;          // the scene source's view frame
  BBox<double> box;            // the scene source's points measured in frame; the caller starts it empty
  Vec3<double> size{0, 0, 0};  // the source's extent times Src Scale
};

class CloneObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0xffe5d856fc04d4d7ull;  // "CloneObj"
  enum { TAG_SRC = 2, TAG_RAIL = 3, TAG_RAND = 4, TAG_COLL = 5, TAG_BOOLEAN = 6, TAG_COUNT = 7 };
  // The tags a kind appends: its input tool, its options (linked with an options-tree child) and
  // a panel made empty.
  enum { TAG_KIND_TOOL = 7, TAG_DATA = 8, TAG_PAN = 9, TAG_KIND_COUNT = 10 };

  SSlave<GObj> source;         // the object over the layer: its instances are the scene's collision partners
  Refs refs;                   // copies of a scene source, written as copies of its polygons
  Curs railCurs;               // a rail kind's rail and its flattened companion
  std::unique_ptr<GObj> area;  // the pick area copies are cut against; none until a kind builds one
  DynamicArray<BRay<double>> guideRays;             // world; one per copy placed by pivots on a rail
  VectorArray<Vec3<double>, double> guideSegments;  // world; start and end of each copy placed by bounds
  std::unique_ptr<BShapeLibrary> library;
  CollGrid selfGrid;  // the kept instances, for the self collisions

  explicit CloneObj(Elements& store);
  // Takes the library (may be null).
  CloneObj(Elements& store, BShapeLibrary* lib);
  ~CloneObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // Never made from its key: it needs an element store.
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  void AllocTags() override;
  void DefaultTags() override;
  bool CalcVptBox(BBox2D<double>& box, const Viewport& viewport) override;
  bool IsTool() const override { return false; }
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void ResetGeom() override;
  void Write() override;

  // The base of every kind's placement: remembers the source object and, while IsAreaPick holds,
  // builds the pick area anew. Places nothing.
  virtual void AllocClone(const GObj* sourceObject, double tolerance);
  // The pick area: the picked polygons and surfaces of sourceObject (the work plane's polygon, or
  // each pick zone's picks) extruded into closed bodies as high as the source. Replaces the area.
  void AllocArea(const GObj* sourceObject);
  // The kind measures copies by their bounds along that axis: the pivot fraction there is 0.
  virtual bool IsBoundX() const { return false; }
  virtual bool IsBoundY() const { return false; }
  virtual bool IsBoundZ() const { return false; }

  // ---- the source ----
  // By Src Type: 0 the scene, 1 the library; false for any other type or without a source.
  bool CalcSrcCloneDat(SrcCloneDat& data);
  bool CalcSceneSrcCloneDat(SrcCloneDat& data) const;
  bool CalcLibSrcCloneDat(SrcCloneDat& data);
  // The scene source's pivot in world; false without points.
  bool CalcSrcPivot(Vec3<double>& pivot) const;
  // The scene source's view frame: Src Axis modulo 8, free views taken as the top view.
  CSys<double> SrcFrame() const;

  // ---- predicates, read from the tags at the call ----
  // A library source on a 3D shape type whose current preset (its index wrapped and stored
  // back) is valid.
  bool IsLib3D();
  bool IsColl();
  bool IsPolys();
  bool IsAreaPick();
  bool IsSceneColl();

  // ---- placement ----
  // One copy: frame (null the identity) and scale (null (1, 1, 1)) in the object's frame, the
  // source data the caller computed, random options (null none), the tolerance and the growth
  // step of the instance list.
  void AddClone(const CSys<double>* frame, const Vec3<double>* scale, const SrcCloneDat& data,
                const CloneRandOpt* rand, double tolerance, int step);
  // Copies along rail, measured on flat when the object's own Rail Align is 1; both curves are
  // given in railFrame. endScale is the last copy's scale relative to the first.
  void AllocRailClone(Cur& rail, Cur& flat, const CSys<double>& railFrame, const CloneRailOpt& railOpt,
                      double endScale, double tolerance);

  // ---- the option cells and values ----
  CloneSrcOpt* Src() const;
  CloneRailOpt* Rail() const;
  CloneRandOpt* Rand() const;
  CloneCollOpt* Coll() const;
  int Boolean() const;

 protected:
  // Data linked both ways with the options-tree child of that name.
  void LinkKindData(const char* child);
  BTool* KindTool() const;
  HCell* KindPanel() const;

 private:
  // The copy (new points, in the object frame objFrame) cut against the pick area in world; what
  // is kept goes into the polygon set, polygons only.
  void AddCutCopy(Polys& copy, const CSys<double>& objFrame, double tolerance);
  // The new instance placed or dropped by the collision rules; the object takes it.
  void AddInstance(ShpInst* inst, int step);
  // Whether the library's current folder holds presets; its current index wrapped and stored
  // back. index gets it.
  bool WrapPreset(int& index);
};

// The options tree's child of that name, or null.
Tag* CloneOptChild(const char* name);
// A double of node refreshed when its tag is dirty, then brought into [lo, hi].
void RefreshClamped(HCell* node, int i, double lo, double hi);
// A count of node refreshed when its tag is dirty, then raised to 1 when below.
void RefreshCount(HCell* node, int i);

// A choice of n values as stored: (v mod n) brought into 0 .. n - 1; a view axis outside the
// principal views 0 .. 5 is taken as 1, the top view.
int ClonePAxis(int axis);
