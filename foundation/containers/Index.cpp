/*
 * Every constructor binds the master to the object being built, and the accessors hand out that
 * one member as either a master or a slave pointer.
 */
#include "foundation/containers/Index.h"

Index::Index() : thisSM(this), value(-1) {}
Index::Index(int32_t v) : thisSM(this), value(v) {}
Index::Index(const Index& other) : thisSM(this), value(other.value) {}

Index& Index::operator=(const Index& other) {
  value = other.value;
  return *this;
}

bool Index::IsThisSM() const { return true; }
const SMaster<Index>* Index::ThisSMC() const { return &thisSM; }
const SSlave<Index>* Index::ThisSLC() const { return &thisSM; }
SMaster<Index>* Index::ThisSM() { return &thisSM; }
SSlave<Index>* Index::ThisSL() { return &thisSM; }
Index::~Index() = default;
