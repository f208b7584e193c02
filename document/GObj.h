#pragma once
// GObj: the geometry document object. Bound for life to one element store, it holds the sets it
// reads from that store on request (curves, polygons with surfaces, instances, UV maps and
// topology, curve groups, volumes), tags "SetSuggest" and "UV", and the virtual row the object
// families override. The operations on the sets that tools call live with those operations.

#include "document/Choice.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Curs.h"
#include "math/CSys.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "tools/framework/BTool.h"

class Elements;
class NumPanel;
class Wrap;
struct s_PanGenHelper;

// What Alloc reads from the store.
using ObjAllocFlag = uint32_t;
inline constexpr ObjAllocFlag OBJ_ALLOC_CURS = 0x01;
inline constexpr ObjAllocFlag OBJ_ALLOC_GROUPS = 0x02;   // with OBJ_ALLOC_CURS only
inline constexpr ObjAllocFlag OBJ_ALLOC_POLYS = 0x04;    // polygons, surfaces and instances
inline constexpr ObjAllocFlag OBJ_ALLOC_VOLUMES = 0x08;
inline constexpr ObjAllocFlag OBJ_ALLOC_UV = 0x10;
inline constexpr ObjAllocFlag OBJ_ALLOC_TOPO = 0x20;     // with OBJ_ALLOC_POLYS only

class GObj : public Choice {
 public:
  static constexpr unsigned long long SKEY = 0xe5c5a9c57e4526baull;  // "GObj"
  enum { TAG_UV = 1 };

  bool initialised = false;
  SSlave<Wrap> node;        // the scene node holding the object; empty until one is made
  SSlave<GObj> lastWriter;  // the modifier whose output the store holds; empty: the own build
  Elements* store;          // not owned
  Curs curs;
  Polys polys;
  CGroups groups;
  CVolumes volumes;

  explicit GObj(Elements& store);
  // Over the source's store with a copy of its polygons only (asNew: new points, no host
  // elements); no curves, groups, volumes or tags.
  GObj(GObj& source, bool asNew);
  ~GObj() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  // Never made from its key: it needs an element store.
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();

  virtual void IniObj() { initialised = true; }
  virtual void ResetGeom();
  virtual bool CalcObjCSys(CSys<double>& out);
  virtual bool IsBuild() const { return true; }
  virtual bool IsModify() const { return false; }
  virtual bool IsLinkMe() const { return false; }
  virtual bool Is2d() const;
  virtual void Write() {}
  virtual void WriteModifier(Wrap& parent, double tolerance) {}
  // 0: the object's frame is its tool's; any other value: its own.
  virtual int CSysOwner() const { return 2; }

  void Alloc(ObjAllocFlag flags);
  void Alloc(bool curves, bool groups, bool polygons, bool uv, bool topology, bool volumes);
  bool AllocObjectTopo(bool uv);
  bool AllocVolumesUV(bool uv, bool curves);
  bool IsEmpty() const;
  bool RefreshLinkToParent() { return false; }
  void RefreshSetSuggest(bool) {}
  bool SyncPlatfCSys(const CSys<double>& cs, e_SyncNodeCSys mode);
  CSys<double> ParentCSys() const;
  void Log(const char* text);
  // The polygons forget their host elements, every point becomes new and the store's input goes.
  void ResetInElem();
  void UVDefault();
  // Appends the "UV Maps" section to the description panel is building.
  static void AddUvPanel(NumPanel& panel, s_PanGenHelper& generator);

 private:
  void AllocSteps(bool curves, bool groups, bool polygons, bool uv, bool topology, bool volumes, bool full);
};
