/*
 * Exercises Sorn::Map through its public calls: lookups that insert value-initialised data, walks
 * that return keys in ascending order, clear, and shared ownership between handles. operator[] and
 * data() insert, while find and const_find only look. Every handle made by copy, assignment or a
 * record's copy points at one tree, so a change through any handle shows through all of them. The
 * TestSupport::Live counter must return to zero at the end of each scope, which catches a tree
 * that is freed twice or never freed.
 */
#include <sorn/map.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/live_instances.h"

namespace {

using TestSupport::Live;

template <class K, class D>
std::vector<K> Keys(const Sorn::Map<K, D>& m) {
  // Collects keys in the iterator's order: first() returns false at once on an empty map, and
  // next() returns false after the last entry.
  std::vector<K> keys;
  typename Sorn::Map<K, D>::iterator it(m);
  for (bool ok = it.first(); ok; ok = it.next()) keys.push_back(it.key());
  return keys;
}

TEST(MapLookup, NewMapIsEmpty) {
  Sorn::Map<unsigned, int> m;
  EXPECT_EQ(0u, m.size());
  EXPECT_EQ(nullptr, m.const_find(1));
  EXPECT_EQ(nullptr, m.find(1));
  Sorn::Map<unsigned, int>::iterator it(m);
  EXPECT_FALSE(it.first());
  EXPECT_FALSE(it);
}

struct Record {
  int a;
  const char* p;
  bool f;
  std::string s;
};

TEST(MapLookup, MissingKeyIsInsertedValueInitialised) {
  Sorn::Map<unsigned, int> ints;
  Sorn::Map<unsigned, const char*> pointers;
  Sorn::Map<unsigned, bool> flags;
  Sorn::Map<unsigned, Record> records;
  // Each missing key read through operator[] adds one entry: int 0, null pointer, false, and an
  // empty std::string for the Record's member.
  EXPECT_EQ(0, ints[7]);
  EXPECT_EQ(nullptr, pointers[7]);
  EXPECT_FALSE(flags[7]);
  const Record& r = records[7];
  EXPECT_EQ(0, r.a);
  EXPECT_EQ(nullptr, r.p);
  EXPECT_FALSE(r.f);
  EXPECT_EQ("", r.s);
  EXPECT_EQ(1u, ints.size());
  EXPECT_EQ(1u, records.size());
}

TEST(MapLookup, OnlyOperatorIndexAndDataInsert) {
  Sorn::Map<unsigned, int> m;
  m[1] = 10;
  *m.data(2) = 20;
  EXPECT_EQ(2u, m.size());
  // Existing keys give the same data; size stays.
  EXPECT_EQ(m.data(1), &m[1]);
  EXPECT_EQ(10, m[1]);
  EXPECT_EQ(20, *m.data(2));
  EXPECT_EQ(2u, m.size());
  // find and const_find never insert; find gives writable access.
  EXPECT_EQ(nullptr, m.find(3));
  EXPECT_EQ(nullptr, m.const_find(3));
  EXPECT_EQ(2u, m.size());
  *m.find(2) = 21;
  ASSERT_NE(nullptr, m.const_find(2));
  EXPECT_EQ(21, *m.const_find(2));
}

TEST(MapLookup, DataPointersSurviveLaterInsertions) {
  Sorn::Map<unsigned, int> m;
  int* first = m.data(500);
  *first = 1;
  // m[k] += 0 inserts keys 0..999; key 500 already exists, so the size ends at 1000, not 1001, and
  // the pointer from data(500) must still address the same int after 999 further insertions.
  for (unsigned k = 0; k < 1000; ++k) m[k] += 0;
  EXPECT_EQ(first, m.find(500));
  EXPECT_EQ(1, *first);
  EXPECT_EQ(1000u, m.size());
}

enum class Signed : int { Low = -5, Zero = 0, High = 9 };

TEST(MapIteration, KeysComeInTheirOwnOrder) {
  Sorn::Map<unsigned, int> u;
  // 5u appears twice and is overwritten, leaving four keys; data is k & 0xFF, so 70000 (0x11170)
  // maps to 0x70 and 0xFFFFFFFF to 0xFF.
  for (unsigned k : {5u, 0xFFFFFFFFu, 0u, 70000u, 5u}) u[k] = static_cast<int>(k & 0xFF);
  EXPECT_EQ((std::vector<unsigned>{0u, 5u, 70000u, 0xFFFFFFFFu}), Keys(u));

  Sorn::Map<Signed, int> e;
  for (Signed k : {Signed::High, Signed::Zero, Signed::Low}) e[k] = 1;
  EXPECT_EQ((std::vector<Signed>{Signed::Low, Signed::Zero, Signed::High}), Keys(e));

  Sorn::Map<std::string, int> s;
  for (const char* k : {"beta", "Alpha", "alpha", ""}) s[k] = 1;
  // Strings order byte by byte: "" comes before everything, and "Alpha" comes before "alpha"
  // because 'A' (65) is less than 'a' (97).
  EXPECT_EQ((std::vector<std::string>{"", "Alpha", "alpha", "beta"}), Keys(s));

  // The iterator reads the data of each entry.
  Sorn::Map<unsigned, int>::iterator it(u);
  std::vector<std::pair<unsigned, int>> entries;
  for (bool ok = it.first(); ok; ok = it.next()) entries.emplace_back(it.key(), it.data());
  EXPECT_EQ((std::vector<std::pair<unsigned, int>>{{0u, 0}, {5u, 5}, {70000u, 0x70}, {0xFFFFFFFFu, 0xFF}}),
            entries);
  // Once the walk has ended, further next() calls keep returning false.
  EXPECT_FALSE(it.next());
}

TEST(MapClear, EmptiesAndCanBeFilledAgain) {
  {
    Sorn::Map<unsigned, Live> m;
    for (unsigned k = 0; k < 300; ++k) m[k].v = 1;
    EXPECT_EQ(300, Live::live);
    // clear must destroy all 300 data values, not just unlink them, and the map stays usable
    // afterwards.
    m.clear();
    EXPECT_EQ(0u, m.size());
    EXPECT_EQ(0, Live::live);
    EXPECT_EQ(nullptr, m.const_find(1));
    m[1].v = 2;
    EXPECT_EQ(1u, m.size());
    EXPECT_EQ(2, m.const_find(1)->v);
  }
  EXPECT_EQ(0, Live::live);
}

// Handles of one map share one tree, whichever way they were made.
TEST(MapSharing, CopiesAndAssignmentsShareOneTree) {
  enum Make { Copy, Assign };
  for (Make make : {Copy, Assign}) {
    {
      Sorn::Map<unsigned, Live> a;
      a[1].v = 1;
      Sorn::Map<unsigned, Live> b;
      b[99].v = 99;  // the tree b held before assignment must be released
      if (make == Copy) {
        Sorn::Map<unsigned, Live> c(a);
        b = c;
      } else {
        b = a;
      }
      // Only a's entry for key 1 is left alive, whether b took the tree straight from a or from
      // the temporary copy c that has already gone.
      EXPECT_EQ(1, Live::live) << "b's old tree freed, one shared tree left";
      b[2].v = 2;
      ASSERT_NE(nullptr, a.const_find(2));
      EXPECT_EQ(2, a.const_find(2)->v);
      EXPECT_EQ(nullptr, a.const_find(99));
      EXPECT_EQ(2u, a.size());
      // Clearing through a empties the tree that b also reads.
      a.clear();
      EXPECT_EQ(0u, b.size());
      a[3].v = 3;
      EXPECT_EQ(3, b.find(3)->v);
    }
    EXPECT_EQ(0, Live::live) << "make " << make;
  }
}

TEST(MapSharing, TreeLivesUntilItsLastHandle) {
  auto* a = new Sorn::Map<unsigned, Live>;
  (*a)[4].v = 4;
  Sorn::Map<unsigned, Live> b;
  b = *a;
  Sorn::Map<unsigned, Live> c(*a);
  // Deleting one handle must not free the tree while b and c still refer to it.
  delete a;
  EXPECT_EQ(1, Live::live);
  EXPECT_EQ(4, b.const_find(4)->v);
  // Self-assignment and assignment between handles already sharing change nothing.
  b = b;
  b = c;
  c = b;
  EXPECT_EQ(4, c.const_find(4)->v);
  EXPECT_EQ(1u, c.size());
  {
    Sorn::Map<unsigned, Live> d;
    c = d;  // c lets go; b still holds the tree
  }
  // c now shows d's empty tree, even though d itself has been destroyed.
  EXPECT_EQ(0u, c.size());
  EXPECT_EQ(1, Live::live);
  EXPECT_EQ(4, b.const_find(4)->v);
}

// A record holding a map, copied around the way registries copy their entries: every copy shares
// the inner map, and destroying the copies frees it exactly once.
struct Module {
  unsigned first = 0;
  Sorn::Map<unsigned, Live> codes;
};

TEST(MapSharing, RecordsHoldingAMapShareItWhenCopied) {
  {
    Sorn::Map<unsigned, Module> modules;
    Module m;
    m.first = 100;
    m.codes[101].v = 1;
    modules[1] = m;                    // copy assignment into the tree
    std::vector<Module> copies(3, m);  // copy construction
    copies.push_back(modules[1]);
    // One insertion through a copy reaches m and modules[1] as well; Live::live is 2 because only
    // one inner map exists.
    copies[2].codes[102].v = 2;
    EXPECT_EQ(2u, m.codes.size());
    EXPECT_EQ(2u, modules[1].codes.size());
    EXPECT_EQ(2, Live::live);
    // The moved-to record still sees both entries, and leaving the scope must free the shared map
    // exactly once.
    Module moved(std::move(copies[0]));
    EXPECT_EQ(2u, moved.codes.size());
  }
  EXPECT_EQ(0, Live::live);
}

}  // namespace
