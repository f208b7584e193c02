#pragma once
// The Angle tool: a vertex and the ends of two arms placed with the snapping mouse (the angle
// input in its mode 0). While the tool runs it shows the angle; with "permanent dimension" on,
// each build leaves a three-point dimension polygon (first arm end, vertex, second arm end) in
// the mesh instead. Its record, st_AngleData, lives with the dimension format.

#include "hostsdk/ids.h"
#include "hostsdk/xpanel.h"

// The panel's value ids.
enum : unsigned long {
  ANGLE_ANGLE = 0x8002,
  ANGLE_PERMANENT = 0x8003,
  ANGLE_SKETCH_COLOR = 0x8400,
};

int Activate_w_AngleTool(int version, HostGlobalFunc global, void* local, void* serverData);
LWXPanelID PanelAngle(void* inst);
void* GetAngle(void* inst, unsigned long vid);
int SetAngle(void* inst, unsigned long vid, void* value);
