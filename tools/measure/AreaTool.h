#pragma once
// The Area and Volume tools: a click on a selected face marks the faces measured with a dimension
// polygon over their triangles, on the faces' own points. Area measures the face alone ("polygon"
// mode) or every face connected to it ("object" mode); Volume always the connected faces, and
// only when they close a volume. Faces that carry a dimension of the kind already are refused.
// Their records, st_AreaData and st_VolumeData, live with the dimension format.

#include "hostsdk/ids.h"
#include "hostsdk/xpanel.h"

// The panels' value ids; "sketch color mode" and "Sketch Color" are shared.
enum : unsigned long {
  FACE_DIM_COLOR_MODE = 0x8001,
  FACE_DIM_SKETCH_COLOR = 0x8400,
  AREA_MODE = 0x8002,
  AREA_UNIT = 0x8003,
  AREA_PERMANENT = 0x8004,
  VOLUME_UNIT = 0x8002,
  VOLUME_PERMANENT = 0x8003,
};

inline constexpr const char* AREA_ASSIGNED = "Area dimension is already assigned!";
inline constexpr const char* VOLUME_ASSIGNED = "Volume dimension is already assigned!";
inline constexpr const char* VOLUME_NOT_CLOSED = "NOT valid volume object!";

int Activate_w_AreaTool(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_VolumeTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelArea(void* inst);
LWXPanelID PanelVolume(void* inst);
void* GetArea(void* inst, unsigned long vid);
int SetArea(void* inst, unsigned long vid, void* value);
void* GetVolume(void* inst, unsigned long vid);
int SetVolume(void* inst, unsigned long vid, void* value);
