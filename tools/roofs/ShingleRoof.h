#pragma once
// ShingleRoof: the parametric object that lays shingles over roof meshes. It owns a shingle preset
// whose tool list names the shingle shapes, and keeps one loaded shape per list entry.

#include "document/ParamObj.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"

class Polys;
class RoofShapes;
class RoofStatistic;
class ShinglesPreset;

// The most input polygons a build takes on.
constexpr int MAX_SHINGLE_ROOF_POLYGONS = 4096;

class ShingleRoof : public _ParamObj {
 public:
  ShinglesPreset* shinglePreset;  // owned; the same object as preset

  explicit ShingleRoof(Elements& store);
  ShingleRoof(Elements& store, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* ownerTool);
  ~ShingleRoof() override;

  // Appends the file, refusing one already listed, and rebuilds the list shapes.
  bool AddListFile(WFILE& file, e_LibType type) override;
  // The selected entry becomes the file (refused when already listed) and its shape is reloaded.
  bool ReplaceListFile(WFILE& file, e_LibType type) override;
  // Deletes the selected entry, moves the selection back by one and rebuilds the list shapes.
  bool RemoveListFile() override;

  // Takes over the preset library's current preset (ImportPreset); a preset naming a shape the
  // library lacks is named in the damaged file's error box (a shape that does not read names
  // itself as it loads).
  void ImportPresetChecked();
  // Every shape the preset names read: otherwise a build would lay some parts and leave others
  // out. An entry without a file names none.
  bool ListShapesRead() const;

  // Appends to out the shingles of every volume of the object, each volume one roof mesh whose
  // polygons sloped against frame's K get slope shingles. Nothing, and stat untouched, when the
  // input holds more than MAX_SHINGLE_ROOF_POLYGONS polygons.
  void BuildShingles(Polys& out, const CSys<double>& frame, ShinglesPreset& preset, RoofShapes& shapes, double tol,
                     RoofStatistic* stat);
};

// The first edge number listed at point a that is also listed at point b; -1 when none.
int FindEdg_Points(Container<DynamicArray<int>>& pointEdges, int a, int b);
