#pragma once
/* The "LWPanelServices" global: classic floating panels with controls the plug-in creates one by
   one. A control not placed by the plug-in goes below the control created before it (x 4, that
   control's y plus HS_PAN_ROW); the first control sits at (4, 4). */
#include "hostsdk/ids.h"

#define HS_PAN_ROW 21
#define HS_PAN_MARGIN 4

/* Control kinds. */
#define HS_PAN_SWITCH 1     /* boolean button: int value */
#define HS_PAN_CHOICE 2     /* row of choice buttons: int index */
#define HS_PAN_POPUP 3      /* pop-up list: int index */
#define HS_PAN_FLOAT 4      /* floating-point field: float value */
#define HS_PAN_MINISLIDER 5 /* integer mini slider in [min, max]: int value */
#define HS_PAN_ANGLE 6      /* angle field, radians: float value */
#define HS_PAN_BUTTON 7     /* push button */
#define HS_PAN_CANVAS 8     /* empty canvas, used as a separator */

/* Open flags. */
#define HS_PANF_BLOCKING 1
#define HS_PANF_PASSALLKEYS 64
#define HS_PANF_RESIZE 128

typedef void (*LWPanControlEvent)(LWControlID control, void* userData);
typedef void (*LWPanCloseNotify)(LWPanelID panel, void* userData);

typedef struct st_LWPanelFuncs {
  int version;
  LWPanelID (*create)(const char* title, void* services);
  void (*destroy)(LWPanelID panel);
  int (*open)(LWPanelID panel, int flags); /* 1 when shown */
  void (*close)(LWPanelID panel);
  /* items: null-ended texts for choices and pop-ups; min and max for sliders; width 0 lets the
     host choose. */
  LWControlID (*addControl)(LWPanelID panel, int kind, const char* label, int width,
                            const char** items, int min, int max);
  int (*getInt)(LWControlID control);
  void (*setInt)(LWControlID control, int value);
  double (*getFloat)(LWControlID control);
  void (*setFloat)(LWControlID control, double value);
  void (*ghost)(LWControlID control);
  void (*unghost)(LWControlID control);
  int (*getX)(LWControlID control);
  int (*getY)(LWControlID control);
  void (*setX)(LWControlID control, int x);
  void (*setY)(LWControlID control, int y);
  void (*setEvent)(LWControlID control, LWPanControlEvent event, void* userData);
  void (*setCloseNotify)(LWPanelID panel, LWPanCloseNotify notify, void* userData);
} st_LWPanelFuncs;
