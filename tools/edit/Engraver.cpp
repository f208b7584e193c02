/*
 * Raises a library profile as a relief over plates, which are grids of four-point polygons found
 * in the primary layer. The first build finds the plates and allocates one offset, direction and
 * flip per plate; mouse and panel then change those values and ask for another build. A build
 * extrudes the pattern over each plate with a non-zero offset, then removes the plate's polygons
 * and, if the options say so, writes them back flipped. Before the first build, and after a reset,
 * the plate count is 0, and the handlers rely on it to leave the arrays alone. A negative selected
 * index stands for all plates.
 */
#include "tools/edit/Engraver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "foundation/containers/RawArray.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/PlanePolygonFnc.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "hostsdk/tool.h"
#include "hostsdk/xpanel.h"
#include "math/PAxis.h"
#include "math/PlanarAxisFnc.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/ProfilePreset.h"
#include "tools/framework/PanelRows.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/OldLibFile.h"
#include "view/LwViewport.h"

namespace engraver_server {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr const char* kNoPolygons = "No polygons in primary layer!";
constexpr const char* kNotQuads = "Only polygons with four points!";

st_EngraverData& Data(void* inst) { return *static_cast<st_EngraverData*>(inst); }

template <class T>
T* Zeroed(int n) {
  // At least one element is requested, so a null result means a refused allocation and not an
  // empty count.
  return AllocBuffer<T>(size_t(n > 0 ? n : 1));
}

// Node (c, r) of the plate, indices wrapping on closed plates, moved along its normal by offset.
V3 Node(const st_PLATE& p, int c, int r, double offset) {
  // On a closed plate with 8 point columns, column 8 is column 0 again, so callers may ask for c +
  // 1 at the seam.
  c %= p.pntCols;
  r %= p.pntRows;
  return p.positions[c][r] + p.normals[c][r] * offset;
}

void Line(st_LWWireDrawAccess* access, const V3& a, const V3& b, int style) {
  // Drawing is skipped when the host passes no access record or leaves one of the two callbacks
  // empty.
  if (!access || !access->moveTo || !access->lineTo) return;
  const float fa[3] = {float(a.x), float(a.y), float(a.z)};
  const float fb[3] = {float(b.x), float(b.y), float(b.z)};
  access->moveTo(access->data, fa, style);
  access->lineTo(access->data, fb, 0);
}

void DrawPlate(st_LWWireDrawAccess* access, const st_PLATE& p, double offset, int style) {
  // A closed direction has one more step, from the last node back to the first: 5 rows make 5
  // steps when closed and 4 when open.
  const int rowSteps = p.closedUp ? p.pntRows : p.pntRows - 1;
  const int colSteps = p.closedRight ? p.pntCols : p.pntCols - 1;
  for (int c = 0; c < p.pntCols; ++c)
    for (int r = 0; r < rowSteps; ++r) Line(access, Node(p, c, r, offset), Node(p, c, r + 1, offset), style);
  for (int r = 0; r < p.pntRows; ++r)
    for (int c = 0; c < colSteps; ++c) Line(access, Node(p, c, r, offset), Node(p, c + 1, r, offset), style);
}

// The pattern of the current preset as the plate takes it: mirrored when flipped, frozen into a
// polyline and repeated along its chord. False without a preset that loads.
bool MakePattern(Curs& out, Shape& shape, bool flip, double freezeErr, int repeats) {
  // The library's own curves are only the source; flipping, freezing and repeating work on the
  // copy in out, so the preset stays as it was for the next plate.
  Curs* src = shape.CursM();
  if (!src || src->curves.count == 0) return false;
  // A copy or freeze that memory was refused for may lack segments or points: no pattern.
  const unsigned long refusals = BuildRefusalCount();
  out.AddCurs(*out.points, *src);
  if (BuildRefusalCount() != refusals || out.curves.count == 0) return false;
  Cur& c = out.C(0);
  if (flip) {
    // The closed state is saved before the curve is rebuilt and put back before the new points are
    // made, because the refresh needs it.
    const bool closed = c.closed;
    c.Reverse();
    c.ClearPnt();
    c.MirrorX(0.5);
    c.closed = closed;
    BaseSegment<double>::RefreshNewPnt(*out.points, c.segs, closed);
  }
  out.FreezeCurs(freezeErr);
  if (BuildRefusalCount() != refusals || out.curves.count == 0 || out.C(0).segs.count == 0) return false;
  // A closed pattern stays one; repeats past the budget build nothing.
  if (repeats > 1 && !out.C(0).Multiply(repeats) && PeekBuildRefusal() == e_BuildRefusal::Budget) return false;
  return BuildRefusalCount() == refusals && out.C(0).segs.count > 0;
}

bool EventHasView() { return lw_scene.object && lw_scene.object->event.view.Obj(); }

}  // namespace engraver_server

using namespace engraver_server;

st_EngraverData::st_EngraverData() {
  OPTIONS* o = options.object;
  Opt* opt = g_opt.object;
  // The document object is built over the store, so the store has to exist first.
  store = new LwElements();
  obj = new GObj(*store);
  // The library and the document object go before the store they read.
  lib = Own(new CShapeLibrary());
  Own(obj);
  Own(store);
  const GlobalOpt* g = opt ? opt->Global() : nullptr;
  const char* root = g ? g->PresetPath() : nullptr;
  // Each missing link, whether options, global options or path, leads to an empty root path
  // instead of a null pointer.
  lib->IniElemRootPathNotify(store, root ? root : "", SSlave<Cell>());
  if (o) {
    lib->libTable.Add(&o->lib2504, 16);
    lib->ChangeLibIndex_LOCK(0, true);
  }
  // Asks for a build straight away, since the plates that the mouse and panel work on are only
  // made there.
  test = 1;
}

// The plates and regions are the record's own arrays, not working objects.
st_EngraverData::~st_EngraverData() { freeEngraverHandles(*this); }

GObj* st_EngraverData::LayerObj() { return obj; }

void st_EngraverData::ReadStores(st_MeshEditOp* op) {
  store->AddLwMesh(1, HS_FACE, 0, op);
  obj->AllocObjectTopo(false);
}

// Ending the tool drops the plates as well, so the next build finds them afresh in the layer it
// reads.
void st_EngraverData::EndMore() { resetEngraver(*this); }

void st_EngraverData::Compute(st_MeshEditOp* op) {
  Polys& quads = obj->polys;
  // The empty layer is tested first, so it gets its own message and not the one about four points.
  const char* error = quads.pols.count == 0 ? kNoPolygons : !isFourPointPolygonONLY(quads) ? kNotQuads : nullptr;
  if (error) {
    if (LwSysIO* io = sys.ObjDefer()) io->MessageError(error, nullptr);
    return;
  }
  // The counter is compared again after each costly step; a changed value means that memory was
  // refused somewhere in between and the geometry may be incomplete.
  const unsigned long refusals = BuildRefusalCount();
  // Plates are made even while the tool is inactive, so the first click already finds regions to
  // hit and offsets to drag.
  if (!plates) allocEngraverHandles(*this);
  OPTIONS* o = options.object;
  if (!active || !o || platesBuilt == 0 || !lib || lib->files.count == 0) return;
  Shape* shape = ProfilePresetM(*lib);
  if (!shape) return;
  if (lw_wrap.object) store->BuildBegin(*lw_wrap.object);
  bool any = false;
  for (int i = 0; i < plateCount; ++i) {
    // A plate with offset 0 is left alone: it gets no relief here and keeps its polygons in the
    // second pass.
    if (offsets[i] == 0) continue;
    Curs pattern;
    if (!MakePattern(pattern, *shape, flips[i] != 0, o->d2496, repeats)) {
      // A refusal stops the whole build, while a preset that merely gives no pattern skips this
      // plate.
      if (BuildRefusalCount() != refusals) return;
      continue;
    }
    any = true;
    Polys relief(*store);
    extrudePat1DwithPLATE(relief, quads, &plates[i], &pattern.C(0), offsets[i], directions[i], o->i2484);
    // A relief with a gap is not written; the build is refused and the user told.
    if (BuildRefusalCount() != refusals) return;
    store->WritePolys(relief.pols, relief.uvMaps, nullptr);
  }
  // Without a single relief the polygons stay in the layer.
  if (!any) return;
  // Removal waits until all reliefs are made, because the extrusion reads the same polygons.
  DynamicArray<int> kept;
  for (int i = 0; i < plateCount; ++i) {
    if (offsets[i] == 0) continue;
    const st_PLATE& p = plates[i];
    for (int c = 0; c < p.quadCols; ++c)
      for (int r = 0; r < p.quadRows; ++r) {
        const int q = p.quads[c][r];
        store->Remove(quads.pols.items[q]->elem);
        // Value 0 is the panel's "align" choice: the polygon is collected to be written back
        // below. With "remove" it is gone for good.
        if (o->i2488 == 0) kept.Add(q, 64);
      }
  }
  if (kept.count > 0) {
    Polys base(*store);
    // All points are copied in their old order, so the kept polygons can go on using their point
    // indices in the new mesh.
    for (int i = 0; i < quads.pnts.Count(); ++i) base.pnts.AddPoint(quads.pnts.pnts.items[i], quads.pnts.Count());
    base.uvMaps.Unify(quads.uvMaps, 0);
    base.AddPolysEqualPntsUV(quads, kept);
    // The polygons come back facing the other way, with their UV data turned along with them.
    base.FlipPolysUV();
    store->WritePolys(base.pols, base.uvMaps, nullptr);
  }
  if (op && op->done) op->done(op->state, 0, 1);
}

void allocEngraverHandles(st_EngraverData& d) {
  // Existing plates are kept, together with the offsets and directions the user has set on them.
  if (d.plates) return;
  Polys& m = d.obj->polys;
  // The point-to-polygon topology is filled in before the plates are searched for, unless it is
  // already there.
  if (!m.topoPol.IsAlloc()) m.topoPol.AllocPntPolI();
  int count = 0;
  d.plates = allocPLATES(&count, m);
  if (!d.plates) return;  // refused: nothing is held, the next build tries again
  // This count belongs to the plate array and is handed back when it is freed; plateCount is the
  // one the handlers loop over.
  d.platesBuilt = count;
  d.plateCount = count;
  d.regionCount = 0;
  // One region per polygon: plates of 3 by 2 and 4 by 1 give 6 + 4 = 10 regions.
  for (int i = 0; i < count; ++i) d.regionCount += d.plates[i].quadCols * d.plates[i].quadRows;
  d.regionPlates = Zeroed<int32_t>(d.regionCount);
  d.regions = Zeroed<st_HREGION>(d.regionCount);
  for (int i = 0; d.regions && i < d.regionCount; ++i) {
    d.regions[i].corners = Zeroed<V3>(4);
    d.regions[i].n = 4;
  }
  d.offsets = Zeroed<double>(count);
  d.pressOffsets = Zeroed<double>(count);
  d.directions = Zeroed<int32_t>(count);
  d.flips = Zeroed<int32_t>(count);
  // Either every array and every corner buffer is there or nothing is kept, so other code need
  // only test the counts.
  bool made = d.regionPlates && d.regions && d.offsets && d.pressOffsets && d.directions && d.flips;
  for (int i = 0; made && i < d.regionCount; ++i) made = d.regions[i].corners != nullptr;
  // Refused: no plates, as before the first build; the next one tries again.
  if (!made) {
    if (!d.regions) d.regionCount = 0;
    freeEngraverHandles(d);
    return;
  }
  // A plate of 5 columns by 2 rows starts with direction 1; one of 3 by 3 or 2 by 5 starts with 0.
  for (int i = 0; i < count; ++i) d.directions[i] = d.plates[i].quadCols > d.plates[i].quadRows ? 1 : 0;
}

// Releases all plate and region memory and leaves null pointers and zero counts, so a second call
// finds nothing to free. It also accepts a half-finished allocation.
void freeEngraverHandles(st_EngraverData& d) {
  if (d.plates) freePLATES(d.plates, &d.platesBuilt);
  d.plates = nullptr;
  d.platesBuilt = 0;
  // The corner buffers go first, as they can only be reached through the region array freed below.
  for (int i = 0; i < d.regionCount && d.regions; ++i) std::free(d.regions[i].corners);
  for (void* p : {static_cast<void*>(d.offsets), static_cast<void*>(d.pressOffsets),
                  static_cast<void*>(d.directions), static_cast<void*>(d.flips),
                  static_cast<void*>(d.regionPlates), static_cast<void*>(d.regions)})
    std::free(p);
  d.offsets = d.pressOffsets = nullptr;
  d.directions = d.flips = d.regionPlates = nullptr;
  d.regions = nullptr;
  d.plateCount = 0;
  d.regionCount = 0;
}

// Recomputes the corners of all regions at the plates' current offsets, so a hit test meets the
// plates where they are drawn. Regions are numbered by plate, then column, then row, and
// regionPlates leads from a region back to its plate.
void refreshProfileHREGION(st_EngraverData& d) {
  int k = 0;
  for (int i = 0; i < d.plateCount; ++i) {
    const st_PLATE& p = d.plates[i];
    for (int c = 0; c < p.quadCols; ++c)
      for (int r = 0; r < p.quadRows && k < d.regionCount; ++r, ++k) {
        V3* q = d.regions[k].corners;
        // The corners run around the polygon, (c, r), (c+1, r), (c+1, r+1), (c, r+1), since the
        // hit test takes them as an outline in order.
        q[0] = Node(p, c, r, d.offsets[i]);
        q[1] = Node(p, c + 1, r, d.offsets[i]);
        q[2] = Node(p, c + 1, r + 1, d.offsets[i]);
        q[3] = Node(p, c, r + 1, d.offsets[i]);
        d.regionPlates[k] = i;
      }
  }
}

// Sets the offset of the selected plate, or of all plates, to the height at which the preset keeps
// its own proportions for the plate's direction and repeat count. The former offset is
// overwritten.
void refreshOffsetWithFixedShape(st_EngraverData& d) {
  if (!d.lib || d.lib->files.count == 0 || d.plateCount == 0) return;
  Shape* shape = ProfilePresetM(*d.lib);
  if (!shape) return;
  const double ratio = ProfileAspect(*shape);
  for (int i = 0; i < d.plateCount; ++i)
    if (d.selected < 0 || d.selected == i)
      d.offsets[i] = countFixedShapeHeightOnPlate(&d.plates[i], d.directions[i], ratio, d.repeats);
}

void resetEngraver(st_EngraverData& d) {
  d.active = 0;
  d.repeats = 1;
  freeEngraverHandles(d);
}

// Finds the region under the mouse that lies nearest to the viewer and returns its index, or -1.
// Axis-aligned views compare in the two screen axes; other views project each region through the
// eye.
int isSnapHREGION(const st_HREGION* regions, int count, const st_LWToolEvent& event, int pAxis,
                  const V3& cam, double* depth) {
  if (!regions || count <= 0) return -1;
  const V3 at(event.posRaw[0], event.posRaw[1], event.posRaw[2]);
  int best = -1;
  double bestDepth = 0;
  const int port = event.portAxis;
  if (port >= 0 && port <= 2) {
    const int X = xaxis[port], Y = yaxis[port];
    // Outside the six principal views there is no entry to look up, so the port's own axis
    // measures the depth.
    const int along = pAxis >= 0 && pAxis <= 5 ? zpaxis[pAxis] : port;
    // The sign of the view axis says which end is nearer: for regions at 2 and 5, a positive axis
    // picks 5 and any other picks 2.
    const bool bigger = event.axis[along] > 0;
    const V2 p(at[X], at[Y]);
    for (int i = 0; i < count; ++i) {
      const V3* q = regions[i].corners;
      const V2 pts[4] = {V2(q[0][X], q[0][Y]), V2(q[1][X], q[1][Y]), V2(q[2][X], q[2][Y]), V2(q[3][X], q[3][Y])};
      if (!isPntInsidePoly2DLite(p, pts, 4)) continue;
      // Depth is the mean of the four corners, so corners at 1, 1, 3 and 3 count as 2. On a tie
      // the earlier region stays.
      const double z = (q[0][along] + q[1][along] + q[2][along] + q[3][along]) / 4;
      if (best < 0 || (bigger ? z > bestDepth : z < bestDepth)) best = i, bestDepth = z;
    }
  } else {
    V3 X(event.dx[0], event.dx[1], event.dx[2]), Y(event.dy[0], event.dy[1], event.dy[2]);
    const V3 N(event.forward[0], event.forward[1], event.forward[2]);
    X.Normalize();
    Y.Normalize();
    V2 last;
    bool haveLast = false;
    for (int i = 0; i < count; ++i) {
      const V3* q = regions[i].corners;
      // A region behind the eye is not under the mouse; one reaching behind it is tested in its
      // own plane, where its corners' images are not mirrored.
      int behind = 0;
      // A point in front of the eye has a negative product with N. The negated test also counts a
      // corner level with the eye, or one that is not a number, as behind.
      for (int k = 0; k < 4; ++k)
        if (!(N.Dot(q[k] - cam) < 0)) ++behind;
      if (behind == 4) continue;
      if (behind > 0) {
        // The cross product of the diagonals serves as the normal; unlike that of two edges, it
        // does not depend on a single corner.
        const V3 d = at - cam, n = CrossVec(q[2] - q[0], q[3] - q[1]);
        const double den = n.Dot(d);
        // A ray parallel to the region's plane gets t = 0 and is turned away by the same test as a
        // hit behind the eye.
        const double t = den != 0 ? n.Dot(q[0] - cam) / den : 0;
        if (!(t > 0) || !IsPntInPlanePolygonFnc(
                            cam + d * t, 4, [&](int k) { return q[k]; }, 1e-10))
          continue;
        const double dist = ((q[0] + q[1] + q[2] + q[3]) / 4 - cam).Length();
        if (best < 0 || dist < bestDepth) best = i, bestDepth = dist;
        continue;
      }
      V2 pts[4];
      bool usable = true;
      for (int k = 0; k < 4; ++k) {
        const V3 dir = q[k] - cam;
        const double den = N.Dot(dir);
        if (std::fabs(den) > 1e-12) {
          // The corner slides along its sight line into the plane through the mouse point. With
          // products of -10 for that plane and -20 for the corner, the factor is 0.5. Subtracting
          // the mouse point puts the mouse at the origin, which is why the test below uses (0, 0).
          const V3 hit = cam + dir * (N.Dot(at - cam) / den) - at;
          last = V2(hit.Dot(X), hit.Dot(Y));
          haveLast = true;
        } else if (!haveLast) {
          usable = false;  // parallel, with nothing projected before it to stand in
        }
        pts[k] = last;
      }
      if (!usable || !isPntInsidePoly2DLite(V2(0, 0), pts, 4)) continue;
      const double dist = ((q[0] + q[1] + q[2] + q[3]) / 4 - cam).Length();
      if (best < 0 || dist < bestDepth) best = i, bestDepth = dist;
    }
  }
  // The unit depends on the branch: a coordinate along the view axis for aligned views, a distance
  // from the eye otherwise. It is 0 when nothing was hit.
  if (depth) *depth = bestDepth;
  return best;
}

void BtnEngraverRotate90(st_EngraverData& d) {
  if (d.plateCount == 0) return;
  for (int i = 0; i < d.plateCount; ++i)
    if (d.selected < 0 || d.selected == i) {
      // Direction changes on every press and flip on every second one, so four presses go through
      // all combinations: (0,0), (1,0), (0,1), (1,1) and back to (0,0).
      d.directions[i] = !d.directions[i];
      if (d.directions[i] == 0) d.flips[i] = !d.flips[i];
    }
  d.test = 1;
}

void BtnEngraverRatio(st_EngraverData& d) {
  if (d.plateCount == 0) return;
  refreshOffsetWithFixedShape(d);
  d.test = 1;
}

namespace engraver_server {

void EventEngraver(void* inst, int type) {
  st_EngraverData& d = Data(inst);
  // Types 0 and 1 both throw the session away, plates included; type 2 makes the tool active, so
  // the next build may write reliefs.
  if (type == 0 || type == 1) {
    resetEngraver(d);
    d.test = 1;
    d.redraw = 3;
  } else if (type == 2) {
    d.test = 1;
    d.active = 1;
    d.redraw = 3;
  }
}

int DownEngraver(void* inst, st_LWToolEvent* event) {
  st_EngraverData& d = Data(inst);
  LwScene* s = lw_scene.object;
  LwViewport& vp = LwTool::DownViewport();
  // Both the viewport and the scene event are brought up to date before the hit test, which takes
  // the eye and the view axis from them.
  if (event) vp.RefreshDown(event);
  if (s && event) s->event.Down(event, &vp);
  d.active = 1;
  // A click with Alt cancels: the tool goes inactive, the repeat count returns to 1 and the plates
  // are freed.
  if (event && (event->flags & HS_TOOLF_ALT)) {
    d.active = 0;
    d.repeats = 1;
    d.test = 2;
    freeEngraverHandles(d);
    return 1;
  }
  // Offsets are remembered at the press, because each move reports the drag measured from there.
  for (int i = 0; i < d.plateCount; ++i) d.pressOffsets[i] = d.offsets[i];
  const OPTIONS* o = options.object;
  if (event && o && o->i2536) {
    // Plates can only be picked while the helpers are shown, and their regions must first follow
    // the current offsets.
    refreshProfileHREGION(d);
    // Without a scene, 6 stands for a view outside the principal ones, which makes the hit test
    // use the port's axis.
    const int pAxis = s ? s->event.PAxis() : 6;
    const int hit = isSnapHREGION(d.regions, d.regionCount, *event, pAxis, vp.CamRay().origin, nullptr);
    if (hit >= 0) {
      // A hit only changes the selection. No offset has moved yet, so no build is asked for.
      d.selected = d.regionPlates[hit];
      return 1;
    }
  }
  // A click beside the plates, or with the helpers off, selects all of them, and the following
  // drag moves them together.
  d.selected = -1;
  d.test = 1;
  return 1;
}

void MoveEngraver(void* inst, st_LWToolEvent* event) {
  st_EngraverData& d = Data(inst);
  // The drag is added to the offset at the press, not to the current one: from 0.1, drags of 0.2
  // and then 0.3 give 0.3 and then 0.4.
  if (d.active && event)
    for (int i = 0; i < d.plateCount; ++i)
      if (d.selected < 0 || d.selected == i) d.offsets[i] = d.pressOffsets[i] + event->dragDx;
  d.redraw = 3;
  d.test = 1;
}

void DrawEngraver(void* inst, st_LWWireDrawAccess* access) {
  st_EngraverData& d = Data(inst);
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  const OPTIONS* o = options.object;
  if (d.active && o) {
    if (o->i2536) {
      for (int i = 0; i < d.plateCount; ++i) {
        // Plates that a drag would move are solid, the others dashed.
        const bool solid = d.selected < 0 || d.selected == i;
        DrawPlate(access, d.plates[i], d.offsets[i], solid ? HS_WIRE_SOLID : HS_WIRE_DASHED);
      }
      d.test = 1;
    }
    if (o->i2540)
      for (int i = 0; i < d.plateCount; ++i) {
        const st_PLATE& p = d.plates[i];
        // The label stands 20 pixels beyond the raised corner node: with a pixel size of 0.01 and
        // an offset of 0.5 it sits at 0.7 along the normal.
        vp.DRAW_DISTANCE(Node(p, 0, 0, 20 * vp.PixSize() + d.offsets[i]), d.offsets[i]);
      }
  }
  d.redraw = 0;
}

}  // namespace engraver_server

int Activate_w_EngraverTool(int version, HostGlobalFunc global, void* local, void*) {
  // The common activation fills the record first; the callbacks below then replace its entries, so
  // this order matters. On failure the record is not touched again.
  const int r = ActivateLwTool<st_EngraverData>(version, global, local, PanelEngraver);
  if (r != 0) return r;
  st_LWMeshEditTool* record = static_cast<st_LWMeshEditTool*>(local);
  // The test code is cleared after the common end has run, so 0 is what remains whatever that call
  // leaves.
  record->end = [](void* inst, int keep) {
    LwTool::End(inst, keep);
    Data(inst).test = 0;
  };
  if (st_LWToolFuncs* f = record->tools) {
    f->help = [](void*, st_LWToolEvent*) -> const char* { return nullptr; };
    f->count = [](void* inst, st_LWToolEvent*) { return Data(inst).active ? 3 : 0; };
    f->draw = DrawEngraver;
    f->event = EventEngraver;
    f->down = DownEngraver;
    f->move = MoveEngraver;
    f->handle = nullptr;
    f->start = nullptr;
    f->adjust = nullptr;
    f->up = nullptr;
  }
  return 0;
}

namespace engraver_panel {

enum : unsigned long {
  ID_CLOSED_ENDS = 0x8000,
  ID_BASE = 0x8001,
  ID_FREEZE = 0x8002,
  ID_COUNT = 0x8003,
  ID_MODE = 0x8004,
  ID_OFFSET = 0x8005,
  ID_ROT90 = 0x8006,
  ID_RATIO = 0x8007,
  ID_HELPERS = 0x8008,
  ID_DIMS = 0x8009,
};

// Counts the real controls; the array has one more row, all zero, that ends the table.
constexpr int kControls = 14;
constexpr st_XPControl kControlRows[kControls + 1] = {
    {ID_CLOSED_ENDS, "closed ends", "iBoolean"},
    {ID_BASE, "base polygons", "iChoice"},
    {ID_FREEZE, "max freeze error", "distance"},
    {ID_COUNT, "count", "integer"},
    {LIB_THUMB_ID[0], "dThumbnail", "dThumbnail"},
    {LIB_SHAPE_ID[0], "Shape", "iPopChoice"},
    {LIB_DIR_ID[0], "Library", "iPopChoice"},
    {LIB_ROWS_ID[0], "preview rows", "integer"},
    {ID_MODE, "Mode", "iChoice"},
    {ID_OFFSET, "Offset", "distance"},
    {ID_ROT90, "Rotate 90", "vButton"},
    {ID_RATIO, "set original ratio", "vButton"},
    {ID_HELPERS, "show helpers", "iBoolean"},
    {ID_DIMS, "Show Dimensions", "iBoolean"},
    {0, nullptr, nullptr},
};

const char* const kBaseItems[] = {"align", "remove", nullptr};
const char* const kModeItems[] = {"single", "all", nullptr};

// Kept outside the record because a button callback receives only the panel, and needs these
// functions to find its record.
const st_LWXPanelFuncs* engraver_xpanel = nullptr;

bool LibraryId(unsigned long id) {
  return id == LIB_THUMB_ID[0] || id == LIB_SHAPE_ID[0] || id == LIB_DIR_ID[0] || id == LIB_ROWS_ID[0];
}

st_EngraverData* ButtonRecord(LWXPanelID panel, unsigned long id) {
  const st_LWXPanelFuncs* xp = engraver_xpanel;
  // The record comes from the data that PanelEngraver attached to the button's control; a missing
  // function or panel gives null and the press does nothing.
  return xp && xp->getData && panel ? static_cast<st_EngraverData*>(xp->getData(panel, id)) : nullptr;
}

void Rot90Button(LWXPanelID panel, int) {
  if (st_EngraverData* d = ButtonRecord(panel, ID_ROT90)) BtnEngraverRotate90(*d);
}
void RatioButton(LWXPanelID panel, int) {
  if (st_EngraverData* d = ButtonRecord(panel, ID_RATIO)) BtnEngraverRatio(*d);
}

// The change of a control; false for an id the panel does not know.
bool Store(st_EngraverData& d, unsigned long id, const void* value) {
  OPTIONS* o = options.object;
  const auto intOf = [value] { return *static_cast<const int*>(value); };
  const auto dblOf = [value] { return *static_cast<const double*>(value); };
  switch (id) {
    // A count of 0 or less is raised to 1, so the pattern is used at least once.
    case ID_COUNT: d.repeats = std::max(1, intOf()); return true;
    // Choosing "single" starts with plate 0; a click on another plate changes that later.
    case ID_MODE: d.selected = intOf() == 1 ? -1 : 0; return true;
    case ID_OFFSET:
      if (d.selected >= 0 && d.selected < d.plateCount) {
        d.offsets[d.selected] = dblOf();
      } else {
        // With all plates selected, the value is meant for plate 0 and the rest shift by the same
        // amount. Offsets 0.1 and 0.3 with a new value of 0.2 become 0.2 and 0.4. The shift is
        // taken before the loop changes offsets[0], and at least one plate must exist.
        const double by = dblOf() - d.offsets[0];
        for (int i = 0; i < d.plateCount; ++i) d.offsets[i] += by;
      }
      return true;
    default: break;
  }
  // The cases above live in the record; the ones below write to the options and cannot be stored
  // without them.
  if (!o) return false;
  switch (id) {
    case ID_CLOSED_ENDS: o->i2484 = intOf(); return true;
    case ID_BASE: o->i2488 = intOf() != 0; return true;
    case ID_FREEZE:
      // The freeze error is held at a tenth of a pixel or more while a view is known; a pixel of
      // 0.02 allows nothing below 0.002.
      o->d2496 = EventHasView() ? std::max(dblOf(), PanelEventPixSize() * 0.1) : dblOf();
      return true;
    case ID_HELPERS: o->i2536 = intOf(); return true;
    case ID_DIMS: o->i2540 = intOf(); return true;
    default: return false;
  }
}

}  // namespace engraver_panel

void* GetEngraver(void* inst, unsigned long id) {
  using namespace engraver_panel;
  if (!inst) return nullptr;
  st_EngraverData& d = Data(inst);
  OPTIONS* o = options.object;
  if (LibraryId(id)) return LibBrowserGet(0, id);
  // Static, because the host receives a pointer that has to outlive this call.
  static int mode = 0;
  switch (id) {
    case ID_COUNT: return &d.repeats;
    case ID_MODE: mode = d.selected < 0 ? 1 : 0; return &mode;
    case ID_OFFSET:
      if (d.plateCount == 0) return nullptr;
      // With all plates selected the field shows plate 0, the same one that Store measures a new
      // value against.
      return d.selected >= 0 && d.selected < d.plateCount ? &d.offsets[d.selected] : &d.offsets[0];
    default: break;
  }
  if (!o) return nullptr;
  switch (id) {
    case ID_CLOSED_ENDS: return &o->i2484;
    case ID_BASE: return &o->i2488;
    case ID_FREEZE:
      // Reading applies the same lower limit to the stored value, so the panel shows what the next
      // build will use after zooming out.
      if (EventHasView()) o->d2496 = std::max(o->d2496, PanelEventPixSize() * 0.1);
      return &o->d2496;
    case ID_HELPERS: return &o->i2536;
    case ID_DIMS: return &o->i2540;
    default: return nullptr;
  }
}

int SetEngraver(void* inst, unsigned long id, void* value) {
  using namespace engraver_panel;
  if (!inst) return HS_XPRC_NONE;
  st_EngraverData& d = Data(inst);
  // No plates means nothing to change yet. Leaving here also keeps Store from indexing an offset
  // array that does not exist.
  if (d.plateCount == 0) return HS_XPRC_DRAW;
  if (LibraryId(id)) {
    // The thumbnail takes no value of its own, yet a change on it still counts as a panel change
    // below.
    if (id != LIB_THUMB_ID[0]) LibBrowserSet(0, id, value, &d);
  } else if (!value || !Store(d, id, value)) {
    return HS_XPRC_NONE;
  }
  // A panel edit activates the tool just as a click does, so the build that follows writes the
  // relief.
  d.active = 1;
  SaveOptions(options, g_opt);
  return LwTool::PanelChanged(d);
}

LWXPanelID PanelEngraver(void* inst) {
  using namespace engraver_panel;
  if (!inst) return nullptr;
  st_EngraverData& d = Data(inst);
  engraver_xpanel = HostGlobal<const st_LWXPanelFuncs>(HS_GLOBAL_XPANEL);
  glv.xpanel = engraver_xpanel;
  // The library goes into slot 0 before the panel is made, matching the index 0 that the getter,
  // the setter and the hints pass to the library browser.
  glv.lib[0] = d.lib;
  static constexpr auto rows = PanelRows(kControlRows);
  PanelHints hints;
  hints.Items(ID_BASE, kBaseItems)
      .Items(ID_MODE, kModeItems)
      .Button(ID_ROT90, &Rot90Button)
      .Button(ID_RATIO, &RatioButton);
  LibBrowserHints(hints, 0).Divider(LIB_ROWS_ID[0]).Divider(ID_FREEZE).Divider(ID_RATIO);
  LWXPanelID panel = LwTool::MakePanel(kControlRows, rows.r, hints.End(), GetEngraver, SetEngraver);
  // Both buttons get this instance as their data, which is where ButtonRecord finds it. Without
  // setData the panel still opens, but the two buttons have no record attached here.
  if (panel && engraver_xpanel && engraver_xpanel->setData)
    for (unsigned long id : {ID_ROT90, ID_RATIO}) engraver_xpanel->setData(panel, id, inst);
  return panel;
}
