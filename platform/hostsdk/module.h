#pragma once
/* The module descriptor the host finds in the library, the server table and its tag lists. */
#include "hostsdk/ids.h"

#define HS_MOD_SYNC 0x04121994u
#define HS_MOD_VERSION 3u
#define HS_MOD_MACHINE 0x400u

#define HS_CLASS_TOOL "MeshEditTool"
#define HS_CLASS_COMMAND "CommandSequence"
#define HS_CLASS_PTYPE "PolygonHandler"

/* Tag codes of a server's tag list. */
#define HS_SRVTAG_USERNAME 0x00000u
#define HS_SRVTAG_BUTTONNAME 0x10000u
#define HS_SRVTAG_CMDGROUP 0x20000u
#define HS_SRVTAG_ENABLE 0x50000u

/* 16 bytes. A list ends with code 0 and text "" (tools, commands) or null (polygon types). */
typedef struct st_ServerTagInfo {
  const char* string;
  uint32_t tag;
  uint32_t pad;
} st_ServerTagInfo;

/* 32 bytes. The table (the plug-in's `ServerDesc`, also spelt `_ServerDesc`) ends with an
   all-null record. */
typedef struct st_ServerRecord {
  const char* className;
  const char* name;
  HostActivateFunc activate;
  const st_ServerTagInfo* tagInfo;
} st_ServerRecord;

/* Exported by the plug-in as `_mod_descrip`. */
typedef struct st_ModuleDescriptor {
  uint32_t sysSync;    /* HS_MOD_SYNC */
  uint32_t sysVersion; /* HS_MOD_VERSION */
  uint32_t sysMachine; /* HS_MOD_MACHINE */
  uint32_t pad;
  void* (*startup)(void);           /* returns a non-null token */
  void (*shutdown)(void* token);
  const st_ServerRecord* serverDefs;
  void* reserved;
} st_ModuleDescriptor;

#define HS_MOD_SYMBOL "_mod_descrip"

#ifdef __cplusplus
static_assert(sizeof(st_ServerTagInfo) == 16, "tag record is 16 bytes");
static_assert(sizeof(st_ServerRecord) == 32, "server record is 32 bytes");
static_assert(sizeof(st_ModuleDescriptor) == 48, "descriptor layout");
#endif
