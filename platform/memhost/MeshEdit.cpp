// The mesh-edit operation over the scene. Within an open edit the host is forgiving (a removed
// element still answers and may be reused); across edits it is strict (an id that died in an
// earlier edit is misuse). Every change is recorded as an undo step of its edit.
#include <cmath>
#include <cstring>
#include <new>

#include "memhost/Host.h"

namespace memhost {

namespace {

// The gate of the operation table: each function in it looks its edit up here first, and answers 0
// or null when this gives null. Without a current host nothing can be noted, so that case is
// silent; each other refusal leaves a failure note that names the call.
Edit* Open(st_EDStateRef state, const char* what) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread(what);
  if (!state) {
    // The plug-in must check for a missing edit itself; calling through one is its fault.
    h->Note(true, std::string("call with no edit: ") + what);
    return nullptr;
  }
  Edit* e = Edit::Of(state);
  if (!e) {
    // Freed by its host long after it finished (or never one).
    h->Note(true, std::string("call through a finished edit: ") + what);
    return nullptr;
  }
  if (e->host != h) {
    h->Note(true, std::string("an edit of another host used: ") + what);
    return nullptr;
  }
  // An edit counts as closed from the moment its tool calls done, even though it is neither
  // committed nor reverted yet and finished is still false.
  if (e->finished || e->doneCalled) {
    h->Note(true, std::string("call through a finished edit: ") + what);
    return nullptr;
  }
  return e;
}

// Alive, or removed within this very edit.
Point* PointOfEdit(Edit* e, st_GCoreVertex* id) {
  // The removed flag is not looked at: removePoint sets only that flag and leaves alive as it is,
  // which is why a point removed by this edit still answers.
  Point* p = e->object->FindPoint(id);
  return p && p->alive ? p : nullptr;
}

Polygon* PolygonOfEdit(Edit* e, st_GCorePolygon* id) {
  Polygon* p = e->object->FindPolygon(id);
  return p && p->alive ? p : nullptr;
}

Point* WritablePoint(Edit* e, st_GCoreVertex* id, const char* what) {
  // The lookup for changes. It differs from PointOfEdit only in the failure note, so the queries,
  // which use PointOfEdit, answer a dead id silently while a change through one is recorded as
  // misuse.
  Point* p = PointOfEdit(e, id);
  if (!p) e->host->Note(true, std::string("dead or unknown point id passed to ") + what);
  return p;
}

Polygon* WritablePolygon(Edit* e, st_GCorePolygon* id, const char* what) {
  Polygon* p = PolygonOfEdit(e, id);
  if (!p) e->host->Note(true, std::string("dead or unknown polygon id passed to ") + what);
  return p;
}

// Layers a selector names; an empty set for an unknown selector (recorded).
std::vector<char> LayerSet(Edit* e, int sel) {
  Object& o = *e->object;
  // One entry per layer, indexed from 0. With three layers of which 0 and 2 are foreground and 1
  // is background, HS_LAYER_FG gives 1,0,1 and HS_LAYER_FGBG gives 1,1,1. An unknown selector
  // leaves all zeros, so counts give 0 and scans deliver nothing.
  std::vector<char> set(o.layers.size(), 0);
  switch (sel) {
    case HS_LAYER_PRIMARY: set[o.Primary()] = 1; break;
    case HS_LAYER_FG:
      for (size_t i = 0; i < o.layers.size(); ++i) set[i] = o.layers[i].fg;
      break;
    case HS_LAYER_FGBG:
      for (size_t i = 0; i < o.layers.size(); ++i) set[i] = o.layers[i].fg || o.layers[i].bg;
      break;
    case HS_LAYER_ALL:
      for (auto& c : set) c = 1;
      break;
    default: e->host->Note(true, "unknown layer selector " + std::to_string(sel));
  }
  return set;
}

// Removal requested in this edit: not counted or scanned any more.
bool Listed(const std::vector<char>& set, int layer, bool removed, bool alive) {
  // The size test comes before the indexing, so an element on a layer beyond the set is left out
  // instead of read past its end.
  return alive && !removed && layer < int(set.size()) && set[layer];
}

void Done(st_EDStateRef state, int error, int selFlags) {
  Edit* e = Open(state, "done");
  if (!e) return;
  // Stored before the branch, since for a tool nothing is decided here: these fields are then the
  // record of what it asked for.
  e->doneError = error, e->doneSel = selFlags;
  if (e->tool) {
    // A tool closing its own edit inside build: it stays pending until the session keeps it.
    e->doneCalled = true;
    return;
  }
  // Only 0 keeps the changes; any other error code, positive or negative, takes the whole edit
  // back.
  if (error == 0)
    e->host->CommitEdit(e);
  else
    e->host->RevertEdit(e);
}

// Flag bit 0 means selected. HS_COUNT_SELECTED narrows the count to it, and any other mode counts
// every listed point. Of five listed points with two selected, the answers are 2 and 5. A refused
// call also gives 0, so the count alone does not tell it from an empty layer.
int PointCount(st_EDStateRef state, int sel, int mode) {
  Edit* e = Open(state, "pointCount");
  if (!e) return 0;
  auto set = LayerSet(e, sel);
  int n = 0;
  for (auto& p : e->object->points)
    if (Listed(set, p.layer, p.removed, p.alive) && (mode != HS_COUNT_SELECTED || (p.flags & 1)))
      ++n;
  return n;
}

int PolygonCount(st_EDStateRef state, int sel, int mode) {
  Edit* e = Open(state, "polygonCount");
  if (!e) return 0;
  auto set = LayerSet(e, sel);
  int n = 0;
  for (auto& p : e->object->polygons)
    if (Listed(set, p.layer, p.removed, p.alive) && (mode != HS_COUNT_SELECTED || (p.flags & 1)))
      ++n;
  return n;
}

// The position is copied, so a record does not follow a later movePoint.
void FillPointInfo(st_EDPointInfo& r, const Point& p) {
  r.id = p.id, r.layer = p.layer, r.flags = p.flags;
  std::memcpy(r.pos, p.pos, sizeof r.pos);
}

void FillPolygonInfo(st_EDPolygonInfo& r, const Polygon& p) {
  r.id = p.id, r.layer = p.layer, r.flags = p.flags;
  r.numPnts = int(p.points.size());
  // This points into the polygon's own list. Both callers redirect it to a copy right after the
  // call, and must do so after it, or this line would put the direct pointer back.
  r.points = p.points.data();
  r.surface = p.surface;
  r.type = p.type;
}

// The scans walk a snapshot of the ids, so a callback may add or remove elements safely.
int ScanPoints(st_EDStateRef state, EDPointScanFunc cb, void* user, int sel) {
  Edit* e = Open(state, "scanPoints");
  if (!e || !cb) return 0;
  // Counted once the edit and the callback are accepted, so a scan that finds no elements still
  // counts and a refused one does not.
  ++e->host->scanCount;
  auto set = LayerSet(e, sel);
  // The selection is settled here. Points added by a callback are not visited, and one that a
  // callback removes is still delivered as long as the lookup below finds it, with its current
  // position and flags.
  std::vector<st_GCoreVertex*> ids;
  for (auto& p : e->object->points)
    if (Listed(set, p.layer, p.removed, p.alive)) ids.push_back(p.id);
  for (st_GCoreVertex* id : ids) {
    // Found again by id: a callback that takes its edit back may drop elements from the store.
    const Point* p = e->object->FindPoint(id);
    if (!p) continue;
    st_EDPointInfo r;
    FillPointInfo(r, *p);
    // The first nonzero answer of the callback ends the scan and becomes its result; 0 means that
    // it ran to the end. The record is local to this turn of the loop, so a callback must copy
    // what it wants to keep.
    if (int rc = cb(user, &r)) return rc;
  }
  return 0;
}

int ScanPolygons(st_EDStateRef state, EDPolyScanFunc cb, void* user, int sel) {
  Edit* e = Open(state, "scanPolygons");
  if (!e || !cb) return 0;
  ++e->host->scanCount;
  auto set = LayerSet(e, sel);
  std::vector<st_GCorePolygon*> ids;
  for (auto& p : e->object->polygons)
    if (Listed(set, p.layer, p.removed, p.alive)) ids.push_back(p.id);
  // Declared outside the loop so that its memory is reused from polygon to polygon. The list a
  // callback sees is therefore overwritten on the next turn.
  std::vector<st_GCoreVertex*> pts;
  for (st_GCorePolygon* id : ids) {
    const Polygon* p = e->object->FindPolygon(id);
    if (!p) continue;
    // A copy of the point list: the callback may take its edit back, which may drop the polygon.
    pts.assign(p->points.begin(), p->points.end());
    st_EDPolygonInfo r;
    FillPolygonInfo(r, *p);
    r.points = pts.data();
    if (int rc = cb(user, &r)) return rc;
  }
  return 0;
}

int ScanPointIds(st_EDStateRef state, LWFastPointScanFunc cb, void* user, int sel) {
  Edit* e = Open(state, "scanPointIds");
  if (!e || !cb) return 0;
  ++e->host->scanCount;
  auto set = LayerSet(e, sel);
  std::vector<st_GCoreVertex*> ids;
  for (auto& p : e->object->points)
    if (Listed(set, p.layer, p.removed, p.alive)) ids.push_back(p.id);
  // Only the id is passed on and no lookup is made in between, so a callback that drops elements
  // can still be handed their ids later in the same scan.
  for (auto* id : ids)
    if (int rc = cb(user, id)) return rc;
  return 0;
}

int ScanPolygonIds(st_EDStateRef state, LWFastPolyScanFunc cb, void* user, int sel) {
  Edit* e = Open(state, "scanPolygonIds");
  if (!e || !cb) return 0;
  ++e->host->scanCount;
  auto set = LayerSet(e, sel);
  std::vector<st_GCorePolygon*> ids;
  for (auto& p : e->object->polygons)
    if (Listed(set, p.layer, p.removed, p.alive)) ids.push_back(p.id);
  for (auto* id : ids)
    if (int rc = cb(user, id)) return rc;
  return 0;
}

// Records handed out by the information queries; valid until the next query.
st_EDPointInfo g_pointInfo;
// Points and polygons have separate records, so a pointInfo call leaves the last polygon record
// intact, but a second polygonInfo overwrites the first. A caller comparing two polygons must copy
// the fields, and the point list too.
st_EDPolygonInfo g_polygonInfo;
std::vector<st_GCoreVertex*> g_polygonInfoPoints;

const st_EDPointInfo* PointInfo(st_EDStateRef state, st_GCoreVertex* id) {
  Edit* e = Open(state, "pointInfo");
  if (!e) return nullptr;
  Point* p = PointOfEdit(e, id);
  if (!p) return nullptr;
  FillPointInfo(g_pointInfo, *p);
  return &g_pointInfo;
}

const st_EDPolygonInfo* PolygonInfo(st_EDStateRef state, st_GCorePolygon* id) {
  Edit* e = Open(state, "polygonInfo");
  if (!e) return nullptr;
  Polygon* p = PolygonOfEdit(e, id);
  if (!p) return nullptr;
  // The list is copied into storage that outlives the call, so the record's points stay readable
  // when the polygon itself is changed or dropped. The surface text is not copied.
  g_polygonInfoPoints.assign(p->points.begin(), p->points.end());
  FillPolygonInfo(g_polygonInfo, *p);
  g_polygonInfo.points = g_polygonInfoPoints.data();
  return &g_polygonInfo;
}

int PolygonNormal(st_EDStateRef state, st_GCorePolygon* id, double n[3]) {
  // Cleared before any check, so every path that returns 0 leaves a zero vector and not the
  // caller's old contents.
  n[0] = n[1] = n[2] = 0;
  Edit* e = Open(state, "polygonNormal");
  if (!e) return 0;
  Polygon* p = PolygonOfEdit(e, id);
  if (!p || p->points.size() < 3) return 0;
  std::vector<const double*> q;
  for (auto* v : p->points) {
    Point* pt = e->object->FindPoint(v);
    if (!pt) return 0;
    q.push_back(pt->pos);
  }
  // Right-handed Newell sum about the first point.
  double s[3] = {0, 0, 0};
  // Sums the cross products of the triangle fan around point 0. For the square (0,0,0), (1,0,0),
  // (1,1,0), (0,1,0) each of the two triangles adds (0,0,1), so s is (0,0,2), its length 2 and the
  // normal (0,0,1). Points that run counterclockwise as seen from +z thus give +z.
  for (size_t i = 1; i + 1 < q.size(); ++i) {
    double a[3] = {q[i][0] - q[0][0], q[i][1] - q[0][1], q[i][2] - q[0][2]};
    double b[3] = {q[i + 1][0] - q[0][0], q[i + 1][1] - q[0][1], q[i + 1][2] - q[0][2]};
    s[0] += a[1] * b[2] - a[2] * b[1];
    s[1] += a[2] * b[0] - a[0] * b[2];
    s[2] += a[0] * b[1] - a[1] * b[0];
  }
  double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  // For a flat polygon the length is twice its area. Points on one line, or all in one place, give
  // about 0 and have no normal; returning here also avoids dividing by it.
  if (len < 1e-12) return 0;
  n[0] = s[0] / len, n[1] = s[1] / len, n[2] = s[2] / len;
  return 1;
}

int IsPolygonSelected(st_EDStateRef state, st_GCorePolygon* id) {
  Edit* e = Open(state, "isPolygonSelected");
  if (!e) return 0;
  Polygon* p = PolygonOfEdit(e, id);
  return p && (p->flags & 1) ? 1 : 0;
}

const char* PolygonTag(st_EDStateRef state, st_GCorePolygon* id, uint32_t tag) {
  Edit* e = Open(state, "polygonTag");
  if (!e) return nullptr;
  Polygon* p = PolygonOfEdit(e, id);
  if (!p) return nullptr;
  auto it = p->tags.find(tag);
  // A missing tag gives null and a tag with empty text gives an empty string, so callers can tell
  // them apart. The stored text is handed out without a copy, so copy it before changing the tag.
  return it == p->tags.end() ? nullptr : it->second.c_str();
}

int SetPolygonTag(st_EDStateRef state, st_GCorePolygon* id, uint32_t tag, const char* text) {
  Edit* e = Open(state, "setPolygonTag");
  if (!e) return 0;
  Polygon* p = WritablePolygon(e, id, "setPolygonTag");
  if (!p) return 0;
  // A null text means erase and an empty text means store an empty tag; both have length 0 here,
  // so the branches below test the pointer and not the length.
  const size_t length = text ? std::strlen(text) : 0;
  // A note only: 255 characters pass quietly, 256 are noted as a failure, and the text is stored
  // in full either way.
  if (length > 255) e->host->Note(true, "long tag " + IdText(tag) + ": " + std::to_string(length) + " characters");
  // A polygon this edit just made is buried when the edit is taken back, whatever its tags.
  if (e->undo.AddedLast(reinterpret_cast<uintptr_t>(id))) {
    if (text)
      p->tags.Set(tag, std::string_view(text, length));
    else
      p->tags.Erase(tag);
    return 1;
  }
  // Read before the change. An empty optional says that there was no tag, so that undo erases it
  // instead of leaving an empty one.
  std::optional<std::string> old;
  if (auto it = p->tags.find(tag); it != p->tags.end()) old = it->second;
  if (text)
    p->tags.Set(tag, std::string_view(text, length));
  else
    p->tags.Erase(tag);
  Object* o = e->object;
  // The step holds the object, the id and a copy of the old text, never the edit or a Polygon
  // pointer. The host's undo stack keeps journals and not edits, so a step may run when its edit
  // is gone, and it must find the polygon again by id.
  e->undo.Push([o, id, tag, old] {
    Polygon* q = o->FindPolygon(id);
    if (!q) return;
    if (old)
      q->tags.Set(tag, *old);
    else
      q->tags.Erase(tag);
  });
  return 1;
}

// An element the object holds is recorded as an undo step of the edit; where the memory for the
// record runs out, the element dies for good and the add fails as a whole.
template <class T>
void Record(Edit* e, T& made) {
  try {
    // Ids come from NewId in steps of 16, shared by points and polygons. Serials 5, 6 and 7 give
    // ids 80, 96 and 112, which become one step from 80 to 112 when nothing else is recorded
    // between them. Any closure pushed ends the run, and the next add starts a new one.
    e->undo.Added(e->object, reinterpret_cast<uintptr_t>(made.id));
  } catch (const std::bad_alloc&) {
    e->object->Bury(made);
    // Passed on so that the add answers null; swallowing it would hand out the id of a buried
    // element.
    throw;
  }
}

// A host whose memory runs out answers an add with no element and the scene as it was; the
// stand-in does the same.
st_GCoreVertex* AddPointOp(st_EDStateRef state, const double pos[3]) {
  Edit* e = Open(state, "addPoint");
  if (!e) return nullptr;
  Object& o = *e->object;
  Point p;
  // The serial is used up even if the append below fails, so no id is given out twice by this
  // host.
  p.id = reinterpret_cast<st_GCoreVertex*>(e->host->NewId());
  p.layer = o.Primary();
  std::memcpy(p.pos, pos, sizeof p.pos);
  try {
    Point& made = o.AppendPoint(std::move(p));
    Record(e, made);
    return made.id;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The surface of a text, made (as an undo step) when the object has none of that name.
const char* SurfaceOf(Edit* e, const char* name) {
  Object& o = *e->object;
  // Polygons keep this bare text pointer as their surface. Each Surface has its own allocation, so
  // growth of the surfaces list does not move it.
  if (Surface* s = o.FindSurface(name)) return s->c_str();
  auto s = std::make_unique<Surface>();
  s->name = std::make_unique<std::string>(name);
  o.surfaces.push_back(std::move(s));
  Object* op = &o;
  try {
    // Popping the last surface is right only because steps are replayed newest first: any surface
    // made later has been taken off by then. Replayed in another order, this would remove the
    // wrong one.
    e->undo.Push([op] { op->surfaces.pop_back(); });
  } catch (const std::bad_alloc&) {
    // Without its undo step the surface must not stay, or an earlier step's pop_back would later
    // take this one off in place of its own.
    o.surfaces.pop_back();
    throw;
  }
  return o.surfaces.back()->c_str();
}

st_GCorePolygon* AddPolygonOp(Edit* e, uint32_t type, st_GCorePolygon* tmpl, const char* surface,
                              int n, st_GCoreVertex* const* ids, int curveFlags) {
  if (n < 1 || !ids) {
    // Recorded as a plain note, not a failure: asking for an empty polygon is refused but does not
    // count as misuse.
    e->host->Note(false, "polygon with no points refused");
    return nullptr;
  }
  // All ids are checked before anything is made, so one bad id in the middle of the list leaves
  // the scene untouched. Points removed by this same edit pass.
  for (int i = 0; i < n; ++i)
    if (!WritablePoint(e, ids[i], "a new polygon")) return nullptr;
  // A template passes on its surface (unless one is named) and its polygon tags.
  const Polygon* t = nullptr;
  if (tmpl) {
    t = WritablePolygon(e, tmpl, "a polygon template");
    if (!t) return nullptr;
  }
  try {
    // The named surface comes first, then the template's, then the host's current one in
    // surfaceBuf. The template's pointer is shared as it is; the other two go through SurfaceOf
    // and may make a surface with a step of its own, which comes before the polygon's step and is
    // therefore undone after it.
    const char* surf = surface ? SurfaceOf(e, surface) : t ? t->surface : SurfaceOf(e, e->host->surfaceBuf);
    Object& o = *e->object;
    Polygon p;
    if (t) p.tags = t->tags;
    p.id = reinterpret_cast<st_GCorePolygon*>(e->host->NewId());
    p.layer = o.Primary();
    p.type = type;
    // Copied, so the caller's id array need not outlive the call.
    p.points.assign(ids, ids + n);
    p.surface = surf;
    p.curveFlags = curveFlags;
    Polygon& made = o.AppendPolygon(std::move(p));
    Record(e, made);
    return made.id;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

st_GCorePolygon* AddFace(st_EDStateRef state, const char* surface, int n,
                         st_GCoreVertex* const* ids) {
  Edit* e = Open(state, "addFace");
  return e ? AddPolygonOp(e, HS_FACE, nullptr, surface, n, ids, 0) : nullptr;
}

st_GCorePolygon* AddTypedPolygon(st_EDStateRef state, uint32_t type, st_GCorePolygon* tmpl,
                                 const char* surface, int n, st_GCoreVertex* const* ids) {
  Edit* e = Open(state, "addTypedPolygon");
  return e ? AddPolygonOp(e, type, tmpl, surface, n, ids, 0) : nullptr;
}

st_GCorePolygon* AddSplineCurve(st_EDStateRef state, const char* surface, int n,
                                st_GCoreVertex* const* ids, int flags) {
  Edit* e = Open(state, "addSplineCurve");
  // The only one of the three adds that passes curve flags on; the others store 0.
  return e ? AddPolygonOp(e, HS_CURV, nullptr, surface, n, ids, flags) : nullptr;
}

int RemovePoint(st_EDStateRef state, st_GCoreVertex* id) {
  Edit* e = Open(state, "removePoint");
  if (!e) return 0;
  Point* p = WritablePoint(e, id, "removePoint");
  // Removing a point twice answers 0 without a failure note, since the id is still valid within
  // the edit.
  if (!p || p->removed) return 0;
  // The point stays in the store with its data, so taking the removal back is just clearing the
  // flag. Polygons that use the point are not changed here.
  p->removed = true;
  e->removedPoints.push_back(id);
  Object* o = e->object;
  e->undo.Push([o, id] {
    if (Point* q = o->FindPoint(id)) q->removed = false;
  });
  return 1;
}

int RemovePolygon(st_EDStateRef state, st_GCorePolygon* id) {
  Edit* e = Open(state, "removePolygon");
  if (!e) return 0;
  Polygon* p = WritablePolygon(e, id, "removePolygon");
  if (!p || p->removed) return 0;
  p->removed = true;
  e->removedPolygons.push_back(id);
  Object* o = e->object;
  // Pushed even for a polygon of the latest run. That ends the run, so later changes to its
  // elements get steps of their own.
  e->undo.Push([o, id] {
    if (Polygon* q = o->FindPolygon(id)) q->removed = false;
  });
  return 1;
}

int MovePoint(st_EDStateRef state, st_GCoreVertex* id, const double pos[3]) {
  Edit* e = Open(state, "movePoint");
  if (!e) return 0;
  Point* p = WritablePoint(e, id, "movePoint");
  if (!p) return 0;
  // Each recorded move keeps the position just before it. Moving x from 0 to 1 and then to 5
  // leaves steps with 0 and 1; replay sets 1 first and then 0, the position before the edit.
  std::array<double, 3> old = {p->pos[0], p->pos[1], p->pos[2]};
  std::memcpy(p->pos, pos, sizeof p->pos);
  if (e->undo.AddedLast(reinterpret_cast<uintptr_t>(id))) return 1;
  Object* o = e->object;
  e->undo.Push([o, id, old] {
    if (Point* q = o->FindPoint(id)) q->pos[0] = old[0], q->pos[1] = old[1], q->pos[2] = old[2];
  });
  return 1;
}

int SetPolygonSurface(st_EDStateRef state, st_GCorePolygon* id, const char* name) {
  Edit* e = Open(state, "setPolygonSurface");
  if (!e) return 0;
  Polygon* p = WritablePolygon(e, id, "setPolygonSurface");
  if (!p || !name) return 0;
  // A surface made here has its step pushed before the one below. On undo the polygon thus gets
  // its old pointer back first and only then is the new surface freed; the other way round it
  // would point at freed text. That push also ends a run of adds, so the AddedLast shortcut
  // applies only when the surface already existed.
  const char* surf = SurfaceOf(e, name);
  p = e->object->FindPolygon(id);
  const char* old = p->surface;
  p->surface = surf;
  if (e->undo.AddedLast(reinterpret_cast<uintptr_t>(id))) return 1;
  Object* o = e->object;
  e->undo.Push([o, id, old] {
    if (Polygon* q = o->FindPolygon(id)) q->surface = old;
  });
  return 1;
}

int SelectPointOp(st_EDStateRef state, st_GCoreVertex* id, int on) {
  Edit* e = Open(state, "selectPoint");
  if (!e) return 0;
  Point* p = WritablePoint(e, id, "selectPoint");
  if (!p) return 0;
  int old = p->flags;
  // Only bit 0 changes: flags 6 become 7 when selected and 6 again when not. The undo step
  // restores the whole old value.
  p->flags = on ? (old | 1) : (old & ~1);
  if (e->undo.AddedLast(reinterpret_cast<uintptr_t>(id))) return 1;
  Object* o = e->object;
  e->undo.Push([o, id, old] {
    if (Point* q = o->FindPoint(id)) q->flags = old;
  });
  return 1;
}

int SelectPolygonOp(st_EDStateRef state, st_GCorePolygon* id, int on) {
  Edit* e = Open(state, "selectPolygon");
  if (!e) return 0;
  Polygon* p = WritablePolygon(e, id, "selectPolygon");
  if (!p) return 0;
  int old = p->flags;
  p->flags = on ? (old | 1) : (old & ~1);
  if (e->undo.AddedLast(reinterpret_cast<uintptr_t>(id))) return 1;
  Object* o = e->object;
  e->undo.Push([o, id, old] {
    if (Polygon* q = o->FindPolygon(id)) q->flags = old;
  });
  return 1;
}

void* SelectVMap(st_EDStateRef state, uint32_t type, const char* name) {
  Edit* e = Open(state, "selectVMap");
  if (!e) return nullptr;
  int i = e->object->FindVMap(type, name);
  // The choice belongs to this edit and steers pointValue and pointValueInPolygon until the next
  // call. An unknown map stores -1, which makes both answer 0 instead of reading the map chosen
  // before.
  e->selectedMapIndex = i;
  e->selectedMap = i >= 0 ? e->object->vmaps[i].get() : nullptr;
  return const_cast<VMap*>(e->selectedMap);
}

int CopyValue(const std::vector<float>& v, float* out) {
  // A null buffer only asks whether a value exists. Otherwise the buffer must hold as many floats
  // as were stored, which is the dim of the write and is not passed in here.
  if (out) std::memcpy(out, v.data(), v.size() * sizeof(float));
  return 1;
}

int PointValue(st_EDStateRef state, st_GCoreVertex* id, float* values) {
  Edit* e = Open(state, "pointValue");
  if (!e || e->selectedMapIndex < 0) return 0;
  Point* p = PointOfEdit(e, id);
  if (!p) return 0;
  const PointValues& own = e->object->Values(*p);
  auto it = own.find(e->selectedMapIndex);
  // With no value in the selected map the answer is 0 and the caller's buffer is left as it was.
  return it == own.end() ? 0 : CopyValue(it->second, values);
}

int PointValueInPolygon(st_EDStateRef state, st_GCoreVertex* id, st_GCorePolygon* pol,
                        float* values) {
  Edit* e = Open(state, "pointValueInPolygon");
  if (!e || e->selectedMapIndex < 0) return 0;
  // Without a polygon this reads the point's own value. With one, only a value set for that pair
  // counts: if there is none the answer is 0, with no fallback to the point's own.
  if (!pol) return PointValue(state, id, values);
  Polygon* p = PolygonOfEdit(e, pol);
  if (!p) return 0;
  const PolygonValues& own = e->object->Values(*p);
  auto it = own.find({e->selectedMapIndex, id});
  return it == own.end() ? 0 : CopyValue(it->second, values);
}

// The map of (type, name), made as an undo step when missing.
int MapOf(Edit* e, uint32_t type, const char* name, int dim) {
  Object& o = *e->object;
  int i = o.FindVMap(type, name ? name : "");
  // An existing map keeps its dim; the dim passed in counts only when the map is made.
  if (i >= 0) return i;
  auto m = std::make_unique<VMap>();
  m->type = type, m->name = name ? name : "", m->dim = dim;
  o.vmaps.push_back(std::move(m));
  Object* op = &o;
  // Values are keyed by map index, and new maps go at the end, so older indices stay valid. Values
  // written into this map have later steps and are undone before the map is popped.
  e->undo.Push([op] { op->vmaps.pop_back(); });
  return int(o.vmaps.size()) - 1;
}

int SetPointValue(st_EDStateRef state, st_GCoreVertex* id, uint32_t type, const char* name,
                  int dim, const float* values) {
  Edit* e = Open(state, "setPointValue");
  // A dim of 0 is allowed even with null values: it stores an empty value, which still counts as
  // present when read.
  if (!e || dim < 0 || (dim > 0 && !values)) return 0;
  // Checked before MapOf, so a bad id does not leave a new, empty map behind.
  if (!WritablePoint(e, id, "setPointValue")) return 0;
  int m = MapOf(e, type, name, dim);
  Object* o = e->object;
  PointValues& own = o->ValuesToWrite(*o->FindPoint(id));
  std::optional<std::vector<float>> old;
  // Looked up with find before own[m] below, which creates a missing entry; after that, no value
  // and an empty value could not be told apart.
  if (auto it = own.find(m); it != own.end()) old = it->second;
  own[m].assign(values, values + dim);
  e->undo.Push([o, id, m, old] {
    Point* q = o->FindPoint(id);
    if (!q) return;
    if (old)
      o->ValuesToWrite(*q)[m] = *old;
    else
      o->ValuesToWrite(*q).erase(m);
  });
  return 1;
}

int SetPointValueInPolygon(st_EDStateRef state, st_GCoreVertex* id, st_GCorePolygon* pol,
                           uint32_t type, const char* name, int dim, const float* values) {
  Edit* e = Open(state, "setPointValueInPolygon");
  if (!e || dim < 0 || (dim > 0 && !values)) return 0;
  if (!WritablePoint(e, id, "setPointValueInPolygon")) return 0;
  if (!WritablePolygon(e, pol, "setPointValueInPolygon")) return 0;
  int m = MapOf(e, type, name, dim);
  Object* o = e->object;
  PolygonValues& own = o->ValuesToWrite(*o->FindPolygon(pol));
  // The key pairs map and point within one polygon's values, so the same point can carry different
  // values in each polygon that shares it.
  std::pair<int, st_GCoreVertex*> k{m, id};
  std::optional<std::vector<float>> old;
  if (auto it = own.find(k); it != own.end()) old = it->second;
  own[k].assign(values, values + dim);
  e->undo.Push([o, pol, k, old] {
    Polygon* q = o->FindPolygon(pol);
    if (!q) return;
    if (old)
      o->ValuesToWrite(*q)[k] = *old;
    else
      o->ValuesToWrite(*q).erase(k);
  });
  return 1;
}

}  // namespace

// The functions keep no edit of their own and find it by the state passed to each call, so one
// filled table can serve any number of edits. Fields of op not assigned here keep their contents.
void FillMeshEditOp(st_MeshEditOp& op) {
  op.done = Done;
  op.pointCount = PointCount;
  op.polygonCount = PolygonCount;
  op.scanPoints = ScanPoints;
  op.scanPolygons = ScanPolygons;
  op.scanPointIds = ScanPointIds;
  op.scanPolygonIds = ScanPolygonIds;
  op.pointInfo = PointInfo;
  op.polygonInfo = PolygonInfo;
  op.polygonNormal = PolygonNormal;
  op.isPolygonSelected = IsPolygonSelected;
  op.polygonTag = PolygonTag;
  op.setPolygonTag = SetPolygonTag;
  op.addPoint = AddPointOp;
  op.addFace = AddFace;
  op.addTypedPolygon = AddTypedPolygon;
  op.addSplineCurve = AddSplineCurve;
  op.removePoint = RemovePoint;
  op.removePolygon = RemovePolygon;
  op.movePoint = MovePoint;
  op.setPolygonSurface = SetPolygonSurface;
  op.selectPoint = SelectPointOp;
  op.selectPolygon = SelectPolygonOp;
  op.selectVMap = SelectVMap;
  op.pointValue = PointValue;
  op.pointValueInPolygon = PointValueInPolygon;
  op.setPointValue = SetPointValue;
  op.setPointValueInPolygon = SetPointValueInPolygon;
}

}  // namespace memhost
