/*
 * Exercises a doubly linked ring whose nodes own their neighbours through shared_ptr, covering
 * insertion, deletion and release. Because both links of a node are strong references, a closed
 * ring keeps itself alive after the last outside pointer is gone. The tests therefore open their
 * rings before they end, mostly through BreakRing, while WalkNext turns a ring into a vector that
 * can be compared with the expected order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/circular_list.h"
#include "scripted_prompter.h"

namespace {

using Node = std::shared_ptr<循环链表节点>;

std::vector<循环链表节点*> WalkNext(const Node& start) {
  std::vector<循环链表节点*> order;
  循环链表节点* n = start.get();
  do {
    order.push_back(n);
    // The cap of 100 ends the walk when damaged links loop without coming back to start, so the
    // comparison fails instead of hanging.
    n = n->下节点.get();
  } while (n != start.get() && order.size() < 100);
  return order;
}

// Collects strong pointers to the whole ring before cutting the first link, because 消除 on a node
// would otherwise lose the way to the next. A null link also ends the walk.
void BreakRing(const Node& start) {
  std::vector<Node> nodes;
  Node n = start;
  do {
    nodes.push_back(n);
    n = n->下节点;
  } while (n && n != start);
  for (auto& m : nodes) m->消除();
}

TEST(CircularList, NewNodeIsARingOfOne) {
  Node a = 循环链表节点::新建();
  EXPECT_EQ(a->上节点, a);
  EXPECT_EQ(a->下节点, a);
  a->消除();
}

TEST(CircularList, InsertAfterTheOnlyNode) {
  Node a = 循环链表节点::新建();
  a->时间 = 480;
  a->插入为下一节点();
  Node n = a->下节点;
  ASSERT_NE(n, a);
  EXPECT_EQ(n->下节点, a);
  EXPECT_EQ(a->上节点, n);
  EXPECT_EQ(n->上节点, a);
  // The new node's values are all 0.
  EXPECT_EQ(n->类别 + n->指令 + n->音高 + n->延长 + n->力度 + n->标志 + n->组合 + n->后小节线, 0);
  EXPECT_EQ(n->时间, 0);
  BreakRing(a);
}

TEST(CircularList, InsertingTwiceAfterAWalksANewestFirst) {
  Node a = 循环链表节点::新建();
  a->插入为下一节点();
  Node n1 = a->下节点;
  a->插入为下一节点();
  Node n2 = a->下节点;
  EXPECT_EQ(WalkNext(a), (std::vector<循环链表节点*>{a.get(), n2.get(), n1.get()}));
  // Every node's next node points back to it.
  for (const Node& n : {a, n1, n2}) EXPECT_EQ(n->下节点->上节点, n);
  BreakRing(a);
}

TEST(CircularList, DeletingTheOnlyNodeWarnsAndKeepsIt) {
  Boxes().shown.clear();
  Node a = 循环链表节点::新建();
  a->删除本节点();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "只剩这一个节点了，只能留下了");
  EXPECT_EQ(Boxes().shown[0].style, kOkOnly);
  EXPECT_EQ(a->上节点, a);
  EXPECT_EQ(a->下节点, a);
  a->消除();
}

TEST(CircularList, DeletingTheMiddleNodeOfThree) {
  Node a = 循环链表节点::新建();
  a->插入为下一节点();
  Node c = a->下节点;
  a->插入为下一节点();
  Node b = a->下节点;  // ring A, B, C
  b->删除本节点();
  EXPECT_EQ(WalkNext(a), (std::vector<循环链表节点*>{a.get(), c.get()}));
  EXPECT_EQ(a->上节点, c);
  EXPECT_EQ(c->下节点, a);
  // B keeps its links into the old ring.
  EXPECT_EQ(b->上节点, a);
  EXPECT_EQ(b->下节点, c);
  // BreakRing(a) reaches just a and c, so the detached b has its own links cleared separately.
  b->消除();
  BreakRing(a);
}

TEST(CircularList, RingIsReleasedOnceEveryLinkIsBroken) {
  std::weak_ptr<循环链表节点> first, second;
  {
    Node a = 循环链表节点::新建();
    a->插入为下一节点();
    a->插入为下一节点();
    first = a;
    second = a->下节点;
    BreakRing(a);
  }
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
}

TEST(CircularList, LongChainHeldFromOneEndIsReleased) {
  std::weak_ptr<循环链表节点> probe;
  {
    Node a = 循环链表节点::新建();
    // With this many nodes, a release that nests one destructor call per node could exhaust the
    // stack.
    for (int i = 0; i < 200000; ++i) a->插入为下一节点();
    probe = a->下节点;
    // Leave only the forward links, and open the ring behind A: every node is
    // then held by the one before it alone.
    for (Node n = a->下节点; n != a; n = n->下节点) n->上节点.reset();
    Node last = a->上节点;
    a->上节点.reset();
    last->下节点.reset();
  }
  EXPECT_TRUE(probe.expired());
}

}  // namespace
