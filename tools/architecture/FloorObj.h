#pragma once
// FloorObj: the floor or ceiling slab under or over a source object. CalcFloorCurs finds the
// outline (the outer loops of what the source has in one principal plane at its low or high end
// along the plane's third axis); AllocFloor offsets it, fills it with faces or flat NURBS
// surfaces, thickens, reduces, maps and repeats it. The automatic roof takes its footprint from
// CalcFloorCurs too, so that operation is a contract of its own.

#include "cells/TagRows.h"
#include "document/LwGObj.h"
#include "host/panel/NumPanel.h"
#include "math/BBox.h"

class FloorObjOpt;
class ec_FloorMode;
struct st_UV_OPTIONS;

class FloorObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x272215b8bb8cfe5cull;  // "FloorObj"
  enum { TAG_OBJ_PORT_AXIS = 2, TAG_FLOOR = 3, TAG_FREEZE_ERR = 4, TAG_PAN = 5, TAG_COUNT = 6 };
  // Data of this version or older kept an older panel, read and dropped.
  static constexpr double LEGACY_VERSION = 5.5103;
  // The most slabs one build lays: a typed count beyond it would allocate until memory runs out.
  static constexpr int kMaxSlabs = 10000;
  // An offset no larger than this offsets nothing: the curve offset would empty the outline.
  static constexpr double kTinyOffset = 1e-10;

  // Over the own store, with every tag.
  FloorObj();
  // Over a tool's store; the own tags are never made (the tool reads the options).
  explicit FloorObj(Elements& store);
  ~FloorObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  KELBO_TAG_ROWS_LEGACY_DECL()
  ec_Suggest CalcSuggestSelMethod() override;
  bool IsSuggestNecessary() const override { return true; }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override;
  const char* StartNote() const override { return "Create Floor"; }
  HCell* PanelM() override;
  void IniObj() override;
  bool CalcObjCSys(CSys<double>& out) override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return true; }
  void Write() override;
  int CSysOwner() const override { return 1; }
  // "ObjPortAxis" 2, "Floor" 3, "FreezeErr" 4, "Pan" 5, then GObj's names.
  static int StatTagFind(const char* name);

  FloorObjOpt* Floor() const;

  // The outline into target's curve set (target's polygons and curves expected empty; its
  // polygons are left empty). Returns the source's box; an invalid box when the plane's third
  // axis is not principal within tolerance or the source holds nothing. holes, when given,
  // receives the loops inside the outline that bound no face: a courtyard between faces, or a
  // loop drawn inside another when the plane holds no polygon faces.
  static BBox<double> CalcFloorCurs(GObj& target, GObj& source, const ec_FloorMode& mode, const CSys<double>& plane,
                                    double tolerance, Curs* holes = nullptr);
  // The outline into the curve set and the slabs into the polygon set (geometry expected reset).
  // type 0 faces, 1 flat NURBS surfaces, any other the outline only. A non-finite, negative or
  // tiny offset counts as 0; count is held to 1 … kMaxSlabs.
  void AllocFloor(GObj& source, int type, const ec_FloorMode& mode, int reduce, int count, double offset,
                  int mode2D3D, double thickness, double freezeTolerance, double offsetTolerance, double tolerance,
                  const CSys<double>& plane, const char* uvMapName, const st_UV_OPTIONS& uvOptions);
};

// The ground viewport's items: "Right", "Top", "Front", "Left", "Bottom", "Back".
inline constexpr int kPortAxisNames = 6;
const char* portAxisName(int i);

// Describes the floor object's panel: the ground viewport, then the "Floor" group.
void DescribeFloorObjPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_FloorObj : public LwNumPanel {
 public:
  LightWavePanel_FloorObj();
  ~LightWavePanel_FloorObj() override;
};

// The one static description, built when the library loads.
NumPanel& FloorObj_GetNumPanel();
