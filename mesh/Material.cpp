#include "mesh/Material.h"

#include "foundation/stream/MemBlock.h"

BMaterial::~BMaterial() {}

bool BMaterial::Export(MemBlockWriter& w) const { return StringCell::Export(w) && colour.Export(w); }

bool BMaterial::Import(MemBlockReader& r, double version) {
  return StringCell::Import(r, version) && colour.Import(r, version);
}

BMaterial* BMaterial::Clone() const { return new BMaterial(*this); }

bool BMaterial::IsEqual(const BMaterial& other) const { return value.IsEqual(other.value) && colour == other.colour; }

CMaterial::~CMaterial() {}

CMaterial* CMaterial::Clone() const { return new CMaterial(*this); }
