// The test-case vault: case folders written and read, hostile folders, replays of cases recorded
// by the real edits, and the "Valut" panel's handlers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/Chunk.h"
#include "cells/HddGate.h"
#include "cells/ListCells.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "cells/VaultObj.h"
#include "host/LwGlobal.h"
#include "hostsdk/globals.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/JoinNurbs.h"
#include "options/Opt.h"
#include "plugin/RegisterAllCells.h"
#include "support/DialogServices.h"
#include "tools/measure/MeasureOpt.h"
#include "tools/measure/vault/ValutTool.h"
#include "tools/measure/vault/VaultScript.h"

namespace vault_test {

namespace fs = std::filesystem;
using namespace nurbstest;

// Answers the override question as told and counts the questions.
class AskingServices : public DialogServices {
 public:
  // Handed back unchanged: at 0 Save gives up and leaves the folder as it was, at 1 it writes over
  // the old case.
  int answer = 1;
  int asked = 0;
  int MessageOkCancel(char const*, char const*) override {
    ++asked;
    return answer;
  }
};

// Two open curves: explode cuts them at every joint, join makes one of them.
void TwoCurves(Nurbs<double>& n) {
  // Points 2 and 3 share the place (2, 1, 0) but are separate entries, so the curves touch end to
  // start without sharing a point.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 1, 0), V3(2, 1, 0), V3(3, 3, 0), V3(4, 3, 0)});
  AddCurve(n, {0, 1, 2});
  AddCurve(n, {3, 4, 5});
  n.AllocPntTopo();
}

// The options and the edit die on return, so the record must stand without them; the caller owns
// it and has to delete it.
VaultObj* ExplodeCase(const Nurbs<double>& src) {
  ExplodeOpt opt;
  ExplodeNurbs<double> e(src, opt, 1e-5);
  return e.Vault();
}

VaultObj* JoinCase(const Nurbs<double>& src) {
  JoinOpt opt;
  JoinNurbs<double> j(src, opt);
  return j.Vault();
}

// Each test gets its own empty folder. The vault is a global, so cases left in it would reach the
// next test.
class Vault : public ::testing::Test {
 protected:
  std::string root;
  AskingServices io;
  void SetUp() override {
    StartupProgramTables();
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kelbo_vault_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  // GoogleTest runs this even when SetUp fails; root is then empty and nothing is removed. The
  // cases go while the cell tables still stand.
  void TearDown() override {
    vault.Reset();
    vault.active = 0;
    fs::remove_all(root);
    ShutdownCellTables();
  }
  std::string At(const std::string& rel) const { return root + "/" + rel; }
  // An explode case of two open curves, saved into dir.
  std::unique_ptr<VaultObj> SavedExplode(const std::string& dir) {
    Nurbs<double> src;
    TwoCurves(src);
    std::unique_ptr<VaultObj> rec(ExplodeCase(src));
    // ASSERT macros need a void function, so a null record only marks the test failed here, and
    // the guard below keeps Save from running on it.
    EXPECT_NE(rec, nullptr);
    EXPECT_TRUE(rec && rec->Save(Path<char>(dir.c_str()), io));
    return rec;
  }
};

struct FileChunks {
  bool read = false;
  int count = 0;
  std::string version;
};

FileChunks ChunksOf(const std::string& file) {
  FileChunks f;
  HddGate gate{DynamicString<char>(file.c_str())};
  Container<Chunk> list;
  f.read = gate.LoadChunks(list);
  f.count = list.count;
  if (list.count > 0) f.version = list.items[0]->version.Text();
  return f;
}

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// return; an old file is replaced whole.
void Put(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(VaultJoin, FolderAndName) {
  // "a/b" gains one slash and "a/b/" gains none, while an empty folder must not give "/x.cell",
  // which would point at the file system root.
  const struct {
    const char* folder;
    const char* want;
  } rows[] = {{"a/b", "a/b/x.cell"}, {"a/b/", "a/b/x.cell"}, {"", "x.cell"}, {"/", "/x.cell"}};
  for (const auto& r : rows) EXPECT_STREQ(VaultJoin(Path<char>(r.folder), "x.cell").Text(), r.want) << r.folder;
}

TEST_F(Vault, SavedCaseOpensWithEqualFields) {
  const std::string dir = At("cases/one");
  std::unique_ptr<VaultObj> rec = SavedExplode(dir);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(io.asked, 0);
  for (const char* f : {VAULT_OBJ_FILE, VAULT_OPT_FILE, VAULT_SEL_FILE, VAULT_IN_FILE, VAULT_OUT_FILE}) {
    const FileChunks c = ChunksOf(dir + "/" + f);
    EXPECT_TRUE(c.read) << f;
    EXPECT_EQ(c.count, 1) << f;
    EXPECT_EQ(c.version, "2018.3100") << f;
  }
  std::unique_ptr<VaultObj> got(OpenVaultCase(Path<char>(dir.c_str())));
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->path.Text(), dir.c_str());
  EXPECT_EQ(got->tolerance, rec->tolerance);
  EXPECT_EQ(got->toolKey, rec->toolKey);
  EXPECT_EQ(got->optKey, rec->optKey);
  EXPECT_EQ(got->selKey, rec->selKey);
  ASSERT_NE(got->opt.object, nullptr);
  ASSERT_NE(got->sceneIn.object, nullptr);
  ASSERT_NE(got->sceneOut.object, nullptr);
  double err = 0;
  EXPECT_TRUE(static_cast<Nurbs<double>*>(got->sceneOut.object)
                  ->IsEqualErrThresh(err, *static_cast<const Nurbs<double>*>(rec->sceneOut.object), 1e-12));
  EXPECT_GT(static_cast<Nurbs<double>*>(got->sceneIn.object)->pnts.topos.count, 0);
}

TEST_F(Vault, PartlessCaseIgnoresStaleFilesAndOverrideAsks) {
  const std::string dir = At("c");
  // The pointers are options, selection, input scene and expected output; the last is missing, so
  // this save makes no output file.
  VaultObj full(0.5, ExplodeNurbs<double>::SKEY, new ExplodeOpt(), new EtpsCell(), new Nurbs<double>(), nullptr);
  ASSERT_TRUE(full.Save(Path<char>(dir.c_str()), io));
  const std::string optBefore = Bytes(dir + "/" + VAULT_OPT_FILE);

  // Has only an expected output, and a tolerance of 0.25 instead of 0.5, so a rewritten head file
  // must have other bytes.
  VaultObj bare(0.25, ExplodeNurbs<double>::SKEY, nullptr, nullptr, nullptr, new Nurbs<double>());
  io.answer = 0;
  const std::string headBefore = Bytes(dir + "/" + VAULT_OBJ_FILE);
  EXPECT_FALSE(bare.Save(Path<char>(dir.c_str()), io));
  EXPECT_EQ(io.asked, 1);
  EXPECT_EQ(Bytes(dir + "/" + VAULT_OBJ_FILE), headBefore);
  // The first save made no output file, so one found here could only come from the refused save.
  EXPECT_FALSE(fs::exists(dir + "/" + VAULT_OUT_FILE));

  io.answer = 1;
  EXPECT_TRUE(bare.Save(Path<char>(dir.c_str()), io));
  EXPECT_EQ(io.asked, 2);
  EXPECT_NE(Bytes(dir + "/" + VAULT_OBJ_FILE), headBefore);
  EXPECT_TRUE(fs::exists(dir + "/" + VAULT_OUT_FILE));
  EXPECT_EQ(Bytes(dir + "/" + VAULT_OPT_FILE), optBefore);  // an absent part's file stays

  std::unique_ptr<VaultObj> got(OpenVaultCase(Path<char>(dir.c_str())));
  ASSERT_NE(got, nullptr);
  // The first save's options file still lies in the folder, but the head now has options key 0, so
  // opening must not pick it up.
  EXPECT_EQ(got->optKey, 0u);
  EXPECT_EQ(got->opt.object, nullptr);
  EXPECT_EQ(got->sel.object, nullptr);
  EXPECT_NE(got->sceneOut.object, nullptr);
}

TEST_F(Vault, SaveReportsAFolderThatCannotBeMade) {
  Put(At("file"), "x");
  VaultObj c(0.5, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(c.Save(Path<char>(At("file/case").c_str()), io));
  EXPECT_FALSE(fs::exists(At("file/case")));
}

// Each row damages one file of a saved case.
TEST_F(Vault, HostileCaseFolders) {
  const std::string dir = At("h");
  // Scratch file beside the case folder, so building damaged bytes doesn't touch the case; each
  // chunkFile call overwrites it.
  const std::string head = At("head.cell");
  std::unique_ptr<VaultObj> rec = SavedExplode(dir);
  ASSERT_NE(rec, nullptr);
  const std::string optFile = Bytes(dir + "/" + VAULT_OPT_FILE);

  // A chunk file of the given bodies, each chunk with its key and version.
  const auto chunkFile = [&](std::vector<std::string> bodies, const char* version, unsigned long long key) {
    Container<Chunk> list;
    for (const std::string& b : bodies) {
      Chunk* c = new Chunk(key, DynamicString<char>(version), 0, 0);
      MemBlockWriter w(c->data);
      w.WriteNextRaw(b.data(), b.size());
      list.AddOwned(c, 1);
    }
    HddGate gate{DynamicString<char>(head.c_str())};
    EXPECT_TRUE(gate.SaveChunks(list));
    return Bytes(head);
  };
  std::string body(36, '\0');
  {
    MemBlock m(64);
    MemBlockWriter w(m);
    ASSERT_TRUE(rec->Export(w));
    MemBlockReader r(m);
    ASSERT_TRUE(r.ReadNextRaw(body.data(), 36));
  }
  std::string wrongOpt = body;
  const unsigned long long unknown = 0x1234567812345678ull;
  // Bytes 20 to 27 of the 36 hold the options key; the rest of the body stays as exported.
  memcpy(wrongOpt.data() + 20, &unknown, 8);
  std::string brokenCrc = optFile;
  brokenCrc.back() ^= 0x5a;

  struct Row {
    const char* what;
    const char* file;
    std::string bytes;
    bool isCase;
    bool opt, in, out;
    bool damaged;  // the file is named as damaged
  };
  // All the bytes are built here, before the first row runs. An unregistered options key only
  // leaves the options out, while an unreadable options file is also named in damaged; an
  // unreadable head means no case at all.
  const Row rows[] = {
      {"35-byte body", VAULT_OBJ_FILE, chunkFile({body.substr(0, 35)}, "2018.3100", VaultObj::SKEY), false, false, false, false,
       true},
      {"two chunks", VAULT_OBJ_FILE, chunkFile({body, body}, "2018.3100", VaultObj::SKEY), false, false, false, false, true},
      {"old version text", VAULT_OBJ_FILE, chunkFile({body}, "5.2036", VaultObj::SKEY), true, true, true, true, false},
      {"unregistered options key", VAULT_OBJ_FILE, chunkFile({wrongOpt}, "2018.3100", VaultObj::SKEY), true, false,
       true, true, false},
      {"broken options CRC", VAULT_OPT_FILE, brokenCrc, true, false, true, true, true},
      {"options file of no chunk", VAULT_OPT_FILE, chunkFile({}, "2018.3100", 0), true, false, true, true, true},
      {"no expected output", VAULT_OUT_FILE, "", true, true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Saving again restores all five files, so one row's damage doesn't reach the next; the
    // overwrite question gets the default answer 1.
    ASSERT_TRUE(rec->Save(Path<char>(dir.c_str()), io));
    if (row.bytes.empty())
      fs::remove(dir + "/" + row.file);
    else
      Put(dir + "/" + row.file, row.bytes);
    Path<char> damaged;
    std::unique_ptr<VaultObj> got(VaultObj::Open<Nurbs<double>>(Path<char>(dir.c_str()), &damaged));
    EXPECT_EQ(std::string(damaged.Text() ? damaged.Text() : ""), row.damaged ? dir + "/" + row.file : "");
    ASSERT_EQ(got != nullptr, row.isCase);
    if (!got) continue;
    EXPECT_EQ(got->opt.object != nullptr, row.opt);
    EXPECT_EQ(got->sceneIn.object != nullptr, row.in);
    EXPECT_EQ(got->sceneOut.object != nullptr, row.out);
    if (!row.out) {
      // Starts at 7 so that the 0 below must come from RunTest: without an expected output the
      // edit still runs, but the result can't be equal.
      double dev = 7;
      EXPECT_EQ(got->RunTest<EditNurbs<double>>(dev), VAULT_DIFFERS);
      EXPECT_NE(got->testTool.object, nullptr);  // the edit ran
      EXPECT_EQ(dev, 0);
    }
  }
}

TEST_F(Vault, ForeignToolKeysRunNothing) {
  for (unsigned long long key : {0x1234567812345678ull, InfoOpt::SKEY, Nurbs<double>::SKEY}) {
    VaultObj c(0.5, key, nullptr, nullptr, new Nurbs<double>(), new Nurbs<double>());
    // An old result is planted to show that RunTest drops it even when the key names no edit to
    // run; dev then keeps its 3.
    c.testTool.object = new Nurbs<double>();
    double dev = 3;
    EXPECT_EQ(c.RunTest<EditNurbs<double>>(dev), VAULT_DIFFERS);
    EXPECT_EQ(c.testTool.object, nullptr);
    EXPECT_EQ(dev, 3);
  }
}

TEST_F(Vault, RecordedCasesReplay) {
  Nurbs<double> src;
  TwoCurves(src);
  struct Row {
    const char* what;
    VaultObj* (*record)(const Nurbs<double>&);
  };
  const Row rows[] = {{"explode", &ExplodeCase}, {"join", &JoinCase}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<VaultObj> rec(row.record(src));
    ASSERT_NE(rec, nullptr);
    const std::string dir = At(row.what);
    ASSERT_TRUE(rec->Save(Path<char>(dir.c_str()), io));
    std::unique_ptr<VaultObj> c(OpenVaultCase(Path<char>(dir.c_str())));
    ASSERT_NE(c, nullptr);
    double dev = -1;
    EXPECT_EQ(c->RunTest<EditNurbs<double>>(dev), VAULT_EQUAL);
    EXPECT_GE(dev, 0);
    EXPECT_LT(dev, c->tolerance);

    const double tol = c->tolerance;
    // Equal needs a deviation under the tolerance; 0 leaves no room, so the replay that just
    // passed must now fail.
    c->tolerance = 0;
    EXPECT_EQ(c->RunTest<EditNurbs<double>>(dev), VAULT_DIFFERS);
    c->tolerance = tol;

    auto* out = static_cast<Nurbs<double>*>(c->sceneOut.object);
    ASSERT_GE(out->pnts.Count(), 2);
    // The count stays the same but the end points change places, so the order must matter. dev
    // comes back 0 despite the mismatch: go by the result code, as a 0 alone doesn't mean equal.
    std::swap(out->pnts.pnts.items[0], out->pnts.pnts.items[out->pnts.Count() - 1]);
    dev = 5;
    EXPECT_EQ(c->RunTest<EditNurbs<double>>(dev), VAULT_DIFFERS);
    EXPECT_EQ(dev, 0);

    // The edit still runs but nothing is compared, so dev keeps its 5. The old result is cleared
    // first, so a non-null testTool can only come from this run.
    c->noCompare = 1;
    c->testTool.ResetObj();
    dev = 5;
    EXPECT_EQ(c->RunTest<EditNurbs<double>>(dev), VAULT_NO_COMPARE);
    EXPECT_NE(c->testTool.object, nullptr);
    EXPECT_EQ(dev, 5);
  }
}

TEST_F(Vault, ScanListsNestedCasesOuterFirst) {
  // The scan goes down into r/a and finds r/a/b, but lists r/x.app without entering it, so
  // r/x.app/inner must be missing from the result.
  for (const char* d : {"r/a", "r/a/b", "r/x.app", "r/x.app/inner"}) SavedExplode(At(d));
  fs::create_directories(At("r/none"));
  Put(At("file"), "x");
  for (const std::string& bad : {std::string(), At("file"), At("missing")}) {
    vault.LoadValutObjRecur(bad.c_str());
    EXPECT_EQ(vault.count, 0) << bad;
  }
  vault.LoadValutObjRecur(At("r").c_str());
  std::vector<std::string> paths;
  for (int i = 0; i < vault.count; ++i) paths.push_back(vault.items[i]->path.Text());
  ASSERT_EQ(paths.size(), 3u);
  // Sorted so that the order of siblings doesn't matter; outer before inner is checked further
  // down on the vault's own order.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{At("r/a"), At("r/a/b"), At("r/x.app")}));
  int outer = -1, inner = -1;
  for (int i = 0; i < vault.count; ++i) {
    if (vault.items[i]->path.Text() == At("r/a")) outer = i;
    if (vault.items[i]->path.Text() == At("r/a/b")) inner = i;
  }
  EXPECT_LT(outer, inner);

  // With three cases these are -1 and 3, just outside 0 to 2: TestActive must refuse both and run
  // no case.
  for (int bad : {-1, vault.count}) {
    vault.active = bad;
    EXPECT_EQ(vault.TestActive(), VAULT_DIFFERS);
    for (int i = 0; i < vault.count; ++i) EXPECT_EQ(vault.items[i]->testTool.object, nullptr);
  }
  vault.active = 0;
  EXPECT_EQ(vault.TestActive(), VAULT_EQUAL);
}

// ---- the panel, over the one options tree and a host answering the reload question

namespace valut_host {
// SetUp doesn't reset this, so a test that changes it has to put 1 back.
int okAnswer = 1;
int asked = 0;
int OkCancel(const char*, const char*, const char*) {
  ++asked;
  return okAnswer;
}
void Quiet(const char*, const char*) {}
st_LWMessageFuncs messages{Quiet, Quiet, Quiet, OkCancel};
void* Global(const char* name, int) { return std::string(name) == HS_GLOBAL_MESSAGE ? &messages : nullptr; }
std::vector<std::vector<std::string>> launched;
// Records the arguments instead of starting a program, copying the strings because argv belongs to
// the caller.
bool Launch(Container<DynamicString<char>> const& argv) {
  std::vector<std::string> a;
  for (int i = 0; i < argv.count; ++i) a.push_back(argv.items[i]->Text());
  launched.push_back(a);
  return true;
}
}  // namespace valut_host

class ValutPanel : public Vault {
 protected:
  LwGlobalFunc oldGlobal = nullptr;
  bool (*oldLaunch)(Container<DynamicString<char>> const&) = nullptr;
  // The base comes first, so the cell tables stand before Opt is made. The old host and launcher
  // pointers are kept because both are globals.
  void SetUp() override {
    Vault::SetUp();
    g_opt.ResetObj();
    g_opt.object = new Opt();
    oldGlobal = globalm;
    globalm = &valut_host::Global;
    oldLaunch = SysIO::s_launch;
    SysIO::s_launch = &valut_host::Launch;
    valut_host::asked = 0;
    valut_host::launched.clear();
  }
  // The options tree goes before the base class shuts down the cell tables.
  void TearDown() override {
    globalm = oldGlobal;
    SysIO::s_launch = oldLaunch;
    g_opt.ResetObj();
    Vault::TearDown();
  }
  static VaultOpt& Options() { return *g_opt.object->ChildAs<VaultOpt>(Opt::TAG_VAULT); }
  static int Set(unsigned long id, int v) { return SetValut(nullptr, id, &v); }
  static int SwitchOf(int tag) { return Options().TagAt(tag)->Int(); }
  void Root(const std::string& r) {
    // Writes the cell directly, past the panel's handlers; the unchecked cast relies on the path
    // tag holding a StringCell.
    static_cast<StringCell*>(Options().TagAt(VaultOpt::TAG_PATH)->value.object)->value.SetString(r.c_str());
  }
};

TEST_F(ValutPanel, OptionsHaveFourTagsAndDefaultsChangeNothing) {
  VaultOpt o;
  ASSERT_EQ(o.tags.count, 4);
  EXPECT_STREQ(o.Root(), "");
  *o.Switch(VaultOpt::TAG_SCENE_OUT) = 1;
  // A 1 set beforehand survives DefaultTags, and AllocTags on a filled object adds no second set;
  // it takes ResetWrite to bring the switch back to 0.
  o.DefaultTags();
  EXPECT_EQ(*o.Switch(VaultOpt::TAG_SCENE_OUT), 1);
  o.AllocTags();
  EXPECT_EQ(o.tags.count, 4);
  o.ResetWrite();
  EXPECT_EQ(*o.Switch(VaultOpt::TAG_SCENE_OUT), 0);
  EXPECT_TRUE(o.TagAt(VaultOpt::TAG_TEST_OBJ)->IsDirty());
}

TEST_F(ValutPanel, LoadPickSwitchAndOpen) {
  // The space, apostrophe and double quotes would trip a shell command line; the last check wants
  // this path to reach the launcher as one unchanged argument.
  const std::string caseDir = At("root/it's a \"case\"");
  SavedExplode(caseDir);

  EXPECT_EQ(GetValut(nullptr, VALUT_WRITE_IN), nullptr);
  ValutLoadAllFnc(nullptr, 0);  // no root yet: nothing, and no question on an empty list
  EXPECT_EQ(vault.count, 0);
  EXPECT_EQ(valut_host::asked, 0);
  Root(At("root"));
  ValutLoadAllFnc(nullptr, 0);
  ASSERT_EQ(vault.count, 1);
  // A filled list makes the reload ask first; on yes the list is replaced, not added to, so the
  // count stays 1.
  ValutLoadAllFnc(nullptr, 0);
  EXPECT_EQ(valut_host::asked, 1);
  EXPECT_EQ(vault.count, 1);
  valut_host::okAnswer = 0;
  ValutLoadAllFnc(nullptr, 0);
  valut_host::okAnswer = 1;
  EXPECT_EQ(vault.count, 1);

  EXPECT_EQ(vault_popupcount(nullptr), 1);
  EXPECT_STREQ(vault_popupname(nullptr, 0), caseDir.c_str());
  EXPECT_EQ(vault_popupname(nullptr, 1), nullptr);
  EXPECT_EQ(vault_popupname(nullptr, -1), nullptr);

  // Index 1 is one past the only case, and active ends at 0. -1 is accepted as no case picked,
  // after which opening the folder launches nothing.
  EXPECT_EQ(Set(VALUT_ACTIVE, 1), 2);
  EXPECT_EQ(vault.active, 0);
  EXPECT_EQ(Set(VALUT_ACTIVE, -1), 2);
  EXPECT_EQ(vault.active, -1);
  ValutOpenFolderFnc(nullptr, 0);
  EXPECT_TRUE(valut_host::launched.empty());
  EXPECT_EQ(GetValut(nullptr, VALUT_WRITE_TEST), nullptr);
  Set(VALUT_ACTIVE, 0);

  EXPECT_NE(GetValut(nullptr, VALUT_WRITE_IN), nullptr);
  EXPECT_EQ(GetValut(nullptr, VALUT_WRITE_TEST), nullptr);  // not run yet
  // The case has no result until it is run, so VALUT_WRITE_TEST gives null before this call and a
  // value after it.
  ValutTestActiveFnc(nullptr, 0);
  EXPECT_NE(GetValut(nullptr, VALUT_WRITE_TEST), nullptr);
  EXPECT_EQ(GetValut(nullptr, 0x9999), nullptr);
  EXPECT_EQ(Set(0x9999, 1), 0);

  // The write switches exclude each other: turning OUT on turns IN off. Turning OUT off again
  // leaves all three at 0, with none chosen in its place.
  Set(VALUT_WRITE_IN, 1);
  Set(VALUT_WRITE_OUT, 1);
  EXPECT_EQ(SwitchOf(VaultOpt::TAG_SCENE_IN), 0);
  EXPECT_EQ(SwitchOf(VaultOpt::TAG_SCENE_OUT), 1);
  Set(VALUT_WRITE_OUT, 0);
  EXPECT_EQ(SwitchOf(VaultOpt::TAG_SCENE_IN) + SwitchOf(VaultOpt::TAG_SCENE_OUT) + SwitchOf(VaultOpt::TAG_TEST_OBJ), 0);

  ValutOpenFolderFnc(nullptr, 0);
  ASSERT_EQ(valut_host::launched.size(), 1u);
  ASSERT_GE(valut_host::launched[0].size(), 2u);
  EXPECT_EQ(valut_host::launched[0].back(), caseDir);
}

}  // namespace vault_test
