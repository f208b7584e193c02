#pragma once
// A box with an opaque background: its rectangle filled with the panel colour under the title,
// frame and children; otherwise a plain box.

#include "ui/UiBox.h"

class UiPanel : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x5816b57938c0e183ull;  // "UiPanel"

  SObject<MeshGx> fillMesh;

  UiPanel();
  UiPanel(int32_t layout, const e_UiBoxSize& size);
  ~UiPanel() override;
  void Alloc();

  void Refresh() override;
  void Draw() override;
  KELBO_CELL_KEYS_DECL()
};
