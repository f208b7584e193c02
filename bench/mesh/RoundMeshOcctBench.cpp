// OCCT's fillet and chamfer beside the mesh rounding of RoundMeshBench.cpp: one edge and all
// twelve edges of a 2 x 2 x 2 box (value 0.25) and every edge of a 64-sided prism of radius 1
// and height 1 (value 0.02), each call building the rounded solid and meshing it at the
// deflection of 8 or 32 divisions of a quarter circle of the round's radius. The rounds keep the
// mesh rounding's values (see Edges). The counter "volume" is the exact rounded solid's
// (BRepGProp), "solid_volume" the unrounded one's: a round never adds to it.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

namespace round_mesh_occt_bench {

constexpr double kPi = 3.14159265358979323846;

struct RoundEdge {
  TopoDS_Edge edge;
  double radius;   // the fillet's
  double setback;  // the chamfer's, along each face
};

// A solid sewn from flat faces, each anticlockwise seen from outside. (Debian's OCCT 7.6 lacks
// a header that its primitive makers and BRep_Tool include, so the solids are sewn by hand.)
TopoDS_Shape Solid(const std::vector<std::vector<gp_Pnt>>& faces) {
  BRepBuilderAPI_Sewing sew;
  for (const std::vector<gp_Pnt>& f : faces) {
    BRepBuilderAPI_MakePolygon ring;
    for (const gp_Pnt& p : f) ring.Add(p);
    ring.Close();
    sew.Add(BRepBuilderAPI_MakeFace(ring.Wire(), true).Face());
  }
  sew.Perform();
  TopExp_Explorer shell(sew.SewedShape(), TopAbs_SHELL);
  if (!shell.More()) return TopoDS_Shape();
  return BRepBuilderAPI_MakeSolid(TopoDS::Shell(shell.Current())).Solid();
}

// The prism of height h over the regular n-gon of radius 1; n = 4 turned by 45 degrees and
// scaled is the 2 x 2 x 2 box.
TopoDS_Shape Prism(int n, double radius, double turn, double h) {
  std::vector<gp_Pnt> base, top;
  for (int i = 0; i < n; ++i) {
    const double a = turn + 2 * kPi * i / n;
    base.emplace_back(radius * std::cos(a), radius * std::sin(a), 0);
    top.emplace_back(radius * std::cos(a), radius * std::sin(a), h);
  }
  std::vector<std::vector<gp_Pnt>> faces{std::vector<gp_Pnt>(base.rbegin(), base.rend()), top};
  for (int i = 0; i < n; ++i) faces.push_back({base[i], base[(i + 1) % n], top[(i + 1) % n], top[i]});
  return Solid(faces);
}

TopoDS_Shape Box() { return Prism(4, std::sqrt(2.0), kPi / 4, 2); }

// Every edge of the shape, or the first only; on the prism an edge of length above 0.5 is a
// vertical one, whose faces turn by 2 pi / n. The mesh fillet's value is the radius; the mesh
// chamfer's, the chamfer face's width w, is for faces turning by t OCCT's distance along each
// face w / (2 cos(t / 2)).
std::vector<RoundEdge> Edges(const TopoDS_Shape& s, double d, bool firstOnly, int prismSides) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(s, TopAbs_EDGE, map);
  std::vector<RoundEdge> out;
  for (int i = 1; i <= map.Extent() && !(firstOnly && i > 1); ++i) {
    const TopoDS_Edge e = TopoDS::Edge(map(i));
    double turn = kPi / 2;
    if (prismSides > 0) {
      GProp_GProps length;
      BRepGProp::LinearProperties(e, length);
      if (length.Mass() > 0.5) turn = 2 * kPi / prismSides;
    }
    out.push_back({e, d, d / (2 * std::cos(turn / 2))});
  }
  return out;
}

void RunOcct(benchmark::State& state, const TopoDS_Shape& shape, const std::vector<RoundEdge>& edges, double d) {
  const bool chamfer = state.range(0) == 1;
  const int div = int(state.range(1));
  const double deflection = d * (1 - std::cos(kPi / 4 / div));
  double volume = 0;
  bool done = !shape.IsNull();
  GProp_GProps before;
  if (done) BRepGProp::VolumeProperties(shape, before);
  for (auto _ : state) {
    if (!done) break;
    TopoDS_Shape result;
    if (chamfer) {
      BRepFilletAPI_MakeChamfer c(shape);
      for (const RoundEdge& e : edges) c.Add(e.setback, e.edge);
      c.Build();
      done = done && c.IsDone();
      if (c.IsDone()) result = c.Shape();
    } else {
      BRepFilletAPI_MakeFillet f(shape);
      for (const RoundEdge& e : edges) f.Add(e.radius, e.edge);
      f.Build();
      done = done && f.IsDone();
      if (f.IsDone()) result = f.Shape();
    }
    if (result.IsNull()) continue;
    BRepMesh_IncrementalMesh mesh(result, deflection, false, kPi / 2 / div, false);
    benchmark::DoNotOptimize(mesh.IsDone());
    state.PauseTiming();
    GProp_GProps props;
    BRepGProp::VolumeProperties(result, props);
    volume = props.Mass();
    state.ResumeTiming();
  }
  state.counters["volume"] = std::fabs(volume);
  state.counters["solid_volume"] = std::fabs(before.Mass());
  if (!done) state.SkipWithError("OCCT could not round every edge");
}

void BM_OcctRoundBoxEdge(benchmark::State& state) {
  const TopoDS_Shape box = Box();
  RunOcct(state, box, Edges(box, 0.25, true, 0), 0.25);
}

void BM_OcctRoundBoxAllEdges(benchmark::State& state) {
  const TopoDS_Shape box = Box();
  RunOcct(state, box, Edges(box, 0.25, false, 0), 0.25);
}

void BM_OcctRoundPrism64(benchmark::State& state) {
  const TopoDS_Shape prism = Prism(64, 1, 0, 1);
  RunOcct(state, prism, Edges(prism, 0.02, false, 64), 0.02);
}

// Arguments: 0 fillet, 1 chamfer; the divisions the deflection stands for.
void OcctRoundArgs(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{0, 1}, {8, 32}})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_OcctRoundBoxEdge)->Apply(OcctRoundArgs);
BENCHMARK(BM_OcctRoundBoxAllEdges)->Apply(OcctRoundArgs);
BENCHMARK(BM_OcctRoundPrism64)->Apply(OcctRoundArgs);

}  // namespace round_mesh_occt_bench
