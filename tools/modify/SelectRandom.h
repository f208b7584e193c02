#pragma once
// The "Select Random" command ("MENU_KELBO2018_SelectRandom"): replaces the selection of the one
// foreground layer by a random share of its points, polygons or connected pieces, drawn through
// the random seam from a seed, so the same seed and ratio select the same again. It selects at
// once, then a modal panel selects again at every change.

#include "host/LwGlobal.h"
#include "hostsdk/xpanel.h"

enum : unsigned long { SELRND_SEED = 0x8000, SELRND_MODE = 0x8001, SELRND_RATIO = 0x8002 };

int Activate_w_SelectRandom(int version, HostGlobalFunc global, void* local, void* serverData);
// By the options' mode, seed and ratio; false when the mode is unknown or the host refuses the
// edit (nothing selected then).
bool SelectRandom();
void PanelSelectRandom();
void EventSelectRandom(LWXPanelID panel, unsigned long cid, unsigned long vid, int event);
