// Segments as curve streams hold them: a type code (line, Bezier, NURBS) and the segment's form;
// the first byte picks double or float. The reversed segment must read back as well.
#include <memory>

#include "FuzzDriver.h"
#include "geometry/curves/SegStream.h"

template <class T>
static Bytes Export(const BaseSegment<T>& s) {
  MemBlock back(FUZZ_BLOCK_SIZE);
  MemBlockWriter writer(back);
  if (!ExportSegType(writer, s)) FuzzFinding("accepted, but its export fails");
  return StreamToBytes(back);
}

template <class T>
static bool ReadSegment(const Bytes& in, Bytes& out) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  std::unique_ptr<BaseSegment<T>> seg(ImportSegType<T>(reader, CELL_DATA_VERSION));
  if (!seg) return false;
  out = Export(*seg);
  std::unique_ptr<BaseSegment<T>> reversed(seg->Clone());
  if (!reversed) FuzzFinding("accepted, but it cannot be copied");
  reversed->Reverse();
  MemBlock again(FUZZ_BLOCK_SIZE);
  BytesToStream(Export(*reversed), again);
  MemBlockReader r2(again);
  if (!std::unique_ptr<BaseSegment<T>>(ImportSegType<T>(r2, CELL_DATA_VERSION)))
    FuzzFinding("accepted, but its reversed export is refused");
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadSegment<double>, &ReadSegment<float>});
  return 0;
}
