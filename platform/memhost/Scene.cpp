// Lookup helpers of the in-memory scene.
#include "memhost/Scene.h"

#include <cstring>

namespace memhost {

Object::Object(std::string n) : name(std::move(n)) {
  layers.push_back(Layer{"", true, false});
}

int Object::Primary() const {
  if (primaryOverride >= 0 && primaryOverride < int(layers.size()) && layers[primaryOverride].fg)
    return primaryOverride;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].fg) return int(i);
  return 0;
}

void Object::EnsureLayers(int n) {
  while (int(layers.size()) < n) layers.push_back(Layer{});
}

Point* Object::FindPoint(st_GCoreVertex* id) {
  auto it = pointIndex.find(reinterpret_cast<uintptr_t>(id));
  return it == pointIndex.end() ? nullptr : &points[it->second];
}

Polygon* Object::FindPolygon(st_GCorePolygon* id) {
  auto it = polygonIndex.find(reinterpret_cast<uintptr_t>(id));
  return it == polygonIndex.end() ? nullptr : &polygons[it->second];
}

Surface* Object::FindSurface(const char* n) {
  if (!n) return nullptr;
  for (auto& s : surfaces)
    if (*s->name == n) return s.get();
  return nullptr;
}

int Object::FindVMap(uint32_t type, const char* n) const {
  if (!n) return -1;
  for (size_t i = 0; i < vmaps.size(); ++i)
    if (vmaps[i]->type == type && vmaps[i]->name == n) return int(i);
  return -1;
}

std::string IdText(uint32_t id) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((id >> shift) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

}  // namespace memhost
