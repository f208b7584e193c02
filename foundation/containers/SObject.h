#pragma once
// Single owner of at most one heap object; the object goes with the holder.
// Handing an object over is storing `object`; taking it back without deleting is clearing it.

template <class T>
class SObject {
 public:
  T* object = nullptr;

  SObject() = default;
  // Two holders of one object would both delete it.
  SObject(const SObject&) = delete;
  SObject& operator=(const SObject&) = delete;
  virtual ~SObject() { delete object; }

  // A held object is dropped first rather than leaked.
  void Alloc() {
    delete object;
    object = new T();
  }

  T* ObjDefer() {
    if (!object) object = new T();
    return object;
  }

  void ResetObj() {
    delete object;
    object = nullptr;
  }

  // A deep copy made as a T. Copying from itself would read the object just deleted.
  void CopyObj(const SObject<T>& other) {
    if (&other == this) return;
    delete object;
    object = nullptr;
    if (other.object) object = new T(*other.object);
  }
};
