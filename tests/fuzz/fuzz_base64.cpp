// Base64 text as the clipboard brings it: decoded strictly; the bytes encode back to text.
#include "FuzzDriver.h"
#include "foundation/text/Base64.h"
#include "foundation/text/DynamicString.h"

static bool ReadBase64(const Bytes& in, Bytes& out) {
  DynamicArray<unsigned char> bytes;
  if (in.size() > 1u << 20 || !Base64_Decode(in.data(), int(in.size()), bytes)) return false;
  DynamicString<char> text;
  if (!text.ImportBase64(bytes.items, uint64_t(bytes.count))) FuzzFinding("decoded, but does not encode");
  out = text.Text();
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadBase64);
  return 0;
}
