// The software draw context: culls entries by their scissor, maps edge vertices to pixels
// through the camera or the pixel-space mapping, and rasterises them into the current target.

#include "ui/gx/DrawGx.h"

#include <algorithm>

#include "ui/gx/CameraGx.h"
#include "ui/gx/RasterizeLine.h"

DrawGx::DrawGx() : thisSM(this) {}
DrawGx::~DrawGx() = default;
DrawGx* DrawGx::MakeNew() { return new SfDrawGx(); }

void DrawGx::PushScissor(const FltBox2& box) {
  FltBox2& b = scissors.AddEmptyM(8);
  b.value = box.value;
  // Set by hand so that the pushed box counts as valid whatever the caller's flag said.
  b.value.valid = true;
}

void DrawGx::PushIntScissor(const FltBox2& box) {
  if (scissors.count == 0) {
    PushScissor(box);
    return;
  }
  const BBox2D<float>& top = scissors.items[scissors.count - 1]->value;
  BBox2D<float> cut;
  for (int c = 0; c < 2; ++c) {
    // A top box spanning 0 to 10 cut with 5 to 20 gives 5 to 10. Cut with 12 to 20 it gives 12 to
    // 10, a negative extent that UpdateScissor later treats as empty.
    cut.min[c] = std::max(box.value.min[c], top.min[c]);
    cut.max[c] = std::min(box.value.max[c], top.max[c]);
  }
  FltBox2& b = scissors.AddEmptyM(8);
  b.value = cut;
  b.value.valid = true;
}

void DrawGx::PopScissor() {
  if (scissors.count > 0) scissors.DeleteLast();
}

void DrawGx::ResetScissor() { scissors.Reset(); }

void DrawGx::SetDefaultTarget(SSlave<RenderTargetGx> t) { defaultTarget = t; }

SfDrawGx::SfDrawGx() = default;
SfDrawGx::~SfDrawGx() = default;

// Shared by both AddToList forms. The top scissor and the depth flag are copied into the entry
// now, so later pushes, pops and flag changes do not touch entries already listed. A null mesh, or
// one with neither triangles nor edges, adds nothing and yields null.
SfDrawGx::s_RenderMesh* SfDrawGx::AddEntry(MeshGx* mesh, int growStep) {
  if (!mesh || (!mesh->HasTriangles() && !mesh->HasEdges())) return nullptr;
  // A step below 1 would leave a full list without room for the entry.
  s_RenderMesh& e = list.AddEmptyM(std::max(growStep, 1));
  e.mesh = mesh;
  if (scissors.count > 0) {
    e.hasScissor = true;
    e.scissor.value = scissors.items[scissors.count - 1]->value;
  }
  e.depthTest = depthTest;
  return &e;
}

void SfDrawGx::AddToList(MeshGx* mesh, int growStep) { AddEntry(mesh, growStep); }

void SfDrawGx::AddToList(MeshGx* mesh, Mat4<float>& matrix, int growStep) {
  // The matrix is stored by value, so the caller may reuse its own afterwards.
  if (s_RenderMesh* e = AddEntry(mesh, growStep)) e->matrix = matrix;
}

void SfDrawGx::ResetList() { list.Reset(); }
void SfDrawGx::EnableDepthTest(bool on) { depthTest = on; }
void SfDrawGx::UpdateDepthTest(bool on) { depthTest = on; }

void SfDrawGx::SetTarget(SSlave<RenderTargetGx> t) {
  if (t.Obj()) {
    target = t;
  } else if (defaultTarget.Obj()) {
    target = defaultTarget;
  } else {
    target = SSlave<RenderTargetGx>();
    return;
  }
  target->UseAsTarget();
}

void SfDrawGx::ClearTarget(bool, bool, bool) {
  if (RenderTargetGx* t = target.Obj()) t->Clear();
}

// Without a camera there is one pass in list order, faces before edges within each entry. With
// one, the faces of the whole list go before the edges of the whole list. Drawing overwrites
// depthTest, which AddEntry also reads, so set the flag again with EnableDepthTest before listing
// more meshes.
void SfDrawGx::DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) {
  if (!target.Obj()) return;
  scissorActive = false;
  viewport.Use();
  if (!camera) {
    depthTest = false;
    DrawMeshes(e_RenderPhasePixels, viewport, nullptr);
  } else {
    depthTest = true;
    if (fillMode == 0 || fillMode == 2) {
      PrepareDraw(e_RenderPhaseFacesCamera, viewport, camera);
      DrawMeshes(e_RenderPhaseFacesCamera, viewport, camera);
    }
    if (fillMode == 1 || fillMode == 2) {
      PrepareDraw(e_RenderPhaseEdgesCamera, viewport, camera);
      DrawMeshes(e_RenderPhaseEdgesCamera, viewport, camera);
    }
  }
  // These point into the camera and the list entries, which may be gone once the draw is over.
  modelMatrix = nullptr;
  projMatrix = nullptr;
}

void SfDrawGx::PrepareDraw(int phase, const ViewportGx& viewport, const CameraGx* camera) {
  modelMatrix = nullptr;
  projMatrix = nullptr;
  vpLeft = float(viewport.left);
  vpTop = float(viewport.top);
  // In 64 bits: a viewport made from a box of any size may reach the int bounds.
  vpRight = float(int64_t(viewport.right) - 1);
  vpBottom = float(int64_t(viewport.bottom) - 1);
  viewportSet = true;
  if (phase == e_RenderPhaseFacesCamera || phase == e_RenderPhaseEdgesCamera) {
    pixelSpace = false;
    if (camera) projMatrix = &camera->viewProjMatrix;
  } else if (phase == e_RenderPhaseFacesPixels || phase == e_RenderPhaseEdgesPixels) {
    pixelSpace = true;
    // Maps pixel offsets from the viewport's left and top edge to -1 to 1. A viewport from 0 to
    // 101 has vpRight 100 and a scale of 0.02, so offset 0 gives -1, 50 gives 0 and 100 gives 1.
    scaleX = 2 / (vpRight - vpLeft);
    scaleY = 2 / (vpBottom - vpTop);
    offsetX = -1;
    offsetY = -1;
  }
}

bool SfDrawGx::UpdateScissor(const s_RenderMesh& entry) {
  const BBox2D<float>& b = entry.scissor.value;
  // hasScissor has to be tested first: an entry without a scissor holds an all-zero box, which
  // would otherwise count as empty and hide the mesh.
  if (entry.hasScissor && (b.max.x - b.min.x <= 0 || b.max.y - b.min.y <= 0)) return false;
  scissor.value = b;
  scissorActive = entry.hasScissor;
  return true;
}

void SfDrawGx::DrawMeshes(int phase, const ViewportGx& viewport, const CameraGx* camera) {
  // Remembers which pixel-space phase was last set up, so a run of entries of one kind calls
  // PrepareDraw once.
  int prepared = 0;
  for (int i = 0; i < list.count; ++i) {
    const s_RenderMesh& e = *list.items[i];
    // Entry matrices apply to the camera phases only; in pixel space the vertices are used as they
    // are.
    if (phase != e_RenderPhasePixels) modelMatrix = &e.matrix;
    if (!UpdateScissor(e)) continue;
    depthTest = e.depthTest;
    // Every mesh is made by MeshGx::MakeNew; another implementation has nothing to draw here.
    const auto* mesh = dynamic_cast<const SfMeshGx*>(e.mesh);
    if (!mesh) continue;
    if (phase == e_RenderPhasePixels) {
      if (mesh->HasTriangles()) {
        if (prepared != e_RenderPhaseFacesPixels) PrepareDraw(prepared = e_RenderPhaseFacesPixels, viewport, camera);
        mesh->DrawTriangles(*this);
      }
      if (mesh->HasEdges()) {
        if (prepared != e_RenderPhaseEdgesPixels) PrepareDraw(prepared = e_RenderPhaseEdgesPixels, viewport, camera);
        mesh->DrawEdges(*this);
      }
    } else if (phase == e_RenderPhaseEdgesCamera || phase == e_RenderPhaseEdgesPixels) {
      mesh->DrawEdges(*this);
    } else {
      mesh->DrawTriangles(*this);
    }
  }
  modelMatrix = nullptr;
}

void SfDrawGx::DrawEdges(const DynamicArray<s_GxVert_PosCol>& edges) {
  RenderTargetGx* t = target.Obj();
  SfTextureGx* tex = t ? t->GetTextureM() : nullptr;
  if (!tex || !tex->pixels) return;
  if (!pixelSpace && !projMatrix) return;
  // One half-size for both axes keeps the aspect of the normalised square.
  const float d = 0.5f * std::min(vpRight - vpLeft, vpBottom - vpTop);
  const float cx = 0.5f * (vpLeft + vpRight), cy = 0.5f * (vpTop + vpBottom);
  // Vertices are taken in pairs, and an odd one at the end is ignored.
  for (int k = 0; k + 1 < edges.count; k += 2) {
    Vec4<float> ends[2];
    for (int i = 0; i < 2; ++i) {
      const s_GxVert_PosCol& p = edges.items[k + i];
      if (pixelSpace) {
        ends[i] = Vec4<float>((p.x * scaleX + offsetX) * d + cx, (p.y * scaleY + offsetY) * d + cy, p.z, 1);
      } else {
        Vec4<float> q(p.x, p.y, p.z, 1);
        if (modelMatrix) q = modelMatrix->Transform(q);
        const Vec4<float> s = projMatrix->Transform(q);
        ends[i] = Vec4<float>(s.x * d + cx, s.y * d + cy, s.z, s.w);  // w is not divided out
      }
    }
    // The first vertex of the pair gives the colour of the whole line.
    SfRasterizeLine(tex->pixels, int(tex->width), int(tex->height), ends[0], ends[1], edges.items[k].color);
  }
}

bool SfDrawGx::ReadPixels(int x, int y, int width, int height, void* dest, e_ColorChannelsOrder order) {
  RenderTargetGx* t = target.Obj();
  const SfTextureGx* tex = t ? t->GetTexture() : nullptr;
  if (!tex || !tex->pixels) return false;
  // A rectangle reaching outside would read and write beyond both buffers.
  if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > int64_t(tex->width) ||
      int64_t(y) + height > int64_t(tex->height))
    return false;
  // An unknown order counts as success and leaves dest untouched, but the target and rectangle
  // have already been checked.
  if (order != e_ColorChannelsRGB && order != e_ColorChannelsBGR) return true;
  // A null dest is accepted for an empty rectangle, where nothing is written.
  if (!dest && width > 0 && height > 0) return false;
  // The pixel 0x00112233 comes out as bytes 11 22 33 for RGB and 33 22 11 for BGR. The middle byte
  // is the same in both, and the top byte is dropped.
  const int hi = order == e_ColorChannelsRGB ? 16 : 0, lo = 16 - hi;
  auto* out = static_cast<uint8_t*>(dest);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const uint32_t p = tex->pixels[size_t(y + j) * tex->width + size_t(x + i)];
      uint8_t* o = out + 3 * (size_t(j) * size_t(width) + size_t(i));
      o[0] = uint8_t(p >> hi);
      o[1] = uint8_t(p >> 8);
      o[2] = uint8_t(p >> lo);
    }
  return true;
}
