#pragma once
/* One-shot commands: the local record of a command's activation. */
#include "hostsdk/meshedit.h"

/* `done` selection flags seen: 0 most commands, 1 tools that close their own edit, 2 keep the
   selection the command made. */
#define HS_EDSEL_NONE 0

typedef struct st_LWModCommand {
  void* data;
  /* Runs a host command text; 0 when it was done. */
  int (*evaluate)(void* data, const char* command);
  /* Opens a mesh edit of the current object; null when the host refuses. */
  st_MeshEditOp* (*editBegin)(int pointBuf, int polygonBuf, int selMode);
} st_LWModCommand;
