#include "tools/library/DxfExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "dl_codes.h"
#include "dl_dxf.h"
#include "dl_writer_ascii.h"
#include "document/GObj.h"
#include "foundation/gates/FileGateIo.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/Cur.h"
#include "host/HostState.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "mesh/Pol.h"
#include "mesh/SketchColor.h"
#include "tools/library/DxfImport.h"

namespace {

constexpr const char* const kDxfLinetypes[] = {
    "BYBLOCK",        "BYLAYER", "CONTINUOUS", "ACAD_ISO02W100", "ACAD_ISO03W100", "ACAD_ISO04W100",
    "ACAD_ISO05W100", "BORDER",  "BORDER2",    "BORDERX2",       "CENTER",         "CENTER2",
    "CENTERX2",       "DASHDOT", "DASHDOT2",   "DASHDOTX2",      "DASHED",         "DASHED2",
    "DASHEDX2",       "DIVIDE",  "DIVIDE2",    "DIVIDEX2",       "DOT",            "DOT2",
    "DOTX2"};
constexpr int kDxfLinetypeCount = int(sizeof kDxfLinetypes / sizeof kDxfLinetypes[0]);
constexpr const char* const kDxfBlocks[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1",
                                            "myblock2"};
constexpr int kDxfAppidHandle = 0x12;
constexpr int kDxfLayerColour = 250;
constexpr int kDxfLayerLineWeight = 100;
constexpr int kDxfSplineRational = 4;

// dxflib's writer turned to memory: the drawing is written whole through the file gate, which
// checks every step and takes a partial file away. The texts are dxflib's own: "%.16f" with the
// trailing zeros cut after the first decimal, group codes right-aligned in three columns.
class DxfTextWriter : public DL_WriterA {
 public:
  // dxflib's own file is never opened: an empty name makes no file.
  DxfTextWriter() : DL_WriterA("", DL_Codes::AC1015) {}
  std::string& Text() const { return text; }

  void dxfReal(int gc, double value) const override {
    // Entity values are checked within kDxfExportValueMax before they come here; dxflib's tables
    // write small constants only.
    char s[400];
    std::snprintf(s, sizeof s, "%.16f", value);
    if (char* dot = std::strchr(s, '.')) {
      char* end = dot + 2;
      for (char* c = dot + 1; *c; ++c)
        if (*c != '0') end = c + 1;
      if (end < s + std::strlen(s)) *end = 0;
    }
    dxfString(gc, s);
  }
  void dxfInt(int gc, int value) const override { dxfString(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char s[16];
    std::snprintf(s, sizeof s, "%X", unsigned(value));
    dxfString(gc, s);
  }
  void dxfString(int gc, const char* value) const override {
    char code[16];
    std::snprintf(code, sizeof code, "%3d\n", gc);
    text += code;
    text += value;
    text += '\n';
  }
  void dxfString(int gc, const std::string& value) const override { dxfString(gc, value.c_str()); }

 private:
  mutable std::string text;
};

bool Writable(double v) { return std::fabs(v) <= kDxfExportValueMax; }  // NaN fails too
bool Writable(const Vec3<double>& p) { return Writable(p.x) && Writable(p.y) && Writable(p.z); }

DL_Attributes EntityAttributes(int sketch) {
  return DL_Attributes(DXF_EXPORT_LAYER, DxfColorOfSketch(sketch), -1, "BYLAYER", 1.0);
}

void WriteTables(DL_Dxf& dxf, DL_WriterA& dw, int layerCount) {
  dxf.writeHeader(dw);
  dw.sectionEnd();
  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(kDxfLinetypeCount);
  for (const char* name : kDxfLinetypes) dxf.writeLinetype(dw, DL_LinetypeData(name, "", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(layerCount);
  dxf.writeLayer(dw, DL_LayerData("0", 0),
                 DL_Attributes("", kDxfLayerColour, kDxfLayerLineWeight, "CONTINUOUS", 1.0));
  dw.tableEnd();
  // dxflib's style writer leaves the table around it to the caller.
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dw.tableAppidEntry(kDxfAppidHandle);
  dw.dxfString(2, "ACAD");
  dw.dxfInt(70, 0);
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  dxf.writeBlockRecord(dw, "myblock1");
  dxf.writeBlockRecord(dw, "myblock2");
  dw.tableEnd();
  dw.sectionEnd();
  dw.sectionBlocks();
  for (const char* name : kDxfBlocks) {
    dxf.writeBlock(dw, DL_BlockData(name, 0, 0, 0, 0));
    dxf.writeEndBlock(dw, name);
  }
  dw.sectionEnd();
}

void WriteFaces(DL_Dxf& dxf, DL_WriterA& dw, const Polys& polys, DxfLeftOut& leftOut) {
  for (int i = 0; i < polys.pols.count; ++i) {
    const Pol* pol = polys.pols.items[i];
    // Polygons the triangulation could not split keep their points and are left out too.
    if (pol && pol->points.count > 3) ++leftOut.faces;
    if (!pol || pol->points.count != 3) continue;
    const Vec3<double>& a = polys.pnts.Pos(pol->points.items[0]);
    const Vec3<double>& b = polys.pnts.Pos(pol->points.items[1]);
    const Vec3<double>& c = polys.pnts.Pos(pol->points.items[2]);
    if (!Writable(a) || !Writable(b) || !Writable(c)) {
      ++leftOut.values;
      continue;
    }
    dxf.write3dFace(dw, DL_3dFaceData(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, c.x, c.y, c.z),
                    EntityAttributes(pol->sketch));
  }
}

// A segment whose values all pass, and whose knots span more than a point (the host draws
// nothing for one that does not): 1 to write, 0 to leave out quietly, -1 to leave out and count.
int SegmentWritable(const BaseSegment<double>& seg, const BKnot<double>& knot) {
  for (int k = 0; k < knot.count; ++k)
    if (!Writable(knot.items[k])) return -1;
  for (int j = 0; j < seg.Count(); ++j) {
    Vec3<double> p;
    seg.CalcCP(p, j);
    if (!Writable(p) || !Writable(seg.Weight(j))) return -1;
  }
  return knot.count > 0 && knot.items[0] == knot.items[knot.count - 1] ? 0 : 1;
}

void WriteCurves(DL_Dxf& dxf, DL_WriterA& dw, const Curs& curs, DxfLeftOut& leftOut) {
  BKnot<double> knot;
  for (int c = 0; c < curs.curves.count; ++c) {
    const Cur& cur = curs.C(c);
    const DL_Attributes attributes = EntityAttributes(cur.SketchColor());
    for (int s = 0; s < cur.Seg().count; ++s) {
      const BaseSegment<double>& seg = *cur.Seg().items[s];
      const int n = seg.Count();
      Vec3<double> p, q;
      if (n < 2) continue;
      seg.CalcKnot(knot);
      const int writable = SegmentWritable(seg, knot);
      if (writable <= 0) {
        leftOut.values += writable < 0;
        continue;
      }
      if (n == 2) {
        seg.CalcCP(p, 0);
        seg.CalcCP(q, 1);
        dxf.writeLine(dw, DL_LineData(p.x, p.y, p.z, q.x, q.y, q.z), attributes);
        continue;
      }
      dxf.writeSpline(dw, DL_SplineData(seg.Degree(), knot.count, n, 0, kDxfSplineRational), attributes);
      // dxflib writes neither knots nor weights: a reader that checks the declared counts would
      // drop the spline.
      for (int k = 0; k < knot.count; ++k) dxf.writeKnot(dw, DL_KnotData(knot.items[k]));
      for (int j = 0; j < n; ++j) {
        seg.CalcCP(p, j);
        const double w = seg.Weight(j);
        dxf.writeControlPoint(dw, DL_ControlPointData(p.x, p.y, p.z, w));
        dw.dxfReal(41, w);
      }
    }
  }
}

// Curves of the layers that no curve was read from: their tags are damaged.
long long UnreadCurves(const LwElements& elems, const Curs& curs) {
  DynamicArray<char> read;
  if (!read.ReAlloc(elems.inElems.count)) return 0;
  for (int j = 0; j < read.count; ++j) read.items[j] = 0;
  for (int c = 0; c < curs.curves.count; ++c) {
    const int e = curs.C(c).elemIndex;
    if (e >= 0 && e < read.count) read.items[e] = 1;
  }
  long long unread = 0;
  for (int j = 0; j < read.count; ++j) {
    const DynamicArray<int>* row = elems.inElems.items[j];
    // A curve of fewer than two points draws nothing, as a polygon of fewer than three.
    if (!read.items[j] && row && row->count >= 2 && (elems.IsNurbsCurve(j) || elems.IsNurbsCurve2(j))) ++unread;
  }
  return unread;
}

// The host's own patches (subdivision surfaces of either kind) and spline curves of the layers
// read: the export writes neither. A patch of fewer than three points or a curve of fewer than
// two draws nothing, as a face of fewer than three.
long long HostPatchesAndCurves(const LwElements& elems) {
  long long n = 0;
  for (int j = 0; j < elems.inElems.count; ++j) {
    const DynamicArray<int>* row = elems.inElems.items[j];
    const int points = row ? row->count : 0;
    const bool patch = elems.IsPatch(j) || elems.polTypes.items[j] == LW_SUBD;
    if ((patch && points >= 3) || (elems.IsLWCurve(j) && points >= 2)) ++n;
  }
  return n;
}

}  // namespace

int DxfColorOfSketch(int sketch) {
  // Rows 13 to 15 are 0, as is everything past the table.
  return sketch >= 0 && sketch < kSketchColorCount ? sketchCOLORdxf[sketch] : 0;
}

bool WriteDxf(const char* path, const GObj& obj, int layerCount, DxfLeftOut* leftOut) {
  DxfLeftOut skipped;
  DL_Dxf dxf;
  DxfTextWriter dw;
  WriteTables(dxf, dw, layerCount);
  dw.sectionEntities();
  WriteFaces(dxf, dw, obj.polys, skipped);
  WriteCurves(dxf, dw, obj.curs, skipped);
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
  if (leftOut) *leftOut = skipped;
  return FileGateWriteFile(path, dw.Text().data(), dw.Text().size());
}

bool ExportDxf(const char* path, st_LWModCommand& cmd) {
  if (!cmd.editBegin) return false;
  st_MeshEditOp* op = cmd.editBegin(0, 0, 0);
  if (!op) return false;
  LwElements elems;
  elems.AddLwMesh(0, 0, 4, op);
  GObj obj(elems);
  obj.AllocObjectTopo(false);
  // Read: the file is written from the object alone and the host's mesh stays as it was.
  if (op->done) op->done(op->state, 0, 0);
  elems.op = nullptr;
  for (int i = 0, n = obj.polys.pols.count; i < n; ++i) obj.polys.TriplePolygonUV(i, kDxfExportTriangleTolerance);
  DxfLeftOut leftOut;
  if (!WriteDxf(path, obj, get_layer_count(), &leftOut)) return false;
  leftOut.curves = UnreadCurves(elems, obj.curs);
  leftOut.patchesAndCurves = HostPatchesAndCurves(elems);
  std::string line;
  char part[128];
  const struct {
    long long count;
    const char* what;
  } causes[] = {{leftOut.values, "entities with values not finite or too large."},
                {leftOut.faces, Polys::UNSPLIT_FACES},
                {leftOut.curves, "curves whose tags could not be read."},
                {leftOut.patchesAndCurves, "patches and spline curves of the host, which the export does not write."}};
  for (const auto& c : causes) {
    if (c.count <= 0) continue;
    std::snprintf(part, sizeof part, "%s%lld %s", line.empty() ? "" : " ", c.count, c.what);
    line += part;
  }
  if (!line.empty()) sys.ObjDefer()->MessageWarning(DXF_EXPORT_LEFT_OUT, line.c_str());
  return true;
}

int Activate_w_DXFexport(int version, HostGlobalFunc global, void* local, void*) {
  return RunDxfCommand(version, global, local, {HS_FREQ_SAVE, DXF_EXPORT_TITLE, DXF_EXPORT_FAILED, ExportDxf});
}
