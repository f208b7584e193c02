// The window cell's body in the cell stream: position, client size and title, read by the window's
// own Import (which opens the window) and written back from what the window answers.
#include "FuzzDriver.h"
#include "tests/support/FakeWnd.h"

static bool ReadBody(const Bytes& in, Bytes& out) {
  MemBlock stream(FUZZ_BLOCK_SIZE);
  BytesToStream(in, stream);
  MemBlockReader reader(stream);
  FakeWnd window;
  if (!window.Import(reader, CELL_DATA_VERSION)) return false;
  if (window.created.size() != 1) FuzzFinding("an accepted body did not open the window once");
  out = ExportBytes(window);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadBody);
  return 0;
}
