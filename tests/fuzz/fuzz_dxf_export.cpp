// The DXF export on a scene made from the bytes: 3D faces and curves (lines and cubic splines)
// whose every coordinate, weight and knot is eight raw input bytes, so not-a-number, infinities
// and values past any number buffer all come. The file written must read back through dxflib
// with nothing non-finite or huge in it, and every entity made is either written or left out.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzDriver.h"
#include "dl_creationadapter.h"
#include "dl_dxf.h"
#include "document/GObj.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "tools/library/DxfExport.h"

namespace {

// The input read as doubles; 0 past its end.
struct Doubles {
  const uint8_t* data;
  size_t size, at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  double Next() {
    double v = 0;
    if (at + sizeof v <= size) std::memcpy(&v, data + at, sizeof v);
    at += sizeof v;
    return v;
  }
  Vec3<double> Point() {
    const double x = Next(), y = Next();
    return Vec3<double>(x, y, Next());
  }
};

// What dxflib reads back: entities, and whether any number is unfit.
struct ReadBack : DL_CreationAdapter {
  long long entities = 0;
  bool unfit = false;
  void Check(std::initializer_list<double> values) {
    for (double v : values)
      if (!(std::fabs(v) <= kDxfExportValueMax)) unfit = true;
  }
  void add3dFace(const DL_3dFaceData& d) override {
    ++entities;
    for (int i = 0; i < 4; ++i) Check({d.x[i], d.y[i], d.z[i]});
  }
  void addLine(const DL_LineData& d) override {
    ++entities;
    Check({d.x1, d.y1, d.z1, d.x2, d.y2, d.z2});
  }
  void addSpline(const DL_SplineData&) override { ++entities; }
  void addKnot(const DL_KnotData& d) override { Check({d.k}); }
  void addControlPoint(const DL_ControlPointData& d) override { Check({d.x, d.y, d.z, d.w}); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartup();
  static const std::string path = FuzzScratchFile("export.dxf");
  LwElements elems;
  GObj obj(elems);
  Doubles in{data, size};
  long long made = 0;
  // Each entity starts with a byte: 0 a face, 1 a line, anything else a cubic of five points.
  while (in.More() && made < 64) {
    const uint8_t kind = in.Byte() % 3;
    if (kind == 0) {
      int ids[3];
      for (int& id : ids) id = obj.polys.pnts.AddNewPoint(in.Point(), 16);
      obj.polys.AddPol(ids, 3, 16);
    } else {
      auto* c = new Cur(*obj.curs.points);
      if (kind == 1) {
        const Vec3<double> a = in.Point();
        c->segs.AddOwned(new NurbsSegment<double>(a, in.Point()), 1);
      } else {
        auto* s = new NurbsSegment<double>();
        s->knot.degree = 3;
        for (int k = 0; k < 9; ++k) s->knot.Add(in.Next(), 9);
        if (!s->cp.ReAlloc(5)) {
          delete s;
          return 0;
        }
        for (int i = 0; i < 5; ++i) {
          const Vec3<double> p = in.Point();
          const double w = in.Next();
          s->cp.items[i].AllocCp(p, -1);
          s->cp.items[i].pw = Vec4<double>(p.x * w, p.y * w, p.z * w, w);
        }
        c->segs.AddOwned(s, 1);
      }
      obj.curs.curves.AddOwned(c, 4);
    }
    ++made;
  }
  DxfLeftOut leftOut;
  if (!WriteDxf(path.c_str(), obj, 1, &leftOut)) FuzzFinding("the export could not write its scratch file");
  ReadBack back;
  DL_Dxf dxf;
  if (!dxf.in(path, &back)) FuzzFinding("dxflib cannot read the export");
  if (back.unfit) FuzzFinding("a value not finite or past the limit was written");
  if (back.entities + leftOut.values + leftOut.faces > made) FuzzFinding("more entities than were made");
  return 0;
}
