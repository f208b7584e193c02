// Software meshes: vertex arrays copied in per format, edges handed to the draw context.

#include "ui/gx/MeshGx.h"

#include <cstring>

#include "ui/gx/DrawGx.h"

namespace {

// Empties the array, raises its capacity to exactly count when smaller and copies the vertices.
template <class V>
bool SetVertices(s_GxVertSet& set, DynamicArray<V>& arr, const V* vertices, int count) {
  // Bad arguments are refused before the array is touched. A count of 0 is valid even with a null
  // pointer and simply empties the array.
  if (count < 0 || (count > 0 && !vertices)) return false;
  // Emptied before the allocation, so a failure there leaves no vertices behind, while set.format
  // keeps its previous code.
  arr.count = 0;
  if (!arr.ReAllocMem(count)) return false;
  if (count > 0) std::memcpy(static_cast<void*>(arr.items), vertices, size_t(count) * sizeof(V));
  arr.count = count;
  set.format = V::FORMAT;
  return true;
}

}  // namespace

MeshGx::MeshGx() : thisSM(this) {}
MeshGx::~MeshGx() = default;

MeshGx* MeshGx::MakeNew() { return new SfMeshGx(); }

// Only the counts drop to 0; the format code stays, so it can name a format whose array is empty.
// HasVertices therefore goes by the counts.
void s_GxVertSet::Reset() {
  posNormCol.count = 0;
  posColUV.count = 0;
  posCol.count = 0;
  indices.count = 0;
}

SfMeshGx::SfMeshGx() = default;
SfMeshGx::~SfMeshGx() = default;

bool SfMeshGx::SetTriangles(const s_GxVert_PosNormCol* vertices, int count) {
  return SetVertices(triangles, triangles.posNormCol, vertices, count);
}

bool SfMeshGx::SetTriangles(const s_GxVert_PosColUV* vertices, int count) {
  return SetVertices(triangles, triangles.posColUV, vertices, count);
}

bool SfMeshGx::SetTriangles(const s_GxVert_PosCol* vertices, int count) {
  return SetVertices(triangles, triangles.posCol, vertices, count);
}

// With the indices ignored, vertices are taken in the order given, three to a triangle.
bool SfMeshGx::SetTriangles(const s_GxVert_PosNormCol* vertices, int count, int*, int) {
  return SetTriangles(vertices, count);
}

bool SfMeshGx::SetEdges(const s_GxVert_PosCol* vertices, int count) {
  return SetVertices(edges, edges.posCol, vertices, count);
}

void SfMeshGx::ResetTriangles() { triangles.Reset(); }
void SfMeshGx::ResetEdges() { edges.Reset(); }
bool SfMeshGx::HasTriangles() const { return triangles.HasVertices(); }
bool SfMeshGx::HasEdges() const { return edges.HasVertices(); }

bool SfMeshGx::DrawTriangles(SfDrawGx&) const { return HasTriangles(); }

// SetEdges fills posCol alone, so that is the one array passed on.
void SfMeshGx::DrawEdges(SfDrawGx& draw) const {
  if (HasEdges()) draw.DrawEdges(edges.posCol);
}
