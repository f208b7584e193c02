#pragma once
// Master and slave references over one counted block that holds the object pointer.
// The master empties the block when it goes, so every slave then reads null; the block itself
// goes with its last reference. A slave never keeps an object alive. Not thread-safe.
//
// Objects that carry their own master ("carriers") answer the five holder hooks IsThisSM,
// ThisSMC, ThisSLC, ThisSM, ThisSL with true and that member. A slave of a class derived from
// a carrier X shares the block of X's master: blocks are typed by X, found from the hooks.

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "foundation/containers/SObject.h"

template <class T>
class SSlave;
template <class T>
class SMaster;

// Untyped head of every block, so that a slave's layout does not depend on T being complete.
struct SRefBlockBase {
  int32_t count = 1;
};

template <class T>
struct SRefBlock : SRefBlockBase {
  SObject<T> holder;
};

namespace sref_detail {

template <class T>
concept HasHooks = requires(const T& t) {
  { t.IsThisSM() } -> std::convertible_to<bool>;
  t.ThisSLC();
  t.ThisSMC();
};

template <class T>
struct RootOf {
  using type = T;
};

template <HasHooks T>
struct RootOf<T> {
  using type = typename std::remove_cvref_t<decltype(*std::declval<const T&>().ThisSLC())>::ObjType;
};

// The class whose master's block a reference to T shares.
template <class T>
using Root = typename RootOf<std::remove_cv_t<T>>::type;

template <class T>
bool IsCarrier(const T* o) {
  if constexpr (HasHooks<T>)
    return o->IsThisSM();
  else
    return false;
}

}  // namespace sref_detail

template <class T>
class SSlave {
 public:
  using ObjType = T;

  SRefBlockBase* block = nullptr;

  SSlave() = default;
  SSlave(const SSlave& other) : block(other.block) {
    if (block) ++block->count;
  }

  SSlave& operator=(const SSlave& other) {
    if (block == other.block) return *this;
    Release();
    Join(other.block);
    return *this;
  }

  // Points the slave at a carrier through its own master. An object without a master of
  // its own cannot be observed this way: the slave is left empty.
  SSlave& operator=(const T* p) {
    if (!p) {
      Release();
      return *this;
    }
    auto s = p->ThisSLC();
    if (static_cast<const void*>(s) == static_cast<const void*>(this)) return *this;
    SRefBlockBase* b = s ? s->block : nullptr;
    if (b == block) return *this;
    Release();
    Join(b);
    return *this;
  }

  virtual ~SSlave() { Release(); }

  T* Obj() const {
    if (!block) return nullptr;
    return static_cast<T*>(Typed()->holder.object);
  }
  T* operator->() const { return Obj(); }
  T& operator*() const { return *Obj(); }
  explicit operator bool() const { return Obj() != nullptr; }

  // Joins two slaves to one block when at most one of them reads an object.
  static bool Unify(SSlave& a, SSlave& b) {
    T* oa = a.Obj();
    T* ob = b.Obj();
    if (oa && ob) return oa == ob;
    if (oa) {
      if (b.block != a.block) {
        b.Release();
        b.Join(a.block);
      }
      return true;
    }
    if (ob) {
      a.Release();
      a.Join(b.block);
      return true;
    }
    if (!a.block && !b.block) {
      a.block = new SRefBlock<sref_detail::Root<T>>();
      // A slave unified with itself is one holder: a count of two would never reach zero.
      a.block->count = &a == &b ? 1 : 2;
      b.block = a.block;
    } else if (!b.block) {
      b.Join(a.block);
    } else if (!a.block) {
      a.Join(b.block);
    } else if (a.block != b.block) {
      b.Release();
      b.Join(a.block);
    }
    return true;
  }

 protected:
  // Resolved in function bodies only, where T is complete (a carrier holds an SMaster of
  // its own incomplete class as a member).
  template <class U = T>
  SRefBlock<sref_detail::Root<U>>* Typed() const {
    return static_cast<SRefBlock<sref_detail::Root<U>>*>(block);
  }

  void Join(SRefBlockBase* b) {
    block = b;
    if (block) ++block->count;
  }

// g++ loses the count across the calls between two releases of one block and reads the second as
// a use of the first one's delete; the count keeps the block while any reference holds it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  void Release() {
    if (!block) return;
    auto* b = Typed();
    block = nullptr;
    if (--b->count > 0) return;
    // A carrier lives on by its own holder: only the block goes.
    if (b->holder.object && sref_detail::IsCarrier(b->holder.object)) b->holder.object = nullptr;
    delete b;
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  // Drops what the block holds as a master's destruction does: a carrier still held by its
  // own master is left alone, any other object is deleted.
  void DisposeObj() {
    using RootT = sref_detail::Root<T>;
    auto* b = Typed();
    RootT* o = b->holder.object;
    if (!o) return;
    bool ownedElsewhere = false;
    if constexpr (sref_detail::HasHooks<RootT>) {
      if (o->IsThisSM()) {
        auto own = o->ThisSMC();
        ownedElsewhere = own && own->block && static_cast<SRefBlock<RootT>*>(own->block)->holder.object == o;
      }
    }
    if (!ownedElsewhere) delete o;
    b->holder.object = nullptr;
  }

  void NewBlock(T* p) {
    auto* b = new SRefBlock<sref_detail::Root<T>>();
    b->holder.object = p;
    block = b;
  }
};

template <class T>
class SMaster : public SSlave<T> {
  using Base = SSlave<T>;

 public:
  SMaster() = default;
  // Never joins an existing block: two masters made from one pointer have two blocks.
  explicit SMaster(T* p) { Base::NewBlock(p); }

  // A master is never shared between two objects.
  SMaster(const SMaster&) = delete;
  SMaster& operator=(const SMaster&) = delete;

  ~SMaster() override {
    if (!this->block) return;
    Base::DisposeObj();
    Base::Release();
  }

  // Reassigning drops the previous object as the destructor would (a carrier held by its own
  // master lives on); otherwise every reassignment would leak what the master owned.
  SMaster& operator=(T* p) {
    if (p && sref_detail::IsCarrier<sref_detail::Root<T>>(p)) {
      if (this->block) {
        Base::DisposeObj();
        Base::Release();
      }
      Base::NewBlock(p);
      return *this;
    }
    if (!this->block) {
      Base::NewBlock(p);
      return *this;
    }
    if (this->Typed()->holder.object == p) return *this;
    Base::DisposeObj();
    this->Typed()->holder.object = p;
    return *this;
  }
};

// A carrier's own master that makes its block on first use, so that an object never referred to
// costs no block. Once its carrier is going (Leave), references read empty and no block is made.
template <class T>
class LazySMaster : public SMaster<T> {
 public:
  using SMaster<T>::operator=;

  SMaster<T>& For(const T* carrier) {
    if (!this->block && !left_) *this = const_cast<T*>(carrier);
    return *this;
  }
  void Leave() {
    left_ = true;
    if (this->block) this->Typed()->holder.object = nullptr;
  }

 private:
  bool left_ = false;
};
