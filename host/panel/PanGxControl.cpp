/*
 * Shows library shapes as small 3D previews inside a panel window. The constructors fix the
 * preview list, IniTags links each preview to the tag of its library view, and a window message
 * makes RefreshWnd build one viewport per preview. Each viewport carries a refresh message
 * addressed back to the control, which refills all previews from their tags. Tags and viewports
 * are held weakly, so a preview lacking either is passed over until both exist.
 */
#include "host/panel/PanGxControl.h"

#include "cells/ExTag.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/containers/Index.h"
#include "host/panel/PanLayoutControls.h"
#include "tools/library/LibView.h"
#include "tools/library/OldLibFile.h"
#include "tools/library/Shape3D.h"
#include "ui/UiRoot.h"
#include "ui/UiViewport.h"
#include "ui/WndGx.h"

// The preview owns its clone, so the caller's wrapper keeps its own condition.
s_PanGxControlData::s_PanGxControlData(const TagPath& p, const ConditionWrapper& cond) : path(p) {
  if (cond.condition.object) condition.object = cond.condition.object->Clone();
}

s_PanGxControlData::~s_PanGxControlData() { condition.ResetObj(); }

PanGxControl::PanGxControl(int, const TagPath& p, const char*, const ConditionWrapper& cond) {
  AddPreview(p, cond, 1);
}

PanGxControl::PanGxControl(int, const TagPath&, const TagPath& p1, const TagPath& p2, const char*,
                           const ConditionWrapper& c1, const ConditionWrapper& c2) {
  AddPreview(p1, c1, 1);
  AddPreview(p2, c2, 1);
}

PanGxControl::PanGxControl(int, const TagPath&, const TagPath& p1, const TagPath& p2, const TagPath& p3,
                           const char*, const ConditionWrapper& c1, const ConditionWrapper& c2,
                           const ConditionWrapper& c3) {
  AddPreview(p1, c1, 1);
  AddPreview(p2, c2, 1);
  AddPreview(p3, c3, 1);
}

PanGxControl::~PanGxControl() {
  // Must precede the reset: the tag links needed for unregistering are stored in the previews. The
  // connector's destructor later finds its tag already released.
  ReleaseTags();
  previews.Reset();
}

KELBO_PAN_CONTROL_KEYS_DEF(PanGxControl)

void PanGxControl::AddPreview(const TagPath& p, const ConditionWrapper& cond, int step) {
  previews.AddOwned(new s_PanGxControlData(p, cond), step);
}

// A path that does not resolve leaves its preview's link as it was. Entries are added to the tags
// without dropping earlier ones, so ReleaseTags belongs between two runs.
void PanGxControl::IniTags(HCell& root) {
  SSlave<HCell> node;
  Index index;
  if (root.EvalTagPath(node, index, path, -1) && node.Obj())
    if (Tag* t = node->TagAt(index.value)) connector.Set(*t);
  for (int i = 0; i < previews.count; ++i) {
    s_PanGxControlData& d = *previews.items[i];
    SSlave<HCell> n;
    Index at;
    if (!root.EvalTagPath(n, at, d.path, -1) || !n.Obj()) continue;
    Tag* t = n->TagAt(at.value);
    if (!t) continue;
    d.tagLink = static_cast<const BTag*>(t);
    // Registered once for each preview, besides the connector's own entry; ReleaseTags unregisters
    // in the same pattern.
    RegisterControlInTag(*t, *this);
  }
}

void PanGxControl::ReleaseTags() {
  connector.Release();
  for (int i = 0; i < previews.count; ++i) {
    s_PanGxControlData& d = *previews.items[i];
    if (BTag* t = d.tagLink.Obj()) UnregisterControlFromTag(*t, *this);
    d.tagLink = static_cast<const BTag*>(nullptr);
  }
}

// Rebuilds the previews from paths and cloned conditions only. Tag and view links start empty, so
// the copy shows nothing until it is linked and laid out. Another kind of cell is ignored.
void PanGxControl::Copy(const Cell& other) {
  const PanGxControl* o = dynamic_cast<const PanGxControl*>(&other);
  if (!o || o == this) return;
  previews.Reset();
  for (int i = 0; i < o->previews.count; ++i) {
    const s_PanGxControlData& d = *o->previews.items[i];
    ConditionWrapper cond;
    if (d.condition.object) cond.condition.object = d.condition.object->Clone();
    AddPreview(d.path, cond, 3);
  }
}

// Pairs the previews by index up to the shorter list. The base call replaces the condition even
// when other is a different kind of control.
void PanGxControl::CopyTagsLinks(NumPanelControl& other) {
  if (PanGxControl* o = dynamic_cast<PanGxControl*>(&other); o && o != this)
    for (int i = 0; i < previews.count && i < o->previews.count; ++i)
      previews.items[i]->tagLink = o->previews.items[i]->tagLink;
  Dirty();
  NumPanelControl::CopyTagsLinks(other);
}

// Views are marked before the early return, so a view made while the control was already dirty is
// still redrawn. The panel is told only on the change from clean to dirty.
void PanGxControl::Dirty() {
  for (int i = 0; i < previews.count; ++i)
    if (UiViewport* v = previews.items[i]->viewLink.Obj()) v->Dirty();
  if (dirty) return;
  dirty = true;
  if (NumPanel* p = panel.Obj()) p->Dirty();
}

// Keys are compared exactly, so a cell of a derived class is not recognised. The const_cast is
// needed because laying out changes the window that arrives as the message.
SSlave<Cell> PanGxControl::Processing(const Cell& message) {
  const unsigned long long key = message.CellSKey();
  if (key == PanGxControl_RefreshMesh::SKEY) RefreshMesh();
  else if (key == WndGx::SKEY) RefreshWnd(const_cast<WndGx&>(static_cast<const WndGx&>(message)));
  return SSlave<Cell>();
}

UiViewport* PanGxControl::NewView(int preview) {
  UiViewport* v = new UiViewport();
  v->refreshMsg.object = new PanGxControl_RefreshMesh();
  v->refreshReceiver = static_cast<const Cell*>(this);
  // Only a weak link; the caller puts the returned view into the window's box tree.
  previews.items[preview]->viewLink = v;
  return v;
}

void PanGxControl::RefreshWnd(WndGx& window) {
  UiRoot* root = window.UiRootM();
  if (!root) return;
  while (root->children.count > 0) root->DisconnectChild(root->children.items[0]);
  // Counted after the root is emptied, so an unsupported count leaves a blank window rather than
  // the old views.
  const int n = previews.count;
  if (n < 1 || n > 3) return;
  UiBox* row = new UiBox(1, e_UiBoxSize(0));
  root->ConnectAdd(row);
  row->ConnectAdd(NewView(0));
  if (n == 2) {
    row->ConnectAdd(NewView(1));
  } else if (n == 3) {
    // Three previews: the first stands beside a nested box that holds the other two.
    UiBox* column = new UiBox(0, e_UiBoxSize(0));
    row->ConnectAdd(column);
    column->ConnectAdd(NewView(1));
    column->ConnectAdd(NewView(2));
  }
}

// The offset sets only the viewing direction; the scale comes from orthoWidth. The up vector must
// not run parallel to the offset. Type 9 depends on the sub-type, and any value but 0 or 1,
// including the -1 passed for a shape that is no Shape3D, looks along z. Types outside 0 to 9
// share the view of type 2.
void PanGxControl::CameraPlacement(int type, int subType, Vec3<float>& offset, Vec3<float>& up) {
  const Vec3<float> yUp(0, 1, 0), zUp(0, 0, 1);
  if (type == 0 || type == 1) offset = Vec3<float>(0, 0, 1), up = yUp;
  else if (type == 2) offset = Vec3<float>(1, 0.75f, 1), up = zUp;
  else if (type >= 3 && type <= 6) offset = Vec3<float>(-0.2f, 0.2f, 1), up = yUp;
  else if (type == 7) offset = Vec3<float>(1, -0.75f, 1), up = zUp;
  else if (type == 8) offset = Vec3<float>(-0.6f, 0.4f, 1), up = yUp;
  else if (type == 9 && subType == 1) offset = Vec3<float>(-0.3f, 0.5f, 0.8f), up = yUp;
  else if (type == 9 && subType == 0) offset = Vec3<float>(0.3f, -0.8f, 0.5f), up = zUp;
  // Straight down z: z itself cannot be up.
  else if (type == 9) offset = Vec3<float>(0, 0, 1), up = yUp;
  else offset = Vec3<float>(1, 0.75f, 1), up = zUp;
}

// The value is a zero-based preview index: 1 selects the second preview. A negative value, or one
// past the last preview, selects none.
void PanGxControl::RefreshMesh() {
  int highlighted = -1;
  bool hasHighlight = false;
  if (connector.IsInherited<IntCell>()) {
    hasHighlight = true;
    highlighted = static_cast<IntCell*>(connector.DataCell())->value;
  }
  for (int i = 0; i < previews.count; ++i) RefreshPreview(i, hasHighlight ? highlighted : -1);
}

void PanGxControl::RefreshPreview(int i, int highlighted) {
  s_PanGxControlData& d = *previews.items[i];
  BTag* tag = d.tagLink.Obj();
  UiViewport* view = d.viewLink.Obj();
  if (!tag || !view) return;
  // Clearing comes before the checks below, so a preview whose library view or shape is missing
  // turns blank instead of keeping the former shape.
  view->Dirty();
  MeshGx& mesh = *view->sceneMesh.object;
  mesh.ResetEdges();
  mesh.ResetTriangles();
  view->selected = highlighted >= 0 && i == highlighted;

  Tag* data = tag->IsExTag() ? static_cast<ExTag*>(tag)->target.Obj() : static_cast<Tag*>(tag);
  Cell* value = data ? data->value.object : nullptr;
  if (!value || !IsKindOfKey(value->CellSKey(), LibView::SKEY)) return;
  LibView& lib = *static_cast<LibView*>(value);
  const LibOpt* ref = lib.LOptP();
  if (!ref || !ref->IsFile()) return;
  Shape* shape = lib.ShapeDeferMP();
  if (!shape) return;

  BBox<double> box;
  // Starts the box inverted so that drawing can grow it; the test further down relies on this to
  // detect a shape that drew nothing.
  box.SetAccumStart();
  shape->DrawGx(box, d.elements);
  BBubble<double> sphere;
  sphere.SetBox(box, 6);
  // The sink is kept between refreshes, so the previous triangles and edges go before RenderMesh
  // makes new ones.
  d.elements.triangles.Reset();
  d.elements.edges.Reset();
  d.elements.RenderMesh();

  // The preview's own condition decides here, not IsEnabled. A condition without a panel counts as
  // false. A hidden preview gets no geometry, yet its camera is still aimed.
  const bool shown = !d.condition.object || (panel.Obj() && d.condition.object->Condition(*panel.Obj()));
  if (shown) {
    if (d.elements.triangles.count > 0) mesh.SetTriangles(d.elements.triangles.items, d.elements.triangles.count);
    if (d.elements.edges.count > 0) mesh.SetEdges(d.elements.edges.items, d.elements.edges.count);
  }

  // A shape that wrote nothing leaves the box inverted: no sphere to aim at.
  if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z)) return;
  const Shape3D* solid = dynamic_cast<const Shape3D*>(shape);
  Vec3<float> offset, up;
  CameraPlacement(int(shape->identifier.type), solid ? solid->partKind : -1, offset, up);
  // For a sphere centred at (10, 0, 5) with radius 4 and type 0, the target is (10, 0, 5), the
  // width and height are 8 and the eye is (10, 0, 6).
  CameraGx& cam = *view->camera.object;
  cam.target = Vec3<float>(float(sphere.centre.x), float(sphere.centre.y), float(sphere.centre.z));
  // The camera maps half the width to each edge: the diameter shows the whole sphere.
  cam.orthoWidth = cam.orthoHeight = float(2 * sphere.radius);
  cam.up = up;
  // Built on the target, which must be set by now; Refresh follows once all the fields are in
  // place.
  cam.eye = cam.target + offset;
  cam.Refresh();
}
