// How a document object's geometry reaches the host: the tools' writer and the node build.

#include <algorithm>
#include <cmath>

#include "document/GObj.h"
#include "document/Wrap.h"
#include "mesh/Elements.h"
#include "mesh/quad/QuadElem.h"

namespace {

// The modifiers' tolerance: a ten-thousandth of the box diagonal, at least 1e-10; 1e-10 for a
// store without a box.
double ModifierTolerance(const BBox<double>* box) {
  if (!box) return 1e-10;
  const double d = (box->max - box->min).Length();
  // A diagonal of 50 gives 0.005; one that is infinite or not a number falls back to the floor.
  return std::isfinite(d) ? std::max(1e-10, d / 10000) : 1e-10;
}

// A node store's output becomes its input; stores that are no quad stores keep theirs.
void OutToIn(Elements* store) {
  if (auto* q = dynamic_cast<QuadElem*>(store)) q->QuadElemOutToIn();
}

// The object of a live document node; null otherwise.
GObj* DocObjOf(const SSlave<Wrap>& ref) {
  Wrap* w = ref.Obj();
  return w && w->IsValid() && w->IsDocNode() ? w->GObjM() : nullptr;
}

}  // namespace

// With mode off the object's own store takes the geometry and target is ignored. Any other mode
// writes into the target's store, and without a target nothing is written.
void GObj::WriteLegacy(e_RTBOOL mode, bool extrude, double curveTolerance, int reduce, GObj* target,
                       const CSys<double>& ucs, bool sliceByCurves, double tolerance, st_UV_OPTIONS* uv) {
  if (mode == e_RTBOOL_OFF) {
    SetPntsNew();
    store->WritePolys(polys.pols, polys.uvMaps, nullptr);
    store->WriteSurfaces(polys.surfs, polys.pnts);
    return;
  }
  if (!target) return;
  WriteBoolean(*target->store, mode, extrude, curveTolerance, reduce, *target, ucs, sliceByCurves, tolerance, uv,
               true, 0.1);
}

// Collects the result in R and the elements it replaces in removed, then removes before it writes.
// For an extruded ADD both stay empty, since the slicing calls write the pieces into the target's
// own store.
void GObj::WriteBoolean(Elements& resultStore, e_RTBOOL mode, bool extrude, double curveTolerance, int reduce,
                        GObj& target, const CSys<double>& ucs, bool sliceByCurves, double tolerance,
                        st_UV_OPTIONS* uv, bool resetTopo, double reduceAngle) {
  Polys R(resultStore);
  DynamicArray<int> removed;
  if (extrude) {
    GObj E(resultStore);
    // The range test relies on the order of the enum's values from SUB to CUT.
    if (mode >= e_RTBOOL_SUB && mode <= e_RTBOOL_CUT) {
      // Open outlines are closed in place so that their regions can be extruded; the copies get
      // points of their own, since the fitting moves them.
      Curs C;
      for (int i = 0; i < curs.curves.count; ++i) {
        if (!curs.curves.items[i]) continue;
        Cur& c = curs.C(i);
        if (c.closed || c.CloseCurve()) C.AddCurEx(*C.points, c, 1);
      }
      E.extrudeCursPolysOnUCStoFitVolumes(&polys, &C, curveTolerance, ucs, target, tolerance, uv);
      target.volumes.BooleanRT_UV(R, &removed, E.polys, nullptr, mode, tolerance);
    } else if (mode == e_RTBOOL_ADD) {
      if (sliceByCurves) {
        target.SlicePolyLine(curs, 1, curveTolerance, tolerance);
      } else {
        E.extrudeCursPolysOnUCStoFitVolumes(&polys, &curs, curveTolerance, ucs, target, tolerance, uv);
        target.SliceWithPolygons(E.polys, tolerance);
      }
    }
  } else {
    target.volumes.BooleanRT_UV(R, &removed, polys, nullptr, mode, tolerance);
  }
  if (resetTopo) R.ResetTopo();
  R.topoPol.AllocPntPolI();
  resultStore.Remove(removed);
  if (reduce != 0) {
    Polys O(resultStore);
    DynamicArray<int> D;
    R.ReducePolysUV(O, D, true, true, reduceAngle);
    // D holds positions in R, so its polygons are nulled before ShrinkPolNull closes the gaps, and
    // the replacements from O are added last.
    R.SetPolNull(D);
    R.ShrinkPolNull();
    R.AddPolysEqualPntsUV(O);
    resultStore.WritePolys(R.pols, R.uvMaps, nullptr);
    return;
  }
  resultStore.WritePolys(R.pols, R.uvMaps, nullptr);
  resultStore.WriteSurfaces(R.surfs, R.pnts);
}

// Writes the object's own output, runs the modifier children over it in their order, and then, if
// the object is itself a modifier, brings its parent up to date. False means it is not
// initialised, has no node or is still dirty after Refresh.
bool GObj::Build() {
  Wrap* w = node.Obj();
  if (!initialised || !w) return false;
  if (!IsDirty()) return true;
  Refresh();
  if (IsDirty()) return false;

  if (IsBuild() && !IsEmpty()) {
    lastWriter = static_cast<const GObj*>(nullptr);
    store->ResetIn();
    store->BuildBegin(*w);
    Write();
    store->BuildEnd();
    store->WriteMat(*w);
    const BBox<double>* box = store->OutBox();
    Container<SSlave<Wrap> > children;
    w->ChildrenSL(children);
    if (children.count > 0) {
      // Taken once, before the first modifier changes the output, so that all of them work to the
      // same tolerance.
      const double tol = ModifierTolerance(box);
      for (int i = 0; i < children.count; ++i) {
        GObj* o = children.items[i] ? DocObjOf(*children.items[i]) : nullptr;
        if (!o) continue;
        if (o->IsModify()) {
          // Each modifier reads what was written before it.
          OutToIn(store);
          o->BuildModifier(*w, tol);
          lastWriter = o;
        }
        if (o->IsBuild() && o->node.Obj()) {
          o->node->DirtyPlatfObj();
          o->Dirty();
        }
      }
    }
  } else {
    store->Reset(true);
  }

  if (!IsModify()) return true;
  SSlave<Wrap> parentRef = w->ParentSL();
  Wrap* parent = parentRef.Obj();
  GObj* p = DocObjOf(parentRef);
  if (!p) return true;
  Container<SSlave<Wrap> > siblings;
  parent->ChildrenSL(siblings);
  bool isLast = false;
  for (int i = siblings.count - 1; i >= 0; --i) {
    Wrap* c = siblings.items[i] ? siblings.items[i]->Obj() : nullptr;
    const GObj* co = c && c->IsDocNode() ? c->GObjC() : nullptr;
    if (!co || !co->IsModify()) continue;
    isLast = c->GObjP() == this;
    break;
  }
  if (!IsEmpty()) {
    if (isLast) {
      const double tol = ModifierTolerance(p->store->OutBox());
      // If this modifier wrote last, the parent's input is still the state before it. Moving the
      // output in again would apply the modifier to its own result, so the move is made only after
      // another writer.
      if (p->lastWriter.Obj() != this) {
        OutToIn(p->store);
        p->lastWriter = this;
      }
      BuildModifier(*parent, tol);
    } else {
      // Later modifiers work on this one's output, so the parent has to run the whole chain again.
      p->Dirty();
    }
  }
  parent->DirtyPlatfObj();
  return true;
}

// Refresh comes first, since IsEmpty must judge current data. On false the parent's store has not
// been opened.
bool GObj::BuildModifier(Wrap& parent, double tolerance) {
  Refresh();
  GObj* p = parent.IsDocNode() ? parent.GObjM() : nullptr;
  if (IsEmpty() || !p) return false;
  Elements& s = *p->store;
  s.BuildBegin(parent);
  WriteModifier(parent, tolerance);
  s.BuildEnd();
  s.WriteMat(parent);
  return true;
}
