/*
 * Checks isPrimaryLyrOnlySelcted_LEGACY against an in-memory host reached through globalm: one
 * foreground layer gives 1, two give 0, and the old globalm is put back before the failure check.
 */
#include "tools/measure/caphole/LegacyForeground.h"

#include <gtest/gtest.h>

#include "host/LwGlobal.h"
#include "memhost/Host.h"

namespace legacy_foreground_test {

TEST(LegacyForeground, OneForegroundLayer) {
  memhost::Host host;
  LwGlobalFunc old = globalm;
  globalm = &memhost::Host::Global;
  host.SetLayers(3, {2});
  EXPECT_EQ(isPrimaryLyrOnlySelcted_LEGACY(), 1);
  host.SetLayers(3, {1, 3});
  EXPECT_EQ(isPrimaryLyrOnlySelcted_LEGACY(), 0);
  globalm = old;
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace legacy_foreground_test
