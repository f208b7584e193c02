/*
 * Moves the bare number to and from a stream and compares it periodically; the stream version is
 * ignored.
 */
#include "math/Val.h"

#include "foundation/stream/MemBlock.h"

template <class T>
bool Val<T>::Import(MemBlockReader& reader, double) {
  return reader.ReadNextRaw(&value, sizeof(T));
}

template <class T>
bool Val<T>::Export(MemBlockWriter& writer) const {
  return writer.WriteNextRaw(&value, sizeof(T));
}

template <class T>
bool Val<T>::IsEqualThreshLoop(const Val& other, T p, T t) const {
  const T a = value, b = other.value;
  // With period 360 and tolerance 1, 359.5 and 0.2 fail here but match below, as 360.2 lies within
  // 358.5 to 360.5.
  if (a - t <= b && b <= a + t) return true;
  if (a > b) return a - t <= b + p && b + p <= a + t;
  return b - t <= a + p && a + p <= b + t;
}

template class Val<double>;
