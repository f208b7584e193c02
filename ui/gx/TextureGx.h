#pragma once
// Renderer textures of 0xAARRGGBB pixels, materials that point at one, and render targets (a
// colour texture and an optional depth buffer) that the draw context draws into.

#include <cstdint>

#include "foundation/containers/SObject.h"
#include "ui/gx/GxSelf.h"

class SfTextureGx;

class TextureGx {
  KELBO_GX_SELF_DECL(TextureGx)
  virtual ~TextureGx();

  // pixels may be null: the texture then starts with zeros.
  virtual bool Create32bitARGB(unsigned width, unsigned height, const uint32_t* pixels) = 0;
  virtual bool CreateFromFile(const char* path) = 0;
  virtual bool Destroy() = 0;
  virtual unsigned Width() const = 0;
  virtual unsigned Height() const = 0;

  static TextureGx* MakeNew();

 protected:
  TextureGx();
};

class SfTextureGx : public TextureGx {
 public:
  uint32_t* pixels = nullptr;  // owned, row after row
  unsigned width = 0;
  unsigned height = 0;

  SfTextureGx();
  ~SfTextureGx() override;

  bool Create32bitARGB(unsigned width, unsigned height, const uint32_t* pixels) override;
  // Textures are not read from files here.
  bool CreateFromFile(const char* path) override;
  // Frees the pixels; answers false.
  bool Destroy() override;
  unsigned Width() const override;
  unsigned Height() const override;
  void SetTextureColor(uint32_t colour);
};

// Points at a texture it never owns.
class MaterialGx {
  KELBO_GX_SELF_DECL(MaterialGx)
  TextureGx* texture = nullptr;  // borrowed; set by the material's user

  virtual ~MaterialGx();
  static MaterialGx* MakeNew();

 protected:
  MaterialGx();
};

class RenderTargetGx {
  KELBO_GX_SELF_DECL(RenderTargetGx)
  int32_t width = -1;  // both -1 until the target is initialised
  int32_t height = -1;

  virtual ~RenderTargetGx();

  virtual bool Init(int width, int height, bool depth) = 0;
  virtual void Clear() = 0;
  virtual void UseAsColorTexture(int unit) = 0;
  virtual void UseAsTarget() = 0;
  virtual bool Resize(int width, int height) = 0;
  virtual bool IsInitialized() const;
  // The colour texture; null before initialisation and after a failed resize.
  virtual const SfTextureGx* GetTexture() const = 0;
  virtual SfTextureGx* GetTextureM() = 0;

  static RenderTargetGx* MakeNew();

 protected:
  RenderTargetGx();
};

class SfRenderTargetGx : public RenderTargetGx {
 public:
  SObject<SfTextureGx> colour;
  float* depth = nullptr;  // owned, width x height values; only when asked for
  bool depthWanted = false;  // kept across a failed resize, which drops the depth buffer

  SfRenderTargetGx();
  ~SfRenderTargetGx() override;

  bool Init(int width, int height, bool depth) override;
  bool CreateBuffers(int width, int height, bool depth);
  void Clear() override;
  void UseAsColorTexture(int unit) override;
  void UseAsTarget() override;
  bool Resize(int width, int height) override;
  const SfTextureGx* GetTexture() const override;
  SfTextureGx* GetTextureM() override;

 private:
  void FreeBuffers();
};
