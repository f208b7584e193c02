#pragma once
/* Common host types: four-letter ids, opaque element ids and handles, the global-lookup and
   activate function types, and the interface versions each server class requires.
   Plain C so that any translation unit of the plug-in can include it. */
#include <stdint.h>

/* Four letters read big-endian: 'CUR2' = 0x43555232. */
#define HS_ID(a, b, c, d) \
  ((uint32_t)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
              ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

#ifdef __cplusplus
constexpr uint32_t hs_id(char a, char b, char c, char d) { return HS_ID(a, b, c, d); }
#endif

/* Polygon types. */
#define HS_FACE 0x46414345u /* 'FACE' */
#define HS_CURV 0x43555256u /* 'CURV' the host's own spline curve */
#define HS_PTCH 0x50544348u /* 'PTCH' */
#define HS_WCUR 0x57435552u /* 'WCUR' older NURBS curve */
#define HS_CUR2 0x43555232u /* 'CUR2' */
#define HS_WSUR 0x57535552u /* 'WSUR' */
#define HS_SHP3 0x53485033u /* 'SHP3' */
#define HS_WDIM 0x5744494Du /* 'WDIM' */
/* Vertex-map types. */
#define HS_TXUV 0x54585556u /* 'TXUV' */
#define HS_WGHT 0x57474854u /* 'WGHT' */

/* Point and polygon ids: never defined, never dereferenced. */
typedef struct st_GCoreVertex st_GCoreVertex;
typedef struct st_GCorePolygon st_GCorePolygon;

/* State of one mesh edit; null means no edit. */
typedef struct st_EDState* st_EDStateRef;

/* Service name and a flags word (always 0) -> the service's table, or its value cast to a
   pointer, or null when the host has no such service. */
typedef void* (*HostGlobalFunc)(const char* name, int use);

/* Result 0 ok, 1 a version the server does not accept. */
typedef int (*HostActivateFunc)(int version, HostGlobalFunc global, void* local, void* serverData);

#define HS_TOOL_VERSION 4
#define HS_COMMAND_VERSION 3
#define HS_PTYPE_VERSION 5

/* Opaque handles of the panel services. Plain void pointers, so that callbacks the plug-in
   declares with void* arguments have exactly the type the host calls. */
typedef void* LWXPanelID;
typedef void* LWPanelID;
typedef void* LWControlID;
typedef void* LWSurfaceID;
