#pragma once
// The draw context: a list of borrowed meshes with their matrices, scissors and depth flags,
// drawn into a render target through a viewport and an optional camera. Only edges reach the
// pixels; scissors cull whole entries.

#include <cstdint>

#include "cells/VecCells.h"
#include "foundation/containers/Container.h"
#include "math/Mat.h"
#include "ui/gx/GxSelf.h"
#include "ui/gx/MeshGx.h"
#include "ui/gx/TextureGx.h"

class CameraGx;
class ViewportGx;

enum e_RenderPhase {
  e_RenderPhaseFacesCamera = 1,
  e_RenderPhaseEdgesCamera = 2,
  e_RenderPhaseFacesPixels = 3,
  e_RenderPhaseEdgesPixels = 4,
  e_RenderPhasePixels = 5,  // faces and edges chosen per entry
};

// Byte order of the packed 24-bit pixels that ReadPixels writes; a fixed underlying type, so
// callers may pass values outside the list.
enum e_ColorChannelsOrder : int32_t {  // any other value writes nothing
  e_ColorChannelsRGB = 0,
  e_ColorChannelsBGR = 1,
};

class DrawGx {
  KELBO_GX_SELF_DECL(DrawGx)
  uint32_t fillMode = 2;  // with a camera: 0 faces, 1 edges, 2 faces then edges, else nothing
  SSlave<RenderTargetGx> defaultTarget;
  Container<FltBox2> scissors;

  virtual ~DrawGx();

  virtual void AddToList(MeshGx* mesh, int growStep) = 0;
  virtual void AddToList(MeshGx* mesh, Mat4<float>& matrix, int growStep) = 0;
  virtual void ResetList() = 0;
  virtual void EnableDepthTest(bool on) = 0;
  virtual void PushScissor(const FltBox2& box);
  // Pushes box cut by the top box; an empty cut is pushed as it comes out.
  virtual void PushIntScissor(const FltBox2& box);
  virtual void PopScissor();
  virtual void ResetScissor();
  // A target that is gone falls back to the default target, and that to none.
  virtual void SetTarget(SSlave<RenderTargetGx> target) = 0;
  virtual void SetDefaultTarget(SSlave<RenderTargetGx> target);
  // Clears colour and depth alike, whatever the flags ask.
  virtual void ClearTarget(bool colour, bool depth, bool stencil) = 0;
  // Without a camera every entry is drawn in pixel space and the fill mode is not read.
  virtual void DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) = 0;
  // Copies a rectangle of the current target as packed 24-bit pixels, rows without gaps. False
  // without a target or texture, and for a rectangle not wholly inside the target.
  virtual bool ReadPixels(int x, int y, int width, int height, void* dest, e_ColorChannelsOrder order) = 0;

  // A new context: fill mode 2, depth test off, no own target.
  static DrawGx* MakeNew();

 protected:
  DrawGx();
};

class SfDrawGx : public DrawGx {
 public:
  struct s_RenderMesh {
    MeshGx* mesh = nullptr;  // borrowed until the list is reset
    Mat4<float> matrix;
    bool hasScissor = false;
    FltBox2 scissor;  // the top scissor when added; all zero when there was none
    bool depthTest = false;
  };

  Container<s_RenderMesh> list;
  SSlave<RenderTargetGx> target;
  SObject<SfRenderTargetGx> ownTarget;  // empty unless a caller fills it
  bool pixelSpace = false;
  const Mat4<float>* modelMatrix = nullptr;  // both only while a phase is drawn
  const Mat4<float>* projMatrix = nullptr;
  float scaleX = 0, scaleY = 0;
  float offsetX = 0, offsetY = 0;
  bool scissorActive = false;
  FltBox2 scissor;
  bool depthTest = false;
  float vpLeft = 0, vpTop = 0, vpRight = 0, vpBottom = 0;  // right and bottom inclusive
  bool viewportSet = false;

  SfDrawGx();
  ~SfDrawGx() override;

  void AddToList(MeshGx* mesh, int growStep) override;
  void AddToList(MeshGx* mesh, Mat4<float>& matrix, int growStep) override;
  void ResetList() override;
  void EnableDepthTest(bool on) override;
  void UpdateDepthTest(bool on);
  void SetTarget(SSlave<RenderTargetGx> target) override;
  void ClearTarget(bool colour, bool depth, bool stencil) override;
  void DrawToScreen(const ViewportGx& viewport, const CameraGx* camera) override;
  bool ReadPixels(int x, int y, int width, int height, void* dest, e_ColorChannelsOrder order) override;

  // Maps the edge list (vertex pairs) to pixels and rasterises it into the current target.
  void DrawEdges(const DynamicArray<s_GxVert_PosCol>& edges);

 private:
  s_RenderMesh* AddEntry(MeshGx* mesh, int growStep);
  void PrepareDraw(int phase, const ViewportGx& viewport, const CameraGx* camera);
  void DrawMeshes(int phase, const ViewportGx& viewport, const CameraGx* camera);
  bool UpdateScissor(const s_RenderMesh& entry);
};
