#include <sorn/avl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/live_instances.h"

namespace {

// Exposes the root so the tests can check the shape the rebalancing leaves.
template <class K, class D>
struct Tree : Sorn::avl<K, D> {
  using Sorn::avl<K, D>::root;
};

template <class Node>
std::string Shape(const Node* n) {
  if (!n) return "-";
  std::string s = std::to_string(n->key);
  if (n->link[0] || n->link[1]) s += "(" + Shape(n->link[0]) + "," + Shape(n->link[1]) + ")";
  return s;
}

// Checks order, balance and stored heights of a subtree; returns its height.
template <class Node>
int CheckSubtree(const Node* n, const Node* low, const Node* high, unsigned& nodes) {
  if (!n) return -1;
  ++nodes;
  if (low) {
    EXPECT_LT(low->key, n->key);
  }
  if (high) {
    EXPECT_LT(n->key, high->key);
  }
  const int l = CheckSubtree(n->link[0], low, n, nodes);
  const int r = CheckSubtree(n->link[1], n, high, nodes);
  EXPECT_LE(l - r, 1) << "at key " << n->key;
  EXPECT_LE(r - l, 1) << "at key " << n->key;
  const int h = (l > r ? l : r) + 1;
  EXPECT_EQ(h, n->height) << "at key " << n->key;
  return h;
}

template <class K, class D>
void CheckTree(const Tree<K, D>& t) {
  unsigned nodes = 0;
  CheckSubtree<typename Tree<K, D>::node_t>(t.root, nullptr, nullptr, nodes);
  EXPECT_EQ(nodes, t.size());
}

// A key and a data type that count their live instances, so a leaked or doubly destroyed node
// shows. The key offers nothing but copy construction and operator<.
struct LiveKey {
  static int live;
  int v;
  explicit LiveKey(int x) : v(x) { ++live; }
  LiveKey(const LiveKey& o) : v(o.v) { ++live; }
  LiveKey& operator=(const LiveKey&) = delete;
  ~LiveKey() { --live; }
  bool operator<(const LiveKey& o) const { return v < o.v; }
};
int LiveKey::live = 0;

using LiveData = TestSupport::Live;

std::vector<int> Ascending(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

std::vector<int> Descending(int n) {
  std::vector<int> v;
  for (int i = n; i >= 1; --i) v.push_back(i);
  return v;
}

// A fixed pseudo-random permutation of 1..n (with repeats of earlier keys mixed in).
std::vector<int> Shuffled(int n) {
  std::vector<int> v = Ascending(n);
  std::uint32_t x = 12345;
  for (int i = n - 1; i > 0; --i) {
    x = x * 1103515245u + 12345u;
    std::swap(v[i], v[(x >> 8) % static_cast<std::uint32_t>(i + 1)]);
  }
  for (int i = 0; i < n; i += 7) v.push_back(v[i]);
  return v;
}

// Zig-zag: 1, n, 2, n-1, ... exercises double rotations on both sides.
std::vector<int> ZigZag(int n) {
  std::vector<int> v;
  for (int lo = 1, hi = n; lo <= hi; ++lo, --hi) {
    v.push_back(lo);
    if (lo != hi) v.push_back(hi);
  }
  return v;
}

TEST(AvlInsert, RotationsLeaveTheExpectedShape) {
  struct Case {
    std::vector<int> keys;
    const char* shape;
  } const cases[] = {
      {{1, 2, 3}, "2(1,3)"},                       // single rotation, right child rises
      {{3, 2, 1}, "2(1,3)"},                       // single rotation, left child rises
      {{3, 1, 2}, "2(1,3)"},                       // double rotation
      {{1, 3, 2}, "2(1,3)"},                       // double rotation, mirrored
      {{1, 2, 3, 4, 5, 6, 7}, "4(2(1,3),6(5,7))"},  // a perfect tree of height 2
      {{5, 3, 8, 2, 4, 1}, "3(2(1,-),5(4,8))"},    // the rotation above the inserted leaf's parent
      {{4, 2, 6, 1, 3, 5, 7, 3, 4}, "4(2(1,3),6(5,7))"},  // repeated keys change nothing
  };
  for (const Case& c : cases) {
    Tree<int, int> t;
    for (int k : c.keys) {
      bool created;
      t.lookup_create(k, created);
    }
    EXPECT_EQ(c.shape, Shape(t.root));
    CheckTree(t);
  }
}

TEST(AvlInsert, StaysOrderedAndBalancedWhateverTheOrder) {
  const std::vector<int> orders[] = {Ascending(4096), Descending(4096), Shuffled(3000),
                                     ZigZag(2001)};
  for (const std::vector<int>& keys : orders) {
    Tree<int, int> t;
    std::vector<bool> seen(keys.size() + 2, false);
    unsigned expected = 0;
    for (int k : keys) {
      bool created;
      typename Tree<int, int>::node_t* n = t.lookup_create(k, created);
      ASSERT_NE(nullptr, n);
      EXPECT_EQ(k, n->key);
      EXPECT_EQ(!seen[k], created) << "key " << k;
      if (!seen[k]) {
        EXPECT_EQ(0, n->data);  // value-initialised
        n->data = k * 10;
        ++expected;
      }
      seen[k] = true;
      EXPECT_EQ(expected, t.size());
    }
    CheckTree(t);
    for (int k : keys) {
      const auto* n = t.lookup(k);
      ASSERT_NE(nullptr, n);
      EXPECT_EQ(k * 10, n->data);
    }
    EXPECT_EQ(nullptr, t.lookup(0));
    EXPECT_EQ(nullptr, t.lookup(static_cast<int>(keys.size()) + 1));
    // An existing key is returned as it is: no new node, data untouched.
    bool created = true;
    EXPECT_EQ(t.lookup(1), t.lookup_create(1, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(expected, t.size());
  }
}

TEST(AvlIterator, VisitsKeysInAscendingOrder) {
  const std::vector<int> orders[] = {{}, {42}, Descending(100), Shuffled(500), ZigZag(64)};
  for (const std::vector<int>& keys : orders) {
    Tree<int, int> t;
    for (int k : keys) {
      bool created;
      t.lookup_create(k, created);
    }
    Sorn::avl<int, int>::iterator it(t);
    std::vector<int> visited;
    for (bool ok = it.first(); ok; ok = it.next()) {
      EXPECT_TRUE(static_cast<bool>(it));
      visited.push_back(it.elem()->key);
    }
    EXPECT_EQ(t.size(), visited.size());
    for (size_t i = 1; i < visited.size(); ++i) EXPECT_LT(visited[i - 1], visited[i]);
    // Past the end it stays at the end.
    EXPECT_FALSE(it);
    EXPECT_EQ(nullptr, it.elem());
    EXPECT_FALSE(it.next());
    EXPECT_FALSE(it.next());
    // first() starts over.
    EXPECT_EQ(!keys.empty(), it.first());
    if (!keys.empty()) {
      EXPECT_EQ(visited.front(), it.elem()->key);
    }
  }
}

// The stack steps of the iterator: what first leaves on the stack, a walk started from any node
// pushed, goleft from the current node, and a full stack.
TEST(AvlIterator, StackStepsWalkFromAnyNode) {
  Tree<int, int> t;  // 1 to 7: 4 at the root, 2 (1, 3) and 6 (5, 7) below it
  for (int k : Ascending(7)) {
    bool created;
    t.lookup_create(k, created);
  }
  ASSERT_EQ("4(2(1,3),6(5,7))", Shape(t.root));
  using Iterator = Sorn::avl<int, int>::iterator;
  auto walk = [](Iterator& it) {
    std::vector<int> keys;
    while (it.next()) keys.push_back(it.elem()->key);
    return keys;
  };
  Iterator it(t);
  // first stands on 1 with its ancestors still to visit, innermost on top.
  ASSERT_TRUE(it.first());
  EXPECT_EQ(1, it.elem()->key);
  EXPECT_EQ(2, it.pop()->key);
  EXPECT_EQ(4, it.pop()->key);
  EXPECT_EQ(nullptr, it.pop());
  // A node pushed comes next, then its right subtree, then what was pushed before it.
  it.reset();
  EXPECT_TRUE(it.push(t.root));
  EXPECT_TRUE(it.push(t.root->link[0]->link[0]));
  EXPECT_EQ((std::vector<int>{1, 4, 5, 6, 7}), walk(it));
  // goleft from the current node walks from the smallest key below it.
  it.reset();
  it.push(t.root->link[1]);
  ASSERT_TRUE(it.next());
  EXPECT_EQ(6, it.elem()->key);
  it.goleft();
  EXPECT_EQ(nullptr, it.elem());
  EXPECT_EQ((std::vector<int>{5, 6, 7}), walk(it));
  // A full stack refuses a push and keeps what it holds.
  it.reset();
  for (unsigned i = 0; i < Tree<int, int>::MAX_DEPTH; ++i) EXPECT_TRUE(it.push(t.root));
  EXPECT_FALSE(it.push(t.root->link[0]));
  for (unsigned i = 0; i < Tree<int, int>::MAX_DEPTH; ++i) EXPECT_EQ(t.root, it.pop());
  EXPECT_EQ(nullptr, it.pop());
}

TEST(AvlClear, DestroysEveryKeyAndDataAndLeavesATreeToReuse) {
  {
    Sorn::avl<LiveKey, LiveData> t;
    for (int round = 0; round < 2; ++round) {
      for (int k : Shuffled(700)) {
        bool created;
        t.lookup_create(LiveKey(k), created);
      }
      EXPECT_EQ(700u, t.size());
      EXPECT_EQ(700, LiveKey::live);
      EXPECT_EQ(700, LiveData::live);
      t.clear();
      EXPECT_EQ(0u, t.size());
      EXPECT_EQ(nullptr, t.lookup(LiveKey(1)));
      EXPECT_EQ(0, LiveKey::live);
      EXPECT_EQ(0, LiveData::live);
    }
    bool created;
    t.lookup_create(LiveKey(5), created);
    EXPECT_TRUE(created);
    EXPECT_EQ(1u, t.size());
  }
  // The destructor frees what is left.
  EXPECT_EQ(0, LiveKey::live);
  EXPECT_EQ(0, LiveData::live);
}

TEST(AvlKeySet, VoidDataHoldsKeysOnly) {
  Tree<unsigned, void> t;
  for (unsigned k : {7u, 3u, 0xFFFFFFFFu, 0u, 3u}) {
    bool created;
    t.lookup_create(k, created);
  }
  CheckTree(t);
  EXPECT_EQ(4u, t.size());
  Sorn::avl<unsigned, void>::iterator it(t);
  std::vector<unsigned> keys;
  for (bool ok = it.first(); ok; ok = it.next()) keys.push_back(it.elem()->key);
  EXPECT_EQ((std::vector<unsigned>{0u, 3u, 7u, 0xFFFFFFFFu}), keys);
}

}  // namespace
