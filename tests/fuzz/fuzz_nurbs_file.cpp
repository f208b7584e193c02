// A NURBS selection file (".nurbs"): exactly one chunk, whose data is imported as a NURBS object
// with the chunk's version read as a number, whatever its class key; what was read is saved as
// such a file again.
#include <string>

#include "FuzzDriver.h"
#include "nurbs/Nurbs.h"
#include "tools/library/NurbsSelFile.h"

static bool ReadNurbsFile(const Bytes& in, Bytes& out) {
  const std::string file = FuzzScratchFile("selection.nurbs"), saved = FuzzScratchFile("saved.nurbs");
  if (!WriteFileBytes(file, in)) FuzzFinding("cannot write the scratch file");
  Nurbs<double> nurbs;
  if (!LoadNurbsFile(file.c_str(), nurbs)) return false;
  if (!SaveNurbsFile(saved.c_str(), nurbs)) FuzzFinding("loaded, but it cannot be saved");
  out = ReadFileBytes(saved);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadNurbsFile);
  return 0;
}
