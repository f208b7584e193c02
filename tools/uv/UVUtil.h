#pragma once
// UVUtil: the base of the UV utilities, which rewrite the UVs of the object a scene node holds.
// It keeps the UV map to write (chosen among the names found in the scene, or typed by the user),
// the material to give the mapped polygons and the one whose polygons are preferred (chosen among
// the scene's materials), all five choices linked both ways with the options' "UtilUV"; it opens
// the node's edit for the derived mapping and closes it, refuses other nodes with a box shown
// once per choice, draws the outlines the mapping leaves and describes the panel block of the
// choices. The two message cells are what that block's buttons send.

#include "cells/CellDecl.h"
#include "document/GObj.h"
#include "document/Util.h"
#include "foundation/containers/Container.h"
#include "math/VectorArray.h"

class BMaterial;
class CsTool;
class NumPanel;
class Tag;
class TagPath;
struct s_PanGenHelper;

inline constexpr const char* UV_UTIL_ERROR_TITLE = "Mesh is not editable!";
inline constexpr const char* UV_UTIL_ERROR_TEXT = "UV mapping works only with Editable Mesh or Kelbo Objects!";
// The name a utility writes when none is chosen.
inline constexpr const char* UV_UTIL_DEFAULT_MAP = "1";

class UVUtil : public Util {
 public:
  static constexpr unsigned long long SKEY = 0x42bfe55d202805d1ull;  // "UVUtil"
  enum {
    TAG_SET_SUGGEST = 0,
    TAG_UV_MAP_POINTER = 1,
    TAG_UV_MAPS = 2,
    TAG_APPLY = 3,
    TAG_ONLY = 4,
    TAG_APPLY_MAT = 5,
    TAG_ONLY_MAT = 6,
    TAG_MATERIALS = 7,
    TAG_COUNT = 8
  };

  // Closed outlines in world coordinates that the last mapping left.
  Container<VectorArray<Vec3<double>, double>> outlines;

  ~UVUtil() override;

  void Refresh() override;
  SSlave<Cell> Processing(const Cell& message) override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();
  // "SetSuggest" when missing, then the seven choices; nothing with more than seven tags.
  void AllocTags() override;
  void DefaultTags() override;
  // The utility's drawing, then every outline closed, in colour 2.
  void Draw(Viewport& viewport, Scene& scene) override;
  // Keeps s and refreshes every list, each followed by the notice of its linked cells.
  void IniScene(SSlave<Scene> s) override;
  // For a node of kind 2 or 4: its edit opened with ModifyFlag, the mapping of the fresh object
  // (the chosen name set to "1" when empty) and the edit closed; any other node gets the box once
  // per choice.
  void Modify(Wrap& node, int index, Scene& s) override;

  // The panel's roots (the utility, its input tool with that tool's work plane when there is one,
  // the options) and its rows from the static description.
  void IniUtilPanel(CsTool* tool, NumPanel& description);

  // Rewrites the object's UVs in the named map and writes it through the object's store.
  virtual void ModifyUV(SSlave<GObj> object, Wrap& node, const char* uvMapName) = 0;
  // The allocation flags the node's edit reads the object with.
  virtual ObjAllocFlag ModifyFlag() = 0;

  // The index of the tag named name, or -1.
  static int StatTagFind1150(const char* name);
  // The block of the choices: "Materials" with "Apply" and its material, "Prefer" and its material
  // in a row (hidden when prefer is false), "Rescan Materials", then "UV Maps" with the map and
  // "Create UV Map".
  static void AddUvMatPanel(NumPanel& panel, s_PanGenHelper& gen, bool prefer);
  // The options' "UtilUV" "UvSize" popup (tag < 0), or its row tag of that name and key.
  static TagPath UvSizePath(int tag, const char* name, unsigned long long key);

  // ---- the list steps ----
  // The non-empty UV-map names of every node's input elements appended, each once, kept sorted.
  void RefreshUvMaps();
  // The chosen name listed when missing; an empty one takes the first listed.
  void RefreshUvMapPointer();
  // The scene's materials, sorted; needs the scene.
  void RescanMaterials();
  // The two chosen materials follow the list: equal names keep (or take) the entry's values,
  // others take the first entry; an empty list empties both.
  void RefreshChosenMaterials();
  // "1" when the chosen name is empty.
  const char* UvMapName() const;

 protected:
  // Util's construction, the tags, and the five choices linked with the options' "UtilUV".
  UVUtil();
  // A switch or material of the choices; null when missing.
  bool Flag(int tag) const;
  BMaterial* Material(int tag) const;
  // The chosen "Apply" material added to the object's store once; -1 when not applying.
  int ApplyMatIndex(GObj& o) const;
  // The mapped polygons replace their elements, as new ones of the applied material when there is one.
  static void RewriteMapped(GObj& o, Polys& polys, const DynamicArray<int>& mapped, int applyMat);
};

// Sent by "Create UV Map": the user names a new UV map.
class UVUtil_NewUvMap : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0xb983091633e9c3aeull;  // "UVUtil_NewUvMap"
  ~UVUtil_NewUvMap() override;
  KELBO_CELL_KEYS_DECL()
};

// Sent by "Rescan Materials": the scene's materials are read again.
class UVUtil_RescanMaterials : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x4de6458626374c86ull;  // "UVUtil_RescanMaterials"
  ~UVUtil_RescanMaterials() override;
  KELBO_CELL_KEYS_DECL()
};
