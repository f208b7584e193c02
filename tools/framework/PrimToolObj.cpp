/*
 * Keeps a drawn object's geometry in step with its tags, and finds its tool, panel and older tag
 * entries through the Shape passed at construction. A derived class supplies that Shape and
 * Rebuild.
 */
#include "tools/framework/PrimToolObj.h"

#include "cells/LegacyTag.h"
#include "cells/TagValue.h"
#include "host/panel/NumPanel.h"
#include "tools/framework/BTool.h"
#include "tools/framework/PrimObjBind.h"

PrimToolObj::~PrimToolObj() {}

void PrimToolObj::Refresh() {
  if (!IsDirty()) return;
  BoolObj::Refresh();
  // Emptied before Rebuild, so that new geometry is not added to the old.
  ResetGeom();
  Rebuild();
}

int PrimToolObj::LegacyTagFindByVerName(double version, const char* name, double maxDelta) {
  return LegacyTagFindFnc(shape_.legacy, shape_.legacyCount, version, name, false, 0, maxDelta);
}

int PrimToolObj::LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) {
  return LegacyTagFindFnc(shape_.legacy, shape_.legacyCount, version, name, true, key, maxDelta);
}

const BTool* PrimToolObj::Tool() const { return TagValueAs<BTool>(*this, shape_.toolTag); }
BTool* PrimToolObj::ToolM() { return TagValueAs<BTool>(*this, shape_.toolTag); }
HCell* PrimToolObj::PanelM() { return TagValueAs<NumPanel>(*this, shape_.panTag); }

void PrimToolObj::Write() {
  // The geometry goes out ahead of GObj's own data; this order shapes what is written.
  if (WritesGeometry()) WritePrimObjGeometry(*this);
  GObj::Write();
}
