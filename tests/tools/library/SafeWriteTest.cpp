// Every writer of a user's file, written over an existing file on a full disk: the write fails
// and the old file is there byte for byte, with nothing left beside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "cells/VaultObj.h"
#include "document/GObj.h"
#include "foundation/gates/FileGateIo.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/text/BFile.h"
#include "host/LwElements.h"
#include "nurbs/Nurbs.h"
#include "support/DialogServices.h"
#include "support/FullDisk.h"
#include "tools/library/DxfExport.h"
#include "tools/library/NurbsSelFile.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

namespace safe_write_test {

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Overwrites in a vault folder that exists are confirmed.
class ConfirmingServices : public DialogServices {
 public:
  int MessageOkCancel(char const*, char const*) override { return 1; }
};

struct Writer {
  const char* what;
  const char* file;  // the file written in the row's folder
  std::function<bool(const std::string& dir, const std::string& path)> write;
};

}  // namespace

TEST(SafeWrite, EveryWriterKeepsTheOldFileOnAFullDisk) {
  char tmpl[] = "/tmp/kelbo_safe_write_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  // Longer than any buffer, so that the old file cannot pass for a short new one.
  std::string old = "the user's previous file\n";
  for (int i = 0; i < 9000; ++i) old += char('a' + i % 26);
  const Writer writers[] = {
      {"DXF export", "drawing.dxf",
       [](const std::string&, const std::string& p) {
         LwElements el;
         GObj o(el);
         return WriteDxf(p.c_str(), o, 1);
       }},
      {"NURBS save", "sel.nurbs",
       [](const std::string&, const std::string& p) {
         Nurbs<double> n;
         return SaveNurbsFile(p.c_str(), n);
       }},
      {"shape library", "box.s3d",
       [](const std::string&, const std::string& p) {
         LwElements el;
         Shape3D s(el, e_LibType(2));
         return s.SaveFile(p.c_str());
       }},
      {"shingles preset", "roof.psr",
       [](const std::string&, const std::string& p) {
         ShinglesPreset s;
         return s.SaveFile(p.c_str());
       }},
      {"preset through the disk gate", "preset.kelbo",
       [](const std::string&, const std::string& p) {
         Container<Chunk> list;
         Chunk* c = new Chunk(0x1234, 5.0, 0, 0);
         const std::string data(100, 'x');
         list.AddOwned(c, 1);
         MemBlockWriter(c->data).WriteNextRaw(data.data(), data.size());
         HddGate gate{DynamicString<char>(p.c_str())};
         return gate.SaveChunks(list);
       }},
      {"vault record", VAULT_OBJ_FILE,
       [](const std::string& dir, const std::string&) {
         ConfirmingServices io;
         VaultObj bare(0, 7, nullptr, nullptr, nullptr, nullptr);
         return bare.Save(Path<char>(dir.c_str()), io);
       }},
      {"instance data", "inst.txt",
       [](const std::string&, const std::string& p) {
         const std::string text = "\"/x/chair.lwo\"\n1\n0, 0, 0; 0, 0, 0; 1, 1, 1 \n";
         return FileGateWriteFile(p.c_str(), text.data(), text.size());
       }},
      {"text values", "values.txt",
       [](const std::string&, const std::string& p) {
         return WriteFileReplacing(p.c_str(), [](FILE* f) { return std::fputs("1.5\n", f) >= 0; });
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    const std::string dir = root + "/" + w.file + ".d", path = dir + "/" + w.file;
    fs::create_directories(dir);
    std::ofstream(path, std::ios::binary) << old;
    bool crashed = false;
    EXPECT_FALSE(WriteOnFullDisk([&] { return w.write(dir, path); }, crashed));
    EXPECT_FALSE(crashed);
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(Names(dir), std::set<std::string>{w.file}) << "nothing left beside it";
    // With room the same writer replaces the file, so the row's failure was the full disk's.
    EXPECT_TRUE(w.write(dir, path));
    EXPECT_NE(Bytes(path), old);
    EXPECT_EQ(Names(dir), std::set<std::string>{w.file});
  }
  fs::remove_all(root);
}

}  // namespace safe_write_test
