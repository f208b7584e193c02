#pragma once
/* Interactive mesh-edit tools: the mouse event record, the wire-drawing access of a redraw, the
   tool callback table and the tool record the activate function fills. */
#include <stddef.h>

#include "hostsdk/ids.h"
#include "hostsdk/meshedit.h"
#include "hostsdk/xpanel.h"

/* Event flag bits. */
#define HS_TOOLF_CONSTRAIN 1 /* constrain key */
#define HS_TOOLF_LOCKY 2     /* the host's drag constraint: vertical travel locked */
#define HS_TOOLF_LOCKX 4     /* the host's drag constraint: horizontal travel locked */
#define HS_TOOLF_ALT 8       /* alternate mouse button */

/* Port axis of a perspective view. */
#define HS_PORT_PERSPECTIVE (-1)

/* Codes of the event callback. */
#define HS_TOOLEV_DROP 0
#define HS_TOOLEV_RESET 1
#define HS_TOOLEV_ACTIVATE 2
#define HS_TOOLEV_CLONE 3 /* accepted by tools that know it; others ignore it */

/* What the test callback answers. */
#define HS_TOOLTEST_NONE 0
#define HS_TOOLTEST_UPDATE 1 /* take back the pending edit and build again */
#define HS_TOOLTEST_ACCEPT 2 /* keep the pending edit as last built */
#define HS_TOOLTEST_REJECT 3 /* take back the pending edit */
#define HS_TOOLTEST_CLONE 4  /* keep the pending edit, open a new one and build into it */

/* What the dirty callback answers: bits of what needs a redraw. */
#define HS_TOOLDIRTY_WIREFRAME 1
#define HS_TOOLDIRTY_HANDLES 2

/* Wire-draw styles and modes. */
#define HS_WIRE_SOLID 0
#define HS_WIRE_DASHED 1

/* A mouse event in a viewport. All vectors are in model coordinates. */
typedef struct st_LWToolEvent {
  double posSnap[3];   /* position, rounded to the host's grid step when one is on */
  double posRaw[3];    /* position under the mouse: on the view plane through the origin
                          (orthographic) or on the view's target plane (perspective) */
  double deltaSnap[3]; /* posSnap minus posSnap at the press */
  double ray[3];       /* unit direction of the pixel's ray, away from the viewer */
  double dx[3];        /* one pixel to the right on screen */
  double dy[3];        /* one pixel down on screen */
  double forward[3];   /* unit normal of the view plane, toward the viewer */
  double axis[3];      /* view-axis vector: orthographic, the unit vector of the port axis;
                          perspective, the zero vector */
  /* Drag measures in model units, zero at the press. */
  double dragDist;  /* length of the mouse's travel on screen */
  double dragDx;    /* horizontal travel, right positive */
  double dragSpace; /* distance between the raw positions of press and event */
  double dragDy;    /* vertical travel, up positive */
  int portAxis;     /* 0, 1, 2: the axis the view looks along; HS_PORT_PERSPECTIVE */
  int flags;        /* HS_TOOLF_* */
} st_LWToolEvent;

typedef struct st_LWWireDrawAccess {
  void* data; /* first argument of every call */
  void (*moveTo)(void* data, const float pos[3], int style);
  void (*lineTo)(void* data, const float pos[3], int mode);
  void (*circle)(void* data, double radius, int mode);
  int axis; /* the view's port axis, HS_PORT_PERSPECTIVE for perspective */
  void (*text)(void* data, const char* text, int justify);
  double pxScale; /* model units per pixel */
} st_LWWireDrawAccess;

/* Slots in table order. A slot the tool leaves null is never called. */
typedef struct st_LWToolFuncs {
  void (*done)(void* inst);
  void (*draw)(void* inst, st_LWWireDrawAccess* access);
  const char* (*help)(void* inst, st_LWToolEvent* event);
  int (*dirty)(void* inst);
  int (*count)(void* inst, st_LWToolEvent* event);
  /* Writes handle i's position; answers the active handle's id + 1, or 0. */
  int (*handle)(void* inst, st_LWToolEvent* event, int i, double pos[3]);
  int (*start)(void* inst, st_LWToolEvent* event);
  int (*adjust)(void* inst, st_LWToolEvent* event, int i);
  int (*down)(void* inst, st_LWToolEvent* event);
  void (*move)(void* inst, st_LWToolEvent* event);
  void (*up)(void* inst, st_LWToolEvent* event);
  void (*event)(void* inst, int code);
  LWXPanelID (*panel)(void* inst);
} st_LWToolFuncs;

#ifdef __cplusplus
static_assert(sizeof(st_LWToolFuncs) == 13 * 8, "thirteen slots");
static_assert(offsetof(st_LWToolEvent, axis) == 7 * 24, "eighth vector group");
static_assert(offsetof(st_LWToolEvent, portAxis) == 8 * 24 + 4 * 8, "integers after the measures");
#endif

/* The local record of a tool's activation. */
typedef struct st_LWMeshEditTool {
  void* instance;
  st_LWToolFuncs* tools; /* the host's table: the tool fills its slots */
  int (*test)(void* inst);
  const char* (*build)(void* inst, st_MeshEditOp* op); /* an error text, or null */
  void (*end)(void* inst, int keep);
} st_LWMeshEditTool;
