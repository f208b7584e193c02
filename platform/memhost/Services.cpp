// The global-lookup function and the dialog, state and surface services behind it.
#include <cstring>

#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"

namespace memhost {

namespace {

// Answers a plug-in's requests for host services by name, through tables of plain functions that
// Host::Global hands out. The services, DirInfo aside, reach the current Host through Use, which
// also runs its thread check, and then read or change that host's state. Dialogs show nothing:
// they take the next scripted answer from a queue on the host, note it when the queue is empty,
// and record the request. Lists built here live in file-level buffers that later calls overwrite,
// so a caller must copy what it wants to keep.
std::optional<std::string> Text(const char* s) {
  if (!s) return std::nullopt;
  return std::string(s);
}

// Returns null when no host is current, so callers test the result before touching host state; the
// label only goes to the thread check.
Host* Use(const char* what) {
  Host* h = Host::Current();
  if (h) h->CheckThread(what);
  return h;
}

// A null line is stored as nullopt, which keeps it distinct from an empty string in the record.
void Message(const char* kind, const char* title, const char* l1, const char* l2, int answer) {
  if (Host* h = Use(kind)) h->messages.push_back({kind, Text(title), Text(l1), Text(l2), answer});
}

void MsgInfo(const char* l1, const char* l2) { Message("info", nullptr, l1, l2, 0); }
void MsgError(const char* l1, const char* l2) { Message("error", nullptr, l1, l2, 0); }
void MsgWarning(const char* l1, const char* l2) { Message("warning", nullptr, l1, l2, 0); }

int MsgOkCancel(const char* title, const char* l1, const char* l2) {
  Host* h = Use("okCancel");
  if (!h) return 0;
  // With a host but no script the box answers 1; without a host it has already answered 0. With
  // the queue {0, 1} the first call returns 0 and leaves {1}.
  int answer = 1;
  if (h->okCancelAnswers.empty()) {
    h->Note(true, "unscripted OK/Cancel box");
  } else {
    answer = h->okCancelAnswers.front();
    h->okCancelAnswers.pop_front();
  }
  // Recorded after the queue is read, so that the log entry carries the answer given.
  Message("okCancel", title, l1, l2, answer);
  return answer;
}

const st_LWMessageFuncs g_messages = {MsgInfo, MsgError, MsgWarning, MsgOkCancel};

// len counts the terminator: with len 4, "abcdef" is cut to "abc" plus the zero byte. The guard
// matters because a len of 0 would make len - 1 negative and turn into a huge size_t.
void CopyOut(char* buf, int len, const std::string& s) {
  if (!buf || len <= 0) return;
  size_t n = std::min(s.size(), size_t(len - 1));
  std::memcpy(buf, s.data(), n);
  buf[n] = 0;
}

// The return value is 1 only when there is no host or no request record. A request that gets no
// file still returns 0 and reports that through r->result.
int FileRequest(int version, st_FileRequest* r) {
  Host* h = Use("file request");
  if (!h || !r) return 1;
  if (version != HS_FILEREQ_VERSION) h->Note(true, "file request version " + std::to_string(version));
  FileRequestRecord rec;
  rec.kind = r->kind;
  rec.title = r->title ? r->title : "";
  rec.fileType = r->fileType ? r->fileType : "";
  // The path and base name are the caller's buffers, so the read stops at bufLen even without a
  // terminator, and a negative bufLen counts as 0. They are copied now because the answer below
  // overwrites them.
  rec.path = r->path ? std::string(r->path, strnlen(r->path, size_t(std::max(r->bufLen, 0)))) : "";
  rec.baseName =
      r->baseName ? std::string(r->baseName, strnlen(r->baseName, size_t(std::max(r->bufLen, 0)))) : "";
  rec.bufLen = r->bufLen;
  if (h->fileAnswers.empty()) {
    h->Note(true, "unscripted file request");
  } else {
    rec.answer = h->fileAnswers.front();
    h->fileAnswers.pop_front();
  }
  if (rec.answer) {
    const std::string& full = *rec.answer;
    // "/a/b/c.obj" splits into folder "/a/b" and base "c.obj". Without a slash the folder is empty
    // and the whole answer is the base.
    size_t slash = full.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : full.substr(0, slash);
    std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    CopyOut(r->fullName, r->bufLen, full);
    if (r->kind == HS_FREQ_DIRECTORY) {
      // A directory request gets the whole answer as its path, and baseName is left as the caller
      // set it.
      CopyOut(r->path, r->bufLen, full);
    } else {
      CopyOut(r->path, r->bufLen, folder);
      CopyOut(r->baseName, r->bufLen, base);
    }
    r->result = 1;
  } else {
    r->result = 0;
  }
  h->fileRequests.push_back(rec);
  return 0;
}

const st_LWFileReqFuncs g_fileReq = {FileRequest};

int ColorPick(int version, st_ColorPick* r) {
  Host* h = Use("colour pick");
  if (!h || !r) return 1;
  if (version != HS_COLORPICK_VERSION) h->Note(true, "colour pick version " + std::to_string(version));
  ColorRequestRecord rec;
  rec.title = r->title ? r->title : "";
  // The starting colour is recorded before an answer replaces it in the request. Without an answer
  // the caller's colour stays as it was.
  rec.rgb[0] = r->red, rec.rgb[1] = r->green, rec.rgb[2] = r->blue;
  if (h->colorAnswers.empty()) {
    h->Note(true, "unscripted colour request");
  } else {
    rec.answer = h->colorAnswers.front();
    h->colorAnswers.pop_front();
  }
  if (rec.answer) {
    r->red = (*rec.answer)[0], r->green = (*rec.answer)[1], r->blue = (*rec.answer)[2];
    r->result = 1;
  } else {
    r->result = 0;
  }
  h->colorRequests.push_back(rec);
  return 0;
}

const st_LWColorPickFuncs g_colorPick = {ColorPick};

// Keeps the text returned by SqLayerList alive after the call; the next list built replaces it.
std::string g_layerList;

// Selector 1 takes foreground layers, 3 takes foreground or background ones, and 0 just the
// primary. Numbers in the text start at 1, so foreground layers at indices 0 and 2 give "1 3".
const char* SqLayerList(int selector, const char*) {
  Host* h = Use("layer list");
  if (!h) return nullptr;
  if (selector != 0 && selector != 1 && selector != 3) {
    h->Note(true, "layer list selector " + std::to_string(selector));
    return "";
  }
  Object& o = h->object();
  g_layerList.clear();
  for (size_t i = 0; i < o.layers.size(); ++i) {
    bool take = selector == 1   ? o.layers[i].fg
                : selector == 3 ? (o.layers[i].fg || o.layers[i].bg)
                                : int(i) == o.Primary();
    if (!take) continue;
    if (!g_layerList.empty()) g_layerList += ' ';
    g_layerList += std::to_string(i + 1);
  }
  return g_layerList.c_str();
}

const char* SqObject() {
  Host* h = Use("object");
  return h ? h->object().name.c_str() : nullptr;
}

char* SqSurface() {
  Host* h = Use("surface");
  return h ? h->surfaceBuf : nullptr;
}

// An empty texture map name is reported as null, so a caller gets either a non-empty name or
// nothing.
const char* SqVMap(int kind) {
  Host* h = Use("vmap");
  if (!h || kind != HS_VMAP_KIND_TEXTURE || h->textureMap.empty()) return nullptr;
  return h->textureMap.c_str();
}

int SqLayerCount() {
  Host* h = Use("layer count");
  return h ? int(h->object().layers.size()) : 0;
}

const st_LWStateQueryFuncs g_stateQuery = {SqLayerList, SqObject, SqSurface, SqVMap, SqLayerCount};

// Shared by SfByObject and SfByName: a call to either one replaces the list the other returned.
std::vector<LWSurfaceID> g_surfaceList;
double g_noSurfaceColor[3] = {0, 0, 0};

// A null name means the host's current object, while a name that matches nothing gives null. If
// names repeat, the first object wins.
Object* ObjectNamed(Host* h, const char* name) {
  if (!name) return &h->object();
  for (auto& o : h->objects)
    if (o->name == name) return o.get();
  return nullptr;
}

LWSurfaceID* SfByObject(const char* obj) {
  Host* h = Use("surfaces of an object");
  g_surfaceList.clear();
  if (h)
    if (Object* o = ObjectNamed(h, obj))
      for (auto& s : o->surfaces) g_surfaceList.push_back(s.get());
  // The null entry ends the list. It is added even without a host or a matching object, so the
  // caller gets an empty list instead of a null pointer.
  g_surfaceList.push_back(nullptr);
  return g_surfaceList.data();
}

LWSurfaceID* SfByName(const char* name, const char* obj) {
  Host* h = Use("surface by name");
  g_surfaceList.clear();
  if (h && name)
    if (Object* o = ObjectNamed(h, obj))
      if (Surface* s = o->FindSurface(name)) g_surfaceList.push_back(s);
  g_surfaceList.push_back(nullptr);
  return g_surfaceList.data();
}

// A surface id is the address of a surface of some object of the current host.
Surface* SurfaceOfId(Host* h, LWSurfaceID id) {
  if (!h || !id) return nullptr;
  // The id is only compared with the addresses of existing surfaces, in all objects and not just
  // the current one. It is not dereferenced, so an id that matches none ends in a note and null.
  for (auto& o : h->objects)
    for (auto& s : o->surfaces)
      if (s.get() == id) return s.get();
  h->Note(true, "unknown surface id");
  return nullptr;
}

const char* SfName(LWSurfaceID id) {
  Surface* s = SurfaceOfId(Use("surface name"), id);
  return s ? s->c_str() : nullptr;
}

double* SfGetFlt(LWSurfaceID id, const char* channel) {
  Host* h = Use("surface channel");
  // The null id is tested before the channel, so it gives black for whatever channel is asked.
  // With a real id, a channel other than the base colour gives null.
  if (!id) return g_noSurfaceColor;
  if (!channel || std::strcmp(channel, HS_SURF_BASECOLOR) != 0) return nullptr;
  Surface* s = SurfaceOfId(h, id);
  return s ? s->baseColor : g_noSurfaceColor;
}

const st_LWSurfaceFuncs g_surfaceFuncs = {SfByObject, SfByName, SfName, SfGetFlt};

// Type 0 matches every map. The order is that of the object's own list, and the index arguments of
// the vmap queries count within this filtered result.
std::vector<const VMap*> MapsOfType(Host* h, uint32_t type) {
  std::vector<const VMap*> r;
  if (h)
    for (auto& m : h->object().vmaps)
      if (type == 0 || m->type == type) r.push_back(m.get());
  return r;
}

int SoNumVMaps(uint32_t type) { return int(MapsOfType(Use("numVMaps"), type).size()); }

// The index counts maps of the given type only: if the types run A, B, A, then index 1 of type A
// is the third map.
const char* SoVMapName(uint32_t type, int i) {
  auto maps = MapsOfType(Use("vmapName"), type);
  return i >= 0 && i < int(maps.size()) ? maps[i]->name.c_str() : nullptr;
}

int SoVMapDim(uint32_t type, int i) {
  auto maps = MapsOfType(Use("vmapDim"), type);
  return i >= 0 && i < int(maps.size()) ? maps[i]->dim : 0;
}

// Filters with type 0, so this index runs over all maps and differs from the index within one
// type.
uint32_t SoVMapType(int i) {
  auto maps = MapsOfType(Use("vmapType"), 0);
  return i >= 0 && i < int(maps.size()) ? maps[i]->type : 0;
}

const st_LWSceneObjectFuncs g_sceneObjects = {SoNumVMaps, SoVMapName, SoVMapDim, SoVMapType};

// Trimming waits until twice this many are stored: at 8192 entries the oldest 4096 go and the new
// one makes 4097. The costly erase is therefore rare.
constexpr size_t kKeptLookups = 4096;

const char* DirInfo(const char*) { return nullptr; }
const st_LWDirInfoFuncs g_dirInfo = {DirInfo};

}  // namespace

void* Host::Global(const char* name, int use) {
  Host* h = Use("global lookup");
  if (!h || !name) return nullptr;
  // Repeats of the latest name and use are stored once. This comes before the disabled check, so
  // refused lookups are listed too.
  if (h->lookups.empty() || h->lookups.back().second != use || h->lookups.back().first != name) {
    // A long session forgets the oldest lookups: the last kKeptLookups at least stay listed.
    if (h->lookups.size() >= 2 * kKeptLookups) h->lookups.erase(h->lookups.begin(), h->lookups.end() - kKeptLookups);
    h->lookups.emplace_back(name, use);
  }
  std::string n = name;
  // A disabled global gives null without a note, unlike an unknown name.
  if (h->disabled.count(n)) return nullptr;
  if (n == HS_GLOBAL_XPANEL) return const_cast<st_LWXPanelFuncs*>(XPanelFuncs());
  if (n == HS_GLOBAL_PANEL) return const_cast<st_LWPanelFuncs*>(PanelFuncs());
  // The cast only fits the void* return type. The table is a const object, so callers must not
  // write through the pointer.
  if (n == HS_GLOBAL_MESSAGE) return const_cast<st_LWMessageFuncs*>(&g_messages);
  if (n == HS_GLOBAL_FILEREQ) return const_cast<st_LWFileReqFuncs*>(&g_fileReq);
  if (n == HS_GLOBAL_COLORPICK) return const_cast<st_LWColorPickFuncs*>(&g_colorPick);
  if (n == HS_GLOBAL_STATEQUERY) return const_cast<st_LWStateQueryFuncs*>(&g_stateQuery);
  if (n == HS_GLOBAL_SURFACE) return const_cast<st_LWSurfaceFuncs*>(&g_surfaceFuncs);
  if (n == HS_GLOBAL_SCENEOBJ) return const_cast<st_LWSceneObjectFuncs*>(&g_sceneObjects);
  if (n == HS_GLOBAL_DIRINFO) return const_cast<st_LWDirInfoFuncs*>(&g_dirInfo);
  // The number itself travels in the pointer value. Callers convert it back and must not
  // dereference it; a value of 0 looks the same as a missing global.
  if (n == HS_GLOBAL_PRODUCT) return reinterpret_cast<void*>(uintptr_t(h->productInfo));
  if (n == HS_GLOBAL_LOCALE) return reinterpret_cast<void*>(uintptr_t(h->localeInfo));
  if (n == HS_GLOBAL_SYSTEMID) return reinterpret_cast<void*>(uintptr_t(h->systemId));
  h->Note(false, "unknown global " + n);
  return nullptr;
}

}  // namespace memhost
