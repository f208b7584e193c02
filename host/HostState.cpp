/*
 * Answers questions about the host's current object, surface, texture map and layers by asking the
 * host's globals afresh on each call. Surface functions share one helper that fetches the current
 * object's null-ended list, so an index from one call fits the next only while that list stays the
 * same. Where a global or one of its slots is missing, the result is a default and not a call
 * through null.
 */
#include "host/HostState.h"

#include <cstring>

#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "mesh/SketchColor.h"

namespace {

// The current object's surface list, or null.
LWSurfaceID* CurrentSurfaces(st_LWSurfaceFuncs** funcs) {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  *funcs = sf;
  if (!q || !q->object || !sf || !sf->byObject) return nullptr;
  return sf->byObject(q->object());
}

}  // namespace

const char* get_active_surface_name() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  return q && q->surface ? q->surface() : nullptr;
}

const char* get_active_UVmap_name() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  return q && q->vmap ? q->vmap(HS_VMAP_KIND_TEXTURE) : nullptr;
}

int get_surfcount(const char*) {
  st_LWSurfaceFuncs* sf = nullptr;
  LWSurfaceID* list = CurrentSurfaces(&sf);
  int n = 0;
  while (list && list[n]) ++n;
  return n > 0 ? n : 1;
}

const char* get_surfname(const char*, int i) {
  st_LWSurfaceFuncs* sf = nullptr;
  LWSurfaceID* list = CurrentSurfaces(&sf);
  // A list can only come from an sf that exists, so sf itself needs no second test here.
  if (!list || i < 0 || !sf->name) return "Default";
  // The length shows only in the null at the end, so each entry up to i is tested before list[i]
  // is read.
  for (int k = 0; k <= i; ++k)
    if (!list[k]) return "Default";
  const char* name = sf->name(list[i]);
  return name ? name : "Default";
}

bool set_active_surface(int v) {
  if (v < 0 || v >= get_surfcount(nullptr)) return false;
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  char* buffer = q && q->surface ? q->surface() : nullptr;
  if (!buffer) return false;
  std::strncpy(buffer, get_surfname(nullptr, v), HS_SURFACE_BUFLEN - 1);
  // strncpy writes no terminator when the name fills the whole length.
  buffer[HS_SURFACE_BUFLEN - 1] = 0;
  return true;
}

int* get_surfindex(const char* name) {
  static int index = 0;
  // The static still holds the last answer; callers copy the value before they ask again.
  index = 0;
  st_LWSurfaceFuncs* sf = nullptr;
  LWSurfaceID* list = CurrentSurfaces(&sf);
  if (!list || !name || !sf->name) return &index;
  for (int k = 0; list[k]; ++k) {
    const char* s = sf->name(list[k]);
    if (s && std::strncmp(s, name, 1024) == 0) {
      index = k;
      break;
    }
  }
  return &index;
}

int get_layer_count() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  return q && q->layerCount ? q->layerCount() : 1;
}

bool isPrimaryLyrOnlySelcted() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  const char* list = q && q->layerList ? q->layerList(1, nullptr) : nullptr;
  return list && !std::strchr(list, ' ');
}

void setSketchSurfacesColor() {
  auto* q = HostGlobal<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  auto* sf = HostGlobal<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  if (!sf || !sf->byName || !sf->getFlt) return;
  const char* object = q && q->object ? q->object() : nullptr;
  const double* none = sf->getFlt(nullptr, HS_SURF_BASECOLOR);
  for (int c = 0; c < kSketchColorCount; ++c) {
    LWSurfaceID* list = sf->byName(sketchCOLORname[c], object);
    double* rgb = list && list[0] ? sf->getFlt(list[0], HS_SURF_BASECOLOR) : nullptr;
    // The pointer the host gives for no surface is skipped, so colours go only into a listed
    // surface.
    if (!rgb || rgb == none) continue;
    for (int k = 0; k < 3; ++k) rgb[k] = sketchCOLOR_RGB[c][k];
  }
}
