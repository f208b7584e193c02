/*
 * Maps a type code to a concrete segment class and carries segments of mixed kinds through a
 * memory block. The code goes ahead of the form, so the reader can allocate the right class before
 * that segment reads the rest.
 */
#include "geometry/curves/SegStream.h"

#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

template <class T>
BaseSegment<T>* AllocSegOfType(int32_t type) {
  switch (type) {
    case kSegLine:
      return new LineSegment<T>();
    case kSegBezier:
      return new BezierSegment<T>();
    case kSegNurbs:
      return new NurbsSegment<T>();
    default:
      return nullptr;
  }
}

template <class T>
bool ExportSegType(MemBlockWriter& w, const BaseSegment<T>& s) {
  const int32_t type = s.SegType();
  // The && stops after a failed type write, so no form is written without its code.
  return w.WriteNext(type) && s.Export(w);
}

template <class T>
BaseSegment<T>* ImportSegType(MemBlockReader& r, double version) {
  int32_t type = -1;
  if (!r.ReadNext(type)) return nullptr;
  BaseSegment<T>* s = AllocSegOfType<T>(type);
  // A segment that fails partway is deleted here, so callers never receive a half-read one.
  if (s && !s->Import(r, version)) {
    delete s;
    s = nullptr;
  }
  return s;
}

#define KELBO_SEGSTREAM_INSTANCES(T)                                          \
  template BaseSegment<T>* AllocSegOfType<T>(int32_t);                        \
  template bool ExportSegType<T>(MemBlockWriter&, const BaseSegment<T>&);     \
  template BaseSegment<T>* ImportSegType<T>(MemBlockReader&, double);

KELBO_SEGSTREAM_INSTANCES(double)
KELBO_SEGSTREAM_INSTANCES(float)
