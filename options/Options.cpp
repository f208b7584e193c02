/*
 * Holds the fixed options record with its defaults, and loads and saves it together with the
 * options tree as two separate files. The record is stored as its raw bytes, so its memory layout
 * is the file format, while the tree goes through cell export and import. A load reads the record,
 * then the tree, then repairs values out of range and sets the loaded flag last. A save refreshes
 * both, replaces each file as a whole and reports success only when both were replaced.
 * StartupOptions must come before either, and ShutdownOptions ends the use of both objects.
 */
#include "options/Options.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cells/Tag.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "tools/library/Lib.h"


SObject<OPTIONS> options;

namespace {

size_t WriteStdio(const void* data, size_t size, std::FILE* file) { return std::fwrite(data, 1, size, file); }

// The constructor marks the library blocks through this list, so a block added to the record needs
// an entry here as well.
st_LIB_OPTIONS OPTIONS::* const kLibs[] = {
    &OPTIONS::lib556, &OPTIONS::lib588, &OPTIONS::lib620, &OPTIONS::lib704, &OPTIONS::lib736,
    &OPTIONS::lib768, &OPTIONS::lib800, &OPTIONS::lib880, &OPTIONS::lib912, &OPTIONS::lib944,
    &OPTIONS::lib980, &OPTIONS::lib1012, &OPTIONS::lib1044, &OPTIONS::lib1076, &OPTIONS::lib1108,
    &OPTIONS::lib1140, &OPTIONS::lib1172, &OPTIONS::lib1428, &OPTIONS::lib1460, &OPTIONS::lib1492,
    &OPTIONS::lib1524, &OPTIONS::lib2008, &OPTIONS::lib2116, &OPTIONS::lib2148, &OPTIONS::lib2180,
    &OPTIONS::lib2212, &OPTIONS::lib2244, &OPTIONS::lib2276, &OPTIONS::lib2368, &OPTIONS::lib2400,
    &OPTIONS::lib2452, &OPTIONS::lib2504, &OPTIONS::lib2560, &OPTIONS::lib2592,
};

// Used by the constructor and by ReadRecordFile, which keeps the type slot of each listed block; a
// block left out would take its slot from the file.
st_UV_OPTIONS OPTIONS::* const kUVs[] = {
    &OPTIONS::uv656, &OPTIONS::uv832, &OPTIONS::uv1840, &OPTIONS::uv1888,
    &OPTIONS::uv1936, &OPTIONS::uv2624, &OPTIONS::uv2688,
};

// Sets the words of lib whose bit is set in mask.
void DefaultLib(st_LIB_OPTIONS& lib, const int32_t (&words)[8], unsigned mask) {
  // Bit i stands for the 4 bytes at offset 4 * i. Mask 0xcb is 11001011 in binary, so words 0, 1,
  // 3, 6 and 7 are set, while words 2, 4 and 5 keep what they held, whatever the list gives for
  // them.
  for (int i = 0; i < 8; ++i)
    if (mask & (1u << i)) std::memcpy(reinterpret_cast<char*>(&lib) + 4 * i, &words[i], 4);
}

void DefaultUV(st_UV_OPTIONS& uv, int32_t active) {
  // The type slot is not among the defaults, so a reset leaves it as it is.
  uv.Active = active;
  uv.RealWorld = 0;
  uv.StretchMode = 0;
  uv.SizeU = 1.0;
  uv.SizeV = 1.0;
  uv.Ratio = 1.0;
}

// Adding or resizing a member changes this size, and with it which files count as whole. A shorter
// file is taken as partial; of a longer one only this many bytes are read.
constexpr size_t RECORD_SIZE = sizeof(OPTIONS);
// The part of the record a short record file still gives.
constexpr size_t RECORD_HEAD = 32;
// The export's blocks: a built tree's export (about 48 KB) fits one.
constexpr unsigned long long TREE_BLOCK = 65536;

}  // namespace

// The write step goes through a pointer, so it can be exchanged without touching the file gate. It
// must return the number of bytes written: ReplaceFile treats any other count than the full size
// as a failure.
size_t (*s_optFileWrite)(const void* data, size_t size, std::FILE* file) = &WriteStdio;

OPTIONS::OPTIONS() {
  // Bytes without a default are zero too, so a saved record never carries stray memory.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  // These marks must follow the zero fill, which would wipe them, and precede DefaultOptions,
  // which overwrites those it has a default for. The version stays 0 until a load stamps it.
  snapOptions.snap = 1;
  for (auto lib : kLibs) {
    (this->*lib).libType = -1;
    (this->*lib).w3 = -1;
    (this->*lib).w7 = 256;
  }
  for (auto uv : kUVs) (this->*uv).StretchMode = -1;
  dxfFolder[0] = 0;
  DefaultOptions();
}

// Resets less than the whole record: the version, dxfFolder, the UV type slots and the library
// words outside the masks keep their values. A caller that wants those cleared has to do it
// itself.
void OPTIONS::DefaultOptions() {
  // Only starting values for this and the locale; RefreshBeforeSave takes both from the host.
  hostProductInfo = 0;
  hostLocale = 1033;
  d304 = 0.0;
  d312 = 0.1;
  d320 = 0.7853981633974483;
  SNAP_OPTIONS& s = snapOptions;
  s.snap = 1;
  s.snapBg = 1;
  s.snapNear = 1;
  s.snapEnd = 1;
  s.snapPnt = 0;
  s.snapPerp = 0;
  s.snapTan = 0;
  s.snapInt = 0;
  s.snapCent = 0;
  s.snapAxis = 0;
  s.snapInst = 1;
  s.snapRuler = 0;
  s.rulerMode = 0;
  s.rulerAbs = 0.1;
  s.rulerRel = 10;
  s.snapProj = 0;
  s.projCount = 0;
  s.projPerp = 0;
  s.projTan = 0;
  s.projOrtho = 0;
  s.snapAngle = 0;
  // This is pi / 4, a step of 45 degrees in radians.
  s.angleStep = 0.7853981633974483;
  s.gridMode = 1;
  s.gridValue = 0.05;
  s.snapThresholdPix = 10;
  // Must stay finite and positive; Repair puts FOCAL_DEFAULT in place of anything else.
  d456 = 997.6312;
  i464 = 5;
  // Repair holds this between 1 and 256.
  i468 = 16;
  i472 = 0;
  d480 = 0.05;
  i500 = 1;
  i504 = 0;
  i508 = 1;
  i512 = 0;
  d520 = 2.5307274153917776;
  i528 = 1;
  d536 = 0.08726646259971647;
  d544 = 5.0;
  i552 = 1;
  DefaultLib(lib556, {1, -1, 0, 1, 0, 0, 1, 256}, 0xcb);
  DefaultLib(lib588, {1, 0, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib620, {1, 1, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultUV(uv656, 0);
  DefaultLib(lib704, {1, -1, 0, 2, 0, 0, 1, 256}, 0xcb);
  DefaultLib(lib736, {1, -1, 0, 3, 0, 0, 1, 256}, 0xcb);
  DefaultLib(lib768, {1, 1, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib800, {1, 2, 0, -1, 0, 0, 2, 256}, 0xff);
  // The only UV block that starts active.
  DefaultUV(uv832, 1);
  DefaultLib(lib880, {1, 0, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib912, {1, 1, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib944, {1, 2, 0, -1, 0, 0, 2, 256}, 0xff);
  i976 = 0;
  DefaultLib(lib980, {1, 3, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1012, {1, 4, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1044, {1, 5, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1076, {1, 6, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1108, {1, 7, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1140, {1, 8, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1172, {1, 9, 0, -1, 0, 0, 2, 256}, 0xff);
  i1204 = 1;
  i1208 = 1;
  i1212 = 0;
  i1216 = 1;
  i1220 = 1;
  i1224 = 1;
  i1228 = 0;
  i1232 = 0;
  i1236 = 1;
  i1240 = 1;
  i1244 = 1;
  i1248 = 1;
  i1252 = 1;
  i1256 = 1;
  i1260 = 0;
  i1264 = 1;
  i1268 = 1;
  i1272 = 1;
  i1276 = 0;
  d1280 = 0.5;
  i1288 = 0;
  i1292 = 1;
  i1296 = 1;
  i1300 = 0;
  i1304 = 1;
  i1308 = 1;
  i1312 = 2;
  i1328 = 4;
  i1332 = 1;
  i1336 = 1;
  i1340 = 1;
  i1344 = 0;
  i1348 = 0;
  d1352 = 0.0;
  d1360 = 0.01;
  i1368 = 1;
  i1372 = 1;
  i1376 = 1;
  i1380 = 0;
  i1384 = 0;
  i1388 = 1;
  i1392 = 0;
  i1396 = 0;
  i1400 = 8;
  i1404 = 0;
  i1408 = 1;
  i1412 = 0;
  i1416 = 4;
  i1420 = 0;
  i1424 = 2;
  // Mask 0xfe leaves out word 0, so the leading 0 of the list is not stored.
  DefaultLib(lib1428, {0, -1, 0, -1, 0, 0, 1, 256}, 0xfe);
  DefaultLib(lib1460, {1, 0, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1492, {1, 1, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib1524, {1, 2, 0, -1, 0, 0, 2, 256}, 0xff);
  i1556 = 1234;
  i1560 = 2;
  d1568 = 0.1;
  i1576 = 1;
  i1580 = 2;
  d1584 = 1.0;
  d1592 = 0.0;
  d1600 = 0.0;
  d1608 = 0.0;
  d1616 = 1.0;
  d1624 = 0.0;
  d1632 = 0.0;
  d1640 = 0.0;
  d1648 = 1.0;
  d1656 = 0.5;
  d1664 = 0.5;
  d1672 = 0.0;
  d1680 = 0.0;
  d1688 = 0.5;
  d1696 = 0.5;
  i1704 = 1;
  i1708 = 0;
  d1712 = 0.0;
  d1720 = 0.0;
  d1728 = 0.0;
  d1736 = 0.0;
  d1744 = 0.0;
  d1752 = 0.0;
  d1760 = 0.0;
  d1768 = 0.0;
  d1776 = 0.0;
  d1784 = 0.0;
  d1792 = 0.0;
  d1800 = 0.0;
  d1808 = 1.0;
  d1816 = 1.0;
  i1824 = 0;
  i1828 = 0;
  i1832 = 2;
  i1836 = 0;
  DefaultUV(uv1840, 0);
  DefaultUV(uv1888, 0);
  DefaultUV(uv1936, 0);
  i1984 = 0;
  i1988 = 0;
  i1992 = 0;
  i1996 = 0;
  i2000 = 0;
  i2004 = 0;
  DefaultLib(lib2008, {1, 10, 0, -1, 0, 0, 2, 256}, 0xff);
  i2040 = 0;
  i2044 = 0;
  i2048 = 0;
  // Only the first of the three entries starts switched on: winDoorOn becomes 1, 0, 0.
  for (int j = 0; j < 3; ++j) {
    winDoorOn[j] = j == 0;
    winDoorLibType[j] = 0;
    winDoorOffset[j] = 0.0;
    winDoorTurns[j] = 0;
  }
  DefaultLib(lib2116, {1, 3, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2148, {1, 3, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2180, {1, 3, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2212, {1, 4, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2244, {1, 4, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2276, {1, 4, 0, -1, 0, 0, 2, 256}, 0xff);
  i2308 = 0;
  i2312 = 0;
  i2316 = 1;
  d2320 = 0.5;
  i2328 = 0;
  i2332 = 0;
  i2336 = 0;
  i2340 = 1;
  i2344 = 1;
  d2352 = 1.0;
  d2360 = 1.2;
  DefaultLib(lib2368, {1, 5, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2400, {1, 6, 0, -1, 0, 0, 2, 256}, 0xff);
  i2432 = 0;
  i2436 = 0;
  i2440 = 0;
  i2444 = 0;
  i2448 = 0;
  // Mask 0x8a selects words 1, 3 and 7 only, which become -1, -1 and 256; the zeros in the list
  // are not stored.
  DefaultLib(lib2452, {0, -1, 0, -1, 0, 0, 0, 256}, 0x8a);
  i2484 = 1;
  i2488 = 1;
  d2496 = 0.05;
  DefaultLib(lib2504, {1, 0, 0, -1, 0, 0, 2, 256}, 0xff);
  i2536 = 1;
  i2540 = 1;
  i2544 = 0;
  i2548 = 1;
  i2552 = 1;
  i2556 = 1;
  DefaultLib(lib2560, {1, 0, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultLib(lib2592, {1, 1, 0, -1, 0, 0, 2, 256}, 0xff);
  DefaultUV(uv2624, 0);
  i2672 = 1;
  i2676 = 1;
  i2680 = 0;
  DefaultUV(uv2688, 0);
  i2736 = 1;
  i2740 = 0;
  d2744 = 0.13;
  i2752 = 1;
  i2756 = 0;
  d2760 = 0.13;
  d2768 = 1.0;
  d2776 = 1.0;
  d2784 = 0.13;
  d2792 = 0.26;
  i2800 = 0;
  i2804 = 1;
  i2808 = 0;
  i2812 = 2;
  d2816 = 4.0;
  d2824 = 0.5;
  d2832 = 0.5;
  d2840 = 1.0;
  d2848 = 0.13;
  d2856 = 0.3;
  d2864 = 0.3;
  i2872 = 1;
  i2876 = 4;
  d2880 = 0.05;
  i2888 = 1;
  i2892 = 0;
  d2896 = 0.0;
  i2904 = 0;
  i2908 = 0;
  i2912 = 0;
  i2916 = 0;
  i2920 = 0;
  i2924 = 0;
  i2928 = 0;
  i2932 = 0;
  i2936 = 0;
  i2940 = 0;
  i2944 = 0;
  i2948 = 0;
  i2952 = 0;
  i2956 = 0;
  i2960 = 0;
  i2972 = 1;
  i2976 = 1;
  i2980 = 1;
  i2984 = 1;
  i2988 = 1;
  i2992 = 1;
  i2996 = 1;
}

void OPTIONS::RefreshBeforeSave() {
  // Without the host's globals the host is not asked, and the record keeps the values it has.
  if (!globalm) return;
  LwSysIO* io = sys.ObjDefer();
  hostProductInfo = int32_t(io->ProductInfo());
  hostLocale = io->LocaleInfo();
}

void OPTIONS::Repair() {
  // A whole record file is copied in as bytes, so its text may lack a terminator and its numbers
  // may be out of range. The last byte is forced to zero, which cuts an overlong folder short.
  dxfFolder[DXF_DIALOG_SIZE - 1] = 0;
  // A stored 0 becomes 1 and a stored 300 becomes 256.
  if (i468 < 1) i468 = 1;
  if (i468 > 256) i468 = 256;
  // The finite test is needed on its own, because a NaN is not <= 0 and would pass the second one.
  if (!std::isfinite(d456) || d456 <= 0) d456 = FOCAL_DEFAULT;
}

namespace {

// The record file's path, creating its folders when asked; the tree file's is the same with "g".
void OptionsPaths(Path<char>& record, Path<char>& tree, bool create) {
  sys.ObjDefer()->PathToOptionsCfg(record, create);
  tree.SetString(record);
  tree.AddString("g");
}

// True when the file held the whole record; a short file gives its first 32 bytes only. The
// bytes are checked whole before the record takes them, and the UV blocks keep their type slots.
bool ReadRecordFile(OPTIONS& rec, const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    // The head is cleared before the defaults are written, so a field there that has a default
    // still ends up with it.
    std::memset(static_cast<void*>(&rec), 0, 24);
    rec.DefaultOptions();
    return false;
  }
  // Reading into a separate buffer keeps the bytes of a short or failed read out of the live
  // record.
  alignas(OPTIONS) unsigned char scratch[RECORD_SIZE];
  const size_t got = std::fread(scratch, 1, RECORD_SIZE, f);
  std::fclose(f);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&rec);
  if (got == RECORD_SIZE) {
    for (auto uv : kUVs) {
      // The slot's offset inside the record is also its offset in the buffer. The live value is
      // put over the one from the file, so the copy of the whole record below writes it back
      // unchanged.
      const size_t at = size_t(reinterpret_cast<unsigned char*>(&(rec.*uv).typeSlot) - bytes);
      std::memcpy(scratch + at, bytes + at, sizeof((rec.*uv).typeSlot));
    }
    std::memcpy(bytes, scratch, RECORD_SIZE);
    return true;
  }
  // A file of 100 bytes gives its first 32 and one of 10 bytes gives nothing. In both cases the
  // defaults then overwrite the fields they cover, and the result is false.
  if (got >= RECORD_HEAD) {
    std::memcpy(bytes, scratch, RECORD_HEAD);
  } else {
    std::memset(bytes, 0, 24);
  }
  rec.DefaultOptions();
  return false;
}

enum e_TreeRead : int { TREE_NOT_READ, TREE_READ, TREE_NO_SIZE };

// Imports the tree file by name and class key; a file that is read but cannot be imported gives
// a freshly built tree in its place. damaged: the file opened but was not read whole or did not
// import.
template <class T>
e_TreeRead ReadTreeFile(SObject<T>& tree, const char* path, bool& damaged) {
  damaged = false;
  std::FILE* f = std::fopen(path, "rb");
  // A file that cannot be opened, as on a first start, is not reported as damage.
  if (!f) return TREE_NOT_READ;
  uint64_t size = 0;
  if (SysIO::FileSize(path, size) != 0) {
    std::fclose(f);
    return TREE_NO_SIZE;
  }
  // The file is read straight into one block that holds it whole: no second copy.
  MemBlock block(size);
  // An empty file gets no block and so counts as damaged below. The limit matters where size_t is
  // narrower than 64 bits, since the cast in the read would cut the size.
  Block* data = size > 0 && size <= SIZE_MAX ? block.AllocFirstBlock() : nullptr;
  const bool whole = data && std::fread(data->data, 1, size_t(size), f) == size_t(size);
  std::fclose(f);
  if (!whole) {
    damaged = true;
    return TREE_NOT_READ;
  }
  // The bytes did not come through a writer, so the filled length has to be set by hand before the
  // block is read.
  block.used = size;
  MemBlockReader reader(block);
  if (!tree.object->Import(reader, 0)) {
    damaged = true;
    // A failed import may have changed some children already, so the whole tree is replaced, and
    // pointers into the old one end here. The result is still TREE_READ, so the caller refreshes
    // the new tree; the failure is passed on through damaged alone.
    T* fresh = new T();
    delete tree.object;
    tree.object = fresh;
  }
  return TREE_READ;
}

enum e_Replace : int { REPLACE_DONE, REPLACE_NOT_OPENED, REPLACE_FAILED };

// Writes data by the file gate's safe road: path keeps its previous content unless every byte,
// the flush, the sync and the close went through.
e_Replace ReplaceFile(const char* path, const void* data, size_t size) {
  s_FileGateWrite w;
  std::FILE* f = FileGateOpenWrite(path, w);
  if (!f) return REPLACE_NOT_OPENED;
  // The comparison tells the gate whether all bytes were written, so a short write ends as
  // REPLACE_FAILED with the old file kept.
  return FileGateFinish(f, path, w, s_optFileWrite(data, size, f) == size) ? REPLACE_DONE : REPLACE_FAILED;
}

}  // namespace

template <class R, class T>
bool LoadOptions(SObject<R>& record, SObject<T>& tree) {
  R& rec = *record.ObjDefer();
  // Called for its effect: the code below uses tree.object without a null check.
  tree.ObjDefer();
  Path<char> recordPath, treePath;
  OptionsPaths(recordPath, treePath, false);
  bool result = ReadRecordFile(rec, recordPath.Text());
  // A NaN differs too.
  if (!(rec.version == R::VERSION)) {
    rec.version = R::VERSION;
    // Even a file of full length loses its values here when its version differs, except for what
    // DefaultOptions does not write, such as dxfFolder.
    rec.DefaultOptions();
  }
  bool damaged = false;
  const e_TreeRead read = ReadTreeFile(tree, treePath.Text(), damaged);
  // TookVault answers for the last import of any tree, so it counts only when this load has
  // imported one.
  T::SetDamaged(damaged || (read == TREE_READ && !T::TookVault()));
  // One file is enough for success: a whole record or a tree that was read.
  if (read == TREE_READ) result = true;
  // A tree without a file is refreshed too, which gives it the plug-in's preset folder. The
  // browser is then rebuilt in any case, because the refresh does so only when the path text
  // changes.
  if (read != TREE_NO_SIZE) {
    tree.object->Refresh();
    if (GlobalOpt* g = tree.object->Global())
      if (Tag* t = g->PresetPathTag()) Lib::ReplaceGlobal(*t);
  }
  // Repairs follow every path above, so values from a file and defaults pass the same checks
  // before the options count as loaded.
  rec.Repair();
  if (SnapOpt* s = tree.object->Snap()) s->Repair();
  T::SetLoaded(true);
  return result;
}

template <class R, class T>
int SaveOptions(SObject<R>& record, SObject<T>& tree, bool* recordWritten) {
  if (recordWritten) *recordWritten = false;
  // Before start-up and after shut-down there is nothing to save, and neither file is touched.
  if (!record.object || !tree.object) return 0;
  record.object->RefreshBeforeSave();
  tree.object->Refresh();
  Path<char> recordPath, treePath;
  OptionsPaths(recordPath, treePath, true);
  int written = 0;
  // A failed write ends the save before the tree file is touched. A record file that could not be
  // opened does not: the tree is still written, but the count then reaches 1 at most and the save
  // returns 0. recordWritten tells the caller whether the record at least was replaced.
  switch (ReplaceFile(recordPath.Text(), record.object, sizeof(R))) {
    case REPLACE_DONE:
      ++written;
      if (recordWritten) *recordWritten = true;
      break;
    case REPLACE_FAILED: return 0;
    case REPLACE_NOT_OPENED: break;
  }
  tree.object->Refresh();
  MemBlock block(TREE_BLOCK);
  MemBlockWriter writer(block);
  if (tree.object->Export(writer)) {
    const unsigned long long size = block.CalcSize();
    // A tree that fits one block is written from it; a longer one is gathered first.
    const Block* one = block.firstBlock && !block.firstBlock->next ? block.firstBlock : nullptr;
    unsigned char* data = one ? nullptr : static_cast<unsigned char*>(std::malloc(size_t(size)));
    MemBlockReader reader(block);
    const void* bytes = one ? static_cast<const void*>(one->data) : data;
    // When the gathering buffer cannot be allocated, bytes is null and the tree file keeps its old
    // content.
    if (bytes && (one || reader.ReadNextRaw(data, size)) && ReplaceFile(treePath.Text(), bytes, size_t(size)) == REPLACE_DONE)
      ++written;
    // Null in the single-block case, where free does nothing; the block keeps its own memory.
    std::free(data);
  }
  return written == 2 ? 1 : 0;
}

// The templates are defined in this source file only, so another pair of types needs its own
// instantiation here before other sources can link to it.
template bool LoadOptions<OPTIONS, Opt>(SObject<OPTIONS>&, SObject<Opt>&);
template int SaveOptions<OPTIONS, Opt>(SObject<OPTIONS>&, SObject<Opt>&, bool*);

void StartupOptions() {
  options.Alloc();
  // This constructs the tree, so Opt::SetRows must have been called by now for it to have
  // children.
  g_opt.Alloc();
}

void ShutdownOptions() {
  options.ResetObj();
  g_opt.ResetObj();
  // Code that asks IsLoaded must not go on to use a tree that is gone. Later readers of the
  // tolerance get its fixed default, and a later save does nothing.
  Opt::SetLoaded(false);
}
