#pragma once
// LwGObj: the host-side object base with an element store of its own. The object base works on a
// given store or on the own one; the own store goes first at destruction, then the object base.

#include "document/GObj.h"
#include "host/LwElements.h"

class LwGObj : public GObj {
 public:
  LwElements elements;

  // Over the given store; the own store is built but unused.
  explicit LwGObj(Elements& store);
  // Over the own store (the object base only keeps its address while the store is built).
  LwGObj();
  ~LwGObj() override;
};
