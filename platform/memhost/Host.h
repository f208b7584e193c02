#pragma once
// The in-memory host. One process-wide current host serves the entry points that carry no
// context (global lookup, a command's edit-begin, message boxes). It keeps the scene, the edits
// with their journals and the undo stack, the services with their scripted answers, and a log of
// notes; notes marked as failures are misuse that a test must not cause.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostsdk/command.h"
#include "hostsdk/meshedit.h"
#include "memhost/Scene.h"

namespace memhost {

class Module;
class XPanel;
class ClassicPanel;
class PolygonTypes;
class Host;

struct HostNote {
  bool failure = false;
  std::string text;
};

struct MessageRecord {
  std::string kind;  // "info", "warning", "error", "okCancel"
  std::optional<std::string> title, line1, line2;
  int answer = 0;
};

struct FileRequestRecord {
  int kind = 0;
  std::string title, fileType, path, baseName;
  int bufLen = 0;
  std::optional<std::string> answer;  // the path given back, or none when cancelled
};

struct ColorRequestRecord {
  std::string title;
  float rgb[3] = {0, 0, 0};
  std::optional<std::array<float, 3>> answer;
};

struct SavedObject {
  std::string path;
  std::string dump;
};

// An edit's undo steps, replayed newest first. Elements the edit makes one after another, with
// no id given out in between, are one step, and a change to an element of that step is not
// recorded: taking the step back buries the element, whatever it became. A large write thus
// keeps a journal of a few steps instead of one closure per element.
class Journal {
 public:
  bool empty() const { return steps_.empty(); }
  // An element of object o with id (a serial id) made by this edit.
  void Added(Object* o, uintptr_t id) {
    // Most often the next id of the run the step before began: inline.
    if (!steps_.empty()) {
      Step& s = steps_.back();
      if (s.fn == kRun && s.object == o && id == s.last + 16) {
        s.last = id;
        return;
      }
    }
    steps_.push_back(Step{o, id, id, kRun});
  }
  // Whether id was made in the latest step, so that changes to it need no step of their own.
  bool AddedLast(uintptr_t id) const {
    return !steps_.empty() && steps_.back().fn == kRun && id >= steps_.back().first && id <= steps_.back().last;
  }
  void Push(std::function<void()> step);
  void Replay();

 private:
  static constexpr uint32_t kRun = 0xFFFFFFFFu;
  struct Step {
    Object* object = nullptr;
    uintptr_t first = 0, last = 0;  // a run of made elements, or
    uint32_t fn = kRun;              // the index of a closure in fns_
  };
  std::deque<Step> steps_;
  std::deque<std::function<void()>> fns_;
};

// One edit of an object: every change is applied at once and recorded as its undo step.
class Edit {
 public:
  Edit();
  ~Edit();
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;
  // The edit a state names, while a host keeps it (open, or finished but not yet freed); null
  // for a state of a freed edit or none. States are serial handles, never reused, so a freed
  // edit's state never names another.
  // A thread remembers the last edit it found until an edit is freed anywhere, so that a large
  // write looks its edit up once, not per element; that answer is inline.
  static Edit* Of(st_EDStateRef state) {
    if (state && state == lastState_ && freed_.load() == lastFreed_) return lastEdit_;
    return Find(state);
  }
  st_EDStateRef state = nullptr;  // this edit's handle
  Host* host = nullptr;
  Object* object = nullptr;
  uint64_t serial = 0;
  bool finished = false;
  bool doneCalled = false;
  int selMode = 0;
  int doneError = 0, doneSel = 0;
  bool tool = false;
  const VMap* selectedMap = nullptr;
  int selectedMapIndex = -1;
  Journal undo;
  // What this edit asked to remove, so that keeping it need not walk the store.
  std::vector<st_GCoreVertex*> removedPoints;
  std::vector<st_GCorePolygon*> removedPolygons;
  st_MeshEditOp op{};  // the op handed to a command; tools keep their own

 private:
  static Edit* Find(st_EDStateRef state);
  static inline std::atomic<uint64_t> freed_{0};  // edits freed so far
  static inline thread_local st_EDStateRef lastState_ = nullptr;
  static inline thread_local Edit* lastEdit_ = nullptr;
  static inline thread_local uint64_t lastFreed_ = 0;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* Current();
  static void* Global(const char* name, int use);  // the global-lookup function

  // --- configuration of the services
  uint32_t productInfo;
  int localeInfo = 1033;
  uint32_t systemId = 0x1234567;
  std::set<std::string> disabled;
  void Disable(const std::string& service) { disabled.insert(service); }
  // The global lookups asked, in order; a lookup that repeats the one before it is not listed
  // again, so that a tool asking once per polygon written does not grow the list with its work.
  std::vector<std::pair<std::string, int>> lookups;
  std::string home;  // the fresh HOME of this host

  // --- scene
  std::vector<std::unique_ptr<Object>> objects;
  size_t currentObject = 0;
  Object& object() { return *objects[currentObject]; }
  Object& NewObject();
  // count layers; fg and bg are 1-based layer numbers; primary 0 means the first foreground.
  void SetLayers(int count, const std::vector<int>& fg, const std::vector<int>& bg = {},
                 int primary = 0, const std::vector<std::string>& names = {});
  char surfaceBuf[1024];
  std::string textureMap;  // the current texture map; empty for none

  // Seeding, outside any edit. Layer -1 is the primary layer.
  st_GCoreVertex* AddPoint(double x, double y, double z, int layer = -1);
  st_GCorePolygon* AddPolygon(uint32_t type, const std::vector<st_GCoreVertex*>& points,
                              const char* surface = nullptr, int layer = -1);
  void SetTag(st_GCorePolygon* pol, uint32_t tag, const char* text);
  void SelectPoint(st_GCoreVertex* id, bool on);
  void SelectPolygon(st_GCorePolygon* id, bool on);
  void SetPointFlags(st_GCoreVertex* id, int flags);
  void SetPolygonFlags(st_GCorePolygon* id, int flags);
  Surface& AddSurface(const char* name, double r = 0.78, double g = 0.78, double b = 0.78);
  int AddVMap(uint32_t type, const char* name, int dim);
  void SetValue(st_GCoreVertex* pnt, int vmap, const std::vector<float>& v);
  void SetPolyValue(st_GCoreVertex* pnt, st_GCorePolygon* pol, int vmap,
                    const std::vector<float>& v);

  // --- reading back
  // Text of a tag chain: the pieces prefix|0, prefix|1 ... joined.
  std::string Chain(st_GCorePolygon* pol, uint32_t prefix);
  const Point* PointOf(st_GCoreVertex* id);
  const Polygon* PolygonOf(st_GCorePolygon* id);
  std::vector<const Point*> LivePoints(int layer = -1);      // -1: every layer
  std::vector<const Polygon*> LivePolygons(int layer = -1);

  // --- ids
  uint64_t nextSerial = 0;
  uintptr_t NewId() { return uintptr_t(++nextSerial) * 16; }

  // --- edits
  Edit* BeginEdit(int selMode, bool tool);
  void CommitEdit(Edit* e);
  void RevertEdit(Edit* e);
  bool Undo();  // reverts the last kept edit
  bool refuseEdits = false;
  // The open edits and the last finished ones, oldest first; older finished edits are freed, so
  // that a long session holds what it uses (a state of a freed edit still reads as finished).
  std::vector<std::unique_ptr<Edit>> edits;
  static constexpr size_t kKeptFinishedEdits = 256;
  std::vector<Journal> undoStack;
  size_t EditCount() const { return edits.size(); }
  // The scans the mesh-edit operation delivered (point, polygon and id scans alike), so a test
  // can tell whether a tool read the layer again.
  int scanCount = 0;
  bool IsEditOpen() const;

  // --- notes
  void Note(bool failure, const std::string& text);
  std::vector<HostNote> notes;
  std::string Failures() const;  // failure notes, one a line; empty when none
  bool HasNote(const std::string& part) const;
  // Inline: every call of the mesh-edit operation asks.
  void CheckThread(const char* what) {
    if (std::this_thread::get_id() != thread_) NoteOtherThread(what);
  }

  // --- dialogs with scripted answers
  std::vector<MessageRecord> messages;
  std::deque<int> okCancelAnswers;
  std::vector<FileRequestRecord> fileRequests;
  std::deque<std::optional<std::string>> fileAnswers;  // none: cancel
  std::vector<ColorRequestRecord> colorRequests;
  std::deque<std::optional<std::array<float, 3>>> colorAnswers;

  // --- text commands
  int Evaluate(const char* text);
  std::vector<std::string> commandLog;
  std::vector<SavedObject> saved;

  // --- commands: activates a "CommandSequence" server with a local record.
  int RunCommand(Module& m, const char* name, int version = HS_COMMAND_VERSION);
  st_LWModCommand commandRecord{};

  // --- panels
  std::vector<std::unique_ptr<XPanel>> xpanels;
  std::vector<std::unique_ptr<ClassicPanel>> panels;
  std::deque<std::function<int(XPanel&)>> postScripts;
  XPanel* FindXPanel(void* id);
  XPanel* LastXPanel();
  ClassicPanel* FindPanel(void* id);
  // Destroyed panels are kept for a while, so that a test can read what they were, then freed:
  // a session of thousands of tool runs holds only the panels in use and the last few destroyed.
  static constexpr size_t kKeptDestroyedPanels = 16;
  void FreeDestroyedPanels();
  // Set when a tool session owns the panel's get/set: changes then run its pump.
  std::function<void()> afterPanelChange;

  // --- polygon types
  std::unique_ptr<PolygonTypes> ptypes;

  // Canonical text of the current object (or of any object).
  std::string Dump() const;
  std::string DumpObject(const Object& o) const;

 private:
  std::thread::id thread_;
  void NoteOtherThread(const char* what);
  std::string oldHome_;
  bool hadHome_ = false;
  Host* previous_ = nullptr;
  uint64_t editSerial_ = 0;
  void FreeFinishedEdits();
};

// The st_MeshEditOp functions over an edit state.
void FillMeshEditOp(st_MeshEditOp& op);

}  // namespace memhost
