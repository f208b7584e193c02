#pragma once
// The in-memory host's scene: objects with layers, interned surfaces, vertex maps, points and
// polygons. Ids are opaque and serial ((serial + 1) * 16), never reused; the id order is the
// creation order. The seeding calls here edit the scene directly, outside any edit. Lookups go
// through a table by serial, so neither an append nor a lookup scans the store; elements
// that died for good (added by an edit taken back) leave the store once they outnumber the rest,
// and their lookup room with them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostsdk/ids.h"

namespace memhost {

struct Surface {
  std::unique_ptr<std::string> name;  // interned: name->c_str() is the one text of the surface
  double baseColor[3] = {0.78, 0.78, 0.78};
  const char* c_str() const { return name->c_str(); }
};

struct VMap {
  uint32_t type = 0;
  std::string name;
  int dim = 0;
};

// A polygon's tags in tag order: an unchangeable list shared by every polygon whose tags are the
// same, so that a million curves written with equal tags hold one copy. A change makes (or finds)
// the list of the new tags.
class Tags {
 public:
  using value_type = std::pair<uint32_t, std::string>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  Tags() = default;
  Tags(const Tags& o);
  Tags(Tags&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
  Tags& operator=(const Tags& o);
  Tags& operator=(Tags&& o) noexcept;
  ~Tags();

  const_iterator begin() const;
  const_iterator end() const;
  size_t size() const { return size_t(end() - begin()); }
  bool empty() const { return begin() == end(); }
  const_iterator find(uint32_t tag) const;
  size_t count(uint32_t tag) const { return find(tag) == end() ? 0 : 1; }
  const std::string& at(uint32_t tag) const;
  operator std::map<uint32_t, std::string>() const { return {begin(), end()}; }

  void Set(uint32_t tag, std::string_view text);
  void Erase(uint32_t tag);
  // Items copied into new lists so far, by every holder of the process: a test can tell that
  // tags given one at a time do not copy their polygon's list each time.
  static size_t CopiedItems();
  // Holds the pool while it lives, for the holders destroyed meanwhile on this thread, which then
  // let go of their lists without taking it each: a large scene frees its polygons at once. Those
  // holders may only be destroyed.
  class LetGo {
   public:
    LetGo();
    ~LetGo();
    LetGo(const LetGo&) = delete;
    LetGo& operator=(const LetGo&) = delete;
  };

  struct Block;

 private:
  const Block* block_ = nullptr;
  void Take(std::vector<value_type>&& items);
  // Set for a change no list remembers; apart, so that Set's common case is a short call.
  [[gnu::noinline]] void SetAnew(uint32_t tag, std::string_view text);
  // Sets (or with no text erases) the tag in a list held by this holder alone; false otherwise.
  // Under the pool's lock.
  bool ChangeHeld(uint32_t tag, const std::string_view* text);
};

// A polygon's point ids in one pair of words: two or fewer in place (most curves of a drawing are
// lines), more in a block of their own that starts with its count, marked by the low bit of the
// first word (ids are multiples of 16, blocks at least even).
class PointList {
 public:
  using value_type = st_GCoreVertex*;
  using const_iterator = st_GCoreVertex* const*;
  using iterator = const_iterator;

  PointList() = default;
  PointList(const std::vector<st_GCoreVertex*>& v) { assign(v.data(), v.data() + v.size()); }
  PointList(const PointList& o) { assign(o.begin(), o.end()); }
  PointList(PointList&& o) noexcept : w_{o.w_[0], o.w_[1]} { o.w_[0] = o.w_[1] = Empty(); }
  PointList& operator=(const PointList& o);
  PointList& operator=(PointList&& o) noexcept;
  PointList& operator=(const std::vector<st_GCoreVertex*>& v);
  ~PointList() { Free(); }

  void assign(st_GCoreVertex* const* from, st_GCoreVertex* const* to);
  size_t size() const {
    if (Heap()) return reinterpret_cast<uintptr_t>(Block()[0]);
    return w_[0] == Empty() ? 0 : w_[1] == Empty() ? 1 : 2;
  }
  bool empty() const { return w_[0] == Empty(); }
  st_GCoreVertex* const* data() const { return Heap() ? Block() + 1 : w_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  st_GCoreVertex* operator[](size_t i) const { return data()[i]; }
  operator std::vector<st_GCoreVertex*>() const { return {begin(), end()}; }
  friend bool operator==(const PointList& a, const std::vector<st_GCoreVertex*>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const PointList& a, const PointList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  // Marks an unused place: never an id, whose low four bits are clear.
  static st_GCoreVertex* Empty() { return reinterpret_cast<st_GCoreVertex*>(uintptr_t(8)); }
  st_GCoreVertex* w_[2] = {Empty(), Empty()};
  bool Heap() const { return reinterpret_cast<uintptr_t>(w_[0]) & 1; }
  st_GCoreVertex** Block() const {
    return reinterpret_cast<st_GCoreVertex**>(reinterpret_cast<uintptr_t>(w_[0]) & ~uintptr_t(1));
  }
  void Free() {
    if (Heap()) delete[] Block();
    w_[0] = w_[1] = Empty();
  }
};

// Room of a store's blocks. A block of 2 MB and more is mapped on its own and asked to be held
// in large pages: a drawing of millions of elements would otherwise pay one page fault per 4 KB,
// which costs more than writing the elements. Memory the system refuses throws std::bad_alloc.
void* AllocBlock(size_t bytes);
void FreeBlock(void* block, size_t bytes);

// Elements in creation order, in blocks that never move: an append copies nothing, a large
// write never holds two copies, and a reference stays good until its element is dropped. Block 0
// holds the first 1024 elements, block k the next 1024 << (k - 1): a small scene takes one small
// block, a large one few large blocks.
template <class T>
class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() { resize(0); }

  template <class S, class E>
  class Iter {
   public:
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using reference = E&;
    using pointer = E*;
    using iterator_category = std::forward_iterator_tag;
    Iter() = default;
    Iter(S* s, size_t i) : s_(s), i_(i) {}
    E& operator*() const { return (*s_)[i_]; }
    E* operator->() const { return &(*s_)[i_]; }
    Iter& operator++() {
      ++i_;
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++i_;
      return t;
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }
    bool operator!=(const Iter& o) const { return i_ != o.i_; }

   private:
    S* s_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = Iter<Store, T>;
  using const_iterator = Iter<const Store, const T>;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return Slot(i); }
  const T& operator[](size_t i) const { return const_cast<Store*>(this)->Slot(i); }
  T& back() { return Slot(size_ - 1); }
  const T& back() const { return (*this)[size_ - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // The element appended.
  T& push_back(T&& v) {
    // Left uninitialised: every slot is made before it is read, and zeroing a block would touch
    // all its memory at once.
    const size_t k = BlockOf(size_);
    if (k >= count_) {
      blocks_[k] = static_cast<T*>(AllocBlock(Capacity(k) * sizeof(T)));
      count_ = k + 1;
    }
    T* at = new (&blocks_[k][size_ - Start(k)]) T(std::move(v));
    ++size_;
    return *at;
  }
  // Shrinks to n elements; blocks left empty go.
  void resize(size_t n) {
    if constexpr (std::is_trivially_destructible_v<T>)
      size_ = std::min(size_, n);
    else
      while (size_ > n) Slot(--size_).~T();
    const size_t keep = size_ == 0 ? 0 : BlockOf(size_ - 1) + 1;
    while (count_ > keep) {
      --count_;
      FreeBlock(blocks_[count_], Capacity(count_) * sizeof(T));
      blocks_[count_] = nullptr;
    }
  }

 private:
  // Enough blocks for every index a size_t holds.
  static constexpr size_t kBits = 10, kMaxBlocks = 64 - kBits + 1;
  static size_t BlockOf(size_t i) { return size_t(std::bit_width(i >> kBits)); }
  static size_t Start(size_t k) { return k == 0 ? 0 : size_t(1) << (kBits + k - 1); }
  static size_t Capacity(size_t k) { return k == 0 ? size_t(1) << kBits : size_t(1) << (kBits + k - 1); }
  T* blocks_[kMaxBlocks] = {};
  size_t count_ = 0;
  size_t size_ = 0;
  T& Slot(size_t i) {
    const size_t k = BlockOf(i);
    return blocks_[k][i - Start(k)];
  }
};

// Records of 40 and 48 bytes, their small fields packed together (eight flag bits, the states as
// single bits): a drawing's line costs its two points, its polygon and a few bits of lookup room.
// Their vertex-map values are kept by the object, beside them.
struct Point {
  st_GCoreVertex* id = nullptr;
  double pos[3] = {0, 0, 0};
  int uses = 0;       // live polygons that list it (once per listing)
  int16_t layer = 0;  // 0-based
  uint8_t flags = 0;
  bool alive : 1 = true;
  bool gone : 1 = false;     // died for good: no undo step can bring it back
  bool removed : 1 = false;  // asked to be removed by the open edit that lists it
};

struct Polygon {
  st_GCorePolygon* id = nullptr;
  PointList points;
  const char* surface = nullptr;  // interned surface text
  Tags tags;
  uint32_t type = 0;
  int16_t layer = 0;
  uint8_t flags = 0;
  bool alive : 1 = true;
  bool gone : 1 = false;
  bool removed : 1 = false;
  uint8_t curveFlags : 5 = 0;  // a spline curve's flags (its two end controls)
};

// Vertex-map values: a point's own by map index; a polygon's, for its corners, by map index and point.
using PointValues = std::map<int, std::vector<float>>;
using PolygonValues = std::map<std::pair<int, st_GCoreVertex*>, std::vector<float>>;

struct Layer {
  std::string name;
  bool fg = false;
  bool bg = false;
};

class Object {
 public:
  explicit Object(std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::vector<Layer> layers;      // layer n is layers[n - 1]
  int primaryOverride = -1;       // 0-based layer made primary by a test, or -1
  std::vector<std::unique_ptr<Surface>> surfaces;  // creation order
  std::vector<std::unique_ptr<VMap>> vmaps;
  // Creation order.
  Store<Point> points;
  Store<Polygon> polygons;

  // 0-based primary layer: the override when it is a foreground layer, else the first
  // foreground layer, else 0.
  int Primary() const;
  // Makes layers 1..n exist.
  void EnsureLayers(int n);

  // The element of an id, alive or dead; null for an unknown id or one that died for good.
  Point* FindPoint(st_GCoreVertex* id);
  Polygon* FindPolygon(st_GCorePolygon* id);
  const Point* FindPoint(st_GCoreVertex* id) const;
  const Polygon* FindPolygon(st_GCorePolygon* id) const;
  Surface* FindSurface(const char* name);
  int FindVMap(uint32_t type, const char* name) const;  // index or -1
  // An element's vertex-map values, empty when it has none. Few elements carry any, so they are
  // kept here by id rather than in every element, where a large drawing would pay for their room.
  const PointValues& Values(const Point& p) const;
  const PolygonValues& Values(const Polygon& p) const;
  // The values to change, made empty when missing.
  PointValues& ValuesToWrite(const Point& p);
  PolygonValues& ValuesToWrite(const Polygon& p);

  // Appends, keeping the id order; the id must be newer than every id of the store (one older than
  // an element of the other store costs a count of the lookup table). Where memory runs out they
  // throw std::bad_alloc and leave the object as it was.
  Point& AppendPoint(Point&& p);
  Polygon& AppendPolygon(Polygon&& p);
  // A live polygon's listing of its points counted in (+1) or out (-1) of their uses.
  void CountUses(const Polygon& p, int delta);
  // Marks an element that died for good and drops such elements from the store once they are
  // as many as the rest, so that counts and scans do not walk what no edit can bring back.
  void Bury(Point& p);
  void Bury(Polygon& p);
  void Compact();
  // Pages of lookup room held (each serves 4096 serials).
  size_t LookupPages() const;

 private:
  // Per id serial ((id / 16) - 1): whether the object holds an element of it, and of which kind.
  // The stores keep the id order, so an element's index in its store is the number of held
  // serials of its kind before it: each block of 64 serials keeps its two masks and the index of
  // its first point and polygon, six bytes of lookup room for every 16 serials. Kept in pages
  // that go once none of their serials is held: a tool that rebuilds at every press makes serials
  // without end, and a table of them all would grow with the square of its work.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr int kPageBits = 12, kBlockBits = 6;
  struct SlotBlock {
    uint64_t held = 0, polygon = 0;
    uint32_t firstPoint = 0, firstPolygon = 0;
  };
  struct SlotPage {
    SlotBlock block[size_t(1) << (kPageBits - kBlockBits)];
    int held = 0;
  };
  std::vector<std::unique_ptr<SlotPage>> slots_;
  // The elements found or added last, by the low bits of their serial: a writer asks for what it
  // has just made (a polygon's new corners, the tags of a new polygon), which then skips the
  // table. Cleared when the stores are swept, the one time an element moves.
  struct Hit {
    uintptr_t id = 0;
    void* at = nullptr;
  };
  static constexpr size_t kHits = 8;
  Hit hits_[kHits];
  size_t lastSurface_ = 0;  // where the surface found last stood
  std::unordered_map<uintptr_t, PointValues> pointValues_;
  std::unordered_map<uintptr_t, PolygonValues> polygonValues_;
  size_t gonePoints_ = 0, gonePolygons_ = 0;
  uintptr_t newest_ = 0;  // the newest serial held, plus 1; 0 for none
  // The element's index in its store, times 2, plus 1 for a polygon; kNone where none is held.
  uint32_t Slot(uintptr_t id) const;
  // Marks a new element's serial held, as the last of its store.
  void Hold(uintptr_t id, bool polygon);
  // Marks a serial no longer held; Renumber then gives the blocks their first indices again.
  void Release(uintptr_t id);
  void Renumber();
};

// Four letters of a type or tag id, for dumps and messages.
std::string IdText(uint32_t id);

}  // namespace memhost
