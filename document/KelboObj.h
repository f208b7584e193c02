#pragma once
// KelboObj: the generic document object. It has no parameters of its own and keeps a finished
// polygon mesh (points, polygons with their materials, UV maps and the material list) in four
// value cells of its tags, so the mesh survives in the cell tree and is built again from them
// when the tags change. Collapsing nodes fills it from built geometry (RefreshTagsFromGeom).

#include "cells/CellDecl.h"
#include "document/LwGObj.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "host/panel/NumPanel.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

class DAV3DCell;
class MaterialsCell;

// One polygon: indices into the object's points and its two ids.
class PolygonRawData {
 public:
  DynamicArray<int> indices;
  int32_t material = -1;
  int32_t spare = -1;

  PolygonRawData() = default;
  PolygonRawData(const DynamicArray<int>& indices, int material, int spare);
  PolygonRawData(const PolygonRawData&) = default;
  PolygonRawData& operator=(const PolygonRawData&) = delete;
  virtual ~PolygonRawData() = default;

  PolygonRawData* Clone() const { return new PolygonRawData(*this); }
  bool operator==(const PolygonRawData& other) const;
  // int32 index count, the indices, the material, the spare id.
  bool Export(MemBlockWriter& writer) const;
  bool Import(MemBlockReader& reader, double version);
};

// One UV map: its name, its values and one index list per polygon into the values.
class UVMapRawData {
 public:
  DynamicString<char> name;
  VectorArray<Vec2<double>, double> values;
  Container<DynamicArray<int> > lists;

  UVMapRawData() = default;
  UVMapRawData(const DynamicString<char>& name, const VectorArray<Vec2<double>, double>& values,
               const Container<DynamicArray<int> >& lists);
  UVMapRawData(const UVMapRawData&) = default;
  UVMapRawData& operator=(const UVMapRawData&) = delete;
  virtual ~UVMapRawData() = default;

  void Alloc(const DynamicString<char>& name, const VectorArray<Vec2<double>, double>& values,
             const Container<DynamicArray<int> >& lists);
  UVMapRawData* Clone() const { return new UVMapRawData(*this); }
  bool operator==(const UVMapRawData& other) const;
  // The name, the values as pairs of doubles, then the lists in container form.
  bool Export(MemBlockWriter& writer) const;
  bool Import(MemBlockReader& reader, double version);
};

class PolysCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x67b4f4f93a8cfd10ull;  // "PolysCell"
  Container<PolygonRawData> value;
  KELBO_VALUE_CELL_DECL(PolysCell)
  virtual void Ini(const Container<PolygonRawData>& v);
};

class UVMapsCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xad00246774ac0022ull;  // "UVMapsCell"
  Container<UVMapRawData> value;
  KELBO_VALUE_CELL_DECL(UVMapsCell)
  virtual void Ini(const Container<UVMapRawData>& v);
};

class KelboObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0xeb9cee1b17f310a9ull;  // "KelboObj"
  enum { TAG_POINTS = 2, TAG_POLYS = 3, TAG_UVMAPS = 4, TAG_MATERIALS = 5, TAG_PAN = 6, TAG_COUNT = 7 };
  // A panel stored under "Pan" up to this data version is read and dropped.
  static constexpr double PAN_VERSION = 5.5103;

  // Over the own store.
  KelboObj();
  // Over a store of the caller's; the own store stays unused.
  explicit KelboObj(Elements& store);
  ~KelboObj() override;

  KELBO_CELL_KEYS_DECL()

  void AllocTags() override;
  // The panel's tags, the UV default and the suggest state; the mesh stays.
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  HCell* PanelM() override;
  void IniObj() override;
  // The node's platform frame and true; without a node the fixed frame with Y and Z exchanged
  // and false.
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  // The polygons with their UV maps and the surfaces through the store, then every mesh point
  // becomes new.
  void Write() override;
  // Only while dirty: the mesh is built again from the tags.
  void Refresh() override;

  // Tags to geometry. An index outside the points or the UV values builds nothing.
  bool AllocGeom();
  // Geometry to tags, each through its notifying accessor.
  void RefreshTagsFromGeom();
  // The value cell of the tag after the cells following it were marked dirty; null when the
  // tag is missing or holds another class.
  DAV3DCell* PointsDirtSynap();
  PolysCell* PolysDirtSynap();
  UVMapsCell* UVMapsDirtSynap();
  MaterialsCell* MaterialsDirtSynap();
  // "Pan" 6, "Materials" 5, "UVMaps" 4, "Polys" 3, "Points" 2, "UV" 1, "SetSuggest" 0, else -1.
  static int StatTagFind(const char* name);

  const DAV3DCell* Points() const;
  const PolysCell* PolysData() const;
  const UVMapsCell* UVMapsData() const;
  const MaterialsCell* Materials() const;
};

// The static panel description of the generic object: an empty static text and the hidden data
// of the four mesh tags. The host binding realises none of it.
class LightWavePanel_KelboObj : public LwNumPanel {
 public:
  LightWavePanel_KelboObj();
  ~LightWavePanel_KelboObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& KelboObj_GetNumPanel();
