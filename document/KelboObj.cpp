/*
 * Keeps a mesh as raw records in the object's tags and converts it to geometry and back. When the
 * object is dirty, Refresh empties the geometry and AllocGeom rebuilds it from the tags; Write
 * then passes it to the store. RefreshTagsFromGeom goes the other way and marks the cells linked
 * to the tags dirty. Tags are reached by position, so the order in AllocTags, the TAG_ constants
 * and the names in StatTagFind must agree. A static panel describes the controls, and IniObj
 * builds each object's own panel from it.
 */
#include "document/KelboObj.h"

#include <cstring>

#include "cells/LegacyTag.h"
#include "cells/ListCells.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "foundation/containers/ContEqual.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"
#include "options/Opt.h"

namespace {

// The row number is the entry that AllocLegacyTag takes, and both finders pass the row count 2 by
// hand, so a new row needs a change in all three.
const s_LegacyTagDesc kKelboObjLegacy[] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, KelboObj::PAN_VERSION},
};

template <class T>
void CopyItems(Container<T>& to, const Container<T>& from) {
  // A cell can be handed itself as the source; its owning container is then left alone instead of
  // being assigned to itself.
  if (&to == &from) return;
  to = from;
}

bool EqualInts(const DynamicArray<int>& a, const DynamicArray<int>& b) { return IsEqualArray(a, b); }

// Every index of list lies in [0, n).
bool InRange(const DynamicArray<int>& list, int n) {
  // An empty list passes for every n, while n = 0 turns down any list that holds an index.
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] < 0 || list.items[i] >= n) return false;
  return true;
}

// Marks the cells following the tag dirty, every remaining link visited once.
template <class T>
T* NotifyLinks(HCell& node, int i) {
  // The links are marked before the value is handed out, so the caller's change follows the
  // marking. Without a tag nothing is marked and the result is null.
  Tag* t = node.TagAt(i);
  if (!t) return nullptr;
  t->connections.ObjDefer()->DirtyConnectedCells();
  return TagValueAs<T>(node, i);
}

// The "KelboObj" -> name step of a hidden-data path.
void FillMeshPath(TagPath& path, const char* name, int index, unsigned long long valueKey) {
  // The step is given twice, by tag index and by name; both must lead to the same tag and value
  // key.
  path.AddItem(KelboObj::SKEY, index, valueKey, name);
  path.finalName = name;
  path.SetStringPath("KelboObj", KelboObj::SKEY, name, valueKey);
}

}  // namespace

// ---------------------------------------------------------------- raw records

PolygonRawData::PolygonRawData(const DynamicArray<int>& i, int m, int s) : indices(i), material(m), spare(s) {}

bool PolygonRawData::operator==(const PolygonRawData& other) const {
  return material == other.material && spare == other.spare && EqualInts(indices, other.indices);
}

// The order of the fields is the stream's format: Import has to read them in the same order.
bool PolygonRawData::Export(MemBlockWriter& w) const {
  return indices.Export(w) && w.WriteNext(material) && w.WriteNext(spare);
}

// Reading stops at the first field that fails, and the fields before it have already been replaced
// by then.
bool PolygonRawData::Import(MemBlockReader& r, double version) {
  return indices.Import(r, version) && r.ReadNext(material) && r.ReadNext(spare);
}

UVMapRawData::UVMapRawData(const DynamicString<char>& n, const VectorArray<Vec2<double>, double>& v,
                           const Container<DynamicArray<int> >& l)
    : name(n), values(v), lists(l) {}

void UVMapRawData::Alloc(const DynamicString<char>& n, const VectorArray<Vec2<double>, double>& v,
                         const Container<DynamicArray<int> >& l) {
  name = n;
  values = v;
  lists = l;
}

bool UVMapRawData::operator==(const UVMapRawData& other) const {
  // The counts must agree before the loop, which reads the other array with this one's count.
  if (!name.IsEqual(other.name) || values.count != other.values.count) return false;
  for (int i = 0; i < values.count; ++i)
    if (!(values.items[i] == other.values.items[i])) return false;
  return IsEqualCont(lists, other.lists, EqualInts);
}

// Name, values, lists: Import reads them back in this order.
bool UVMapRawData::Export(MemBlockWriter& w) const {
  return name.Export(w) && values.Export(w) && ContExport(lists, w);
}

bool UVMapRawData::Import(MemBlockReader& r, double version) {
  return name.Import(r, version) && values.Import(r, version) &&
         ContImport<Container<DynamicArray<int> >, DynamicArray<int> >(lists, r, version);
}

// ---------------------------------------------------------------- raw data cells

// Copy, message, equality, stream and Ini of a cell holding one owning container of records.
#define KELBO_RAW_CELL_DEF(Class, Item)                                                        \
  KELBO_VALUE_CELL_KEYS_DEF(Class, Cell)                                                     \
  void Class::Copy(const Cell& other) { CopyItems(value, static_cast<const Class&>(other).value); } \
  SSlave<Cell> Class::Processing(const Cell& message) {                                      \
    if (IsKindOfKey(message.CellSKey(), Class::SKEY)) Copy(message);                         \
    return SSlave<Cell>();                                                                   \
  }                                                                                          \
  bool Class::operator==(const Cell& other) const {                                          \
    return CellSKey() == other.CellSKey() && IsEqualCont(value, static_cast<const Class&>(other).value, [](const Item& x, const Item& y) { return x == y; }); \
  }                                                                                          \
  bool Class::Export(MemBlockWriter& w) const { return ContExport(value, w); }               \
  bool Class::Import(MemBlockReader& r, double version) {                                    \
    return ContImport<Container<Item>, Item>(value, r, version);                             \
  }                                                                                          \
  void Class::Ini(const Container<Item>& v) { CopyItems(value, v); }

// Processing takes over the value of a message of the class's kind and returns an empty reference
// in either case. Copy casts without a check, so its callers must pass a cell of that kind;
// operator== compares the keys before it casts.
KELBO_RAW_CELL_DEF(PolysCell, PolygonRawData)
KELBO_RAW_CELL_DEF(UVMapsCell, UVMapRawData)

#undef KELBO_RAW_CELL_DEF

// ---------------------------------------------------------------- KelboObj

KelboObj::KelboObj() { KelboObj::AllocTags(); }
KelboObj::KelboObj(Elements& s) : LwGObj(s) { KelboObj::AllocTags(); }
KelboObj::~KelboObj() {}

KELBO_CELL_KEYS_DEF(KelboObj, GObj)

void KelboObj::AllocTags() {
  // The two base tags have to come first, because the own ones start at position 2.
  if (tags.count < 2) GObj::AllocTags();
  if (tags.count < 2 || tags.count > 6) return;
  // The own tags go on in order from the first one missing.
  if (tags.count == 2) AddTag("Points", new DAV3DCell());
  // Each test sees the count that the line before it has raised, so the chain can be entered
  // anywhere: an object with four tags gets "UVMaps", "Materials" and "Pan", and one with seven
  // never comes this far.
  if (tags.count == 3) AddTag("Polys", new PolysCell());
  if (tags.count == 4) AddTag("UVMaps", new UVMapsCell());
  if (tags.count == 5) AddTag("Materials", new MaterialsCell());
  if (tags.count == 6) AddTag("Pan", NumPanel::Create());
}

void KelboObj::DefaultTags() {
  // Only values that are cells with tags of their own are reset here; others are passed over and
  // keep their content.
  for (int i = TAG_PAN; i >= TAG_POINTS; --i)
    if (HCell* h = TagValueAs<HCell>(*this, i)) h->DefaultTags();
  UVDefault();
  SetSuggestDefault();
}

// Entry 0 belongs to Choice and is passed on; entry 1 is the former "Pan" tag. Any other entry
// leaves the holder as it was.
void KelboObj::AllocLegacyTag(int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    Choice::AllocLegacyTag(entry, holder);
    return;
  }
  if (entry != 1) return;
  holder.ResetObj();
  holder.object = new LegacyTag(*this, PAN_VERSION, new ObjPanel(), DynamicString<char>("Pan"), 0, TagPath());
}

// Matches by version and name; the false flag and the zero say that no value key is given, which
// is the one difference from the next method.
int KelboObj::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(kKelboObjLegacy, 2, version, name, false, 0, maxDelta);
}

int KelboObj::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key,
                                        double maxDelta) {
  return LegacyTagFindFnc(kKelboObjLegacy, 2, version, name, true, key, maxDelta);
}

HCell* KelboObj::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void KelboObj::IniObj() {
  // Set even if the panel tag is missing, since Build refuses to work until it is.
  initialised = true;
  NumPanel* pan = TagValueAs<NumPanel>(*this, TAG_PAN);
  if (!pan) return;
  pan->AddTagsRootPath(*this, ROOT_PATH_DATA);
  // The settings root is added only if the options object exists by now; the object's own root
  // does not depend on it.
  if (g_opt.object) pan->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  pan->Ini_DynNumPan_from_StatNumPan(KelboObj_GetNumPanel());
}

// Out is filled in either case. Without a node it gets a system at the origin whose second axis
// runs along Z and third along Y, and false tells the caller that it is this substitute.
bool KelboObj::CalcObjCSys(CSys<double>& out) {
  if (Wrap* w = node.Obj()) {
    out = w->GetPlatfObjCSys();
    return true;
  }
  out = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
  return false;
}

void KelboObj::Write() {
  store->WritePolys(polys.pols, polys.uvMaps, nullptr);
  store->WriteSurfaces(polys.surfs, polys.pnts);
  // Polygons and surfaces share the points of polys, so SetPntsNew waits until both are written.
  SetPntsNew();
  GObj::Write();
}

void KelboObj::Refresh() {
  if (!IsDirty()) return;
  GObj::Refresh();
  // AllocGeom appends to polys, so the old geometry has to go first or each refresh would add the
  // mesh once more. Its result is not passed on: refused tags leave the object without the new
  // mesh.
  ResetInElem();
  ResetGeom();
  AllocGeom();
}

// All checks come before the first change, so a false return leaves the geometry and the store's
// materials as they were.
bool KelboObj::AllocGeom() {
  const DAV3DCell* pts = Points();
  const PolysCell* pols = PolysData();
  const UVMapsCell* maps = UVMapsData();
  const MaterialsCell* mats = Materials();
  if (!pts || !pols || !maps || !mats) return false;
  // Stored indices come from a stream: one outside its range builds nothing at all.
  const int base = polys.pnts.Count();
  // Indices address the whole point list of polys, points already there included. With none there
  // and 8 stored, 0 to 7 pass and 8 is refused.
  const int nPnts = base + pts->value.count;
  for (int i = 0; i < pols->value.count; ++i) {
    const PolygonRawData* p = pols->value.items[i];
    if (p && !InRange(p->indices, nPnts)) return false;
  }
  for (int m = 0; m < maps->value.count; ++m) {
    const UVMapRawData* raw = maps->value.items[m];
    if (!raw) continue;
    // These indices point into the map's own values, not into the points, so each map is checked
    // against its own count.
    for (int k = 0; k < raw->lists.count; ++k)
      if (raw->lists.items[k] && !InRange(*raw->lists.items[k], raw->values.count)) return false;
  }

  store->mats = mats->value;
  for (int i = 0; i < pts->value.count; ++i) polys.pnts.AddNewPoint(pts->value.items[i], pts->value.count);
  const int nPols = pols->value.count;
  for (int i = 0; i < nPols; ++i) {
    const PolygonRawData* raw = pols->value.items[i];
    // A null record still yields an empty polygon: skipping it would shift the later polygons away
    // from their records and from the UV lists, which go by polygon position.
    Pol* p = new Pol();
    p->pnts = &polys.pnts;
    if (raw) {
      // The record's list as it is; polygons of fewer than two points have no box.
      if (raw->indices.count >= 2) p->AllocPol(raw->indices.items, raw->indices.count);
      else p->points = raw->indices;
      // The first two values are -1 because the new polygon has no element in the store yet.
      p->SetElemSketchMat(-1, -1, raw->material, raw->spare);
    }
    polys.pols.AddOwned(p, nPols);
  }
  const int nMaps = maps->value.count;
  for (int m = 0; m < nMaps; ++m) {
    const UVMapRawData* raw = maps->value.items[m];
    // Unlike a polygon, a null map is left out and the later ones move up: A, null, B gives two
    // maps.
    if (!raw) continue;
    UVMapD* map = new UVMapD(raw->name.Text());
    map->values = raw->values;
    map->pols = raw->lists;
    polys.uvMaps.AddOwned(map, nMaps);
  }
  return true;
}

// Replaces the tags' content one tag at a time. If memory for one cannot be had, the method
// returns at once: that tag stays empty, the ones before it are already new and the ones after it
// keep their old data.
void KelboObj::RefreshTagsFromGeom() {
  if (MaterialsCell* m = MaterialsDirtSynap()) m->value = store->mats;
  if (DAV3DCell* p = PointsDirtSynap()) {
    p->value.count = 0;
    const int n = polys.pnts.Count();
    if (!p->value.ReAllocMem(n)) return;
    for (int i = 0; i < n; ++i) p->value.Add(polys.pnts.Pos(i), n);
  }
  if (PolysCell* c = PolysDirtSynap()) {
    c->value.Reset();
    const int n = polys.pols.count;
    if (!c->value.ReAllocMem(n)) return;
    for (int i = 0; i < n; ++i) {
      const Pol* p = polys.pols.items[i];
      // A null polygon is kept as a null record, so positions survive the round trip through
      // AllocGeom.
      PolygonRawData* raw = p ? new PolygonRawData(p->points, p->mat, p->spare) : nullptr;
      c->value.AddOwned(raw, n);
    }
  }
  if (UVMapsCell* c = UVMapsDirtSynap()) {
    c->value.Reset();
    const int n = polys.uvMaps.count;
    if (!c->value.ReAllocMem(n)) return;
    for (int i = 0; i < n; ++i) {
      const UVMapD* m = polys.uvMaps.items[i];
      UVMapRawData* raw = m ? new UVMapRawData(m->name, m->values, m->pols) : nullptr;
      c->value.AddOwned(raw, n);
    }
  }
}

// For callers about to change the value: fetching it through these four already marks the linked
// cells dirty.
DAV3DCell* KelboObj::PointsDirtSynap() { return NotifyLinks<DAV3DCell>(*this, TAG_POINTS); }
PolysCell* KelboObj::PolysDirtSynap() { return NotifyLinks<PolysCell>(*this, TAG_POLYS); }
UVMapsCell* KelboObj::UVMapsDirtSynap() { return NotifyLinks<UVMapsCell>(*this, TAG_UVMAPS); }
MaterialsCell* KelboObj::MaterialsDirtSynap() { return NotifyLinks<MaterialsCell>(*this, TAG_MATERIALS); }

// For reading only: the links are not touched, so AllocGeom can read the tags without making the
// cells that follow them dirty.
const DAV3DCell* KelboObj::Points() const { return TagValueAs<DAV3DCell>(*this, TAG_POINTS); }
const PolysCell* KelboObj::PolysData() const { return TagValueAs<PolysCell>(*this, TAG_POLYS); }
const UVMapsCell* KelboObj::UVMapsData() const { return TagValueAs<UVMapsCell>(*this, TAG_UVMAPS); }
const MaterialsCell* KelboObj::Materials() const { return TagValueAs<MaterialsCell>(*this, TAG_MATERIALS); }

int KelboObj::StatTagFind(const char* name) {
  if (!name) return -1;
  // The names stand in the order of the tag positions, the two base tags first. If TAG_COUNT grows
  // without a name here, the last entry is null, which strcmp cannot take.
  static const char* const kNames[TAG_COUNT] = {"SetSuggest", "UV", "Points", "Polys", "UVMaps", "Materials", "Pan"};
  for (int i = TAG_COUNT - 1; i >= 0; --i)
    if (std::strcmp(name, kNames[i]) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------- static panel

LightWavePanel_KelboObj::LightWavePanel_KelboObj() {
  s_PanGenHelper gen(*this);
  AddStaticTextControl(gen, "", ConditionWrapper());
  const struct {
    const char* name;
    int index;
    unsigned long long key;
  } kHidden[] = {
      {"Points", KelboObj::TAG_POINTS, DAV3DCell::SKEY},
      {"Polys", KelboObj::TAG_POLYS, PolysCell::SKEY},
      {"UVMaps", KelboObj::TAG_UVMAPS, UVMapsCell::SKEY},
      {"Materials", KelboObj::TAG_MATERIALS, MaterialsCell::SKEY},
  };
  // Each key must be that of the cell type AllocTags puts at the same position, since the path is
  // built from both.
  for (const auto& h : kHidden) {
    TagPath path;
    FillMeshPath(path, h.name, h.index, h.key);
    AddHiddenDataControl(gen, path);
  }
}

LightWavePanel_KelboObj::~LightWavePanel_KelboObj() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_KelboObj s_kelboObjPanel;
}  // namespace

// The panel is built during static initialisation, so the reference is meant for use after
// loading, as in IniObj, and not from another static object's constructor.
NumPanel& KelboObj_GetNumPanel() { return s_kelboObjPanel; }
