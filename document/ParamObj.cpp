#include "document/ParamObj.h"

#include <algorithm>

#include "tools/library/BShapeLibrary.h"
#include "tools/library/ParamPreset.h"

PToolBase::~PToolBase() {}

_ParamObj::~_ParamObj() {}

int _ParamObj::EntryCount() const { return preset ? preset->toolList.count : 0; }

void _ParamObj::FollowShapeFile(const Shape& shape) {
  if (!shapeLibrary) return;
  shapeLibrary->ChangeFileIndex_LOCK(shape.identifier.type, shape.identifier.subfolder, shape.identifier.name);
}

Shape* _ParamObj::AllocEntryShape(int entry) {
  const char* root = presetLibrary ? presetLibrary->root.Text() : nullptr;
  return preset->AllocShapeFromList(entry, root ? root : "", store);
}

void _ParamObj::ImportPreset() {
  if (!presetLibrary || !preset) return;
  // The library hands out files of any class, loaded or not; only a parameter preset that holds
  // content can be taken over, or a file that failed to read would empty the object's list.
  auto* current = dynamic_cast<ParamPreset*>(presetLibrary->GetPresetMP());
  if (!current || !current->loaded) return;
  preset->Copy(current);
  ReAllocListShapes();
  if (const Shape* picked = GetSelListShapeP()) FollowShapeFile(*picked);
}

void _ParamObj::SetListIndex(int index) {
  const int n = EntryCount();
  if (n > 0) preset->selected.value.value = index % n;  // C++'s remainder takes index's sign
  if (index >= 0 && index < shapes.count && shapes.items[index]) FollowShapeFile(*shapes.items[index]);
}

Shape* _ParamObj::GetSelListShapeP() {
  if (!preset) return nullptr;
  const int p = preset->Selected();
  if (p < 0 || p >= EntryCount() || p >= shapes.count) return nullptr;
  return shapes.items[p];
}

void _ParamObj::ReAllocListShapes() {
  shapes.Reset();
  for (int j = 0, n = EntryCount(); j < n; ++j) AddListShape(j);
}

void _ParamObj::AddListShape(int entry) {
  const int n = EntryCount();
  // Keeps shape j beside entry j: a shape of no entry would shift the rest.
  if (entry < 0 || entry >= n) return;
  shapes.AddOwned(AllocEntryShape(entry), std::max(1, n));
}

void _ParamObj::ReplaceListShape(int entry) {
  // The shingle kind passes the picked index, -1 when nothing is picked.
  if (entry < 0 || entry >= shapes.count || entry >= EntryCount()) return;
  shapes.Replace(AllocEntryShape(entry), entry);
}
