// The plug-in in the stand-in runner, its tools used in perspective views whose eye stands between
// two objects or looks at the horizon: every tool that picks a face or an object takes the one in
// front of the eye, a drag whose ray meets the tool's plane behind the eye or past the horizon
// keeps its last point, and a press on the edge two faces share takes the face the user sees.
// The same scenes in the front view, which projects in parallel, give what they gave before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace eye_pick_test {

// The runner and the plug-in library come from the build; a tree without the runner has no cases.
#if defined(KELBO_RUNNER) && defined(KELBO_LIBRARY)
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = KELBO_TEST_SOURCE_DIR "/plugin/eye/";
const std::string kSessionFiles = KELBO_TEST_SOURCE_DIR "/../scripts/";

using P3 = std::tuple<double, double, double>;

// What the runner printed: the points and polygons of the layers, the lines of the messages.
struct Dump {
  std::string text;
  std::vector<P3> points;
  struct Poly {
    std::string kind;  // type and surface
    std::vector<int> ids;
  };
  std::vector<Poly> polys;
  std::set<int> mapped;  // points given a vertex map value
  std::vector<std::string> messages;

  // The polygon's corners by coordinates, type and surface first: a polygon made anew.
  std::string Key(const Poly& p) const {
    std::ostringstream s;
    s << p.kind;
    for (int i : p.ids) {
      const P3& q = points[size_t(i)];
      s << ' ' << std::get<0>(q) << ',' << std::get<1>(q) << ',' << std::get<2>(q);
    }
    return s.str();
  }
};

Dump Parse(const std::string& text) {
  Dump d;
  d.text = text;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string word;
    w >> word;
    if (word == "point") {
      int i;
      double x, y, z;
      w >> i >> x >> y >> z;
      d.points.emplace_back(x, y, z);
    } else if (word == "polygon") {
      Dump::Poly p;
      int i;
      std::string type, rest;
      w >> i >> type;
      p.kind = type;
      while (w >> rest && rest != "points") p.kind += " " + rest;
      int id;
      while (w >> id) p.ids.push_back(id);
      d.polys.push_back(p);
    } else if (word == "value") {
      std::string map, pointWord;
      int id;
      w >> map >> map >> pointWord >> id;
      d.mapped.insert(id);
    } else if (word == "message") {
      d.messages.push_back(line);
    }
  }
  return d;
}

// The scene of a fixture: its lines before the view is set.
std::string SceneOf(const std::string& fixture) {
  std::ifstream in(kFixtures + fixture);
  std::string line, out;
  while (std::getline(in, line) && line.rfind("view ", 0) != 0) out += line + "\n";
  return out;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the script in the runner, the session's library and options files beside it; an empty
// script runs nothing.
Dump RunScript(const std::string& script) {
  if (script.empty()) return Dump();
  char tmpl[] = "/tmp/kelbo_eye_XXXXXX";
  if (!mkdtemp(tmpl)) return Dump();
  const fs::path dir = tmpl;
  for (const char* f : {"session-options.cfgg", "session-windoor.s3d", "session-beam.s3d", "session-box.s3d"})
    fs::copy_file(kSessionFiles + f, dir / f);
  std::ofstream(dir / "case.txt") << script;
  const std::string out = (dir / "out.txt").string();
  const std::string command = std::string("'") + KELBO_RUNNER + "' '" + KELBO_LIBRARY + "' '" +
                              (dir / "case.txt").string() + "' >'" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  Dump d = Parse(Read(out));
  if (status != 0) d.text = "runner failed:\n" + d.text;
  fs::remove_all(dir);
  return d;
}

// The scripts run four at a time: each run loads the library anew.
std::vector<Dump> RunScripts(const std::vector<std::string>& scripts) {
  std::vector<Dump> out(scripts.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < scripts.size();) out[i] = RunScript(scripts[i]);
    });
  for (std::thread& t : workers) t.join();
  return out;
}

// The points a tool moved, made or mapped, and with corners also those of the polygons it made.
std::vector<P3> Touched(const Dump& before, const Dump& after, bool corners = true) {
  std::set<P3> old(before.points.begin(), before.points.end());
  std::set<std::string> oldPolys;
  for (const Dump::Poly& p : before.polys) oldPolys.insert(before.Key(p));
  std::set<P3> out;
  for (const P3& p : after.points)
    if (!old.count(p)) out.insert(p);
  for (int i : after.mapped) out.insert(after.points[size_t(i)]);
  for (const Dump::Poly& p : after.polys)
    if (corners && !oldPolys.count(after.Key(p)))
      for (int i : p.ids) out.insert(after.points[size_t(i)]);
  return std::vector<P3>(out.begin(), out.end());
}

double Z(const P3& p) { return std::get<2>(p); }

// Signed volume of the faces on the surface, by the divergence theorem over their vector areas.
double Volume(const Dump& d, const std::string& kind) {
  double v = 0;
  for (const Dump::Poly& f : d.polys) {
    if (f.kind != kind || f.ids.size() < 3) continue;
    double ax = 0, ay = 0, az = 0;
    const size_t n = f.ids.size();
    for (size_t k = 0; k < n; ++k) {
      const auto [x0, y0, z0] = d.points[size_t(f.ids[k])];
      const auto [x1, y1, z1] = d.points[size_t(f.ids[(k + 1) % n])];
      ax += (y0 - y1) * (z0 + z1), ay += (z0 - z1) * (x0 + x1), az += (x0 - x1) * (y0 + y1);
    }
    const auto [px, py, pz] = d.points[size_t(f.ids[0])];
    v += (px * ax + py * ay + pz * az) / 6;
  }
  return v;
}

const char* kWalls = "window_between_two_walls.txt";
const char* kCubes = "two_cubes_area_volume.txt";  // both cubes selected
const char* kBareCubes = "two_cubes_ucs_face.txt";
// The eye between the walls looks at A's face z -0.3; between the cubes at A's face z 0.
const char* kWallsEye = "view perspective 2 1.5 -4 2 1.5 -0.3 800\n";
const char* kCubesEye = "view perspective 1 1 -4 1 1 0 800\n";
const char* kFront = "view front 0.01\n";
const char* kLibraries =
    "copy session-options.cfgg Library/Preferences/Ostrelix/LightWave/ver2018.3/options_hw19088743.cfgg\n"
    "copy session-windoor.s3d lib/ShapeLibWindow/WinDoor/windoor.s3d\n"
    "copy session-beam.s3d lib/ShapeLibElement/Session/beam.s3d\n"
    "copy session-box.s3d lib/ShapeLibFurniture/Session/box.s3d\n";

struct PickCase {
  const char* name;
  const char* scene;
  const char* tool;  // the lines after the view
  bool front;        // also run in the front view
  double cutX;       // the knife's cut: every new point on x = cutX (NaN: the depth test)
};

// Where a tool acts is told by the depths of what it touched: they reach the face pressed (zFront)
// and stay away from the face behind the eye that mirrors onto the same place of the view (z -8 in
// both scenes). In the front view the viewer stands beyond z 0.
TEST(EyePick, EveryToolTakesTheObjectInFrontOfTheEye) {
  const double none = NAN;
  const PickCase cases[] = {
      {"Window", kWalls,
       "tool MENU_KELBO2018_WindowTool\nset 0x8011 int 1\n"
       "down 1 1 -0.3\ndrag 2.2 2.2 -0.3\nup 2.2 2.2 -0.3\nend keep\n",
       true, none},
      {"Window-and-door", kWalls,
       "tool MENU_KELBO2018_WinDoorTool\nset 0x8520 int 1\nset 0x8512 int 0\n"
       "set 0x800A int 1\ndown 1 1 -0.3\ndrag 2.2 2.2 -0.3\nup 2.2 2.2 -0.3\nend keep\n",
       true, none},
      // The first press takes the face under the mouse, the second snaps onto its bottom edge.
      {"Line, face and edge snaps", kWalls,
       "command MENU_KELBO2018_UCSauto\ntool MENU_KELBO2018_LineTool\n"
       "down 1 1 -0.3\nup 1 1 -0.3\ndown 3 0.02 -0.3\nup 3 0.02 -0.3\nend keep\n",
       true, none},
      {"Element", kWalls,
       "tool MENU_KELBO2018_ElementTool\ndown 1 1 -0.3\nup 1 1 -0.3\n"
       "down 3 1 -0.3\nup 3 1 -0.3\nend keep\n",
       true, none},
      {"Furniture", kWalls,
       "tool MENU_KELBO2018_FurnitureTool\ndown 1 1 -0.3\ndrag 3 2 -0.3\n"
       "up 3 2 -0.3\nend keep\n",
       true, none},
      {"Clone To Surface", kWalls,
       "tool MENU_KELBO2018_CloneToSurface\ndown 1 1 -0.3\nup 1 1 -0.3\nend keep\n", false, none},
      {"Drag & Weight", kWalls,
       "tool MENU_KELBO2018_Drag\ndown 1 1 -0.3\ndrag 1.5 1 -0.3\nup 1.5 1 -0.3\nend keep\n", false, none},
      {"Knife", kWalls,
       "command MENU_KELBO2018_UCSauto\ntool MENU_KELBO2018_KnifeTool\n"
       "down 1 0.5 -0.3\nup 1 0.5 -0.3\ndown 1 3.5 -0.3\nup 1 3.5 -0.3\nend keep\n",
       true, 1},
      {"Rectangle UV", kWalls,
       "tool MENU_KELBO2018_RectangleUVTool\ndown 1 1 -0.3\ndrag 3 2 -0.3\n"
       "up 3 2 -0.3\nend keep\n",
       false, none},
      {"Quad UV Legacy", kWalls,
       "command MENU_KELBO2018_UCSauto\ntool MENU_KELBO2018_QuadUVTool\n"
       "down 1 1 -0.3\nup 1 1 -0.3\nend keep\n",
       false, none},
      {"Quad UV TR", kWalls,
       "texture quv\ntool MENU_KELBO2018_QuadUv\ndown 1 1 -0.3\nup 1 1 -0.3\nend keep\n", false, none},
      {"Area", kCubes, "tool MENU_KELBO2018_AreaTool\nset 0x8001 int 0\ndown 0.5 0.5 0\nend keep\n", false,
       none},
      {"Volume", kCubes, "tool MENU_KELBO2018_VolumeTool\nset 0x8001 int 0\ndown 0.5 0.5 0\nend keep\n",
       false, none},
      // The work plane laid on the face, then a box drawn on it.
      {"UCS face", kBareCubes,
       "command MENU_KELBO2018_UCSauto\ntool MENU_KELBO2018_UCSface\nevent 2\n"
       "down 0.5 0.5 0\nend keep\ntool MENU_KELBO2018_BoxTool\ndown 0.5 0.5 0\ndrag 1.5 1.5 0\nup 1.5 1.5 0\n"
       "set 0x8015 int 1\nset 0x8016 float 1\nend keep\n",
       true, none},
  };
  struct Run {
    const PickCase* c;
    bool front;
  };
  std::vector<Run> runs;
  std::vector<std::string> scripts{SceneOf(kWalls), SceneOf(kCubes), SceneOf(kBareCubes)};
  for (const PickCase& c : cases)
    for (const bool front : {false, true}) {
      if (front && !c.front) continue;
      const char* view = front ? kFront : c.scene == kWalls ? kWallsEye : kCubesEye;
      runs.push_back({&c, front});
      scripts.push_back(SceneOf(c.scene) + kLibraries + view + c.tool);
    }
  const std::vector<Dump> dumps = RunScripts(scripts);
  for (int s = 0; s < 3; ++s) ASSERT_FALSE(dumps[size_t(s)].points.empty()) << dumps[size_t(s)].text;
  for (size_t r = 0; r < runs.size(); ++r) {
    const PickCase& c = *runs[r].c;
    const bool front = runs[r].front, isWalls = c.scene == kWalls;
    const Dump& before = dumps[isWalls ? 0 : c.scene == kCubes ? 1 : 2];
    const Dump& after = dumps[r + 3];
    const bool cut = !std::isnan(c.cutX);
    const std::vector<P3> touched = Touched(before, after, !cut);
    const std::string what =
        std::string(c.name) + (front ? " in the front view" : " from between") + "\n" + after.text;
    ASSERT_FALSE(touched.empty()) << what;
    if (cut) {
      const auto off = [&](const P3& p) { return std::fabs(std::get<0>(p) - c.cutX) > 1e-6; };
      EXPECT_FALSE(std::any_of(touched.begin(), touched.end(), off)) << what;
      continue;
    }
    const double zFront = front || !isWalls ? 0 : -0.3;
    const auto [lo, hi] = std::minmax_element(touched.begin(), touched.end(),
                                              [](const P3& a, const P3& b) { return Z(a) < Z(b); });
    const auto behind = [](const P3& p) { return std::fabs(Z(p) + 8) <= 0.5; };
    EXPECT_TRUE(Z(*lo) <= zFront + 1e-6 && Z(*hi) >= zFront - 1e-6) << what;
    EXPECT_FALSE(std::any_of(touched.begin(), touched.end(), behind)) << what;
  }
}

struct DragCase {
  const char* name;
  std::string script;
  std::string reference;  // the run the result is checked against
  std::function<void(const Dump& got, const Dump& reference)> check;
};

// The rectangle tool on the ground under an eye at (0, 1.5, 10) that looks level along -z: a
// press at the origin, the drags given, and the release at the last.
std::string Rectangle(const char* focal, std::initializer_list<const char*> drags) {
  std::string s =
      std::string("layers 1 fg 1\ncommand MENU_KELBO2018_UCSauto\nview perspective 0 1.5 10 0 1.5 0 ") +
      focal + "\ntool MENU_KELBO2018_RectangleTool\ndown 0 0 0\n";
  std::string last = "0 0 0";
  for (const char* d : drags) s += std::string("drag ") + d + "\n", last = d;
  return s + "up " + last + "\nend keep\n";
}

// A door from the floor, pressed on the wall's bottom edge and drawn up above the eye's height,
// stands in the front face.
void DoorInTheFrontFace(const Dump& d, const Dump& wall) {
  const std::vector<P3> made = Touched(wall, d, false);
  ASSERT_FALSE(made.empty()) << d.text;
  double top = 0;
  bool inWall = true;
  for (const P3& p : made) {
    inWall = inWall && Z(p) >= -0.3 - 1e-6 && Z(p) <= 1e-6;
    top = std::max(top, std::get<1>(p));
  }
  EXPECT_TRUE(inWall) << d.text;
  EXPECT_NEAR(top, 2.1, 1e-6) << d.text;
}

TEST(EyePick, DragsPastTheHorizonKeepTheirLastPointAndAnEdgeTakesTheFaceSeen) {
  const std::string wall = SceneOf("door_up_from_floor.txt");
  const char* doorEye = "view perspective 2 1.5 20 2 1.5 0 800\n";
  auto door = [&](const char* view, const char* tool) {
    return wall + kLibraries + view + tool + "down 1.5 0 0\ndrag 2.4 2.1 0\nup 2.4 2.1 0\nend keep\n";
  };
  const char* window = "tool MENU_KELBO2018_WindowTool\nset 0x8011 int 1\n";
  const char* winDoor =
      "tool MENU_KELBO2018_WinDoorTool\nset 0x8520 int 1\nset 0x8512 int 0\nset 0x800A int 1\n";
  auto drilled = [](const Dump& d, const Dump& before) {
    DoorInTheFrontFace(d, before);
    EXPECT_NEAR(Volume(d, "FACE \"Default\""), 3.033, 1e-9) << d.text;
  };
  auto sameAs = [](const Dump& d, const Dump& want) {
    EXPECT_FALSE(want.polys.empty()) << want.text;
    EXPECT_EQ(d.text, want.text);
  };
  auto nothingBehindTheEye = [](const Dump& d, const Dump&) {
    EXPECT_FALSE(std::any_of(d.points.begin(), d.points.end(), [](const P3& p) { return Z(p) >= 10; }))
        << d.text;
  };
  const char* focal = "800";
  // At this focal length the plug-in's eye is the view's own (no two presses told it another).
  const char* exact = "997.6312";
  const DragCase cases[] = {
      {"door by the window tool", Read(kFixtures + "door_up_from_floor.txt"), wall, drilled},
      {"door by the window-and-door tool", door(doorEye, winDoor), wall, DoorInTheFrontFace},
      {"door by the window tool in the front view", door(kFront, window), wall, drilled},
      {"door by the window-and-door tool in the front view", door(kFront, winDoor), wall, DoorInTheFrontFace},
      {"rectangle dragged above the horizon", Read(kFixtures + "rectangle_past_horizon.txt"), "",
       nothingBehindTheEye},
      {"rectangle dragged on the ground, then above the horizon", Rectangle(focal, {"1 1 0", "1 2 0"}),
       Rectangle(focal, {"1 1 0"}), sameAs},
      {"rectangle dragged on the ground, then a hair below the horizon",
       Rectangle(exact, {"1 1 0", "1 1.4995 0"}), Rectangle(exact, {"1 1 0"}), sameAs},
      {"rectangle pressed above the horizon",
       "layers 1 fg 1\ncommand MENU_KELBO2018_UCSauto\nview perspective 0 1.5 10 0 1.5 0 800\n"
       "tool MENU_KELBO2018_RectangleTool\ndown 0 2 0\ndrag 1 1 0\nup 1 1 0\nend keep\n",
       "", [](const Dump& d, const Dump&) { EXPECT_TRUE(d.polys.empty()) << d.text; }},
  };
  std::vector<std::string> scripts;
  for (const DragCase& c : cases) scripts.insert(scripts.end(), {c.script, c.reference});
  const std::vector<Dump> dumps = RunScripts(scripts);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    cases[k].check(dumps[2 * k], dumps[2 * k + 1]);
  }
}

}  // namespace
#endif

}  // namespace eye_pick_test
