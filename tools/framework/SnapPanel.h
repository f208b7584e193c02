#pragma once
// The snap panel: a floating classic panel of the host through which the user switches the snap
// kinds and sets the ruler, projection, angle and grid snapping and the work-plane mode, ruler and
// corner while tools run. Every change goes at once into the options record's snap block or the
// snap options of the options tree, and the options are saved; the running tool's snap engine
// holds the same block, so a change acts at its next snap. One panel for the process.

#include "hostsdk/ids.h"

inline constexpr const char* SNAP_PANEL_TITLE = "Snap Panel";
inline constexpr const char* SNAP_BG_RESTART_MESSAGE = "Tool must be restarted for taking the effect!";

// The "Snap Panel" command: 1 for a version other than 3; else loads the options, shows the
// panel (closing an open one) and answers 0.
int Activate_w_SNAP(int version, HostGlobalFunc global, void* local, void* serverData);

// close: an open panel is destroyed; otherwise an open panel stays as it is. A closed panel is
// opened (without blocking the host).
void showSNAPpanel(bool close);
// The event function of every control: stores the control's value, refreshes and saves.
void eventSNAP(LWControlID control, void* data);
// Enabled states, then values of every control from the options.
void RefreshPanelSNAP();
// The close notification: forgets the panel.
void closePanSnap(LWPanelID panel, void* data);
// Whether a snap panel is open.
bool IsSnapPanelOpen();
// Shut-down: an open panel is destroyed, and the panel and the host's functions are forgotten, so
// that a later start-up opens a panel of its own instead of closing one of a host gone.
void ShutdownSnapPanel();
