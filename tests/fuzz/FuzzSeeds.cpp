// The seed step: writes a starting corpus for every harness into <folder>/<harness>/, each seed the
// project's own export of a typical, an empty or a largest case. Usage: fuzz_seeds <folder>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "FuzzDriver.h"
#include "cells/Chunk.h"
#include "cells/DragDropGate.h"
#include "cells/GCell.h"
#include "cells/HddGate.h"
#include "cells/ValueCells.h"
#include "cells/VecCells.h"
#include "document/BoxPrim.h"
#include "document/KelboObj.h"
#include "geometry/Points.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegStream.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "host/LwSysIO.h"
#include "mesh/Material.h"
#include "nurbs/Nurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/JoinNurbs.h"
#include "nurbs/edits/RefDataCell.h"
#include "tests/support/FakeWnd.h"
#include "tests/ui/gx/AsfoWriter.h"
#include "tools/architecture/ElementObj.h"
#include "tools/clone/CloneOpt.h"
#include "tools/construction/AngleTool.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/CircTool.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/edit/ExtrSurfTool.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/LibView.h"
#include "tools/library/NurbsSelFile.h"
#include "tools/library/Shape1D2D.h"
#include "tools/library/Shape3D.h"
#include "tools/measure/HCellVerTestUtil.h"
#include "tools/measure/vault/VaultScript.h"
#include "tools/primitives/ArcsecObj.h"
#include "tools/primitives/BoxObj.h"
#include "tools/primitives/CylObj.h"
#include "tools/primitives/PipeObj.h"
#include "tools/primitives/SphObj.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/ExtendRoofObj.h"
#include "tools/roofs/RoofOpt.h"
#include "tools/roofs/ShinglesObj.h"
#include "tools/roofs/ShinglesPreset.h"
#include "tools/stairs/ArcStairObj.h"
#include "tools/stairs/FenceObj.h"
#include "tools/stairs/LineRailingObj.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"
#include "tools/stairs/SpiralStairObj.h"
#include "tools/stairs/StairOpt.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/QuadUVUtil.h"
#include "tools/uv/UVOpt.h"
#include "ui/ClipboardGate.h"

namespace {

std::string g_root;
int g_count = 0;

void Seed(const char* harness, const std::string& name, const Bytes& bytes) {
  const std::string dir = g_root + "/" + harness;
  mkdir(dir.c_str(), 0755);
  if (!WriteFileBytes(dir + "/" + name, bytes)) {
    std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
    std::exit(1);
  }
  ++g_count;
}

// The export of value, after a picking byte when the harness has one.
template <class V>
Bytes Of(const V& value, int pick = -1) {
  return pick < 0 ? ExportBytes(value) : Bytes(1, char(pick)) + ExportBytes(value);
}
Bytes KeyOf(unsigned long long key) { return Bytes(reinterpret_cast<const char*>(&key), sizeof key); }

template <class A, class T>
A ArrayOf(std::initializer_list<T> v) {
  A a;
  for (const T& x : v) a.Add(x, 1);
  return a;
}

void BlockStream() {
  Seed("array", "empty", Of(DynamicArray<unsigned char>(), 0));
  Seed("array", "bytes", Of(ArrayOf<DynamicArray<unsigned char>, unsigned char>({0, 0x7F, 0xFF}), 0));
  Seed("array", "ints", Of(ArrayOf<DynamicArray<int>, int>({1, -1}), 1));
  Seed("array", "doubles", Of(ArrayOf<DynamicArray<double>, double>({0.5, -2, 1e308}), 2));
  Seed("array", "vectors", Of(ArrayOf<DynamicArray<Vec3<double>>, Vec3<double>>({{1, 2, 3}, {4, 5, 6}}), 3));

  Seed("string", "empty", Of(DynamicString<char>("")));
  Seed("string", "abc", Of(DynamicString<char>("abc")));
  Seed("string", "high-bytes", Of(DynamicString<char>("\xE9t\xC3\xA9")));
  Seed("string", "long", Of(DynamicString<char>(std::string(300, 'k').c_str())));

  Items<DynamicString<char>> strings;
  strings.Put(new DynamicString<char>("a")).Put(nullptr).Put(new DynamicString<char>(""));
  Seed("container", "empty", Of(Items<DynamicString<char>>(), 0));
  Seed("container", "strings", Of(strings, 0));
  Items<DynamicArray<int>> arrays;
  arrays.Put(new DynamicArray<int>(ArrayOf<DynamicArray<int>, int>({1, 2, 3}))).Put(nullptr);
  Seed("container", "arrays", Of(arrays, 1));
  Items<CMaterial> materials;
  CMaterial* brick = new CMaterial();
  brick->value.SetString("brick");
  brick->colour = Vec3<double>(0.5, 0.25, 1);
  materials.Put(brick).Put(new CMaterial());
  Seed("container", "materials", Of(materials, 2));
  Items<Vec3DCell> vectors;
  Vec3DCell* v = new Vec3DCell();
  v->Ini(Vec3<double>(1, 2, 3));
  vectors.Put(v).Put(nullptr);
  Seed("container", "vector-cells", Of(vectors, 3));
}

// Every registered class that makes a cell of its own, as it starts, behind its key.
void Cells() {
  for (int i = 0; i < Cell::s_cell_table.slots.count; ++i) {
    auto* entry = Cell::s_cell_table.slots.items[i];
    if (!entry || !entry->second.Create) continue;
    Cell* c = entry->second.Create();
    if (c && c->CellSKey() == entry->first.key) {
      Seed("cell", c->CellName(), KeyOf(c->CellSKey()) + Of(*c));
    }
    delete c;
  }
  IntCell i;
  i.Ini(42);
  Seed("cell", "IntCell-42", KeyOf(IntCell::SKEY) + Of(i));
  // One refine zone of two edges, one knot inserted and one removed.
  RefDataCell<double> refine;
  refine.zones.Add(RefEdg{Interval1D(0, 2), Interval1D(0, 1), Interval1D(0, 1)}, 1);
  refine.edgs.Add(EdgTopo{0, 0, 1, -1}, 2);
  refine.edgs.Add(EdgTopo{1, 0, 3, 1}, 2);
  refine.knots.Add(0.5, 1);
  refine.knotsI.Add(4, 1);
  Seed("cell", "REFDATAD-zone", KeyOf(refine.CellSKey()) + Of(refine));
  // A generic object's mesh data: a quad and an empty slot, one UV map over the quad.
  PolysCell polys;
  polys.value.AddOwned(new PolygonRawData(ArrayOf<DynamicArray<int>, int>({0, 1, 2, 3}), 1, 2), 2);
  polys.value.AddOwned(static_cast<PolygonRawData*>(nullptr), 2);
  Seed("cell", "PolysCell-quad", KeyOf(PolysCell::SKEY) + Of(polys));
  Container<DynamicArray<int>> lists;
  lists.AddOwned(new DynamicArray<int>(ArrayOf<DynamicArray<int>, int>({0, 1, 2, 3})), 1);
  UVMapsCell maps;
  maps.value.AddOwned(
      new UVMapRawData(
          DynamicString<char>("uv\xE9"),
          ArrayOf<VectorArray<Vec2<double>, double>, Vec2<double>>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), lists),
      1);
  Seed("cell", "UVMapsCell-quad", KeyOf(UVMapsCell::SKEY) + Of(maps));
  // A library view naming a door file, and the shape definition tool with its markings chosen.
  LibTypeView view;
  TAG_CALL_INI<LibTypeView, ec_LibType::E>(&view, e_LibType(4));
  view.LOptM().DirM().SetString("Doors");
  view.LOptM().FileM().SetString("front.s3d");
  Seed("cell", "LibTypeView-door", KeyOf(LibTypeView::SKEY) + Of(view));
  // The add-to-library view on the shingles, its door and shingle references named.
  AddLibView addView;
  *addView.TagAt(AddLibView::TAG_LIB_I)->IntM() = 4;
  *addView.TagAt(AddLibView::TAG_SHAPE_TYPE_I)->IntM() = 10;
  static_cast<LibOpt*>(addView.TagAt(AddLibView::TAG_WIN_OPT + 1)->value.object)->DirM().SetString("Doors");
  static_cast<LibOpt*>(addView.TagAt(AddLibView::TAG_WIN_OPT + 1)->value.object)->FileM().SetString("front.s3d");
  static_cast<LibOpt*>(addView.TagAt(AddLibView::TAG_WIN_OPT + 4)->value.object)->DirM().SetString("Slate");
  Seed("cell", "AddLibView-shingle", KeyOf(AddLibView::SKEY) + Of(addView));
  AddLibTool marking;
  for (int t : {AddLibTool::TAG_INT, AddLibTool::TAG_HOLE, AddLibTool::TAG_HOLE_RECT_LINE}) *marking.TagAt(t)->IntM() = 1;
  *marking.TagAt(AddLibTool::TAG_INT_AXIS)->IntM() = 2;
  Seed("cell", "AddLibTool-marked", KeyOf(AddLibTool::SKEY) + Of(marking));
  // The automatic roof with seven elimination steps and the ground axis "Front".
  AutoRoofObj autoRoof;
  if (AutoRoofObjOpt* data = autoRoof.Data()) {
    *data->TagAt(AutoRoofObjOpt::TAG_MAX_ITER)->IntM() = 7;
    if (HCell* axis = TagValueAs<HCell>(*data, AutoRoofObjOpt::TAG_OBJ_PORT_AXIS)) *axis->TagAt(0)->IntM() = 2;
  }
  Seed("cell", "AutoRoofObj-front", KeyOf(AutoRoofObj::SKEY) + Of(autoRoof));
  // The shingles object with the ridge switched on, two connectors and numbers of its own.
  ShinglesObj shingles;
  static_cast<BoolCell*>(shingles.TagAt(ShinglesObj::TAG_TOP)->value.object)->value = true;
  for (const char* f : {"ridge_cap.s3d", "hip_cap.s3d"})
    shingles.ConnectorList()->value.AddOwned(
        new LibOpt(e_LibType(7), DynamicString<char>("Slate"), DynamicString<char>(f)), 1);
  *shingles.TagAt(ShinglesObj::TAG_CONNECTOR_LIST_ACT)->IntM() = 1;
  if (ShinglesPresetCell* param = shingles.Param()) {
    static_cast<DblCell*>(param->TagAt(ShinglesPresetCell::TAG_DRIFT_X)->value.object)->value = 0.5;
    static_cast<DblCell*>(param->TagAt(ShinglesPresetCell::TAG_OVERLAY_Y)->value.object)->value = 0.08;
  }
  Seed("cell", "ShinglesObj-connectors", KeyOf(ShinglesObj::SKEY) + Of(shingles));
  // The extended roof with the ground axis "Back", a negative overhang, a thick roof and no merge.
  ExtendRoofObj extendRoof;
  if (ExtendRoofObjOpt* data = extendRoof.Data()) {
    if (HCell* axis = TagValueAs<HCell>(*data, ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS)) *axis->TagAt(0)->IntM() = 5;
    TagValueAs<DblCell>(*data, ExtendRoofObjOpt::TAG_EXTEND)->value = -0.25;
    TagValueAs<DblCell>(*data, ExtendRoofObjOpt::TAG_THICKNESS)->value = 0.3;
    *data->TagAt(ExtendRoofObjOpt::TAG_REDUCE)->IntM() = 0;
  }
  Seed("cell", "ExtendRoofObj-back", KeyOf(ExtendRoofObj::SKEY) + Of(extendRoof));
  // A railing with square posts, sub-posts by distance and a filling between sub-rails.
  RailingObj railing;
  if (PopupRailingObjOpt* r = railing.Railing()) {
    const std::pair<int, int> set[] = {{RailingOpt::TAG_POST, 2},           {RailingOpt::TAG_SUB_POST, 3},
                                       {RailingOpt::TAG_SUB_POST_DIVIDE, 0}, {RailingOpt::TAG_SUB_RAIL_PROFILE, 1},
                                       {RailingOpt::TAG_SUB_RAIL_COUNT, 3},  {RailingOpt::TAG_FILL, 1},
                                       {RailingOpt::TAG_FILL_V, 1}};
    for (auto [tag, v] : set) *r->TagAt(tag)->IntM() = v;
    TagValueAs<DblCell>(r->TagAt(RailingOpt::TAG_OFFSET))->value = 0.1;
  }
  Seed("cell", "RailingObj-filled", KeyOf(RailingObj::SKEY) + Of(railing));
  // A chain of two points, one present and one empty slot.
  ContNetPnt chain;
  NetPnt* p = new NetPnt();
  p->pos = Vec3<double>(1, 2, 3);
  p->SetWeightDirt(0.5);
  chain.MoveDirt(p, 2);
  chain.pnts.AddOwned(static_cast<NetPnt*>(nullptr), 2);
  Seed("cell", "ContNetPnt-two", KeyOf(chain.CellSKey()) + Of(chain));
  // Arc inputs in each mode with a spiral's numbers.
  for (int mode = 0; mode < 3; ++mode) {
    ArcTool arc;
    *arc.TagAt(ArcTool::TAG_MODE)->IntM() = mode;
    ArcToolSize& size = *arc.SizeRec();
    const double values[4] = {2, 4 * 3.141592653589793, 1, 0.5};
    for (int t = 0; t < ArcToolSize::TAG_COUNT; ++t) {
      Cell* v = size.TagAt(t)->value.object;
      if (t == ArcToolSize::TAG_SPIRAL)
        static_cast<IntCell*>(v)->value = 1;
      else
        static_cast<DblCell*>(v)->value = values[t];
    }
    Seed("cell", "ArcTool-mode" + std::to_string(mode), KeyOf(arc.CellSKey()) + Of(arc));
  }
}

template <class V>
Bytes RawOf(const V& v) {
  return Bytes(reinterpret_cast<const char*>(&v), sizeof v);
}

// A tag record of an older tree stream: name, class key, size, version text, payload, a 0 byte;
// texts as a count and 16-bit units.
Bytes TagRecordOf(const std::string& name, unsigned long long key, const Bytes& payload, const std::string& version) {
  const auto text = [](const std::string& t) {
    Bytes b = RawOf(int32_t(t.size()));
    for (char c : t) b += RawOf(uint16_t(uint8_t(c)));
    return b;
  };
  const unsigned long long size = 4 + 2 * version.size() + payload.size() + 1;
  return text(name) + RawOf(key) + RawOf(size) + text(version) + payload + Bytes(1, '\0');
}

// The radial, line and surface clone settings away from their defaults: a spiral helix, a spline
// rail, a scatter per unit of area with its random turn and scale.
void CloneCells() {
  RadialCloneOpt radial;
  *radial.TagAt(RadialCloneOpt::TAG_DEPTH_TYPE)->IntDirt() = 1;
  *radial.TagAt(RadialCloneOpt::TAG_SPIRAL)->IntDirt() = 1;
  static_cast<DblCell*>(radial.TagAt(RadialCloneOpt::TAG_DEPTH)->value.object)->value = 2.5;
  static_cast<DblCell*>(radial.TagAt(RadialCloneOpt::TAG_RADIUS_END)->value.object)->value = 0.25;
  Seed("cell", "RadialCloneOpt-spiral", KeyOf(RadialCloneOpt::SKEY) + Of(radial));
  LineCloneOpt line;
  *line.TagAt(LineCloneOpt::TAG_MODE)->IntDirt() = 2;
  static_cast<DblCell*>(line.TagAt(LineCloneOpt::TAG_SCALE_END)->value.object)->value = 0.5;
  Seed("cell", "LineCloneOpt-spline", KeyOf(LineCloneOpt::SKEY) + Of(line));
  SurfaceCloneOpt surface;
  *surface.TagAt(SurfaceCloneOpt::TAG_COUNT_MODE)->IntDirt() = 1;
  *surface.TagAt(SurfaceCloneOpt::TAG_COPY_COUNT)->IntDirt() = 2147483647;
  *surface.TagAt(SurfaceCloneOpt::TAG_RAND_ROT)->IntDirt() = 1;
  static_cast<DblCell*>(surface.TagAt(SurfaceCloneOpt::TAG_RAND_SCALE)->value.object)->value = 0.2;
  Seed("cell", "SurfaceCloneOpt-per-area", KeyOf(SurfaceCloneOpt::SKEY) + Of(surface));
}

// The box and cylinder objects and the box options with values, and the older objects' streams
// that carried the kind, the panel, the geometry type and the freeze error.
void ExtrudeCells() {
  ExtrudeOpt opt;
  *opt.TagAt(ExtrudeOpt::TAG_THICKNESS)->IntDirt() = 2;
  Seed("cell", "ExtrudeOpt-thin", KeyOf(ExtrudeOpt::SKEY) + Of(opt));
  ExtrSurfTool tool;
  *tool.TagAt(ExtrSurfTool::TAG_GROUPING)->IntDirt() = 0;
  Seed("cell", "ExtrSurfTool-ungrouped", KeyOf(ExtrSurfTool::SKEY) + Of(tool));
}

// The quad UV options with a mirror and a stretch, the edge rule along the sides, the quad grid
// tool with its layout turned, and the quad UV utility.
void QuadUvCells() {
  QuadUVOpt opt;
  *opt.TagAt(QuadUVOpt::TAG_FLIP_U)->IntDirt() = 1;
  *opt.TagAt(QuadUVOpt::TAG_STRETCH_V)->IntDirt() = 1;
  Seed("cell", "QuadUVOpt-flipped", KeyOf(QuadUVOpt::SKEY) + Of(opt));
  ec_TQuadMode mode;
  mode.value = 1;
  Seed("cell", "ec_TQuadMode-sides", KeyOf(ec_TQuadMode::SKEY) + Of(mode));
  QuadTool tool;
  *tool.TagAt(CsTool::TAG_ORIENT_HV)->IntDirt() = 1;
  Seed("cell", "QuadTool-vertical", KeyOf(QuadTool::SKEY) + Of(tool));
  QuadUVUtil util;
  Seed("cell", "QuadUVUtil", KeyOf(QuadUVUtil::SKEY) + Of(util));
}

void BoxCylinderCells() {
  BoxObjOpt opt;
  *opt.TagAt(BoxObjOpt::TAG_PRIM)->IntDirt() = 1;
  *opt.TagAt(BoxObjOpt::TAG_SHOW_DIM)->IntDirt() = 1;
  Seed("cell", "BoxObjOpt-pyramid", KeyOf(BoxObjOpt::SKEY) + Of(opt));
  BoxObj box;
  *box.Data()->TagAt(BoxObjOpt::TAG_PRIM)->IntDirt() = 1;
  Seed("cell", "BoxObj-pyramid", KeyOf(BoxObj::SKEY) + Of(box));
  CylObj cyl;
  *cyl.TagAt(CylObj::TAG_PRIM)->IntDirt() = 2;
  Seed("cell", "CylObj-tube", KeyOf(CylObj::SKEY) + Of(cyl));
  const Bytes old = TagRecordOf("Pan", 0xfbd489079604352eull, RawOf(int32_t(0)), "5.510300") +
                    TagRecordOf("PolygonsNurbs", ec_PolysType::SKEY, RawOf(int32_t(1)), "5.510300");
  Seed("cell", "BoxObj-5.5103",
       KeyOf(BoxObj::SKEY) + RawOf(int32_t(4)) + old + TagRecordOf("FreezeErr", DistCell::SKEY, RawOf(0.5), "5.510300") +
           TagRecordOf("Prim", ec_BoxPrim::SKEY, RawOf(int32_t(1)), "5.510300"));
  Seed("cell", "CylObj-5.5103", KeyOf(CylObj::SKEY) + RawOf(int32_t(2)) + old);
}

// The pipe object with a three-point chain, its options with values, and an older object's stream
// that carried the panel and the geometry type.
void PipeCells() {
  PipeObj pipe;
  NetTool& chain = *pipe.NetT();
  chain.SetPhase(1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 0, -4)}) chain.AddPnt(p);
  *pipe.Data()->TagAt(PipeObjOpt::TAG_MODE)->IntDirt() = 2;
  Seed("cell", "PipeObj-three-points", KeyOf(PipeObj::SKEY) + Of(pipe));
  PipeObjOpt opt;
  *opt.TagAt(PipeObjOpt::TAG_SHAPE_TYPE)->IntDirt() = 1;
  *opt.TagAt(PipeObjOpt::TAG_OFS_MODE)->IntDirt() = 2;
  Seed("cell", "PipeObjOpt-round-handle", KeyOf(PipeObjOpt::SKEY) + Of(opt));
  const Bytes old = TagRecordOf("Pan", 0xfbd489079604352eull, RawOf(int32_t(0)), "5.510300") +
                    TagRecordOf("PolygonsNurbs", ec_PolysType::SKEY, RawOf(int32_t(1)), "5.510300");
  Seed("cell", "PipeObj-5.5103", KeyOf(PipeObj::SKEY) + RawOf(int32_t(2)) + old);
}

// The element object as instances, and its older stream with the panel beside the tags.
void ElementCells() {
  ElementObj element;
  *element.TagAt(ElementObj::TAG_SHAPE_INSTANCES)->IntDirt() = 1;
  Seed("cell", "ElementObj-instances", KeyOf(ElementObj::SKEY) + Of(element));
  Seed("cell", "ElementObj-5.5103",
       KeyOf(ElementObj::SKEY) + RawOf(int32_t(1)) +
           TagRecordOf("Pan", 0xfbd489079604352eull, RawOf(int32_t(0)), "5.510300"));
}

// The fence object with a chain, the last segment only and no columns, and its older stream with
// the parent's name, the panel and the instance switch.
void FenceCells() {
  FenceObj fence;
  NetTool& chain = *fence.NetT();
  chain.SetPhase(1);
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 0, -4)}) chain.AddPnt(p);
  static_cast<BoolCell*>(fence.TagAt(FenceObj::TAG_LAST_SEG)->value.object)->value = true;
  static_cast<BoolCell*>(fence.Data()->TagAt(FenceObjOpt::TAG_ENABLED_COL)->value.object)->value = false;
  Seed("cell", "FenceObj-last-segment", KeyOf(FenceObj::SKEY) + Of(fence));
  Seed("cell", "FenceObj-5.5103",
       KeyOf(FenceObj::SKEY) + RawOf(int32_t(3)) +
           TagRecordOf("ParentName", StringCell::SKEY, RawOf(int32_t(0)), "5.500000") +
           TagRecordOf("Pan", 0xfbd489079604352eull, RawOf(int32_t(0)), "5.510300") +
           TagRecordOf("ShapeInstances", ec_PolInst::SKEY, RawOf(int32_t(1)), "5.510300"));
}

// The sphere and arc section objects with values, and the older arc section's stream that carried
// the depth and the section's values beside the panel and the geometry type.
void SphereArcSectionCells() {
  SphObj sph;
  *sph.TagAt(SphObj::TAG_SIDES)->IntDirt() = 2;
  Seed("cell", "SphObj-sides2", KeyOf(SphObj::SKEY) + Of(sph));
  ArcsecObj arcsec;
  *arcsec.Data()->TagAt(ArcsecObjOpt::TAG_INVERT)->IntDirt() = 1;
  Seed("cell", "ArcsecObj-band", KeyOf(ArcsecObj::SKEY) + Of(arcsec));
  Seed("cell", "ArcsecObj-5.5103",
       KeyOf(ArcsecObj::SKEY) + RawOf(int32_t(6)) +
           TagRecordOf("Pan", 0xfbd489079604352eull, RawOf(int32_t(0)), "5.510300") +
           TagRecordOf("PolygonsNurbs", ec_PolysType::SKEY, RawOf(int32_t(1)), "5.510300") +
           TagRecordOf("PrimDepth", DistCell::SKEY, RawOf(2.5), "5.510300") +
           TagRecordOf("Sides", IntCell::SKEY, RawOf(int32_t(7)), "5.510300") +
           TagRecordOf("Invert", IntCell::SKEY, RawOf(int32_t(1)), "5.510300") +
           TagRecordOf("InvRad", DistCell::SKEY, RawOf(0.25), "5.510300"));
}

// The arc and spiral stairs' older streams: the height beside the tool and the panel, and the
// parent's name of still older data.
void StoredStairCells() {
  StringCell parent;
  parent.value.SetString("Layer 1");
  const Bytes old = TagRecordOf("Pan", ObjPanel::SKEY, RawOf(int32_t(0)), "5.510300") +
                    TagRecordOf("Height", DistCell::SKEY, RawOf(1.2), "5.510300");
  const Bytes older = TagRecordOf("ParentName", StringCell::SKEY, Of(parent), "5.400000");
  Seed("cell", "ArcStairObj-5.5103", KeyOf(ArcStairObj::SKEY) + RawOf(int32_t(2)) + old);
  Seed("cell", "ArcStairObj-5.4", KeyOf(ArcStairObj::SKEY) + RawOf(int32_t(1)) + older);
  Seed("cell", "SpiralStairObj-5.5103", KeyOf(SpiralStairObj::SKEY) + RawOf(int32_t(2)) + old);
  Seed("cell", "SpiralStairObj-5.4", KeyOf(SpiralStairObj::SKEY) + RawOf(int32_t(1)) + older);
}

// The circle input phased in each of its modes, its option cells, and the tool's older streams.
void CircleCells() {
  for (int mode = 0; mode < CircTool::MODE_COUNT; ++mode) {
    CircTool t;
    *t.TagAt(CircTool::TAG_MODE)->IntDirt() = mode;
    t.SetPhase(2);
    t.ChangeRadiusA(2);
    t.ChangeRadiusB(1);
    Seed("cell", "CircTool-mode" + std::to_string(mode), KeyOf(CircTool::SKEY) + Of(t));
  }
  CircObjOpt circ;
  *circ.TagAt(CircObjOpt::TAG_MODE)->IntDirt() = 3;
  Seed("cell", "CircObjOpt-elliptic", KeyOf(CircObjOpt::SKEY) + Of(circ));
  CylObjOpt cyl;
  *cyl.TagAt(CylObjOpt::TAG_SHOW_DIM)->IntDirt() = 1;
  Seed("cell", "CylObjOpt-dims", KeyOf(CylObjOpt::SKEY) + Of(cyl));
  Bytes radii = RawOf(int32_t(3));
  for (const char* name : {"RadiusA", "RadiusB", "RadiusC"})
    radii += TagRecordOf(name, DistCell::SKEY, RawOf(1.5), "5.203600");
  Seed("cell", "CircTool-5.2036-radii", KeyOf(CircTool::SKEY) + radii);
  ArcObjOpt arcOpt;
  *arcOpt.TagAt(ArcObjOpt::TAG_MODE)->IntDirt() = 2;
  *arcOpt.TagAt(ArcObjOpt::TAG_DEPTH_TYPE)->IntDirt() = 1;
  static_cast<DblCell*>(arcOpt.TagAt(ArcObjOpt::TAG_DEPTH)->value.object)->value = 3;
  Seed("cell", "ArcObjOpt-helix", KeyOf(ArcObjOpt::SKEY) + Of(arcOpt));
  // The arc input of streams that kept its numbers on the tool.
  Bytes oldArc = RawOf(int32_t(4));
  oldArc += TagRecordOf("Radius", DistCell::SKEY, RawOf(2.0), "5.200000");
  oldArc += TagRecordOf("Angle", DblCell::SKEY, RawOf(-1.5), "5.200000");
  oldArc += TagRecordOf("Spiral", IntCell::SKEY, RawOf(int32_t(1)), "5.200000");
  oldArc += TagRecordOf("RadiusEnd", DblCell::SKEY, RawOf(0.5), "5.200000");
  Seed("cell", "ArcTool-5.2-size", KeyOf(ArcTool::SKEY) + oldArc);
  // The angle input phased with its numbers; its segment count stays unbound.
  AngleTool angle;
  *angle.TagAt(AngleTool::TAG_MODE)->IntDirt() = AngleTool::MODE_SCALE;
  angle.SetPhase(3);
  const double angleValues[4] = {2, 3.141592653589793, 0.7853981633974483, 0.5};
  for (int t = AngleTool::TAG_RADIUS; t <= AngleTool::TAG_SCALE; ++t)
    static_cast<DblCell*>(angle.TagAt(t)->value.object)->value = angleValues[t - AngleTool::TAG_RADIUS];
  Seed("cell", "AngleTool-scale", KeyOf(AngleTool::SKEY) + Of(angle));
  Seed("cell", "CircTool-5.5103-SizeZ",
       KeyOf(CircTool::SKEY) + RawOf(int32_t(1)) + TagRecordOf("SizeZ", DistCell::SKEY, RawOf(4.5), "5.510300"));
  // The line railing on a closed spline of three points, with posts.
  LineRailingObj lineRailing;
  if (NetTool* net = lineRailing.NetT()) {
    net->SetPhase(1);
    for (const Vec3<double>& q : {Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), Vec3<double>(2, 0, 1)}) net->AddPnt(q);
    net->Close();
  }
  *lineRailing.Data()->TagAt(LineRailingOpt::TAG_MODE)->IntM() = 2;
  *lineRailing.Data()->TagAt(LineRailingOpt::TAG_SHOW_DIST)->IntM() = 1;
  *lineRailing.Railing()->TagAt(RailingOpt::TAG_POST)->IntM() = 2;
  Seed("cell", "LineRailingObj-spline", KeyOf(LineRailingObj::SKEY) + Of(lineRailing));
}

template <class T>
ObjectArray<PntPw<T>> Points(int n, bool weighted) {
  ObjectArray<PntPw<T>> p;
  p.Alloc(n);
  for (int i = 0; i < n; ++i) {
    p[i].AllocCp(Vec3<T>(T(i), T(i % 2), T(0)), -1);
    if (weighted) p[i].ChangeWeight(T(1 + i % 3));
  }
  return p;
}

template <class T>
Bytes SegOf(const BaseSegment<T>& s, int pick) {
  MemBlock m(FUZZ_BLOCK_SIZE);
  MemBlockWriter w(m);
  ExportSegType(w, s);
  return Bytes(1, char(pick)) + StreamToBytes(m);
}

template <class T>
void Curves(const char* form, int pick) {
  const std::string f = form;
  BKnot<T> line, bezier, cubic, periodic, empty;
  line.AllocDefKnot(1, e_KnotClamped, 2);
  bezier.AllocDefKnot(3, e_KnotClamped, 4);
  cubic.AllocDefKnot(3, e_KnotClamped, 6);
  periodic.AllocDefKnot(2, e_KnotPeriodic, 7);  // 5 distinct points and 2 repeated
  Seed("knot", f + "-line", Of(line, pick));
  Seed("knot", f + "-cubic", Of(cubic, pick));
  Seed("knot", f + "-periodic", Of(periodic, pick));
  Seed("knot", f + "-empty", Of(empty, pick));

  Seed("segment", f + "-line", SegOf(LineSegment<T>(Vec3<T>(0, 0, 0), Vec3<T>(1, 2, 3)), pick));
  Seed("segment", f + "-bezier", SegOf(BezierSegment<T>(Points<T>(4, false), bezier, -1), pick));
  Seed("segment", f + "-nurbs-cubic", SegOf(NurbsSegment<T>(Points<T>(6, true), cubic, -1), pick));
  Seed("segment", f + "-nurbs-closed", SegOf(NurbsSegment<T>(Points<T>(7, true), periodic, -1), pick));
  Seed("segment", f + "-nurbs-empty", SegOf(NurbsSegment<T>(), pick));

  ::Points<T> store;
  Seed("points", f + "-empty", Of(store, pick));
  store.AddNewPoint(Vec3<T>(T(0), T(1), T(2)), 2);
  store.AddNewPoint(Vec3<T>(T(-1), T(0.5), T(3)), 2);
  store.AddUvToUvIntr(store.pnts.items[1].uvIntr, Vec2<T>(T(0.25), T(0.75)), 0, 1);
  Seed("points", f + "-two-with-uv", Of(store, pick));
}

// A gate cell over root{A{A1}, B}, the shape a dragged or saved tree takes.
HCell* Tree() {
  HCell* a = new HCell();
  a->ConnectAdd(new HCell());
  HCell* root = new HCell();
  root->ConnectAdd(a);
  root->ConnectAdd(new HCell());
  return root;
}

// A curve over the first edge of a bilinear patch, one UV value with its map's name, one material.
template <class T>
void NurbsObjects(const char* form, int pick) {
  const std::string f = form;
  Seed("nurbs", f + "-empty", Of(Nurbs<T>(), pick));
  Nurbs<T> n;
  for (int i = 0; i < 4; ++i) n.pnts.AddNewPoint(Vec3<T>(T(i / 2), T(i % 2), T(0)), 4);
  DynamicArray<int> ids = ArrayOf<DynamicArray<int>, int>({0, 2});
  DynamicGrid<int> grid;
  if (!grid.Alloc(2, 2)) return;
  auto* c = new NurbsCurve<T>(n.pnts, ids, false);
  auto* s = new NurbsSurface<T>(n.pnts);
  grid[0][0] = 0, grid[0][1] = 1, grid[1][0] = 2, grid[1][1] = 3;
  s->AllocGrid(grid, nullptr);
  for (Element<T>* e : {static_cast<Element<T>*>(c), static_cast<Element<T>*>(s)}) {
    e->elemId = n.elems.count;
    n.elems.AddOwned(e, 2);
  }
  n.pnts.AddUvToUvIntr(n.pnts.pnts.items[1].uvIntr, Vec2<T>(T(0.5), T(1)), 0, 1);
  n.uvNames.AddEmptyM(1) = "Texture";
  n.matNames.AddEmptyM(1) = "Default";
  Seed("nurbs", f + "-curve-and-patch", Of(n, pick));
  if constexpr (sizeof(T) == sizeof(double)) {
    const std::string file = FuzzScratchFile("seed.nurbs");
    SaveNurbsFile(file.c_str(), Nurbs<T>());
    Seed("nurbs_file", "empty", ReadFileBytes(file));
    SaveNurbsFile(file.c_str(), n);
    Seed("nurbs_file", "curve-and-patch", ReadFileBytes(file));
  }
}

// The files of a saved case in the vault harness's form: per case file its length and bytes.
Bytes PackedCase(const VaultObj& c) {
  const std::string dir = FuzzScratchFile("seed_case");
  const char* const files[] = {VAULT_OBJ_FILE, VAULT_OPT_FILE, VAULT_SEL_FILE, VAULT_IN_FILE, VAULT_OUT_FILE};
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // a folder that exists would ask before the save
  Bytes out;
  if (!c.Save(Path<char>(dir.c_str()), *sys.ObjDefer())) return out;
  for (const char* f : files) {
    const Bytes b = std::filesystem::exists(dir + "/" + f) ? ReadFileBytes(dir + "/" + f) : Bytes();
    const uint32_t n = uint32_t(b.size());
    out += Bytes(reinterpret_cast<const char*>(&n), sizeof n) + b;
  }
  return out;
}

// Cases recorded by the explode and join edits of two open curves.
void VaultCases() {
  Nurbs<double> n;
  const Vec3<double> p[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 1, 0}, {3, 3, 0}, {4, 3, 0}};
  for (const auto& v : p) n.pnts.AddNewPoint(v, 8);
  for (int k = 0; k < 2; ++k) {
    DynamicArray<int> ids = ArrayOf<DynamicArray<int>, int>({3 * k, 3 * k + 1, 3 * k + 2});
    auto* c = new NurbsCurve<double>(n.pnts, ids, false);
    c->elemId = n.elems.count;
    n.elems.AddOwned(c, 2);
  }
  n.AllocPntTopo();
  ExplodeOpt explodeOpt;
  ExplodeNurbs<double> explode(n, explodeOpt, 1e-5);
  JoinOpt joinOpt;
  JoinNurbs<double> join(n, joinOpt);
  for (const auto& [name, rec] : {std::pair<const char*, VaultObj*>{"explode", explode.Vault()},
                                  std::pair<const char*, VaultObj*>{"join", join.Vault()}}) {
    if (rec) Seed("vault_case", name, PackedCase(*rec));
    delete rec;
  }
  Seed("vault_case", "empty", Bytes());
}

void Gates() {
  const std::string doc = FuzzScratchFile("seed.kelbo");
  IntCell i;
  i.Ini(42);
  StringCell s;
  s.value.SetString("abc");
  {
    HddGate g{DynamicString<char>(doc.c_str())};
    g.SaveCell(i);
  }
  Seed("chunk_file", "one-cell", ReadFileBytes(doc));
  {
    HddGate g{DynamicString<char>(doc.c_str())};
    g.SaveChunks(Container<Chunk>());
  }
  Seed("chunk_file", "no-chunks", ReadFileBytes(doc));
  {
    GCell wrapper;
    wrapper.ConnectAdd(Tree());
    Container<Chunk> list;
    wrapper.ExportHierarchy(list);
    HddGate g{DynamicString<char>(doc.c_str())};
    g.SaveChunks(list);
  }
  Seed("chunk_file", "tree", ReadFileBytes(doc));

  Path<char> drop;
  DragDropGate::GetPath(drop);
  DragDropGate dd;
  dd.WriteCell(i);
  Seed("drag_drop", "one-cell", ReadFileBytes(drop.Text()));
  dd.WriteCell(s);
  Seed("drag_drop", "text-cell", ReadFileBytes(drop.Text()));
  HCell* tree = Tree();
  dd.WriteCell(*tree);
  delete tree;
  Seed("drag_drop", "tree", ReadFileBytes(drop.Text()));

  WndGx* window = WndGx::WndM();
  if (!window) window = FakeWnd::MakeRegistered();  // the gate-cell table owns it
  for (const Cell* c : {static_cast<const Cell*>(&i), static_cast<const Cell*>(&s)}) {
    ClipboardGate g;
    g.Open(RW_WRITE);
    g.WriteCell(*c);
    g.Close();
    DynamicString<char> text;
    window->GetClipboardText(text);
    Seed("clipboard", c->CellName(), text.Text());
    Seed("base64", c->CellName(), text.Text());
  }
  Seed("clipboard", "empty", "");

  FakeWnd body;
  body.x = -20;
  body.y = 30;
  body.title = "Window \xE9";
  Seed("window_body", "titled", Of(body));
  body.title = "";
  Seed("window_body", "untitled", Of(body));
}

// The stored-form self-test's samples: one chunk file per document-object class.
void SelfTestSamples() {
  const std::string dir = FuzzScratchFile("hcell_samples");
  std::filesystem::remove_all(dir);
  HCellVerTestUtil::WriteHCells(Path<char>(dir.c_str()));
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    Seed("chunk_file", "sample-" + e.path().stem().string(), ReadFileBytes(e.path().string()));
  std::filesystem::remove_all(dir);
}

void Text() {
  for (int n = 0; n <= 4; ++n) {
    DynamicString<char> t;
    t.ImportBase64("\x01\xFE\x7F\x80", uint64_t(n));
    Seed("base64", "bytes-" + std::to_string(n), t.Text());
  }
  const char* utf8[][2] = {{"empty", ""},        {"ascii", "abc"},      {"two-byte", "\xC3\xA9t\xC3\xA9"},
                           {"three-byte", "\xE2\x82\xAC"}, {"four-byte", "\xF0\x9D\x84\x9E"},
                           {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9Ez"}};
  for (auto& u : utf8) Seed("utf8", u[0], u[1]);
}

// NURBS polygon tags as the handler and the layer read take them: texts joined by NUL bytes.
Bytes Texts(std::initializer_list<std::string> texts) {
  Bytes b;
  for (const std::string& t : texts) b += (b.empty() ? "" : Bytes(1, '\0')) + t;
  return b;
}

void PolygonTags() {
  const std::string grid = Texts({"@DD", "C    !!!!C    !!!!", std::string(16, '!'), "P"});
  const std::string flat = Texts({"ABDBBBBAE", "A  !!A  !!A  !!A  !!A  !\"#$$", std::string(13, '!'), "M"});
  Seed("surface_tags", "grid", Bytes(1, char(16)) + grid);
  Seed("surface_tags", "grid-rational", Bytes(1, char(16)) + Texts({"@DD", "C    !!!!C    !!!!", "!!!!!\"!!!!!!!!!!", "P"}));
  Seed("surface_tags", "flat-with-hole", Bytes(1, char(13)) + flat);
  Seed("layer_tags", "curve", Bytes{char(0), char(6)} + Texts({"BBD", "A  !!C    !!!!", "\"#!\"!!", ""}));
  Seed("layer_tags", "grid", Bytes{char(1), char(16)} + grid);
  Seed("layer_tags", "flat-with-hole", Bytes{char(1), char(13)} + flat);
  Seed("layer_tags", "quad", Bytes{char(2), char(4)});
  Seed("host_tags", "curve", Bytes(1, char(6)) + Texts({"BBD", "A  !!C    !!!!", "\"#!\"!!"}));
  Seed("host_tags", "grid", Bytes(1, char(16 | 0x20)) + grid);
  Seed("host_tags", "flat-with-hole", Bytes(1, char(13 | 0x20)) + flat);
  Seed("layer_tags", "outside-vertex", Bytes{char(0x80), char(4)} + Texts({"AD", "C    !!!!", "!!!!", ""}));
}

// Interface fonts of every version, record layout and pixel form.
void Fonts() {
  using namespace asfo;
  const std::string px32 = Pixels32({0xff000000, 0x80ffffff, 0xffffffff, 0});
  const std::vector<Glyph34> g34 = {{'?', 0, 0, 0.5f, 0.5f, 1, 2, 2}, {'A', 0.25f, 0.25f, 0.75f, 0.75f, 0, 1, 1}};
  const std::vector<Glyph56> g56 = {{'?', 0, 0, 1, 1, 0}, {0xFFC3, 1, 0, 1, 1, 2}};
  Seed("font", "v6-layout", LayoutFont());
  Seed("font", "v6-no-question", LayoutFont(false));
  Seed("font", "v3-32bit", Font34(3, 2, 2, 1, 12, 1, 14, px32, g34));
  Seed("font", "v3-8bit", Font34(3, 2, 2, 0, 12, 1, 14, std::string("\x00\x40\x80\xff", 4), g34));
  Seed("font", "v4-32bit", Font34(4, 2, 2, 1, 12, 1, 14, px32, g34));
  Seed("font", "v5-two-bit", Font56(5, 4, 2, 2, 12, 1, 14, 8, "\xe4\x1b", g56));
  Seed("font", "v6-one-bit", Font56(6, 8, 2, 1, 12, 1, 14, 10, "\x0f\xf0", g56));
  Seed("font", "v6-four-bit", Font56(6, 2, 2, 3, 12, 1, 14, 4, "\x2f\xa0", g56, 3));
}

}  // namespace

// Library files: a shape with a polygon, a material, a UV map, an instance and pivots, an empty one,
// an old labelled one; a preset with two list items.
void LibraryFiles() {
  const std::string file = FuzzScratchFile("seed.s3d");
  LwElements store;
  Shape3D empty(store, e_LibType(2));
  empty.SaveFile(file.c_str());
  for (int pick : {0, 1}) Seed("shape_file", "empty-" + std::to_string(pick), Bytes(1, char(pick)) + ReadFileBytes(file));
  Shape3D s(store, e_LibType(7));
  for (int k = 0; k < 4; ++k) s.polys.pnts.AddNewPoint(Vec3<double>(k & 1, k >> 1, 0.5), 4);
  const int quad[4] = {0, 1, 3, 2};
  s.polys.AddPol(quad, 4, 1);
  s.polys.pols.items[0]->mat = store.AddMatNameUniq("Tile", Vec3<double>(0.5, 0.2, 0.1), 1);
  UVMapD* m = s.polys.uvMaps.Map(s.polys.uvMaps.AddEmptyMap("UV", 1));
  m->AddValue(Vec2<double>(0, 0), 2);
  m->AddValue(Vec2<double>(1, 1), 2);
  for (int k : {0, 1, -1, 1}) m->pols.items[0]->Add(k, 4);
  CSys<double> cs;
  s.polys.insts.AddOwned(new ShpInst(cs, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType(3), "W", "A.s3d"),
                         1);
  s.outline.Add(Vec3<double>(0, 0, 0), 2);
  s.outline.Add(Vec3<double>(1, 0, 0), 2);
  s.pivots.Add(Vec3<double>(0.5, 0.5, 0), 1);
  s.SaveFile(file.c_str());
  for (int pick : {0, 1}) Seed("shape_file", "shape-" + std::to_string(pick), Bytes(1, char(pick)) + ReadFileBytes(file));
  // A shape whose one instance names the shape itself: placing it must end.
  Shape3D self(store, e_LibType(2));
  for (int k = 0; k < 4; ++k) self.polys.pnts.AddNewPoint(Vec3<double>(k & 1, k >> 1, 0), 4);
  self.polys.AddPol(quad, 4, 1);
  self.polys.insts.AddOwned(new ShpInst(cs, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "self.s3d"),
                            1);
  self.SaveFile(file.c_str());
  Seed("shape_file", "self-nesting", Bytes(1, char(0)) + ReadFileBytes(file));
  Seed("shape_file", "version-1", Bytes(1, char(0)) +
                                      "shape library 3D version 1\norigin dim 1 1 1\nsketch color 0\nsegcount 1\n"
                                      "segpntcount 1\n0 0 0 0\npol count 1\npnt count 3\n0 0 0\n1 0 0\n0 1 0\n"
                                      "sketch color 2\npolpnt count 3\n0 \n1 \n2 \nsurf count 1\n3\nabc\n1 1 1\n0\n");
  Seed("shape_file", "version-2", Bytes(1, char(1)) +
                                      "shape library 3D version 2\n0\n1\n1 1 1\n1\n0\n1\n2\n0 0 0 0\n1 1 1 1\n"
                                      "0\n0\n0\n0\n0\n0\n0\n0\n");

  const std::string psr = FuzzScratchFile("seed.psr");
  ShinglesPreset p;
  p.SaveFile(psr.c_str());
  Seed("tool_list", "empty", ReadFileBytes(psr));
  p.toolList.AddOwned(new PFile("Tiles", "Flat.s3d", e_LibType(7)), 2);
  p.toolList.AddOwned(new PFile("", "Edge.s3d", e_LibType(7)), 2);
  p.selected.value.value = 1;
  p.SaveFile(psr.c_str());
  Seed("tool_list", "two-items", ReadFileBytes(psr));
  Seed("tool_list", "version-1", "version 1\n1\n5 Tiles\n8 Flat.s3d\n");
  p.flags = 3;
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) p.Number(i) = 0.125 * i - 0.5;
  p.SaveFile(psr.c_str());
  Seed("tool_list", "numbers-2", ReadFileBytes(psr));
  std::string numbers;
  for (int i = 0; i < ShinglesPreset::NUMBER_COUNT; ++i) numbers += std::to_string(0.25 * i) + "\n";
  Seed("tool_list", "numbers-1", "version 1\n1\n5 Tiles\n8 Flat.s3d\n" + numbers);
}

// Curve shapes: a 1D shape of a line and a weighted cubic, a 2D shape of two closed curves, both in
// the old labelled form too, and the empty ones.
void CurveShapeFiles() {
  const std::string file = FuzzScratchFile("seed.sxd");
  auto seed = [&](int pick, const char* name, const std::string& text) {
    Seed("curve_shape_file", name, Bytes(1, char(pick)) + text);
  };
  LwElements store;
  Shape1D one(store, e_LibType(0));
  Shape2D two(store, e_LibType(1));
  const std::string line = "2\n0 0 0 1\n0.5 0 0 1\n";
  const std::string cubic = "4\n0.5 0 0 1\n0.6 0.5 0 0.5\n0.8 0.5 0 2\n1 1 0 1\n";
  for (const std::string& text : {"shape library 1D version 2\n1\n2 1 0\n3\n2\n" + line + cubic,
                                   std::string("shape library 1D version 2\n0\n1 1 0\n-1\n0\n")}) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    one.LoadStream(f);
    fclose(f);
    one.SaveFile(file.c_str());
    seed(0, text.size() > 40 ? "1d-two-segments" : "1d-empty", ReadFileBytes(file));
  }
  for (const std::string& text :
       {"shape library 2D version 2\n1\n1 3 0\n2\n1\n1\n" + std::string("4\n0 0 0 1\n1 0 0 1\n1 1 0 1\n0 0 0 1\n") +
            "2\n2\n" + line + "2\n0.5 0 0 1\n0 0 0 1\n",
        std::string("shape library 2D version 2\n0\n1 1 0\n0\n")}) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    two.LoadStream(f);
    fclose(f);
    two.SaveFile(file.c_str());
    seed(1, text.size() > 40 ? "2d-two-curves" : "2d-empty", ReadFileBytes(file));
  }
  const std::string v1 = " version 1\norigin dim 2 1\nsketch color 4\nsegcount 1\nsegpntcount 3\n"
                         "1 0 0 0\n0.5 0.5 1 0\n1 1 0 0\n";
  seed(0, "1d-version-1", "shape library 1D" + v1);
  seed(1, "2d-version-1", "shape library 2D" + v1);
}

// Faces on the triangulation's lattice: every kind of hole in every cell, from grids of one to
// four cells a side, with and without notches, shared points and tilts.
void TriangulationFaces() {
  for (int kind = 0; kind < 8; ++kind)
    for (int g = 0; g < 4; ++g) {
      Bytes b(1, char(g));
      for (int k = 0; k < 64; ++k) b += char(k % 5 == 0 ? kind : 3 * k + kind);
      Seed("triangulation", "kind" + std::to_string(kind) + "_grid" + std::to_string(g + 1), b);
    }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  g_root = argv[1];
  mkdir(g_root.c_str(), 0755);
  FuzzStartup();
  BlockStream();
  Cells();
  CircleCells();
  BoxCylinderCells();
  PipeCells();
  SphereArcSectionCells();
  ElementCells();
  FenceCells();
  ExtrudeCells();
  QuadUvCells();
  CloneCells();
  StoredStairCells();
  Curves<double>("double", 0);
  Curves<float>("float", 1);
  NurbsObjects<double>("double", 0);
  NurbsObjects<float>("float", 1);
  Gates();
  SelfTestSamples();
  VaultCases();
  Text();
  PolygonTags();
  LibraryFiles();
  CurveShapeFiles();
  TriangulationFaces();
  Fonts();
  std::printf("%d seeds in %s\n", g_count, g_root.c_str());
  return 0;
}
