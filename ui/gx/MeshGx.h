#pragma once
// Renderer meshes: triangles and edges in one of three vertex formats. The software mesh keeps
// every format's array; only edges of position-colour vertices ever reach the pixels.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "ui/gx/GxSelf.h"

class MaterialGx;
class SfDrawGx;

// Format codes are bit sets: 1 position, 2 normal, 4 colour, 8 texture coordinates.
struct s_GxVert_PosCol {
  static constexpr unsigned FORMAT = 5;
  float x, y, z;
  uint32_t color;
};

struct s_GxVert_PosNormCol {
  static constexpr unsigned FORMAT = 7;
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
};

struct s_GxVert_PosColUV {
  static constexpr unsigned FORMAT = 13;
  float x, y, z;
  uint32_t color;
  float u, v;
};

class MeshGx {
  KELBO_GX_SELF_DECL(MeshGx)
  virtual ~MeshGx();

  MaterialGx* material = nullptr;  // borrowed; set by the mesh's owner

  // Each overload replaces the triangles of its own format; the other formats' arrays stay.
  virtual bool SetTriangles(const s_GxVert_PosNormCol* vertices, int count) = 0;
  virtual bool SetTriangles(const s_GxVert_PosColUV* vertices, int count) = 0;
  virtual bool SetTriangles(const s_GxVert_PosCol* vertices, int count) = 0;
  // The indices are accepted and not used.
  virtual bool SetTriangles(const s_GxVert_PosNormCol* vertices, int count, int* indices, int indexCount) = 0;
  virtual bool SetEdges(const s_GxVert_PosCol* vertices, int count) = 0;
  virtual void ResetTriangles() = 0;
  virtual void ResetEdges() = 0;
  virtual bool HasTriangles() const = 0;
  virtual bool HasEdges() const = 0;

  static MeshGx* MakeNew();

 protected:
  MeshGx();
};

// One vertex array per format, an index array and the code of the format last set.
struct s_GxVertSet {
  DynamicArray<s_GxVert_PosNormCol> posNormCol;
  DynamicArray<s_GxVert_PosColUV> posColUV;
  DynamicArray<s_GxVert_PosCol> posCol;
  DynamicArray<int> indices;
  unsigned format = 0;

  bool HasVertices() const { return posNormCol.count > 0 || posColUV.count > 0 || posCol.count > 0; }
  void Reset();
};

class SfMeshGx : public MeshGx {
 public:
  s_GxVertSet triangles;  // vertex triples
  s_GxVertSet edges;      // vertex pairs

  SfMeshGx();
  ~SfMeshGx() override;

  bool SetTriangles(const s_GxVert_PosNormCol* vertices, int count) override;
  bool SetTriangles(const s_GxVert_PosColUV* vertices, int count) override;
  bool SetTriangles(const s_GxVert_PosCol* vertices, int count) override;
  bool SetTriangles(const s_GxVert_PosNormCol* vertices, int count, int* indices, int indexCount) override;
  bool SetEdges(const s_GxVert_PosCol* vertices, int count) override;
  void ResetTriangles() override;
  void ResetEdges() override;
  bool HasTriangles() const override;
  bool HasEdges() const override;

  // Faces are never filled: the answer is only whether there are any.
  bool DrawTriangles(SfDrawGx& draw) const;
  // Hands the position-colour edges to the draw context; edges of the other formats are not drawn.
  void DrawEdges(SfDrawGx& draw) const;
};
