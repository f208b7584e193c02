#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"

namespace tree_stream_test {

using namespace celltest;

namespace {

class TreeStream : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

// An IntCell that remembers the version its record gave it.
struct VersionProbe : IntCell {
  double seen = -1;
  bool Import(MemBlockReader& r, double version) override {
    seen = version;
    return IntCell::Import(r, version);
  }
};

ByteImage IntPayload(int32_t v) { return ByteImage().I32(v); }

// A plain node with int tags of the given names.
std::unique_ptr<HCell> IntNode(std::initializer_list<const char*> names) {
  auto n = std::make_unique<HCell>();
  for (const char* name : names) n->AddTag(name, new IntCell());
  return n;
}

int IntOf(HCell& n, int i) { return static_cast<IntCell*>(n.TagAt(i)->value.object)->value; }

bool ImportBytes(HCell& n, const std::vector<uint8_t>& bytes, double version, unsigned long long blockSize = 7) {
  MemBlock m(blockSize);
  Fill(m, bytes);
  MemBlockReader r(m);
  return n.Import(r, version);
}

}  // namespace

TEST_F(TreeStream, GoldenRecordsOfValueCells) {
  struct Row {
    const char* what;
    Cell* value;
    ByteImage payload;
    uint64_t size;
  };
  auto* i = new IntCell();
  i->Ini(0x01020304);
  auto* d = new DblCell();
  d->Ini(-2.5);
  auto* s = new StringCell();
  s->Ini(DynamicString<char>("abc"));
  for (Row row : {Row{"int", i, ByteImage().I32(0x01020304), 31}, Row{"dbl", d, ByteImage().F64(-2.5), 35},
                  Row{"str", s, ByteImage().Str("abc"), 37}}) {
    HCell n;
    n.AddTag("v", row.value);
    MemBlock m(5);
    MemBlockWriter w(m);
    ASSERT_TRUE(n.Export(w));
    ByteImage want;
    want.I32(1).Record("v", row.value->CellSKey(), row.payload);
    EXPECT_EQ(Bytes(m), want.b) << row.what;
    uint64_t size = 0;
    std::memcpy(&size, want.b.data() + 4 + 4 + 2 + 8, 8);
    EXPECT_EQ(size, row.size) << row.what;

    HCell back;
    back.AddTag("v", Cell::CreateByKey(row.value->CellSKey()));
    EXPECT_TRUE(ImportBytes(back, want.b, CELL_DATA_VERSION));
    EXPECT_TRUE(Eq(back, n)) << row.what;
  }
}

TEST_F(TreeStream, NamesAreSignExtendedUnitsAndOnlyTagsAreCounted) {
  HCell n;
  n.AddTag("\xE9t", new IntCell());
  n.tags.AddOwned(new BTag(n, DynamicString<char>("plain")), 1);
  n.AddTag("", new IntCell());
  MemBlock m(64);
  MemBlockWriter w(m);
  ASSERT_TRUE(n.Export(w));
  ByteImage want;
  want.I32(2).Record("\xE9t", IntCell::SKEY, IntPayload(0)).Record("", IntCell::SKEY, IntPayload(0));
  auto got = Bytes(m);
  EXPECT_EQ(got, want.b);
  EXPECT_EQ(got[8], 0xE9);  // the unit 0xFFE9
  EXPECT_EQ(got[9], 0xFF);

  HCell back;
  back.AddTag("\xE9t", new IntCell());
  back.tags.AddOwned(new BTag(back, DynamicString<char>("plain")), 1);
  back.AddTag("", new IntCell());
  EXPECT_TRUE(ImportBytes(back, got, CELL_DATA_VERSION));
}

TEST_F(TreeStream, NestedNodesRoundTrip) {
  TestNode n;
  n.Val<IntCell>(0).Ini(-3);
  n.Val<StringCell>(2).Ini(DynamicString<char>("outer"));
  auto* inner = new TestNode();
  inner->Val<DblCell>(1).Ini(0.125);
  n.AddTag("Inner", inner);
  MemBlock m(3);
  MemBlockWriter w(m);
  ASSERT_TRUE(n.Export(w));

  TestNode back;
  back.AddTag("Inner", new TestNode());
  back.Refresh();
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_TRUE(Eq(back, n));
  EXPECT_EQ(r.CalcRemaining(), 0u);
  EXPECT_TRUE(back.IsDirty());
  EXPECT_TRUE(back.T(0).IsDirty());
}

TEST_F(TreeStream, CurrentDataMatchesByPosition) {
  // The second record is named wrongly: it is skipped by its size, the third still read.
  ByteImage data;
  data.I32(3)
      .Record("A", IntCell::SKEY, IntPayload(1))
      .Record("X", IntCell::SKEY, IntPayload(2))
      .Record("C", IntCell::SKEY, IntPayload(3));
  auto n = IntNode({"A", "B", "C"});
  EXPECT_TRUE(ImportBytes(*n, data.b, CELL_DATA_VERSION));
  EXPECT_EQ(IntOf(*n, 0), 1);
  EXPECT_EQ(IntOf(*n, 1), 0);
  EXPECT_EQ(IntOf(*n, 2), 3);

  // A record of the right name but another value class is skipped too.
  ByteImage other;
  other.I32(1).Record("A", DblCell::SKEY, ByteImage().F64(1.0));
  auto one = IntNode({"A"});
  EXPECT_TRUE(ImportBytes(*one, other.b, CELL_DATA_VERSION));
  EXPECT_EQ(IntOf(*one, 0), 0);

  // Current data must carry exactly the node's tags; records out of order are not searched.
  auto two = IntNode({"A", "B"});
  ByteImage fewer;
  fewer.I32(1).Record("A", IntCell::SKEY, IntPayload(5));
  EXPECT_FALSE(ImportBytes(*two, fewer.b, CELL_DATA_VERSION));
  ByteImage swapped;
  swapped.I32(2).Record("B", IntCell::SKEY, IntPayload(5)).Record("A", IntCell::SKEY, IntPayload(6));
  EXPECT_TRUE(ImportBytes(*two, swapped.b, CELL_DATA_VERSION));
  EXPECT_EQ(IntOf(*two, 0), 0);
  EXPECT_EQ(IntOf(*two, 1), 0);
}

TEST_F(TreeStream, OlderDataMatchesByNameAndKey) {
  ByteImage data;
  data.I32(3)
      .Record("B", IntCell::SKEY, IntPayload(2), "5.300000")
      .Record("Z", IntCell::SKEY, IntPayload(9), "5.300000")
      .Record("A", IntCell::SKEY, IntPayload(1), "5.300000");
  auto n = IntNode({"A", "B", "C"});
  EXPECT_TRUE(ImportBytes(*n, data.b, 5.3));
  EXPECT_EQ(IntOf(*n, 0), 1);
  EXPECT_EQ(IntOf(*n, 1), 2);
  EXPECT_EQ(IntOf(*n, 2), 0);
}

// Records in the order of the tags, as files hold them: a name two tags share always reaches the
// first of them, also when the record follows the one that filled that first tag.
TEST_F(TreeStream, OlderDataInTagOrderGoesToTheFirstTagOfItsName) {
  ByteImage data;
  data.I32(4)
      .Record("A", IntCell::SKEY, IntPayload(1), "5.300000")
      .Record("A", IntCell::SKEY, IntPayload(2), "5.300000")
      .Record("B", IntCell::SKEY, IntPayload(3), "5.300000")
      .Record("C", IntCell::SKEY, IntPayload(4), "5.300000");
  auto shared = IntNode({"A", "A", "B", "C"});
  EXPECT_TRUE(ImportBytes(*shared, data.b, 5.3));
  EXPECT_EQ(IntOf(*shared, 0), 2);
  EXPECT_EQ(IntOf(*shared, 1), 0);
  EXPECT_EQ(IntOf(*shared, 2), 3);
  EXPECT_EQ(IntOf(*shared, 3), 4);
  auto distinct = IntNode({"A", "B", "C"});
  EXPECT_TRUE(ImportBytes(*distinct, data.b, 5.3));
  EXPECT_EQ(IntOf(*distinct, 0), 2);
  EXPECT_EQ(IntOf(*distinct, 1), 3);
  EXPECT_EQ(IntOf(*distinct, 2), 4);
}

TEST_F(TreeStream, RecordVersionTextReachesTheValue) {
  struct Row {
    const char* text;
    double want;
  };
  for (Row row : {Row{"2018.310000", 2018.31}, Row{"", 5.2036}, Row{"0.0000", 5.2036}, Row{"5.7", 5.7},
                  Row{"abc", 0.0}}) {
    HCell n;
    auto* probe = new VersionProbe();
    n.AddTag("p", probe);
    ByteImage data;
    data.I32(1).Record("p", IntCell::SKEY, IntPayload(4), row.text);
    EXPECT_TRUE(ImportBytes(n, data.b, 5.0)) << row.text;
    EXPECT_EQ(probe->seen, row.want) << row.text;
    EXPECT_EQ(probe->value, 4);
  }
}

TEST_F(TreeStream, NewerDataIsRefusedBeforeTheCount) {
  auto n = IntNode({"A"});
  MemBlock m(16);
  Fill(m, ByteImage().I32(1).Record("A", IntCell::SKEY, IntPayload(1)).b);
  MemBlockReader r(m);
  EXPECT_FALSE(n->Import(r, 2018.32));
  EXPECT_EQ(r.CalcPos(), 0u);
  EXPECT_FALSE(ImportBytes(*n, ByteImage().I32(-1).b, CELL_DATA_VERSION));
  EXPECT_FALSE(ImportBytes(*n, ByteImage().I32(-1).b, 5.0));
}

TEST_F(TreeStream, TruncatedStreamsFail) {
  auto full = ByteImage().I32(1).Record("A", IntCell::SKEY, IntPayload(7)).b;
  for (size_t cut = 0; cut < full.size(); ++cut) {
    std::vector<uint8_t> part(full.begin(), full.begin() + cut);
    for (double version : {CELL_DATA_VERSION, 5.0}) {
      auto n = IntNode({"A"});
      bool ok = ImportBytes(*n, part, version);
      // Older data may skip a record it cannot read; it never reads a value from a short record.
      if (version == CELL_DATA_VERSION) {
        EXPECT_FALSE(ok) << "cut at " << cut;
      }
      EXPECT_EQ(IntOf(*n, 0), 0) << "cut at " << cut;
    }
  }
}

// The size field is not trusted: a size too small for the envelope, one reaching past the stream
// (or wrapping 64 bits) and one that cannot hold the record's own version text all fail.
TEST_F(TreeStream, HostileSizesFailTheImport) {
  auto record = [](uint64_t size, const std::string& version) {
    ByteImage b;
    b.I32(2).Str("A").U64(IntCell::SKEY).U64(size).Str(version).I32(7).U8(0);
    b.Record("B", IntCell::SKEY, IntPayload(8));
    return b.b;
  };
  const uint64_t honest = 4 + 22 + 4 + 1;
  for (double version : {CELL_DATA_VERSION, 5.0}) {
    for (uint64_t size : {uint64_t(0), uint64_t(4), uint64_t(10), uint64_t(30), uint64_t(1) << 40,
                          std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 20}) {
      auto n = IntNode({"A", "B"});
      EXPECT_FALSE(ImportBytes(*n, record(size, "2018.310000"), version)) << size << " v " << version;
      EXPECT_EQ(IntOf(*n, 1), 0);
    }
    auto n = IntNode({"A", "B"});
    EXPECT_TRUE(ImportBytes(*n, record(honest, "2018.310000"), version));
    EXPECT_EQ(IntOf(*n, 0), 7);
    EXPECT_EQ(IntOf(*n, 1), 8);
  }
  // An empty version text needs only 9 bytes of envelope.
  auto n = IntNode({"A", "B"});
  EXPECT_TRUE(ImportBytes(*n, record(9, ""), 5.0));
  EXPECT_EQ(IntOf(*n, 1), 8);
}

// A record whose data cannot be read is skipped in older data, and fails current data.
TEST_F(TreeStream, UnreadableRecordData) {
  ByteImage data;
  // A string record whose count claims more characters than its record holds.
  ByteImage bad;
  bad.Str("S").U64(StringCell::SKEY).U64(4 + 22 + 4 + 2 + 1).Str("2018.310000").I32(5).Raw("\x61\x00", 2).U8(0);
  data.I32(2);
  data.Raw(bad.b.data(), bad.b.size());
  data.Record("A", IntCell::SKEY, IntPayload(3));
  for (double version : {5.0, CELL_DATA_VERSION}) {
    HCell n;
    n.AddTag("S", new StringCell());
    n.AddTag("A", new IntCell());
    bool ok = ImportBytes(n, data.b, version);
    if (version == CELL_DATA_VERSION) {
      EXPECT_FALSE(ok);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(IntOf(n, 1), 3);
    }
  }
}

}  // namespace tree_stream_test
