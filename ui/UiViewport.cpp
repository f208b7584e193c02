/*
 * Renders a scene mesh into an off-screen target and shows the result as a textured rectangle in
 * the box. Refresh rebuilds the rectangles, sizes the target and viewport to the box and then
 * notifies the receiver. Draw fills the target through the root's second draw context, by way of
 * DrawScene and DrawLabels, and queues background, picture and frame in the first. Overlay edges
 * are emptied once drawn, while labels stay in their list.
 */
#include "ui/UiViewport.h"

#include "cells/Tag.h"
#include "math/IntSat.h"
#include "ui/UiRoot.h"
#include "ui/gx/FontGx.h"

UiViewport::UiViewport() : UiBox() {
  for (SObject<MeshGx>* m :
       {&backMesh, &pictureMesh, &selectionMesh, &labelTextMesh, &labelBackMesh, &overlayMesh, &sceneMesh})
    MakeMesh(*m);
  pictureMaterial.object = MaterialGx::MakeNew();
  camera.object = CameraGx::MakeNew();
  viewport.object = ViewportGx::MakeNew();
  target.object = RenderTargetGx::MakeNew();
  selected = false;
  camera.object->SetOrthoLookAt(Vec3<float>(1, 1, 0.5f), Vec3<float>(0, 0, 0), Vec3<float>(0, 1, 0), 0.1f, 50.0f,
                                1.0f, 1.0f);
}

UiViewport::~UiViewport() {
  // The meshes borrow the picture material, which borrows the target's texture.
  for (SObject<MeshGx>* m :
       {&backMesh, &pictureMesh, &selectionMesh, &labelTextMesh, &labelBackMesh, &overlayMesh, &sceneMesh})
    m->ResetObj();
  pictureMaterial.ResetObj();
  target.ResetObj();
  camera.ResetObj();
  viewport.ResetObj();
  refreshMsg.ResetObj();
  refreshReceiver = static_cast<const Cell*>(nullptr);
}

KELBO_CELL_KEYS_DEF(UiViewport, UiBox)

void UiViewport::Refresh() {
  if (!dirty) return;
  const BBox2D<float>& b = Box();
  FillRectMesh(*backMesh.object, b, BACK_COLOUR);
  const float x0 = b.min.x, y0 = b.min.y, x1 = b.max.x, y1 = b.max.y;
  const uint32_t w = 0xffffffff;
  const s_GxVert_PosColUV picture[6] = {{x0, y0, 0, w, 0, 0}, {x1, y0, 0, w, 1, 0}, {x1, y1, 0, w, 1, 1},
                                        {x0, y0, 0, w, 0, 0}, {x1, y1, 0, w, 1, 1}, {x0, y1, 0, w, 0, 1}};
  pictureMesh.object->SetTriangles(picture, 6);
  // Target and viewport take the truncated box size, so a box 320.8 wide gets 320 pixels.
  const int width = TruncToIntSat(double(x1) - double(x0));
  const int height = TruncToIntSat(double(y1) - double(y0));
  RenderTargetGx& t = *target.object;
  if (t.IsInitialized()) {
    t.Resize(width, height);
  } else {
    t.Init(width, height, true);
  }
  // A failed resize drops the texture: the material must not keep the old one.
  pictureMaterial.object->texture = t.GetTextureM();
  pictureMesh.object->material = pictureMaterial.object;
  // The viewport is relative to the target, not to the root, so it starts at 0 wherever the box
  // lies.
  viewport.object->left = 0;
  viewport.object->top = 0;
  viewport.object->right = width;
  viewport.object->bottom = height;
  // Sent after the target and viewport have their new size, so a receiver that reads them sees the
  // current one.
  if (refreshMsg.object)
    if (Cell* r = refreshReceiver.Obj()) r->Processing(*refreshMsg.object);
  if (selected) {
    DynamicArray<s_GxVert_PosCol> frame;
    BBox2D<float> inner = b;
    // Drawn one pixel inside the box, so the frame stays within its edges.
    inner.min = Vec2<float>(x0 + 1, y0 + 1);
    inner.max = Vec2<float>(x1 - 1, y1 - 1);
    AddRectToVertices(frame, inner, SELECTION_COLOUR, 8);
    selectionMesh.object->SetEdges(frame.items, frame.count);
  } else {
    // Without this the frame of an earlier selection would stay in the mesh.
    selectionMesh.object->ResetEdges();
  }
  UiBox::Refresh();
}

void UiViewport::DrawScene(DrawGx& d2) {
  SSlave<RenderTargetGx> t;
  t = target.object;
  const bool hasOverlay = overlay.count > 0;
  if (hasOverlay) overlayMesh.object->SetEdges(overlay.items, overlay.count);
  // The target has to be set before the clear, which would otherwise go to whatever target the
  // context had.
  d2.SetTarget(t);
  d2.ClearTarget(true, true, false);
  d2.ResetList();
  d2.fillMode = 2;
  d2.EnableDepthTest(true);
  d2.AddToList(sceneMesh.object, 3);
  // The order of these calls matters: the scene joins the list with the depth test on, the overlay
  // after it with the test off.
  d2.EnableDepthTest(false);
  if (hasOverlay) {
    overlayMesh.object->SetEdges(overlay.items, overlay.count);
    d2.AddToList(overlayMesh.object, 3);
    overlay.Reset();
  }
  d2.DrawToScreen(*viewport.object, camera.object);
}

void UiViewport::DrawLabels(DrawGx& d2, FontGx* font) {
  d2.ResetList();
  DynamicArray<s_GxVert_PosCol> backs;
  ec_LRC left;
  left.IntM() = 0;
  ec_DUC top;
  top.IntM() = 1;
  // font->verts gathers the glyphs of all labels, so it is emptied once before the loop and handed
  // to the mesh once after it.
  if (font) font->verts.Reset();
  for (int i = 0; i < labels.count; ++i) {
    const s_TextData& l = *labels.items[i];
    if (!font) continue;
    const int x = TruncToIntSat(l.x), y = TruncToIntSat(l.y);
    font->Draw(x, font->lineHeight + y, x + 1000, y, LABEL_COLOUR, l.text.Text(), left, top, 0.5f);
    int tw = 0, th = 0;
    font->GetTextExtent(l.text.Text(), &tw, &th, -1);
    // The backing fits the measured text: a label at 10, 20 measuring 50 by 16 gets a rectangle
    // reaching to 60, 36.
    const float bx0 = float(l.x), by0 = float(l.y), bx1 = float(l.x + tw), by1 = float(l.y + th);
    const uint32_t c = LABEL_BACK_COLOUR;
    const s_GxVert_PosCol quad[6] = {{bx0, by0, 0, c}, {bx1, by0, 0, c}, {bx1, by1, 0, c},
                                     {bx0, by0, 0, c}, {bx1, by1, 0, c}, {bx0, by1, 0, c}};
    for (const s_GxVert_PosCol& v : quad) backs.Add(v, 12);
  }
  if (font && font->verts.count > 0) {
    labelTextMesh.object->SetTriangles(font->verts.items, font->verts.count);
    labelTextMesh.object->material = font->material.object;
  } else {
    labelTextMesh.object->ResetTriangles();
  }
  if (backs.count > 0) labelBackMesh.object->SetTriangles(backs.items, backs.count);
  else labelBackMesh.object->ResetTriangles();
  UiRoot* r = RootDefer();
  labelBackMesh.object->material = r ? r->material.object : nullptr;
  // The backing is queued ahead of the text that belongs on top of it.
  d2.AddToList(labelBackMesh.object, 3);
  d2.AddToList(labelTextMesh.object, 3);
  // No camera is passed, unlike for the scene, because label positions are already pixels of the
  // view.
  d2.DrawToScreen(*viewport.object, nullptr);
}

void UiViewport::Draw() {
  UiRoot* r = RootDefer();
  if (!r || !r->draw.object) return;
  DrawGx& d1 = *r->draw.object;
  // Without a second context the target is left as it is, and the box's own meshes are still
  // queued below.
  if (DrawGx* d2 = r->draw2.object) {
    SSlave<RenderTargetGx> t;
    t = target.object;
    // An empty scene still clears the target, or the picture would go on showing the last one.
    // Labels alone do not count as content, so they are not drawn in that case.
    const bool empty = !sceneMesh.object->HasTriangles() && !sceneMesh.object->HasEdges() && overlay.count == 0;
    if (empty) {
      d2->SetTarget(t);
      d2->ClearTarget(true, true, false);
    } else {
      DrawScene(*d2);
      if (labels.count > 0) DrawLabels(*d2, r->fontRegular.object);
    }
    d1.SetTarget(SSlave<RenderTargetGx>());
  }
  // Queued from back to front: background, picture, selection frame.
  d1.AddToList(backMesh.object, 3);
  d1.AddToList(pictureMesh.object, 3);
  d1.AddToList(selectionMesh.object, 3);
  UiBox::Draw();
}
