#pragma once
// Dimension polygons: what every measuring tool leaves in the host's mesh. One 'WDIM' polygon on
// the surface "Dimension" whose points carry the measured geometry (new points at the handles of
// a distance or an angle; the measured faces' own points, three per triangle, for an area or a
// volume) and whose tags carry its kind, its sketch colour and the unit system.

#include <cstdint>

#include "hostsdk/meshedit.h"
#include "math/Vec.h"
#include "tools/framework/LwTool.h"

class AngleTool;
class CSnap;
class HCell;
class LwElements;

inline constexpr const char* DIMENSION_SURFACE = "Dimension";

enum e_DimKind { DIM_DISTANCE, DIM_ANGLE, DIM_AREA, DIM_VOLUME };

// The items of every "dimension unit" choice, null-ended.
extern const char* const kDimensionUnitItems[];
// The options' unit system index, for a panel to show; null without the options tree.
int* DimensionUnitM();
// A panel's unit choice v stored as the unit system index, (v + 13) mod 13, marked changed.
void SetDimensionUnit(int v);

// The COLR text of the next dimension: with random a new draw of the random seam, else the
// options' dimension colour; null for colour -1 or an index the table has no row for.
const char* DimensionColour(bool random);
// The UNIT text: the options' unit system index, "%d" into buf.
void DimensionUnit(char (&buf)[8]);

// Adds the polygon over the ids and, when the host made it, its tags in order: WARE or WVOL
// "true" for an area or volume, then COLR, then UNIT (none for an angle). Null when the edit
// has no state or the host refuses the polygon.
st_GCorePolygon* WriteDimension(st_MeshEditOp* op, e_DimKind kind, st_GCoreVertex* const* ids, int count,
                                bool randomColour = false);
// The same over new points added at the positions, in order (a distance or an angle).
st_GCorePolygon* WriteDimensionAt(st_MeshEditOp* op, e_DimKind kind, const Vec3<double>* positions, int count);

// The read of the tools that snap between handles (distance, angle, line magnet): every element of
// the primary layer (of every layer with "SNAP" and "BG LAYERS" on), then the engine's topology.
// With selectedOnly (the tools that measure faces), the selected elements of the primary layer.
void ReadDimensionStores(LwElements& store, CSnap& snap, st_MeshEditOp* op, bool selectedOnly = false);
// The input tool's "Mode" (tag) set before its option tags are focused.
void SetDimensionInputMode(HCell& tool, int tag, int mode);

// The Angle tool's record: the store, its engine (the scene's current snap while the tool runs)
// and the angle input in its mode 0.
struct st_AngleData : LwToolData {
  LwElements* lwElements;
  CSnap* snap;  // over lwElements
  AngleTool* angleTool;

  st_AngleData();
  // Store, engine, tool: the engine's end reaches no store.
  ~st_AngleData() override;
  BTool* ToolM() override;
  CSnap* SnapM() override { return snap; }
  LwElements* OutStore() override { return lwElements; }
  void ReadStores(st_MeshEditOp* op) override;
  // With "permanent dimension" on, the tool phased, an angle and all three handles: the
  // dimension polygon, first arm end, vertex, second arm end.
  void Compute(st_MeshEditOp* op) override;
  // The arms, and the angle itself only while no polygon shows it.
  void DrawMore(Viewport& viewport) override;
};

// The record of the tools that measure picked faces (area, volume): the store of the faces read,
// their snap engine, which is not the scene's (the end clears its geometry), and whether a press
// waits for the build to pick. No tool reaches the mouse: the press only asks for a build.
struct st_AreaData : LwToolData {
  LwElements* lwElements;
  CSnap* snap;  // over lwElements
  uint8_t pickPending = 0;

  st_AreaData();
  // Store, then engine.
  ~st_AreaData() override;
  LwElements* OutStore() override { return lwElements; }
  GObj* LayerObj() override;
  // The selected elements of the primary layer, then the engine's topology.
  void ReadStores(st_MeshEditOp* op) override;
  // A pending press picks a face; its dimension is written over the triangles of the faces
  // measured. The press is no longer pending afterwards.
  void Compute(st_MeshEditOp* op) override;
  virtual e_DimKind Kind() const { return DIM_AREA; }
};

struct st_VolumeData : st_AreaData {
  e_DimKind Kind() const override { return DIM_VOLUME; }
};
