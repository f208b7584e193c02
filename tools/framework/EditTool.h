#pragma once
// EditTool: the base of the tools that edit existing geometry by stroking over it. A press or
// drag grabs a handle, drags the zones' values (shift), or turns what lies under the mouse into
// picks and toggles them into or out of the pick zones (Zone). Picks come from the tool's NURBS
// object when it has one, else from its document object (the snap engine). EdgeTool, SegTool and
// PickSurfTool fix the kind of pick and zone.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/pick/SnapMask.h"
#include "math/BBox.h"
#include "tools/framework/BTool.h"
#include "view/Zone.h"

class BEvent;
class GObj;
class Scene;
class Snap;
class Viewport;
template <class T>
class Nurbs;

// The kind of the gesture's event (BEvent::kind): 0 press, 1 release, 2 drag, 3 hover.
using e_MouseEventType = int;

class EditTool : public BTool {
 public:
  static constexpr unsigned long long SKEY = 0x927b7b88b18c3f7ull;  // "EditTool"

  SSlave<GObj> obj;              // the snap engine the tool picks through; may be empty
  SSlave<Nurbs<double>> nurbs;   // the NURBS object the tool picks in; may be empty
  Container<Zone> zones;         // entries may be null while picks are removed
  int pickMode = -1;             // -1 no gesture, 0 undecided, 1 adding, 2 removing, 3 editing
  SSlave<BEvent> event;          // the event of the current press or drag; empty outside a gesture
  BBox<double> zonesBox;         // rebuilt on demand once invalid

  EditTool();
  explicit EditTool(Snap& snap);
  explicit EditTool(Nurbs<double>& nurbs);
  ~EditTool() override;

  void Refresh() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();

  // Deletes every zone, then the tool base's reset.
  void Reset() override;
  // False in perspective views and for a zones box that holds no point.
  bool CalcVptBoxDefer(BBox2D<double>& box, const Viewport& vp) override;
  // The document object's frame; false without one.
  bool CalcToolCSys(CSys<double>& cs) override;
  bool IsPhased() const override;
  void Draw(Viewport& vp, bool withHnds, bool b) override;
  // 7 after a press, 9 after a drag, 10 after a release; the button codes when a button takes it.
  int MouseDown(BEvent& e, Scene& scene) override;
  int MouseUp(BEvent& e, Scene& scene) override;
  int MouseMove(BEvent& e, Scene& scene) override;

  virtual bool EditPicksInZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  virtual bool AddPicksToZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  virtual bool RemPicksFromZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks);
  virtual bool EditPickInZone(const GeomPick<double>& pick, int zone, e_MouseEventType type);
  // The zone index that took the pick, or -1.
  virtual int AddPickToZones(const GeomPick<double>& pick, int step);
  virtual f_SnapMask PickMask() const;
  virtual f_DrawZoneFlag DrawZoneFlag() const;
  virtual bool EditZoneMode() const;

  void ProcessingMouseToZones(BEvent& e);
  // Every element of the NURBS object as a pick, in a gesture of its own; nothing without one.
  void ProcessingAllToZones();
  void ProcessingPicksToZones(const Container<GeomPick<double>>& picks);
  const BBox<double>& ZonesBoxDefer();
  void AddValues(double x);
  // The value of the first handle's tag of the first zone with handles; null when none.
  double* ValueP() const;
  // Drops null zones (keeping the order) and dead handle references.
  void CleanUpPickHnd();
};
