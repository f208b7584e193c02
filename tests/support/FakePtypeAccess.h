/*
 * Serves polygon reads from the vector pols through plain function pointers. The constructor puts
 * the object's own address in the record's data field, and each callback gets back to the object
 * through Of. Handles are numbers cast to pointers, decoded and checked against the current sizes,
 * so they must not be dereferenced.
 */
#pragma once
// Polygons held in memory behind a polygon-type access record, for handler tests, fuzzing and
// benchmarks that do without the stand-in host. Polygon k has the handle (k + 1) * 16, like the
// stand-in's ids; a vertex handle carries its polygon and index.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hostsdk/ptype.h"

struct FakePolygon {
  std::vector<std::array<float, 3>> pts;
  std::vector<std::pair<uint32_t, std::string>> tags;

  // Replaces the text where the tag is already present, since Tag answers with the first match.
  void SetTag(uint32_t tag, const std::string& text) {
    for (auto& t : tags)
      if (t.first == tag) {
        t.second = text;
        return;
      }
    tags.emplace_back(tag, text);
  }
};

class FakePtypeAccess {
 public:
  st_LWPolygonTypeAccess access{};
  std::vector<FakePolygon> pols;

  FakePtypeAccess() {
    access.data = this;
    access.pointPos = PointPos;
    access.polyVertCount = VertCount;
    access.polyVertex = Vertex;
    access.polyTag = Tag;
  }
  // A copied record would keep the data pointer and go on reading the source object's polygons.
  FakePtypeAccess(const FakePtypeAccess&) = delete;
  FakePtypeAccess& operator=(const FakePtypeAccess&) = delete;

  static st_GCorePolygon* Handle(size_t k) { return reinterpret_cast<st_GCorePolygon*>(uintptr_t(k + 1) * 16); }

 private:
  static FakePtypeAccess& Of(st_LWPolygonTypeAccess* a) { return *static_cast<FakePtypeAccess*>(a->data); }
  // Null, a number off the 16 grid and an index past the end give null; handle 32 gives 32 / 16 -
  // 1 = polygon 1.
  static FakePolygon* Pol(st_LWPolygonTypeAccess* a, st_GCorePolygon* p) {
    const uintptr_t h = reinterpret_cast<uintptr_t>(p);
    if (h == 0 || h % 16) return nullptr;
    const size_t k = h / 16 - 1;
    return k < Of(a).pols.size() ? &Of(a).pols[k] : nullptr;
  }
  static void PointPos(st_LWPolygonTypeAccess* a, st_GCoreVertex* v, float pos[3]) {
    const uintptr_t h = reinterpret_cast<uintptr_t>(v);
    // For an upper half of 0 the subtraction wraps round; ok tests that half first, and the
    // position comes out as zeros.
    const size_t k = size_t(h >> 32) - 1, j = size_t(h & 0xFFFFFFFFu);
    const auto& pols = Of(a).pols;
    const bool ok = (h >> 32) != 0 && k < pols.size() && j < pols[k].pts.size();
    for (int i = 0; i < 3; ++i) pos[i] = ok ? pols[k].pts[j][i] : 0.0f;
  }
  static int VertCount(st_LWPolygonTypeAccess* a, st_GCorePolygon* p) {
    const FakePolygon* f = Pol(a, p);
    return f ? int(f->pts.size()) : 0;
  }
  static st_GCoreVertex* Vertex(st_LWPolygonTypeAccess* a, st_GCorePolygon* p, int i) {
    const FakePolygon* f = Pol(a, p);
    if (!f || i < 0 || size_t(i) >= f->pts.size()) return nullptr;
    // The upper half stays one-based, so vertex 0 of polygon 0 is not null: polygon 1, vertex 2
    // becomes (2 << 32) | 2. This needs a 64-bit uintptr_t.
    const uintptr_t k = reinterpret_cast<uintptr_t>(p) / 16;
    return reinterpret_cast<st_GCoreVertex*>((k << 32) | uintptr_t(i));
  }
  // The text belongs to the stored string, so the pointer lasts only until that tag or the vectors
  // holding it change.
  static const char* Tag(st_LWPolygonTypeAccess* a, st_GCorePolygon* p, uint32_t tag) {
    const FakePolygon* f = Pol(a, p);
    if (!f) return nullptr;
    for (const auto& t : f->tags)
      if (t.first == tag) return t.second.c_str();
    return nullptr;
  }
};
