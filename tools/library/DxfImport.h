#pragma once
// DXF import: dxflib reads the drawing into a receiver (CdxfBObj) that keeps layers, top-level
// entities and block definitions as flat records; the entities are then built into one document
// object per layer, block references expanded, and written into the host's layers of a new
// object, layer by layer and a batch at a time, so the drawing is never held whole as curves; lines
// and polylines go to the host line by line, in their place among the curves. Every value of the
// file is hostile until checked: a scan of the raw group pairs refuses the lines and drops the
// entities whose counts dxflib would trip over before dxflib sees them.

#include <cstdint>
#include <initializer_list>
#include <streambuf>
#include <string>
#include <unordered_map>

#include "dl_creationadapter.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Index.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwPol.h"
#include "hostsdk/command.h"
#include "math/CSys.h"

class Elements;
class GObj;
class LwElements;

inline constexpr const char* DXF_IMPORT_FAILED = "DXF import failed!";
inline constexpr const char* DXF_IMPORT_TITLE = "DXF Import";
// Expansion of block references stops at this depth; past this many points and expansions the
// import fails.
inline constexpr int kDxfInsertDepth = 64;
inline constexpr long long kDxfPointBudget = 10000000;

struct DxfLyr {
  std::string name;  // exactly as read
  int32_t sketchColour = -1;
};

class CdxfBObj;
struct DxfBuild;

// One entity as read, a flat record: its numbers lie in the receiver's store `nums` from `first`
// on, its frame (-1: none) in the receiver's `frames`. A million lines are a million of these and
// their numbers, not a million heap objects.
//   LINES: `count` vertices (x, y, z), built as a chain of straight lines (a LINE has two);
//   SPLINE: `count` control points (x, y, z, w); ARC: the radius and the two angles in radians;
//   CIRCLE: the radius; ELLIPSE: the two semi-axes; FACE: `count` corners; POLYFACE: `count`
//   vertices, its face records in the receiver's `polyfaces` at `list` (-1: none); INSERT: its
//   block at `list`, the first of its name (-1: none), found from the name, which lies in the
//   receiver's `names` (from `first`, `count` characters) until the read is finished.
// A curve whose values are unusable keeps a count of 0 and builds nothing.
struct DxfEntity {
  enum Kind : uint8_t { LINES, SPLINE, ARC, CIRCLE, ELLIPSE, FACE, POLYFACE, INSERT };
  uint8_t kind = LINES;
  bool closed = false;
  uint8_t degree = 1;
  // A value of the file that is not finite left the curve without segments.
  bool unfit = false;
  int32_t layerIndex = 0;
  int32_t frame = -1;
  int32_t list = -1;
  int32_t count = 0;
  int32_t first = 0;

  bool IsCurve() const { return kind <= ELLIPSE; }
  bool IsFace() const { return kind == FACE || kind == POLYFACE; }

  // Builds into the object of layerIndex; stack holds the enclosing inserts' frames, outermost
  // first (an insert copies it before adding its own). False when the point budget ran out
  // (nothing more should be built).
  bool Build(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const;
  // The curve's segments, made from its numbers.
  void MakeSegs(const CdxfBObj& read, Container<NurbsSegment<double>>& out) const;

 private:
  // The control points the curve gives (a closing line included); 0 when it builds nothing.
  long long CurvePoints(const CdxfBObj& read) const;
  bool BuildCurve(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const;
  // A chain of lines written straight to the host, line by line, as the curve of those lines
  // would be: the same points in the same order, the same polygon and tags.
  bool WriteLines(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const;
  bool BuildFace(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const;
  bool BuildInsert(DxfBuild& b, const DynamicArray<const CSys<double>*>& stack, int colour) const;
};

struct DxfBlock {
  std::string name;
  DynamicArray<DxfEntity> entities;
};

// What Build needs besides the entity: the object of `layer` (null: only count the points and
// mark the layers reached), the receiver, the blocks being expanded on the current chain, and the
// points made so far. When building, only the entities of `layer` are built, and of those only
// the faces or only the curves.
struct DxfBuild {
  GObj* obj = nullptr;
  const CdxfBObj* read = nullptr;
  DynamicArray<int> chain;
  long long points = 0;
  // Curve and face entities reached, expansions included.
  long long reached = 0;
  long long budget = kDxfPointBudget;
  // Entities left out while building: a value not finite or past BUILD_MAX_COORD in world space.
  long long unfit = 0;
  int layer = -1;
  bool faces = false;
  // Counting: marks[j] is set for each layer j reached, j added to touched the first time.
  DynamicArray<uint8_t>* marks = nullptr;
  DynamicArray<int>* touched = nullptr;
  // When set, chains of lines go to this store's host as they are built, after the curves obj
  // holds: a polyline of a million vertices is never a million segments. Its room, kept from
  // chain to chain: the point ids, a short chain's points in world space, and the three tag texts
  // of the last chain, which a chain of as many segments (textSegs; -1: none yet) writes again
  // without making them.
  LwElements* out = nullptr;
  DynamicArray<st_GCoreVertex*> ids;
  DynamicArray<Vec3<double>> at;
  LWChunkString texts[3];
  long long textSegs = -1;
};

// The scan of the raw text before dxflib, which reads the group pairs as dxflib does (a record
// starts at code 0 or 9, codes read as dxflib's integers, kinds compared as dxflib compares
// them). It refuses the file when a line is 1024 bytes or longer. An entity whose count cannot
// be trusted is dropped: those dxflib sizes an array from (LWPOLYLINE 90, SPLINE 72 to 74,
// LEADER 76) when negative, not a number or above the number of group pairs; the counts of
// hatches and polyline meshes, and a spline's degree, when above both that number and 2^20. An
// entity the import builds is left out when one of its real values is not finite. It also collects each polyface mesh's face records (groups 71 to 74 of its face vertices), which
// dxflib does not pass on.
class DxfGroupScan {
 public:
  long long pairs = 0;
  // Records, and an estimate of the numbers the receiver keeps of them, for its room.
  long long records = 0;
  long long values = 0;
  // One entry per polyline that dxflib reports with the polyface flag, in file order.
  Container<DynamicArray<int>> polyfaces;
  // The byte offsets of the kind lines of the dropped entities, in file order.
  DynamicArray<long long> drops;
  // Those of the entities left out for a real value written "nan" or "inf", which dxflib would
  // read as 0 (a polyline for any of its vertices).
  DynamicArray<long long> unfit;

  bool Scan(const char* data, size_t size);
  // The bytes with every dropped entity turned into a POINT, which the import ignores.
  void Patch(char* data, size_t size) const;
};

class CdxfBObj : public DL_CreationAdapter, public Index {
 public:
  Container<DxfLyr> layers;
  DynamicArray<DxfEntity> entities;
  Container<DxfBlock> blocks;
  int32_t curBlock = -1;
  // The numbers and frames of every entity, blocks' included, and the names of the inserts.
  DynamicArray<double> nums;
  DynamicArray<CSys<double>> frames;
  std::string names;
  // Set when the store would pass what its indices reach; such a drawing is refused.
  bool full = false;
  // Face records of the polyface meshes, handed over by the scan; taken in order.
  Container<DynamicArray<int>>* polyfaces = nullptr;

  explicit CdxfBObj(Elements&) {}

  // ---- the receiver ----
  void addLayer(const DL_LayerData& data) override;
  void addBlock(const DL_BlockData& data) override;
  void endBlock() override;
  void addLine(const DL_LineData& data) override;
  void addArc(const DL_ArcData& data) override;
  void addCircle(const DL_CircleData& data) override;
  void addEllipse(const DL_EllipseData& data) override;
  void addPolyline(const DL_PolylineData& data) override;
  void addVertex(const DL_VertexData& data) override;
  void addSpline(const DL_SplineData& data) override;
  void addControlPoint(const DL_ControlPointData& data) override;
  void add3dFace(const DL_3dFaceData& data) override;
  void addInsert(const DL_InsertData& data) override;
  void endSequence() override { EndTargets(); }
  // Entities that produce nothing still end the polyline or spline before them, so that stray
  // vertices and control points after them land nowhere.
  void addPoint(const DL_PointData&) override { EndTargets(); }
  void addXLine(const DL_XLineData&) override { EndTargets(); }
  void addRay(const DL_RayData&) override { EndTargets(); }
  void addTrace(const DL_TraceData&) override { EndTargets(); }
  void addSolid(const DL_SolidData&) override { EndTargets(); }
  void addMText(const DL_MTextData&) override { EndTargets(); }
  void addText(const DL_TextData&) override { EndTargets(); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { EndTargets(); }
  void addAttribute(const DL_AttributeData&) override { EndTargets(); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { EndTargets(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { EndTargets(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { EndTargets(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { EndTargets(); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { EndTargets(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { EndTargets(); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { EndTargets(); }
  void addLeader(const DL_LeaderData&) override { EndTargets(); }
  void addHatch(const DL_HatchData&) override { EndTargets(); }
  void addImage(const DL_ImageData&) override { EndTargets(); }

  // ---- after the read ----
  // A file without layers gets layer "0"; inserts find their blocks.
  void FinishRead();
  // First layer of that exact name; 0 when none.
  int CalcLyrIndex(const std::string& name) const;
  // The sketch colour of a DXF colour number; layer >= 0 answers 256 (by layer) with that
  // layer's colour. 13 is by block.
  int CalcSketchColor(int colour, int layer) const;
  // The object coordinate system of the current extrusion, its origin p mapped to world.
  void CalcEntityCS(CSys<double>& cs, Vec3<double>& p);
  // The arbitrary-axis rule of DXF for the normal n; the origin stays.
  static void CalcOCS(CSys<double>& cs, Vec3<double>& n);

 private:
  // The last entity of the current list takes the vertices or control points that follow.
  enum Target { NONE, VERTICES, CONTROL_POINTS };
  Target target = NONE;
  int polyfaceNext = 0;
  // Takes the entities of a full receiver, which are not kept.
  DxfEntity spare;
  std::unordered_map<std::string, int> layerOf;
  std::string lastLayerName;
  int lastLayer = -1;

  DynamicArray<DxfEntity>& CurList();
  // Appends an entity of the kind on the current layer, its numbers to come at the end of nums.
  DxfEntity& Append(DxfEntity::Kind kind);
  int AddFrame(const CSys<double>& cs);
  void AddNums(std::initializer_list<double> values);
  int CurLayer();
  void EndTargets() { target = NONE; }
};

// dxflib reads through a stream; this one reads bytes where they lie, without a copy.
class DxfBytesBuf : public std::streambuf {
 public:
  DxfBytesBuf(const char* data, size_t size);

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override;
};

// The import after the file request, on the file's bytes: the scan, dxflib's read and the count,
// then "NEW", the build and the writes through cmd. False when the file is refused, nothing can
// be built (no entity, or inserts of nothing) or the budget runs out, and then the current object
// is untouched; or when the host refuses an edit, and then what was written before stays. budget: points and block expansions. dropped (when given) receives the
// number of entities the scan dropped, unfit (when given) the number left out for a value that is
// not finite or lies past BUILD_MAX_COORD; the rest of the drawing is built.
bool ImportDxf(const char* data, size_t size, st_LWModCommand& cmd, long long budget = kDxfPointBudget,
               long long* dropped = nullptr, long long* unfit = nullptr);

inline constexpr const char* DXF_IMPORT_LEFT_OUT = "DXF import left entities out!";

// What the DXF import and export commands differ in: the request's kind (HS_FREQ_LOAD or
// HS_FREQ_SAVE) and title, the error box text, and the work on the chosen file.
struct s_DxfCommand {
  int kind;
  const char* title;
  const char* failed;
  bool (*work)(const char* path, st_LWModCommand& cmd);
};

// A DXF command: the options loaded, the file request in the options' DXF folder (which takes the
// folder chosen), the work on the chosen file; the options saved unless the work failed, which
// shows the error box. 1 for a version other than 3, 2 without "File Request 2", else 0.
int RunDxfCommand(int version, HostGlobalFunc global, void* local, const s_DxfCommand& command);

// The "DXF import" command: 1 for a version other than 3, 2 without the file request, else 0.
int Activate_w_DXFimport(int version, HostGlobalFunc global, void* local, void* serverData);
