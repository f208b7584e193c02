#include "tools/library/ParamPreset.h"

#include <algorithm>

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

bool ParamPreset::LoadToolList(BFile& file, int version) {
  if (version != 1 && version != 2) return true;
  if (!file.file) return false;
  int count = 0;
  // A count that is not a number or is negative cannot be read past.
  if (!file.ReadIntChecked(count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    DynamicString<char> folder, name;
    if (!file.ReadSTR(folder) || folder.Count() - 1 > MAX_FOLDER_LEN) return false;
    if (!file.ReadSTR(name) || name.Count() - 1 > MAX_FILE_LEN) return false;
    // A shape is named by one folder and one file of the library: a name that would lead out of
    // it makes the file damaged. An empty pair is the entry written for an empty slot.
    for (const DynamicString<char>* n : {&folder, &name})
      if (!n->IsEmpty() && !IsEntryName(n->Text(), n->Count() - 1)) return false;
    if (version == 2) {
      int type;
      double reserved;
      if (!file.ReadIntChecked(type) || !file.ReadRealsChecked(&reserved, 1)) {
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
  if (!file.ReadIntChecked(sel)) {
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
  shape->LoadFile(r, item.directory.Text(), item.name.Text());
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
