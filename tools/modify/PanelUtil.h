#pragma once
// What the panel-driven modify utilities share: a utility holding an input tool ("VecT", or
// "AngT" for the angle input) and a numeric panel ("Pan"), the panel's roots, the "Node" and
// "Mesh" buttons on the options' "UtilMode", the clone buttons of move and rotate, and the steps
// of an edit of one scene node: its edit buffer opened for a utility, the mesh written back
// polygons first, the clone nodes refreshed and given their frames, and the once-per-choice box
// for a node whose mesh cannot be edited. No server of this host drives a utility.

#include "cells/TagPath.h"
#include "document/Util.h"
#include "host/panel/NumPanel.h"
#include "math/CSys.h"

class But;
class CsCloned;
class GObj;
class Polys;
class Tag;

inline constexpr const char* UTIL_MESH_ERROR_TITLE = "Mesh is not editable!";
inline constexpr const char* UTIL_MESH_ERROR_TEXT = "Mesh mode works only with Editable Mesh or Kelbo Objects!";

// One member's transform: of a mesh in the node's coordinates, and of the node's frame applied k
// times (k from 1).
class UtilEdit {
 public:
  virtual ~UtilEdit() = default;
  virtual void Mesh(Polys& mesh) const = 0;
  virtual CSys<double> Node(const CSys<double>& cs, int k) const = 0;
};

class PanelUtil : public Util {
 public:
  enum { TAG_SET_SUGGEST = 0, TAG_TOOL = 1, TAG_PAN = 2 };
  // The flags of the utility edit of a node's buffer: polygons with their UV maps.
  static constexpr uint32_t EDIT_FLAGS = 20;

  ~PanelUtil() override;
  // "SetSuggest", the tool tag and "Pan", each when missing; nothing with more than two tags.
  void AllocTags() override;
  // The panel's defaults, the tool's, then the suggestion's.
  void DefaultTags() override;
  bool IsTool() const override { return true; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  HCell* PanelM() override;
  // Roots: the utility, its tool, the tool's work plane, the options tree; then the member's
  // static description.
  void IniPanel() override;

  // The options' "UtilMode" as an integer: 0 Node, 1 Mesh.
  int EditMode();
  // The tool's clone child, null without one.
  CsCloned* Clone() const;
  Tag* CloneTag(int i) const;
  int CloneInt(int i) const;

 protected:
  PanelUtil() = default;
  // The member's tool tag and a new tool for it ("VecT", a vector tool, unless the member says
  // otherwise), and its static description.
  virtual const char* ToolTagName() const;
  virtual BTool* NewTool() const;
  virtual NumPanel& StaticPanel() = 0;
  // The flags of the member's utility edit, and its box for a node that is no editable mesh.
  virtual uint32_t EditFlags() const { return EDIT_FLAGS; }
  virtual void ShowMeshError() const;

  // The construction steps after the base: tags, the tool's "Mode" (and, for the cloning members,
  // the clone child enabled), the panel.
  void Build(int toolMode, bool cloning);
  // "Node" and "Mesh" in the tool's first button group.
  void AddModeButtons();
  // "Clone", "-" and "+" in the tool's first button group, kept.
  void AddCloneButtons();
  // While dirty: the base refresh, then "Clone" alone or the two count buttons, by "Cloned".
  void RefreshCloneButtons();
  SSlave<But> cloneBut, plusBut, minusBut;

  // The mesh step: for a node of kind 2 or 4 the buffer's utility edit begins and, when mesh is
  // set, its object is answered (null without one); any other node in Mesh mode shows the box.
  GObj* BeginMeshStep(Wrap& node, bool mesh);
  void EndMeshStep(Wrap& node);
  // The clone list of index made (when missing) and brought to count nodes.
  void SetClones(Wrap& node, int index, int count, Scene& scene);
  // The number of clone nodes of index and the k-th's frame; empty references are skipped.
  int CloneCount(int index) const;
  void GiveCloneCSys(int index, int k, const CSys<double>& cs);

  // The edit that keeps the source: in Mesh mode copies of the mesh, each transformed once more
  // (detached from their sources, or with only their points new), written one after another; the
  // node keeps its frame cs; in Node mode copies clone nodes, clone k taking the frame transformed
  // k times; in Mesh mode none.
  void EditCopies(Wrap& node, int index, Scene& scene, const CSys<double>& cs, int copies, bool detach,
                  const UtilEdit& edit);
  // The edit that replaces the source: in Mesh mode the source polygons (with surfaces, the
  // surfaces too) removed and the transformed mesh written, the node keeping cs; in Node mode the
  // node takes cs transformed. withClones: the clone nodes go.
  void EditInPlace(Wrap& node, int index, Scene& scene, const CSys<double>& cs, bool surfaces, bool detach,
                   bool withClones, const UtilEdit& edit);
};

// The box of a Mesh-mode edit on a node that is no editable mesh: once until a choice begins.
void ShowUtilMeshError();
// The polygons, with their UV maps, then the surfaces into the object's store.
void WriteUtilMesh(GObj& object);
// The source elements of the object's polygons (and, with surfaces, of its surfaces) removed from
// its store in one call.
void RemoveUtilSources(GObj& object, bool surfaces);

// ---- panel descriptions ----
// The work-plane and snapping block, the "Modify" group and the "Edit Mode" choice.
void DescribeModifyUtilHead(NumPanel& panel, s_PanGenHelper& gen);
// Paths: the options' child, a tag of its "Modify", a tag of a tool, a tag of a tool's "Clone".
TagPath UtilOptPath(int tag, const char* name, unsigned long long key);
TagPath UtilModifyPath(int tag, const char* name, unsigned long long key);
TagPath UtilToolPath(const char* tool, unsigned long long toolKey, int tag, const char* name,
                     unsigned long long key);
TagPath UtilClonePath(const char* tool, unsigned long long toolKey, int tag, const char* name);
// "Clone" group: "Clone <ShiftKey>", "Clone Count" and "Clone Mode" of the tool's clone child.
void DescribeUtilCloneGroup(NumPanel& panel, s_PanGenHelper& gen, const char* tool, unsigned long long toolKey);
