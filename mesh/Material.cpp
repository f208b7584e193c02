#include "mesh/Material.h"

#include "foundation/stream/MemBlock.h"

BMaterial::~BMaterial() {}
unsigned long long BMaterial::BaseCellSKey() const { return StringCell::SKEY; }
unsigned long long BMaterial::CellSKey() const { return SKEY; }
const char* BMaterial::CellName() const { return "BMaterial"; }
Cell* BMaterial::Create() { return nullptr; }
unsigned long long BMaterial::BaseCellSKeyStat() { return StringCell::SKEY; }

bool BMaterial::Export(MemBlockWriter& w) const { return StringCell::Export(w) && colour.Export(w); }

bool BMaterial::Import(MemBlockReader& r, double version) {
  return StringCell::Import(r, version) && colour.Import(r, version);
}

// A plain string cell has no colour to read: taking one would read past the object.
StringCell& BMaterial::operator=(const StringCell& other) {
  value.SetString(other.value);
  if (IsKindOfKey(other.CellSKey(), SKEY)) colour = static_cast<const BMaterial&>(other).colour;
  return *this;
}

bool BMaterial::operator==(const StringCell& other) const {
  return IsKindOfKey(other.CellSKey(), SKEY) && IsEqual(static_cast<const BMaterial&>(other));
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

const char* BMaterial::NameP() const {
  const char* t = value.Text();
  return t ? t : "";
}

CMaterial::~CMaterial() {}

CMaterial* CMaterial::Clone() const { return CloneMaterial<CMaterial>(*this); }
