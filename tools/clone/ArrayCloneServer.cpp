/*
 * Runs the array clone as an interactive host tool with a numeric panel. ReadStores loads the mesh
 * into one element store for snapping and another as the source to copy, a click places the tool
 * and sizes it from the source, and Compute lays the copies from the tool's frame and sizes. Sizes
 * live in the tool's tags, while counts and clone mode live in the shared options, so the panel
 * callbacks and Compute meet through those tags. Activation puts this tool's own mouse handlers
 * over the generic ones.
 */
#include <cstdint>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "foundation/containers/WrapIndex.h"
#include "host/LwElements.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CopyServers.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PanelRows.h"
#include "tools/modify/ModifyOpt.h"
#include "view/LwViewport.h"

namespace array_clone_server {

// The axis letter completes the option name, so 'X' looks up "ArrayCloneCountX". The buffer lasts
// only for this call, and callers must be ready for a null tag.
Tag* CountTag(char axis) {
  const char name[] = {'A', 'r', 'r', 'a', 'y', 'C', 'l', 'o', 'n', 'e', 'C', 'o', 'u', 'n', 't', axis, 0};
  return CloneOptChild(name);
}

// A missing option counts as 0, which Compute takes on Z as no depth.
int CountOf(char axis) {
  const Tag* t = CountTag(axis);
  return t ? t->Int() : 0;
}

double* DblOf(Tag* t) {
  DblCell* c = TagValueAs<DblCell>(t);
  return c ? &c->value : nullptr;
}

}  // namespace array_clone_server

using array_clone_server::CountOf;
using array_clone_server::CountTag;
using array_clone_server::DblOf;

st_ArrayCloneData::st_ArrayCloneData() {
  OPTIONS* o = options.object;
  in = Own(new LwElements());
  // The snapper is built on the input store, so that store has to exist first; without options it
  // gets the NoSnapOptions defaults.
  snap = Own(new CSnap(*in, o ? o->snapOptions : NoSnapOptions()));
  out = Own(new LwElements());
  obj = Own(new GObj(*out));
  tool = Own(new ArrayTool());
  if (BoolCell* b = TagValueAs<BoolCell>(*tool, CsTool::TAG_DEPTH_BUTT)) {
    tool->TagAt(CsTool::TAG_DEPTH_BUTT)->Dirty();
    b->value = false;
  }
  Tag* x = CountTag('X');
  Tag* y = CountTag('Y');
  Tag* z = CountTag('Z');
  // The handle buttons take the count tags by reference, so they are set up only when all three
  // were found.
  if (x && y && z) tool->IniHandlesButtons(*x, *y, *z);
  test = 1;
}

BTool* st_ArrayCloneData::ToolM() { return tool; }

LwViewport& st_ArrayCloneData::DownViewportM() {
  // Being static, this viewport is shared by every instance of the tool and lasts until the
  // program ends.
  static LwViewport down_viewport;
  return down_viewport;
}

void st_ArrayCloneData::ReadStores(st_MeshEditOp* op) {
  in->AddLwMesh(0, 0, SnapLayers(), op);
  // The snapper works on the input store, so its topology is built after the mesh has been read
  // in.
  snap->AllocObjectTopo(false);
  // The source is read only while the output store has no points, so a repeated call does not
  // append it on top of what is there.
  if (out->inPnts.count == 0) out->AddLwMesh(1, 0, 0, op);
}

void st_ArrayCloneData::Compute(st_MeshEditOp*) {
  ArrayTool& t = *tool;
  // Any nonzero Z count turns the depth on here, so a count of 1 is enough, whereas ArrayCloneObj
  // needs 2.
  const int type = CountOf('Z') != 0 ? 1 : 0;
  if (Tag* d = t.TagAt(CsTool::TAG_DEPTH_TYPE); d && d->Int() != type)
    if (int* v = d->IntDirt()) *v = type;
  // Panel edits leave the tool unrefreshed, so this must come before its phase and frame are read.
  // Until the tool is phased, nothing is laid.
  t.Refresh();
  CSys<double> cs;
  if (!t.IsPhased() || !t.CalcToolCSys(cs)) return;
  // The sizes are passed on as they stand, with no division by the counts as in
  // ArrayCloneObj::CalcGridAxis.
  const Vec3<double> spacing(t.SizeX(), t.SizeY(), OptTagDbl(&t, CsTool::TAG_DEPTH, 0));
  const Vec3<int> counts(CountOf('X'), CountOf('Y'), CountOf('Z'));
  out->ArrayClone(cs, spacing, counts, ModifySegFull());
}

void st_ArrayCloneData::DrawMore(Viewport& viewport) {
  const Tag* show = CloneOptChild("ArrayCloneShowDist");
  tool->DrawHelpers(viewport, show && show->Int() != 0);
}

// Measures the output store's points in the tool's frame, so a turned tool gets extents along its
// own axes. Only zero sizes are replaced: with extents 4, 2, 3 and sizes 0, 5, 0 the result is 4,
// 5, 3.
void st_ArrayCloneData::SizesFromSelection() {
  ArrayTool& t = *tool;
  CSys<double> cs;
  if (!t.CalcToolCSys(cs)) return;
  const BBox<double> box = out->CalcPntsBoxCS(cs);
  const Vec3<double> extent = box.max - box.min;
  const int tags[3] = {ArrayTool::TAG_SIZE_X, ArrayTool::TAG_SIZE_Y, CsTool::TAG_DEPTH};
  const double sizes[3] = {extent.x, extent.y, extent.z};
  for (int i = 0; i < 3; ++i) {
    Tag* tag = t.TagAt(tags[i]);
    double* v = DblOf(tag);
    if (v && *v == 0) {
      tag->Dirty();
      *v = sizes[i];
    }
  }
  t.Refresh();
}

namespace array_clone_server {

int Down(void* inst, st_LWToolEvent* event) {
  auto& d = *static_cast<st_ArrayCloneData*>(inst);
  // Read before the generic handler runs, because that call may phase the tool. Comparing before
  // and after limits the automatic sizing to the click that starts the grid.
  const bool first = !d.tool->IsPhased();
  const int r = LwTool::Down(inst, event);
  if (first && d.tool->IsPhased()) d.SizesFromSelection();
  return r;
}

// The release becomes the scene's event; the tool's mouse-up is not called.
void Up(void* inst, st_LWToolEvent* event) {
  auto& d = *static_cast<st_ArrayCloneData*>(inst);
  if (LwScene* s = lw_scene.object; s && event) {
    LwViewport& vp = LwTool::UpViewport();
    vp.RefreshDown(event);
    s->event.Down(event, &vp);
    // Set after event.Down so that the kind stored here is the one that remains.
    s->event.kind = 1;
  }
  d.test = 1;
  d.redraw = 3;
}

// These ids tie together the control table, the panel hints and TagOf. A control without a case in
// TagOf reads as null, and SetArray answers HS_XPRC_NONE for it.
enum : unsigned long {
  ID_SIZE_X = 0x8013,
  ID_SIZE_Y = 0x8014,
  ID_DEPTH = 0x8015,
  ID_COUNT_X = 0x8023,
  ID_COUNT_Y = 0x8024,
  ID_COUNT_Z = 0x8025,
  ID_CLONE_MODE = 0x8026,
  ID_SHOW_DIST = 0x8030,
};

constexpr st_XPControl kControls[] = {
    {ID_SIZE_X, "Offset X", "distance"},      {ID_SIZE_Y, "Offset Y", "distance"},
    {ID_DEPTH, "Offset Z", "distance"},       {ID_CLONE_MODE, "Clone Mode", "iChoice"},
    {ID_COUNT_X, "Clone Count X", "integer"}, {ID_COUNT_Y, "Clone Count Y", "integer"},
    {ID_COUNT_Z, "Clone Count Z", "integer"}, {ID_SHOW_DIST, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};

constexpr auto kData = PanelRows(kControls);

// The choice is stored as an index, so the order must follow ec_SegFull, whose COUNT bounds the
// value in SetArray. The null ends the list.
const char* const kSegFullNames[] = {"Segment", "Full", nullptr};

ArrayTool& Tool(void* inst) { return *static_cast<st_ArrayCloneData*>(inst)->tool; }

// The tag a panel id reads and writes; null for ids the panel does not handle.
Tag* TagOf(ArrayTool& t, unsigned long id) {
  switch (id) {
    case ID_SIZE_X: return t.TagAt(ArrayTool::TAG_SIZE_X);
    case ID_SIZE_Y: return t.TagAt(ArrayTool::TAG_SIZE_Y);
    case ID_DEPTH: return t.TagAt(CsTool::TAG_DEPTH);
    case ID_CLONE_MODE: return Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL);
    case ID_COUNT_X: return CountTag('X');
    case ID_COUNT_Y: return CountTag('Y');
    case ID_COUNT_Z: return CountTag('Z');
    case ID_SHOW_DIST: return CloneOptChild("ArrayCloneShowDist");
    default: return nullptr;
  }
}

// Must name the same ids that kControls declares as "distance": GetArray and SetArray treat their
// values as double and all others as int.
bool IsDistance(unsigned long id) { return id == ID_SIZE_X || id == ID_SIZE_Y || id == ID_DEPTH; }

// Returns a pointer into the live cell, not a copy; null means no instance, an unhandled id or no
// matching cell.
void* GetArray(void* inst, unsigned long id) {
  if (!inst) return nullptr;
  Tag* t = TagOf(Tool(inst), id);
  if (!t) return nullptr;
  return IsDistance(id) ? static_cast<void*>(DblOf(t)) : static_cast<void*>(t->IntM());
}

// Distances are stored as given, negative ones included. A negative count becomes 0, and the clone
// mode is wrapped into the range of ec_SegFull. Options are saved on each handled change, since
// the counts and the mode are kept there.
int SetArray(void* inst, unsigned long id, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  Tag* t = TagOf(Tool(inst), id);
  if (!t) return HS_XPRC_NONE;
  if (IsDistance(id)) {
    if (double* v = DblOf(t)) {
      t->Dirty();
      *v = *static_cast<const double*>(value);
    }
  } else if (int* v = t->IntDirt()) {
    int i = *static_cast<const int*>(value);
    if (id == ID_CLONE_MODE) i = WrapIndex(i, ec_SegFull::COUNT);
    if ((id == ID_COUNT_X || id == ID_COUNT_Y || id == ID_COUNT_Z) && i < 0) i = 0;
    *v = i;
  }
  // The tool is not refreshed here: the build refreshes it.
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(*static_cast<st_ArrayCloneData*>(inst));
}

LWXPanelID PanelArrayClone(void*) {
  PanelHints hints;
  hints.Items(ID_CLONE_MODE, kSegFullNames).Divider(ID_DEPTH).Divider(ID_COUNT_Z);
  return LwTool::MakePanel(kControls, kData, hints.End(), GetArray, SetArray);
}

}  // namespace array_clone_server

int Activate_ArrayClone(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<st_ArrayCloneData>(version, global, local, array_clone_server::PanelArrayClone,
                                                  START_KEPT);
  if (r == 0)
    if (st_LWToolFuncs* f = static_cast<st_LWMeshEditTool*>(local)->tools) {
      // Replaced only after a successful activation, which supplies the tools table; the other
      // callbacks stay as ActivateLwTool left them.
      f->down = array_clone_server::Down;
      f->up = array_clone_server::Up;
    }
  return r;
}
