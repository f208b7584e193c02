// Lookup helpers of the in-memory scene.
#include "memhost/Scene.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <sys/mman.h>

namespace memhost {

// ---- store blocks

namespace {
constexpr size_t kLargePage = size_t(2) << 20;
}

void* AllocBlock(size_t bytes) {
  if (bytes < kLargePage) return ::operator new(bytes);
  // Mapped with a large page's room to spare, then cut to a start on a large page: a large page
  // must lie whole in the mapping.
  const size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
  void* map = mmap(nullptr, whole + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t at = reinterpret_cast<uintptr_t>(map), start = (at + kLargePage - 1) & ~(kLargePage - 1);
  if (start > at) munmap(map, start - at);
  munmap(reinterpret_cast<void*>(start + whole), at + kLargePage - start);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), whole, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void FreeBlock(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kLargePage) {
    ::operator delete(block);
    return;
  }
  munmap(block, (bytes + kLargePage - 1) & ~(kLargePage - 1));
}

// ---- point lists

PointList& PointList::operator=(const PointList& o) {
  if (this != &o) assign(o.begin(), o.end());
  return *this;
}

PointList& PointList::operator=(PointList&& o) noexcept {
  if (this == &o) return *this;
  Free();
  w_[0] = o.w_[0], w_[1] = o.w_[1];
  o.w_[0] = o.w_[1] = Empty();
  return *this;
}

PointList& PointList::operator=(const std::vector<st_GCoreVertex*>& v) {
  assign(v.data(), v.data() + v.size());
  return *this;
}

void PointList::assign(st_GCoreVertex* const* from, st_GCoreVertex* const* to) {
  const size_t n = size_t(to - from);
  if (n > 2) {
    auto** block = new st_GCoreVertex*[n + 1];
    block[0] = reinterpret_cast<st_GCoreVertex*>(uintptr_t(n));
    std::copy(from, to, block + 1);
    Free();
    w_[0] = reinterpret_cast<st_GCoreVertex*>(reinterpret_cast<uintptr_t>(block) | 1);
  } else {
    st_GCoreVertex* keep[2] = {Empty(), Empty()};
    std::copy(from, to, keep);
    Free();
    w_[0] = keep[0], w_[1] = keep[1];
  }
}

// ---- shared tag lists

struct Tags::Block {
  std::vector<value_type> items;
  size_t hash = 0;
  size_t refs = 0;
};

namespace {

// A list's hash is the sum of its items' hashes, so that a change to one item updates it without
// reading the others (the items are in tag order, so the sum loses no order).
size_t HashOf(const Tags::value_type& item) {
  size_t h = std::hash<std::string_view>()(item.second) ^ (size_t(item.first) * 0x9e3779b97f4a7c15ull);
  h ^= h >> 29;
  return h * 0xbf58476d1ce4e5b9ull;
}

size_t HashOf(const std::vector<Tags::value_type>& items) {
  size_t h = 0;
  for (const auto& item : items) h += HashOf(item);
  return h;
}

struct BlockHash {
  size_t operator()(const Tags::Block* b) const { return b->hash; }
};
struct BlockSame {
  // A list is itself first: finding a long list by its own address compares no texts.
  bool operator()(const Tags::Block* a, const Tags::Block* b) const { return a == b || a->items == b->items; }
};

// The pool's lock is held for a lookup or two: taking it spins, which costs less than a mutex's
// calls at every tag a polygon is given.
class PoolLock {
 public:
  void lock() {
    while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

// Every list in use, by its tags, and the changes made last: a list, a tag and its text, and the
// list they gave, in a table by their hash, a newer change taking the place of an older one. A
// million polygons given the same tags one at a time thus find each list without copying their
// texts. The changes hold both lists (the one before would otherwise go as soon as a polygon moves
// on from it), so there are only a few of them. Hosts of several threads may share the pool; it is
// never destroyed, so that a host living in a static outlasts nothing it needs.
struct TagPool {
  static constexpr size_t kChanges = 256;
  static constexpr size_t kSharedItems = 16;  // the longest list whose changes are remembered
  struct Change {
    const Tags::Block* from = nullptr;
    uint32_t tag = 0;
    std::string text;
    Tags::Block* to = nullptr;  // null: an unused place
  };
  PoolLock lock;
  std::unordered_set<Tags::Block*, BlockHash, BlockSame> blocks;
  Change changes[kChanges];
};
std::atomic<size_t> g_copiedItems{0};

TagPool& Pool() {
  static TagPool* pool = new TagPool;
  return *pool;
}

// Both under the pool's lock.
void Hold(const Tags::Block* b) {
  if (b) ++const_cast<Tags::Block*>(b)->refs;
}
void Drop(TagPool& pool, const Tags::Block* b) {
  auto* m = const_cast<Tags::Block*>(b);
  if (!m || --m->refs > 0) return;
  pool.blocks.erase(m);
  delete m;
}

void Retain(const Tags::Block* b) {
  if (!b) return;
  std::lock_guard<PoolLock> g(Pool().lock);
  Hold(b);
}

// Whether this thread holds the pool's lock for a run of lists let go (Tags::LetGo).
thread_local bool t_lettingGo = false;

void Release(const Tags::Block* b) {
  if (!b) return;
  TagPool& pool = Pool();
  if (t_lettingGo) {
    Drop(pool, b);
    return;
  }
  std::lock_guard<PoolLock> g(pool.lock);
  Drop(pool, b);
}

// A tag's text is short: a word at a time, mixed, spreads the changes over the table at less
// cost than a general hash of bytes.
uint64_t TextHash(std::string_view t) {
  uint64_t h = t.size() * 0x9e3779b97f4a7c15ull;
  size_t i = 0;
  for (; i + 8 <= t.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, t.data() + i, 8);
    h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  if (i < t.size()) {
    // The last bytes one at a time: most tag texts are this short, and a copy of a length known
    // only now is a call.
    uint64_t w = 0;
    for (size_t k = i; k < t.size(); ++k) w |= uint64_t(uint8_t(t[k])) << (8 * (k - i));
    h = (h ^ w) * 0x94d049bb133111ebull;
  }
  return h ^ (h >> 29);
}

// A short text compared in place, as TextHash reads it.
bool SameText(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return std::memcmp(a.data(), b.data(), a.size()) == 0;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

TagPool::Change& ChangeOf(TagPool& pool, const Tags::Block* list, uint32_t tag, std::string_view text) {
  size_t h = size_t(TextHash(text)) ^ (reinterpret_cast<uintptr_t>(list) * 0x9e3779b97f4a7c15ull);
  h ^= size_t(tag) * 0xbf58476d1ce4e5b9ull;
  h ^= h >> 31;
  return pool.changes[h % TagPool::kChanges];
}

// Under the lock: the list the change of list gave, or null.
Tags::Block* FindChange(TagPool& pool, const Tags::Block* list, uint32_t tag, std::string_view text) {
  const TagPool::Change& c = ChangeOf(pool, list, tag, text);
  return c.to && c.from == list && c.tag == tag && SameText(c.text, text) ? c.to : nullptr;
}

// Under the lock: remembers that the change of list gave result, in place of the one there.
void Remember(TagPool& pool, const Tags::Block* list, uint32_t tag, std::string_view text, Tags::Block* result) {
  TagPool::Change& c = ChangeOf(pool, list, tag, text);
  Hold(list);
  Hold(result);
  const Tags::Block *from = c.from, *gave = c.to;
  c.from = list, c.tag = tag, c.to = result;
  c.text.assign(text);
  if (gave) {
    Drop(pool, from);
    Drop(pool, gave);
  }
}

}  // namespace

size_t Tags::CopiedItems() { return g_copiedItems.load(); }

Tags::LetGo::LetGo() {
  Pool().lock.lock();
  t_lettingGo = true;
}

Tags::LetGo::~LetGo() {
  t_lettingGo = false;
  Pool().lock.unlock();
}

Tags::Tags(const Tags& o) : block_(o.block_) { Retain(block_); }

Tags& Tags::operator=(const Tags& o) {
  if (block_ == o.block_) return *this;
  Retain(o.block_);
  Release(block_);
  block_ = o.block_;
  return *this;
}

Tags& Tags::operator=(Tags&& o) noexcept {
  if (this == &o) return *this;
  Release(block_);
  block_ = o.block_;
  o.block_ = nullptr;
  return *this;
}

Tags::~Tags() { Release(block_); }

Tags::const_iterator Tags::begin() const { return block_ ? block_->items.data() : nullptr; }
Tags::const_iterator Tags::end() const { return block_ ? block_->items.data() + block_->items.size() : nullptr; }

Tags::const_iterator Tags::find(uint32_t tag) const {
  const_iterator e = end();
  const_iterator it = std::lower_bound(begin(), e, tag, [](const value_type& v, uint32_t t) { return v.first < t; });
  return it != e && it->first == tag ? it : e;
}

const std::string& Tags::at(uint32_t tag) const {
  const_iterator it = find(tag);
  if (it == end()) throw std::out_of_range("no such tag");
  return it->second;
}

// A list that this holder alone holds changes where it stands: a polygon given thousands of tags
// one at a time (a long tag chain) would otherwise copy its list at every tag. The list leaves the
// pool while it changes and comes back under its new tags, or gives way to an equal list there.
// Under the pool's lock.
bool Tags::ChangeHeld(uint32_t tag, const std::string_view* text) {
  TagPool& pool = Pool();
  auto* b = const_cast<Block*>(block_);
  if (!b || b->refs != 1) return false;
  pool.blocks.erase(b);
  auto& items = b->items;
  auto at = std::lower_bound(items.begin(), items.end(), tag, [](const value_type& v, uint32_t t) { return v.first < t; });
  const bool had = at != items.end() && at->first == tag;
  if (had) b->hash -= HashOf(*at);
  if (!text) {
    if (had) items.erase(at);
  } else {
    if (had)
      at->second.assign(*text);
    else
      at = items.insert(at, value_type(tag, std::string(*text)));
    b->hash += HashOf(*at);
  }
  if (items.empty()) {
    delete b;
    block_ = nullptr;
    return true;
  }
  if (auto found = pool.blocks.find(b); found != pool.blocks.end()) {
    ++(*found)->refs;
    block_ = *found;
    delete b;
    return true;
  }
  pool.blocks.insert(b);
  return true;
}

void Tags::Set(uint32_t tag, std::string_view text) {
  TagPool& pool = Pool();
  // A remembered change first: it changed its list, and holds it, so the list is neither
  // unchanged by the text nor held by this holder alone.
  {
    std::lock_guard<PoolLock> g(pool.lock);
    if (Block* to = FindChange(pool, block_, tag, text)) {
      const Block* const before = block_;
      Hold(to);
      block_ = to;
      Drop(pool, before);
      return;
    }
  }
  SetAnew(tag, text);
}

void Tags::SetAnew(uint32_t tag, std::string_view text) {
  const Block* const before = block_;
  TagPool& pool = Pool();
  const_iterator it = find(tag);
  if (it != end() && it->second == text) return;
  {
    std::lock_guard<PoolLock> g(pool.lock);
    if (ChangeHeld(tag, &text)) return;
  }
  std::vector<value_type> items(begin(), end());
  g_copiedItems += items.size();
  auto at = std::lower_bound(items.begin(), items.end(), tag, [](const value_type& v, uint32_t t) { return v.first < t; });
  if (at != items.end() && at->first == tag)
    at->second.assign(text);
  else
    items.insert(at, value_type(tag, std::string(text)));
  // The list before is held until the change is remembered, so that its address names it alone.
  Retain(before);
  Take(std::move(items));
  std::lock_guard<PoolLock> g(pool.lock);
  // Short lists are the ones many polygons share; a longer one is a polygon's own, which it then
  // holds alone and changes in place.
  if (block_->items.size() <= TagPool::kSharedItems) Remember(pool, before, tag, text, const_cast<Block*>(block_));
  Drop(pool, before);
}

void Tags::Erase(uint32_t tag) {
  const_iterator it = find(tag);
  if (it == end()) return;
  {
    std::lock_guard<PoolLock> g(Pool().lock);
    if (ChangeHeld(tag, nullptr)) return;
  }
  std::vector<value_type> items(begin(), end());
  g_copiedItems += items.size();
  items.erase(items.begin() + (it - begin()));
  Take(std::move(items));
}

void Tags::Take(std::vector<value_type>&& items) {
  const Block* old = block_;
  block_ = nullptr;
  if (!items.empty()) {
    Block probe;
    probe.items = std::move(items);
    probe.hash = HashOf(probe.items);
    TagPool& pool = Pool();
    std::lock_guard<PoolLock> g(pool.lock);
    auto found = pool.blocks.find(&probe);
    Block* b = found != pool.blocks.end() ? *found : nullptr;
    if (!b) {
      b = new Block(std::move(probe));
      b->items.shrink_to_fit();
      pool.blocks.insert(b);
    }
    ++b->refs;
    block_ = b;
  }
  Release(old);
}

Object::Object(std::string n) : name(std::move(n)) {
  layers.push_back(Layer{"", true, false});
}

Object::~Object() {
  Tags::LetGo letGo;
  polygons.resize(0);
}

int Object::Primary() const {
  if (primaryOverride >= 0 && primaryOverride < int(layers.size()) && layers[primaryOverride].fg)
    return primaryOverride;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].fg) return int(i);
  return 0;
}

void Object::EnsureLayers(int n) {
  while (int(layers.size()) < n) layers.push_back(Layer{});
}

uint32_t Object::Slot(uintptr_t id) const {
  if (id < 16 || id % 16 != 0) return kNone;
  const uintptr_t serial = id / 16 - 1, page = serial >> kPageBits;
  if (page >= slots_.size() || !slots_[page]) return kNone;
  const SlotBlock& b = slots_[page]->block[(serial >> kBlockBits) & ((uintptr_t(1) << (kPageBits - kBlockBits)) - 1)];
  const uint64_t bit = uint64_t(1) << (serial & 63);
  if (!(b.held & bit)) return kNone;
  const bool polygon = (b.polygon & bit) != 0;
  const uint64_t before = b.held & (polygon ? b.polygon : ~b.polygon) & (bit - 1);
  const uint32_t index = (polygon ? b.firstPolygon : b.firstPoint) + uint32_t(std::popcount(before));
  return index << 1 | uint32_t(polygon);
}

void Object::Hold(uintptr_t id, bool polygon) {
  const uintptr_t serial = id / 16 - 1, page = serial >> kPageBits;
  if (page >= slots_.size()) slots_.resize(page + 1);
  if (!slots_[page]) slots_[page] = std::make_unique<SlotPage>();
  SlotPage& p = *slots_[page];
  SlotBlock& b = p.block[(serial >> kBlockBits) & ((uintptr_t(1) << (kPageBits - kBlockBits)) - 1)];
  const uint64_t bit = uint64_t(1) << (serial & 63);
  if (b.held & bit) return;
  const bool fresh = b.held == 0;
  b.held |= bit;
  if (polygon) b.polygon |= bit;
  ++p.held;
  if (serial + 1 > newest_) {
    newest_ = serial + 1;
    // Every element held before is older than this block's first, or in it: the block's first
    // indices are the store sizes before this one came.
    if (fresh) {
      b.firstPoint = uint32_t(points.size() - (polygon ? 0 : 1));
      b.firstPolygon = uint32_t(polygons.size() - (polygon ? 1 : 0));
    }
  } else {
    Renumber();  // older than one held: the blocks after it count it too
  }
}

void Object::Release(uintptr_t id) {
  const uintptr_t serial = id / 16 - 1, page = serial >> kPageBits;
  if (page >= slots_.size() || !slots_[page]) return;
  SlotPage& p = *slots_[page];
  SlotBlock& b = p.block[(serial >> kBlockBits) & ((uintptr_t(1) << (kPageBits - kBlockBits)) - 1)];
  const uint64_t bit = uint64_t(1) << (serial & 63);
  if (!(b.held & bit)) return;
  b.held &= ~bit;
  b.polygon &= ~bit;
  if (--p.held == 0) slots_[page].reset();
}

void Object::Renumber() {
  uint32_t points = 0, polygons = 0;
  newest_ = 0;
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (!slots_[k]) continue;
    for (size_t i = 0; i < std::size(slots_[k]->block); ++i) {
      SlotBlock& b = slots_[k]->block[i];
      b.firstPoint = points, b.firstPolygon = polygons;
      points += uint32_t(std::popcount(b.held & ~b.polygon));
      polygons += uint32_t(std::popcount(b.held & b.polygon));
      if (b.held) newest_ = ((k << kPageBits) | (i << kBlockBits)) + uintptr_t(64 - std::countl_zero(b.held));
    }
  }
}

// A hit's key is the id, plus 1 for a polygon: a point's id asked for as a polygon's finds none.
Point* Object::FindPoint(st_GCoreVertex* id) {
  const auto key = reinterpret_cast<uintptr_t>(id);
  Hit& h = hits_[(key >> 4) % kHits];
  if (h.id == key && key != 0 && key % 16 == 0) return static_cast<Point*>(h.at);
  const uint32_t s = Slot(key);
  if (s == kNone || (s & 1)) return nullptr;
  Point* p = &points[s >> 1];
  h = {key, p};
  return p;
}

Polygon* Object::FindPolygon(st_GCorePolygon* id) {
  const auto key = reinterpret_cast<uintptr_t>(id);
  Hit& h = hits_[(key >> 4) % kHits];
  if (h.id == (key | 1) && key % 16 == 0) return static_cast<Polygon*>(h.at);
  const uint32_t s = Slot(key);
  if (s == kNone || !(s & 1)) return nullptr;
  Polygon* p = &polygons[s >> 1];
  h = {key | 1, p};
  return p;
}

const Point* Object::FindPoint(st_GCoreVertex* id) const { return const_cast<Object*>(this)->FindPoint(id); }

const Polygon* Object::FindPolygon(st_GCorePolygon* id) const {
  return const_cast<Object*>(this)->FindPolygon(id);
}

// Hold allocates before it changes anything: where it runs out of memory, the element it could
// not hold leaves the store again and the object is as it was.
Point& Object::AppendPoint(Point&& p) {
  const auto key = reinterpret_cast<uintptr_t>(p.id);
  Point& q = points.push_back(std::move(p));
  try {
    Hold(key, false);
  } catch (const std::bad_alloc&) {
    points.resize(points.size() - 1);
    throw;
  }
  hits_[(key >> 4) % kHits] = {key, &q};
  return q;
}

Polygon& Object::AppendPolygon(Polygon&& p) {
  const auto key = reinterpret_cast<uintptr_t>(p.id);
  Polygon& q = polygons.push_back(std::move(p));
  try {
    Hold(key, true);
  } catch (const std::bad_alloc&) {
    polygons.resize(polygons.size() - 1);
    throw;
  }
  hits_[(key >> 4) % kHits] = {key | 1, &q};
  if (q.alive) CountUses(q, 1);
  return q;
}

void Object::CountUses(const Polygon& p, int delta) {
  for (st_GCoreVertex* v : p.points)
    if (Point* q = FindPoint(v)) q->uses += delta;
}

void Object::Bury(Point& p) {
  p.alive = false;
  if (!p.gone) ++gonePoints_;
  p.gone = true;
}

void Object::Bury(Polygon& p) {
  if (p.alive) CountUses(p, -1);
  p.alive = false;
  if (!p.gone) ++gonePolygons_;
  p.gone = true;
}

namespace {

// Drops the buried elements of a store, keeping the order; drop(id) for each.
template <class T, class Drop>
void DropBuried(Store<T>& store, Drop drop) {
  size_t to = 0;
  for (size_t from = 0; from < store.size(); ++from) {
    if (store[from].gone) {
      drop(reinterpret_cast<uintptr_t>(store[from].id));
      continue;
    }
    if (to != from) store[to] = std::move(store[from]);
    ++to;
  }
  store.resize(to);
}

}  // namespace

void Object::Compact() {
  // A store is swept once its buried elements are as many as the rest: the sweep's cost is then
  // paid for by the elements that made it necessary. Their values go with them.
  const bool sweepPoints = gonePoints_ >= 64 && gonePoints_ * 2 >= points.size();
  const bool sweepPolygons = gonePolygons_ >= 64 && gonePolygons_ * 2 >= polygons.size();
  if (!sweepPoints && !sweepPolygons) return;
  std::fill(std::begin(hits_), std::end(hits_), Hit{});
  if (sweepPoints) {
    DropBuried(points, [this](uintptr_t id) {
      pointValues_.erase(id);
      Release(id);
    });
    gonePoints_ = 0;
  }
  if (sweepPolygons) {
    DropBuried(polygons, [this](uintptr_t id) {
      polygonValues_.erase(id);
      Release(id);
    });
    gonePolygons_ = 0;
  }
  Renumber();
}

const PointValues& Object::Values(const Point& p) const {
  static const PointValues none;
  const auto it = pointValues_.find(reinterpret_cast<uintptr_t>(p.id));
  return it == pointValues_.end() ? none : it->second;
}

const PolygonValues& Object::Values(const Polygon& p) const {
  static const PolygonValues none;
  const auto it = polygonValues_.find(reinterpret_cast<uintptr_t>(p.id));
  return it == polygonValues_.end() ? none : it->second;
}

PointValues& Object::ValuesToWrite(const Point& p) { return pointValues_[reinterpret_cast<uintptr_t>(p.id)]; }

PolygonValues& Object::ValuesToWrite(const Polygon& p) { return polygonValues_[reinterpret_cast<uintptr_t>(p.id)]; }

size_t Object::LookupPages() const {
  return size_t(std::count_if(slots_.begin(), slots_.end(), [](const auto& p) { return p != nullptr; }));
}

// Most writers name one surface again and again: the one found last is tried first.
Surface* Object::FindSurface(const char* n) {
  if (!n) return nullptr;
  if (lastSurface_ < surfaces.size() && *surfaces[lastSurface_]->name == n) return surfaces[lastSurface_].get();
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (*surfaces[i]->name == n) {
      lastSurface_ = i;
      return surfaces[i].get();
    }
  return nullptr;
}

int Object::FindVMap(uint32_t type, const char* n) const {
  if (!n) return -1;
  for (size_t i = 0; i < vmaps.size(); ++i)
    if (vmaps[i]->type == type && vmaps[i]->name == n) return int(i);
  return -1;
}

std::string IdText(uint32_t id) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((id >> shift) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

}  // namespace memhost
