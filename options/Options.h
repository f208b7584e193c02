#pragma once
// The flat options record: 3000 bytes of fixed layout that tools read and write field by field
// and that is stored raw in the options record file, so the layout below is a file format. The
// fields the tables leave unnamed are named by their byte offset and type (i: int32, d: double).
// LoadOptions and SaveOptions move the record and the options tree to and from their two files.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "foundation/containers/SObject.h"

class Opt;

static_assert(std::endian::native == std::endian::little, "the record file is little-endian");

// The UV mapping settings of one tool family.
struct st_UV_OPTIONS {
  int32_t Active;     // "Make UV Map"
  int32_t RealWorld;  // use the fixed map size below
  // Held the type of an embedded stretch-mode cell; carries nothing and is never taken from a file.
  uint8_t typeSlot[8];
  int32_t StretchMode;  // an ec_UVStretchMode value
  uint8_t spare20[4];
  double SizeU;
  double SizeV;
  double Ratio;
};
static_assert(sizeof(st_UV_OPTIONS) == 48);

// One shape-library selection of a tool; words 0, 3 and 7 are the shape library's own.
struct st_LIB_OPTIONS {
  int32_t w0;
  int32_t libType;  // 0 to 10, or -1
  int32_t shapeType;
  int32_t w3;
  int32_t dirIndex;
  int32_t fileIndex;
  int32_t previewRows;  // at least 1
  int32_t w7;
};
static_assert(sizeof(st_LIB_OPTIONS) == 32);

// The snap settings the snap engine and the snap panel share.
struct SNAP_OPTIONS {
  int32_t snap;
  int32_t snapBg;
  int32_t snapNear;
  int32_t snapEnd;
  int32_t snapPnt;
  int32_t snapPerp;
  int32_t snapTan;
  int32_t snapInt;
  int32_t snapCent;
  int32_t snapAxis;
  int32_t snapInst;
  int32_t snapRuler;
  int32_t rulerMode;  // 0 absolute steps, 1 relative divisions
  uint8_t spare52[4];
  double rulerAbs;
  int32_t rulerRel;
  int32_t snapProj;
  int32_t projCount;
  int32_t projPerp;
  int32_t projTan;
  int32_t projOrtho;
  int32_t snapAngle;
  uint8_t spare92[4];
  double angleStep;
  int32_t gridMode;  // 0 off, 1 the host's grid, 2 the work plane's grid of gridValue
  uint8_t spare108[4];
  double gridValue;
  int32_t snapThresholdPix;
  uint8_t spare124[4];
};
static_assert(sizeof(SNAP_OPTIONS) == 128);

struct OPTIONS {
  static constexpr double VERSION = 2018.31;
  static constexpr int DXF_FOLDER_SIZE = 264;
  // The host's file dialog reads the folder into a buffer of this many bytes.
  static constexpr int DXF_DIALOG_SIZE = 260;
  static constexpr double FOCAL_DEFAULT = 997.6312;

  double version;
  uint8_t reserved8[16];
  uint8_t reserved24[8];
  int32_t hostProductInfo;
  int32_t hostLocale;
  char dxfFolder[DXF_FOLDER_SIZE];
  double d304;  // threshold of the coordinate-system magnet
  double d312;  // threshold of the line magnet
  double d320;  // rotation step of the face coordinate-system tool
  SNAP_OPTIONS snapOptions;
  double d456;
  int32_t i464;
  int32_t i468;
  int32_t i472;
  uint8_t spare476[4];
  double d480;
  uint8_t spare488[12];
  int32_t i500;
  int32_t i504;
  int32_t i508;
  int32_t i512;
  uint8_t spare516[4];
  double d520;
  int32_t i528;
  uint8_t spare532[4];
  double d536;
  double d544;
  int32_t i552;
  st_LIB_OPTIONS lib556;
  st_LIB_OPTIONS lib588;
  st_LIB_OPTIONS lib620;
  uint8_t spare652[4];
  st_UV_OPTIONS uv656;
  st_LIB_OPTIONS lib704;
  st_LIB_OPTIONS lib736;
  st_LIB_OPTIONS lib768;
  st_LIB_OPTIONS lib800;
  st_UV_OPTIONS uv832;
  st_LIB_OPTIONS lib880;
  st_LIB_OPTIONS lib912;
  st_LIB_OPTIONS lib944;
  int32_t i976;
  st_LIB_OPTIONS lib980;
  st_LIB_OPTIONS lib1012;
  st_LIB_OPTIONS lib1044;
  st_LIB_OPTIONS lib1076;
  st_LIB_OPTIONS lib1108;
  st_LIB_OPTIONS lib1140;
  st_LIB_OPTIONS lib1172;
  int32_t i1204;
  int32_t i1208;
  int32_t i1212;
  int32_t i1216;
  int32_t i1220;
  int32_t i1224;
  int32_t i1228;
  int32_t i1232;
  int32_t i1236;
  int32_t i1240;
  int32_t i1244;
  int32_t i1248;
  int32_t i1252;
  int32_t i1256;
  int32_t i1260;
  int32_t i1264;
  int32_t i1268;
  int32_t i1272;
  int32_t i1276;
  double d1280;
  int32_t i1288;
  int32_t i1292;
  int32_t i1296;
  int32_t i1300;
  int32_t i1304;
  int32_t i1308;
  int32_t i1312;
  uint8_t spare1316[12];
  int32_t i1328;
  int32_t i1332;
  int32_t i1336;
  int32_t i1340;
  int32_t i1344;
  int32_t i1348;
  double d1352;
  double d1360;
  int32_t i1368;
  int32_t i1372;
  int32_t i1376;
  int32_t i1380;
  int32_t i1384;
  int32_t i1388;
  int32_t i1392;
  int32_t i1396;
  int32_t i1400;
  int32_t i1404;
  int32_t i1408;
  int32_t i1412;
  int32_t i1416;
  int32_t i1420;
  int32_t i1424;
  st_LIB_OPTIONS lib1428;
  st_LIB_OPTIONS lib1460;
  st_LIB_OPTIONS lib1492;
  st_LIB_OPTIONS lib1524;
  int32_t i1556;
  int32_t i1560;
  uint8_t spare1564[4];
  double d1568;
  int32_t i1576;
  int32_t i1580;
  double d1584;
  double d1592;
  double d1600;
  double d1608;
  double d1616;
  double d1624;
  double d1632;
  double d1640;
  double d1648;
  double d1656;
  double d1664;
  double d1672;
  double d1680;
  double d1688;
  double d1696;
  int32_t i1704;
  int32_t i1708;
  double d1712;
  double d1720;
  double d1728;
  double d1736;
  double d1744;
  double d1752;
  double d1760;
  double d1768;
  double d1776;
  double d1784;
  double d1792;
  double d1800;
  double d1808;
  double d1816;
  int32_t i1824;
  int32_t i1828;
  int32_t i1832;
  int32_t i1836;
  st_UV_OPTIONS uv1840;
  st_UV_OPTIONS uv1888;
  st_UV_OPTIONS uv1936;
  int32_t i1984;
  int32_t i1988;
  int32_t i1992;
  int32_t i1996;
  int32_t i2000;
  int32_t i2004;
  st_LIB_OPTIONS lib2008;
  int32_t i2040;
  int32_t i2044;
  int32_t i2048;
  int32_t winDoorOn[3];       // per layer
  int32_t winDoorLibType[3];  // per layer: 0 the window library, 1 the door library
  uint8_t spare2076[4];
  double winDoorOffset[3];    // per layer
  int32_t winDoorTurns[3];    // quarter turns per layer
  st_LIB_OPTIONS lib2116;
  st_LIB_OPTIONS lib2148;
  st_LIB_OPTIONS lib2180;
  st_LIB_OPTIONS lib2212;
  st_LIB_OPTIONS lib2244;
  st_LIB_OPTIONS lib2276;
  int32_t i2308;
  int32_t i2312;
  int32_t i2316;
  double d2320;
  int32_t i2328;
  int32_t i2332;
  int32_t i2336;
  int32_t i2340;
  int32_t i2344;
  uint8_t spare2348[4];
  double d2352;
  double d2360;
  st_LIB_OPTIONS lib2368;
  st_LIB_OPTIONS lib2400;
  int32_t i2432;
  int32_t i2436;
  int32_t i2440;
  int32_t i2444;
  int32_t i2448;
  st_LIB_OPTIONS lib2452;
  int32_t i2484;
  int32_t i2488;
  uint8_t spare2492[4];
  double d2496;
  st_LIB_OPTIONS lib2504;
  int32_t i2536;
  int32_t i2540;
  int32_t i2544;
  int32_t i2548;
  int32_t i2552;
  int32_t i2556;
  st_LIB_OPTIONS lib2560;
  st_LIB_OPTIONS lib2592;
  st_UV_OPTIONS uv2624;
  int32_t i2672;
  int32_t i2676;
  int32_t i2680;
  uint8_t spare2684[4];
  st_UV_OPTIONS uv2688;
  int32_t i2736;
  int32_t i2740;
  double d2744;
  int32_t i2752;
  int32_t i2756;
  double d2760;
  double d2768;
  double d2776;
  double d2784;
  double d2792;
  int32_t i2800;
  int32_t i2804;
  int32_t i2808;
  int32_t i2812;
  double d2816;
  double d2824;
  double d2832;
  double d2840;
  double d2848;
  double d2856;
  double d2864;
  int32_t i2872;
  int32_t i2876;
  double d2880;
  int32_t i2888;
  int32_t i2892;
  double d2896;
  int32_t i2904;
  int32_t i2908;
  int32_t i2912;
  int32_t i2916;
  int32_t i2920;
  int32_t i2924;
  int32_t i2928;
  int32_t i2932;
  int32_t i2936;
  int32_t i2940;
  int32_t i2944;
  int32_t i2948;
  int32_t i2952;
  int32_t i2956;
  int32_t i2960;
  uint8_t spare2964[8];
  int32_t i2972;
  int32_t i2976;
  int32_t i2980;
  int32_t i2984;
  int32_t i2988;
  int32_t i2992;
  int32_t i2996;

  // Every byte zero, then the sentinels and the defaults.
  OPTIONS();
  // Every field with a default gets it; bytes 0-31, the DXF folder and the fields without a
  // default keep what they hold.
  void DefaultOptions();
  // The host's product and locale values, when the host can be asked.
  void RefreshBeforeSave();
  // Makes fields that later reads divide by or index with safe, whatever a file gave them.
  void Repair();
};

static_assert(sizeof(OPTIONS) == 3000);
static_assert(std::is_standard_layout_v<OPTIONS> && std::is_trivially_copyable_v<OPTIONS>);
static_assert(offsetof(OPTIONS, hostLocale) == 36 && offsetof(OPTIONS, dxfFolder) == 40);
static_assert(offsetof(OPTIONS, snapOptions) == 328 && offsetof(OPTIONS, d456) == 456);
static_assert(offsetof(OPTIONS, snapOptions.snapThresholdPix) == 448);
static_assert(offsetof(OPTIONS, uv656) == 656 && offsetof(OPTIONS, lib2452) == 2452);
static_assert(offsetof(OPTIONS, i2996) == 2996);
static_assert(offsetof(OPTIONS, winDoorOn) == 2052 && offsetof(OPTIONS, winDoorOffset) == 2080);
static_assert(offsetof(OPTIONS, winDoorTurns) == 2104 && offsetof(OPTIONS, lib2116) == 2116);

// The record, made at start-up and freed at shut-down.
extern SObject<OPTIONS> options;

// Fills record and tree from the two option files; true when at least one was read in full.
// The holders are filled first when empty.
template <class R, class T>
bool LoadOptions(SObject<R>& record, SObject<T>& tree);
// Writes both files, each through a temporary file that replaces the old one only when written
// in full; 1 when both were written, else 0. A file that failed keeps its previous content.
// recordWritten, when given, tells whether the record file was written, so that a caller can name
// the file that was not.
template <class R, class T>
int SaveOptions(SObject<R>& record, SObject<T>& tree, bool* recordWritten = nullptr);

extern template bool LoadOptions<OPTIONS, Opt>(SObject<OPTIONS>&, SObject<Opt>&);
extern template int SaveOptions<OPTIONS, Opt>(SObject<OPTIONS>&, SObject<Opt>&, bool*);

// The option files' writes; replaceable, so tests can make a write fail.
extern size_t (*s_optFileWrite)(const void* data, size_t size, std::FILE* file);

// Start-up: a new record and a new tree. Shut-down: both freed, the loaded mark cleared.
void StartupOptions();
void ShutdownOptions();
