// Commands, text commands, dialogs with scripted answers and the state and surface services.
#include <cstring>
#include <memory>
#include <thread>

#include "hostsdk/globals.h"
#include "platform/memhost/Fixture.h"

namespace services_test {

namespace {
// The cast is unchecked, so T has to be the table type that belongs to the name. A null lookup
// stays null, which callers can test for.
template <class T>
T* Service(const char* name) {
  return static_cast<T*>(memhost::Host::Global(name, 0));
}
}  // namespace

class Services : public HostFixture {};

TEST_F(Services, TheQuadCommandWritesOneKeptEditAndItsDumpIsCanonical) {
  // Layers are numbered from 1 here: layer 2 is foreground and layer 1 background, and the names
  // follow in layer order.
  host.SetLayers(2, {2}, {1}, 0, {"back", "work"});
  EXPECT_EQ(host.RunCommand(module, "MENU_TEST_Add Quad"), 0);
  EXPECT_FALSE(host.IsEditOpen());
  // The whole text is compared, so order and the six decimals count. The quad sits under layer 2,
  // the foreground one. Point 0 has 0, 0 in the map "uv" while the polygon holds its own 0.5, 0.5
  // for the same point, and both must be listed.
  EXPECT_EQ(host.Dump(),
            "object \"Unnamed1\"\n"
            "layer 1 \"back\" bg\n"
            "layer 2 \"work\" fg primary\n"
            "  point 0 0.000000 0.000000 0.000000\n"
            "    value TXUV \"uv\" 0.000000 0.000000\n"
            "  point 1 1.000000 0.000000 0.000000\n"
            "    value TXUV \"uv\" 1.000000 0.000000\n"
            "  point 2 1.000000 0.000000 1.000000\n"
            "    value TXUV \"uv\" 1.000000 1.000000\n"
            "  point 3 0.000000 0.000000 1.000000\n"
            "    value TXUV \"uv\" 0.000000 1.000000\n"
            "  polygon 0 FACE \"Quad\" points 0 1 2 3\n"
            "    tag COLR \"DkBlu\"\n"
            "    tag UNIT \"\"\n"
            "    value TXUV \"uv\" point 0 0.500000 0.500000\n"
            "surface \"Quad\" 0.780000 0.780000 0.780000\n"
            "vmap TXUV \"uv\" 2\n");
  // With version 4 the command answers 1 and must leave the scene alone, so there is still just
  // the one polygon from the first run.
  EXPECT_EQ(host.RunCommand(module, "MENU_TEST_Add Quad", 4), 1);
  EXPECT_EQ(host.LivePolygons().size(), 1u);
  host.refuseEdits = true;
  // A refused edit still returns 0, so the failure can be seen only in the error message.
  EXPECT_EQ(host.RunCommand(module, "MENU_TEST_Add Quad"), 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, "error");
  EXPECT_FALSE(host.messages[0].line2.has_value()) << "a null second line stays null";
}

TEST_F(Services, AnEditLeftOpenByACommandIsKeptAndNoted) {
  // The knob must be set before the command runs. The host then closes the edit itself and keeps
  // the polygon, as the checks below show.
  g_testKnobs.leaveEditOpen = true;
  EXPECT_EQ(host.RunCommand(module, "MENU_TEST_Add Quad"), 0);
  EXPECT_FALSE(host.IsEditOpen());
  EXPECT_EQ(host.LivePolygons().size(), 1u);
  EXPECT_TRUE(host.HasNote("edit not closed"));
}

TEST_F(Services, CallsFromAnotherThreadAreMisuse) {
  // The join comes before the check, so the note is complete when this thread reads it.
  std::thread([] { memhost::Host::Global(HS_GLOBAL_MESSAGE, 0); }).join();
  EXPECT_TRUE(host.HasNote("another thread"));
  host.notes.clear();
}

TEST_F(Services, TextCommands) {
  auto a = host.AddPoint(0, 0, 0);
  host.SelectPoint(a, true);
  EXPECT_EQ(host.Evaluate("SEL_POINT CLEAR"), 0);
  EXPECT_EQ(host.PointOf(a)->flags, 0);
  // The trailing blank must not count as another layer. Layer 3 is stored at index 2, so naming it
  // makes the object grow to three layers and, being listed first, makes index 2 the primary.
  EXPECT_EQ(host.Evaluate("SETALAYER \"3 1 \""), 0);
  EXPECT_EQ(host.object().layers.size(), 3u);
  EXPECT_TRUE(host.object().layers[0].fg && host.object().layers[2].fg);
  EXPECT_EQ(host.object().Primary(), 2) << "the first listed";
  EXPECT_EQ(host.Evaluate("SETLAYERNAME \"Wall A\""), 0);
  EXPECT_EQ(host.object().layers[2].name, "Wall A");
  // The quote follows the command word with no blank between them, and the blank inside the quotes
  // belongs to the path.
  EXPECT_EQ(host.Evaluate("SAVE\"/tmp/a b.lwo\""), 0);
  ASSERT_EQ(host.saved.size(), 1u);
  EXPECT_EQ(host.saved[0].path, "/tmp/a b.lwo");
  // The new object becomes the current one, so checks on the layers of the first object have to
  // come before this line.
  EXPECT_EQ(host.Evaluate("NEW"), 0);
  EXPECT_EQ(host.objects.size(), 2u);
  EXPECT_EQ(host.object().name, "Unnamed2");
  for (const char* bad : {"SETALAYER \"1 2", "FLY", "SETALAYER \"x\""}) {
    EXPECT_NE(host.Evaluate(bad), 0) << bad;
  }
  EXPECT_TRUE(host.HasNote("unmatched quote"));
  // Five accepted commands and three refused ones make 8: a command is logged even when it fails.
  EXPECT_EQ(host.commandLog.size(), 8u);
}

TEST_F(Services, MessageBoxesAnswerFromTheirScript) {
  auto* msg = Service<st_LWMessageFuncs>(HS_GLOBAL_MESSAGE);
  ASSERT_NE(msg, nullptr);
  msg->info("one", nullptr);
  // There is one answer for two questions. The first call uses it up and returns 0, and the second
  // falls back to 1 with a note.
  host.okCancelAnswers = {0};
  EXPECT_EQ(msg->okCancel("KELBO", "Sure?", "really"), 0);
  EXPECT_EQ(msg->okCancel("KELBO", "Again?", nullptr), 1) << "unscripted answers OK";
  EXPECT_TRUE(host.HasNote("unscripted OK/Cancel"));
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[1].title, "KELBO");
  host.notes.clear();
}

TEST_F(Services, FileRequestWritesTheChosenPathBack) {
  auto* fr = Service<st_LWFileReqFuncs>(HS_GLOBAL_FILEREQ);
  ASSERT_NE(fr, nullptr);
  char path[260] = "/start", base[260] = "*.dxf", full[260] = "";
  st_FileRequest r = {HS_FREQ_LOAD, 0, "DXF Import", "dxf", path, base, full, 260, nullptr};
  // The answers are taken in order, and an empty optional stands for the user cancelling. The call
  // returns 0 in both cases, so the outcome must be read from `r.result`.
  host.fileAnswers = {std::string("/tmp/in/x.dxf"), std::nullopt};
  EXPECT_EQ(fr->request(HS_FILEREQ_VERSION, &r), 0);
  EXPECT_GT(r.result, 0);
  EXPECT_STREQ(full, "/tmp/in/x.dxf");
  EXPECT_STREQ(path, "/tmp/in");
  EXPECT_STREQ(base, "x.dxf");
  // The record keeps the texts as they were on entry. The caller's buffers have been overwritten
  // by now, with `base` holding "x.dxf".
  EXPECT_EQ(host.fileRequests[0].baseName, "*.dxf");
  EXPECT_EQ(host.fileRequests[0].path, "/start");
  EXPECT_EQ(fr->request(HS_FILEREQ_VERSION, &r), 0);
  EXPECT_EQ(r.result, 0) << "cancelled";
  // A folder request gives the folder in the path buffer; a long answer is cut to the buffer.
  char p2[8] = "", b2[8] = "", f2[8] = "";
  // The size of 8 includes the ending null, so seven characters of "/very/long/folder" fit:
  // "/very/l".
  st_FileRequest d = {HS_FREQ_DIRECTORY, 0, "Folder", "", p2, b2, f2, 8, nullptr};
  host.fileAnswers = {std::string("/very/long/folder")};
  fr->request(HS_FILEREQ_VERSION, &d);
  EXPECT_STREQ(p2, "/very/l");
  EXPECT_STREQ(f2, "/very/l");
  // With the service switched off the lookup answers null.
  host.Disable(HS_GLOBAL_FILEREQ);
  EXPECT_EQ(memhost::Host::Global(HS_GLOBAL_FILEREQ, 0), nullptr);
}

TEST_F(Services, ColourPickerAndValueGlobals) {
  auto* cp = Service<st_LWColorPickFuncs>(HS_GLOBAL_COLORPICK);
  st_ColorPick c = {0, "Colour", 0.1f, 0.2f, 0.3f, nullptr, nullptr};
  host.colorAnswers = {std::array<float, 3>{1, 0.5f, 0}};
  // The colour fields work both ways: the request records the 0.3 blue that was passed in, and the
  // answer then replaces the values, so green goes from 0.2 to 0.5.
  cp->pick(HS_COLORPICK_VERSION, &c);
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.green, 0.5f);
  EXPECT_EQ(host.colorRequests[0].rgb[2], 0.3f);
  host.productInfo = HS_PRODUCT_MAKE(15, 3, 2284);
  // For this name the returned pointer is itself the number, so it is cast back to an integer and
  // must not be followed. The locale and system id below work the same way.
  uint32_t product = uint32_t(uintptr_t(memhost::Host::Global(HS_GLOBAL_PRODUCT, 0)));
  EXPECT_EQ(HS_PRODUCT_BUILD(product), 2284);
  EXPECT_EQ(HS_PRODUCT_MAJOR(product), 15);
  EXPECT_EQ(uintptr_t(memhost::Host::Global(HS_GLOBAL_LOCALE, 0)), 1033u);
  EXPECT_EQ(uintptr_t(memhost::Host::Global(HS_GLOBAL_SYSTEMID, 0)), 0x1234567u);
  EXPECT_EQ(memhost::Host::Global("No Such Thing", 0), nullptr);
  EXPECT_EQ(host.lookups.back().first, "No Such Thing");
  // A lookup repeated at once is listed once: a tool asks once per polygon it writes.
  const size_t listed = host.lookups.size();
  memhost::Host::Global("No Such Thing", 0);
  EXPECT_EQ(host.lookups.size(), listed);
  memhost::Host::Global(HS_GLOBAL_LOCALE, 0);
  memhost::Host::Global("No Such Thing", 0);
  // Only a repeat of the latest name is dropped. The locale lookup comes between, so it adds one
  // entry and the second "No Such Thing" adds another.
  EXPECT_EQ(host.lookups.size(), listed + 2);
}

TEST_F(Services, StateQueryLayerListsAndTheWritableSurfaceBuffer) {
  auto* sq = Service<st_LWStateQueryFuncs>(HS_GLOBAL_STATEQUERY);
  host.SetLayers(4, {3}, {1});
  // Asking with 1 lists the foreground layers and leaves out background layer 1. Asking with 3
  // lists both kinds in rising order, as in "1 3 4" below.
  EXPECT_STREQ(sq->layerList(1, nullptr), "3");
  host.SetLayers(4, {1, 3}, {4});
  EXPECT_STREQ(sq->layerList(1, nullptr), "1 3");
  EXPECT_STREQ(sq->layerList(3, nullptr), "1 3 4");
  EXPECT_EQ(sq->layerCount(), 4);
  EXPECT_STREQ(sq->object(), "Unnamed1");
  // This is the host's own buffer, not a copy: the caller writes the name in place and a second
  // call returns the same address. No size is passed, so the text must fit.
  char* buf = sq->surface();
  std::strcpy(buf, "Brick");
  EXPECT_EQ(sq->surface(), buf);
  EXPECT_STREQ(host.surfaceBuf, "Brick");
  EXPECT_EQ(sq->vmap(HS_VMAP_KIND_TEXTURE), nullptr);
  host.textureMap = "uv";
  EXPECT_STREQ(sq->vmap(HS_VMAP_KIND_TEXTURE), "uv");
  // New faces without a surface take the current one.
  auto a = host.AddPoint(0, 0, 0);
  // The null surface name is what selects the current surface, so "Brick" must already be in the
  // buffer.
  InEdit([&](st_MeshEditOp* op) { op->addFace(op->state, nullptr, 1, &a); });
  EXPECT_STREQ(host.LivePolygons()[0]->surface, "Brick");
}

TEST_F(Services, SurfaceFunctionsAndVertexMaps) {
  auto* sf = Service<st_LWSurfaceFuncs>(HS_GLOBAL_SURFACE);
  host.AddSurface("Dark Red", 0.1, 0.2, 0.3);
  host.AddSurface("Wood");
  // The list ends with a null entry and follows the order in which surfaces were added. The first
  // two entries are asserted so that the third is read only when the list reaches that far.
  LWSurfaceID* all = sf->byObject(nullptr);
  ASSERT_NE(all[0], nullptr);
  ASSERT_NE(all[1], nullptr);
  EXPECT_EQ(all[2], nullptr);
  EXPECT_STREQ(sf->name(all[1]), "Wood");
  LWSurfaceID* red = sf->byName("Dark Red", "Unnamed1");
  // The address points into the surface itself, so writing through it changes the object's colour
  // at once. The value 0.65625 is 21/32, which binary floating point holds exactly, so an equality
  // check is sound.
  double* c = sf->getFlt(red[0], HS_SURF_BASECOLOR);
  c[0] = 0.65625;
  EXPECT_EQ(host.object().surfaces[0]->baseColor[0], 0.65625);
  // A name that is not found gives a list whose first entry is null, not a null list.
  EXPECT_EQ(sf->byName("Nope", nullptr)[0], nullptr);
  // A null surface still yields an address, the same one each time and apart from the real
  // surface's colour.
  EXPECT_EQ(sf->getFlt(nullptr, HS_SURF_BASECOLOR), sf->getFlt(nullptr, HS_SURF_BASECOLOR));
  EXPECT_NE(sf->getFlt(nullptr, HS_SURF_BASECOLOR), c);

  auto* so = Service<st_LWSceneObjectFuncs>(HS_GLOBAL_SCENEOBJ);
  host.AddVMap(HS_TXUV, "uv", 2);
  host.AddVMap(HS_WGHT, "NURBS Weight", 1);
  // Type 0 counts maps of every type. The index is then relative to the type asked for: "NURBS
  // Weight" is entry 1 of the whole list but entry 0 among the HS_WGHT maps.
  EXPECT_EQ(so->numVMaps(0), 2);
  EXPECT_EQ(so->numVMaps(HS_WGHT), 1);
  EXPECT_STREQ(so->vmapName(HS_WGHT, 0), "NURBS Weight");
  EXPECT_EQ(so->vmapType(1), HS_WGHT);
  EXPECT_EQ(so->vmapDim(HS_TXUV, 0), 2);
  EXPECT_EQ(so->vmapName(HS_TXUV, 5), nullptr);
}

TEST_F(Services, EveryHostHasItsOwnHome) {
  std::string first = host.home;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(std::string(std::getenv("HOME")), first);
  {
    // The block ends this host's life before the last check. HOME belongs to the whole process, so
    // the inner host has to put the earlier value back when it goes.
    memhost::Host other;
    EXPECT_NE(other.home, first);
    EXPECT_EQ(std::string(std::getenv("HOME")), other.home);
  }
  EXPECT_EQ(std::string(std::getenv("HOME")), first);
}

TEST_F(Services, AHostReplacedBeforeItsSuccessorEndsIsNeverCurrentAgain) {
  auto older = std::make_unique<memhost::Host>();
  auto newer = std::make_unique<memhost::Host>();
  // The older host goes first, while the newer one is current. If the newer host simply restored
  // its predecessor when it ended, Current() would point at freed memory, so the ended host must
  // be skipped.
  older.reset();
  EXPECT_EQ(memhost::Host::Current(), newer.get());
  newer.reset();
  EXPECT_EQ(memhost::Host::Current(), &host) << "the fixture's host, not the freed one";
}

}  // namespace services_test
