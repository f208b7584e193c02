// The "Divide" server in the top view: equal-length pieces of a selected line, surfaces left as
// they are, the count never below 2 from the panel and a count below 2 from the file.
#include "tools/edit/DivideTool.h"

#include <gtest/gtest.h>

#include "tests/tools/edit/EditToolFixture.h"

namespace divide_tool_test {

namespace {

using namespace edit_tool_fixture;
constexpr const char* kServer = "MENU_KELBO2018_CurDivide";

class DivideServer : public EditServer {
 protected:
  void SetUp() override {
    EditServer::SetUp();
    Curs c;
    c.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 1);
    PutCurs(c);
    AddFace({V3(0, 0, 5), V3(1, 0, 5), V3(1, 0, 6), V3(0, 0, 6)});
  }
  void TearDown() override {
    options.object->i1312 = 2;
    EditServer::TearDown();
  }
  // Curve lengths after an activation that ends keeping its build.
  std::vector<double> Lengths() {
    Curs back;
    ReadCurs(back);
    std::vector<double> r;
    for (int i = 0; i < back.curves.count; ++i) {
      Curs one;
      one.AddCurEx(*one.points, back.C(i), 1);
      r.push_back(doctest::CursLength(one));
    }
    return r;
  }
};

TEST_F(DivideServer, EachSegmentBecomesCountCurvesOfEqualLength) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.funcs.down, nullptr);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(0x8000, 4);
    t.End(1);
  }
  const std::vector<double> l = Lengths();
  ASSERT_EQ(l.size(), 4u);
  for (double x : l) EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_EQ(Count(HS_FACE), 1u);
}

TEST_F(DivideServer, CountsBelowTwoTypedStoreTwo) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  for (int v : {1, 0, -5}) {
    EXPECT_EQ(p->SetInt(0x8000, v), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(0x8000), 2) << v;
  }
}

TEST_F(DivideServer, ACountBelowTwoFromTheFileChangesNothing) {
  {
    memhost::ToolSession t(host, module, kServer);
    // As a damaged options file leaves it, then a build.
    options.object->i1312 = 0;
    static_cast<LwToolData*>(t.record.instance)->test = 1;
    t.Pump();
    t.End(1);
  }
  const std::vector<double> l = Lengths();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0], 4, 1e-12);
}

}  // namespace

}  // namespace divide_tool_test
