#pragma once
// A browser tree over a temporary preset root: the "PresetPath" tag the tree links, shape files
// written by hand, and g_lib holding the tree while a test runs.

#include <filesystem>
#include <fstream>
#include <string>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "tools/library/Lib.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/Shape3DGolden.h"

class LibTreeTest : public LibraryRootTest {
 protected:
  HCell holder;  // owns the preset path tag
  Tag* presetTag = nullptr;

  void SetUp() override {
    LibraryRootTest::SetUp();
    presetTag = holder.AddTag("PresetPath", new StringCell());
    SetPresetText(root);
  }
  void TearDown() override {
    g_lib.ResetObj();
    LibraryRootTest::TearDown();
  }

  void SetPresetText(const std::string& text) {
    static_cast<StringCell*>(presetTag->value.object)->value.SetString(text.c_str());
  }
  // The tree in g_lib, built over the tag.
  Lib& MakeTree() {
    g_lib.ResetObj();
    g_lib.object = new Lib(*presetTag);
    return *g_lib.object;
  }
  std::string TypeDir(int t) const { return root + libDesc[t].folder; }
  static void MakeDir(const std::string& path) { std::filesystem::create_directories(path); }
  // A valid three-dimensional shape file whose part kind (its subtype) is given.
  static void WriteShape(const std::string& path, int partKind) {
    std::string s = kGolden;
    const size_t a = s.find('\n', s.find('\n') + 1) + 1;
    const size_t b = s.find('\n', a);
    std::ofstream(path, std::ios::binary) << s.substr(0, a) + std::to_string(partKind) + s.substr(b);
  }
};
