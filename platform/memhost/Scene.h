#pragma once
// The in-memory host's scene: objects with layers, interned surfaces, vertex maps, points and
// polygons. Ids are opaque and serial ((serial + 1) * 16), never reused; the id order is the
// creation order. The seeding calls here edit the scene directly, outside any edit. Lookups go
// through a table indexed by serial, so neither an append nor a lookup scans the store; elements
// that died for good (added by an edit taken back) leave the store once they outnumber the rest.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
  bool gone = false;                    // died for good: no undo step can bring it back
  uint64_t removedIn = 0;               // the open edit that asked for its removal, or 0
  int uses = 0;                         // live polygons that list it (once per listing)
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
  bool gone = false;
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
  // Creation order. Deques: an append moves nothing, so a large write never holds two copies.
  std::deque<Point> points;
  std::deque<Polygon> polygons;

  // 0-based primary layer: the override when it is a foreground layer, else the first
  // foreground layer, else 0.
  int Primary() const;
  // Makes layers 1..n exist.
  void EnsureLayers(int n);

  // The element of an id, alive or dead; null for an unknown id or one that died for good.
  Point* FindPoint(st_GCoreVertex* id);
  Polygon* FindPolygon(st_GCorePolygon* id);
  const Point* FindPoint(st_GCoreVertex* id) const;
  const Polygon* FindPolygon(st_GCorePolygon* id) const;
  Surface* FindSurface(const char* name);
  int FindVMap(uint32_t type, const char* name) const;  // index or -1

  // Appends, keeping the id order; the id must be newer than every id of the store.
  Point& AppendPoint(Point p);
  Polygon& AppendPolygon(Polygon p);
  // A live polygon's listing of its points counted in (+1) or out (-1) of their uses.
  void CountUses(const Polygon& p, int delta);
  // Marks an element that died for good and drops such elements from the store once they are
  // as many as the rest, so that counts and scans do not walk what no edit can bring back.
  void Bury(Point& p);
  void Bury(Polygon& p);
  void Compact();

 private:
  // Per id serial ((id / 16) - 1): the element's index in its store, times 2, plus 1 for a
  // polygon; kNone where the object holds no element of that serial.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  std::vector<uint32_t> slots_;
  size_t gonePoints_ = 0, gonePolygons_ = 0;
  uint32_t Slot(uintptr_t id) const;
  void SetSlot(uintptr_t id, uint32_t value);
};

// Four letters of a type or tag id, for dumps and messages.
std::string IdText(uint32_t id);

}  // namespace memhost
