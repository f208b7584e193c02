/*
 * Connects the controls of a move panel to a vector tool's handles, its clone count and two shared
 * option tags. Get returns the address of a control's value, or null when there is none to show,
 * and Set sends an entry through the tool's change calls or into a tag.
 */
#include "tools/modify/MovePanel.h"

#include "cells/Tag.h"
#include "foundation/containers/WrapIndex.h"
#include "hostsdk/xpanel.h"
#include "mesh/SegFull.h"
#include "options/Opt.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"

namespace move_panel {

const char* const kSegFullNames[] = {"Segment", "Full", nullptr};

PanelHints Hints() {
  PanelHints h;
  h.Items(ID_CLONE_MODE, kSegFullNames).Divider(ID_DIST).Divider(ID_END).Divider(ID_CLONE_MODE);
  return h;
}

Tag* SegFullTag() { return Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL); }

// A missing tag, or one that gives no int, is skipped silently.
void StoreDirty(Tag* t, int v) {
  if (int* p = t ? t->IntDirt() : nullptr) *p = v;
}

void* Get(VectorTool& t, unsigned long id, bool cloning) {
  switch (id) {
    case ID_OFFSET: return t.CalcOffsetPanelMP();
    case ID_DIST: {
      // Static because the caller receives its address; the next request for the distance
      // overwrites it.
      static double dist;
      dist = t.Dist();
      return &dist;
    }
    case ID_START: return t.HndPanelPos(t.pivotHnd.object);
    case ID_END: return t.HndPanelPos(t.dirHnd.object);
    case ID_CLONE_COUNT: {
      Tag* c = t.CloneChildTag(CsCloned::TAG_COUNT);
      // Outside cloning the count is withheld even if the tag exists.
      return cloning && c ? c->IntM() : nullptr;
    }
    case ID_CLONE_MODE: {
      Tag* m = SegFullTag();
      return cloning && m ? m->IntM() : nullptr;
    }
    case ID_SHOW_DIST: {
      Tag* s = ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST);
      return s ? s->IntM() : nullptr;
    }
    default: return nullptr;
  }
}

bool Set(VectorTool& t, unsigned long id, const void* value) {
  const double* v = static_cast<const double*>(value);
  // Read as an int only for the controls that carry one.
  const auto i = [value] { return *static_cast<const int*>(value); };
  Vec3<double> p;
  switch (id) {
    case ID_OFFSET:
      // The offset counts from the pivot: with the pivot at (1, 0, 0), an entry of (2, 0, 0) puts
      // the direction handle at (3, 0, 0). True is returned without a pivot too, as it only says
      // the id is known.
      if (t.pivotHnd.object) t.ChangeDirHnd(t.pivotHnd.object->pos + Vec3<double>(v[0], v[1], v[2]));
      return true;
    case ID_DIST: t.ChangeDist(v[0]); return true;
    case ID_START:
      if (t.PanelPosToWorld(v, p)) t.ChangePivotHnd(p);
      return true;
    case ID_END:
      if (t.PanelPosToWorld(v, p)) t.ChangeDirHnd(p);
      return true;
    case ID_CLONE_COUNT: StoreDirty(t.CloneChildTag(CsCloned::TAG_COUNT), i()); return true;
    case ID_CLONE_MODE: StoreDirty(SegFullTag(), WrapIndex(i(), ec_SegFull::COUNT)); return true;
    case ID_SHOW_DIST: StoreDirty(ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST), i()); return true;
    default: return false;
  }
}

}  // namespace move_panel
