/*
 * Runs the instance polygon type inside a test host. The fixture writes small quad shapes into a
 * temporary folder, sets the preset path to that folder and activates the plugin, so a test only
 * has to add a polygon and ask for its display, mesh or hit test. The first four points of a
 * polygon give the frame and its tags choose the shape file. Several tests then look into the
 * container behind the polygon type, where a loaded mesh is kept per polygon, replaced after
 * certain changes and dropped by a sweep.
 */
#include "nurbs/host/InstanceType.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/text/LibDesc.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/PolygonTypes.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"

namespace instance_type_test {

namespace {

constexpr const char* kServer = "MENU_KELBO2018_InstanceType";

const st_ServerRecord kServers[] = {kInstanceTypeServer, {nullptr, nullptr, nullptr, nullptr}};
void* Startup() { return reinterpret_cast<void*>(uintptr_t(1)); }
void Shutdown(void*) {}
const st_ModuleDescriptor kDesc = {HS_MOD_SYNC, HS_MOD_VERSION, HS_MOD_MACHINE, 0, Startup, Shutdown, kServers,
                                   nullptr};

using P3 = std::array<double, 3>;

// One quad at height z in unit coordinates, written from the shape file's rows.
std::string QuadShape(double z) {
  // With "%f" the height gets six decimals, so 0.5 becomes 0.500000. The same text goes into all
  // four corner rows, which keeps the quad horizontal.
  char zs[32];
  std::snprintf(zs, sizeof zs, "%f", z);
  const std::string h = zs;
  return "shape library 3D version 4\n0\n0\n1 1 1\n0 1\n0\n1\n4\n"
         "0 0 " + h + "\n1 0 " + h + "\n1 1 " + h + "\n0 1 " + h + "\n"
         "-1\n4\n0\n1\n2\n3\n0\n0\n-1\n-1\n0\n0\n0\n0\n0\n";
}

class InstanceType : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&kDesc)) << module.error;
    host.SetLayers(1, {1});
    savedGlobal = globalm;
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kelbo_inst_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    // The library kind decides the folder: each holds the quad at its own height.
    for (auto [type, z] : {std::pair{2, 0.5}, {10, 0.1}, {1, 0.2}}) WriteShape(type, "Q.s3d", QuadShape(z));
    WriteShape(2, "Q2.s3d", QuadShape(0.75));
    StartupProgramTables();
    options.ResetObj();
    options.object = new OPTIONS();
    g_opt.ResetObj();
    g_opt.object = new Opt();
    Tag* t = g_opt.object->Global()->PresetPathTag();
    ASSERT_NE(t, nullptr);
    // Shape files are looked up below this path, so it must be the same root that WriteShape uses.
    static_cast<StringCell*>(t->value.object)->value.SetString(root.c_str());
    ASSERT_EQ(host.ptypes->Activate(module, kServer), 0);
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
    globalm = savedGlobal;
    std::system(("rm -rf '" + root + "'").c_str());
    EXPECT_EQ(host.Failures(), "");
  }
  void WriteShape(int type, const std::string& name, const std::string& text) {
    // A second shape of the same kind finds its folders already there. mkdir then fails without
    // harm and its result is ignored, as with Q2.s3d after Q.s3d.
    const std::string dir = root + libDesc[type].folder;
    mkdir(dir.c_str(), 0700);
    mkdir((dir + "/F").c_str(), 0700);
    std::ofstream(dir + "/F/" + name) << text;
  }

  // Frame: origin (1, 2, 3), I turned 30 degrees about Z, sizes 2, 3, 4; two extra points.
  std::vector<P3> Frame() const {
    // Points 1 to 3 minus the origin are the three axes times their sizes. Point 1, for instance,
    // is (1 + 2 * 0.866, 2 + 2 * 0.5, 3) = (2.732, 3, 3).
    const double a = M_PI / 6, c = std::cos(a), s = std::sin(a);
    return {{1, 2, 3}, {1 + 2 * c, 2 + 2 * s, 3}, {1 - 3 * s, 2 + 3 * c, 3}, {1, 2, 7}, {5, 5, 5}, {6, 6, 6}};
  }
  // A null argument leaves its tag off the polygon altogether, which is how the tests make
  // polygons with a missing folder, part or kind.
  st_GCorePolygon* AddInstance(const std::vector<P3>& pts, const char* slib = "2", const char* sdir = "F",
                               const char* part = "Q.s3d") {
    std::vector<st_GCoreVertex*> ids;
    for (const P3& p : pts) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_SHP3, ids);
    if (sdir) host.SetTag(pol, LW_SDIR, sdir);
    if (part) host.SetTag(pol, LW_PART, part);
    if (slib) host.SetTag(pol, LW_SLIB, slib);
    return pol;
  }
  InstancesContainer& Inst() { return *static_cast<InstancesContainer*>(host.ptypes->Find(HS_SHP3)->inst); }
  // Polygons and meshes share one index in the container. Null can mean that the polygon has no
  // entry or that its entry holds no mesh.
  LWMesh* Cached(st_GCorePolygon* pol) {
    const int k = Inst().Find(pol);
    return k < 0 ? nullptr : Inst().meshes.items[k];
  }
  void MovePoint(st_GCorePolygon* pol, int i, const P3& to) {
    memhost::Edit* e = host.BeginEdit(HS_OPSEL_ALL, false);
    e->op.movePoint(e->op.state, host.PolygonOf(pol)->points[size_t(i)], to.data());
    e->op.done(e->op.state, 0, 0);
  }

  memhost::Module module;  // made first: it must outlive the host
  memhost::Host host;
  LwGlobalFunc savedGlobal = nullptr;
};

}  // namespace

TEST_F(InstanceType, ActivationAndRecord) {
  st_LWInstanceFuncs f{};
  ASSERT_EQ(Activate_w_InstanceType(5, &memhost::Host::Global, &f, nullptr), 0);
  // The refused version must leave the record from the first call usable, since describe is called
  // through it next.
  EXPECT_EQ(Activate_w_InstanceType(4, &memhost::Host::Global, &f, nullptr), 1);
  EXPECT_STREQ(f.describe(nullptr), "Instance entity definition Plugin");
  void* rec = InstanceCreate(nullptr, nullptr, nullptr);
  ASSERT_NE(rec, nullptr);
  // The record is compared as eleven 64-bit words. The first one packs two 32-bit values, the type
  // code in the low half and 1 in the high half, which holds on a little-endian machine with
  // 64-bit pointers.
  uint64_t w[11];
  std::memcpy(w, rec, sizeof w);
  EXPECT_EQ(w[0], 0x53485033ull | (1ull << 32));
  auto word = [](auto fn) { return uint64_t(reinterpret_cast<uintptr_t>(fn)); };
  EXPECT_EQ(w[1], word(&Instance_Display));
  EXPECT_EQ(w[2], word(&Instance_GenMesh));
  EXPECT_EQ(w[3], word(&Instance_TstMesh));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(w[i], 0u) << i;
  EXPECT_EQ(w[8], word(&Instance_Alloc));
  EXPECT_EQ(w[9], word(&Instance_Free));
  EXPECT_EQ(w[10], word(&Instance_Update));
  InstanceDestroy(rec);
}

TEST_F(InstanceType, OneQuadShapeGivesTwoTrianglesAndFourEdges) {
  const std::vector<P3> fr = Frame();
  st_GCorePolygon* pol = AddInstance(fr);
  const memhost::MeshCopy m = host.ptypes->GenMesh(pol);
  ASSERT_EQ(m.vertsPerPoly, 3);
  ASSERT_EQ(m.numPols, 2);
  ASSERT_EQ(m.numPnts, 6);
  EXPECT_EQ(m.numInfluence, 0);
  EXPECT_TRUE(m.influenceIdx.empty() && m.influenceWgt.empty());
  ASSERT_EQ(m.polys.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m.polys[size_t(k)], k);
  ASSERT_EQ(m.normals.size(), 18u);
  // The quad's unit corners carried by the frame scaled by the size.
  const double a = M_PI / 6;
  // Corner (1, 0) at height 0.5 lands on (2.732, 3, 5): 2 along the turned first axis, nothing
  // along the second, and 3 + 4 * 0.5 in z.
  auto place = [&](double u, double v, double w) {
    return P3{1 + 2 * u * std::cos(a) - 3 * v * std::sin(a), 2 + 2 * u * std::sin(a) + 3 * v * std::cos(a),
              3 + 4 * w};
  };
  std::vector<P3> corners = {place(0, 0, 0.5), place(1, 0, 0.5), place(1, 1, 0.5), place(0, 1, 0.5)};
  std::vector<int> seen(4, 0);
  for (int k = 0; k < 6; ++k) {
    int match = -1;
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m.points[3 * k] - corners[c][0]) < 1e-5 && std::fabs(m.points[3 * k + 1] - corners[c][1]) < 1e-5 &&
          std::fabs(m.points[3 * k + 2] - corners[c][2]) < 1e-5)
        match = c;
    // This has to stop the test, because a match of -1 would index far outside seen on the next
    // line.
    ASSERT_GE(match, 0) << "point " << k;
    ++seen[size_t(match)];
    EXPECT_NEAR(std::fabs(m.normals[3 * k + 2]), 1.0, 1e-6) << "a horizontal quad";
  }
  // Six triangle points fall on four corners, so two corners come up twice. Which two depends on
  // the diagonal, and the test leaves that open.
  for (int c = 0; c < 4; ++c) EXPECT_GE(seen[size_t(c)], 1) << c;
  const auto calls = host.ptypes->Display(pol);
  // Four edges with a moveTo and a lineTo each make eight calls, so the diagonal between the two
  // triangles is not drawn.
  ASSERT_EQ(calls.size(), 8u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].fn, i % 2 ? "lineTo" : "moveTo");
    EXPECT_EQ(calls[i].mode, 0);
  }
  EXPECT_EQ(host.ptypes->Test(pol), 1);
}

TEST_F(InstanceType, ReloadsOnlyWhenTheFrameOrThePartChanges) {
  st_GCorePolygon* pol = AddInstance(Frame());
  host.ptypes->Display(pol);
  LWMesh* first = Cached(pol);
  ASSERT_NE(first, nullptr);
  MovePoint(pol, 5, {9, 9, 9});
  host.SetTag(pol, LW_SCOR, "1 2 3 4");
  // The kind is now 10, whose folder also holds a Q.s3d. The reload forced further down therefore
  // still finds a file.
  host.SetTag(pol, LW_SLIB, "10");
  host.ptypes->Display(pol);
  EXPECT_EQ(Cached(pol), first) << "extra points, corners and kind are not checked";
  MovePoint(pol, 1, {11, 2, 3});
  host.ptypes->Display(pol);
  LWMesh* second = Cached(pol);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(std::strcmp(second->part.Text(), "Q.s3d"), 0);
  // refPos keeps three numbers per point, so index 3 is the x of point 1, the one just moved to
  // 11.
  EXPECT_FLOAT_EQ(second->refPos[3], 11.0f);
  // Q2.s3d was written for kind 2 alone, so the kind has to go back before the part changes.
  host.SetTag(pol, LW_SLIB, "2");
  host.SetTag(pol, LW_PART, "Q2.s3d");
  const memhost::MeshCopy m = host.ptypes->GenMesh(pol);
  ASSERT_EQ(m.numPnts, 6);
  EXPECT_NEAR(m.points[2], 3 + 4 * 0.75, 1e-5) << "the other part's shape";
}

TEST_F(InstanceType, LibraryKindsFoldForAnySign) {
  struct Case {
    const char* slib;
    double z;  // the quad's height in the kind's folder
  };
  // The expected kinds equal the non-negative remainder by 11: -1 gives 10, 12 gives 1, -23 gives
  // 10 and 2147483647 gives 1.
  for (const Case& c : {Case{"2", 0.5}, Case{"-1", 0.1}, Case{"12", 0.2}, Case{"-23", 0.1}, Case{"2147483647", 0.2}}) {
    // Each case needs a polygon of its own, because a changed kind on a cached polygon does not
    // cause a reload.
    const memhost::MeshCopy m = host.ptypes->GenMesh(AddInstance(Frame(), c.slib));
    ASSERT_EQ(m.numPnts, 6) << c.slib;
    EXPECT_NEAR(m.points[2], 3 + 4 * c.z, 1e-5) << c.slib;
  }
  int type = 0;
  // A number too large for an int is refused, not folded. In "-12 7" below, the text after the
  // first number is ignored and -12 folds to 10.
  EXPECT_FALSE(ReadSlibTag("99999999999", type));
  EXPECT_FALSE(ReadSlibTag("x", type));
  EXPECT_FALSE(ReadSlibTag(nullptr, type));
  EXPECT_TRUE(ReadSlibTag("-12 7", type));
  EXPECT_EQ(type, 10);
}

TEST_F(InstanceType, PolygonsThatDoNotLoadShowNothingAndAreTriedAgain) {
  std::vector<P3> three = Frame();
  three.resize(3);
  // In order: too few points for a frame, no folder tag, a file that does not exist yet, no kind
  // tag, and a kind that is no number.
  st_GCorePolygon* cases[] = {AddInstance(three), AddInstance(Frame(), "2", nullptr),
                              AddInstance(Frame(), "2", "F", "Later.s3d"), AddInstance(Frame(), nullptr),
                              AddInstance(Frame(), "x")};
  for (st_GCorePolygon* pol : cases) {
    EXPECT_TRUE(host.ptypes->Display(pol).empty());
    const memhost::MeshCopy m = host.ptypes->GenMesh(pol);
    EXPECT_EQ(m.vertsPerPoly, 0);
    EXPECT_EQ(m.numPols, 0);
    EXPECT_EQ(m.numPnts, 0);
    EXPECT_TRUE(m.polys.empty() && m.points.empty() && m.normals.empty());
  }
  // Failed loads are entered too, each with a null mesh, so the five polygons give five entries.
  EXPECT_EQ(Inst().polygons.count, 5);
  // A null mesh is never valid: the file written now loads at the next lookup.
  WriteShape(2, "Later.s3d", QuadShape(0.5));
  EXPECT_EQ(host.ptypes->Display(cases[2]).size(), 8u);
  // Without the options record nothing is looked up.
  options.ResetObj();
  EXPECT_TRUE(host.ptypes->Display(AddInstance(Frame())).empty());
  EXPECT_EQ(Inst().polygons.count, 5);
}

TEST_F(InstanceType, UpdateDropsWhatWasNotUsed) {
  st_GCorePolygon* a = AddInstance(Frame());
  st_GCorePolygon* b = AddInstance(Frame());
  st_GCorePolygon* c = AddInstance(Frame());
  for (auto* p : {a, b, c}) host.ptypes->Display(p);
  // All three were displayed, so this sweep keeps them and clears their used flags. Only c and a
  // are displayed again before the next one, which is why b goes.
  host.ptypes->Update(HS_SHP3, 0, 1);
  EXPECT_EQ(Inst().polygons.count, 3);
  host.ptypes->Display(c);
  host.ptypes->Display(a);
  host.ptypes->Update(HS_SHP3, 0, 0);
  EXPECT_EQ(Inst().polygons.count, 3) << "only the second integer 1 sweeps";
  host.ptypes->Update(HS_SHP3, 0, 1);
  ASSERT_EQ(Inst().polygons.count, 2);
  EXPECT_EQ(Inst().Find(b), -1);
  EXPECT_GE(Inst().Find(a), 0);
  EXPECT_GE(Inst().Find(c), 0);
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(Inst().used.items[k]);
  EXPECT_EQ(Inst().meshes.count, 2);
  // Nothing was displayed since the last sweep cleared the flags, so the two remaining entries go
  // as well.
  host.ptypes->Update(HS_SHP3, 0, 1);
  EXPECT_EQ(Inst().polygons.count, 0);
}

}  // namespace instance_type_test
