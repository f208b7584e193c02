// UTF-8 text into the wide form and back.
#include "FuzzDriver.h"
#include "foundation/text/DynamicString.h"

static bool ReadUtf8(const Bytes& in, Bytes& out) {
  // The cap of 1,048,576 bytes keeps the cast to int below in range.
  if (in.size() > 1u << 20) return false;
  DynamicString<char> text;
  text.SetString(in.data(), int(in.size()));
  DynamicString<wchar_t> wide;
  if (!DynamicString<wchar_t>::UTF8_to_UCS2(text, wide)) return false;
  DynamicString<char> back;
  if (!DynamicString<wchar_t>::UCS2_to_UTF8(wide, back)) FuzzFinding("read, but does not write back");
  // The count includes the closing zero, so two letters count 3 and give 2 bytes; a count of 0
  // must not become size_t(-1).
  out.assign(back.Text(), back.Count() > 0 ? size_t(back.Count() - 1) : 0);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadUtf8);
  return 0;
}
