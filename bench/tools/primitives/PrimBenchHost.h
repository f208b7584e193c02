#pragma once
// What the primitive tools' benchmarks do alike with the stand-in host: one build into a fresh
// edit's record, as the host gives one at every drag, and the bare host calls that write a mesh.

#include <vector>

#include "memhost/Host.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"

namespace primbench {

// The tool's build into a fresh edit, taken back afterwards.
inline void BuildInFreshEdit(memhost::Host& host, memhost::ToolSession& tool, st_MeshEditOp& op) {
  memhost::Edit* e = host.BeginEdit(0, true);
  op = e->op;
  tool.record.build(tool.record.instance, &op);
  host.RevertEdit(e);
}

// p's points and faces, each face with its colour tag, written through one edit and taken back.
inline void WriteBare(memhost::Host& host, const Polys& p, std::vector<st_GCoreVertex*>& pts,
                      std::vector<st_GCoreVertex*>& ids) {
  pts.resize(size_t(p.pnts.Count()));
  memhost::Edit* e = host.BeginEdit(0, true);
  st_MeshEditOp& op = e->op;
  for (int i = 0; i < p.pnts.Count(); ++i) {
    const Vec3<double> v = p.pnts.Pos(i);
    const double xyz[3] = {v.x, v.y, v.z};
    pts[size_t(i)] = op.addPoint(op.state, xyz);
  }
  for (int k = 0; k < p.pols.count; ++k) {
    const Pol& pol = *p.pols.items[k];
    ids.clear();
    for (int i = 0; i < pol.points.count; ++i) ids.push_back(pts[size_t(pol.points.items[i])]);
    st_GCorePolygon* f = op.addTypedPolygon(op.state, LW_FACE, nullptr, "Default", int(ids.size()), ids.data());
    op.setPolygonTag(op.state, f, LW_COLR, "White");
  }
  host.RevertEdit(e);
}

}  // namespace primbench
