// Software textures and render targets. New pixels and depth values start as zeros.

#include "ui/gx/TextureGx.h"

#include <cstdlib>
#include <cstring>

TextureGx::TextureGx() : thisSM(this) {}
TextureGx::~TextureGx() = default;
TextureGx* TextureGx::MakeNew() { return new SfTextureGx(); }

SfTextureGx::SfTextureGx() = default;
SfTextureGx::~SfTextureGx() { std::free(pixels); }

bool SfTextureGx::Create32bitARGB(unsigned w, unsigned h, const uint32_t* source) {
  // The old pixels go before the new ones are allocated, so a failed allocation leaves an empty 0
  // x 0 texture and source must not point into this texture's own buffer.
  Destroy();
  const size_t n = size_t(w) * size_t(h);
  // A zero side, such as 0 x 5, allocates nothing yet succeeds: the sizes are recorded and pixels
  // stays null.
  if (n > 0) {
    pixels = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
    if (!pixels) return false;  // left empty
    if (source) std::memcpy(pixels, source, n * sizeof(uint32_t));
  }
  width = w;
  height = h;
  return true;
}

bool SfTextureGx::CreateFromFile(const char*) { return false; }

bool SfTextureGx::Destroy() {
  std::free(pixels);
  pixels = nullptr;
  width = height = 0;
  return false;
}

unsigned SfTextureGx::Width() const { return width; }
unsigned SfTextureGx::Height() const { return height; }

void SfTextureGx::SetTextureColor(uint32_t c) {
  if (!pixels) return;
  const size_t n = size_t(width) * size_t(height);
  for (size_t i = 0; i < n; ++i) pixels[i] = c;
}

MaterialGx::MaterialGx() : thisSM(this) {}
MaterialGx::~MaterialGx() = default;
MaterialGx* MaterialGx::MakeNew() { return new MaterialGx(); }

RenderTargetGx::RenderTargetGx() : thisSM(this) {}
RenderTargetGx::~RenderTargetGx() = default;
bool RenderTargetGx::IsInitialized() const { return width != -1; }
RenderTargetGx* RenderTargetGx::MakeNew() { return new SfRenderTargetGx(); }

SfRenderTargetGx::SfRenderTargetGx() = default;
SfRenderTargetGx::~SfRenderTargetGx() { std::free(depth); }

bool SfRenderTargetGx::Init(int w, int h, bool withDepth) {
  if (colour.object) return false;
  return CreateBuffers(w, h, withDepth);
}

bool SfRenderTargetGx::CreateBuffers(int w, int h, bool withDepth) {
  // Tested before anything is freed, so a bad size given directly to this method leaves the
  // present buffers alone.
  if (w < 1 || h < 1) return false;
  FreeBuffers();
  auto* tex = new SfTextureGx();
  if (!tex->Create32bitARGB(unsigned(w), unsigned(h), nullptr)) {
    delete tex;
    return false;
  }
  if (withDepth) {
    depth = static_cast<float*>(std::calloc(size_t(w) * size_t(h), sizeof(float)));
    if (!depth) {
      // The texture is not yet in colour, so it has to be deleted here. Sizes and depthWanted
      // change only once both allocations have succeeded.
      delete tex;
      return false;
    }
  }
  colour.object = tex;
  depthWanted = withDepth;
  width = w;
  height = h;
  return true;
}

void SfRenderTargetGx::FreeBuffers() {
  colour.ResetObj();
  std::free(depth);
  // Nulled because Resize frees and CreateBuffers then frees again.
  depth = nullptr;
}

// Depth is cleared to 1.0, whereas a fresh depth buffer holds 0.0 until the first Clear.
void SfRenderTargetGx::Clear() {
  SfTextureGx* tex = colour.object;
  if (!tex) return;
  tex->SetTextureColor(0);
  if (!depth) return;
  const size_t n = size_t(tex->width) * size_t(tex->height);
  for (size_t i = 0; i < n; ++i) depth[i] = 1.0f;
}

void SfRenderTargetGx::UseAsColorTexture(int) {}
void SfRenderTargetGx::UseAsTarget() {}

bool SfRenderTargetGx::Resize(int w, int h) {
  if (!IsInitialized()) return false;
  // A resize to nothing drops the buffers; the next sound size brings them back.
  if (!colour.object) return CreateBuffers(w, h, depthWanted);
  // Compared only while a texture exists. After 640 x 480 is resized to 0 x 0, width and height
  // still read 640 and 480, so going back to 640 x 480 must reach CreateBuffers above instead of
  // passing as unchanged.
  if (w == width && h == height) return true;
  FreeBuffers();
  return CreateBuffers(w, h, depthWanted);
}

const SfTextureGx* SfRenderTargetGx::GetTexture() const { return colour.object; }
SfTextureGx* SfRenderTargetGx::GetTextureM() { return colour.object; }
