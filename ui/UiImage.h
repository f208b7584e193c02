#pragma once
// A picture stretched over its box: one white-tinted textured rectangle. The texture is made from
// the file named at construction; the software texture reads no files, so it stays empty here.

#include "ui/UiBox.h"
#include "ui/gx/TextureGx.h"

class UiImage : public UiBox {
 public:
  static constexpr unsigned long long SKEY = 0x27194686170eb9d5ull;  // "UiImage"
  enum : int { TAG_IMAGE_PATH = UiBox::TAG_COUNT };

  SObject<MeshGx> mesh;
  SObject<TextureGx> texture;
  SObject<MaterialGx> material;

  UiImage();
  // The file's result is not checked: a file that cannot be read leaves an empty texture.
  UiImage(const DynamicString<char>& path, const e_UiBoxSize& size);
  ~UiImage() override;
  void Alloc();

  void Refresh() override;
  void Draw() override;
  void AllocTags() override;
  void DefaultTags() override;
  KELBO_CELL_KEYS_DECL()

  StringCell& ImagePathCell() const { return TagValue<StringCell>(TAG_IMAGE_PATH); }
};
