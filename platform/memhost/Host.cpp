// The current host, its scene seeding, edits with their journals, notes and the text dump.
#include "memhost/Host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "hostsdk/globals.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/PolygonTypes.h"

namespace memhost {

namespace {
// Head of a chain of hosts linked through previous_. The newest host sits here, and each host
// remembers the one it covered, so hosts can nest and the covered one becomes current again when
// the newer one ends.
Host* g_current = nullptr;
}

Host* Host::Current() { return g_current; }

Host::Host() : productInfo(HS_PRODUCT_MAKE(15, 3, 2500)), thread_(std::this_thread::get_id()) {
  previous_ = g_current;
  g_current = this;
  std::memset(surfaceBuf, 0, sizeof surfaceBuf);
  std::snprintf(surfaceBuf, sizeof surfaceBuf, "%s", "Default");
  objects.push_back(std::make_unique<Object>("Unnamed1"));
  ptypes = std::make_unique<PolygonTypes>(*this);
  // Options and settings files of the plug-in go under a HOME of this host alone.
  const char* h = std::getenv("HOME");
  // An unset HOME and an empty one are told apart here, because the destructor must unset the
  // variable in the first case and put the old text back in the second.
  hadHome_ = h != nullptr;
  // Copied into a string, since the text getenv returned may not survive the setenv below.
  if (h) oldHome_ = h;
  char tmpl[] = "/tmp/memhost-home-XXXXXX";
  // mkdtemp writes the final name into tmpl itself, which is why that is a local array and not a
  // literal. On failure home stays empty and HOME keeps its old value.
  if (char* d = mkdtemp(tmpl)) {
    home = d;
    setenv("HOME", d, 1);
  }
}

Host::~Host() {
  // Goes first, while the host it was built with is still whole.
  ptypes.reset();
  // With no directory made there is nothing to delete. The error_code form keeps a file system
  // error from being thrown out of the destructor.
  if (!home.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  if (hadHome_)
    setenv("HOME", oldHome_.c_str(), 1);
  else
    unsetenv("HOME");
  // A host replaced before the one made after it ends leaves that one's chain, so that the later
  // host's end does not make a freed host current again.
  if (g_current == this) g_current = previous_;
  // With hosts A, B, C made in that order, ending B finds C pointing at it and links C to A. When
  // the current host ends, the line above has already moved the head, and the walk changes
  // nothing.
  for (Host* h = g_current; h; h = h->previous_)
    if (h->previous_ == this) {
      h->previous_ = previous_;
      break;
    }
}

// ---------------------------------------------------------------------------------------------
// Scene seeding

Object& Host::NewObject() {
  // The number is worked out before the push: with one object present the new one is "Unnamed2",
  // following the constructor's "Unnamed1".
  objects.push_back(std::make_unique<Object>("Unnamed" + std::to_string(objects.size() + 1)));
  currentObject = objects.size() - 1;
  return object();
}

// Layer numbers count from 1 here, while the vector and primaryOverride count from 0: primary 3 is
// stored as 2, and 0 or less is stored as -1, no override. Old foreground and background marks are
// all dropped first. Names beyond the last layer are ignored.
void Host::SetLayers(int count, const std::vector<int>& fg, const std::vector<int>& bg,
                     int primary, const std::vector<std::string>& names) {
  Object& o = object();
  o.EnsureLayers(count);
  for (auto& l : o.layers) l.fg = l.bg = false;
  for (int n : fg) {
    o.EnsureLayers(n);
    o.layers[n - 1].fg = true;
  }
  for (int n : bg) {
    o.EnsureLayers(n);
    o.layers[n - 1].bg = true;
  }
  for (size_t i = 0; i < names.size() && i < o.layers.size(); ++i) o.layers[i].name = names[i];
  o.primaryOverride = primary > 0 ? primary - 1 : -1;
}

// The layer counts from 0 here, unlike in SetLayers, and a negative one means the primary layer.
// EnsureLayers takes a count, hence the + 1: layer 2 needs three layers.
st_GCoreVertex* Host::AddPoint(double x, double y, double z, int layer) {
  Object& o = object();
  Point p;
  p.id = reinterpret_cast<st_GCoreVertex*>(NewId());
  p.layer = layer < 0 ? o.Primary() : layer;
  o.EnsureLayers(p.layer + 1);
  p.pos[0] = x, p.pos[1] = y, p.pos[2] = z;
  return o.AppendPoint(std::move(p)).id;
}

st_GCorePolygon* Host::AddPolygon(uint32_t type, const std::vector<st_GCoreVertex*>& pts,
                                  const char* surface, int layer) {
  Object& o = object();
  Polygon p;
  p.id = reinterpret_cast<st_GCorePolygon*>(NewId());
  p.layer = layer < 0 ? o.Primary() : layer;
  o.EnsureLayers(p.layer + 1);
  p.type = type;
  p.points = pts;
  // Without a surface name the polygon takes the one in surfaceBuf, which starts as "Default". A
  // name the object lacks gets a new surface.
  const char* name = surface ? surface : surfaceBuf;
  Surface* s = o.FindSurface(name);
  if (!s) s = &AddSurface(name);
  // The polygon holds a pointer to the surface's text and not a copy, so that text has to outlive
  // the polygon.
  p.surface = s->c_str();
  return o.AppendPolygon(std::move(p)).id;
}

// A null text erases the tag, while an empty one is still set. An unknown polygon is ignored.
void Host::SetTag(st_GCorePolygon* pol, uint32_t tag, const char* text) {
  if (Polygon* p = object().FindPolygon(pol)) {
    if (text)
      p->tags.Set(tag, text);
    else
      p->tags.Erase(tag);
  }
}

void Host::SelectPoint(st_GCoreVertex* id, bool on) {
  // Bit 1 of the flags is the selection; the other bits stay as they are.
  if (Point* p = object().FindPoint(id)) p->flags = on ? (p->flags | 1) : (p->flags & ~1);
}

void Host::SelectPolygon(st_GCorePolygon* id, bool on) {
  if (Polygon* p = object().FindPolygon(id)) p->flags = on ? (p->flags | 1) : (p->flags & ~1);
}

// Replaces the whole flag word, so the selection bit is set or cleared along with the rest.
void Host::SetPointFlags(st_GCoreVertex* id, int flags) {
  if (Point* p = object().FindPoint(id)) p->flags = flags;
}

void Host::SetPolygonFlags(st_GCorePolygon* id, int flags) {
  if (Polygon* p = object().FindPolygon(id)) p->flags = flags;
}

// A name already present only gets the new colour. Surfaces are held by pointer, so the returned
// reference stays good when more are added.
Surface& Host::AddSurface(const char* name, double r, double g, double b) {
  Object& o = object();
  if (Surface* s = o.FindSurface(name)) {
    s->baseColor[0] = r, s->baseColor[1] = g, s->baseColor[2] = b;
    return *s;
  }
  auto s = std::make_unique<Surface>();
  s->name = std::make_unique<std::string>(name);
  s->baseColor[0] = r, s->baseColor[1] = g, s->baseColor[2] = b;
  o.surfaces.push_back(std::move(s));
  return *o.surfaces.back();
}

// The returned index is the key under which values are stored, and the dump uses it to look the
// map up again, so the maps must keep their positions. For a known type and name the existing
// index comes back and dim is ignored.
int Host::AddVMap(uint32_t type, const char* name, int dim) {
  Object& o = object();
  int i = o.FindVMap(type, name);
  if (i >= 0) return i;
  auto m = std::make_unique<VMap>();
  m->type = type, m->name = name, m->dim = dim;
  o.vmaps.push_back(std::move(m));
  return int(o.vmaps.size()) - 1;
}

void Host::SetValue(st_GCoreVertex* pnt, int vmap, const std::vector<float>& v) {
  if (Point* p = object().FindPoint(pnt)) object().ValuesToWrite(*p)[vmap] = v;
}

// Keyed by map and point together, so one point can carry a different value in each polygon that
// uses it.
void Host::SetPolyValue(st_GCoreVertex* pnt, st_GCorePolygon* pol, int vmap,
                        const std::vector<float>& v) {
  if (Polygon* p = object().FindPolygon(pol)) object().ValuesToWrite(*p)[{vmap, pnt}] = v;
}

// ---------------------------------------------------------------------------------------------
// Reading back

std::string Host::Chain(st_GCorePolygon* pol, uint32_t prefix) {
  // Joins the texts of tags prefix|0, prefix|1 and so on, stopping at the first gap: with 0, 1 and
  // 3 present, only 0 and 1 are joined. The low 16 bits of prefix must be clear, as the counter
  // goes there.
  std::string s;
  Polygon* p = object().FindPolygon(pol);
  if (!p) return s;
  for (uint32_t i = 0; i < 65536; ++i) {
    auto it = p->tags.find(prefix | i);
    if (it == p->tags.end()) break;
    s += it->second;
  }
  return s;
}

// The lookup can return a record that is no longer alive, because a committed removal keeps it for
// undo. Such a point is answered as null.
const Point* Host::PointOf(st_GCoreVertex* id) {
  Point* p = object().FindPoint(id);
  return p && p->alive ? p : nullptr;
}

const Polygon* Host::PolygonOf(st_GCorePolygon* id) {
  Polygon* p = object().FindPolygon(id);
  return p && p->alive ? p : nullptr;
}

// A negative layer takes the points of all layers; otherwise layers count from 0. The pointers
// lead to the object's own records, not to copies.
std::vector<const Point*> Host::LivePoints(int layer) {
  std::vector<const Point*> r;
  for (auto& p : object().points)
    if (p.alive && (layer < 0 || p.layer == layer)) r.push_back(&p);
  return r;
}

std::vector<const Polygon*> Host::LivePolygons(int layer) {
  std::vector<const Polygon*> r;
  for (auto& p : object().polygons)
    if (p.alive && (layer < 0 || p.layer == layer)) r.push_back(&p);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Edits

void Journal::Push(std::function<void()> step) {
  // The step stores the index its function is about to get, so this line must come before the push
  // into fns_. Steps whose fn is kRun describe a range of ids instead.
  steps_.push_back(Step{nullptr, 0, 0, uint32_t(fns_.size())});
  fns_.push_back(std::move(step));
}

// Runs the steps newest first, so each one meets the state its change left behind. The journal is
// not emptied; the callers drop it afterwards.
void Journal::Replay() {
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    if (it->fn != kRun) {
      fns_[it->fn]();
      continue;
    }
    // Newest first, as one step per element replayed: a polygon before the points it lists.
    Object& o = *it->object;
    // Ids lie 16 apart and points and polygons share one sequence, so each id is tried as both. A
    // run from 0x100 to 0x120 buries 0x120, 0x110, 0x100. The end test sits at the bottom so that
    // the first id is handled too.
    for (uintptr_t id = it->last;; id -= 16) {
      if (Polygon* q = o.FindPolygon(reinterpret_cast<st_GCorePolygon*>(id)))
        o.Bury(*q);
      else if (Point* p = o.FindPoint(reinterpret_cast<st_GCoreVertex*>(id)))
        o.Bury(*p);
      if (id == it->first) break;
    }
  }
}

namespace {

// Every edit any host keeps, by its handle: (serial << 4) | 8, never a pointer and never reused.
std::mutex g_editsLock;
std::unordered_map<uintptr_t, Edit*>& LiveEdits() {
  // Allocated once and never deleted, so an edit destroyed while the program exits still finds the
  // map.
  static auto* live = new std::unordered_map<uintptr_t, Edit*>;
  return *live;
}
uint64_t g_editHandles = 0;  // under the lock

}  // namespace

Edit::Edit() {
  std::lock_guard<std::mutex> g(g_editsLock);
  // The first edit gets 0x18, the second 0x28.
  const uintptr_t handle = uintptr_t(++g_editHandles) << 4 | 8;
  state = reinterpret_cast<st_EDStateRef>(handle);
  LiveEdits()[handle] = this;
}

Edit::~Edit() {
  freed_.fetch_add(1);
  std::lock_guard<std::mutex> g(g_editsLock);
  LiveEdits().erase(reinterpret_cast<uintptr_t>(state));
}

// Turns a handle back into its edit, whichever host owns it. Null, unknown and freed handles give
// null, while a finished edit is still found as long as its host keeps it.
Edit* Edit::Find(st_EDStateRef s) {
  if (!s) return nullptr;
  // Read before the lookup, so that an edit freed after this point leaves lastFreed_ different
  // from freed_.
  const uint64_t freed = freed_.load();
  std::lock_guard<std::mutex> g(g_editsLock);
  const auto it = LiveEdits().find(reinterpret_cast<uintptr_t>(s));
  if (it == LiveEdits().end()) return nullptr;
  lastState_ = s, lastEdit_ = it->second, lastFreed_ = freed;
  return it->second;
}

void Host::FreeFinishedEdits() {
  size_t finished = 0;
  for (auto& e : edits) finished += e->finished;
  // Nothing is freed until more than twice the kept number have finished, then the oldest go until
  // kKeptFinishedEdits remain. The slack avoids erasing from the vector at every new edit.
  if (finished <= 2 * kKeptFinishedEdits) return;
  size_t drop = finished - kKeptFinishedEdits;
  // Edits are stored oldest first, so the oldest finished ones use up drop. Testing drop > 0
  // before the decrement keeps the unsigned count from wrapping. Open edits are passed over and
  // not counted.
  std::erase_if(edits, [&drop](const std::unique_ptr<Edit>& e) { return e->finished && drop > 0 && drop-- > 0; });
}

// The host owns the returned edit; once finished, it may be freed by a later BeginEdit. Null means
// edits are refused.
Edit* Host::BeginEdit(int selMode, bool tool) {
  if (refuseEdits) {
    Note(false, "edit refused");
    return nullptr;
  }
  FreeFinishedEdits();
  auto e = std::make_unique<Edit>();
  e->host = this;
  e->object = &object();
  e->serial = ++editSerial_;
  e->selMode = selMode;
  e->tool = tool;
  FillMeshEditOp(e->op);
  // The operation carries the handle, not the edit's address; Edit::Find maps it back.
  e->op.state = e->state;
  edits.push_back(std::move(e));
  return edits.back().get();
}

bool Host::IsEditOpen() const {
  for (auto& e : edits)
    if (!e->finished) return true;
  return false;
}

void Host::CommitEdit(Edit* e) {
  if (!e || e->finished) return;
  Object& o = *e->object;
  // Removed polygons go now; removed points only when no live polygon still uses them. In id
  // order, as the notes and undo steps always came.
  std::sort(e->removedPolygons.begin(), e->removedPolygons.end());
  std::sort(e->removedPoints.begin(), e->removedPoints.end());
  // Polygons must go before points: each one gives up its uses here, and the point loop tests
  // those counts. A triangle removed with its three points frees them all, unless a neighbour
  // still uses one.
  for (st_GCorePolygon* id : e->removedPolygons) {
    Polygon* p = o.FindPolygon(id);
    if (!p || !p->removed) continue;
    // Clearing the mark makes an id listed twice count once.
    p->removed = false;
    if (!p->alive) continue;
    p->alive = false;
    o.CountUses(*p, -1);
    // Captures the id and looks the polygon up again at undo time, because the record may be gone
    // by then. Reviving it also restores the use counts taken away above.
    e->undo.Push([&o, id] {
      if (Polygon* q = o.FindPolygon(id); q && !q->alive && !q->gone) {
        q->alive = true;
        o.CountUses(*q, 1);
      }
    });
  }
  for (st_GCoreVertex* id : e->removedPoints) {
    Point* p = o.FindPoint(id);
    if (!p || !p->removed) continue;
    p->removed = false;
    if (!p->alive) continue;
    if (p->uses > 0) {
      Note(false, "a removed point stays: polygons still use it");
      continue;
    }
    p->alive = false;
    e->undo.Push([&o, id] {
      if (Point* q = o.FindPoint(id); q && !q->gone) q->alive = true;
    });
  }
  e->finished = true;
  // An edit that changed nothing leaves no entry, so one Undo never goes to an empty step.
  if (!e->undo.empty()) undoStack.push_back(std::move(e->undo));
  e->undo = Journal();
  // Swapping with a temporary gives the memory back, which clear() would not have to do.
  decltype(e->removedPolygons)().swap(e->removedPolygons);
  decltype(e->removedPoints)().swap(e->removedPoints);
}

// Takes back everything the journal recorded and, unlike CommitEdit, puts nothing on undoStack. A
// null or finished edit is ignored.
void Host::RevertEdit(Edit* e) {
  if (!e || e->finished) return;
  e->undo.Replay();
  // A finished edit stays known, so it must not keep its journal's room: a tool rebuilding at
  // every drag would otherwise hold every build it ever took back.
  e->undo = Journal();
  decltype(e->removedPolygons)().swap(e->removedPolygons);
  decltype(e->removedPoints)().swap(e->removedPoints);
  e->finished = true;
  e->object->Compact();
}

bool Host::Undo() {
  // Only noted; the undo still goes ahead with the last committed edit.
  if (IsEditOpen()) Note(false, "UNDO while an edit is open");
  if (undoStack.empty()) return false;
  auto steps = std::move(undoStack.back());
  undoStack.pop_back();
  steps.Replay();
  // The journal may belong to an object other than the current one, so all are compacted.
  for (auto& o : objects) o->Compact();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Notes

void Host::Note(bool failure, const std::string& text) { notes.push_back(HostNote{failure, text}); }

std::string Host::Failures() const {
  std::string s;
  for (auto& n : notes)
    if (n.failure) s += n.text + "\n";
  return s;
}

bool Host::HasNote(const std::string& part) const {
  for (auto& n : notes)
    if (n.text.find(part) != std::string::npos) return true;
  return false;
}

void Host::NoteOtherThread(const char* what) { Note(true, std::string("host called from another thread: ") + what); }

// ---------------------------------------------------------------------------------------------
// Commands

namespace {

// The record's data names the host to run on; without it the current host serves. The answer is 0
// for success and 1 for failure, also when there is no host.
int EvaluateEntry(void* data, const char* text) {
  Host* h = static_cast<Host*>(data);
  if (!h) h = Host::Current();
  return h ? h->Evaluate(text) : 1;
}

// Gets no data argument, so the edit opens on the current host. Passing false for tool lets
// RunCommand close it if the command does not.
st_MeshEditOp* EditBeginEntry(int pointBuf, int polygonBuf, int selMode) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  h->CheckThread("editBegin");
  Edit* e = h->BeginEdit(selMode, false);
  return e ? &e->op : nullptr;
}

// Splits a command text into its word and its arguments; quoted arguments keep their blanks.
bool SplitCommand(const char* text, std::string& word, std::vector<std::string>& args) {
  // SETLAYERNAME "two words" gives the word SETLAYERNAME and the single argument: two words. An
  // empty pair of quotes gives an empty argument, and a missing closing quote gives false. The
  // text must not be null.
  const char* s = text;
  while (*s == ' ') ++s;
  while (*s && *s != ' ' && *s != '"') word += *s++;
  while (*s) {
    while (*s == ' ') ++s;
    if (!*s) break;
    std::string a;
    if (*s == '"') {
      ++s;
      while (*s && *s != '"') a += *s++;
      if (*s != '"') return false;
      ++s;
    } else {
      while (*s && *s != ' ') a += *s++;
    }
    args.push_back(a);
  }
  return true;
}

}  // namespace

int Host::Evaluate(const char* text) {
  CheckThread("evaluate");
  std::string t = text ? text : "";
  // Logged before parsing, so commands that fail are recorded too.
  commandLog.push_back(t);
  std::string word;
  std::vector<std::string> args;
  if (!SplitCommand(t.c_str(), word, args)) {
    Note(false, "unmatched quote in command: " + t);
    return 1;
  }
  Object& o = object();
  // Clears the selection bit in foreground layers only; elements elsewhere stay selected.
  if ((word == "SEL_POINT" || word == "SEL_POLYGON") && args.size() == 1 && args[0] == "CLEAR") {
    if (word == "SEL_POINT") {
      for (auto& p : o.points)
        if (o.layers[p.layer].fg) p.flags &= ~1;
    } else {
      for (auto& p : o.polygons)
        if (o.layers[p.layer].fg) p.flags &= ~1;
    }
    return 0;
  }
  if (word == "UNDO" && args.empty()) return Undo() ? 0 : 1;
  if (word == "NEW" && args.empty()) {
    NewObject();
    return 0;
  }
  if (word == "SETALAYER" && args.size() == 1) {
    std::vector<int> fg;
    const char* s = args[0].c_str();
    while (*s) {
      char* end = nullptr;
      long n = std::strtol(s, &end, 10);
      if (end == s) {
        // strtol skips leading blanks itself, so a blank is met here only when no number follows
        // it, as at the end of "1 2 ".
        if (*s == ' ') {
          ++s;
          continue;
        }
        Note(false, "bad layer list: " + t);
        return 1;
      }
      // The range also catches the limit values strtol returns on overflow, and keeps the cast to
      // int exact.
      if (n < 1 || n > 4096) {
        Note(false, "bad layer number: " + t);
        return 1;
      }
      fg.push_back(int(n));
      s = end;
    }
    if (fg.empty()) {
      Note(false, "empty layer list: " + t);
      return 1;
    }
    // Reached only when the whole list has parsed, so a bad list changes no layer. For "3 1"
    // layers 1 and 3 become foreground, background marks are dropped, and layer 3, listed first,
    // becomes primary.
    for (auto& l : o.layers) l.fg = l.bg = false;
    for (int n : fg) {
      o.EnsureLayers(n);
      o.layers[n - 1].fg = true;
    }
    o.primaryOverride = fg[0] - 1;
    return 0;
  }
  if (word == "SETLAYERNAME" && args.size() == 1) {
    o.layers[o.Primary()].name = args[0];
    return 0;
  }
  if (word == "SAVE" && args.size() == 1) {
    // Keeps the object's dump in memory under the given name; no file is written.
    saved.push_back(SavedObject{args[0], DumpObject(o)});
    return 0;
  }
  Note(false, "unknown command: " + t);
  return 1;
}

int Host::RunCommand(Module& m, const char* name, int version) {
  const Server* s = m.Find(name);
  if (!s) {
    Note(true, std::string("no server ") + name);
    return -1;
  }
  // A server of another class is noted as a failure but still activated.
  if (s->className != HS_CLASS_COMMAND) Note(true, std::string("not a command: ") + name);
  commandRecord.data = this;
  commandRecord.evaluate = EvaluateEntry;
  commandRecord.editBegin = EditBeginEntry;
  // By serial: older finished edits may be freed while the command runs.
  const uint64_t first = editSerial_;
  int rc = s->activate(version, &Host::Global, &commandRecord, nullptr);
  for (auto& e : edits) {
    // Only edits opened during this run have a serial above first. Those still open are committed,
    // so their changes stay; tool edits are left open.
    if (e->serial > first && !e->finished && !e->tool) {
      Note(false, std::string("edit not closed by ") + name);
      CommitEdit(e.get());
    }
  }
  return rc;
}

// ---------------------------------------------------------------------------------------------
// Panels

XPanel* Host::FindXPanel(void* id) {
  for (auto& p : xpanels)
    if (p.get() == id) return p.get();
  return nullptr;
}

XPanel* Host::LastXPanel() { return xpanels.empty() ? nullptr : xpanels.back().get(); }

ClassicPanel* Host::FindPanel(void* id) {
  for (auto& p : panels)
    if (p.get() == id) return p.get();
  return nullptr;
}

namespace {

// Frees the oldest destroyed panels of the list beyond the newest keep, keeping the order.
template <class P>
void FreeDestroyed(std::vector<std::unique_ptr<P>>& list, size_t keep) {
  size_t destroyed = 0;
  for (auto& p : list) destroyed += p->destroyed;
  // Cuts down to keep on each call, with no slack: five destroyed and keep 3 frees the oldest two.
  if (destroyed <= keep) return;
  size_t drop = destroyed - keep;
  std::erase_if(list, [&drop](const std::unique_ptr<P>& p) { return p->destroyed && drop > 0 && drop-- > 0; });
}

}  // namespace

void Host::FreeDestroyedPanels() {
  FreeDestroyed(xpanels, kKeptDestroyedPanels);
  FreeDestroyed(panels, kKeptDestroyedPanels);
}

// ---------------------------------------------------------------------------------------------
// Dump: points "%.6f", polygons in id order, tags sorted, points of a polygon as indices into
// its layer's list ("layer:index" when the point lies in another layer).

namespace {
std::string F6(double v) {
  char b[64];
  // Six fixed decimals let dumps be compared as text. A value too long for the buffer is cut off,
  // not written past its end.
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}
std::string Quote(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

std::string Host::DumpObject(const Object& o) const {
  std::string s = "object " + Quote(o.name) + "\n";
  // Filled for the whole object before anything is printed, since a polygon may list points of a
  // later layer.
  std::map<uintptr_t, std::pair<int, int>> where;  // point -> (layer, index)
  std::vector<int> counts(o.layers.size(), 0);
  for (auto& p : o.points)
    if (p.alive) where[reinterpret_cast<uintptr_t>(p.id)] = {p.layer, counts[p.layer]++};
  int primary = o.Primary();
  for (size_t l = 0; l < o.layers.size(); ++l) {
    const Layer& L = o.layers[l];
    s += "layer " + std::to_string(l + 1) + " " + Quote(L.name) + (L.fg ? " fg" : "") +
         (L.bg ? " bg" : "") + (int(l) == primary ? " primary" : "") + "\n";
    int i = 0;
    for (auto& p : o.points) {
      // The same filter and order as the numbering pass, so the printed index matches the one
      // polygons refer to. Dead points take no number.
      if (!p.alive || p.layer != int(l)) continue;
      s += "  point " + std::to_string(i++) + " " + F6(p.pos[0]) + " " + F6(p.pos[1]) + " " +
           F6(p.pos[2]) + (p.flags ? " flags " + std::to_string(p.flags) : "") + "\n";
      for (auto& [m, v] : o.Values(p)) {
        s += "    value " + IdText(o.vmaps[m]->type) + " " + Quote(o.vmaps[m]->name);
        for (float f : v) s.append(" ").append(F6(f));  // " " + F6(f) trips g++ 12's -Wrestrict
        s += "\n";
      }
    }
    i = 0;
    for (auto& p : o.polygons) {
      if (!p.alive || p.layer != int(l)) continue;
      s += "  polygon " + std::to_string(i++) + " " + IdText(p.type) + " " +
           Quote(p.surface ? p.surface : "") + " points";
      for (auto* v : p.points) {
        auto it = where.find(reinterpret_cast<uintptr_t>(v));
        // A listed point that is not alive prints as "?". One in another layer prints its layer
        // from 1 and its index from 0: "2:0" is the first point of the second layer.
        if (it == where.end())
          s += " ?";
        else if (it->second.first == int(l))
          s += " " + std::to_string(it->second.second);
        else
          s += " " + std::to_string(it->second.first + 1) + ":" + std::to_string(it->second.second);
      }
      if (p.flags) s += " flags " + std::to_string(p.flags);
      s += "\n";
      for (auto& [tag, text] : p.tags) s += "    tag " + IdText(tag) + " " + Quote(text) + "\n";
      for (auto& [key, v] : o.Values(p)) {
        auto it = where.find(reinterpret_cast<uintptr_t>(key.second));
        s += "    value " + IdText(o.vmaps[key.first]->type) + " " +
             Quote(o.vmaps[key.first]->name) + " point " +
             (it == where.end() ? std::string("?") : std::to_string(it->second.second));
        for (float f : v) s.append(" ").append(F6(f));  // " " + F6(f) trips g++ 12's -Wrestrict
        s += "\n";
      }
    }
  }
  for (auto& sf : o.surfaces)
    s += "surface " + Quote(*sf->name) + " " + F6(sf->baseColor[0]) + " " + F6(sf->baseColor[1]) +
         " " + F6(sf->baseColor[2]) + "\n";
  for (auto& m : o.vmaps)
    s += "vmap " + IdText(m->type) + " " + Quote(m->name) + " " + std::to_string(m->dim) + "\n";
  return s;
}

std::string Host::Dump() const { return DumpObject(*objects[currentObject]); }

}  // namespace memhost
