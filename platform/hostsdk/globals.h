#pragma once
/* Names of the host's global services and the records they answer. A service the host does not
   have answers null. "Product Info", "Locale Info" and "System ID" answer their value itself,
   cast to a pointer. */
#include "hostsdk/ids.h"

#define HS_GLOBAL_XPANEL "LWXPanel"
#define HS_GLOBAL_PANEL "LWPanelServices"
#define HS_GLOBAL_MESSAGE "Info Messages 2"
#define HS_GLOBAL_FILEREQ "File Request 2"
#define HS_GLOBAL_COLORPICK "Color Picker"
#define HS_GLOBAL_STATEQUERY "LWM: State Query 3"
#define HS_GLOBAL_SURFACE "Surface Functions 3"
#define HS_GLOBAL_SCENEOBJ "Scene Objects 6"
#define HS_GLOBAL_DIRINFO "Directory Info"
#define HS_GLOBAL_PRODUCT "Product Info"
#define HS_GLOBAL_LOCALE "Locale Info"
#define HS_GLOBAL_SYSTEMID "System ID"

/* "Product Info" value fields. */
#define HS_PRODUCT_BUILD(v) ((int)(((uint32_t)(v) >> 4) & 0xFFFu))
#define HS_PRODUCT_MINOR(v) ((int)(((uint32_t)(v) >> 16) & 0xFu))
#define HS_PRODUCT_MAJOR(v) ((int)(((uint32_t)(v) >> 20) & 0xFu))
#define HS_PRODUCT_MAKE(major, minor, build) \
  ((uint32_t)(((uint32_t)(major) & 0xFu) << 20 | ((uint32_t)(minor) & 0xFu) << 16 | \
              ((uint32_t)(build) & 0xFFFu) << 4))

/* "Info Messages 2". A second line may be null. */
typedef struct st_LWMessageFuncs {
  void (*info)(const char* line1, const char* line2);
  void (*error)(const char* line1, const char* line2);
  void (*warning)(const char* line1, const char* line2);
  int (*okCancel)(const char* title, const char* line1, const char* line2); /* non-zero: OK */
} st_LWMessageFuncs;

/* "File Request 2". */
#define HS_FREQ_LOAD 1
#define HS_FREQ_SAVE 2
#define HS_FREQ_DIRECTORY 3
#define HS_FILEREQ_VERSION 3

typedef struct st_FileRequest {
  int kind;   /* HS_FREQ_* */
  int result; /* the host's answer: > 0 chosen, otherwise cancelled */
  const char* title;
  const char* fileType;
  char* path;     /* start folder in; for a folder request, the chosen folder out */
  char* baseName; /* filter mask in; the chosen file's name out */
  char* fullName; /* the chosen path out */
  int bufLen;     /* size of each of the three buffers */
  int (*pickName)(void);
} st_FileRequest;

typedef struct st_LWFileReqFuncs {
  int (*request)(int version, st_FileRequest* req); /* non-zero: an error */
} st_LWFileReqFuncs;

/* "Color Picker". */
#define HS_COLORPICK_VERSION 4
typedef struct st_ColorPick {
  int result; /* > 0 picked */
  const char* title;
  float red, green, blue;
  void* data;
  void (*hotFunc)(void* data, float r, float g, float b);
} st_ColorPick;

typedef struct st_LWColorPickFuncs {
  int (*pick)(int version, st_ColorPick* req); /* non-zero: an error */
} st_LWColorPickFuncs;

/* "LWM: State Query 3". Layer selectors: 1 foreground, 3 foreground and background. */
#define HS_VMAP_KIND_TEXTURE 1
typedef struct st_LWStateQueryFuncs {
  /* 1-based layer numbers separated by single blanks, no trailing blank. */
  const char* (*layerList)(int selector, const char* object);
  const char* (*object)(void);  /* the current object's name, or null */
  char* (*surface)(void);       /* the current surface name: one writable buffer for the
                                   host's life, HS_SURFACE_BUFLEN bytes */
  const char* (*vmap)(int kind); /* the current map of that kind, or null */
  int (*layerCount)(void);
} st_LWStateQueryFuncs;
#define HS_SURFACE_BUFLEN 1024

/* "Surface Functions 3". Lists end with a null id. */
typedef struct st_LWSurfaceFuncs {
  LWSurfaceID* (*byObject)(const char* object);
  LWSurfaceID* (*byName)(const char* name, const char* object);
  const char* (*name)(LWSurfaceID surface);
  /* Three doubles, writable in place. A null surface gets one shared storage. */
  double* (*getFlt)(LWSurfaceID surface, const char* channel);
} st_LWSurfaceFuncs;
#define HS_SURF_BASECOLOR "BaseColor"

/* "Scene Objects 6": vertex maps of the current object; type 0 counts every type. */
typedef struct st_LWSceneObjectFuncs {
  int (*numVMaps)(uint32_t type);
  const char* (*vmapName)(uint32_t type, int index);
  int (*vmapDim)(uint32_t type, int index);
  uint32_t (*vmapType)(int index);
} st_LWSceneObjectFuncs;

/* "Directory Info". */
typedef struct st_LWDirInfoFuncs {
  const char* (*dir)(const char* kind); /* null when unknown */
} st_LWDirInfoFuncs;
