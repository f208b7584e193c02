#pragma once
// The one door between a tool's build and the host's mesh. While a build runs, the gate stands on
// the write slots of its mesh-edit operation, so every writer of the program passes it. A build
// that writes a coordinate, a vertex-map value (UV, weight) or a placing number of a tag that is
// not finite or lies past the bound, or for which the kernel
// noted a refusal (an allocation that failed, a count past the budget), or to which the host gave
// no element for an add (its memory ran out), is refused as a whole:
// what it added, moved, tagged or selected is taken back, and the user is told once. Writes the
// host could not take back (removals, surfaces and vertex-map values, whose surface or map the
// host makes when named) wait for the end of the build and are dropped with it; only a surface
// named with a polygon the build added before it was refused stays.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/system/BuildLimits.h"
#include "hostsdk/ids.h"
#include "hostsdk/meshedit.h"
#include "hostsdk/tool.h"

class BuildGate {
 public:
  // Texts of the refusals, one per reason.
  static constexpr const char* MSG_NON_FINITE = "Invalid geometry: a value is not finite or too far away!";
  static constexpr const char* MSG_BUDGET = "Too many elements to build!";
  static constexpr const char* MSG_MEMORY = "Not enough memory to build!";

  // Stands on op's write slots until destroyed; a null op or state, or an op a gate stands on
  // already, gates nothing.
  explicit BuildGate(st_MeshEditOp* op);
  ~BuildGate();
  BuildGate(const BuildGate&) = delete;
  BuildGate& operator=(const BuildGate&) = delete;

  // A new tool session tells its first refusal again, and owes nothing to what ran before it.
  static void NewSession() {
    lastShown = e_BuildRefusal::None;
    TakeBuildRefusal();
  }

  // Runs f at the end of the running gated build, unless it is refused; false, f not kept, outside
  // one. What reads the host's surfaces follows the surfaces the build names there.
  static bool AtEnd(std::function<void()> f);

  // The servers' one entry: every build of a tool and every edit a command opens pass a gate.
  // F is the server's own activation.
  template <HostActivateFunc F>
  static int Tool(int version, HostGlobalFunc global, void* local, void* data) {
    NewSession();
    const int rc = F(version, global, local, data);
    auto* record = static_cast<st_LWMeshEditTool*>(local);
    if (rc == 0 && record && record->build && record->build != GatedBuild<F>) {
      ToolBuild<F> = record->build;
      record->build = GatedBuild<F>;
    }
    return rc;
  }

  template <HostActivateFunc F>
  static int Command(int version, HostGlobalFunc global, void* local, void* data) {
    return RunCommand(F, version, global, local, data);
  }

  // Finite and within the coordinate bound in every component.
  static bool IsWritable(const double pos[3]);
  static bool IsWritable(double v);
  // Every one of dim vertex-map values; none (a value removed) passes.
  static bool AreWritable(const float* values, int dim);
  // The numbers of a tag that places a shape instance (its corners, its collision value).
  static bool IsTagWritable(uint32_t tag, const char* text);
  static const char* RefusalText(e_BuildRefusal why);

 private:
  using BuildFunc = const char* (*)(void* inst, st_MeshEditOp* op);
  template <HostActivateFunc F>
  static inline BuildFunc ToolBuild = nullptr;  // one per server: its instances share their build

  template <HostActivateFunc F>
  static const char* GatedBuild(void* inst, st_MeshEditOp* op) {
    BuildGate gate(op);
    return ToolBuild<F>(inst, op);
  }

  static int RunCommand(HostActivateFunc f, int version, HostGlobalFunc global, void* local, void* data);
  static st_MeshEditOp* CommandEditBegin(int pointBuf, int polygonBuf, int selMode);

  struct s_TagWas {
    st_GCorePolygon* id;
    uint32_t tag;
    bool present;
    std::string text;
  };
  struct s_MoveWas {
    st_GCoreVertex* id;
    double pos[3];
  };
  struct s_SelWas {
    void* id;
    bool point;
    int on;
  };

  static BuildGate* current;
  static e_BuildRefusal lastShown;

  bool Open();
  void Finish();
  void Refuse(e_BuildRefusal why);
  // The element just added first: a writer goes on with what it has just made.
  bool IsNewPoint(st_GCoreVertex* id) const { return newPoints.IsLast(id) || newPoints.Has(id); }
  bool IsNewPolygon(st_GCorePolygon* id) const { return newPolygons.IsLast(id) || newPolygons.Has(id); }
  void TakeBack();
  void RunLater();
  st_GCorePolygon* Added(st_GCorePolygon* id, int n, st_GCoreVertex* const* pts);
  void Restore();

  static void Done(st_EDStateRef, int error, int selFlags);
  static st_GCoreVertex* AddPoint(st_EDStateRef, const double pos[3]);
  static st_GCorePolygon* AddFace(st_EDStateRef, const char* surface, int n, st_GCoreVertex* const* pts);
  static st_GCorePolygon* AddTypedPolygon(st_EDStateRef, uint32_t type, st_GCorePolygon* tmpl, const char* surface,
                                          int n, st_GCoreVertex* const* pts);
  static st_GCorePolygon* AddSplineCurve(st_EDStateRef, const char* surface, int n, st_GCoreVertex* const* pts,
                                         int flags);
  static int RemovePoint(st_EDStateRef, st_GCoreVertex* id);
  static int RemovePolygon(st_EDStateRef, st_GCorePolygon* id);
  static int MovePoint(st_EDStateRef, st_GCoreVertex* id, const double pos[3]);
  static int SetPolygonTag(st_EDStateRef, st_GCorePolygon* id, uint32_t tag, const char* text);
  static int SetPolygonSurface(st_EDStateRef, st_GCorePolygon* id, const char* surface);
  static int SelectPoint(st_EDStateRef, st_GCoreVertex* id, int on);
  static int SelectPolygon(st_EDStateRef, st_GCorePolygon* id, int on);
  static int SetPointValue(st_EDStateRef, st_GCoreVertex* id, uint32_t type, const char* name, int dim,
                           const float* values);
  static int SetPointValueInPolygon(st_EDStateRef, st_GCoreVertex* id, st_GCorePolygon* pol, uint32_t type,
                                    const char* name, int dim, const float* values);

  st_MeshEditOp* op = nullptr;
  st_MeshEditOp host{};  // the host's own slots, called by the gate
  BuildGate* outer = nullptr;
  e_BuildRefusal refusal = e_BuildRefusal::None;
  // Ids in the order added, each kept as its distance from the one before: a large import adds
  // millions, and a host hands them out close together, so most take a byte. Every 64th is kept
  // whole with its place, so that a rising record is searched by halves and read backwards a
  // stretch at a time; one that is not rising is indexed at its first search.
  class IdRecord {
   public:
    // Inline for the common id, a little past the last one within a stretch: one byte.
    void Add(const void* id) {
      const auto v = reinterpret_cast<uintptr_t>(id);
      if (count % kStretch != 0 && v > last && v - last < 0x40) {
        *put++ = uint8_t((v - last) << 1);
        last = v;
        ++count;
        return;
      }
      AddAny(v);
    }
    bool Has(const void* id) const;
    bool IsLast(const void* id) const { return count > 0 && reinterpret_cast<uintptr_t>(id) == last; }
    // f(id) for each id, the last added first.
    void Backwards(const std::function<void(void*)>& f) const;

   private:
    static constexpr size_t kStretch = 64;
    // The distances lie in blocks that never move, a stretch's within one block: a record of
    // millions grows without copying itself. Blocks double from a small first one to kBlock.
    static constexpr size_t kFirstBlock = 1024, kBlock = size_t(1) << 20, kStretchBytes = kStretch * 10;
    struct s_Mark {
      uintptr_t id;       // the stretch's first id
      const uint8_t* at;  // where the distances of the rest begin
    };
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    uint8_t* put = nullptr;  // the next free byte of the last block
    uint8_t* end = nullptr;  // the end of the last block
    std::vector<s_Mark> marks;
    size_t count = 0;
    uintptr_t last = 0;
    bool rising = true;
    mutable std::unordered_set<uintptr_t> index;
    mutable size_t indexed = 0;
    void AddAny(uintptr_t id);
    // The ids of stretch k into out; their number.
    size_t Stretch(size_t k, uintptr_t* out) const;
  };
  // What the build added: only the ids.
  IdRecord newPoints, newPolygons;
  std::set<std::pair<const void*, uint32_t>> seen;  // first change of an element read, per kind
  std::vector<s_TagWas> tagsWere;
  std::vector<s_MoveWas> movesWere;
  std::vector<s_SelWas> selsWere;
  std::vector<std::function<void()>> later;
  // Surfaces named one after another wait as one entry of later: a polygon id and the index of
  // its name in the run's few names, not a closure with a copy of the name per polygon.
  struct s_SurfaceRun {
    std::vector<std::pair<st_GCorePolygon*, uint32_t>> items;
    std::vector<std::string> names;  // distinct; a name of UINT32_MAX stands for none
  };
  std::vector<s_SurfaceRun> surfaceRuns;
  size_t laterWithRun = SIZE_MAX;  // later's size when its last entry became the last run
};
