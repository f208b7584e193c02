/*
 * Turns shape instances in the host's mesh into plain geometry, into a text of placements, or into
 * one object file per distinct shape. The three entry points share StartInstCommand, which has to
 * come first because the library root is read from the options it loads. Both exports read through
 * ReadActiveInstances, which closes its mesh edit before it returns and hands back copies, so the
 * shapes outlive the store they were read from. The exports fit together: placements are measured
 * from the same neutral frame and size at which the object files are built.
 */
#include "tools/library/FreezeInst.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/text/Path.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "math/Angles.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Shape3D.h"

namespace freeze_inst_detail {

const char* PresetRoot() {
  const GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  const char* root = g ? g->PresetPath() : nullptr;
  return root ? root : "";
}

const char* TextOf(const DynamicString<char>& s) { return s.Text() ? s.Text() : ""; }

// Loads the instance's shape from the library into shape; false when it is missing or unreadable.
bool LoadInstShape(Shape3D& shape, const ShpInst& inst) {
  return shape.LoadFile(PresetRoot(), TextOf(inst.folder), TextOf(inst.part));
}

// The anticlockwise angle of v in the frame's plane; a direction without a part in the plane
// counts as 0, not as the -1 the frame answers.
double AcwAngle(const CSys<double>& frame, const Vec3<double>& v) {
  const double a = frame.AngleAcwVectorWorld(v);
  return a < 0 ? 0 : std::fmod(a, kTwoPi);
}

// An editBegin that gave an op needs one call of this on every way out, early returns included.
void Done(st_MeshEditOp* op) {
  if (op->done) op->done(op->state, 0, 0);
}

// Reads every instance of the active layers and collects the distinct shapes; the edit is closed.
bool ReadActiveInstances(st_LWModCommand& cmd, Container<ShpInst>& shapes,
                         Container<DynamicArray<MoveHPBScale>>* placements) {
  st_MeshEditOp* op = cmd.editBegin ? cmd.editBegin(0, 0, HS_OPSEL_USER) : nullptr;
  if (!op) return false;
  LwElements store;
  store.AddLwMesh(0, int(LW_SHP3), HS_LAYER_ALL, op);
  Polys read(store, false, false, true);
  CollectInstShapes(read.insts, shapes, placements);
  if (placements)
    for (int s = 0; s < shapes.count; ++s) {
      Shape3D shape(store, shapes.items[s]->libType);
      LoadInstShape(shape, *shapes.items[s]);
      Vec3<double> dim = shape.dimension;
      // A flat shape has a dimension of 0, and dividing by 1 then leaves the instance's size as
      // the scale. Otherwise a size of 3 on a dimension of 1.5 gives a scale of 2.
      for (int k = 0; k < 3; ++k)
        if (dim[k] == 0) dim[k] = 1;
      DynamicArray<MoveHPBScale>& list = *placements->items[s];
      for (int i = 0; i < list.count; ++i)
        for (int k = 0; k < 3; ++k) list.items[i].scale[k] /= dim[k];
    }
  Done(op);
  return true;
}

// What every instance command does first: the host's functions kept and the options loaded, so
// the preset root is known.
st_LWModCommand* StartInstCommand(HostGlobalFunc global, void* local) {
  globalm = global;
  LoadOptions(options, g_opt);
  return static_cast<st_LWModCommand*>(local);
}

}  // namespace freeze_inst_detail

Vec3<double> CalcInstHPB(const CSys<double>& frame) {
  using freeze_inst_detail::AcwAngle;
  const Vec3<double> zero(0, 0, 0);
  const CSys<double> a{Vec3<double>(0, 0, 1), Vec3<double>(-1, 0, 0), Vec3<double>(0, 1, 0), zero};
  CSys<double> b{Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0), zero};
  CSys<double> c{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, -1), zero};
  const double h = AcwAngle(a, frame.J);
  if (h != 0) a.RotateCSysACWlegacy(b, h);
  const double p = AcwAngle(b, frame.J);
  if (h != 0) a.RotateCSysACWlegacy(c, h);
  if (p != 0) b.RotateCSysACWlegacy(c, p);
  const double bank = AcwAngle(c, frame.I);
  return Vec3<double>(h * -180 / kPi, p * -180 / kPi, bank * 180 / kPi);
}

// List s of placements belongs to shape s, so both containers have to start out equally long.
// Instances A, B, A give the shapes A, B and lists of two and one placements.
void CollectInstShapes(const Container<ShpInst>& insts, Container<ShpInst>& shapes,
                       Container<DynamicArray<MoveHPBScale>>* placements) {
  for (int i = 0; i < insts.count; ++i) {
    const ShpInst* inst = insts.items[i];
    if (!inst) continue;
    int s = 0;
    while (s < shapes.count && !shapes.items[s]->IsEqual(*inst)) ++s;
    if (s == shapes.count) {
      shapes.AddOwned(new ShpInst(*inst), 16);
      if (placements) placements->AddEmpty(16);
    }
    if (placements) placements->items[s]->Add(MoveHPBScale{inst->cs.O, CalcInstHPB(inst->cs), inst->size}, 16);
  }
}

// The quote is refused because both the data text and the SAVE command put the name between double
// quotes.
bool InstPartNameFits(const char* part) { return IsEntryName(part) && !std::strchr(part, '"'); }

std::string InstDataText(const char* folder, const Container<ShpInst>& shapes,
                         const Container<DynamicArray<MoveHPBScale>>& placements, int* skipped) {
  std::string text;
  if (skipped) *skipped = 0;
  // Room for nine of the longest "%lf" doubles (about 320 characters each): no line is cut.
  char line[9 * 330 + 64];
  for (int s = 0; s < shapes.count && s < placements.count; ++s) {
    if (!InstPartNameFits(freeze_inst_detail::TextOf(shapes.items[s]->part))) {
      if (skipped) ++*skipped;
      continue;
    }
    // The folder is joined as it stands, so it has to bring its own trailing slash, the one
    // InstDataFolder keeps.
    text += "\"";
    text += folder ? folder : "";
    text += freeze_inst_detail::TextOf(shapes.items[s]->part);
    text += ".lwo\"\n";
    const DynamicArray<MoveHPBScale>& list = *placements.items[s];
    std::snprintf(line, sizeof line, "%d\n", list.count);
    text += line;
    for (int i = 0; i < list.count; ++i) {
      const MoveHPBScale& m = list.items[i];
      // An instance's y size runs along J and its z size along K, which are the host's Z and Y in
      // the neutral frame. Swapping them gives the scale in the host's axis order: 2, 3, 4 is
      // written as 2, 4, 3.
      std::snprintf(line, sizeof line, "%lf, %lf, %lf; %lf, %lf, %lf; %lf, %lf, %lf \n", m.move.x, m.move.y,
                    m.move.z, m.hpb.x, m.hpb.y, m.hpb.z, m.scale.x, m.scale.z, m.scale.y);
      text += line;
    }
  }
  return text;
}

std::string InstDataFolder(const char* path) {
  const std::string p = path ? path : "";
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(0, slash + 1);
}

std::string InstLwoSaveCommand(const char* folder, const char* part) {
  if (!part || !InstPartNameFits(part)) return std::string();
  std::string text = "SAVE\"";
  text += folder ? folder : "";
  text += part;
  text += ".lwo\"";
  // The cap counts the terminating zero, so 511 characters pass and 512 do not. The fixed parts
  // take 10, which leaves 501 for folder and part together.
  if (int(text.size()) >= kInstCommandCap) return std::string();
  return text;
}

int Activate_FreezeInst(int version, HostGlobalFunc global, void* local, void*) {
  using namespace freeze_inst_detail;
  if (version != HS_COMMAND_VERSION) return 1;
  st_LWModCommand* cmd = StartInstCommand(global, local);
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError(FREEZE_ONE_LAYER, nullptr);
    return 0;
  }
  st_MeshEditOp* op = cmd && cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
  if (!op || !lw_wrap.object) {
    if (op) Done(op);
    return 0;
  }
  LwElements store;
  store.AddLwMesh(1, int(LW_SHP3), HS_LAYER_PRIMARY, op);
  store.BuildBegin(*lw_wrap.object);
  Polys read(store, false, false, true);
  // Gathers the new geometry apart from read, so nothing in the mesh changes while the instances
  // are still being walked.
  Polys out(store);
  // Every shape is loaded before anything goes: an instance whose shape is missing stays.
  DynamicArray<int> frozen;
  int kept = 0;
  for (int i = 0; i < read.insts.count; ++i) {
    ShpInst& inst = *read.insts.items[i];
    Shape3D shape(store, inst.libType);
    if (!LoadInstShape(shape, inst)) {
      ++kept;
      continue;
    }
    shape._TransfShpInstPolysOut(out, inst, 2);
    frozen.Add(inst.polIndex, 16);
  }
  for (int i = 0; i < frozen.count; ++i) store.Remove(frozen.items[i]);
  store.WritePolys(out.pols, out.uvMaps, nullptr);
  // A shape can hold instances of its own; they are written as instances, so one run freezes one
  // level.
  for (int i = 0; i < out.insts.count; ++i)
    if (ShpInst* nested = out.insts.items[i]) store.WriteShpInst(*nested);
  store.WriteMat(*lw_wrap.object);
  Done(op);
  if (kept > 0) {
    char line[64];
    std::snprintf(line, sizeof line, "%d instance(s) kept.", kept);
    sys.ObjDefer()->MessageError(FREEZE_SHAPE_MISSING, line);
  }
  return 0;
}

int Activate_w_ExportInstData(int version, HostGlobalFunc global, void* local, void*) {
  using namespace freeze_inst_detail;
  if (version != HS_COMMAND_VERSION) return 1;
  st_LWModCommand* cmd = StartInstCommand(global, local);
  Container<ShpInst> shapes;
  Container<DynamicArray<MoveHPBScale>> placements;
  // Reading comes before the dialog, so the user is not asked for a file when there is nothing to
  // export.
  if (!cmd || !ReadActiveInstances(*cmd, shapes, &placements) || shapes.count == 0) return 0;
  Path<char> path;
  if (!sys.ObjDefer()->SaveFileDialog(path, EXPORT_INST_TITLE, FILE_FILTER_TXT) || !path.Text() || !*path.Text())
    return 0;
  int skipped = 0;
  const std::string text = InstDataText(InstDataFolder(path.Text()).c_str(), shapes, placements, &skipped);
  if (!FileGateWriteFile(path.Text(), text.data(), text.size())) {
    sys.ObjDefer()->MessageError(EXPORT_INST_DATA_FAILED, path.Text());
  } else if (skipped > 0) {
    char line[64];
    std::snprintf(line, sizeof line, "%d shape(s) not written.", skipped);
    sys.ObjDefer()->MessageError(EXPORT_PART_INVALID, line);
  }
  return 0;
}

int Activate_w_ExportInstLwo(int version, HostGlobalFunc global, void* local, void*) {
  using namespace freeze_inst_detail;
  if (version != HS_COMMAND_VERSION) return 1;
  st_LWModCommand* cmd = StartInstCommand(global, local);
  Container<ShpInst> shapes;
  if (!cmd || !cmd->evaluate || !ReadActiveInstances(*cmd, shapes, nullptr)) return 0;
  Path<char> folder;
  if (!sys.ObjDefer()->SelectFolderDialog(folder, EXPORT_INST_TITLE)) return 0;
  const char* dir = folder.Text() ? folder.Text() : "";
  int skipped = 0;
  for (int s = 0; s < shapes.count; ++s) {
    ShpInst inst(*shapes.items[s]);
    // Built before NEW, so a shape whose name does not fit leaves no empty object behind.
    const std::string save = InstLwoSaveCommand(dir, TextOf(inst.part));
    if (save.empty()) {
      ++skipped;
      continue;
    }
    cmd->evaluate(cmd->data, "NEW");
    st_MeshEditOp* op = cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
    if (!op || !lw_wrap.object) {
      if (op) Done(op);
      return 0;
    }
    LwElements store;
    store.op = op;
    store.BuildBegin(*lw_wrap.object);
    Shape3D shape(store, inst.libType);
    LoadInstShape(shape, inst);
    // This is the frame for which CalcInstHPB gives three zero angles, and the shape's own
    // dimension is the size that counts as scale 1. A line of the data file therefore applies to
    // the saved object directly.
    inst.cs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
    inst.size = shape.dimension;
    Polys out(store);
    shape._TransfShpInstPolysOut(out, inst, 0);
    store.WritePolys(out.pols, out.uvMaps, nullptr);
    store.WriteSurfaces(out.surfs, out.pnts);
    Done(op);
    // The edit is closed, so the store must not keep pointing at it while the materials are
    // written.
    store.op = nullptr;
    store.WriteMat(*lw_wrap.object);
    cmd->evaluate(cmd->data, save.c_str());
  }
  if (skipped > 0) {
    char line[64];
    std::snprintf(line, sizeof line, "%d shape(s) not saved.", skipped);
    sys.ObjDefer()->MessageError(EXPORT_PART_INVALID, line);
  }
  return 0;
}
