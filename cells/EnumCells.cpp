/*
 * Gives the enumeration, plain enumeration and flag cells of the header their member bodies,
 * stamped out by macros, and holds the item texts for some of them. A concrete cell keeps one
 * 4-byte integer, which Copy, Import and Export pass on unchanged. A text table is indexed by that
 * integer.
 */
#include "cells/EnumCells.h"

#include "foundation/stream/MemBlock.h"

// A class declared in the header but left out of KELBO_ENUM_LIST gets no bodies here and fails to
// link once it is used.
KELBO_ENUM_LIST(KELBO_ENUM_CELL_DEF)

const char* const ec_LineType_Names[3] = {"Line", "Curve", "Spline"};
// Indexed by the cell's value: 2 gives "Between Posts". The initial -1 has no text, so it must be
// ruled out before a lookup. Streams hold the integer, so reordering the texts changes what stored
// data means.
const char* const ec_RailFillingH_Names[5] = {"Along Segment", "Along Rail", "Between Posts",
                                              "Between Sub-Posts", "Between Posts & Sub-Posts"};
const char* const ec_RailFillingV_Names[2] = {"Low To High", "Between Sub-Rail"};
const char* const ec_RailPostPlace_Names[3] = {"Segment Ends", "Corner Ends", "Rail Ends"};
const char* const ec_RailProfile_Names[4] = {"None", "Curve", "Rect", "Circ"};
const char* const ec_RailSubPostDiv_Names[2] = {"Absolute", "Relative"};
const char* const ec_RailSubPostPlace_Names[6] = {"Inside Segments", "Inside Corners", "Inside Rail",
                                                  "Along Segments",  "Along Corners",  "Along Rail"};
const char* const ec_RoundMode_Names[3] = {"fillet", "chamfer", "blend"};
const char* const ec_StairBeam_Names[3] = {"None", "Curve", "Surface"};
const char* const ec_StairPlatf_Names[4] = {"None", "Corner", "Even", "Odd"};
const char* const ec_StairRail_Names[5] = {"None", "Curve", "Surface", "Preset", "Children"};
const char* const ec_StepsType_Names[3] = {"Box", "Slab", "Steps"};
const char* const ec_UtilMode_Names[2] = {"Node", "Mesh"};

KELBO_PLAIN_ENUM_DEF(ec_Cage9)
KELBO_PLAIN_ENUM_DEF(ec_UiSymbol)

FlagsCell::~FlagsCell() {}
unsigned long long FlagsCell::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long FlagsCell::CellSKey() const { return SKEY; }
const char* FlagsCell::CellName() const { return "FlagsCell"; }
// No instance can exist, as UInt and UIntM are pure virtual.
Cell* FlagsCell::Create() { return nullptr; }
unsigned long long FlagsCell::BaseCellSKeyStat() { return Cell::SKEY; }

// Copy casts without a check, so other must be of the same class.
#define KELBO_FLAGS_DEF(Class)                                                              \
  Class::~Class() {}                                                                       \
  KELBO_CELL_KEYS_DEF(Class, FlagsCell)                                                    \
  void Class::Copy(const Cell& other) { value = static_cast<const Class&>(other).value; }  \
  bool Class::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }       \
  bool Class::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }        \
  uint32_t Class::UInt() const { return value; }                                           \
  uint32_t& Class::UIntM() { return value; }

KELBO_FLAGS_DEF(fc_UiButtMode)
KELBO_FLAGS_DEF(fc_UiEditStyle)

