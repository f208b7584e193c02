// The Mesh Info server driven by the stand-in host in a perspective view: the texts drawn at the
// zone centres, the panel's totals and materials, the alternate click, and a redraw that comes
// between a pick and the build that counts it.
#include "tools/measure/MeshInfoTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "host/LwPol.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/PickSurfTool.h"
#include "tools/measure/MeasureOpt.h"

namespace mesh_info_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_Info";

st_InfoData& Rec(memhost::ToolSession& t) { return *static_cast<st_InfoData*>(t.record.instance); }

InfoOpt& Info() { return *g_opt.object->ChildAs<InfoOpt>(64); }

struct Quad {
  double x0, y0;
  const char* surface;
  bool flat = false;  // a flat surface polygon over the same corners instead of a face
};


class MeshInfoServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // Unit quads on z = 0 from (x0, y0); quads one apart share an edge and their corner points.
  // A flat one is a surface polygon of one loop of four lines, two points a line.
  void Seed(const std::vector<Quad>& quads) {
    for (const Quad& q : quads) {
      std::vector<st_GCoreVertex*> pts;
      const double c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& d : c) pts.push_back(Corner(q.x0 + d[0], q.y0 + d[1]));
      if (!q.flat) {
        host.AddPolygon(HS_FACE, pts, q.surface);
        continue;
      }
      std::vector<st_GCoreVertex*> lines;
      for (size_t k = 0; k < 4; ++k) lines.insert(lines.end(), {pts[k], pts[(k + 1) % 4]});
      st_GCorePolygon* pol = host.AddPolygon(HS_WSUR, lines, q.surface);
      LWChunkString nurb, knots, weights, check;
      for (unsigned n : {1, 1, 4, 2, 2, 2, 2}) nurb.AddUInt(n);
      for (int k = 0; k < 4; ++k) {
        knots.AddUInt(1);
        for (double t : {0, 0, 1, 1}) knots.AddDouble(t);
        weights.AddDouble(1), weights.AddDouble(1);
      }
      check.AddUInt(8);
      host.SetTag(pol, NURB, nurb.Text());
      host.SetTag(pol, NKNT, knots.Text());
      host.SetTag(pol, NWGT, weights.Text());
      host.SetTag(pol, CHCK, check.Text());
    }
  }
  st_GCoreVertex* Corner(double x, double y) {
    for (auto& [pos, id] : corners)
      if (pos.first == x && pos.second == y) return id;
    st_GCoreVertex* id = host.AddPoint(x, y, 0);
    corners.push_back({{x, y}, id});
    return id;
  }
  static void Aim(memhost::ToolSession& t) {
    const double eye[3] = {2, -4, 6}, target[3] = {2, 0.5, 0};
    t.view = memhost::View::Perspective(eye, target, 800);
  }
  // A press and release at the centre of the quad from (x0, y0).
  static void Click(memhost::ToolSession& t, double x0, double y0, int flags = 0) {
    const double c[3] = {x0 + 0.5, y0 + 0.5, 0};
    t.Down(c, flags);
    t.Up(c, flags);
  }
  static std::vector<std::string> Texts(const memhost::ToolSession& t) {
    std::vector<std::string> out;
    for (const memhost::WireCall& c : t.lastDraw)
      if (c.fn == "text") out.push_back(c.text);
    return out;
  }
  std::vector<std::pair<std::pair<double, double>, st_GCoreVertex*>> corners;
};

}  // namespace

TEST_F(MeshInfoServer, ZoneTextsAndTotals) {
  const std::string longName(130, 'm');
  const struct {
    const char* name;
    std::vector<Quad> quads;
    std::vector<std::pair<double, double>> clicks;
    int showGeom, showMat;
    std::vector<std::string> texts;
    int points;
  } table[] = {
      {"one quad", {{0, 0, "S"}}, {{0, 0}}, 1, 1, {"[pol] 4[pnt] <S> "}, 4},
      {"two quads sharing an edge", {{0, 0, "S"}, {1, 0, "S"}}, {{0, 0}, {1, 0}}, 1, 1, {"2[pol] 6[pnt] <S> "}, 6},
      {"two quads apart", {{0, 0, "S"}, {3, 0, "S"}}, {{0, 0}, {3, 0}}, 1, 1,
       {"[pol] 4[pnt] <S> ", "[pol] 4[pnt] <S> "}, 8},
      {"two materials in one zone", {{0, 0, "A"}, {1, 0, "B"}}, {{0, 0}, {1, 0}}, 1, 1,
       {"2[pol] 6[pnt] <A> <B> "}, 6},
      {"a polygon and a flat surface in one zone", {{0, 0, "S"}, {1, 0, "S", true}}, {{0, 0}, {1, 0}}, 1, 1,
       {"1[pol] 1[fsur] 6[pnt] <S> "}, 6},
      {"geometry off", {{0, 0, "S"}}, {{0, 0}}, 0, 1, {"<S> "}, 4},
      {"both off: an empty text", {{0, 0, "S"}}, {{0, 0}}, 0, 0, {""}, 4},
      {"a long name cut", {{0, 0, longName.c_str()}}, {{0, 0}}, 0, 1, {("<" + longName + "> ").substr(0, 128)}, 4},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    host.NewObject();
    host.SetLayers(1, {1});
    Seed(row.quads);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(INFO_SHOW_GEOM, row.showGeom);
    p->SetInt(INFO_SHOW_MAT, row.showMat);
    Aim(t);
    for (auto [x, y] : row.clicks) Click(t, x, y);
    const std::vector<std::string> texts = Texts(t);
    ASSERT_GE(texts.size(), row.texts.size()) << host.Dump();
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + row.texts.size()), row.texts);
    EXPECT_EQ(p->GetInt(INFO_PNT_COUNT), row.points);
    const int flat = static_cast<int>(std::count_if(row.quads.begin(), row.quads.end(), [](const Quad& q) { return q.flat; }));
    EXPECT_EQ(p->GetInt(INFO_POL_COUNT), static_cast<int>(row.clicks.size()) - flat);
    EXPECT_EQ(p->GetInt(INFO_FSUR_COUNT), flat);
    // The build ends its edit itself, with no error and the selection value 1.
    ASSERT_NE(t.pending, nullptr);
    EXPECT_TRUE(t.pending->doneCalled);
    EXPECT_EQ(t.pending->doneError, 0);
    EXPECT_EQ(t.pending->doneSel, 1);
    t.End(1);
    t.Done();
    corners.clear();
  }
}

TEST_F(MeshInfoServer, MaterialsOnceTheAlternateClickAndADrawBeforeTheBuild) {
  Seed({{0, 0, "A"}, {3, 0, "B"}, {5, 0, "A"}});
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(INFO_SHOW_GEOM, 1);
  p->SetInt(INFO_SHOW_MAT, 1);
  EXPECT_FALSE(p->GetInt(INFO_MATERIALS)) << "no current item without materials";
  EXPECT_EQ(get_info_surfcount(nullptr), 0);
  Aim(t);
  Click(t, 0, 0);
  Click(t, 3, 0);
  Click(t, 5, 0);
  ASSERT_EQ(Info().materials.count, 2) << host.Dump();
  EXPECT_STREQ(get_info_surfname(nullptr, 0), "A");
  EXPECT_STREQ(get_info_surfname(nullptr, 1), "B");
  EXPECT_EQ(get_info_surfname(nullptr, 2), nullptr);
  EXPECT_EQ(get_info_surfname(nullptr, -1), nullptr);
  EXPECT_EQ(p->GetInt(INFO_MATERIALS), 1) << "the last name is the current item";
  EXPECT_EQ(p->SetInt(INFO_POL_COUNT, 99), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(INFO_POL_COUNT), 3) << "a typed count is not stored";

  // The alternate button leaves the picks and keeps the edit.
  const int zones = Rec(t).pickTool->zones.count;
  Click(t, 0, 0, HS_TOOLF_ALT);
  EXPECT_EQ(Rec(t).pickTool->zones.count, zones);
  EXPECT_NE(std::find(t.tests.begin(), t.tests.end(), 4), t.tests.end());
  EXPECT_EQ(p->GetInt(INFO_POL_COUNT), 3);

  // A pick whose zone no build has counted yet: the redraw shows only the counted zones.
  t.Event(0);
  Click(t, 0, 0);
  t.autoPump = false;
  const double c[3] = {3.5, 0.5, 0};
  t.Down(c);
  t.Up(c);
  ASSERT_EQ(Rec(t).pickTool->zones.count, 2);
  const int builds = t.builds;
  t.Pump();
  EXPECT_GT(t.builds, builds);
  const std::vector<std::string> texts = Texts(t);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[pol] 4[pnt] <A> "), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "[pol] 4[pnt] <B> "), 0) << "not counted when drawn";
  t.End(1);
}

TEST_F(MeshInfoServer, PolygonNumbersCountTheSurfacePolygonsFirst) {
  // The face is the host's first polygon, yet the two surface polygons come first in the
  // surface list: the face is numbered 2, the first surface polygon 0.
  Seed({{0, 0, "S"}, {3, 0, "F", true}, {5, 0, "F", true}});
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(INFO_SHOW_GEOM, 1);
  p->SetInt(INFO_SHOW_MAT, 1);
  *Info().TagAt(InfoOpt::TAG_SHOW_POL_ID)->IntM() = 1;
  Aim(t);
  Click(t, 0, 0);
  Click(t, 3, 0);
  *Info().TagAt(InfoOpt::TAG_SHOW_POL_ID)->IntM() = 0;
  EXPECT_EQ(Texts(t), (std::vector<std::string>{"[pol] 4[pnt] <S> ", "[fsur] 4[pnt] <F> ", "2", "0"})) << host.Dump();
  t.End(1);
}

}  // namespace mesh_info_tool_test
