#pragma once
// Enumeration cells: one choice out of a fixed number of items, -1 (no choice) when made by
// key. They copy and stream their integer but take nothing from messages, and compare equal
// whenever the classes are equal. Flag cells hold a set of bits behind FlagsCell.

#include <cstdint>

#include "cells/CellDecl.h"
#include "cells/EnumICell.h"

// The members every enumeration class defines; N is its item count.
#define KELBO_ENUM_CELL_DECL(Class)                              \
  int32_t value = -1;                                            \
  ~Class() override;                                             \
  void Copy(const Cell& other) override;                         \
  bool Import(MemBlockReader& reader, double version) override;  \
  bool Export(MemBlockWriter& writer) const override;            \
  int Int() const override;                                      \
  int& IntM() override;                                          \
  const int* IntP() const override;                              \
  int* IntMP() override;                                         \
  int Count() const override;                                    \
  KELBO_CELL_KEYS_DECL()

// The definitions of a class declared with KELBO_ENUM_CELL: the integer as 4 raw bytes.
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

#define KELBO_ENUM_CELL(Class, Key, N)                                         \
  class Class : public EnumICell {                                            \
   public:                                                                    \
    static constexpr unsigned long long SKEY = Key;                           \
    static constexpr int COUNT = N;                                           \
    KELBO_ENUM_CELL_DECL(Class)                                               \
  };

KELBO_ENUM_CELL(ec_Attach, 0xbd15267380231db9ull, 2)
KELBO_ENUM_CELL(ec_CloneLibType, 0x6ef1af6e41b7f388ull, 3)
// The clone tools' choices: the source (0 the selection, 1 the library), rail spacing (0 by
// pivots, 1 by bounds), what bound spacing keeps (0 the count, 1 the gap), what the rail is
// measured on (0 the rail, 1 its flattened companion) and a collision's outcome (0 none, 1 drop).
KELBO_ENUM_CELL(ec_SceneLib, 0x3d93f78b248d1e20ull, 2)
KELBO_ENUM_CELL(ec_CloneSpacing, 0x4d917fc7c17c06d9ull, 2)
KELBO_ENUM_CELL(ec_ClonePriority, 0x2ef4502981e62697ull, 2)
KELBO_ENUM_CELL(ec_CloneAlign, 0x61523e60651311beull, 2)
KELBO_ENUM_CELL(ec_CloneColl, 0x6a5c9d39b3477917ull, 2)
KELBO_ENUM_CELL(ec_CloneSurCount, 0x5591bdafec441354ull, 2)
KELBO_ENUM_CELL(ec_Edg4, 0x7939d652fd983e99ull, 4)
KELBO_ENUM_CELL(ec_LineCurSpl, 0x3f84509134770db7ull, 3)
KELBO_ENUM_CELL(ec_LineType, 0x3a51e0a58369215aull, 3)
KELBO_ENUM_CELL(ec_OffIdNormTan, 0xfb25743e5e943b31ull, 4)
KELBO_ENUM_CELL(ec_OffIdPos, 0x2f7b17d298708d68ull, 3)
KELBO_ENUM_CELL(ec_OffPntDerAcc, 0x488094edd0f2b598ull, 4)
KELBO_ENUM_CELL(ec_PolysType, 0x2c4d7f3bc72119b2ull, 2)
KELBO_ENUM_CELL(ec_RailFillingH, 0xf55f5cc5be619cbdull, 5)
KELBO_ENUM_CELL(ec_RailFillingV, 0xcdd64d226f934115ull, 2)
KELBO_ENUM_CELL(ec_RailPostPlace, 0x81805f14d29c8179ull, 3)
KELBO_ENUM_CELL(ec_RailProfile, 0xbaa8b325d76c4501ull, 4)
KELBO_ENUM_CELL(ec_RailSubPostDiv, 0x9878dddc94491676ull, 2)
KELBO_ENUM_CELL(ec_RailSubPostPlace, 0x056a8528b42e2cafull, 6)
KELBO_ENUM_CELL(ec_RandUvMode, 0x6964e3e4d5b8ee64ull, 2)
// The roof kinds: 0 "Gabled", 1 "Hipped", 2 "Side"; and where a polygon roof's radius reaches:
// 0 "Tip" its corners, 1 "Edge" its edges' middles.
KELBO_ENUM_CELL(ec_RoofType, 0xf82a4af6b365889full, 3)
KELBO_ENUM_CELL(ec_RoofTipEdge, 0x11ae455377274ba0ull, 2)
KELBO_ENUM_CELL(ec_RoundMode, 0xb47fb9bbd19307ddull, 3)
KELBO_ENUM_CELL(ec_SetSuggest, 0xff2d53f85c342a6eull, 4)
KELBO_ENUM_CELL(ec_SingleAll, 0xc220fbfc54efb50full, 2)
KELBO_ENUM_CELL(ec_Slope, 0xefea9802dc92fa1ull, 2)
KELBO_ENUM_CELL(ec_StairBeam, 0xa7321836b78ae87dull, 3)
KELBO_ENUM_CELL(ec_StairPlatf, 0xaa1df377ad97175full, 4)
KELBO_ENUM_CELL(ec_StairRail, 0x1ee355dd41a8b101ull, 5)
KELBO_ENUM_CELL(ec_StepsType, 0xe2ef67ad6af52557ull, 3)
KELBO_ENUM_CELL(ec_SurfGroup, 0x99238ed8a56b8356ull, 2)
KELBO_ENUM_CELL(ec_TVecMode, 0xc06c27e67b491e2bull, 5)
KELBO_ENUM_CELL(ec_Top, 0x88d2aa057d696426ull, 3)
KELBO_ENUM_CELL(ec_UtilMode, 0x2f54a66b45b1e9a0ull, 2)
KELBO_ENUM_CELL(ec_UVStretchMode, 0x7f8256ccd17e9c23ull, 6)
KELBO_ENUM_CELL(ec_ValType, 0x945cb686d01c1b26ull, 3)
KELBO_ENUM_CELL(ec_WinDoorType, 0xa322de96c43151a3ull, 2)
KELBO_ENUM_CELL(ec_WinDrill, 0xcd1786c7dac437beull, 3)
// The distance unit code of the units printing (0 automatic metric ... 12 inch).
KELBO_ENUM_CELL(ec_DistUnits, 0xccd5ceac61e22790ull, 13)

// Item texts named by panels.
extern const char* const ec_LineType_Names[3];
extern const char* const ec_RailFillingH_Names[5];
extern const char* const ec_RailFillingV_Names[2];
extern const char* const ec_RailPostPlace_Names[3];
extern const char* const ec_RailProfile_Names[4];
extern const char* const ec_RailSubPostDiv_Names[2];
extern const char* const ec_RailSubPostPlace_Names[6];
extern const char* const ec_RoundMode_Names[3];
extern const char* const ec_StairBeam_Names[3];
extern const char* const ec_StairPlatf_Names[4];
extern const char* const ec_StairRail_Names[5];
extern const char* const ec_StepsType_Names[3];
extern const char* const ec_UtilMode_Names[2];

// Enumeration-like cells outside the EnumICell family: a plain integer payload only.
#define KELBO_PLAIN_ENUM_CELL(Class, Key)                            \
  class Class : public Cell {                                       \
   public:                                                          \
    static constexpr unsigned long long SKEY = Key;                 \
    int32_t value = -1;                                             \
    ~Class() override;                                              \
    void Copy(const Cell& other) override;                          \
    bool Import(MemBlockReader& reader, double version) override;   \
    bool Export(MemBlockWriter& writer) const override;             \
    KELBO_CELL_KEYS_DECL()                                          \
  };

// Its members, in the unit of the folder that declares it.
#define KELBO_PLAIN_ENUM_DEF(Class)                                                         \
  Class::~Class() {}                                                                       \
  KELBO_CELL_KEYS_DEF(Class, Cell)                                                         \
  void Class::Copy(const Cell& other) { value = static_cast<const Class&>(other).value; }  \
  bool Class::Import(MemBlockReader& r, double) { return r.ReadNextRaw(&value, 4); }       \
  bool Class::Export(MemBlockWriter& w) const { return w.WriteNextRaw(&value, 4); }

// Anchor of a drawn text in a 3 x 3 cage, 0 to 8.
KELBO_PLAIN_ENUM_CELL(ec_Cage9, 0xad897f28eb431982ull)
// The symbol of an interface button; -1 none.
KELBO_PLAIN_ENUM_CELL(ec_UiSymbol, 0xfcb769b20aa4216aull)

// The common base of the flag cells; abstract.
class FlagsCell : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xb42a081a5659f60cull;  // "FlagsCell"
  ~FlagsCell() override;
  virtual uint32_t UInt() const = 0;
  virtual uint32_t& UIntM() = 0;
  KELBO_CELL_KEYS_DECL()
};

#define KELBO_FLAGS_CELL(Class, Key)                                 \
  class Class : public FlagsCell {                                  \
   public:                                                          \
    static constexpr unsigned long long SKEY = Key;                 \
    uint32_t value = 0;                                             \
    ~Class() override;                                              \
    void Copy(const Cell& other) override;                          \
    bool Import(MemBlockReader& reader, double version) override;   \
    bool Export(MemBlockWriter& writer) const override;             \
    uint32_t UInt() const override;                                 \
    uint32_t& UIntM() override;                                     \
    KELBO_CELL_KEYS_DECL()                                          \
  };

KELBO_FLAGS_CELL(fc_UiButtMode, 0xa4f842e92a2ff2b4ull)
KELBO_FLAGS_CELL(fc_UiEditStyle, 0xb72df741f08d87e7ull)

// Every enumeration cell class above that derives from EnumICell.
#define KELBO_ENUM_LIST(X)                                                                        \
  X(ec_Attach) X(ec_CloneLibType) X(ec_SceneLib) X(ec_CloneSpacing) X(ec_ClonePriority) X(ec_CloneAlign)          \
  X(ec_CloneColl) X(ec_CloneSurCount) X(ec_Edg4) X(ec_LineCurSpl) X(ec_LineType)                                  \
  X(ec_OffIdNormTan) X(ec_OffIdPos) X(ec_OffPntDerAcc) X(ec_PolysType) X(ec_RailFillingH)         \
  X(ec_RailFillingV) X(ec_RailPostPlace) X(ec_RailProfile) X(ec_RailSubPostDiv) X(ec_RailSubPostPlace) X(ec_RandUvMode) X(ec_RoofType) X(ec_RoofTipEdge) X(ec_RoundMode) X(ec_SetSuggest)        \
  X(ec_SingleAll) X(ec_Slope) X(ec_StairBeam) X(ec_StairPlatf) X(ec_StairRail) X(ec_StepsType) X(ec_SurfGroup) X(ec_TVecMode)     \
  X(ec_Top) X(ec_UtilMode) X(ec_UVStretchMode) X(ec_ValType) X(ec_WinDoorType) X(ec_WinDrill)     \
  X(ec_DistUnits)
