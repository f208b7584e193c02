#pragma once
// Polygon tags as a polygon-type handler sees them: through the access record the host hands
// to every handler callback.

#include "host/LwPol.h"
#include "hostsdk/ptype.h"

class TypeAccessLWPol : public LwPolRead {
 public:
  explicit TypeAccessLWPol(st_LWPolygonTypeAccess* a) : access(a) {}
  ~TypeAccessLWPol() override = default;

  const char* GetPolTag(st_GCorePolygon* polygon, unsigned tag) override {
    return access && access->polyTag ? access->polyTag(access, polygon, tag) : nullptr;
  }

  st_LWPolygonTypeAccess* access;
};
