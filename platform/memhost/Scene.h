#pragma once
// The in-memory host's scene: objects with layers, interned surfaces, vertex maps, points and
// polygons. Ids are opaque and serial ((serial + 1) * 16), never reused; the id order is the
// creation order. The seeding calls here edit the scene directly, outside any edit.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostsdk/ids.h"

namespace memhost {

struct Surface {
  std::unique_ptr<std::string> name;  // interned: name->c_str() is the one text of the surface
  double baseColor[3] = {0.78, 0.78, 0.78};
  const char* c_str() const { return name->c_str(); }
};

struct VMap {
  uint32_t type = 0;
  std::string name;
  int dim = 0;
};

struct Point {
  st_GCoreVertex* id = nullptr;
  int layer = 0;  // 0-based
  double pos[3] = {0, 0, 0};
  int flags = 0;
  bool alive = true;
  uint64_t removedIn = 0;               // the open edit that asked for its removal, or 0
  std::map<int, std::vector<float>> values;  // vertex map index -> own value
};

struct Polygon {
  st_GCorePolygon* id = nullptr;
  int layer = 0;
  uint32_t type = 0;
  std::vector<st_GCoreVertex*> points;
  const char* surface = nullptr;  // interned surface text
  std::map<uint32_t, std::string> tags;
  int flags = 0;
  int curveFlags = 0;
  bool alive = true;
  uint64_t removedIn = 0;
  // (vertex map index, point) -> the point's value in this polygon
  std::map<std::pair<int, st_GCoreVertex*>, std::vector<float>> values;
};

struct Layer {
  std::string name;
  bool fg = false;
  bool bg = false;
};

class Object {
 public:
  explicit Object(std::string name);

  std::string name;
  std::vector<Layer> layers;      // layer n is layers[n - 1]
  int primaryOverride = -1;       // 0-based layer made primary by a test, or -1
  std::vector<std::unique_ptr<Surface>> surfaces;  // creation order
  std::vector<std::unique_ptr<VMap>> vmaps;
  std::vector<Point> points;      // creation order
  std::vector<Polygon> polygons;  // creation order

  // 0-based primary layer: the override when it is a foreground layer, else the first
  // foreground layer, else 0.
  int Primary() const;
  // Makes layers 1..n exist.
  void EnsureLayers(int n);

  Point* FindPoint(st_GCoreVertex* id);
  Polygon* FindPolygon(st_GCorePolygon* id);
  Surface* FindSurface(const char* name);
  int FindVMap(uint32_t type, const char* name) const;  // index or -1

  std::unordered_map<uintptr_t, size_t> pointIndex;
  std::unordered_map<uintptr_t, size_t> polygonIndex;
};

// Four letters of a type or tag id, for dumps and messages.
std::string IdText(uint32_t id);

}  // namespace memhost
