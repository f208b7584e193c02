#pragma once
// The source tag that offset polygons put on the cuts of shared edges: the corner whose offset
// line made the cut. Two tags are equal when they name the same corner; the corner is not owned.

#include "geometry/curves/SrcObj.h"

class SPnt;

class OPolSrcObj : public SrcObj {
 public:
  SPnt* pnt = nullptr;

  explicit OPolSrcObj(SPnt* p) : pnt(p) {}
  OPolSrcObj(const OPolSrcObj&) = default;
  ~OPolSrcObj() override = default;

  SrcObj* Clone() const override { return new OPolSrcObj(*this); }
  bool IsEqual(const SrcObj& other) const override {
    auto* o = dynamic_cast<const OPolSrcObj*>(&other);
    return o && o->pnt == pnt;
  }
};
