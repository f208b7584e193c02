#pragma once
// Base of the value functors that the one-dimensional solver evaluates (fillet and chamfer
// functors). Assignment goes through the virtual Copy, so a base reference copies the whole
// evaluation state of the derived functor.

template <class T>
class IterValFunctor {
 public:
  IterValFunctor() = default;
  IterValFunctor(const IterValFunctor&) = default;
  virtual ~IterValFunctor() = default;

  // The value at parameter x.
  virtual T Calculate(T x) = 0;
  // Takes another functor's settings.
  virtual void Copy(const IterValFunctor& other) = 0;
  virtual IterValFunctor& operator=(const IterValFunctor& other) {
    Copy(other);
    return *this;
  }
};
