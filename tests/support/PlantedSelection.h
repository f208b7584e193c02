#pragma once
// A scene that tools working on a selection start on: a selected quad and a selected NURBS line,
// both in the stand-in host's current layer.

#include <vector>

#include "hostsdk/ids.h"
#include "memhost/Host.h"

namespace hostfix {

inline void PlantSelectedQuadAndLine(memhost::Host& host) {
  host.AddSurface("Default", 0.78, 0.78, 0.78);
  std::vector<st_GCoreVertex*> c = {host.AddPoint(0, 0, 0), host.AddPoint(1, 0, 0), host.AddPoint(1, 0, 1),
                                     host.AddPoint(0, 0, 1)};
  host.SelectPolygon(host.AddPolygon(HS_FACE, c), true);
  st_GCorePolygon* p = host.AddPolygon(HS_CUR2, {host.AddPoint(0, 0, 5), host.AddPoint(4, 0, 5)});
  host.SetTag(p, HS_ID('N', 'U', 'R', 'B'), "AB");
  host.SetTag(p, HS_ID('N', 'K', 'N', 'T'), "A  !!");
  host.SetTag(p, HS_ID('N', 'W', 'G', 'T'), "!!");
  host.SelectPolygon(p, true);
}

}  // namespace hostfix
