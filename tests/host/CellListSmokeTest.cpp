// The cell list built over every registered class with the module started: each factory makes
// its cell, and each cell is read and released, under the sanitizers.
#include <gtest/gtest.h>

#include "cells/Cell.h"
#include "memhost/Module.h"
#include "ui/UiMasterCell.h"
#include "ui/UiScrollView.h"

namespace cell_list_smoke_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

TEST(CellListSmoke, EveryClassGetsABundleOrNone) {
  void* token = _mod_descrip.startup();
  {
    UiBox box;
    UiBox_Generate_CellsList_Msg msg;
    box.Processing(msg);
    ASSERT_EQ(box.children.count, 3);
    HCell* view = box.children.items[2]->children.items[0]->children.items[1];
    ASSERT_EQ(view->CellSKey(), UiScrollView::SKEY);
    EXPECT_GT(view->children.items[0]->children.count, 100);
    box.Refresh();
  }
  _mod_descrip.shutdown(token);
}

}  // namespace cell_list_smoke_test
