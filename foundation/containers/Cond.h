#pragma once
// A condition on one item, handed to searches such as DynamicArray::FindConditionIntervals.

template <class T>
class Cond {
 public:
  virtual ~Cond() = default;
  virtual bool IsCondition(const T& item) const = 0;
};

template <class T>
class CondEqual : public Cond<T> {
 public:
  T value{};

  CondEqual() = default;
  explicit CondEqual(const T& v) : value(v) {}
  bool IsCondition(const T& item) const override { return item == value; }
};
