#pragma once
// LwPlugin<T>: the one adapter through which the edit tools of the NURBS family (T an EditTool
// or one of its kin) are bound to the host. One static instance per server is the host's
// instance pointer; the server's callbacks forward to it. The instance owns the element store
// (an LwNurbs the subclass makes in UpdateMesh), the tool and an object drawn after the tool, and
// keeps the redraw flag and the test code.

#include <cstdint>

#include "document/LwScene.h"
#include "foundation/containers/SObject.h"
#include "host/LwGlobal.h"
#include "hostsdk/tool.h"
#include "hostsdk/xpanel.h"
#include "nurbs/Nurbs.h"
#include "nurbs/host/LwNurbs.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/LwTool.h"
#include "view/LwViewport.h"

template <class T>
class LwPlugin {
 public:
  HostGlobalFunc global = nullptr;
  const st_LWXPanelFuncs* xpanel = nullptr;  // set by the subclass's panel
  LWXPanelID panel = nullptr;
  SObject<LwNurbs> nurbs;  // the element store
  SObject<T> tool;
  SObject<BaseNurbsObject<double> > drawn;  // drawn after the tool; may be empty
  uint8_t active = 0;  // set by a press and by event 2, cleared by Reset
  int redraw = 0;      // what the dirty callback answers
  int test = 0;        // what the test callback answers when not 0

  LwPlugin() = default;
  LwPlugin(const LwPlugin&) = delete;
  LwPlugin& operator=(const LwPlugin&) = delete;
  virtual ~LwPlugin() {
    drawn.ResetObj();
    tool.ResetObj();
    nurbs.ResetObj();
  }
  // Builds and answers the host panel.
  virtual LWXPanelID Panel() = 0;
  // Reads the mesh (making the store and the tool when the holders are empty), runs the tool and
  // writes the result.
  virtual void UpdateMesh(st_MeshEditOp* op) = 0;

  // Keeps the global-lookup function and loads the options whatever the version; then 1 for any
  // version but 4, else redraw flag 0, test code 1 and 0.
  int Activate(int version, HostGlobalFunc g, void* local, void* data) {
    global = g;
    globalm = g;
    LoadOptions(options, g_opt);
    if (version != HS_TOOL_VERSION) return 1;
    redraw = 0;
    test = 1;
    return 0;
  }

  int Down(st_LWToolEvent* event) {
    active = 1;
    LwScene* s = lw_scene.object;
    if (s && event) {
      LwViewport& vp = LwTool::DownViewport();
      vp.RefreshDown(event);
      s->event.Down(event, &vp);
      if (event->flags & HS_TOOLF_ALT)
        test = 4;
      else if (tool.object)
        tool.object->MouseDown(s->event, *s);
    }
    redraw = 1;
    return 1;
  }

  int Adjust(st_LWToolEvent* event, int index) {
    if (!event || (event->flags & HS_TOOLF_ALT)) return index;
    if (LwScene* s = lw_scene.object) {
      s->event.Adjust(event);
      if (tool.object) tool.object->MouseMove(s->event, *s);
    }
    redraw = 1;
    return index;
  }

  void Up(st_LWToolEvent*) {
    LwScene* s = lw_scene.object;
    if (s && tool.object) tool.object->MouseUp(s->event, *s);
    redraw = 1;
  }

  void Draw(st_LWWireDrawAccess* access) {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    if (tool.object) tool.object->Draw(vp, true, false);
    if (drawn.object) drawn.object->Draw(vp);
    redraw = 0;
  }

  int Count() const { return tool.object ? tool.object->HndCount() : 0; }

  int Handle(double pos[3], int i) {
    LwScene* s = lw_scene.object;
    if (!tool.object || !s || !pos) return 0;
    Vec3<double> p(pos[0], pos[1], pos[2]);
    const int r = tool.object->Handle(s->event, p, i);
    pos[0] = p.x, pos[1] = p.y, pos[2] = p.z;
    return r;
  }

  int Test() {
    if (test != 0) return test;
    const bool optDirty = g_opt.object && g_opt.object->IsDirty();
    if (optDirty || !nurbs.object || !tool.object || tool.object->IsDirty()) {
      redraw = 1;
      test = 1;
      return 1;
    }
    return 0;
  }

  const char* Build(st_MeshEditOp* op) {
    if (!op || !op->state) return nullptr;
    if (g_opt.object && g_opt.object->IsDirty()) g_opt.object->Refresh();
    if (tool.object && tool.object->IsDirty()) tool.object->Refresh();
    UpdateMesh(op);
    test = 0;
    return nullptr;
  }

  // 2 activates, 3 resets and asks to keep and build anew, 0 and 1 reset; every code asks for a
  // redraw.
  void Event(int code) {
    if (code == 2) {
      active = 1;
      test = 1;
    } else if (code == 3) {
      Reset();
      test = 4;
    } else if (code == 0 || code == 1) {
      Reset();
    }
    redraw = 1;
  }

  void Reset() {
    active = 0;
    nurbs.ResetObj();
    tool.ResetObj();
    drawn.ResetObj();
  }

  void End(int) {
    Reset();
    if (g_opt.object && g_opt.object->IsDirty()) g_opt.object->Refresh();
    SaveOptions(options, g_opt);
  }

  // The server's tables: the tool record with the instance and test, build and end, and the
  // callback table's done, draw, help, dirty, count, handle, adjust, down, up, event and panel.
  // P is the subclass; inst its static instance.
  template <class P>
  static void FillTables(st_LWMeshEditTool& record, P* inst) {
    record.instance = static_cast<LwPlugin*>(inst);
    record.test = [](void* i) { return Self(i).Test(); };
    record.build = [](void* i, st_MeshEditOp* op) { return Self(i).Build(op); };
    record.end = [](void* i, int keep) { Self(i).End(keep); };
    st_LWToolFuncs* f = record.tools;
    if (!f) return;
    f->done = [](void*) {};
    f->draw = [](void* i, st_LWWireDrawAccess* a) { Self(i).Draw(a); };
    f->help = [](void*, st_LWToolEvent*) -> const char* { return nullptr; };
    f->dirty = [](void* i) { return Self(i).redraw; };
    f->count = [](void* i, st_LWToolEvent*) { return Self(i).Count(); };
    f->handle = [](void* i, st_LWToolEvent*, int k, double pos[3]) { return Self(i).Handle(pos, k); };
    f->adjust = [](void* i, st_LWToolEvent* e, int k) { return Self(i).Adjust(e, k); };
    f->down = [](void* i, st_LWToolEvent* e) { return Self(i).Down(e); };
    f->up = [](void* i, st_LWToolEvent* e) { Self(i).Up(e); };
    f->event = [](void* i, int code) { Self(i).Event(code); };
    f->panel = [](void* i) { return Self(i).Panel(); };
  }

  // A server's activation over its static instance: the instance's Activate, then the tables.
  template <class P>
  static int ActivateServer(P& inst, int version, HostGlobalFunc g, void* local, void* data) {
    const int r = inst.Activate(version, g, local, data);
    if (r == 0 && local) FillTables(*static_cast<st_LWMeshEditTool*>(local), &inst);
    return r;
  }

 private:
  static LwPlugin& Self(void* inst) { return *static_cast<LwPlugin*>(inst); }
};
