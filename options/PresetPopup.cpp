/*
 * Backs a popup that stores a cell's settings as preset files and reads them back. The folder is
 * the preset root from the global options joined with the manager's subfolder. The entry list
 * holds the files found there, followed by a save command and an open-folder command, and
 * ChangePopupI tells these apart by position alone. Names and choices refer to the list as last
 * refreshed, so a refresh has to come first; PresetPopupCount does one before it counts.
 */
#include "options/PresetPopup.h"

#include <cstring>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

namespace {

// a and b with exactly one "/" between them.
void JoinOnce(Path<char>& out, const char* a, const char* b) {
  size_t n = std::strlen(a);
  bool aEnds = n > 0 && a[n - 1] == '/';
  bool bStarts = b[0] == '/';
  // out is overwritten before b is read, so neither text may point into out; the callers pass
  // separate strings.
  out.SetString(a);
  // "a/" and "/b" give "a/b" by skipping one slash of b; "a" and "b" get one added.
  if (aEnds && bStarts)
    out.AddString(b + 1);
  else if (!aEnds && !bStarts) {
    out.AddString("/");
    out.AddString(b);
  } else {
    out.AddString(b);
  }
}

void AddEntry(Container<Path<char> >& entries, const char* text) {
  Path<char>* p = new Path<char>();
  p->SetString(text);
  entries.AddOwned(p, 8);
}

}  // namespace

PresetPopupCellManager::PresetPopupCellManager(Cell* owner, const char* subFolder) : owner(owner) {
  this->subFolder.SetString(subFolder);
}

PresetPopupCellManager::~PresetPopupCellManager() {}

// Fails when the tree, the tag or a text value is missing, and also when the stored folder is
// empty, so no path is built from an empty root.
bool PresetPopupCellManager::CalcLibRootPath(Path<char>& path) const {
  GlobalOpt* g = g_opt.object ? g_opt.object->Global() : nullptr;
  Tag* t = g ? g->TagAt(GlobalOpt::TAG_PRESET_PATH) : nullptr;
  Cell* v = t ? t->value.object : nullptr;
  if (!v || !IsKindOfKey(v->CellSKey(), StringCell::SKEY)) return false;
  path.SetString(static_cast<StringCell*>(v)->value);
  return !path.IsEmpty();
}

// An empty subfolder counts as failure, so presets are not placed in the root itself.
bool PresetPopupCellManager::CalcLibDirPath(Path<char>& path) const {
  Path<char> root;
  if (!CalcLibRootPath(root) || subFolder.IsEmpty()) return false;
  JoinOnce(path, root.Text(), subFolder.Text());
  return true;
}

bool PresetPopupCellManager::CalcLibFilePath(Path<char>& path, int i) const {
  // The range includes the two command entries at the end; ChangePopupI keeps those from being
  // loaded as files.
  if (i < 0 || i >= entries.count || !entries.items[i] || entries.items[i]->IsEmpty()) return false;
  Path<char> dir;
  if (!CalcLibDirPath(dir)) return false;
  JoinOnce(path, dir.Text(), entries.items[i]->Text());
  return true;
}

// Without a folder the old entries stay. Three files give five entries: 0 to 2 are the files, 3
// saves, 4 opens the folder. ChangePopupI counts from the end, so the commands must be added last
// and in this order.
void PresetPopupCellManager::PopupRefreshName() {
  Path<char> dir;
  if (!CalcLibDirPath(dir)) return;
  Container<WFILE> files;
  SysIO::ScanFiles(files, dir.Text(), PRESET_MASK, false);
  entries.Reset();
  for (int i = 0; i < files.count; ++i)
    if (files.items[i]) AddEntry(entries, files.items[i]->name);
  AddEntry(entries, PRESET_SAVE_ENTRY);
  AddEntry(entries, PRESET_OPEN_FOLDER_ENTRY);
}

int PresetPopupCellManager::PopupCount() const { return entries.count; }

// Null means the index is outside the list, while an empty entry inside it gives an empty text.
const char* PresetPopupCellManager::PopupName(int i) const {
  if (i < 0 || i >= entries.count) return nullptr;
  return entries.items[i] ? entries.items[i]->Text() : "";
}

void PresetPopupCellManager::ChangePopupI(int i) {
  if (i < 0 || entries.count < 1) return;
  if (i >= entries.count - 1) {
    Path<char> dir;
    if (CalcLibDirPath(dir)) SysIO::OpenFolder(dir);
  } else if (i == entries.count - 2) {
    if (SavePreset()) PopupRefreshName();
  } else {
    LoadPreset(i);
  }
}

// The loop must stop at the terminator, because strchr would find that in the list as well.
bool PresetPopupCellManager::IsPresetName(const char* name) {
  if (!IsEntryName(name)) return false;
  // Characters other systems refuse in file names, so that presets can be shared.
  for (const char* c = name; *c; ++c)
    if (std::strchr(":*?\"<>|", *c)) return false;
  return true;
}

bool PresetPopupCellManager::SavePreset() {
  if (!owner) return false;
  DynamicString<char> proposal;
  owner->PopupIniName(proposal);
  SysIO* io = services ? services : sys.ObjDefer();
  const char* name = io->GetStringDialog(proposal.Text());
  // A cancelled or empty answer ends quietly; only a refused name gets a message.
  if (!name || !name[0]) return false;
  // The dialog's answer may live in a buffer the next dialog reuses.
  DynamicString<char> kept(name);
  if (!IsPresetName(kept.Text())) {
    io->MessageError(ENTRY_NAME_REFUSED, ENTRY_NAME_RULE);
    return false;
  }
  return SavePresetAs(kept.Text());
}

bool PresetPopupCellManager::SavePresetAs(const char* name) {
  // The name is checked here too, so that a call that bypasses the dialog keeps the same rule.
  if (!owner || !IsPresetName(name)) return false;
  Path<char> dir;
  if (!CalcLibDirPath(dir)) return false;
  Path<char> file;
  DynamicString<char> leaf(name);
  leaf.AddString(PRESET_EXTENSION);
  JoinOnce(file, dir.Text(), leaf.Text());
  Container<Chunk> list;
  Chunk* c = new Chunk(owner->CellSKey(), CELL_DATA_VERSION, 0, 0);
  // The list takes the chunk before Export runs, so the early returns below need no cleanup; c
  // stays usable for the writer.
  list.AddOwned(c, 1);
  MemBlockWriter w(c->data);
  if (!owner->Export(w)) return false;
  HddGate gate{DynamicString<char>(file.Text())};
  // Reached only after a complete export, so a failed one does not save a partial preset.
  if (!gate.SaveChunks(list)) return false;
  PopupRefreshName();
  return true;
}

bool PresetPopupCellManager::LoadPreset(int i) {
  if (!owner) return false;
  Path<char> file;
  if (!CalcLibFilePath(file, i)) return false;
  HddGate gate{DynamicString<char>(file.Text())};
  Container<Chunk> list;
  // Exactly one chunk is accepted, which is what SavePresetAs writes.
  if (!gate.LoadChunks(list) || list.count != 1 || !list.items[0]) return false;
  MemBlockReader r(list.items[0]->data);
  // Import gets the version stored with the chunk, not the current one, so it can tell which
  // layout it reads.
  if (!owner->Import(r, list.items[0]->version.GetDouble())) return false;
  owner->DirtyRecur();
  return true;
}

int PresetPopupCount(PresetPopupCellManager* m) {
  if (!m) return 0;
  // The list is rebuilt on every count, so indexes from an earlier count may name other files.
  m->PopupRefreshName();
  return m->PopupCount();
}

const char* PresetPopupName(const PresetPopupCellManager* m, int i) { return m ? m->PopupName(i) : nullptr; }
