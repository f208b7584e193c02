#include "mesh/Material.h"

#include "foundation/stream/MemBlock.h"

BMaterial::~BMaterial() {}

bool BMaterial::Export(MemBlockWriter& w) const { return StringCell::Export(w) && colour.Export(w); }

bool BMaterial::Import(MemBlockReader& r, double version) {
  return StringCell::Import(r, version) && colour.Import(r, version);
}

namespace {

// Made field by field: the string cell's copy constructor is not the way to copy a text.
template <class M>
M* CloneMaterial(const BMaterial& from) {
  M* m = new M();
  m->value.SetString(from.value);
  m->colour = from.colour;
  return m;
}

}  // namespace

BMaterial* BMaterial::Clone() const { return CloneMaterial<BMaterial>(*this); }

bool BMaterial::IsEqual(const BMaterial& other) const { return value.IsEqual(other.value) && colour == other.colour; }

CMaterial::~CMaterial() {}

CMaterial* CMaterial::Clone() const { return CloneMaterial<CMaterial>(*this); }
