#include "cells/Synapser.h"

#include <gtest/gtest.h>

#include "cells/HCell.h"

namespace synapser_test {

namespace {

// A node that counts messages and may answer with a reply node.
struct Listener : HCell {
  int heard = 0;
  HCell* reply = nullptr;
  SSlave<Cell> Processing(const Cell&) override {
    ++heard;
    SSlave<Cell> r;
    if (reply) r = static_cast<const Cell*>(reply);
    return r;
  }
};

void Connect(Synapser& s, Cell* c) {
  auto* ref = new SSlave<Cell>();
  *ref = static_cast<const Cell*>(c);
  s.connections.AddOwned(ref, 1);
}

SSlave<Cell> Ref(Cell* c) {
  SSlave<Cell> r;
  r = static_cast<const Cell*>(c);
  return r;
}

}  // namespace

TEST(Synapser, WalkDropsGoneCellsAndAnswersTheLastReply) {
  Synapser s;
  auto* gone = new Listener();
  Listener a, b;
  HCell ra, rb;
  a.reply = &ra;
  b.reply = &rb;
  Connect(s, gone);
  Connect(s, &a);
  Connect(s, &b);
  delete gone;
  Cell message;
  SSlave<Cell> answer = s.ProcessingConnectedCells(message);
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 1);
  EXPECT_EQ(answer.Obj(), &ra);  // b was walked first, from the slot of the gone cell
  ASSERT_EQ(s.connections.count, 2);
  EXPECT_EQ(s.connections.items[0]->Obj(), &b);  // the former last entry moved first
  EXPECT_EQ(s.connections.items[1]->Obj(), &a);

  a.reply = nullptr;  // an empty reply keeps the earlier answer
  EXPECT_EQ(s.ProcessingConnectedCells(message).Obj(), &rb);
}

TEST(Synapser, FindAndDeleteFast) {
  Synapser s;
  Listener a, b, c;
  Connect(s, &a);
  Connect(s, &b);
  Connect(s, &a);
  Connect(s, &c);
  SSlave<Cell> ra = Ref(&a), rx = Ref(nullptr);
  EXPECT_TRUE(s.Find(ra));
  EXPECT_FALSE(s.Find(rx));
  Listener stranger;
  SSlave<Cell> rs = Ref(&stranger);
  EXPECT_EQ(s.DeleteFast(rs), 4);
  EXPECT_EQ(s.DeleteFast(ra), 3);  // only the first of the two entries goes
  EXPECT_TRUE(s.Find(ra));
  EXPECT_EQ(s.connections.items[0]->Obj(), &c);
  {
    Listener brief;
    Connect(s, &brief);
  }
  EXPECT_TRUE(s.Find(rx));  // an empty reference matches the entry whose cell is gone
}

}  // namespace synapser_test
