#pragma once
// DXF export: the active layers, read through one mesh edit into a document object, written by
// dxflib as an AC1015 drawing of 3D faces (every polygon as triangles), lines and splines. The
// geometry is read before the file is made, so a refused edit leaves no file behind. Splines carry
// their segment's own knots and weights, which dxflib's writer leaves out.

#include "foundation/system/BuildLimits.h"
#include "hostsdk/command.h"

class GObj;

inline constexpr const char* DXF_EXPORT_FAILED = "DXF export failed!";
inline constexpr const char* DXF_EXPORT_TITLE = "DXF Export";
inline constexpr const char* DXF_EXPORT_LEFT_OUT = "DXF export left entities out!";
// The import's bound, so that every drawing written reads back: an entity with a value past it, or
// not finite, is left out.
inline constexpr double kDxfExportValueMax = BUILD_MAX_COORD;
// Every entity names this layer; the LAYER table holds only "0".
inline constexpr const char* DXF_EXPORT_LAYER = "mainlayer";
inline constexpr double kDxfExportTriangleTolerance = 1e-10;

// The DXF colour of a sketch colour: the 16-row table whose first 13 rows are the sketch colours'
// own numbers and whose last three are 0; anything outside it (-1: none) is 0 as well.
int DxfColorOfSketch(int sketch);

// What an export left out, by cause.
struct DxfLeftOut {
  long long values = 0;  // entities with a value not finite or past kDxfExportValueMax
  long long faces = 0;   // polygons the triangulation could not split
  long long curves = 0;  // curves whose tags could not be read
  long long patchesAndCurves = 0;  // the host's own patches (subdivision) and spline curves
};

// Writes the object's triangles and curve segments as a DXF file whose LAYER table declares
// layerCount entries; false, and no file left, when the file cannot be written whole. An entity
// with a value that is not finite or lies past kDxfExportValueMax, and a polygon of more than
// three points (one the triangulation could not split), is left out and counted in leftOut; a
// segment whose knots are all equal, which draws nothing, is left out uncounted.
bool WriteDxf(const char* path, const GObj& obj, int layerCount, DxfLeftOut* leftOut = nullptr);

// Reads the active layers through a mesh edit of cmd (closed again before the file is made) and
// writes them to path; false when the edit is refused or the file cannot be written, and then
// no file is left. Entities left out for their values, faces the triangulation could not split,
// curves whose tags could not be read and the host's own patches and spline curves, which the
// export does not write, give a warning that counts them.
bool ExportDxf(const char* path, st_LWModCommand& cmd);

// The "DXF export" command: 1 for a version other than 3, 2 without the file request, else 0.
int Activate_w_DXFexport(int version, HostGlobalFunc global, void* local, void* serverData);
