#pragma once
// The "add to VaviZor" server: the layer's plain polygons become shapes of the architectural
// libraries (window to furniture) through the shape definition tool, whose markings the user
// makes in the viewport; "add shape" saves the shape the viewport shows into the current folder.

#include <cstdint>

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class AddLibTool;
class CShapeLibrary;
class GObj;

constexpr unsigned long ARCHLIB_TYPE_ID = 0x8010;
constexpr unsigned long ARCHLIB_SUBTYPE_ID = 0x8011;

class st_ARCHLIB : public LwToolData {
 public:
  LwElements* model = nullptr;  // the layer's "FACE" polygons
  LwElements* snapStore = nullptr;
  GObj* object = nullptr;  // on model: what the shape is made of
  CSnap* snap = nullptr;   // on snapStore; the scene's snap
  AddLibTool* tool = nullptr;
  CShapeLibrary* library = nullptr;
  LWXPanelID panel = nullptr;

  // The stores, the object, the engine, the tool and the library on the seven records at the
  // options' index, folded into 0 to 6 and stored back; the tool laid out for it; test 1.
  st_ARCHLIB();
  // The button slot forgets this record.
  ~st_ARCHLIB() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  // The tool's guides and the shape the markings make.
  void DrawMore(Viewport& viewport) override;
};

// The record of the panel made last; empty once its done has run.
extern st_ARCHLIB* ArchLib_ref;

int Activate_w_ArchLib(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelArchLib(void* inst);
void* GetARCHLIBPanel(void* inst, unsigned long id);
int SetARCHLIBPanel(void* inst, unsigned long id, void* value);
// The "Shape Type" popup: the sub-types of the current architectural library.
int get_subtype_count(void* data);
const char* get_subtype_name(void* data, int index);
// The buttons act on ArchLib_ref and do nothing without it.
void Btn_addARCHLIB(LWXPanelID panel, int id);
void Btn_delARCHLIB(LWXPanelID panel, int id);
void Btn_newlibARCHLIB(LWXPanelID panel, int id);
void Btn_dellibARCHLIB(LWXPanelID panel, int id);
