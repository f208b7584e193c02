// Hostile names typed by the user or read from a file, through every place that joins a name
// onto a folder: each is refused (an error box where the user typed it), and nothing is written
// anywhere, neither outside the library nor inside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "cells/PFile.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/text/Path.h"
#include "host/LwElements.h"
#include "memhost/Panels.h"
#include "mesh/ShpInst.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "options/PresetPopup.h"
#include "tools/edit/EditPlugin.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/FreezeInst.h"
#include "tools/library/LibTree.h"
#include "tools/library/LibView.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/ShinglesPreset.h"

namespace hostile_name_test {

namespace fs = std::filesystem;

namespace {

// Every path below dir, folders included.
std::set<std::string> Tree(const std::string& dir) {
  std::set<std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(dir)) all.insert(e.path().string());
  return all;
}

// Removes what was made below dir since before was taken, the deepest first.
void RemoveNew(const std::string& dir, const std::set<std::string>& before) {
  const std::set<std::string> now = Tree(dir);
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (!before.count(*it)) fs::remove(*it);
}

class HostileNames : public LibTreeTest {
 protected:
  std::string lib;  // the preset root, deep enough that "../../../x" stays in the sandbox
  void SetUp() override {
    LibTreeTest::SetUp();
    lib = root + "/a/b/c/d/lib";
    SetPresetText(lib);
    // Every type folder and one library folder in each, "A".
    for (int t = 0; t < LIB_TYPE_COUNT; ++t) MakeDir(lib + libDesc[t].folder + "/A");
  }
  void Answer(std::optional<std::string> text) {
    host.postScripts.push_back([text](memhost::XPanel& p) {
      if (!text) return 0;
      p.SetString(0x8000, *text);
      return 1;
    });
  }
  size_t Refusals() const {
    size_t n = 0;
    for (const auto& m : host.messages) n += m.kind == "error" && m.line1 == ENTRY_NAME_REFUSED;
    return n;
  }
};

}  // namespace

TEST_F(HostileNames, EveryPlaceRefusesAndWritesNothing) {
  MakeTree();
  LwElements el;
  // Stored files the loads below could be led to, outside the library.
  const std::string golden = kGolden;
  for (const char* outside : {"/a/b/c/d/x.s3d", "/a/b/c/x.s3d", "/x.s3d"})
    std::ofstream(root + outside, std::ios::binary) << golden;

  st_LIB_OPTIONS record{1, 0, 0, -1, 0, 0, 2, 256};
  BShapeLibrary shapes;
  shapes.IniElemRootPathNotify(&el, lib.c_str(), SSlave<Cell>());
  shapes.libTable.Add(&record, 1);
  shapes.ChangeLibIndex_LOCK(0, true);

  auto view = std::make_unique<LibTypeView>();
  TAG_CALL_INI<LibTypeView, ec_LibType::E>(view.get(), e_LibType(2));
  view->LOptM().DirM().SetString("A");
  view->TagAt(LibTypeView::TAG_LOPT)->Dirty();
  view->Refresh();

  g_opt.ResetObj();
  g_opt.object = new Opt();
  static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object)
      ->value.SetString(lib.c_str());
  HCell presetOwner;
  PresetPopupCellManager presets(&presetOwner, "Size1D");

  const std::string cwd = fs::current_path().string();
  // A shingles preset file naming a shape by folder n, written as a file from elsewhere comes,
  // and read back.
  const auto PresetNamingReads = [&](const std::string& n) {
    const std::string path = lib + libDesc[10].folder + "/A/named.psr";
    ShinglesPreset w;
    w.toolList.AddOwned(new PFile(n.c_str(), "x.s3d", e_LibType(2)), 1);
    if (!w.SaveFile(path.c_str())) return false;
    ShinglesPreset p;
    const bool ok = p.LoadFile(lib.c_str(), "A", "named.psr");
    fs::remove(path);
    return ok;
  };
  struct Place {
    const char* what;
    bool typed;  // the user typed the name: an error box says why nothing happened
    std::function<bool(const std::string&)> run;  // true when the place took the name
  };
  const Place places[] = {
      {"library name of add to LIB", true,
       [&](const std::string& n) {
         Answer(n);
         return shapes.AddLibDir_LOCK();
       }},
      {"shape name of add to LIB", true,
       [&](const std::string& n) {
         Answer(n);
         auto* s = new Shape3D(el, e_LibType(2));
         const bool ok = shapes.movePreset_LOCK(nullptr, s);
         if (!ok) delete s;
         return ok;
       }},
      {"library of the browser", true,
       [&](const std::string& n) {
         view->NewDir(n.c_str());
         return std::string(view->LOptM().Dir().Text()) != "A";
       }},
      {"shape or preset saved from the browser", true,
       [&](const std::string& n) {
         Answer(n);
         Shape3D s(el, e_LibType(2));
         return view->SaveFile(s);
       }},
      {"stored library deleted by the browser", true,
       [&](const std::string& n) {
         view->LOptM().DirM().SetString(n.c_str());
         view->DelDir();
         view->LOptM().DirM().SetString("A");
         return false;
       }},
      {"preset", true,
       [&](const std::string& n) {
         Answer(n);
         return presets.SavePreset();
       }},
      {"vault case", true,
       [&](const std::string& n) {
         // The vault root is empty here: the case folder is made below the working folder.
         fs::current_path(lib);
         Answer(n);
         ExplodeNurbs<double> result;
         SaveResultToVault(&result);
         fs::current_path(cwd);
         return false;
       }},
      {"instance data and objects", false,
       [&](const std::string& n) {
         Container<ShpInst> insts;
         ShpInst* inst = new ShpInst();
         inst->part.SetString(n.c_str());
         insts.AddOwned(inst, 1);
         Container<DynamicArray<MoveHPBScale>> placements;
         placements.AddOwned(new DynamicArray<MoveHPBScale>(), 1);
         int skipped = 0;
         const std::string text = InstDataText((lib + "/").c_str(), insts, placements, &skipped);
         return skipped == 0 || !text.empty() || !InstLwoSaveCommand((lib + "/").c_str(), n.c_str()).empty();
       }},
      {"shape loaded by stored folder and name", false,
       [&](const std::string& n) {
         // A shape file wherever the name would lead, so that only the check can fail the loads.
         const std::set<std::string> before = Tree(root);
         const std::string type = lib + libDesc[2].folder;
         for (const fs::path& at : {fs::path(type + "/A/" + n), fs::path(type + "/" + n + "/x.s3d")}) {
           const fs::path to = at.lexically_normal();
           std::error_code ec;
           if (to.string().rfind(root + "/", 0) != 0 || fs::exists(to, ec)) continue;
           if (fs::create_directories(to.parent_path(), ec), !ec) std::ofstream(to, std::ios::binary) << golden;
         }
         Shape3D byFolder(el, e_LibType(2)), byName(el, e_LibType(2));
         const bool ok =
             byFolder.LoadFile(lib.c_str(), n.c_str(), "x.s3d") || byName.LoadFile(lib.c_str(), "A", n.c_str());
         RemoveNew(root, before);
         return ok;
       }},
      {"shape named in a preset file", false,
       [&](const std::string& n) { return PresetNamingReads(n); }},
  };
  const std::string hostile[] = {"../y", "../../../x", "..", "a/b", "/abs", "a\\b", "x..y", "tab\there", "del\x7f"};
  for (const Place& p : places) {
    for (const std::string& n : hostile) {
      SCOPED_TRACE(std::string(p.what) + ": " + n);
      const std::set<std::string> before = Tree(root);
      const size_t refusals = Refusals();
      EXPECT_FALSE(p.run(n));
      EXPECT_EQ(Tree(root), before) << "nothing is written";
      if (p.typed) EXPECT_EQ(Refusals(), refusals + 1);
    }
  }
  // The places take a plain name, so the refusals above were the names'.
  Answer("plain");
  EXPECT_TRUE(shapes.AddLibDir_LOCK());
  Answer("plain");
  auto* s = new Shape3D(el, e_LibType(2));
  EXPECT_TRUE(shapes.movePreset_LOCK(nullptr, s));
  EXPECT_TRUE(fs::exists(lib + libDesc[0].folder + "/plain"));
  EXPECT_TRUE(PresetNamingReads("A"));
  g_opt.ResetObj();
}

}  // namespace hostile_name_test
