// Polygon-type handlers over the scene.
#include "memhost/PolygonTypes.h"

#include "memhost/Host.h"
#include "memhost/Module.h"

namespace memhost {

namespace {

// Creates polygon-type handlers from a module's servers and runs them on the current host's
// polygons. Activate keeps one entry per type id; Display, GenMesh and Test pick the entry by the
// polygon's type, Update by the type id itself, and a handler's alloc runs on first use. Handlers
// read the scene back through the access table, whose polygon functions treat an unknown or dead
// polygon as having no data. Entries call into the module's code, so they must be gone, through
// Deactivate or the destructor, before the module is closed.
Polygon* PolygonOfAccess(st_GCorePolygon* pol) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  Polygon* p = h->object().FindPolygon(pol);
  return p && p->alive ? p : nullptr;
}

void APointPos(st_LWPolygonTypeAccess*, st_GCoreVertex* pnt, float pos[3]) {
  Host* h = Host::Current();
  Point* p = h ? h->object().FindPoint(pnt) : nullptr;
  for (int i = 0; i < 3; ++i) pos[i] = p ? float(p->pos[i]) : 0.0f;
}

int AVertCount(st_LWPolygonTypeAccess*, st_GCorePolygon* pol) {
  Polygon* p = PolygonOfAccess(pol);
  return p ? int(p->points.size()) : 0;
}

st_GCoreVertex* AVertex(st_LWPolygonTypeAccess*, st_GCorePolygon* pol, int i) {
  Polygon* p = PolygonOfAccess(pol);
  // An index outside the polygon answers null, so a handler may probe past the last vertex.
  return p && i >= 0 && i < int(p->points.size()) ? p->points[i] : nullptr;
}

const char* ATag(st_LWPolygonTypeAccess*, st_GCorePolygon* pol, uint32_t tag) {
  Polygon* p = PolygonOfAccess(pol);
  if (!p) return nullptr;
  auto it = p->tags.find(tag);
  // The text belongs to the polygon's tag map, so the pointer lasts only as long as that tag is
  // unchanged.
  return it == p->tags.end() ? nullptr : it->second.c_str();
}

}  // namespace

PolygonTypes::PolygonTypes(Host& h) : host_(h) {
  // The table holds this object's address and is itself passed to handlers by address, so the
  // object must stay where it was built.
  access.data = this;
  access.pointPos = APointPos;
  access.polyVertCount = AVertCount;
  access.polyVertex = AVertex;
  access.polyTag = ATag;
}

PolygonTypes::~PolygonTypes() {
  for (auto& e : entries) {
    // The instance goes before the handler, because free is read from the handler that destroy
    // gives up.
    if (e.allocated && e.handler && e.handler->free) e.handler->free(e.inst);
    if (e.handler && e.funcs.destroy) e.funcs.destroy(e.handler);
  }
}

// Answers -1 when there is no such server, otherwise the activation's own code. That code can be 0
// although no entry was added, as when create is missing or fails. With nullLocal only the
// activation call is tried.
int PolygonTypes::Activate(Module& m, const char* name, int version, bool nullLocal) {
  const Server* s = m.Find(name);
  if (!s || !s->activate) {
    host_.Note(true, std::string("no server ") + name);
    return -1;
  }
  Entry e;
  e.server = name;
  int rc = s->activate(version, &Host::Global, nullLocal ? nullptr : &e.funcs, nullptr);
  if (rc != 0 || nullLocal) return rc;
  if (!e.funcs.create) {
    host_.Note(true, std::string("handler without create: ") + name);
    return rc;
  }
  const char* err = nullptr;
  e.handler = static_cast<st_LWPolygonHandler*>(e.funcs.create(nullptr, nullptr, &err));
  if (!e.handler) {
    host_.Note(true, std::string("create made no handler: ") + name);
    return rc;
  }
  e.type = e.handler->type;
  // The first handler of a type stays; the newcomer is destroyed at once since no entry will own
  // it.
  if (Find(e.type)) {
    host_.Note(false, "a second handler for " + IdText(e.type) + " replaces none");
    if (e.funcs.destroy) e.funcs.destroy(e.handler);
    return rc;
  }
  entries.push_back(e);
  return rc;
}

void PolygonTypes::ActivateAll(Module& m) {
  for (const Server& s : m.servers)
    if (s.className == HS_CLASS_PTYPE) Activate(m, s.name.c_str());
}

bool PolygonTypes::Deactivate(const char* name) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->server != name) continue;
    if (it->allocated && it->handler && it->handler->free) it->handler->free(it->inst);
    if (it->handler && it->funcs.destroy) it->funcs.destroy(it->handler);
    // Erasing invalidates the iterator and Entry pointers obtained earlier, hence the immediate
    // return.
    entries.erase(it);
    return true;
  }
  return false;
}

PolygonTypes::Entry* PolygonTypes::Find(uint32_t type) {
  for (auto& e : entries)
    if (e.type == type) return &e;
  return nullptr;
}

PolygonTypes::Entry* PolygonTypes::EntryOf(st_GCorePolygon* pol) {
  Polygon* p = PolygonOfAccess(pol);
  if (!p) return nullptr;
  Entry* e = Find(p->type);
  if (!e) return nullptr;
  // Tests the flag and not inst, so an alloc that answered null is not called again, and free
  // later runs only for an instance that alloc was asked for.
  if (!e->allocated && e->handler->alloc) {
    e->inst = e->handler->alloc(&access);
    e->allocated = true;
  }
  return e;
}

std::vector<WireCall> PolygonTypes::Display(st_GCorePolygon* pol) {
  PtypeWireRecorder rec;
  Entry* e = EntryOf(pol);
  if (e && e->handler->display) e->handler->display(e->inst, pol, &rec.access, &access);
  return rec.calls;
}

MeshCopy PolygonTypes::GenMesh(st_GCorePolygon* pol) {
  MeshCopy c;
  Entry* e = EntryOf(pol);
  if (!e || !e->handler->genMesh) return c;
  st_LWGPolMeshInfo m{};
  m.first = 0x7EADBEEF;  // the host's word: a handler must leave it as it is
  e->handler->genMesh(e->inst, pol, &m, &access);
  c.first = m.first, c.vertsPerPoly = m.vertsPerPoly, c.numPnts = m.numPnts;
  c.numPols = m.numPols, c.numInfluence = m.numInfluence;
  // Counts come from the plug-in: copy only what they honestly describe.
  if (m.polys && m.numPols > 0 && m.vertsPerPoly > 0)
    c.polys.assign(m.polys, m.polys + int64_t(m.numPols) * m.vertsPerPoly);
  // Three floats per point, so 4 points copy 12. The product is taken in 64 bits so that a large
  // count does not overflow int.
  if (m.points && m.numPnts > 0) c.points.assign(m.points, m.points + int64_t(m.numPnts) * 3);
  if (m.normals && m.numPnts > 0) c.normals.assign(m.normals, m.normals + int64_t(m.numPnts) * 3);
  if (m.numInfluence > 0 && m.numPnts > 0) {
    // One slot per point and influence: 4 points with 2 influences give 8 indexes and 8 weights.
    int64_t n = int64_t(m.numPnts) * m.numInfluence;
    if (m.influenceIdx) c.influenceIdx.assign(m.influenceIdx, m.influenceIdx + n);
    if (m.influenceWgt) c.influenceWgt.assign(m.influenceWgt, m.influenceWgt + n);
  }
  return c;
}

int PolygonTypes::Test(st_GCorePolygon* pol) {
  Entry* e = EntryOf(pol);
  // A 0 can be the handler's own answer or mean that there was no handler to ask.
  return e && e->handler->tstMesh ? e->handler->tstMesh(e->inst, pol, &access) : 0;
}

int PolygonTypes::Update(uint32_t type, int first, int second) {
  Entry* e = Find(type);
  if (!e || !e->handler->update) return 0;
  // Repeats the first-use step of EntryOf, which needs a polygon and so cannot serve here. It
  // comes after the update test, so a handler without update is not allocated for nothing.
  if (!e->allocated && e->handler->alloc) {
    e->inst = e->handler->alloc(&access);
    e->allocated = true;
  }
  return e->handler->update(e->inst, first, second, &access);
}

}  // namespace memhost
