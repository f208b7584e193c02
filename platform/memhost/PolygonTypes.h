#pragma once
// The registry of custom polygon types: handlers made on activation, keyed by the type in their
// record, and called on demand (display, mesh, test, update) with an access over the scene.
#include <string>
#include <vector>

#include "hostsdk/ptype.h"
#include "memhost/View.h"

namespace memhost {

class Host;
class Module;

struct MeshCopy {
  int32_t first = 0, vertsPerPoly = 0, numPnts = 0, numPols = 0, numInfluence = 0;
  std::vector<int32_t> polys;
  std::vector<float> points, normals, influenceWgt;
  std::vector<int32_t> influenceIdx;
};

class PolygonTypes {
 public:
  explicit PolygonTypes(Host& h);
  ~PolygonTypes();  // frees instances, destroys handler records

  // Activates a "PolygonHandler" server; on success registers the record that create makes.
  // A null local record is passed when asked (the server must then fill nothing).
  int Activate(Module& m, const char* name, int version = HS_PTYPE_VERSION, bool nullLocal = false);
  // Activates every "PolygonHandler" server of the module, as a host does when it loads it.
  void ActivateAll(Module& m);
  // Switches off the type that the server activated: its instance freed, its record destroyed,
  // its polygons drawn as bare outlines from then on. False when the server has no active type.
  bool Deactivate(const char* name);

  struct Entry {
    uint32_t type = 0;
    std::string server;  // the server that activated it
    st_LWInstanceFuncs funcs{};
    st_LWPolygonHandler* handler = nullptr;
    void* inst = nullptr;
    bool allocated = false;
  };
  std::vector<Entry> entries;
  Entry* Find(uint32_t type);

  std::vector<WireCall> Display(st_GCorePolygon* pol);
  MeshCopy GenMesh(st_GCorePolygon* pol);
  int Test(st_GCorePolygon* pol);
  int Update(uint32_t type, int first, int second);

  st_LWPolygonTypeAccess access{};

 private:
  Entry* EntryOf(st_GCorePolygon* pol);
  Host& host_;
};

}  // namespace memhost
