#pragma once
/* The mesh-edit operation: one open edit of the host's current object. Counts, scans and
   information queries read it; the writers change it at once (later reads see the change), and
   the host keeps or takes back the whole edit when it ends. */
#include "hostsdk/ids.h"

/* Layer selectors of counts and scans. Writes always go to the primary layer. */
#define HS_LAYER_PRIMARY 0
#define HS_LAYER_FG 1
#define HS_LAYER_FGBG 3 /* foreground and background */
#define HS_LAYER_ALL 4  /* every layer of the object */

/* Count modes. Scans take no mode: they deliver every element of the selector. */
#define HS_COUNT_ALL 0
#define HS_COUNT_SELECTED 1

/* Element flags: bit 0 selected; other bits are the host's. */
#define HS_EDF_SELECT 1

/* The code a scan callback answers to stop a scan; the scan returns it. */
#define HS_EDERR_STOPSCAN 5

/* `editBegin` selection modes seen: 0 every element, 1 the user's selection. */
#define HS_OPSEL_ALL 0
#define HS_OPSEL_USER 1

typedef struct st_EDPointInfo {
  st_GCoreVertex* id;
  int layer; /* 0-based */
  int flags;
  double pos[3];
} st_EDPointInfo;

typedef struct st_EDPolygonInfo {
  st_GCorePolygon* id;
  int layer; /* 0-based */
  int flags;
  int numPnts;
  st_GCoreVertex* const* points;
  const char* surface; /* one text per surface: compare by identity */
  uint32_t type;
} st_EDPolygonInfo;

typedef int (*EDPointScanFunc)(void* user, const st_EDPointInfo* info);
typedef int (*EDPolyScanFunc)(void* user, const st_EDPolygonInfo* info);
typedef int (*LWFastPointScanFunc)(void* user, st_GCoreVertex* id);
typedef int (*LWFastPolyScanFunc)(void* user, st_GCorePolygon* id);

typedef struct st_MeshEditOp {
  st_EDStateRef state;
  /* Ends the edit: error 0 keeps it, any other value takes it back. */
  void (*done)(st_EDStateRef, int error, int selFlags);
  int (*pointCount)(st_EDStateRef, int layerSel, int mode);
  int (*polygonCount)(st_EDStateRef, int layerSel, int mode);
  /* One call per element; a non-zero answer stops the scan and is returned. */
  int (*scanPoints)(st_EDStateRef, EDPointScanFunc cb, void* user, int layerSel);
  int (*scanPolygons)(st_EDStateRef, EDPolyScanFunc cb, void* user, int layerSel);
  int (*scanPointIds)(st_EDStateRef, LWFastPointScanFunc cb, void* user, int layerSel);
  int (*scanPolygonIds)(st_EDStateRef, LWFastPolyScanFunc cb, void* user, int layerSel);
  /* Null once the element no longer exists. The record stays valid until the next call. */
  const st_EDPointInfo* (*pointInfo)(st_EDStateRef, st_GCoreVertex* id);
  const st_EDPolygonInfo* (*polygonInfo)(st_EDStateRef, st_GCorePolygon* id);
  /* Unit normal into n; 0 and a zero vector when the polygon has none. */
  int (*polygonNormal)(st_EDStateRef, st_GCorePolygon* id, double n[3]);
  int (*isPolygonSelected)(st_EDStateRef, st_GCorePolygon* id);
  /* Null when the tag is absent; "" is a present, empty tag. */
  const char* (*polygonTag)(st_EDStateRef, st_GCorePolygon* id, uint32_t tag);
  /* A null text removes the tag. */
  int (*setPolygonTag)(st_EDStateRef, st_GCorePolygon* id, uint32_t tag, const char* text);
  st_GCoreVertex* (*addPoint)(st_EDStateRef, const double pos[3]);
  st_GCorePolygon* (*addFace)(st_EDStateRef, const char* surface, int numPnts,
                              st_GCoreVertex* const* points);
  st_GCorePolygon* (*addTypedPolygon)(st_EDStateRef, uint32_t type, st_GCorePolygon* tmpl,
                                      const char* surface, int numPnts,
                                      st_GCoreVertex* const* points);
  st_GCorePolygon* (*addSplineCurve)(st_EDStateRef, const char* surface, int numPnts,
                                     st_GCoreVertex* const* points, int flags);
  int (*removePoint)(st_EDStateRef, st_GCoreVertex* id);
  int (*removePolygon)(st_EDStateRef, st_GCorePolygon* id);
  int (*movePoint)(st_EDStateRef, st_GCoreVertex* id, const double pos[3]);
  /* Makes the surface in the object when it does not exist yet. */
  int (*setPolygonSurface)(st_EDStateRef, st_GCorePolygon* id, const char* surface);
  int (*selectPoint)(st_EDStateRef, st_GCoreVertex* id, int on);
  int (*selectPolygon)(st_EDStateRef, st_GCorePolygon* id, int on);
  /* Later value reads address this map; null when there is no such map. */
  void* (*selectVMap)(st_EDStateRef, uint32_t type, const char* name);
  /* Non-zero when the point has its own value in the selected map. */
  int (*pointValue)(st_EDStateRef, st_GCoreVertex* id, float* values);
  /* Non-zero when the point has a value of its own in that polygon; with no polygon, the
     point's own value. */
  int (*pointValueInPolygon)(st_EDStateRef, st_GCoreVertex* id, st_GCorePolygon* pol,
                             float* values);
  /* Both writers make the map when it does not exist yet. */
  int (*setPointValue)(st_EDStateRef, st_GCoreVertex* id, uint32_t type, const char* name,
                       int dim, const float* values);
  int (*setPointValueInPolygon)(st_EDStateRef, st_GCoreVertex* id, st_GCorePolygon* pol,
                                uint32_t type, const char* name, int dim, const float* values);
} st_MeshEditOp;
