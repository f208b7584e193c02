#pragma once
/* The "LWXPanel" global: panels described by control and data tables, configured by hint arrays,
   read and written through the tool's get/set callbacks (view panels) or held by the panel
   itself (form panels). */
#include <stddef.h>

#include "hostsdk/ids.h"

#define HS_XPANEL_VIEW 1
#define HS_XPANEL_FORM 2

/* Answers of a set callback. */
#define HS_XPRC_NONE 0 /* unknown id */
#define HS_XPRC_DEFAULT 1
#define HS_XPRC_DRAW 2 /* redraw the panel */

/* Control ids count up from here. */
#define HS_XP_FIRST_ID 0x8000ul

/* Rows of the control and data tables; both tables end with an all-zero row. */
typedef struct st_XPControl {
  unsigned long cid;
  const char* label;
  const char* ctrlClass; /* "integer", "distance", "iPopChoice", "vButton", "dThumbnail" ... */
} st_XPControl;

typedef struct st_XPData {
  unsigned long vid;
  const char* name;
  const char* dataType; /* "integer", "distance", "distance3", "string", ... */
} st_XPData;

/* Values travel as pointers: int* for "integer", "iBoolean", "iChoice", "iPopChoice", "vButton"
   and "dThumbnail"; double* for "distance", "angle", "percent", "float"; double[3] for
   "distance3", "angle3", "color"; char* for "string", "sInfo", "sFileName". A null value is
   "no value". */
typedef void* (*XPGetFunc)(void* inst, unsigned long vid);
typedef int (*XPSetFunc)(void* inst, unsigned long vid, void* value);

typedef void (*XPButtonFunc)(LWXPanelID panel, int cid);
typedef void (*XPChangeFunc)(LWXPanelID panel, unsigned long cid, unsigned long vid, int event);
typedef int (*XPPopCountFunc)(void* userData);
typedef const char* (*XPPopNameFunc)(void* userData, int index);
/* `area` is the drawing area handle every draw function takes first. */
typedef void (*XPDrawFunc)(LWXPanelID panel, unsigned long cid, void** area, int w, int h);
typedef void (*XPZoomFunc)(LWXPanelID panel, unsigned long cid, int x, int y, int* region,
                           int clear);

/* Change events: bit value 2 is a value change or a button hit. */
#define HS_XPCHG_TRACK 1
#define HS_XPCHG_VALUE 2

/* Drawing functions of a drawing control. Entries are counted from 0; those not named are
   reserved and null. */
typedef struct st_LWXPDrawFuncs {
  void* reserved0;
  void* reserved1;
  void (*line)(void** area, int colour, int x1, int y1, int x2, int y2);           /* 2 */
  void* reserved3;
  void (*fillRGB)(void** area, int r, int g, int b, int x, int y, int w, int h);   /* 4 */
  void (*border)(void** area, int indent, int x, int y, int w, int h);             /* 5 */
  void* reserved6;
  void* reserved7;
  void (*text)(void** area, const char* text, int colour, int x, int y);           /* 8 */
} st_LWXPDrawFuncs;

/* Hints are arrays of pointer-size words ending with 0: a code, then its arguments. The low byte
   of a code is the number of words that follow it; with bit 0x80 set the arguments are a list
   that ends with a 0 word. A code that concerns one control has that control's id as its first
   argument, also in a hint call made for one control. */
#define HS_XPH_COUNT(code) ((unsigned)((code) & 0x7Fu))
#define HS_XPH_ISLIST(code) (((code) & 0x80u) != 0)

#define HS_XPH_ITEMS 0x3D014503ul      /* id, const char** items (null-ended), 0 */
#define HS_XPH_BUTTON 0x3D015F02ul     /* id, XPButtonFunc */
#define HS_XPH_POPUP 0x3D016203ul      /* id, XPPopCountFunc, XPPopNameFunc */
#define HS_XPH_DIVIDER 0x3D021481ul    /* ids ..., 0: a divider after each */
#define HS_XPH_CHOICESTYLE 0x3D00CB02ul /* id, style */
#define HS_XPH_MIN 0x3D014002ul        /* id, lower limit (an integer word) */
#define HS_XPH_MAX 0x3D014102ul        /* id, upper limit (an integer word) */
#define HS_XPH_THUMBDRAW 0x3D016502ul  /* id, XPDrawFunc */
#define HS_XPH_THUMBZOOM 0x3D016603ul  /* id, XPZoomFunc, 0 */
#define HS_XPH_THUMBSIZE 0x3D017403ul  /* id, width word, height word */
#define HS_XPH_CHGNOTIFY 0x3D015E01ul  /* XPChangeFunc for the whole panel */
#define HS_XPH_FOLDER 0x3D015B02ul     /* id, const char* title: the control chooses a folder */
#define HS_XPH_TITLE 0x3D010001ul      /* const char* panel title */

typedef struct st_LWXPanelFuncs {
  int version;                                                              /* 0 */
  const st_LWXPDrawFuncs* drawf;                                            /* 1 */
  LWXPanelID (*create)(int type, const st_XPControl* controls);             /* 2 */
  void (*destroy)(LWXPanelID panel);                                        /* 3 */
  void (*describe)(LWXPanelID panel, const st_XPData* data, XPGetFunc get,
                   XPSetFunc set);                                          /* 4 */
  void (*hint)(LWXPanelID panel, unsigned long id, const uintptr_t* hints); /* 5 */
  void* (*getData)(LWXPanelID panel, unsigned long cid);                    /* 6 */
  void (*setData)(LWXPanelID panel, unsigned long cid, void* data);         /* 7 */
  void* (*formGet)(LWXPanelID panel, unsigned long cid);                    /* 8 */
  void (*formSet)(LWXPanelID panel, unsigned long cid, void* value);        /* 9 */
  void* reserved10;                                                         /* 10 */
  void (*viewRefresh)(LWXPanelID panel);                                    /* 11 */
  int (*post)(LWXPanelID panel); /* modal; 0 when cancelled */             /* 12 */
} st_LWXPanelFuncs;

#ifdef __cplusplus
/* Entries the plug-in reaches by position. */
static_assert(offsetof(st_LWXPDrawFuncs, line) == 2 * 8, "draw entry 2");
static_assert(offsetof(st_LWXPDrawFuncs, fillRGB) == 4 * 8, "draw entry 4");
static_assert(offsetof(st_LWXPDrawFuncs, border) == 5 * 8, "draw entry 5");
static_assert(offsetof(st_LWXPDrawFuncs, text) == 8 * 8, "draw entry 8");
static_assert(offsetof(st_LWXPanelFuncs, drawf) == 1 * 8, "panel entry 1");
static_assert(offsetof(st_LWXPanelFuncs, create) == 2 * 8, "panel entry 2");
static_assert(offsetof(st_LWXPanelFuncs, describe) == 4 * 8, "panel entry 4");
static_assert(offsetof(st_LWXPanelFuncs, hint) == 5 * 8, "panel entry 5");
static_assert(offsetof(st_LWXPanelFuncs, formSet) == 9 * 8, "panel entry 9");
static_assert(offsetof(st_LWXPanelFuncs, viewRefresh) == 11 * 8, "panel entry 11");
#endif
