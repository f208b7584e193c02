#pragma once
// One cut of a shared mesh edge: where offset lines of either side cross it (t, 0 at the edge's
// start, 1 at its end) and the sources of those lines. It carries its own master, so offset
// pieces hold slave references that read empty once the cut is gone.

#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "geometry/curves/SrcObj.h"

template <class T>
class UniCut {
 public:
  SMaster<UniCut> self;
  T t = T(0);
  Container<SrcObj> sources;

  // Takes over source (none when null).
  UniCut(T at, SrcObj* source) : self(this), t(at) {
    if (source) sources.AddOwned(source, 4);
  }
  UniCut(T at, const Container<SrcObj>& list) : self(this), t(at), sources(list) {}
  UniCut(const UniCut&) = delete;
  UniCut& operator=(const UniCut&) = delete;
  virtual ~UniCut() = default;

  // Cut lists sort by position along the edge.
  bool operator<(const UniCut& o) const { return t < o.t; }
  bool operator>(const UniCut& o) const { return t > o.t; }

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<UniCut>* ThisSMC() const { return &self; }
  virtual const SSlave<UniCut>* ThisSLC() const { return &self; }
  virtual SMaster<UniCut>* ThisSM() { return &self; }
  virtual SSlave<UniCut>* ThisSL() { return &self; }
};
