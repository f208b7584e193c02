#include "cells/EnumCells.h"

#include "foundation/stream/MemBlock.h"

#define KELBO_ENUM_CELL_DEF(Class)                                                          \
  Class::~Class() {}                                                                       \
  KELBO_CELL_KEYS_DEF(Class, EnumICell)                                                    \
  void Class::Copy(const Cell& other) { value = static_cast<const Class&>(other).value; }  \
  bool Class::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }       \
  bool Class::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }        \
  int Class::Int() const { return value; }                                                 \
  int& Class::IntM() { return value; }                                                     \
  const int* Class::IntP() const { return &value; }                                        \
  int* Class::IntMP() { return &value; }                                                   \
  int Class::Count() const { return COUNT; }

#define KELBO_ENUM_LIST(X)                                                                        \
  X(ec_Attach) X(ec_CloneLibType) X(ec_CloneSurCount) X(ec_Edg4) X(ec_LineCurSpl) X(ec_LineType)  \
  X(ec_OffIdNormTan) X(ec_OffIdPos) X(ec_OffPntDerAcc) X(ec_PolysType) X(ec_RailFillingH)         \
  X(ec_RailFillingV) X(ec_RailPostPlace) X(ec_RandUvMode) X(ec_RoundMode) X(ec_SetSuggest)        \
  X(ec_SingleAll) X(ec_Slope) X(ec_StairPlatf) X(ec_StairRail) X(ec_SurfGroup) X(ec_TVecMode)     \
  X(ec_Top) X(ec_UtilMode) X(ec_UVStretchMode) X(ec_ValType) X(ec_WinDoorType) X(ec_WinDrill)     \
  X(ec_DistUnits)

KELBO_ENUM_LIST(KELBO_ENUM_CELL_DEF)

const char* const ec_LineType_Names[3] = {"Line", "Curve", "Spline"};
const char* const ec_RailFillingH_Names[5] = {"Along Segment", "Along Rail", "Between Posts",
                                              "Between Sub-Posts", "Between Posts & Sub-Posts"};
const char* const ec_RailFillingV_Names[2] = {"Low To High", "Between Sub-Rail"};
const char* const ec_RailPostPlace_Names[3] = {"Segment Ends", "Corner Ends", "Rail Ends"};
const char* const ec_RoundMode_Names[3] = {"fillet", "chamfer", "blend"};
const char* const ec_StairPlatf_Names[4] = {"None", "Corner", "Even", "Odd"};
const char* const ec_StairRail_Names[5] = {"None", "Curve", "Surface", "Preset", "Children"};
const char* const ec_UtilMode_Names[2] = {"Node", "Mesh"};

#define KELBO_PLAIN_ENUM_DEF(Class)                                                         \
  Class::~Class() {}                                                                       \
  KELBO_CELL_KEYS_DEF(Class, Cell)                                                         \
  void Class::Copy(const Cell& other) { value = static_cast<const Class&>(other).value; }  \
  bool Class::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }       \
  bool Class::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }

KELBO_PLAIN_ENUM_DEF(ec_Cage9)
KELBO_PLAIN_ENUM_DEF(ec_UiSymbol)

FlagsCell::~FlagsCell() {}
unsigned long long FlagsCell::BaseCellSKey() const { return Cell::SKEY; }
unsigned long long FlagsCell::CellSKey() const { return SKEY; }
const char* FlagsCell::CellName() const { return "FlagsCell"; }
Cell* FlagsCell::Create() { return nullptr; }
unsigned long long FlagsCell::BaseCellSKeyStat() { return Cell::SKEY; }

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

void RegisterEnumCells() {
#define KELBO_REG(Class) Cell::RegisterCell(Class::SKEY, &Class::Create, &Class::BaseCellSKeyStat);
  KELBO_ENUM_LIST(KELBO_REG)
  KELBO_REG(ec_Cage9)
  KELBO_REG(ec_UiSymbol)
  KELBO_REG(FlagsCell)
  KELBO_REG(fc_UiButtMode)
  KELBO_REG(fc_UiEditStyle)
#undef KELBO_REG
}
