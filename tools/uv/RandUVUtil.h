#pragma once
// The random UV utility: the Uv Random tool's change of every connected piece of faces applied to
// the object of a scene node, in the utility's chosen UV map (made when a piece lacks it), the
// faces written anew with their UVs. Its ranges ("Data") are linked both ways with the options'
// "RandUV", so the tool and the utility share their last values.

#include "cells/CellDecl.h"
#include "host/panel/NumPanel.h"
#include "tools/uv/UVUtil.h"

class RandUVUtil : public UVUtil {
 public:
  static constexpr unsigned long long SKEY = 0xaac1305bc1c11cdull;  // "RandUVUtil"
  enum { TAG_DATA = 8, TAG_PAN = 9 };

  RandUVUtil();
  ~RandUVUtil() override;
  KELBO_CELL_KEYS_DECL()
  void Refresh() override;
  // The base's tags, then "Data" and "Pan"; nothing with more than nine tags.
  void AllocTags() override;
  void DefaultTags() override;
  const char* StartNote() const override { return "Random UV"; }
  HCell* PanelM() override;
  // Roots: the utility, the options tree; then the static description.
  void IniPanel() override;
  // No node of its own: empty.
  SSlave<Wrap> ActiveWrap() override;
  // Per piece: the named map (added when missing) changed by four draws, the piece's faces
  // removed and written anew with its maps.
  void ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) override;
  ObjAllocFlag ModifyFlag() override { return OBJ_ALLOC_VOLUMES | OBJ_ALLOC_UV; }

  // "Pan" 9, "Data" 8, else the base's.
  static int StatTagFind1154(const char* name);
};

// "Offset U", "Offset V", "Rotate UV" and "Scale UV" of the utility's "Data".
void DescribeRandUVUtilPanel(NumPanel& panel, s_PanGenHelper& gen);

class LightWavePanel_RandUVUtil : public LwNumPanel {
 public:
  LightWavePanel_RandUVUtil();
  ~LightWavePanel_RandUVUtil() override;
};

// The one static description, built when the library loads.
NumPanel& RandUVUtil_GetNumPanel();
