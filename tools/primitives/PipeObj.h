#pragma once
// PipeObj: the parametric pipe, a square or round section swept along the chain of the chain
// input ("NetT"), as straight pieces, a cubic curve or straight pieces with rounded corners. It
// rebuilds itself from its tags as polygons with UVs through the primitive generator; the pipe
// tool runs the same generator on a temporary primitive object.

#include "host/panel/NumPanel.h"
#include "math/VectorArray.h"
#include "tools/framework/PrimToolObj.h"

class NetTool;
class Tag;
class PipeObjOpt;
class ec_PipePrim;
class ec_PipeShape;
class ec_PolysType;
struct st_UV_OPTIONS;

// The messages of the object's "Close" and "Delete last" buttons.
class PipeObj_Close : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x61d319477cdd8947ull;  // "PipeObj_Close"
  ~PipeObj_Close() override;
  KELBO_CELL_KEYS_DECL()
};

class PipeObj_DeleteLast : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xcb869e74bb205852ull;  // "PipeObj_DeleteLast"
  ~PipeObj_DeleteLast() override;
  KELBO_CELL_KEYS_DECL()
};

class PipeObj : public PrimToolObj {
 public:
  static constexpr unsigned long long SKEY = 0xf8bb1ef28d616edfull;  // "PipeObj"
  enum { TAG_NET_T = 3, TAG_PIPE = 4, TAG_PAN = 5, TAG_COUNT = 6 };

  // Over the own store.
  PipeObj();
  ~PipeObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // "Close" closes the chain, "Delete last" drops its last point; any other message is ignored.
  SSlave<Cell> Processing(const Cell& message) override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  void Draw(Viewport& viewport, Scene& scene) override;
  void IniObj() override;
  void Rebuild() override;
  // "NetT" 3, "Pipe" 4, "Pan" 5, then BoolObj's names.
  static int StatTagFind(const char* name);

  NetTool* NetT() const;
  PipeObjOpt* Data() const;

  // The generator's pipe appended to obj's polygon set, built on a primitive object over obj's
  // store; nothing when the generator refuses (see _PrimObj::AllocPipe).
  static void AllocPipe(GObj& obj, const ec_PolysType& type, const ec_PipeShape& shape, double width, int sides,
                        const ec_PipePrim& railKind, int railDivisions, VectorArray<Vec3<double>, double>& rail,
                        DynamicArray<double>& values, bool closed, int sketchColor, const char* mapName,
                        st_UV_OPTIONS& uv, double tolerance);
  // The rebuild from the tags: the chain in the tool's frame, shifted by "Offset" when "OfsMode"
  // is on, as polygons without sketch colour; false when the chain gives no rail.
  bool AllocPipe();
};

// What the object and the pipe tool share: with the rail kind's tag dirty, it is refreshed and the
// chain's points carry radii (2), weights (1) or nothing (0);
void PipeSetValKind(Tag& mode, NetTool& tool);
// the sideways shift of the options' "OfsMode" and "Offset" (0 when off), ends set for "Handle";
double PipeOffsetOf(const PipeObjOpt* opt, bool& ends);
// the three viewport buttons "Line", "Cur" and "Rnd" on the rail kind's tag.
void AddPipeModeButtons(NetTool& tool, Tag& mode);

// The static panel description of the pipe object; the host binding realises none of it.
class LightWavePanel_PipeObj : public LwNumPanel {
 public:
  LightWavePanel_PipeObj();
  ~LightWavePanel_PipeObj() override;
};

// The one static panel, alive from load to unload.
NumPanel& PipeObj_GetNumPanel();
