#pragma once
// A number whose comparison treats values one period apart as equal (angles around a point).

class MemBlockReader;
class MemBlockWriter;

template <class T>
class Val {
 public:
  T value = 0;

  virtual ~Val() {}
  virtual void Copy(const Val& other) { value = other.value; }
  virtual bool Import(MemBlockReader& reader, double version);
  virtual bool Export(MemBlockWriter& writer) const;
  virtual void SetVal(const T& v) { value = v; }

  // Equal within tolerance, directly or after adding one period to the smaller value.
  bool IsEqualThreshLoop(const Val& other, T period, T tolerance) const;
};

extern template class Val<double>;
