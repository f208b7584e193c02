#pragma once
// The 3D view box: renders its scene mesh with its own camera into its own off-screen target
// through the root's second draw context, then shows that picture over a black background, with
// a white frame while selected. Each refresh hands the refresh message to its receiver, which
// is how the owner learns that fresh geometry is wanted. Extra edges and text labels can be laid
// over the picture.

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "ui/UiBox.h"
#include "ui/gx/CameraGx.h"
#include "ui/gx/DrawGx.h"
#include "ui/gx/TextureGx.h"

class UiViewport : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0xbc4e74eae9e84fa7ull;  // "UiViewport"
  static constexpr uint32_t BACK_COLOUR = 0xff000000;
  static constexpr uint32_t SELECTION_COLOUR = 0xffffffff;
  static constexpr uint32_t LABEL_COLOUR = 0xffffffff;
  static constexpr uint32_t LABEL_BACK_COLOUR = 0x33000000;

  // One label in the view's pixel coordinates.
  struct s_TextData {
    double x = 0;
    double y = 0;
    double tag = 0;  // free for the owner; the view does not read it
    DynamicString<char> text;
  };

  SObject<Cell> refreshMsg;
  SSlave<Cell> refreshReceiver;
  SObject<MeshGx> backMesh;
  SObject<MeshGx> pictureMesh;
  SObject<MaterialGx> pictureMaterial;
  SObject<MeshGx> selectionMesh;
  SObject<MeshGx> labelTextMesh;
  SObject<MeshGx> labelBackMesh;
  SObject<MeshGx> overlayMesh;
  SObject<ViewportGx> viewport;
  SObject<CameraGx> camera;
  SObject<RenderTargetGx> target;
  DynamicArray<s_GxVert_PosCol> overlay;  // consumed by the next draw
  bool selected = false;
  Container<s_TextData> labels;
  SObject<MeshGx> sceneMesh;  // filled by the owner

  UiViewport();
  ~UiViewport() override;

  void Refresh() override;
  void Draw() override;
  KELBO_CELL_KEYS_DECL()

 private:
  void DrawScene(DrawGx& d2);
  void DrawLabels(DrawGx& d2, FontGx* font);
};
