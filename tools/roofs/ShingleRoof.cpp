#include "tools/roofs/ShingleRoof.h"

#include "tools/library/OldLibFile.h"
#include "tools/roofs/ShinglesPreset.h"

ShingleRoof::ShingleRoof(Elements& store) : _ParamObj(store), shinglePreset(new ShinglesPreset()) {
  preset = shinglePreset;
}

ShingleRoof::ShingleRoof(Elements& store, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* ownerTool)
    : _ParamObj(store, presetLib, shapeLib, ownerTool), shinglePreset(new ShinglesPreset()) {
  preset = shinglePreset;
}

ShingleRoof::~ShingleRoof() {
  preset = nullptr;
  delete shinglePreset;
  shapes.Reset();
}

bool ShingleRoof::AddListFile(WFILE& file, e_LibType type) {
  if (!shinglePreset->_AddListFile_unsafe(file, type, true)) return false;
  ReAllocListShapes();
  return true;
}

bool ShingleRoof::ReplaceListFile(WFILE& file, e_LibType type) {
  const int s = shinglePreset->Selected();
  if (s < 0 || s >= shinglePreset->toolList.count) return false;
  if (!shinglePreset->_ReplaceListFile_unsafe(file, type, true)) return false;
  ReplaceListShape(s);
  return true;
}

bool ShingleRoof::RemoveListFile() {
  const int s = shinglePreset->Selected();
  if (s < 0 || s >= shinglePreset->toolList.count) return false;
  DynamicArray<int> gone;
  gone.Add(s, 1);
  shinglePreset->toolList.Delete(gone);
  shinglePreset->selected.value.value = s - 1;
  ReAllocListShapes();
  return true;
}

int FindEdg_Points(Container<DynamicArray<int>>& pointEdges, int a, int b) {
  if (a < 0 || b < 0 || a >= pointEdges.count || b >= pointEdges.count) return -1;
  const DynamicArray<int>* la = pointEdges.items[a];
  const DynamicArray<int>* lb = pointEdges.items[b];
  if (!la || !lb) return -1;
  for (int i = 0; i < la->count; ++i)
    for (int j = 0; j < lb->count; ++j)
      if (la->items[i] == lb->items[j]) return la->items[i];
  return -1;
}
