#include "host/BuildGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/command.h"
#include "hostsdk/globals.h"

BuildGate* BuildGate::current = nullptr;
e_BuildRefusal BuildGate::lastShown = e_BuildRefusal::None;

namespace {

// Kinds of first changes to an element the build read, kept once each.
constexpr uint32_t kSeenMove = 0xFFFFFFF0u;
constexpr uint32_t kSeenSelect = 0xFFFFFFF2u;

// The command running now: the host's own edit-begin, and a gate for each edit it opened.
struct s_CommandRun {
  st_MeshEditOp* (*editBegin)(int, int, int);
  std::vector<std::unique_ptr<BuildGate>> gates;
  s_CommandRun* outer;
};
s_CommandRun* command_run = nullptr;

}  // namespace

// A command ends its edits in the order it opened them; one it leaves open is judged when it returns.
int BuildGate::RunCommand(HostActivateFunc f, int version, HostGlobalFunc global, void* local, void* data) {
  auto* cmd = static_cast<st_LWModCommand*>(local);
  if (!cmd || !cmd->editBegin || cmd->editBegin == CommandEditBegin) return f(version, global, local, data);
  NewSession();
  s_CommandRun run{cmd->editBegin, {}, command_run};
  command_run = &run;
  cmd->editBegin = CommandEditBegin;
  const int rc = f(version, global, local, data);
  cmd->editBegin = run.editBegin;
  while (!run.gates.empty()) run.gates.pop_back();
  command_run = run.outer;
  return rc;
}

st_MeshEditOp* BuildGate::CommandEditBegin(int pointBuf, int polygonBuf, int selMode) {
  s_CommandRun& run = *command_run;
  st_MeshEditOp* op = run.editBegin(pointBuf, polygonBuf, selMode);
  if (op) run.gates.push_back(std::make_unique<BuildGate>(op));
  return op;
}

BuildGate::BuildGate(st_MeshEditOp* op_) {
  if (!op_ || !op_->state || (op_->addPoint && op_->addPoint == AddPoint)) return;
  op = op_;
  host = *op;
  outer = current;
  current = this;
  op->done = host.done ? Done : nullptr;
  op->addPoint = host.addPoint ? AddPoint : nullptr;
  op->addFace = host.addFace ? AddFace : nullptr;
  op->addTypedPolygon = host.addTypedPolygon ? AddTypedPolygon : nullptr;
  op->addSplineCurve = host.addSplineCurve ? AddSplineCurve : nullptr;
  op->removePoint = host.removePoint ? RemovePoint : nullptr;
  op->removePolygon = host.removePolygon ? RemovePolygon : nullptr;
  op->movePoint = host.movePoint ? MovePoint : nullptr;
  op->setPolygonTag = host.setPolygonTag ? SetPolygonTag : nullptr;
  op->setPolygonSurface = host.setPolygonSurface ? SetPolygonSurface : nullptr;
  op->selectPoint = host.selectPoint ? SelectPoint : nullptr;
  op->selectPolygon = host.selectPolygon ? SelectPolygon : nullptr;
  op->setPointValue = host.setPointValue ? SetPointValue : nullptr;
  op->setPointValueInPolygon = host.setPointValueInPolygon ? SetPointValueInPolygon : nullptr;
}

BuildGate::~BuildGate() { Finish(); }

// A build that ends its edit itself is judged then: what waits must reach the edit before it closes.
void BuildGate::Done(st_EDStateRef s, int error, int selFlags) {
  BuildGate& g = *current;
  const auto done = g.host.done;
  g.Finish();
  done(s, error, selFlags);
}

void BuildGate::Finish() {
  if (!op) return;
  Open();  // a refusal noted after the last write still counts
  if (refusal != e_BuildRefusal::None) {
    TakeBack();
    // Once per run of refused builds: a tool builds again on every event.
    if (refusal != lastShown) {
      if (auto* m = HostGlobal<st_LWMessageFuncs>(HS_GLOBAL_MESSAGE); m && m->error)
        m->error(RefusalText(refusal), nullptr);
    }
    lastShown = refusal;
  } else {
    RunLater();
    lastShown = e_BuildRefusal::None;
  }
  Restore();
}

// The host's own slots back, as they were before the build.
void BuildGate::Restore() {
  const st_EDStateRef state = op->state;
  *op = host;
  op->state = state;
  op = nullptr;
  current = outer;
}

bool BuildGate::IsWritable(const double pos[3]) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(pos[k]) <= BUILD_MAX_COORD)) return false;  // NaN fails too
  return true;
}

bool BuildGate::IsWritable(double v) { return std::fabs(v) <= BUILD_MAX_COORD; }  // NaN fails too

bool BuildGate::AreWritable(const float* values, int dim) {
  for (int k = 0; values && k < dim; ++k)
    if (!IsWritable(double(values[k]))) return false;
  return true;
}

// The instance tags whose numbers place the shape: its corners and its collision value.
bool BuildGate::IsTagWritable(uint32_t tag, const char* text) {
  if (!text || (tag != LW_SCOR && tag != LW_SCOT)) return true;
  for (const char* s = text; *s;) {
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s) {
      ++s;
      continue;
    }
    if (!IsWritable(v)) return false;
    s = end;
  }
  return true;
}

const char* BuildGate::RefusalText(e_BuildRefusal why) {
  switch (why) {
    case e_BuildRefusal::NonFinite: return MSG_NON_FINITE;
    case e_BuildRefusal::Budget: return MSG_BUDGET;
    case e_BuildRefusal::Memory: return MSG_MEMORY;
    default: return nullptr;
  }
}

bool BuildGate::Open() {
  // Read before taken: a write of every element would otherwise pay for a locked exchange.
  if (refusal == e_BuildRefusal::None && PeekBuildRefusal() != e_BuildRefusal::None) {
    const e_BuildRefusal noted = TakeBuildRefusal();
    if (noted != e_BuildRefusal::None) refusal = noted;
  }
  return refusal == e_BuildRefusal::None;
}

void BuildGate::Refuse(e_BuildRefusal why) {
  if (refusal == e_BuildRefusal::None) refusal = why;
}

void BuildGate::TakeBack() {
  const st_EDStateRef s = host.state;
  for (auto it = tagsWere.rbegin(); it != tagsWere.rend(); ++it)
    host.setPolygonTag(s, it->id, it->tag, it->present ? it->text.c_str() : nullptr);
  for (const s_SelWas& w : selsWere) {
    if (w.point)
      host.selectPoint(s, static_cast<st_GCoreVertex*>(w.id), w.on);
    else
      host.selectPolygon(s, static_cast<st_GCorePolygon*>(w.id), w.on);
  }
  for (const s_MoveWas& w : movesWere) host.movePoint(s, w.id, w.pos);
  if (host.removePolygon) newPolygons.Backwards([&](void* id) { host.removePolygon(s, static_cast<st_GCorePolygon*>(id)); });
  if (host.removePoint) newPoints.Backwards([&](void* id) { host.removePoint(s, static_cast<st_GCoreVertex*>(id)); });
}

void BuildGate::RunLater() {
  for (const std::function<void()>& f : later) f();
}

// A surface named with the polygon goes with it: named later, the polygon would take the current
// surface first, which the host makes when missing. A polygon of points that the host gives no
// element has failed where its memory ran out; one of no points is the writer's own mistake,
// which the host refuses alone.
st_GCorePolygon* BuildGate::Added(st_GCorePolygon* id, int n, st_GCoreVertex* const* pts) {
  if (id)
    newPolygons.Add(id);
  else if (n > 0 && pts)
    Refuse(e_BuildRefusal::Memory);
  return id;
}

void BuildGate::IdRecord::AddAny(uintptr_t id) {
  if (count > 0) rising = rising && id > last;
  if (count % kStretch == 0) {
    if (size_t(end - put) < kStretchBytes) {
      const size_t size = blocks.empty() ? kFirstBlock : std::min(kBlock, 2 * size_t(end - blocks.back().get()));
      blocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(size));
      put = blocks.back().get();
      end = put + size;
    }
    marks.push_back({id, put});
  } else {
    // The distance as a signed number, its sign in the low bit, seven bits a byte (at most ten).
    const uintptr_t d = id - last;
    uintptr_t z = (d << 1) ^ uintptr_t(-(intptr_t(d) < 0));
    for (; z >= 0x80; z >>= 7) *put++ = uint8_t(z | 0x80);
    *put++ = uint8_t(z);
  }
  last = id;
  ++count;
}

size_t BuildGate::IdRecord::Stretch(size_t k, uintptr_t* out) const {
  const size_t n = std::min(kStretch, count - k * kStretch);
  uintptr_t id = marks[k].id;
  const uint8_t* at = marks[k].at;
  out[0] = id;
  for (size_t i = 1; i < n; ++i) {
    uintptr_t z = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = *at++;
      z |= uintptr_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    id += (z >> 1) ^ uintptr_t(-intptr_t(z & 1));
    out[i] = id;
  }
  return n;
}

bool BuildGate::IdRecord::Has(const void* p) const {
  if (count == 0) return false;
  const auto id = reinterpret_cast<uintptr_t>(p);
  if (id == last) return true;
  uintptr_t ids[kStretch];
  if (rising) {
    if (id < marks[0].id || id > last) return false;
    const auto after = std::upper_bound(marks.begin(), marks.end(), id, [](uintptr_t v, const s_Mark& m) { return v < m.id; });
    const size_t n = Stretch(size_t(after - marks.begin()) - 1, ids);
    return std::binary_search(ids, ids + n, id);
  }
  while (indexed < count) {
    const size_t k = indexed / kStretch, n = Stretch(k, ids);
    index.insert(ids + indexed % kStretch, ids + n);
    indexed = k * kStretch + n;
  }
  return index.count(id) > 0;
}

void BuildGate::IdRecord::Backwards(const std::function<void(void*)>& f) const {
  uintptr_t ids[kStretch];
  for (size_t k = marks.size(); k-- > 0;) {
    for (size_t i = Stretch(k, ids); i-- > 0;) f(reinterpret_cast<void*>(ids[i]));
  }
}

st_GCoreVertex* BuildGate::AddPoint(st_EDStateRef s, const double pos[3]) {
  BuildGate& g = *current;
  if (!g.Open()) return nullptr;
  if (!pos || !IsWritable(pos)) {
    g.Refuse(e_BuildRefusal::NonFinite);
    return nullptr;
  }
  st_GCoreVertex* id = g.host.addPoint(s, pos);
  if (id)
    g.newPoints.Add(id);
  else
    g.Refuse(e_BuildRefusal::Memory);  // the host's answer when its memory ran out
  return id;
}

st_GCorePolygon* BuildGate::AddFace(st_EDStateRef s, const char* surface, int n, st_GCoreVertex* const* pts) {
  BuildGate& g = *current;
  if (!g.Open()) return nullptr;
  return g.Added(g.host.addFace(s, surface, n, pts), n, pts);
}

st_GCorePolygon* BuildGate::AddTypedPolygon(st_EDStateRef s, uint32_t type, st_GCorePolygon* tmpl,
                                            const char* surface, int n, st_GCoreVertex* const* pts) {
  BuildGate& g = *current;
  if (!g.Open()) return nullptr;
  return g.Added(g.host.addTypedPolygon(s, type, tmpl, surface, n, pts), n, pts);
}

st_GCorePolygon* BuildGate::AddSplineCurve(st_EDStateRef s, const char* surface, int n, st_GCoreVertex* const* pts,
                                           int flags) {
  BuildGate& g = *current;
  if (!g.Open()) return nullptr;
  return g.Added(g.host.addSplineCurve(s, surface, n, pts, flags), n, pts);
}

int BuildGate::RemovePoint(st_EDStateRef, st_GCoreVertex* id) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  g.later.push_back([&g, id] { g.host.removePoint(g.host.state, id); });
  return 1;
}

int BuildGate::RemovePolygon(st_EDStateRef, st_GCorePolygon* id) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  g.later.push_back([&g, id] { g.host.removePolygon(g.host.state, id); });
  return 1;
}

int BuildGate::MovePoint(st_EDStateRef s, st_GCoreVertex* id, const double pos[3]) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!pos || !IsWritable(pos)) {
    g.Refuse(e_BuildRefusal::NonFinite);
    return 0;
  }
  if (!g.IsNewPoint(id) && g.seen.insert({id, kSeenMove}).second && g.host.pointInfo) {
    if (const st_EDPointInfo* was = g.host.pointInfo(s, id))
      g.movesWere.push_back({id, {was->pos[0], was->pos[1], was->pos[2]}});
  }
  return g.host.movePoint(s, id, pos);
}

int BuildGate::SetPolygonTag(st_EDStateRef s, st_GCorePolygon* id, uint32_t tag, const char* text) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!IsTagWritable(tag, text)) {
    g.Refuse(e_BuildRefusal::NonFinite);
    return 0;
  }
  if (!g.IsNewPolygon(id) && g.seen.insert({id, tag}).second && g.host.polygonTag) {
    const char* was = g.host.polygonTag(s, id, tag);
    g.tagsWere.push_back({id, tag, was != nullptr, was ? std::string(was) : std::string()});
  }
  return g.host.setPolygonTag(s, id, tag, text);
}

// The host makes a surface when a polygon names it, and drops none: the naming waits for the end.
int BuildGate::SetPolygonSurface(st_EDStateRef, st_GCorePolygon* id, const char* surface) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (g.laterWithRun != g.later.size()) {
    const size_t k = g.surfaceRuns.size();
    g.surfaceRuns.emplace_back();
    g.later.push_back([&g, k] {
      const s_SurfaceRun& run = g.surfaceRuns[k];
      for (const auto& [pol, name] : run.items)
        g.host.setPolygonSurface(g.host.state, pol, name == UINT32_MAX ? nullptr : run.names[name].c_str());
    });
    g.laterWithRun = g.later.size();
  }
  s_SurfaceRun& run = g.surfaceRuns.back();
  uint32_t name = UINT32_MAX;
  if (surface) {
    // A build names few surfaces: the last eight are searched, newest first (a build naming many
    // keeps a name more than once rather than search them all).
    for (size_t i = run.names.size(), left = 8; i-- > 0 && left-- > 0 && name == UINT32_MAX;)
      if (run.names[i] == surface) name = uint32_t(i);
    if (name == UINT32_MAX) {
      name = uint32_t(run.names.size());
      run.names.emplace_back(surface);
    }
  }
  run.items.emplace_back(id, name);
  return 1;
}

bool BuildGate::AtEnd(std::function<void()> f) {
  if (!current) return false;
  current->later.push_back(std::move(f));
  return true;
}

int BuildGate::SelectPoint(st_EDStateRef s, st_GCoreVertex* id, int on) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!g.IsNewPoint(id) && g.seen.insert({id, kSeenSelect}).second && g.host.pointInfo) {
    if (const st_EDPointInfo* was = g.host.pointInfo(s, id)) g.selsWere.push_back({id, true, was->flags & 1});
  }
  return g.host.selectPoint(s, id, on);
}

int BuildGate::SelectPolygon(st_EDStateRef s, st_GCorePolygon* id, int on) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!g.IsNewPolygon(id) && g.seen.insert({id, kSeenSelect}).second && g.host.isPolygonSelected)
    g.selsWere.push_back({id, false, g.host.isPolygonSelected(s, id)});
  return g.host.selectPolygon(s, id, on);
}

// The host makes a map when a value names it, and drops no value: both wait for the end.
int BuildGate::SetPointValue(st_EDStateRef, st_GCoreVertex* id, uint32_t type, const char* name, int dim,
                             const float* values) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!AreWritable(values, dim)) {
    g.Refuse(e_BuildRefusal::NonFinite);
    return 0;
  }
  g.later.push_back([&g, id, type, map = std::string(name ? name : ""), none = !name,
                     v = std::vector<float>(values, values + (values && dim > 0 ? dim : 0)), dim, had = values != nullptr] {
    g.host.setPointValue(g.host.state, id, type, none ? nullptr : map.c_str(), dim, had ? v.data() : nullptr);
  });
  return 1;
}

int BuildGate::SetPointValueInPolygon(st_EDStateRef, st_GCoreVertex* id, st_GCorePolygon* pol, uint32_t type,
                                      const char* name, int dim, const float* values) {
  BuildGate& g = *current;
  if (!g.Open()) return 0;
  if (!AreWritable(values, dim)) {
    g.Refuse(e_BuildRefusal::NonFinite);
    return 0;
  }
  g.later.push_back([&g, id, pol, type, map = std::string(name ? name : ""), none = !name,
                     v = std::vector<float>(values, values + (values && dim > 0 ? dim : 0)), dim, had = values != nullptr] {
    g.host.setPointValueInPolygon(g.host.state, id, pol, type, none ? nullptr : map.c_str(), dim,
                                  had ? v.data() : nullptr);
  });
  return 1;
}
