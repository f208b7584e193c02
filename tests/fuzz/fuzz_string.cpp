// Strings in the block stream: a count and one 16-bit unit per character.
#include "FuzzDriver.h"
#include "foundation/text/DynamicString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ImportExport<DynamicString<char>>);
  return 0;
}
