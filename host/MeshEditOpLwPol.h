#pragma once
// Polygon tags as a tool or command sees them: through the open mesh edit.

#include "host/LwPol.h"
#include "hostsdk/meshedit.h"

class MeshEditOpLwPol : public LwPolRead {
 public:
  explicit MeshEditOpLwPol(st_MeshEditOp* o) : op(o) {}
  ~MeshEditOpLwPol() override = default;

  const char* GetPolTag(st_GCorePolygon* polygon, unsigned tag) override {
    return op && op->polygonTag ? op->polygonTag(op->state, polygon, tag) : nullptr;
  }

  st_MeshEditOp* op;
};
