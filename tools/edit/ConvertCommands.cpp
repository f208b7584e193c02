#include "tools/edit/ConvertCommands.h"

#include <cstdio>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/ArrayFnc.h"
#include "foundation/text/DynamicString.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/command.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace convert_commands_detail {

constexpr double kCommandTol = 1.5873015873015873e-06;  // 1/630000
constexpr int kNoPieceLimit = 2147483647;

// One command's run over its mesh edit: the start checks, the edit opened on the user's
// selection and read into the store, the build begun; the edit closed when the run ends.
class CommandEdit {
 public:
  LwElements store;

  // type: the polygon type read, 0 for every type.
  CommandEdit(void* local, int type) {
    auto* cmd = static_cast<st_LWModCommand*>(local);
    op = cmd && cmd->editBegin ? cmd->editBegin(0, 0, HS_OPSEL_USER) : nullptr;
    if (!op) return;
    store.AddLwMesh(1, type, 0, op);
    if (lw_wrap.object) store.BuildBegin(*lw_wrap.object);
  }
  CommandEdit(const CommandEdit&) = delete;
  CommandEdit& operator=(const CommandEdit&) = delete;
  ~CommandEdit() { Close(); }

  // False when the host refused the edit: nothing may be read or written then.
  bool Open() const { return op != nullptr; }
  void Close() {
    if (op && op->done) op->done(op->state, 0, 0);
    op = nullptr;
  }

 private:
  st_MeshEditOp* op = nullptr;
};

// 1: another version; 0 to go on, with the host's lookup kept and the options loaded; -1 when
// the selection spans more than one foreground layer (the error box shown).
int StartCommand(int version, HostGlobalFunc global) {
  if (version != HS_COMMAND_VERSION) return 1;
  globalm = global;
  LoadOptions(options, g_opt);
  if (!isPrimaryLyrOnlySelcted()) {
    sys.ObjDefer()->MessageError("Select only one foreground layer!", nullptr);
    return -1;
  }
  return 0;
}

void RemovePolys(Elements& store, const Polys& polys) {
  for (int i = 0; i < polys.pols.count; ++i)
    if (const Pol* p = polys.pols.items[i]) store.Remove(p->elem);
}

void RemoveSurfs(Elements& store, const Polys& polys) {
  for (int i = 0; i < polys.surfs.count; ++i)
    if (const Surf* s = polys.surfs.items[i]) store.Remove(s->elem);
}

void RemoveCurs(Elements& store, const Curs& curves) {
  for (int i = 0; i < curves.curves.count; ++i)
    if (const Cur* c = curves.curves.items[i]) store.Remove(c->elemIndex);
}

// Merged coinciding points, repeated points and cracks gone, the point list turned until its
// normal can be computed.
void CleanPolygon(Polys& polys, int pol) {
  polys.MergePolyPointsUV(pol, kCommandTol);
  polys.FixPolygonCracksUV(pol);
  bool degenerate = false;
  polys.FixDegeneratePolyUV(pol, degenerate);
}

void WritePolys(Elements& store, Polys& polys) {
  polys.ShrinkNull();
  store.WritePolys(polys.pols, polys.uvMaps, nullptr);
}

// Every polygon read replaced by parts of at most limit points; the new parts are not revisited.
void SplitPolys(Polys& polys, int limit) {
  DynamicArray<int> parts;
  const int n = polys.pols.count;
  for (int i = 0; i < n; ++i) polys._ConvertPolygonUV(parts, i, limit, kCommandTol, 0);
}

template <class Run>
int RunCommand(int version, HostGlobalFunc global, void* local, int type, Run run) {
  const int start = StartCommand(version, global);
  if (start != 0) return start > 0 ? 1 : 0;
  CommandEdit edit(local, type);
  if (edit.Open()) run(edit);
  return 0;
}

}  // namespace convert_commands_detail

using namespace convert_commands_detail;

int Activate_w_MakeQuad(int version, HostGlobalFunc global, void* local, void*) {
  return RunCommand(version, global, local, HS_FACE, [](CommandEdit& edit) {
    GObj obj(edit.store);
    Polys& polys = obj.polys;
    polys.AddFromElem(true, true, false, false);
    polys.topoPol.AllocPntPolI();
    RemovePolys(edit.store, polys);
    SplitPolys(polys, 4);
    WritePolys(edit.store, polys);
  });
}

int Activate_w_MakeTriple(int version, HostGlobalFunc global, void* local, void*) {
  int whole = 0;
  const int result = RunCommand(version, global, local, 0, [&whole](CommandEdit& edit) {
    GObj obj(edit.store);
    Polys& polys = obj.polys;
    polys.AddFromElem(true, true, true, false);
    polys.topoPol.AllocPntPolI();
    RemovePolys(edit.store, polys);
    const int n = polys.pols.count;
    for (int i = 0; i < n; ++i) {
      CleanPolygon(polys, i);
      // A repair that changed the polygon emptied the table; the splits keep it in step.
      if (!polys.topoPol.IsAlloc()) polys.topoPol.AllocPntPolI();
      // A face that could not be split is written back as it was, and counted.
      if (!polys.TriplePolygonUV(i, kCommandTol) && polys.pols.items[i] && polys.pols.items[i]->points.count > 3)
        ++whole;
    }
    WritePolys(edit.store, polys);
  });
  if (whole > 0) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %s", whole, Polys::UNSPLIT_FACES);
    sys.ObjDefer()->MessageWarning("Make Triple left faces whole!", line);
  }
  return result;
}

int Activate_w_MakeConvex(int version, HostGlobalFunc global, void* local, void*) {
  return RunCommand(version, global, local, HS_FACE, [](CommandEdit& edit) {
    GObj obj(edit.store);
    Polys& polys = obj.polys;
    polys.AddFromElem(true, true, false, false);
    RemovePolys(edit.store, polys);
    for (int i = 0; i < polys.pols.count; ++i) CleanPolygon(polys, i);
    polys.topoPol.AllocPntPolI();
    SplitPolys(polys, kNoPieceLimit);
    WritePolys(edit.store, polys);
  });
}

int Activate_w_SurfaceToEdges(int version, HostGlobalFunc global, void* local, void*) {
  return RunCommand(version, global, local, 0, [](CommandEdit& edit) {
    GObj obj(edit.store);
    Polys& polys = obj.polys;
    polys.AddFromElem(true, true, true, false);
    Curs edges;
    GObj::CONVERT_Polys_Curs(edges, polys);
    edit.store.WriteCurs(edges.curves, *edges.points, nullptr);
    RemovePolys(edit.store, polys);
    RemoveSurfs(edit.store, polys);
  });
}

int Activate_w_Flip(int version, HostGlobalFunc global, void* local, void*) {
  return RunCommand(version, global, local, 0, [](CommandEdit& edit) {
    GObj obj(edit.store);
    Polys& polys = obj.polys;
    polys.AddFromElem(true, true, true, false);
    obj.curs.AllocCurs(edit.store);
    RemovePolys(edit.store, polys);
    RemoveSurfs(edit.store, polys);
    RemoveCurs(edit.store, obj.curs);
    polys.FlipPolysUV();
    for (int i = 0; i < polys.surfs.count; ++i)
      if (Surf* s = polys.surfs.items[i]) s->FlipSurf();
    ReverseArrayRecur(obj.curs.curves.items, obj.curs.curves.count);
    WritePolys(edit.store, polys);
    edit.store.WriteSurfaces(polys.surfs, polys.pnts);
    edit.store.WriteCurs(obj.curs.curves, *obj.curs.points, nullptr);
  });
}

int Activate_w_ConectCurve(int version, HostGlobalFunc global, void* local, void*) {
  const int start = StartCommand(version, global);
  if (start != 0) return start > 0 ? 1 : 0;
  int connections = 0;
  {
    CommandEdit edit(local, 0);
    if (edit.Open()) {
      Curs curves;
      curves.AllocCurs(edit.store);
      RemoveCurs(edit.store, curves);
      const Tag* colour = Opt::OptTag(Opt::TAG_SKETCH_COLOR);
      DynamicArray<int> lines;
      curves.ConnectCurs(lines, colour ? colour->Int() : -1, kCommandTol);
      edit.store.WriteCurs(curves.curves, *curves.points, nullptr);
      connections = lines.count;
    }
  }
  DynamicString<char> text;
  text.Printf(64, "%d %s", connections, "connection(s)");
  sys.ObjDefer()->MessageInfo(text.Text(), nullptr);
  return 0;
}
