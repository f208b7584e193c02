#pragma once
// The foreground check of the legacy mesh access layer, which lives with the host queries it asks.

// True when the host's foreground layer list holds a single layer (no blank in its text).
int isPrimaryLyrOnlySelcted_LEGACY();
