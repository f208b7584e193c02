// Loading a module: descriptor checks, the server table with its tag lists, polygon handlers.
#include "memhost/PolygonTypes.h"
#include "platform/memhost/Fixture.h"

namespace module_test {

// The fixture supplies the loaded `module` and its `host`, while `g_testKnobs` counts start-ups
// and shut-downs. The exact counts below hold only if those counters begin afresh for each test.
class ModuleTest : public HostFixture {};

TEST_F(ModuleTest, ServerTableAndTagLists) {
  EXPECT_EQ(g_testKnobs.startups, 1);
  EXPECT_EQ(module.token, reinterpret_cast<void*>(uintptr_t(4)));
  ASSERT_EQ(module.servers.size(), 4u);
  const memhost::Server* quad = module.Find("MENU_TEST_Add Quad");
  ASSERT_NE(quad, nullptr) << "names may hold blanks";
  EXPECT_EQ(quad->className, HS_CLASS_COMMAND);
  // The pairs are compared in order, so a swapped, missing or repeated tag fails. The text "Add
  // Quad" is expected twice, under two different tags.
  EXPECT_EQ(quad->tags, (std::vector<std::pair<uint32_t, std::string>>{
                            {HS_SRVTAG_USERNAME, "Add Quad"},
                            {HS_SRVTAG_CMDGROUP, "TEST_Group"},
                            {HS_SRVTAG_BUTTONNAME, "Add Quad"},
                            {HS_SRVTAG_ENABLE, "pol"}}));
  EXPECT_FALSE(quad->endTextNull);
  const memhost::Server* type = module.Find("MENU_TEST_TestType");
  EXPECT_EQ(type->tags.size(), 1u);
  EXPECT_TRUE(type->endTextNull);
  // This is a leading part of "MENU_TEST_Add Quad", so a lookup by prefix would find that server
  // here.
  EXPECT_EQ(module.Find("MENU_TEST_Add"), nullptr) << "exact names only";
  module.Close();
  EXPECT_EQ(g_testKnobs.shutdowns, 1);
  module.Close();
  EXPECT_EQ(g_testKnobs.shutdowns, 1) << "shut-down runs once";
}

TEST_F(ModuleTest, DescriptorWordsAreChecked) {
  struct Case {
    uint32_t sync, version, machine;
  };
  // Each row has one odd word: the sync, then version 2 where the others have 3, then machine
  // 0x401 where they have 0x400. A refusal thus points at the check of that word.
  for (auto c : {Case{0x04121995, 3, 0x400}, Case{HS_MOD_SYNC, 2, 0x400}, Case{HS_MOD_SYNC, 3, 0x401}}) {
    // The three words are changed in a copy, which leaves `_mod_descrip` intact for other tests.
    st_ModuleDescriptor d = _mod_descrip;
    d.sysSync = c.sync, d.sysVersion = c.version, d.sysMachine = c.machine;
    memhost::Module m;
    EXPECT_FALSE(m.Linked(&d));
    EXPECT_FALSE(m.error.empty());
    EXPECT_TRUE(m.servers.empty());
  }
  memhost::Module m;
  EXPECT_FALSE(m.Open("/nonexistent/libnothing.so"));
  EXPECT_FALSE(m.error.empty());
}

TEST_F(ModuleTest, PolygonHandlerRegistersItsTypeAndAnswersFromTheScene) {
  memhost::PolygonTypes& pt = *host.ptypes;
  EXPECT_EQ(pt.Activate(module, "MENU_TEST_TestType", 4), 1);
  // The last argument withholds the local record. The answer is still 0, so a 0 alone does not
  // prove that a type was registered.
  EXPECT_EQ(pt.Activate(module, "MENU_TEST_TestType", HS_PTYPE_VERSION, true), 0);
  EXPECT_TRUE(pt.entries.empty()) << "a null local record gets nothing filled";
  ASSERT_EQ(pt.Activate(module, "MENU_TEST_TestType"), 0);
  const uint32_t tst1 = HS_ID('T', 'S', 'T', '1');
  ASSERT_NE(pt.Find(tst1), nullptr);
  EXPECT_EQ(pt.Find(tst1)->handler->flags, 4u);
  EXPECT_STREQ(pt.Find(tst1)->funcs.describe(pt.Find(tst1)->handler), "Test type");

  auto a = host.AddPoint(0, 0, 0), b = host.AddPoint(1, 2, 3), c = host.AddPoint(0, 0, 1);
  auto pol = host.AddPolygon(tst1, {a, b, c});
  auto wire = pt.Display(pol);
  ASSERT_EQ(wire.size(), 3u);
  // The outline starts at a and draws on to b and c, so entry 1 is b at (1, 2, 3) and its z is 3.
  EXPECT_EQ(wire[0].fn, "moveTo");
  EXPECT_EQ(wire[1].fn, "lineTo");
  EXPECT_EQ(wire[1].pos[2], 3.0f);
  memhost::MeshCopy m = pt.GenMesh(pol);
  EXPECT_EQ(m.first, 0x7EADBEEF) << "the host's first word is left alone";
  EXPECT_EQ(m.numPols, 1);
  EXPECT_EQ(m.polys, (std::vector<int32_t>{0, 1, 2}));
  // Three points with three components each give 9 numbers.
  EXPECT_EQ(m.normals.size(), 9u);
  EXPECT_EQ(pt.Test(pol), 1);
  EXPECT_EQ(pt.Update(tst1, 0, 1), 1);
  // A polygon of a type nobody handles is not shown.
  auto face = host.AddPolygon(HS_FACE, {a, b, c});
  EXPECT_TRUE(pt.Display(face).empty());
}

}  // namespace module_test
