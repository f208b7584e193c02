/*
 * Turns a parameter's description into a range of ids, using one table of maps and one counter
 * shared by the whole program. ObtainId searches the panel's map through FindParameterMapItem; on
 * a miss it draws a range from the counter and gives a new record to Move, which files it and
 * creates the map if needed. The lookups return SSlave references, which are empty when nothing
 * was found.
 */
#include "host/panel/ParamMapGenerator.h"

#include <cstring>

namespace {

// Freed at exit with the library.
struct ParamMapGlobals {
  ParamMapTable table;
  int32_t counter = 0;
};

// Constructed on the first call, so the table and counter are ready even for callers that run
// during static initialisation.
ParamMapGlobals& ParamMapG() {
  static ParamMapGlobals g;
  return g;
}

}  // namespace

// ---- ParamMapItemRecord

ParamMapItemRecord::ParamMapItemRecord(int i, int n, const ec_ParamMapItemType& t, int s, bool o, const TagPath& p,
                                       bool u, double v)
    : self(this), id(i), count(n), type(t), subIndex(s), obsolete(o), version(v), path(p), used(u) {}

ParamMapItemRecord::~ParamMapItemRecord() {}

bool ParamMapItemRecord::Matches(int n, const ec_ParamMapItemType& t, int s, const TagPath& p) const {
  return count == n && type.value == t.value && subIndex == s && !obsolete &&
         std::strcmp(path.printable.Text(), p.printable.Text()) == 0;
}

// ---- ParamMapGenerator

int32_t ParamMapGenerator::s_max_id = 0;

ParamMapGenerator::ParamMapGenerator(unsigned long long k) : self(this), key(k) {}
ParamMapGenerator::~ParamMapGenerator() {}

ParamMapTable& ParamMapGenerator::ParamMapGeneratorsDefer() {
  ParamMapTable& t = ParamMapG().table;
  if (t.slots.capacity == 0) t.ResizeAndRehash(64);
  return t;
}

int32_t& ParamMapGenerator::IdGeneratorDefer() { return ParamMapG().counter; }

// Table and counter must be reset together: restarting the counter while records remain would hand
// out ranges that overlap theirs.
void ParamMapGenerator::FreeAll() {
  ParamMapG().table.Reset();
  ParamMapG().counter = 0;
  s_max_id = 0;
}

SSlave<ParamMapGenerator> ParamMapGenerator::FindParameterMap(unsigned long long key) {
  auto* e = ParamMapGeneratorsDefer().FindP(key);
  SSlave<ParamMapGenerator> ref;
  if (e && e->second.object) ref = *e->second.object->ThisSL();
  return ref;
}

SSlave<ParamMapItemRecord> ParamMapGenerator::FindParameterMapItem(unsigned long long key, int count,
                                                                   const ec_ParamMapItemType& type, int subIndex,
                                                                   const TagPath& path) {
  SSlave<ParamMapGenerator> map = FindParameterMap(key);
  if (ParamMapGenerator* m = map.Obj()) {
    for (int i = 0; i < m->records.count; ++i) {
      ParamMapItemRecord* r = m->records.items[i];
      if (r && r->Matches(count, type, subIndex, path)) return *r->ThisSL();
    }
  }
  return SSlave<ParamMapItemRecord>();
}

// Takes over record in every case, deleting it when the table refuses the new entry, so a caller
// must not touch it afterwards. A step below 1 is raised to 1.
void ParamMapGenerator::Move(unsigned long long key, ParamMapItemRecord* record, int step) {
  ParamMapTable& t = ParamMapGeneratorsDefer();
  auto* e = t.FindP(key);
  if (!e) {
    e = new Pair<HashKeySimple<unsigned long long, unsigned long long>, SObject<ParamMapGenerator> >();
    e->first = key;
    e->second.object = new ParamMapGenerator(key);
    if (!t.Move(e, STEP)) {
      delete e;
      delete record;
      return;
    }
  }
  Container<ParamMapItemRecord>& r = e->second.object->records;
  r.AddOwned(record, step > 0 ? step : 1);
}

int ParamMapGenerator::ObtainId(unsigned long long key, int count, const ec_ParamMapItemType& type, int subIndex,
                                const TagPath& path) {
  SSlave<ParamMapItemRecord> found = FindParameterMapItem(key, count, type, subIndex, path);
  if (ParamMapItemRecord* r = found.Obj()) {
    r->used = true;
    return r->id;
  }
  int32_t& counter = IdGeneratorDefer();
  const int id = counter;
  // From a fresh start, a request for 3 ids gets 0 and moves the counter to 3; the next, for 2,
  // gets 3 and leaves counter and s_max_id at 5.
  counter += count;
  Move(key, new ParamMapItemRecord(id, count, type, subIndex, false, path, true, ParamMapItemRecord::VERSION), STEP);
  if (id + count > s_max_id) s_max_id = id + count;
  return id;
}

// Removes nothing: a flagged record keeps its place and ids, but Matches rejects it, so a later
// request for that parameter draws a new range.
void ParamMapGenerator::MarkAllUnusedAsObsolete() {
  for (int i = 0; i < records.count; ++i)
    if (ParamMapItemRecord* r = records.items[i])
      if (!r->used) r->obsolete = true;
}
