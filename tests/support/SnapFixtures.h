#pragma once
// Shared pieces of the handle, work-plane and snap tests: a fixture with the class tables and
// the options started, an event without a host (its host point is the snapped point, its host
// drag length is set by the test), and polygons, faces and polylines added to an object.

#include <gtest/gtest.h>

#include <initializer_list>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "geometry/surfaces/FSurf.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/BEvent.h"
#include "view/Ucs.h"

class OptionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
    StartupOptions();
  }
  void TearDown() override {
    ShutdownOptions();
    ShutdownGCellTable();
    ShutdownCellTables();
  }
  static Tag* SnapTag(int i) { return g_opt.object->Snap()->TagAt(i); }
  static void SetSnapDbl(int i, double v) { static_cast<DblCell*>(SnapTag(i)->value.object)->value = v; }
  static void SetSnapBool(int i, bool v) { static_cast<BoolCell*>(SnapTag(i)->value.object)->value = v; }
};

class TestEvent : public BEvent {
 public:
  double hostDrag = 0;
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return snapOut; }
  double SnapPlatfDragLenght() const override { return hostDrag; }
};

// The plane of the front view (type 2) through the origin: X right, Y up, normal +Z.
inline void SetFrontPlane(Ucs& u) {
  u.cs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
  u.axis = 2;
}

// The polygon through the corners, added to obj; answers its index.
inline int AddPolygon(GObj& obj, std::initializer_list<Vec3<double>> corners) {
  int ids[16];
  int n = 0;
  for (const Vec3<double>& p : corners)
    if (n < 16) ids[n++] = obj.polys.pnts.AddNewPoint(p, 8);
  obj.polys.AddPol(ids, n, 4);
  return obj.polys.pols.count - 1;
}

// A face surface over the point ids of m; answers its index.
inline int AddFaceIds(Polys& m, std::initializer_list<int> ids) {
  FSurf* f = new FSurf(m.pnts);
  DynamicArray<int> list;
  for (int i : ids) list.Add(i, 8);
  f->AllocPolygon(list);
  m.surfs.AddOwned(static_cast<Surf*>(f), 4);
  return m.surfs.count - 1;
}

// The open polyline through the points, added to obj's curves.
inline void AddPolyline(GObj& obj, std::initializer_list<Vec3<double>> pts) {
  VectorArray<Vec3<double>, double> line;
  for (const Vec3<double>& p : pts) line.Add(p, 4);
  obj.curs.AddPolyLine(line, false, -1, 4);
}
