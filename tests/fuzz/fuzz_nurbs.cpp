// NURBS object streams, the body of the NURBS selection files: the point store, the element count,
// per element its type code and its own data, then the UV-map and material names; the first byte
// picks double or float. An accepted object is asked the edge questions its edits ask: every edge
// of every element, with the incidence list built, must answer within bounds and the rings end.
#include "FuzzDriver.h"
#include "nurbs/Nurbs.h"

template <class T>
static void WalkEdges(Nurbs<T>& n) {
  n.AllocPntTopo();
  const int edges = n.CalcElemEdgCount();
  for (int i = 0; i < n.elems.count; ++i) {
    const Element<T>& e = *n.elems.items[i];
    for (int ih = 0; ih < e.IhCount(); ++ih)
      for (int edg = 0; edg < e.EdgCount(ih); ++edg) {
        const EdgTopo t{i, ih, edg, -1};
        n.IsOpenEdg(i, ih, edg);
        Vec2<EdgTopo> two(EdgTopo{}, EdgTopo{});
        n.CalcEdgIncidEtpMax2(two, t);
        DynamicArray<EdgTopo> ring;
        n.CalcEdgIncidEtp(ring, t);
        if (ring.count > edges) FuzzFinding("accepted, but an edge ring holds more edges than the object");
        for (int k = 0; k < ring.count; ++k)
          if (ring.items[k].elem < 0 || ring.items[k].elem >= n.elems.count)
            FuzzFinding("accepted, but an edge ring names an element outside the object");
      }
  }
}

template <class T>
static bool ReadNurbs(const Bytes& in, Bytes& out) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  Nurbs<T> n;
  if (!n.Import(reader, CELL_DATA_VERSION)) return false;
  WalkEdges(n);
  out = ExportBytes(n);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPick(data, size, {&ReadNurbs<double>, &ReadNurbs<float>});
  return 0;
}
