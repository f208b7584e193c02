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

uint32_t Object::Slot(uintptr_t id) const {
  if (id < 16 || id % 16 != 0) return kNone;
  const uintptr_t serial = id / 16 - 1;
  return serial < slots_.size() ? slots_[serial] : kNone;
}

void Object::SetSlot(uintptr_t id, uint32_t value) {
  const uintptr_t serial = id / 16 - 1;
  if (serial >= slots_.size()) {
    if (value == kNone) return;
    slots_.resize(serial + 1, kNone);
  }
  slots_[serial] = value;
}

Point* Object::FindPoint(st_GCoreVertex* id) {
  const uint32_t s = Slot(reinterpret_cast<uintptr_t>(id));
  return s == kNone || (s & 1) ? nullptr : &points[s >> 1];
}

Polygon* Object::FindPolygon(st_GCorePolygon* id) {
  const uint32_t s = Slot(reinterpret_cast<uintptr_t>(id));
  return s == kNone || !(s & 1) ? nullptr : &polygons[s >> 1];
}

const Point* Object::FindPoint(st_GCoreVertex* id) const { return const_cast<Object*>(this)->FindPoint(id); }

const Polygon* Object::FindPolygon(st_GCorePolygon* id) const {
  return const_cast<Object*>(this)->FindPolygon(id);
}

Point& Object::AppendPoint(Point p) {
  SetSlot(reinterpret_cast<uintptr_t>(p.id), uint32_t(points.size()) << 1);
  points.push_back(std::move(p));
  return points.back();
}

Polygon& Object::AppendPolygon(Polygon p) {
  SetSlot(reinterpret_cast<uintptr_t>(p.id), uint32_t(polygons.size()) << 1 | 1);
  polygons.push_back(std::move(p));
  Polygon& q = polygons.back();
  if (q.alive) CountUses(q, 1);
  return q;
}

void Object::CountUses(const Polygon& p, int delta) {
  for (st_GCoreVertex* v : p.points)
    if (Point* q = FindPoint(v)) q->uses += delta;
}

void Object::Bury(Point& p) {
  p.alive = false;
  if (!p.gone) ++gonePoints_;
  p.gone = true;
}

void Object::Bury(Polygon& p) {
  if (p.alive) CountUses(p, -1);
  p.alive = false;
  if (!p.gone) ++gonePolygons_;
  p.gone = true;
}

namespace {

// Drops the buried elements of a store, keeping the order, and renumbers the slots of the rest.
template <class T, class SetSlot>
void DropBuried(std::deque<T>& store, uint32_t kind, SetSlot setSlot) {
  size_t to = 0;
  for (size_t from = 0; from < store.size(); ++from) {
    const uintptr_t id = reinterpret_cast<uintptr_t>(store[from].id);
    if (store[from].gone) {
      setSlot(id, 0xFFFFFFFFu);
      continue;
    }
    if (to != from) store[to] = std::move(store[from]);
    setSlot(id, uint32_t(to) << 1 | kind);
    ++to;
  }
  store.resize(to);
}

}  // namespace

void Object::Compact() {
  // A store is swept once its buried elements are as many as the rest: the sweep's cost is then
  // paid for by the elements that made it necessary.
  auto set = [this](uintptr_t id, uint32_t v) { SetSlot(id, v); };
  if (gonePoints_ >= 64 && gonePoints_ * 2 >= points.size()) {
    DropBuried(points, 0, set);
    gonePoints_ = 0;
  }
  if (gonePolygons_ >= 64 && gonePolygons_ * 2 >= polygons.size()) {
    DropBuried(polygons, 1, set);
    gonePolygons_ = 0;
  }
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
