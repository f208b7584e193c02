#pragma once
// The parameter map: stable integer ids for the parameters of numeric panels. A parameter is
// known by its panel's key, the number of ids it needs, its item type, a sub-index and the text
// of its tag path; its first request draws a range from one global counter, later requests get
// the same id back and mark it used, so entries nobody asked for again can be marked obsolete.
// The maps live in memory only: the file "param_map.kelbo" is named, never read or written.

#include <cstdint>

#include "cells/TagPath.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/HashContainer.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "host/panel/ParamMapItemType.h"

class ParamMapItemRecord {
 public:
  static constexpr double VERSION = 2018.31;

  SMaster<ParamMapItemRecord> self;
  int32_t id;
  int32_t count;
  ec_ParamMapItemType type;
  int32_t subIndex;
  bool obsolete;
  double version;
  TagPath path;  // its text identifies the parameter
  bool used;

  ParamMapItemRecord(int id, int count, const ec_ParamMapItemType& type, int subIndex, bool obsolete,
                     const TagPath& path, bool used, double version);
  ParamMapItemRecord(const ParamMapItemRecord&) = delete;
  ParamMapItemRecord& operator=(const ParamMapItemRecord&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ParamMapItemRecord>* ThisSMC() const { return &self; }
  virtual const SSlave<ParamMapItemRecord>* ThisSLC() const { return &self; }
  virtual SMaster<ParamMapItemRecord>* ThisSM() { return &self; }
  virtual SSlave<ParamMapItemRecord>* ThisSL() { return &self; }
  virtual ~ParamMapItemRecord();

  // Same count, type value, sub-index and path text, and not obsolete.
  bool Matches(int count, const ec_ParamMapItemType& type, int subIndex, const TagPath& path) const;
};

class ParamMapGenerator;
using ParamMapTable =
    HashContainer<HashKeySimple<unsigned long long, unsigned long long>, SObject<ParamMapGenerator>, 75>;

// The map of one panel key.
class ParamMapGenerator {
 public:
  // The largest end (id + count) handed out.
  static int32_t s_max_id;
  // Growth step of the records and the table's expected new entries.
  static constexpr int STEP = 64;

  SMaster<ParamMapGenerator> self;
  unsigned long long key;
  Container<ParamMapItemRecord> records;  // in creation order

  explicit ParamMapGenerator(unsigned long long key);
  ParamMapGenerator(const ParamMapGenerator&) = delete;
  ParamMapGenerator& operator=(const ParamMapGenerator&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ParamMapGenerator>* ThisSMC() const { return &self; }
  virtual const SSlave<ParamMapGenerator>* ThisSLC() const { return &self; }
  virtual SMaster<ParamMapGenerator>* ThisSM() { return &self; }
  virtual SSlave<ParamMapGenerator>* ThisSL() { return &self; }
  virtual ~ParamMapGenerator();

  // The first id of the parameter's range: the matching record's (marked used), else a new
  // range from the counter.
  static int ObtainId(unsigned long long key, int count, const ec_ParamMapItemType& type, int subIndex,
                      const TagPath& path);
  static SSlave<ParamMapItemRecord> FindParameterMapItem(unsigned long long key, int count,
                                                         const ec_ParamMapItemType& type, int subIndex,
                                                         const TagPath& path);
  static SSlave<ParamMapGenerator> FindParameterMap(unsigned long long key);
  // Appends record (owned from now on) to the map of key, made when key has none.
  static void Move(unsigned long long key, ParamMapItemRecord* record, int step);
  void MarkAllUnusedAsObsolete();
  // The maps are not kept in files: both succeed and touch nothing.
  static bool ImportFromCpp() { return true; }
  static bool ExportToHAndCpp() { return true; }
  // The table, given its 64 buckets when it has none.
  static ParamMapTable& ParamMapGeneratorsDefer();
  static int32_t& IdGeneratorDefer();
  // What unloading does: the maps go, the counter and s_max_id start again at 0.
  static void FreeAll();
};
