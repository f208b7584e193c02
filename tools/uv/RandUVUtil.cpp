/*
 * Gives each piece of an object's faces its own random UV change and writes the faces back. The
 * constructor makes the tags, links the "Data" ranges to the options tree, then sets up the panel,
 * and each step needs the tags made first. ModifyUV reads the ranges from "Data" and lets
 * RandomizePieceUv alter the piece's map before its elements are replaced. The panel controls
 * reach the same ranges by tag path, through one static description.
 */
#include "tools/uv/RandUVUtil.h"

#include <cfloat>
#include <cstring>

#include "cells/ParamCells.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/Wrap.h"
#include "math/Angles.h"
#include "mesh/Elements.h"
#include "mesh/cut/CutEdg.h"
#include "options/Opt.h"
#include "tools/uv/UVOpt.h"
#include "tools/uv/UvRandomTool.h"

// Inside a constructor a virtual call goes no deeper than this class, which the qualified names
// make plain; a derived class has to add its own tags itself.
RandUVUtil::RandUVUtil() {
  RandUVUtil::AllocTags();
  Tag* data = TagAt(TAG_DATA);
  Tag* opt = Opt::OptTag(Opt::TAG_RAND_UV);
  if (data && opt) data->ConnectOptRecur(*opt);
  RandUVUtil::IniPanel();
}

RandUVUtil::~RandUVUtil() {}

KELBO_CELL_KEYS_DEF(RandUVUtil, UVUtil)

void RandUVUtil::Refresh() {
  if (IsDirty()) UVUtil::Refresh();
}

void RandUVUtil::AllocTags() {
  if (tags.count > TAG_PAN) return;
  UVUtil::AllocTags();
  // A tag's index is its position, so the base has to leave exactly eight tags for "Data" to land
  // on 8 and "Pan" on 9.
  if (tags.count == TAG_DATA) AddTag("Data", new RandUVOpt());
  if (tags.count == TAG_PAN) AddTag("Pan", NumPanel::Create());
}

void RandUVUtil::DefaultTags() {
  for (int i : {TAG_PAN, TAG_DATA})
    if (HCell* c = TagValueAs<HCell>(*this, i)) c->DefaultTags();
  UVUtil::DefaultTags();
}

int RandUVUtil::StatTagFind1154(const char* name) {
  if (name && std::strcmp(name, "Pan") == 0) return TAG_PAN;
  if (name && std::strcmp(name, "Data") == 0) return TAG_DATA;
  return StatTagFind1150(name);
}

SSlave<Wrap> RandUVUtil::ActiveWrap() { return SSlave<Wrap>(); }

HCell* RandUVUtil::PanelM() { return TagValueAs<NumPanel>(*this, TAG_PAN); }

void RandUVUtil::IniPanel() { IniUtilPanel(nullptr, RandUVUtil_GetNumPanel()); }

void RandUVUtil::ModifyUV(SSlave<GObj> object, Wrap&, const char* uvMapName) {
  GObj* o = object.Obj();
  const RandUVOpt* data = TagValueAs<RandUVOpt>(*this, TAG_DATA);
  if (!o || !data) return;
  s_RandUvRanges r;
  r.posU = OptTagDbl(data, RandUVOpt::TAG_POS_U, 0);
  r.posV = OptTagDbl(data, RandUVOpt::TAG_POS_V, 0);
  r.rotate = OptTagDbl(data, RandUVOpt::TAG_ROTATE, 0);
  r.scale = OptTagDbl(data, RandUVOpt::TAG_SCALE, 0);
  for (int j = 0; j < o->volumes.objects.count; ++j) {
    CutEdg* piece = o->volumes.objects.items[j];
    if (!piece) continue;
    // Lists every face index of the piece, so one call changes the whole piece alike.
    DynamicArray<int> all;
    for (int k = 0; k < piece->pols.count; ++k) all.Add(k, piece->pols.count);
    RandomizePieceUv(*piece->uvMaps.AddEmptyMapDefer(uvMapName, piece->pols.count), all, r);
    // The old elements go before the write, or the piece would hold its faces twice. The null in
    // place of an index list makes WritePolys take all the faces.
    for (int k = 0; k < piece->pols.count; ++k)
      if (piece->pols.items[k]) piece->elems.Remove(piece->pols.items[k]->elem);
    piece->elems.WritePolys(piece->pols, piece->uvMaps, nullptr);
  }
}

// ---------------------------------------------------------------- the description

namespace {

TagPath RandDataPath(int tag, const char* name) {
  TagPath path;
  path.AddItem(RandUVUtil::SKEY, RandUVUtil::TAG_DATA, RandUVOpt::SKEY, "Data");
  path.AddItem(RandUVOpt::SKEY, tag, DblCell::SKEY, name);
  path.finalName = name;
  path.SetStringPath("RandUVUtil", RandUVUtil::SKEY, "Data", RandUVOpt::SKEY, name, DblCell::SKEY);
  return path;
}

}  // namespace

void DescribeRandUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen) {
  const ConditionWrapper always;
  panel.AddDblControl(gen, RandDataPath(RandUVOpt::TAG_POS_U, "PosU"), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Offset U", always);
  panel.AddDblControl(gen, RandDataPath(RandUVOpt::TAG_POS_V, "PosV"), UNIT_TYPE_DIST,
                      DblParamCell(0, -DBL_MAX, DBL_MAX), "Offset V", always);
  // In radians: half a turn either way.
  panel.AddDblControl(gen, RandDataPath(RandUVOpt::TAG_ROTATE, "Rotate"), UNIT_TYPE_ANGLE,
                      DblParamCell(0, -kPi, kPi), "Rotate UV", always);
  panel.AddDblControl(gen, RandDataPath(RandUVOpt::TAG_SCALE, "Scale"), UNIT_TYPE_FRACTION,
                      DblParamCell(0, 0, DBL_MAX), "Scale UV", always);
}

LightWavePanel_RandUVUtil::LightWavePanel_RandUVUtil() {
  s_PanGenHelper gen(*this);
  DescribeRandUVUtilPanel(*this, gen);
}

LightWavePanel_RandUVUtil::~LightWavePanel_RandUVUtil() {}

namespace {
// Built when the library loads, gone when it unloads.
LightWavePanel_RandUVUtil s_randUVUtilPanel;
}  // namespace

// The object is a static of this source file, so a static in another file must not call this while
// being built; C++ leaves the order between files open.
NumPanel& RandUVUtil_GetNumPanel() { return s_randUVUtilPanel; }
