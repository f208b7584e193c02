// The enumeration cells that select the primitive generators' forms: made by the class table,
// keyed by the CRC of their names, streamed as 4 raw bytes.
#include <gtest/gtest.h>

#include <memory>

#include "cells/Cell.h"
#include "cells/Crc64.h"
#include "cells/Tag.h"
#include "document/BoxPrim.h"
#include "document/CylPrim.h"
#include "document/PipePrim.h"
#include "document/TCirMode.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"

namespace prim_enums_test {

TEST(PrimEnums, MadeByKeyWithTheirCounts) {
  // The tables must stand before a cell can be made by key, and they are shut down again after the
  // last row.
  StartupProgramTables();
  struct Row {
    const char* name;
    unsigned long long key;
    int count;
  };
  for (Row r : {Row{"ec_BoxPrim", ec_BoxPrim::SKEY, 4}, Row{"ec_CylPrim", ec_CylPrim::SKEY, 3},
                Row{"ec_PipePrim", ec_PipePrim::SKEY, 3}, Row{"ec_PipeShape", ec_PipeShape::SKEY, 2},
                Row{"ec_TCirMode", ec_TCirMode::SKEY, 4}}) {
    // Recomputing the key from the name catches a class whose name and stored key have drifted
    // apart.
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_STREQ(c->CellName(), r.name);
    auto& e = static_cast<EnumICell&>(*c);
    EXPECT_EQ(e.Count(), r.count) << r.name;
    EXPECT_EQ(e.Int(), -1) << "no choice when made by key";

    // ec_PipeShape has two values, 0 and 1, yet its 2 comes back as well: the stream carries the
    // raw number without checking it against the count.
    e.IntM() = 2;
    MemBlock m(3);
    MemBlockWriter w(m);
    ASSERT_TRUE(c->Export(w));
    // A cell made by key starts at -1, so the 2 read below can come from nowhere but the stream.
    std::unique_ptr<Cell> back(Cell::CreateByKey(r.key));
    MemBlockReader rd(m);
    ASSERT_TRUE(back->Import(rd, CELL_DATA_VERSION)) << r.name;
    EXPECT_EQ(static_cast<EnumICell&>(*back).Int(), 2);
    EXPECT_FALSE(back->Import(rd, CELL_DATA_VERSION)) << "nothing left: a short import fails";
  }
  ShutdownCellTables();
}

}  // namespace prim_enums_test
