/*
 * Ties primitive objects to the options tree, to the geometry generator and to their panels. Tags
 * are linked either by index or by name, so that an object's settings follow the user's options.
 * Generated geometry is appended to the object's polygon set and can be written out through the
 * object's store. Entries from older data are given a temporary tag, so they can be read although
 * the object no longer keeps them. The panel functions give a panel its root nodes and describe
 * the paths from a root to a tag.
 */
#include "tools/framework/PrimObjBind.h"

#include <cstring>
#include <utility>

#include "cells/EnumCells.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/BoolObj.h"
#include "document/Choice.h"
#include "document/PrimObj.h"
#include "host/panel/NumPanel.h"
#include "mesh/Elements.h"
#include "options/Opt.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/PrimOpt.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"

void ConnectOptChild(HCell& node, int i, int child) {
  Tag* mine = node.TagAt(i);
  Tag* opt = Opt::OptTag(child);
  if (mine && opt) mine->ConnectOptRecur(*opt);
}

void ConnectByName(const HCell& mine, const HCell& theirs) {
  for (int i = 0; i < mine.tags.count; ++i) {
    Tag* t = mine.TagAt(i);
    if (!t) continue;
    for (int k = 0; k < theirs.tags.count; ++k) {
      Tag* o = theirs.TagAt(k);
      if (!o || !o->name.IsEqual(t->name)) continue;
      const Cell* a = t->value.object;
      const Cell* b = o->value.object;
      // The class keys must be equal, so a value of a derived class is not linked. The break that
      // follows ends the search at the first matching name even when the classes differ.
      if (a && b && a->CellSKey() == b->CellSKey()) t->ConnectOptRecur(*o);
      break;
    }
  }
}

void ConnectUvByName(GObj& obj, int child) {
  const UVOpt* mine = TagValueAs<UVOpt>(obj, GObj::TAG_UV);
  const Opt* opt = g_opt.object;
  const HCell* prim = opt ? TagValueAs<HCell>(opt->TagAt(child)) : nullptr;
  // Without the UV tags, the options tree or the child, the object's values stay unlinked.
  if (mine && prim) ConnectByName(*mine, *prim);
}

void ConnectToolDepth(CsTool& tool) {
  // Each pair is linked on its own, so a missing depth type does not keep the depth from following
  // the options.
  for (auto [mine, theirs] : {std::pair{int(CsTool::TAG_DEPTH_TYPE), int(PrimOpt::TAG_DEPTH_TYPE)},
                              std::pair{int(CsTool::TAG_DEPTH), int(PrimOpt::TAG_DEPTH)}})
    if (Tag* opt = PrimOptTag(theirs))
      if (Tag* t = tool.TagAt(mine)) t->ConnectOptRecur(*opt);
}

Cell* DroppedPrimLegacyValue(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "Pan") == 0) return new ObjPanel();
  if (std::strcmp(name, "PolygonsNurbs") != 0) return nullptr;
  auto* type = new ec_PolysType();
  type->value = -1;
  return type;
}

st_UV_OPTIONS UvOptionsOf(const GObj& obj) {
  // The record starts as zeros, and those are returned when the object has no UV value.
  st_UV_OPTIONS uv{};
  const UVOpt* u = TagValueAs<UVOpt>(obj, GObj::TAG_UV);
  if (!u) return uv;
  auto number = [u](int i) {
    const Tag* t = u->TagAt(i);
    return t ? RectTool::TagNumber(t) : 0.0;
  };
  // Tag numbers are read as doubles, and the three integer fields cut off any fraction.
  uv.Active = int(number(UVOpt::TAG_ACTIVE));
  uv.RealWorld = int(number(UVOpt::TAG_REAL_WORLD));
  uv.StretchMode = int(number(UVOpt::TAG_STRETCH_MODE));
  uv.SizeU = number(UVOpt::TAG_SIZE_U);
  uv.SizeV = number(UVOpt::TAG_SIZE_V);
  uv.Ratio = number(UVOpt::TAG_RATIO);
  return uv;
}

void TakePrimGeometry(GObj& obj, _PrimObj& prim) {
  obj.polys.AddPolysNurbsUV(prim.polys, true, true, false);
  // The table built earlier does not cover the polygons just appended, so it is emptied and made
  // again over the whole set.
  obj.polys.topoPol.pntPols.Reset();
  obj.polys.topoPol.AllocPntPolI();
}

namespace {

// Data written up to this version kept the panel and the geometry type in the object.
constexpr double kPanelTypeVersion = 5.5103;

}  // namespace

// A row's position is its entry number. "ParentName" has to stay at 0, because
// AllocPanelTypeLegacyTag hands that entry to Choice and builds the others from these rows.
const s_LegacyTagDesc kPanelTypeLegacy[kPanelTypeLegacyCount] = {
    {"ParentName", StringCell::SKEY, Choice::PARENT_NAME_VERSION},
    {"Pan", ObjPanel::SKEY, kPanelTypeVersion},
    {"PolygonsNurbs", ec_PolysType::SKEY, kPanelTypeVersion},
};

void AllocPanelTypeLegacyTag(Choice& obj, int entry, SObject<LegacyTag>& holder) {
  if (entry == 0) {
    // The qualified name runs Choice's own version even where the object's class has another, so
    // the call cannot come back here through an override.
    obj.Choice::AllocLegacyTag(entry, holder);
    return;
  }
  // The holder is emptied before the range check, so an entry such as 3 or -1 leaves it without a
  // tag.
  holder.ResetObj();
  if (entry < 1 || entry >= kPanelTypeLegacyCount) return;
  Cell* value = DroppedPrimLegacyValue(kPanelTypeLegacy[entry].name);
  holder.object = new LegacyTag(obj, kPanelTypeLegacy[entry].changeVersion, value,
                                DynamicString<char>(kPanelTypeLegacy[entry].name), 0, TagPath());
}

void IniPrimObjPanel(GObj& obj, int pan, CsTool& tool, bool toolRoot, NumPanel& description) {
  NumPanel* p = TagValueAs<NumPanel>(obj, pan);
  if (!p) return;
  // The roots go in before the static description is applied. Those of the work plane and the
  // options are left out when they do not exist.
  p->AddTagsRootPath(obj, ROOT_PATH_DATA);
  if (toolRoot) p->AddTagsRootPath(tool, ROOT_PATH_DATA);
  if (Tag* ucs = tool.TagAt(CsTool::TAG_WORK_UCS))
    if (HCell* work = TagValueAs<HCell>(ucs)) p->AddTagsRootPath(*work, ROOT_PATH_DATA);
  if (g_opt.object) p->AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  p->Ini_DynNumPan_from_StatNumPan(description);
}

void WritePrimObjGeometry(GObj& obj) {
  obj.store->WritePolys(obj.polys.pols, obj.polys.uvMaps, nullptr);
  obj.store->WriteSurfaces(obj.polys.surfs, obj.polys.pnts);
}

void FillPanelPath(TagPath& p, const char* root, unsigned long long rootKey, std::initializer_list<PanelStep> steps) {
  // SetStringPath takes exactly four name and key pairs, so unused places point at this blank
  // step.
  const PanelStep none{0, nullptr, 0};
  const PanelStep* s[4] = {&none, &none, &none, &none};
  unsigned long long node = rootKey;
  int n = 0;
  for (const PanelStep& step : steps) {
    if (n == 4) break;
    // Each item starts at the class the previous step ended in. For steps (3, "Size", K1) and (0,
    // "X", K2) the items start at rootKey and K1, the final name is "X", and the last two string
    // places stay blank. A fifth step would be ignored.
    p.AddItem(node, step.tag, step.key, step.name);
    p.finalName = step.name;
    node = step.key;
    s[n++] = &step;
  }
  p.SetStringPath(root, rootKey, s[0]->name, s[0]->key, s[1]->name, s[1]->key, s[2]->name, s[2]->key, s[3]->name,
                  s[3]->key);
}

void DescribePrimObjHead(NumPanel& panel, s_PanGenHelper& gen, const char* title) {
  Ucs::AddSnapPanel(panel, gen, true, true);
  BoolObj::AddPanel(panel, gen);
  panel.AddGroup(gen, TagPath(), false, title, true);
}
