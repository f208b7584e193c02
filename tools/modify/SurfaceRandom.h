#pragma once
// The "Surface Random" command ("MENU_KELBO2018_SurfaceRandom"): gives the selected faces of the
// one foreground layer random surfaces from two to five slots, each with a share, per polygon or
// per connected piece, drawn through the random seam from a seed. It assigns at once, then a
// modal panel takes the assignment back and assigns again at every change; a cancel takes it back.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "host/LwGlobal.h"
#include "hostsdk/xpanel.h"
#include "math/Vec.h"

class GObj;
class LwElements;

enum : unsigned long { SURFRND_SEED = 0x8000, SURFRND_MODE = 0x8001, SURFRND_COUNT = 0x8002 };
constexpr int kSurfRndSlots = 5;
// The controls of slot 0 .. 4: its surface chooser, its share and its colour.
constexpr unsigned long SurfRndSurfId(int slot) { return 0x8010ul + 0x10ul * unsigned(slot); }
constexpr unsigned long SurfRndRatioId(int slot) { return SurfRndSurfId(slot) + 2; }
constexpr unsigned long SurfRndColorId(int slot) { return SurfRndSurfId(slot) + 3; }

// The command's working record, alive while the command runs.
class st_SurfaceRandomData {
 public:
  LwElements* elements = nullptr;            // the selected faces of the primary layer
  GObj* obj = nullptr;                       // over elements; its volumes are the pieces
  Container<DynamicString<char>> newNames;   // "new surface 1" .. "new surface 5"
  DynamicArray<int> slotSurf;                // per slot: 0 its new surface, k > 0 entry k of surfList
  DynamicArray<double> slotRatio;            // per slot its share; room for five
  Container<DynamicString<char>> surfList;   // "(new surface)", then the object's surfaces
  bool kept = false;                         // the last assignment is the host's last undo step

  st_SurfaceRandomData();
  ~st_SurfaceRandomData();
  st_SurfaceRandomData(const st_SurfaceRandomData&) = delete;
  st_SurfaceRandomData& operator=(const st_SurfaceRandomData&) = delete;

  // One assignment: mode 0 per polygon, 1 per piece; any other mode assigns nothing. False when
  // the host refuses the edit.
  bool SurfaceRandom(int mode, int seed, Vec3<double>* colours);
  // The slots' colours into the "BaseColor" of their new surfaces that exist in the object.
  void RefreshSceneColors(Vec3<double>* colours);
  // The slot's index into surfList; an index outside the list counts as 0, the new surface.
  int SlotSurf(int slot) const;
  // The surface name a slot assigns.
  const char* SlotName(int slot) const;
};

extern st_SurfaceRandomData* p_surfRand;

int Activate_w_SurfaceRandom(int version, HostGlobalFunc global, void* local, void* serverData);
// Count kept in 2 .. 5 and stored in the options; every share 1 / count, every slot its new surface.
void RefreshCount_SurfaceRandom(int count);
// After the share of slot changed: the others scaled so that the shares add up to 1.
void RefreshRatio_SurfaceRandom(int slot);
// The colour a slot shows: its option colour for a new surface, else the named surface's
// "BaseColor"; null when that surface is not found.
const double* GetSurfaceColor(int slot);
int PopCnt_surfrandINDEX(void* data);
const char* PopFnc_surfrandINDEX(void* data, int index);
const char* PopFnc_surfrandINDEX3(void* data, int index);
const char* PopFnc_surfrandINDEX4(void* data, int index);
const char* PopFnc_surfrandINDEX5(void* data, int index);
void SetSurfacePanel();
void ReadSurfacePanel(unsigned long cid);
void EventSurfaceRandom(LWXPanelID panel, unsigned long cid, unsigned long vid, int event);
void PanelSurfaceRandom();
