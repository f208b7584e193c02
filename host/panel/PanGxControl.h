#pragma once
// The preview control of a numeric panel: one to three small 3D views of library shapes, laid out
// in a window of the drawn interface. Each preview follows a library view found by a tag path;
// the control writes the chosen shape into a preview element sink, hands the triangles and edges
// to its view box and aims the view's camera at the shape.

#include "cells/TagPath.h"
#include "foundation/containers/Container.h"
#include "host/panel/NumPanelControl.h"
#include "ui/gx/GxElements.h"

class BTag;
class Shape;
class UiViewport;
class WndGx;

// One preview.
struct s_PanGxControlData {
  TagPath path;  // from the panel root to the library view shown
  SObject<ConditionBase> condition;  // empty: always filled
  SSlave<BTag> tagLink;
  SSlave<UiViewport> viewLink;
  GxElements elements;

  s_PanGxControlData(const TagPath& path, const ConditionWrapper& cond);
  s_PanGxControlData(const s_PanGxControlData&) = delete;
  s_PanGxControlData& operator=(const s_PanGxControlData&) = delete;
  ~s_PanGxControlData();
};

class PanGxControl : public LwControl {
 public:
  static constexpr unsigned long long SKEY = 0xbfe62160a7d0da2cull;  // "PanGxControl"

  ControlBTagConnector connector{*this};  // an integer here highlights the preview of that index
  Container<s_PanGxControlData> previews;

  PanGxControl(int id, const TagPath& path, const char* label, const ConditionWrapper& cond);
  PanGxControl(int id, const TagPath& own, const TagPath& p1, const TagPath& p2, const char* label,
               const ConditionWrapper& c1, const ConditionWrapper& c2);
  PanGxControl(int id, const TagPath& own, const TagPath& p1, const TagPath& p2, const TagPath& p3,
               const char* label, const ConditionWrapper& c1, const ConditionWrapper& c2,
               const ConditionWrapper& c3);
  ~PanGxControl() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  void IniTags(HCell& root) override;
  void ReleaseTags() override;
  void Copy(const Cell& other) override;
  void CopyTagsLinks(NumPanelControl& other) override;
  void Dirty() override;
  // A refresh message refills the views; a window lays them out in its root.
  SSlave<Cell> Processing(const Cell& message) override;

  // One view box per preview for 1 to 3 previews, none for any other count.
  void RefreshWnd(WndGx& window);
  void RefreshMesh();

  // The eye offset and up vector for a shape of that library type and sub-type.
  static void CameraPlacement(int type, int subType, Vec3<float>& offset, Vec3<float>& up);

 private:
  void AddPreview(const TagPath& path, const ConditionWrapper& cond, int step);
  UiViewport* NewView(int preview);
  void RefreshPreview(int i, int highlighted);
};
