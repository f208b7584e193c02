// Railings rebuild at every refresh of their holder. The build of a 100-segment zigzag chain with
// posts, ten sub-posts per segment and a filling between posts, in square and round profiles,
// and the freeze of its surfaces at 8 divisions; the counters give the members and the time per
// member.
#include <benchmark/benchmark.h>

#include <utility>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "geometry/curves/LineSegment.h"
#include "plugin/RegisterAllCells.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"

namespace railing_bench {

// Option values are read through the class table, as in the plug-in.
struct CellTables {
  CellTables() { StartupProgramTables(); }
  ~CellTables() { ShutdownCellTables(); }
};

struct Setup {
  CellTables tables;
  RailingObj obj;
  Container<RailChain> chains;
  CSys<double> cs;
  explicit Setup(int profile) {
    cs.AllocPAxisLeft(2);
    auto* chain = new RailChain();
    for (int i = 0; i < 100; ++i) {
      const Vec3<double> a(i, (i % 2) * 0.3, 0), b(i + 1, ((i + 1) % 2) * 0.3, 0);
      chain->AddOwned(new LineSegment<double>(a, b), 100);
    }
    chains.AddOwned(chain, 1);
    PopupRailingObjOpt& o = *obj.Railing();
    const std::pair<int, int> set[] = {{RailingOpt::TAG_RAIL_PROFILE, profile}, {RailingOpt::TAG_POST, profile},
                                       {RailingOpt::TAG_SUB_POST, profile},     {RailingOpt::TAG_SUB_POST_COUNT, 10},
                                       {RailingOpt::TAG_FILL, 1}};
    for (auto [tag, v] : set) *o.TagAt(tag)->IntM() = v;
  }
  double Members() const { return obj.MemberCount(); }
};

void Report(benchmark::State& state, double members) {
  state.counters["members"] = members;
  // Seconds per member, shown with its unit prefix.
  state.counters["per_member"] =
      benchmark::Counter(members, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AllocRailing(benchmark::State& state) {
  Setup s(int(state.range(0)));
  double members = 0;
  for (auto _ : state) {
    s.obj.ResetGeom();
    s.obj.AllocRailing(s.chains, *s.obj.Railing(), s.cs, 1e-6);
    members = s.Members();
  }
  Report(state, members);
}
BENCHMARK(BM_AllocRailing)->ArgName("profile")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FreezeRailing(benchmark::State& state) {
  Setup s(int(state.range(0)));
  double members = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.obj.ResetGeom();
    s.obj.AllocRailing(s.chains, *s.obj.Railing(), s.cs, 1e-6);
    members = s.Members();
    state.ResumeTiming();
    s.obj.FreezeRailing(8);
  }
  Report(state, members);
}
BENCHMARK(BM_FreezeRailing)->ArgName("profile")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
