#pragma once
// Base of the value functors that the one-dimensional solver evaluates (fillet and chamfer
// functors). Each sample keeps its own result: the parameter, whether a value exists there and
// the value. Assignment goes through the virtual Copy, so a base reference copies the whole
// evaluation state of the derived functor.

template <class T>
class IterValFunctor {
 public:
  T t = T(0);
  bool valid = false;
  T value = T(0);

  IterValFunctor() = default;
  IterValFunctor(const IterValFunctor&) = default;
  virtual ~IterValFunctor() = default;

  // Samples at parameter x: stores x in t, sets valid and value, and returns the value.
  virtual T Calculate(T x) = 0;
  // Takes another functor's result; derived functors add their own evaluation state.
  virtual void Copy(const IterValFunctor& other) {
    t = other.t;
    valid = other.valid;
    value = other.value;
  }
  virtual IterValFunctor& operator=(const IterValFunctor& other) {
    Copy(other);
    return *this;
  }
};
