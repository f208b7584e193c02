#pragma once
// A signed index with an identity: it carries its own master, so slaves can observe it and
// read null once it is gone. A copy gets a master of its own.

#include <cstdint>

#include "foundation/containers/SMaster.h"

class Index {
 public:
  SMaster<Index> thisSM;
  int32_t value;

  Index();
  explicit Index(int32_t v);
  Index(const Index& other);
  // Keeps its own master: slaves observe this object, not the value it takes.
  Index& operator=(const Index& other);

  virtual bool IsThisSM() const;
  virtual const SMaster<Index>* ThisSMC() const;
  virtual const SSlave<Index>* ThisSLC() const;
  virtual SMaster<Index>* ThisSM();
  virtual SSlave<Index>* ThisSL();
  virtual ~Index();
};
