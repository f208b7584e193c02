#pragma once
// The instance commands: "Freeze Instance" replaces the selected shape instances of the
// foreground layer by their shapes' geometry; "Instance Data" writes every placement of the
// active layers as position, heading, pitch, bank and scale per distinct shape; "Instance Lwo"
// saves each distinct shape once as a host object at the neutral placement that the data file's
// placements start from.

#include <string>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "hostsdk/ids.h"
#include "math/CSys.h"
#include "mesh/ShpInst.h"

inline constexpr const char* FREEZE_ONE_LAYER = "Select only one foreground layer!";
inline constexpr const char* FREEZE_SHAPE_MISSING = "Instance shape not found!";
inline constexpr const char* EXPORT_INST_TITLE = "Set Export Directory as";
// The second line names the file.
inline constexpr const char* EXPORT_INST_DATA_FAILED = "Instance data export failed!";
inline constexpr const char* EXPORT_PART_INVALID = "Part name not valid for a file!";
// The host's command text holds at most this many characters with its end.
inline constexpr int kInstCommandCap = 512;

// One placement of an exported shape: the instance origin, heading, pitch and bank in degrees,
// and the instance size divided by the shape's own.
struct MoveHPBScale {
  Vec3<double> move;
  Vec3<double> hpb;
  Vec3<double> scale;
};

// The heading, pitch and bank that carry the neutral frame (I = X, J = Z, K = Y) to frame:
// heading and pitch in (-360, 0], bank in [0, 360).
Vec3<double> CalcInstHPB(const CSys<double>& frame);

// The distinct shapes of insts (one copy each, in the order first met) and, when placements is
// given, one list of placements per distinct shape with the instance size as its scale.
void CollectInstShapes(const Container<ShpInst>& insts, Container<ShpInst>& shapes,
                       Container<DynamicArray<MoveHPBScale>>* placements);

// The instance data text: per shape its object name (folder, part, ".lwo") in quotes, the count
// and one line per placement, the scale as x, z, y. A shape whose part name would name a file
// outside the folder or break the quotes (InstPartNameFits) is left out, counted in skipped.
std::string InstDataText(const char* folder, const Container<ShpInst>& shapes,
                         const Container<DynamicArray<MoveHPBScale>>& placements, int* skipped = nullptr);

// A part name that names one file in the export folder and fits a quoted text: an entry name
// (IsEntryName) without a double quote.
bool InstPartNameFits(const char* part);

// The folder part of a chosen file path: up to and including its last "/"; all of it without one.
std::string InstDataFolder(const char* path);

// The "SAVE" command of a shape's object file; empty when the part name does not fit
// (InstPartNameFits) or the command would not fit.
std::string InstLwoSaveCommand(const char* folder, const char* part);

// The commands: 1 for a version other than 3, else 0.
int Activate_FreezeInst(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_ExportInstData(int version, HostGlobalFunc global, void* local, void* serverData);
int Activate_w_ExportInstLwo(int version, HostGlobalFunc global, void* local, void* serverData);
