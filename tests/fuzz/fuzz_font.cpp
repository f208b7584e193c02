// An "ASFO" interface font: what is accepted is measured and drawn into a bitmap the way the
// interface does, then written back as a version 3 font of 32-bit pixels holding the atlas and
// every defined glyph, which must read back to the same export. One font reads every input, as the
// interface re-reads one: a read replaces it whole or leaves it as it was.
#include <cstring>
#include <vector>

#include "FuzzDriver.h"
#include "ui/gx/FontGx.h"

namespace {

// Larger atlases are read the same way, only slower: the fuzzer keeps to small ones.
constexpr long long kMaxAtlasPixels = 256 * 256;

template <class T>
void Put(Bytes& b, T v) {
  b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

bool ReadFont(const Bytes& in, Bytes& out) {
  if (in.size() >= 16) {
    int32_t w = 0, h = 0;
    std::memcpy(&w, in.data() + 8, 4);
    std::memcpy(&h, in.data() + 12, 4);
    if (w > 0 && h > 0 && (long long)w * h > kMaxAtlasPixels) return false;
  }
  std::vector<char> copy(in.begin(), in.end());  // exactly the input's size
  static FontGx font;
  font.verts.Reset();  // the quads the last input drew
  if (!font.InitFromMemory(copy.empty() ? nullptr : copy.data(), unsigned(copy.size()))) return false;

  std::vector<uint32_t> bitmap(64 * 48, 0xff000000u);
  ec_LRC h;
  ec_DUC v;
  for (int a = 0; a < 3; ++a) {
    h.value = v.value = a;
    const char* text = a == 1 ? "Ag?\xC3\xA9\n\x01x" : "Hello, world";
    int w = 0, ht = 0;
    font.GetTextExtent(text, &w, &ht, -1);
    font.CalcCharsThatFit(text, 40, 40, -1);
    font.Draw(bitmap.data(), 64, 48, -8, -8, 70, 50, 0xffffffffu, text, h, v);
    font.Draw(0, 0, 64, 48, 0xffffffffu, text, h, v, 0.5f);
    font.Draw(32, 24, 0xffffffffu, text, h, v, 0.5f);
  }

  out = "ASFO";
  Put(out, uint32_t(3));
  Put(out, font.atlasWidth);
  Put(out, font.atlasHeight);
  Put(out, uint32_t(1));
  Put(out, font.lineHeight);
  Put(out, font.charSpacing);
  Put(out, font.lineSpacing);
  out.append(reinterpret_cast<const char*>(font.atlas), size_t(font.atlasWidth) * font.atlasHeight * 4);
  uint32_t count = 0;
  for (int c = 0; c < FontGx::CHARACTER_COUNT; ++c) count += font.chars[c].defined;
  Put(out, count);
  for (int c = 0; c < FontGx::CHARACTER_COUNT; ++c) {
    const FontGx::s_Character& g = font.chars[c];
    if (!g.defined) continue;
    Put(out, uint32_t(c));
    Put(out, g.uL), Put(out, g.vT), Put(out, g.uR), Put(out, g.vB);
    Put(out, g.topOffset), Put(out, g.width), Put(out, g.height);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadFont);
  return 0;
}
