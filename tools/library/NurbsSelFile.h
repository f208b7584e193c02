#pragma once
// NURBS selection files: the NURBS object of the foreground layers saved as a ".nurbs" chunk file
// of one chunk (the object's class key, its data version and its export), and such a file loaded
// into the current layer. A file that is not exactly one chunk, or whose data the NURBS import
// refuses, writes nothing.

#include <string>

#include "hostsdk/command.h"

template <class T>
class Nurbs;

inline constexpr const char* NURBS_SAVE_TITLE = "Save";
inline constexpr const char* NURBS_LOAD_TITLE = "Load Nurbs";
inline constexpr const char* NURBS_FILE_EXTENSION = ".nurbs";
inline constexpr const char* NURBS_SAVE_FAILED = "Nurbs save failed!";
inline constexpr const char* NURBS_LOAD_FAILED = "Nurbs load failed!";

// The chosen name cut at its last "." when that lies after its last "/" (or there is no "/"),
// then ".nurbs" appended: "a/b.txt" gives "a/b.nurbs", "a.b/c" gives "a.b/c.nurbs".
std::string NurbsFileName(const std::string& chosen);

// One chunk through a disk gate on path; false when the export or the write fails.
bool SaveNurbsFile(const char* path, const Nurbs<double>& nurbs);
// The file's only chunk imported into nurbs with the chunk's version, whatever its class key;
// false when the file cannot be read, fails its checks, is not one chunk or the import refuses.
bool LoadNurbsFile(const char* path, Nurbs<double>& nurbs);

// Through one mesh edit of cmd: the foreground layers' NURBS object with its UV maps and
// materials to path, or path's object into the current layer. False when the edit is refused or
// nothing was saved or written.
bool SaveNurbsSel(const char* path, st_LWModCommand& cmd);
bool LoadNurbsToLayer(const char* path, st_LWModCommand& cmd);

// The commands "Save Nurbs Sel" and "Load Nurbs To Layer": 1 for a version other than 3, else 0.
int Activate_SaveNurbsSel(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_LoadNurbsToLyr(int version, HostGlobalFunc global, void* local, void* serverData);
