/*
 * Shows a texture through a material on a two-triangle mesh. Alloc wires the texture into the
 * material before a path is loaded, and Refresh rebuilds the rectangle only when the box tag is
 * dirty.
 */
#include "ui/UiImage.h"

#include "cells/Tag.h"
#include "ui/UiRoot.h"

UiImage::UiImage() { Alloc(); }

UiImage::UiImage(const DynamicString<char>& path, const e_UiBoxSize& size) : UiBox(-1, size) {
  Alloc();
  ImagePathCell().value.SetString(path);
  // Needs Alloc to have made the texture object already.
  texture.object->CreateFromFile(path.Text());
}

UiImage::~UiImage() {
  // Users go before what they point at: mesh, material, texture.
  mesh.ResetObj();
  material.ResetObj();
  texture.ResetObj();
}

KELBO_CELL_KEYS_DEF(UiImage, UiBox)

void UiImage::AllocTags() {
  UiBox::AllocTags();
  // Keeps a repeated call from adding the tag twice.
  if (tags.count > TAG_IMAGE_PATH) return;
  AddTag("ImagePath", new StringCell());
}

void UiImage::DefaultTags() { DefaultTagRange(TAG_IMAGE_PATH, TAG_BOX); }

void UiImage::Alloc() {
  UiImage::AllocTags();
  MakeMesh(mesh);
  texture.ResetObj();
  texture.object = TextureGx::MakeNew();
  material.ResetObj();
  material.object = MaterialGx::MakeNew();
  material.object->texture = texture.object;
}

void UiImage::Refresh() {
  if (!dirty) return;
  if (TagAt(TAG_BOX)->IsDirty()) {
    const BBox2D<float>& b = Box();
    const uint32_t c = 0xffffffff;
    // Both triangles share the min-to-max diagonal; texture v is 0 at min.y.
    const s_GxVert_PosColUV quad[6] = {{b.min.x, b.min.y, 0, c, 0, 0}, {b.max.x, b.min.y, 0, c, 1, 0},
                                       {b.max.x, b.max.y, 0, c, 1, 1}, {b.min.x, b.min.y, 0, c, 0, 0},
                                       {b.max.x, b.max.y, 0, c, 1, 1}, {b.min.x, b.max.y, 0, c, 0, 1}};
    mesh.object->SetTriangles(quad, 6);
    mesh.object->material = material.object;
  }
  UiBox::Refresh();
}

void UiImage::Draw() {
  UiRoot* r = RootDefer();
  if (r && r->draw.object) r->draw.object->AddToList(mesh.object, 1);
  UiBox::Draw();
}
