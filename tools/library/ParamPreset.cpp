#include "tools/library/ParamPreset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/system/SysIO.h"
#include "foundation/text/BFile.h"
#include "foundation/text/Path.h"
#include "tools/library/Shape3D.h"

ParamPreset::ParamPreset() { selected.value.value = -1; }

ParamPreset::~ParamPreset() {}

bool ParamPreset::IsPresetValid() const { return true; }

const char* ParamPreset::Ext() const { return ".psr"; }

void ParamPreset::ResetToolList() {
  toolList.Reset();
  selected.value.value = -1;
}

void ParamPreset::CopyToolList(ParamPreset& other) {
  if (&other == this) {
    loaded = true;
    return;
  }
  if (!toolList.ReAlloc(other.toolList.count)) return;
  for (int i = 0; i < toolList.count; ++i) {
    PFile& to = *toolList.items[i];
    const PFile* from = other.toolList.items[i];
    to.directory.SetString(from ? from->directory.Text() : "");
    to.name.SetString(from ? from->name.Text() : "");
    to.type = from ? from->type : e_LibType(-1);
  }
  selected.value.value = other.Selected();
  loaded = true;
}

int ParamPreset::SaveToolList(BFile& file) {
  if (!file.file) return -1;
  int r = WFPrintf(file.file, "%d\n", toolList.count);
  for (int i = 0; i < toolList.count && r >= 0; ++i) {
    const PFile* p = toolList.items[i];
    const PFile none;
    const PFile& item = p ? *p : none;
    r = file.WriteSTR(item.directory);
    if (r >= 0) r = file.WriteSTR(item.name);
    if (r >= 0) r = WFPrintf(file.file, "%d\n", int(item.type));
    if (r >= 0) r = WFPrintf(file.file, "%lf\n", 0.0);
  }
  if (r >= 0) r = WFPrintf(file.file, "%d\n", Selected());
  return r;
}

namespace {

// Reads one line of at most n - 1 bytes into buf, without its end; false at the end of the file
// or for a longer line.
bool ReadPresetLine(FILE* f, char* buf, int n, int& len) {
  len = 0;
  int c = 0;
  while ((c = fgetc(f)) != EOF && c != '\n') {
    if (len >= n - 1) return false;
    buf[len++] = char(c);
  }
  buf[len] = 0;
  return c != EOF || len > 0;
}

bool OnlyBlanksFrom(const char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\r') ++s;
  return *s == 0;
}

}  // namespace

bool ParamPreset::ReadLineInt(FILE* f, int32_t& v) {
  char line[64];
  int len = 0;
  if (!ReadPresetLine(f, line, int(sizeof line), len)) return false;
  char* end = nullptr;
  errno = 0;
  const long long x = std::strtoll(line, &end, 10);
  if (end == line || errno != 0 || !OnlyBlanksFrom(end) || x < INT32_MIN || x > INT32_MAX) return false;
  v = int32_t(x);
  return true;
}

bool ParamPreset::ReadLineReal(FILE* f, double& v) {
  // Room for the longest "%lf" double.
  char line[400];
  int len = 0;
  if (!ReadPresetLine(f, line, int(sizeof line), len)) return false;
  char* end = nullptr;
  const double x = std::strtod(line, &end);
  if (end == line || !OnlyBlanksFrom(end) || !std::isfinite(x)) return false;
  v = x;
  return true;
}

bool ParamPreset::ReadLineName(FILE* f, DynamicString<char>& name, int maxLen) {
  char line[MAX_FOLDER_LEN + 64];
  int len = 0;
  if (!ReadPresetLine(f, line, int(sizeof line), len)) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(line, &end, 10);
  // The length, one blank, exactly that many bytes: a length that does not match its text
  // leaves bytes over or runs short.
  if (end == line || errno != 0 || *end != ' ' || n < 0 || n > maxLen || n > len - (end + 1 - line))
    return false;
  const char* text = end + 1;
  if (!OnlyBlanksFrom(text + n)) return false;
  name.SetString(text, int(n));
  return true;
}

bool ParamPreset::LoadToolList(BFile& file, int version) {
  if (version != 1 && version != 2) return true;
  FILE* f = file.file;
  if (!f) return false;
  int count = 0;
  // A count that is not a number or is negative cannot be read past.
  if (!ReadLineInt(f, count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    DynamicString<char> folder, name;
    if (!ReadLineName(f, folder, MAX_FOLDER_LEN) || !ReadLineName(f, name, MAX_FILE_LEN)) return false;
    // A shape is named by one folder and one file of the library: a name that would lead out of
    // it makes the file damaged. An empty pair is the entry written for an empty slot.
    for (const DynamicString<char>* n : {&folder, &name})
      if (!n->IsEmpty() && !IsEntryName(n->Text(), n->Count() - 1)) return false;
    if (version == 2) {
      int type;
      double reserved;
      if (!ReadLineInt(f, type) || !ReadLineReal(f, reserved)) {
        Reset();
        return false;
      }
    }
    // The list grows by what was read so far, never by the file's count alone.
    const int step = std::max(16, std::min(count - i, toolList.count));
    toolList.AddOwned(new PFile(folder.Text(), name.Text(), e_LibType(7)), step);
  }
  if (version == 1) return true;
  int sel = -1;
  if (!ReadLineInt(f, sel)) {
    Reset();
    return false;
  }
  // An index outside the list would be used to index it later.
  selected.value.value = sel >= -1 && sel < toolList.count ? sel : -1;
  return true;
}

Shape* ParamPreset::AllocShapeFromList(int i, const char* r, Elements* el) {
  if (!el || i < 0 || i >= toolList.count || !toolList.items[i]) return nullptr;
  const PFile& item = *toolList.items[i];
  auto* shape = new Shape3D(*el, item.type);
  // An entry without a file (a part switched on with no shape picked) names none: not read.
  if (!item.name.IsEmpty()) shape->LoadFile(r, item.directory.Text(), item.name.Text());
  return shape;
}

void ParamPreset::DecomposePath(Container<DynamicString<char>>& parts, const char* path) {
  if (!path) return;
  Path<char>(path).DecomposePath(parts);
}

int ParamPreset::FindListFile(const PFile& p) const {
  for (int i = 0; i < toolList.count; ++i)
    if (toolList.items[i] && *toolList.items[i] == p) return i;
  return -1;
}

bool ParamPreset::ListFileOf(PFile& out, WFILE& f, e_LibType t) {
  Container<DynamicString<char>> parts;
  DecomposePath(parts, f.path);
  if (parts.count < 3) return false;
  out.directory.SetString(parts.items[parts.count - 2]->Text());
  out.name.SetString(parts.items[parts.count - 1]->Text());
  out.type = t;
  return true;
}

bool ParamPreset::_AddListFile_unsafe(WFILE& f, e_LibType t, bool refuseDuplicate) {
  auto* rec = new PFile();
  if (!ListFileOf(*rec, f, t) || (refuseDuplicate && FindListFile(*rec) >= 0)) {
    delete rec;
    return false;
  }
  toolList.AddOwned(rec, 16);
  selected.value.value = toolList.count - 1;
  return true;
}

bool ParamPreset::_ReplaceListFile_unsafe(WFILE& f, e_LibType t, bool refuseDuplicate) {
  PFile rec;
  if (!ListFileOf(rec, f, t)) return false;
  const int sel = Selected();
  if (sel < 0 || sel >= toolList.count || !toolList.items[sel]) return false;
  if (refuseDuplicate && FindListFile(rec) >= 0) return false;
  PFile& item = *toolList.items[sel];
  item.directory.SetString(rec.directory);
  item.name.SetString(rec.name);
  item.type = t;
  return true;
}
