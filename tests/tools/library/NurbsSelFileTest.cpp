#include "tools/library/NurbsSelFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "host/LwPol.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "nurbs/Nurbs.h"

namespace nurbs_sel_file_test {

// C linkage makes this name the module's own descriptor, even though it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kSave = "MENU_KELBO2018_Save Nurbs Sel";
constexpr const char* kLoad = "MENU_KELBO2018_Load Nurbs To Lyr";

// A file that cannot be opened gives an empty string, so callers check that the file exists or has
// a size before relying on the bytes.
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A point counts only after the last slash: "release.2/curves" keeps its folder whole and gains
// the extension, while "/x/v1.2.tar" loses just ".tar". An empty name still yields ".nurbs".
TEST(NurbsFileName, CutAtTheLastPointOfTheNameThenExtension) {
  const char* const cases[][2] = {
      {"a/b.txt", "a/b.nurbs"},          {"a.b/c", "a.b/c.nurbs"},
      {"a/b.nurbs", "a/b.nurbs"},        {"curves", "curves.nurbs"},
      {"curves.txt", "curves.nurbs"},    {"release.2/curves", "release.2/curves.nurbs"},
      {"/x/v1.2.tar", "/x/v1.2.nurbs"},  {"", ".nurbs"},
  };
  for (const auto& c : cases) EXPECT_EQ(NurbsFileName(c[0]), c[1]) << c[0];
}

class NurbsSelCommand : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(3, {1});
  }
  // The check runs after each test of the fixture, so misuse noted by the host fails a test whose
  // own expectations all passed.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  std::vector<st_GCoreVertex*> Pts(const std::vector<std::array<double, 3>>& ps) {
    std::vector<st_GCoreVertex*> ids;
    for (const auto& p : ps) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    return ids;
  }

  // A line curve, a 4 x 4 grid surface with one weight 2, and a quad of surface "Brick" with a
  // "TXUV" map, on layer 1.
  void Seed() {
    st_GCorePolygon* line = host.AddPolygon(HS_CUR2, Pts({{0, 5, 0}, {3, 5, 1}}), "Wire");
    host.SetTag(line, NURB, "AB");
    host.SetTag(line, NKNT, "A  !!");
    host.SetTag(line, NWGT, "!!");
    std::vector<std::array<double, 3>> g;
    // Points go in with u outside and v inside, so point (u, v) has index 4u + v. The heights
    // alternate between 0 and 1, which keeps the surface from being flat.
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) g.push_back({30.0 + u, double(v), double((u + v) % 2)});
    st_GCorePolygon* grid = host.AddPolygon(HS_WSUR, Pts(g), "Roof");
    host.SetTag(grid, NURB, "@DD");
    host.SetTag(grid, NKNT, "C    !!!!B   !\"\"\"");
    // One character for each of the 16 points, with the odd one at index 6. That is row 1, column
    // 2; swapping the two directions would move it to index 9, so such a mix-up shows in the dump.
    host.SetTag(grid, NWGT, (std::string(6, '!') + "\"" + std::string(9, '!')).c_str());
    host.SetTag(grid, CHCK, "P");
    std::vector<st_GCoreVertex*> q = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    st_GCorePolygon* quad = host.AddPolygon(HS_FACE, q, "Brick");
    const int map = host.AddVMap(HS_TXUV, "UVs", 2);
    for (int k = 0; k < 4; ++k) host.SetValue(q[size_t(k)], map, {float(k), 0.5f});
    // Corner 2 now has two values in the map: (2, 0.5) on the point and (0.25, 0.75) for this quad
    // alone. The round trip has to keep both kinds.
    host.SetPolyValue(q[2], quad, map, {0.25f, 0.75f});
  }

  // The stand-in's dump of one layer, without its heading.
  std::string LayerDump(int layer) {
    std::istringstream in(host.Dump());
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
      if (line.rfind("layer ", 0) == 0) {
        // The space after the number is part of the match, so that layer 1 is not taken for layer
        // 10. Indented lines are collected until the next heading; an empty layer therefore gives
        // an empty string, which the failure tests compare with.
        inside = line.rfind("layer " + std::to_string(layer) + " ", 0) == 0;
        continue;
      }
      if (inside && line.rfind("  ", 0) == 0) out += line + "\n";
    }
    return out;
  }

  int Run(const char* name, const std::string& answer) {
    // The answer must be queued before the command runs, because the command asks for the file
    // while it is running.
    host.fileAnswers.push_back(answer);
    return host.RunCommand(module, name);
  }

  // Saved from the seeded layer 1; the loads go to layer 2.
  std::string SaveSeed() {
    Seed();
    // The answer ends in .txt but the file is written as sel.nurbs, so the path returned below
    // differs from the one given to the dialog.
    EXPECT_EQ(Run(kSave, host.home + "/sel.txt"), 0);
    host.SetLayers(3, {2});
    return host.home + "/sel.nurbs";
  }
};

TEST_F(NurbsSelCommand, VersionsAndCancel) {
  // Both commands refuse versions 2 and 4 with result 1 before they ask for a file: the two
  // requests counted further down come from the cancelled runs alone.
  EXPECT_EQ(host.RunCommand(module, kSave, 2), 1);
  EXPECT_EQ(host.RunCommand(module, kLoad, 4), 1);
  for (const char* name : {kSave, kLoad}) {
    host.fileAnswers.push_back(std::nullopt);
    EXPECT_EQ(host.RunCommand(module, name), 0);
  }
  ASSERT_EQ(host.fileRequests.size(), 2u);
  EXPECT_EQ(host.fileRequests[0].kind, HS_FREQ_SAVE);
  EXPECT_EQ(host.fileRequests[0].title, "Save");
  EXPECT_EQ(host.fileRequests[1].kind, HS_FREQ_LOAD);
  EXPECT_EQ(host.fileRequests[1].title, "Load Nurbs");
  EXPECT_EQ(host.fileRequests[1].baseName, host.fileRequests[0].baseName);
  EXPECT_TRUE(host.messages.empty());
  // A cancelled dialog opens no edit at all, and unlike a failure it brings no message.
  EXPECT_EQ(host.EditCount(), 0u);
}

// Saved from one layer and loaded into an empty one: the same curves, surfaces and faces with
// their UV values, and the object's UV map and material names. Elements do not stream their
// material index, so the loaded polygons keep the surfaces the writer gives them.
TEST_F(NurbsSelCommand, SaveAndLoadReproduceTheLayer) {
  const std::string file = SaveSeed();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(host.home + "/sel.txt"));
  EXPECT_EQ(Run(kLoad, file), 0);
  EXPECT_TRUE(host.messages.empty());
  auto withoutSurfaces = [](std::string dump) {
    // Cuts the first quoted text after each "polygon ", quotes included, which is the surface
    // name. The search goes on from the next character of the shortened text, so the same polygon
    // is not found twice.
    for (size_t at = dump.find("polygon "); at != std::string::npos; at = dump.find("polygon ", at + 1)) {
      const size_t open = dump.find('"', at), close = dump.find('"', open + 1);
      dump.erase(open, close - open + 1);
    }
    return dump;
  };
  const std::string a = LayerDump(1), b = LayerDump(2);
  // Two empty dumps would also compare equal, so the source is first shown to hold the surface and
  // the UV map.
  EXPECT_NE(a.find("WSUR"), std::string::npos);
  EXPECT_NE(a.find("TXUV"), std::string::npos);
  EXPECT_EQ(withoutSurfaces(b), withoutSurfaces(a));

  Nurbs<double> n;
  // Surface names are absent from the loaded layer's comparison, so they are checked in the file
  // itself, where they stand in the order in which the polygons were added.
  ASSERT_TRUE(LoadNurbsFile(file.c_str(), n));
  ASSERT_EQ(n.uvNames.count, 1);
  EXPECT_STREQ(n.uvNames.items[0]->Text(), "UVs");
  ASSERT_EQ(n.matNames.count, 3);
  EXPECT_STREQ(n.matNames.items[0]->Text(), "Wire");
  EXPECT_STREQ(n.matNames.items[1]->Text(), "Roof");
  EXPECT_STREQ(n.matNames.items[2]->Text(), "Brick");
}

// Files the load refuses write nothing and say so; a chunk of another class goes to the NURBS
// import, which refuses it here.
TEST_F(NurbsSelCommand, RefusedFilesWriteNothing) {
  const std::string saved = SaveSeed();
  const std::string good = Bytes(saved);
  // The cuts below count back from the end, by up to 9 bytes; on a shorter file the unsigned
  // positions would wrap round.
  ASSERT_GT(good.size(), 16u);
  std::string crc = good;
  // XOR with a nonzero value is certain to change the byte, whatever it held.
  crc[crc.size() - 3] ^= 0x5a;
  // The count word first, then the one chunk's record and data: a second copy after it.
  std::string two = good + good.substr(4);
  // The count word is stored low byte first, so changing its first byte turns 1 into 2 and matches
  // the chunk appended above.
  two[0] = 2;
  const std::string other = host.home + "/other.nurbs";
  {
    HddGate gate{DynamicString<char>(other.c_str())};
    ASSERT_TRUE(gate.SaveCell(HddGateKey(DynamicString<char>("a/b"))));
  }
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"broken CRC", crc},
      {"two chunks", two},
      {"truncated chunk", good.substr(0, good.size() - 9)},
      {"empty", ""},
      {"another class", Bytes(other)},
  };
  const std::string path = host.home + "/bad.nurbs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(path, c.bytes);
    // Messages pile up in the host, so they are cleared for each case to make the count of one
    // belong to this load.
    host.messages.clear();
    EXPECT_EQ(Run(kLoad, path), 0);
    EXPECT_EQ(LayerDump(2), "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "error");
    EXPECT_EQ(host.messages[0].line1, std::string("Nurbs load failed!"));
  }
  // A missing file too.
  host.messages.clear();
  EXPECT_EQ(Run(kLoad, host.home + "/missing.nurbs"), 0);
  EXPECT_EQ(host.messages.size(), 1u);

  // The class key is not checked: NURBS data under another class's key loads all the same.
  Container<Chunk> chunks;
  ASSERT_TRUE(HddGate(DynamicString<char>(saved.c_str())).LoadChunks(chunks));
  ASSERT_EQ(chunks.count, 1);
  // Here the data stay NURBS and just the key changes, the opposite of the refused case above,
  // where the data belong to another class too. The file is written anew by SaveChunks instead of
  // being patched, so the key is its one oddity.
  chunks.items[0]->key = HddGateKey::SKEY;
  ASSERT_TRUE(HddGate(DynamicString<char>(path.c_str())).SaveChunks(chunks));
  host.messages.clear();
  EXPECT_EQ(Run(kLoad, path), 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_NE(LayerDump(2).find("WSUR"), std::string::npos);
}

TEST_F(NurbsSelCommand, RefusedEditWritesNothing) {
  const std::string file = SaveSeed();
  // Refusal is switched on after the seed is saved, because saving needs an edit as well and would
  // otherwise leave no file to load.
  host.refuseEdits = true;
  EXPECT_EQ(Run(kSave, host.home + "/refused"), 0);
  EXPECT_EQ(Run(kLoad, file), 0);
  host.refuseEdits = false;
  // The refused save must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(host.home + "/refused.nurbs"));
  EXPECT_EQ(LayerDump(2), "");
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].line1, std::string("Nurbs save failed!"));
  EXPECT_EQ(host.messages[1].line1, std::string("Nurbs load failed!"));
}

}  // namespace

}  // namespace nurbs_sel_file_test
