#pragma once
// The own master of every renderer resource: owners hold the resource, users keep slaves that
// read empty once it is gone. Declared in the class itself so that the master dies while the
// object still has that class's dynamic type.

#include "foundation/containers/SMaster.h"

#define KELBO_GX_SELF_DECL(Class)                                     \
 public:                                                              \
  SMaster<Class> thisSM;                                              \
  virtual bool IsThisSM() const { return true; }                      \
  virtual const SMaster<Class>* ThisSMC() const { return &thisSM; }   \
  virtual const SSlave<Class>* ThisSLC() const { return &thisSM; }    \
  virtual SMaster<Class>* ThisSM() { return &thisSM; }                \
  virtual SSlave<Class>* ThisSL() { return &thisSM; }                 \
  Class(const Class&) = delete;                                       \
  Class& operator=(const Class&) = delete;
