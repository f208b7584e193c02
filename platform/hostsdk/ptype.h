#pragma once
/* Custom polygon types: the handler's instance functions, the 88-byte handler record, the access
   to one polygon of the type, its wire drawing and the mesh it can hand the host. */
#include <stddef.h>

#include "hostsdk/ids.h"

typedef struct st_LWLoadState st_LWLoadState; /* never defined */
typedef struct st_LWSaveState st_LWSaveState; /* never defined */

/* Every entry takes the access record itself first. Entries are 8 bytes, counted from 0;
   those not named are reserved and null. */
typedef struct st_LWPolygonTypeAccess st_LWPolygonTypeAccess;
struct st_LWPolygonTypeAccess {
  void* data;                                                                   /* 0 */
  void* reserved1;                                                              /* 1 */
  void* reserved2;                                                              /* 2 */
  void (*pointPos)(st_LWPolygonTypeAccess*, st_GCoreVertex* pnt, float pos[3]); /* 3 */
  void* reserved4;                                                              /* 4 */
  void* reserved5;                                                              /* 5 */
  int (*polyVertCount)(st_LWPolygonTypeAccess*, st_GCorePolygon* pol);          /* 6 */
  st_GCoreVertex* (*polyVertex)(st_LWPolygonTypeAccess*, st_GCorePolygon* pol, int i); /* 7 */
  const char* (*polyTag)(st_LWPolygonTypeAccess*, st_GCorePolygon* pol, uint32_t tag); /* 8 */
};

typedef struct st_LWPtypeWireDrawAccess {
  void* data;
  void (*moveTo)(void* data, const float pos[3], int mode);
  void (*lineTo)(void* data, const float pos[3], int mode, int flags);
} st_LWPtypeWireDrawAccess;

/* What a generate-mesh callback fills. An empty mesh has every field 0 or null. */
typedef struct st_LWGPolMeshInfo {
  int32_t first; /* the host's; handlers leave it untouched */
  int32_t vertsPerPoly;
  int32_t numPnts;
  int32_t numPols;
  int32_t numInfluence; /* influences per point */
  const int32_t* polys;      /* numPols * vertsPerPoly point indices */
  const float* points;       /* numPnts * 3 */
  const float* normals;      /* numPnts * 3 */
  const int32_t* influenceIdx;  /* numPnts * numInfluence */
  const float* influenceWgt;    /* numPnts * numInfluence */
} st_LWGPolMeshInfo;

/* Handler record made by create: eleven 8-byte words, zero-filled. */
typedef struct st_LWPolygonHandler {
  uint32_t type;  /* word 0, low half: the polygon type */
  uint32_t flags; /* word 0, high half: the host's */
  void (*display)(void* inst, st_GCorePolygon* pol, st_LWPtypeWireDrawAccess* draw,
                  st_LWPolygonTypeAccess* access);
  int (*genMesh)(void* inst, st_GCorePolygon* pol, st_LWGPolMeshInfo* mesh,
                 st_LWPolygonTypeAccess* access);
  int (*tstMesh)(void* inst, st_GCorePolygon* pol, st_LWPolygonTypeAccess* access);
  void* reserved[4];
  void* (*alloc)(st_LWPolygonTypeAccess* access);
  void (*free)(void* inst);
  int (*update)(void* inst, int first, int second, st_LWPolygonTypeAccess* access);
} st_LWPolygonHandler;

/* The local record of a handler's activation: the host's instance-function table. */
typedef struct st_LWInstanceFuncs {
  void* priv; /* the host's */
  void* (*create)(void* priv, void* context, const char** err);
  void (*destroy)(void* inst);
  const char* (*copy)(void* to, void* from);
  const char* (*load)(void* inst, const st_LWLoadState* state);
  const char* (*save)(void* inst, const st_LWSaveState* state);
  const char* (*describe)(void* inst);
} st_LWInstanceFuncs;

#ifdef __cplusplus
static_assert(sizeof(void*) == 8, "8-byte entries");
static_assert(sizeof(st_LWPolygonHandler) == 88, "handler record is 88 bytes");
static_assert(offsetof(st_LWPolygonHandler, display) == 1 * 8, "handler word 1");
static_assert(offsetof(st_LWPolygonHandler, alloc) == 8 * 8, "handler word 8");
static_assert(offsetof(st_LWPolygonHandler, update) == 10 * 8, "handler word 10");
static_assert(offsetof(st_LWPolygonTypeAccess, pointPos) == 3 * 8, "access entry 3");
static_assert(offsetof(st_LWPolygonTypeAccess, polyVertCount) == 6 * 8, "access entry 6");
static_assert(offsetof(st_LWPolygonTypeAccess, polyVertex) == 7 * 8, "access entry 7");
static_assert(offsetof(st_LWPolygonTypeAccess, polyTag) == 8 * 8, "access entry 8");
static_assert(offsetof(st_LWGPolMeshInfo, polys) == 24, "mesh pointers follow five ints");
#endif
