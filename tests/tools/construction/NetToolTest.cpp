// The chain input driven through the stand-in host's top view: chain sessions, locking,
// picking a segment, segment editing, the width and tangent handles and step snapping.
#include "tools/construction/NetTool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "NetHarness.h"
#include "tools/construction/NetPnt.h"
#include "view/CsHnd.h"

using namespace nettest;

namespace {
class NetToolTest : public NetHarness {};
}  // namespace

TEST_F(NetToolTest, TriangleDrawnWithFourPressesAutoLocks) {
  SetAutoLock(1);
  Chain({V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  ASSERT_EQ(tool->PntCount(), 3);
  EXPECT_TRUE(tool->PntHnd(0)->IsCsHnd()) << "work-plane mode makes coordinate-system handles";
  Press(V3(1, 0, 1));
  Drag(V3(0.05, 0, 0.05));
  Release();
  EXPECT_EQ(tool->PntCount(), 3);
  EXPECT_EQ(tool->Locked(), 1);
  Refresh();
  tool->Dirty();
  Refresh();
  EXPECT_TRUE(Shown(tool->butStart));
  EXPECT_TRUE(Shown(tool->butEnd));
  EXPECT_FALSE(Shown(tool->butLock)) << "auto lock keeps the lock button disabled";
  EXPECT_FALSE(Shown(tool->butTan));
}
