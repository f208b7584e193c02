#pragma once
// Questions about the host's current state, and the sketch colours given to its surfaces. The
// object arguments are not used: the current object is always asked.

// The current surface's name; null without the host's state query.
const char* get_active_surface_name();
// The current texture map's name; null or "" when there is none.
const char* get_active_UVmap_name();
// Surfaces of the current object; 1 when it has none (the default surface).
int get_surfcount(const char* object);
// Name of surface i; "Default" for an index outside the list.
const char* get_surfname(const char* object, int i);
// Makes surface v of the current object (as get_surfname names it) the host's current surface:
// its name, cut to HS_SURFACE_BUFLEN - 1 characters, goes into the host's surface buffer. An
// index outside 0 to get_surfcount - 1, or no buffer, changes nothing; false then.
bool set_active_surface(int v);
// Points to a static int holding the index of the surface of that name (first 1024 characters
// compared), or 0 when there is none.
int* get_surfindex(const char* name);
// The current object's layer count; 1 without the host's state query.
int get_layer_count();
// True when the foreground is one layer.
bool isPrimaryLyrOnlySelcted();
// Gives the current object's existing sketch surfaces their colours; creates none.
void setSketchSurfacesColor();
