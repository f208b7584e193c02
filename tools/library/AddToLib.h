#pragma once
// The add-to-library servers "add to LIB1D", "add to LIB2D" and "add to LIB3D": the layer's open
// curves, closed curves or polygons become library shapes of type 0, 1 or 2 at an "add shape"
// press; the viewport shows what the next press takes. They write nothing into the mesh. The
// three differ in their shape kind, their options record and how often the build reads the
// layer; the one record template below holds them.

#include <cstdint>

#include "hostsdk/xpanel.h"
#include "tools/framework/LwTool.h"

class CShapeLibrary;
class GObj;
class LwElements;
struct st_LIB_OPTIONS;

// Its snap engine is not the scene's snap: it is the source of the shapes.
template <int D>
class st_LIBND : public SnapStoreData {
 public:
  int32_t cursor = 0;  // the curve (1D, 2D) or volume (3D) the next press takes
  CShapeLibrary* library = nullptr;
  LWXPanelID panel = nullptr;

  // The store, the snap engine, and the library on the tool's options record; test 1.
  st_LIBND();
  // The button slot forgets this record.
  ~st_LIBND() override;
};
using st_LIB1D = st_LIBND<1>;
using st_LIB2D = st_LIBND<2>;
using st_LIB3D = st_LIBND<3>;

// The records of the panels made last; empty once that record's done has run.
extern st_LIB1D* lib1d_ref;
extern st_LIB2D* lib2d_ref;
extern st_LIB3D* lib3d_ref;

// The panel ids of the add-to-library servers beside the browser block.
constexpr unsigned long ADDLIB_ADD_ID = 0x8501;
constexpr unsigned long ADDLIB_SHAPE_TYPE_ID = 0x8502;
constexpr unsigned long ADDLIB_RENAME_ID = 0x8514;
constexpr unsigned long ADDLIB_DEL_ID = 0x8515;
constexpr unsigned long ADDLIB_NEWLIB_ID = 0x8522;
constexpr unsigned long ADDLIB_DELLIB_ID = 0x8523;

// The options record of each tool.
st_LIB_OPTIONS* AddLibRecord(int dimension);
// The root folder of the shape libraries: the global preset path, or "".
const char* ShapeLibraryRoot();
// Each polygon of object and of its volumes that still names a host polygon takes that
// polygon's surface from the store's material list; the names are cleared.
void ApplyLayerMaterials(LwElements& store, GObj& object);

// After a library button: "shape" shows the file index (none past the files), with dirToo also
// "library" the folder index; the view is refreshed.
void ShowLibraryChoice(LWXPanelID panel, CShapeLibrary& lib, bool dirToo);

int Activate_w_lib1d(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_lib2d(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_lib3d(int version, HostGlobalFunc global, void* local, void* serverData);

// The panel callbacks and buttons of tool D (1, 2 or 3); the buttons act on the record of that
// tool's last panel and do nothing without one.
template <int D>
LWXPanelID PanelAddLib(void* inst);
template <int D>
void* GetAddLibPanel(void* inst, unsigned long id);
template <int D>
int SetAddLibPanel(void* inst, unsigned long id, void* value);
template <int D>
void Btn_addLIB(LWXPanelID panel, int id);
template <int D>
void Btn_delLIB(LWXPanelID panel, int id);
template <int D>
void Btn_newlibLIB(LWXPanelID panel, int id);
template <int D>
void Btn_dellibLIB(LWXPanelID panel, int id);
