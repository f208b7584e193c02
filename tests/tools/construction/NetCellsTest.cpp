// The chain input's cells: the tool's tags, lookups and older streams, the chain point and the
// point list with their stream form, copies and the carrying of a point between tools.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetHarness.h"
#include "cells/ByteImage.h"
#include "cells/Crc64.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "foundation/stream/MemBlock.h"
#include "tests/cells/CellEq.h"
#include "tools/framework/ValType.h"
#include "ui/UiCells.h"
#include "view/Ucs.h"

namespace net_cells_test {

using namespace nettest;
using celltest::ByteImage;

namespace {

// Adds to the harness a writer for a stored vector, three doubles in x, y, z order, and a cell
// whose tags stand outside the tool as targets for its links.
class NetCells : public NetHarness {
 protected:
  static ByteImage Vec(const V3& v) { return ByteImage().F64(v.x).F64(v.y).F64(v.z); }
  HCell holder;
};

}  // namespace

TEST_F(NetCells, KeysTagsLookupsAndDefaults) {
  // Each key is the checksum of the class name, and stream records carry it. Renaming a class
  // therefore changes its key, and records stored under the old one no longer match.
  EXPECT_EQ(NetTool::SKEY, Crc64("NetTool"));
  EXPECT_EQ(NetPnt::SKEY, Crc64("NetPnt"));
  EXPECT_EQ(ContNetPnt::SKEY, Crc64("ContNetPnt"));
  EXPECT_EQ(ec_NetMode::SKEY, Crc64("ec_NetMode"));
  EXPECT_EQ(NetTool_Close::SKEY, Crc64("NetTool_Close"));
  EXPECT_EQ(NetTool_DeleteLast::SKEY, Crc64("NetTool_DeleteLast"));
  EXPECT_EQ(ec_NetMode().value, -1) << "fresh";
  NetTool t;
  const std::vector<std::string> names = TagNames(t);
  // 15 tags come first, then the 13 listed below, which start at index 15. Inserting one in the
  // middle shifts the indices of those after it.
  ASSERT_EQ(names.size(), 28u);
  const char* own[13] = {"Mode",   "Side",  "Width",  "Locked", "Start",       "End",     "Tangent",
                         "Dist",   "Angle", "Points", "ToolValType", "Radius", "Platform"};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(names[size_t(15 + i)], own[i]);
    EXPECT_EQ(NetTool::StatTagFind(own[i]), 15 + i);
  }
  EXPECT_EQ(NetTool::StatTagFind("Fix"), 0);
  EXPECT_EQ(NetTool::StatTagFind("Nope"), -1);
  // These three must be extended tags, the kind that can point to a tag outside the tool, as the
  // Side link does in the last test.
  for (int i : {NetTool::TAG_SIDE, NetTool::TAG_WIDTH, NetTool::TAG_PLATFORM})
    EXPECT_NE(CsTool::ExTagAt(t, i), nullptr) << i;
  EXPECT_EQ(t.Mode(), 0);
  EXPECT_EQ(t.TagAt(NetTool::TAG_START)->Int(), 1);
  EXPECT_EQ(t.TagAt(NetTool::TAG_END)->Int(), 1);
  *t.TagAt(NetTool::TAG_LOCKED)->IntM() = 1;
  *t.TagAt(NetTool::TAG_START)->IntM() = 0;
  // Gives the list a point, so that the zero count after DefaultTags shows it was emptied.
  t.Points()->MoveDirt(new NetPnt(), 1);
  t.DefaultTags();
  EXPECT_EQ(t.Locked(), 0);
  EXPECT_EQ(t.TagAt(NetTool::TAG_START)->Int(), 1);
  EXPECT_EQ(t.PntCount(), 0);
  // The tool's stream carries no links and reads back whole.
  MemBlock m(7);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(t.Export(w));
  }
  NetTool b;
  MemBlockReader r(m);
  ASSERT_TRUE(b.Import(r, CELL_DATA_VERSION));
  EXPECT_EQ(TagNames(b), names);
}

TEST_F(NetCells, OlderStreamsDropSidePointAndTheirKin) {
  // A stored point is its vector followed by a counted tag list, here the Weight alone.
  ByteImage point = Vec(V3(1, 2, 3));
  point.I32(1).Record("Weight", DblCell::SKEY, ByteImage().F64(3), "5.510300");
  ByteImage data;
  // Locked is placed last on purpose: it is read correctly only if the two dropped records before
  // it are skipped by exactly their length.
  data.I32(3)
      .Record("Side", ec_LRC::SKEY, ByteImage().I32(1), "5.510300")
      .Record("Point", NetPnt::SKEY, point, "5.510300")
      .Record("Locked", IntCell::SKEY, ByteImage().I32(1), "5.510300");
  NetTool t;
  EXPECT_TRUE(ImportAt(t, data, 5.5103));
  EXPECT_EQ(t.Locked(), 1) << "the tags after the dropped ones are read";
  EXPECT_EQ(t.PntCount(), 0);
  EXPECT_EQ(t.tags.count, 28);
  // The result is the position in the old layout, not a current tag index: Point was 4 although
  // the tool no longer has such a tag.
  EXPECT_EQ(t.LegacyTagFindByVerNameKey(5.5103, "Point", NetPnt::SKEY, 1e9), 4);
  EXPECT_EQ(t.LegacyTagFindByVerName(5.5, "SingleAll", 1e9), 5);
  EXPECT_EQ(t.LegacyTagFindByVerName(5.2, "But2d", 1e9), 0);
  // Side is a current tag too, but from 5.6 on the legacy lookup must not claim it.
  EXPECT_EQ(t.LegacyTagFindByVerName(5.6, "Side", 1e9), -1);
}

TEST_F(NetCells, PointListStreamRoundTripsAndItsPointsAreAdopted) {
  Click(V3(0, 0, 0));
  Click(V3(2, 0, -1));
  // Position and weight are set to values that no click or default would give, so the reread point
  // can have them only from the stream.
  tool->Pnt(1)->pos = V3(7, 8, 9);
  tool->Pnt(1)->SetWeightDirt(0.5);
  ContNetPnt& list = *tool->Points();
  MemBlock m(5);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(list.Export(w));
  }
  const std::vector<uint8_t> bytes = celltest::Bytes(m);
  int32_t count = 0;
  // The smallest possible size: a 4-byte count, a presence byte and three 8-byte doubles. It is
  // asserted before the copies below read from those offsets.
  ASSERT_GT(bytes.size(), 4u + 1 + 24);
  std::memcpy(&count, bytes.data(), 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bytes[4], 1) << "presence byte";
  double stored[3];
  std::memcpy(stored, bytes.data() + 5, 24);
  EXPECT_EQ(stored[0], 0);
  const std::vector<uint8_t> first = celltest::PayloadOf(*list.pnts.items[0]);
  // Offset 5 is just past the count and the first presence byte, where the first point's own
  // payload begins.
  ASSERT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.begin() + 5 + long(first.size())), first)
      << "the stored vector, then the tag stream";

  // An absent slot reads as no point.
  {
    ByteImage data;
    // Two slots are announced, the first absent and the second present. The list comes back with
    // one point, so slot numbers in the stream are not list indices.
    data.I32(2).U8(0).U8(1);
    const std::vector<uint8_t> one = celltest::PayloadOf(*list.pnts.items[1]);
    data.Raw(one.data(), one.size());
    ContNetPnt holes;
    ASSERT_TRUE(ImportAt(holes, data, CELL_DATA_VERSION));
    ASSERT_EQ(holes.pnts.count, 1);
    EXPECT_TRUE(holes.pnts.items[0]->operator==(*list.pnts.items[1]));
    ContNetPnt cut;
    // Cutting three bytes ends the data inside the last point, and the import must report that.
    data.b.resize(data.b.size() - 3);
    EXPECT_FALSE(ImportAt(cut, data, CELL_DATA_VERSION)) << "a truncated stream fails";
  }
  ContNetPnt back;
  back.pnts.AddEmptyM(1);  // deleted by the import
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_TRUE(celltest::Eq(back, list));
  ASSERT_EQ(back.pnts.count, 2);
  EXPECT_EQ(back.pnts.items[1]->pos, V3(7, 8, 9));
  EXPECT_EQ(back.pnts.items[1]->Weight(), 0.5);
  // An import into a free-standing list has no tool at hand, so owner and handle stay empty until
  // a tool adopts the points.
  EXPECT_FALSE(back.pnts.items[0]->owner.Obj());
  EXPECT_FALSE(back.pnts.items[0]->hnd.object);

  // Read into a phased tool, the points get owner and handle at its next refresh.
  Make(0);
  Click(V3(5, 0, 5));
  MemBlockReader r2(m);
  ASSERT_TRUE(tool->Points()->Import(r2, CELL_DATA_VERSION));
  // The import went straight into the list, so its tag is marked dirty for the refresh to notice
  // the new points.
  tool->TagAt(NetTool::TAG_POINTS)->Dirty();
  Refresh();
  ASSERT_EQ(tool->PntCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tool->Pnt(i)->owner.Obj(), tool.get());
    ASSERT_NE(tool->PntHnd(i), nullptr);
    bool listed = false;
    for (int k = 0; k < tool->hnds.count; ++k) listed |= tool->hnds.items[k]->Obj() == tool->PntHnd(i);
    EXPECT_TRUE(listed) << "in the tool's handle list";
  }
  V3 world;
  // The stored vector (7,8,9) is relative to the work plane, so the handle is compared with the
  // converted world position.
  tool->Pnt(1)->CalcPosWorld(world);
  ExpectNear(tool->PntHnd(1)->pos, world, "the handle at Pos");

  // A copy clones every point, without owner until its tool refreshes.
  ContNetPnt copy;
  copy.Copy(*tool->Points());
  ASSERT_EQ(copy.pnts.count, 2);
  // A different address shows that the copy has its own points, so editing one list leaves the
  // other alone.
  EXPECT_NE(copy.pnts.items[0], tool->Pnt(0));
  EXPECT_FALSE(copy.pnts.items[0]->owner.Obj());
  EXPECT_FALSE(copy.pnts.items[0]->hnd.object);
  EXPECT_TRUE(copy.IsDirty());
}

TEST_F(NetCells, PointRadiusValuesAndCarryingBetweenTools) {
  for (double r : {0.0, 2.5}) {
    // The radius is put in the tool's cell before the point is made, because the constructor takes
    // it from there.
    static_cast<DblCell*>(tool->TagAt(NetTool::TAG_RADIUS)->value.object)->value = r;
    NetPnt p(*tool, V3(1, 0, 1));
    EXPECT_EQ(p.Radius(), r);
    EXPECT_EQ(p.Weight(), 1.0);
    EXPECT_TRUE(p.hnd.object) << "made for its tool";
    ec_ValType k;
    for (int kind : {0, 1, 2}) {
      k.value = kind;
      // Kind 0 reads the weight and kind 1 the radius. Kind 2 has no value in a point, so it gives
      // 0 and is not dirty.
      EXPECT_EQ(p.GetVal(k), kind == 0 ? 1.0 : kind == 1 ? r : 0.0);
    }
    k.value = 2;
    EXPECT_FALSE(p.IsValDirty(k));
    p.TagAt(NetPnt::TAG_RADIUS)->Dirty();
    k.value = 1;
    EXPECT_TRUE(p.IsValDirty(k));
  }
  // Carried through world coordinates: from a point with a work plane into its stored vector,
  // then into a point of another tool.
  Click(V3(0, 0, 0));
  Click(V3(3, 0, -2));
  NetPnt carrier;
  // The carrier belongs to no tool and has no work plane, so what it stores is the world position
  // itself.
  carrier.Processing(*tool->Pnt(1));
  ExpectNear(carrier.pos, V3(3, 0, -2), "the stored vector in world");
  NetTool other;
  ec_NetMode m;
  m.value = 0;
  other.IniMode(m);
  Ucs& ou = *other.WorkUcs();
  // A plane with its origin at (10,0,0) and J along +Z. The world point (3,0,-2) lies at -7 along
  // I, -2 along J and 0 along K, so a vector copied without conversion would end up elsewhere.
  ou.Alloc(CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3(10, 0, 0)});
  NetPnt into;
  // The owner must be set before Processing, since its work plane decides how the carried point is
  // stored.
  into.owner = &other;
  into.Processing(carrier);
  V3 world;
  into.CalcPosWorld(world);
  ExpectNear(world, V3(3, 0, -2), "the same place in the other tool");
  EXPECT_TRUE(into.TagAt(NetPnt::TAG_POS)->IsDirty());
}

TEST_F(NetCells, LinksRelinkAndWorkPlaneShift) {
  Tag* a = holder.AddTag("A", new ec_LRC());
  Tag* b = holder.AddTag("B", new ec_LRC());
  tool->SetSide(*a);
  // The second link replaces the first: tag a keeps its connection object, but the count in it
  // must drop to 0 so that it no longer notifies the tool.
  tool->SetSide(*b);
  ASSERT_TRUE(a->connections.object);
  EXPECT_EQ(a->connections.object->connections.count, 0) << "detached from the former tag";
  EXPECT_EQ(CsTool::ExTagAt(*tool, NetTool::TAG_SIDE)->target.Obj(), b);
  Click(V3(0, 0, 0));
  tool->Pnt(0)->pos = V3(1, 1, 1);
  // Taken after pos is overwritten and before the shift, so it is the value the shift has to
  // preserve.
  const V3 pos = tool->Pnt(0)->Pos();
  // Moving the origin by (0.5,-2) subtracts that from the stored vector: 1 - 0.5 = 0.5 and 1 + 2 =
  // 3, with z unchanged.
  tool->WorkUcsOriginModif(Vec2<double>(0.5, -2));
  ExpectNear(tool->Pnt(0)->pos, V3(0.5, 3, 1), "the stored vector");
  ExpectNear(tool->Pnt(0)->Pos(), pos, "Pos is left");
  EXPECT_TRUE(tool->Pnt(0)->IsDirty());
}

}  // namespace net_cells_test
