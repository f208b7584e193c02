/*
 * Moves the shingle numbers and switches between three forms: the preset in memory, its text file
 * and the tags of a cell. One member-pointer table fixes the order of the fourteen numbers, and
 * load, save, export and import all walk it by index, which keeps file lines and tags in step. A
 * load fills a separate preset and copies it over only once the last line has been read.
 */
#include "tools/roofs/ShinglesPreset.h"

#include <cmath>
#include <cstdio>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "foundation/text/BFile.h"

namespace shingles_preset_detail {

// The position here is both the number's place in the file and its offset among the number tags.
// Swapping two entries would still compile, yet existing files would load those two values into
// each other's fields.
double ShinglesPreset::* const kNumbers[ShinglesPreset::NUMBER_COUNT] = {
    &ShinglesPreset::OverlayX,     &ShinglesPreset::DriftX,        &ShinglesPreset::OverhangX,
    &ShinglesPreset::OverlayY,     &ShinglesPreset::OverhangY,     &ShinglesPreset::OverlayTop,
    &ShinglesPreset::OverhangTop,  &ShinglesPreset::OffsetTop,     &ShinglesPreset::OverlaySlope,
    &ShinglesPreset::OffsetSlope,  &ShinglesPreset::OverlayBarge,  &ShinglesPreset::OverhangBarge,
    &ShinglesPreset::OffsetBarge,  &ShinglesPreset::InnerOffset,
};

const s_TagRow kShinglesRows[ShinglesPresetCell::TAG_COUNT] = {
    {"Scaling", ROW_BOOL, &BoolCell::Create, 0, false},
    {"OverlayYFix", ROW_BOOL, &BoolCell::Create, 0, false},
    {"OverlayX", ROW_DBL, &DistCell::Create, 0, false},
    {"DriftX", ROW_DBL, &DblCell::Create, 0, false},
    {"OverhangX", ROW_DBL, &DistCell::Create, 0, false},
    {"OverlayY", ROW_DBL, &DistCell::Create, 0, false},
    {"OverhangY", ROW_DBL, &DistCell::Create, 0, false},
    {"OverlayTop", ROW_DBL, &DistCell::Create, 0, false},
    {"OverhangTop", ROW_DBL, &DistCell::Create, 0, false},
    {"OffsetTop", ROW_DBL, &DistCell::Create, 0, false},
    {"OverlaySlope", ROW_DBL, &DistCell::Create, 0, false},
    {"OffsetSlope", ROW_DBL, &DistCell::Create, 0, false},
    {"OverlayBarge", ROW_DBL, &DistCell::Create, 0, false},
    {"OverhangBarge", ROW_DBL, &DistCell::Create, 0, false},
    {"OffsetBarge", ROW_DBL, &DistCell::Create, 0, false},
    {"InnerOffset", ROW_DBL, &DistCell::Create, 0, false},
};

// Tags 0 and 1 are the switches, so number i sits at tag 2 + i: OverlayY is number 3 and tag 5.
constexpr int kFirstNumberTag = ShinglesPresetCell::TAG_OVERLAY_X;

}  // namespace shingles_preset_detail

using namespace shingles_preset_detail;

ShinglesPreset::ShinglesPreset() {
  Reset();
  identifier.type = e_LibType(10);
}

ShinglesPreset::~ShinglesPreset() {}

// An index outside 0 to 13 falls back to entry 0, so both -1 and 14 give OverlayX rather than
// reach past the table.
double& ShinglesPreset::Number(int i) { return this->*kNumbers[i < 0 || i >= NUMBER_COUNT ? 0 : i]; }

void ShinglesPreset::Reset() {
  ResetToolList();
  loaded = false;
  flags = 0;
  for (int i = 0; i < NUMBER_COUNT; ++i) Number(i) = 0;
}

// A preset of another kind hands over its tool list alone, and the flags and numbers here keep
// their values.
void ShinglesPreset::Copy(ParamPreset* other) {
  if (!other) return;
  CopyToolList(*other);
  const auto* o = dynamic_cast<const ShinglesPreset*>(other);
  if (!o || o == this) return;
  flags = o->flags;
  for (int i = 0; i < NUMBER_COUNT; ++i) Number(i) = o->Number(i);
}

bool ShinglesPreset::LoadFile(const char* r, const char* folder, const char* file) {
  return ReadLoadPath(r, folder, file, [this](FILE* f) { return LoadStream(f); });
}

bool ShinglesPreset::LoadStream(FILE* f) {
  CNumericLocale c;
  long long version = 0;
  // Only versions 1 and 2 were ever written: any other number is a damaged version line, whose
  // preset would lay nothing.
  if (!f || WFScanf(f, "version %lld\n", &version) != 1 || (version != 1 && version != 2)) return false;
  // Read aside, so a file that fails part way leaves this preset as it was.
  ShinglesPreset read;
  // Seeded from this preset so that the closing Copy puts the same flags back after a version 1
  // file: if they were 3 before the load, they are still 3 after it.
  read.flags = flags;  // version 1 has no flags line
  BFile b(f);
  bool ok = read.LoadToolList(b, int(version));
  b.file = nullptr;  // lent, not owned
  if (ok && version == 2) ok = ReadLineInt(f, read.flags);
  for (int i = 0; ok && i < NUMBER_COUNT; ++i) ok = ReadLineReal(f, read.Number(i));
  if (!ok) return false;
  Copy(&read);
  state = 1;
  return true;
}

bool ShinglesPreset::SaveFile(const char* path) {
  CNumericLocale c;
  return WriteFileReplacing(path, [this](FILE* f) {
    BFile b(f);
    bool ok = WFPrintf(f, "version %d\n", 2) >= 0 && SaveToolList(b) >= 0;
    b.file = nullptr;  // lent, not owned
    ok = ok && WFPrintf(f, "%d\n", int(flags)) >= 0;
    // Six decimals are kept: 0.1234567 is written as 0.123457 and reads back as that.
    for (int i = 0; ok && i < NUMBER_COUNT; ++i) ok = WFPrintf(f, "%lf\n", Number(i)) >= 0;
    return ok;
  });
}

// ---------------------------------------------------------------- the cell

ShinglesPresetCell::ShinglesPresetCell() { AllocTags(); }
ShinglesPresetCell::~ShinglesPresetCell() {}
KELBO_CELL_KEYS_DEF(ShinglesPresetCell, HCell)
void ShinglesPresetCell::AllocTags() { AllocTagRows(*this, kShinglesRows, TAG_COUNT); }
void ShinglesPresetCell::DefaultTags() { DefaultTagRows(*this, kShinglesRows, TAG_COUNT); }
int ShinglesPresetCell::StatTagFind(const char* name) { return FindTagRow(kShinglesRows, TAG_COUNT, name); }

void ShinglesPresetCell::Export(ShinglesPreset& p) const {
  const BoolCell* scaling = TagValueAs<BoolCell>(*this, TAG_SCALING);
  const BoolCell* fix = TagValueAs<BoolCell>(*this, TAG_OVERLAY_Y_FIX);
  // The flags are built anew, so other bits in p are dropped. Both switches on give 3, and a
  // switch whose cell is missing counts as off.
  p.flags = (fix && fix->value ? ShinglesPreset::FLAG_OVERLAY_Y_FIX : 0) |
            (scaling && scaling->value ? ShinglesPreset::FLAG_SCALING : 0);
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) p.Number(i) = OptTagDbl(this, kFirstNumberTag + i, 0);
}

void ShinglesPresetCell::Import(const ShinglesPreset& p) {
  for (int t = 0; t < TAG_COUNT; ++t) {
    Tag* tag = TagAt(t);
    if (!tag) continue;
    tag->Dirty();
    if (t < kFirstNumberTag) {
      if (BoolCell* b = TagValueAs<BoolCell>(tag))
        b->value = (p.flags & (t == TAG_SCALING ? ShinglesPreset::FLAG_SCALING : ShinglesPreset::FLAG_OVERLAY_Y_FIX)) != 0;
    } else if (DblCell* d = TagValueAs<DblCell>(tag)) {
      d->value = p.Number(t - kFirstNumberTag);
    }
  }
}
