/*
 * Tests `OrderedMap` and `StringMap`. Setting an existing key replaces its value but keeps its
 * first position, and `remove` reports whether the key was there. A reference from `operator[]`
 * keeps its address across 1000 inserts, and a copy holds its own values.
 */
#include "app/core/ordered_map.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(OrderedMap, KeepsInsertionOrderAndPlaceOnReassign) {
  StringMap m;
  m.set("b", "1");
  m.set("a", "2");
  m.set("c", "3");
  m.set("a", "4");
  EXPECT_EQ(m.keys(), QStringList({"b", "a", "c"}));
  EXPECT_EQ(m.value("a"), "4");
  EXPECT_TRUE(m.remove("b"));
  EXPECT_FALSE(m.remove("b"));
  EXPECT_EQ(m.keys(), QStringList({"a", "c"}));
}

TEST(OrderedMap, ReferencesSurviveGrowthAndCopiesAreIndependent) {
  OrderedMap<int> m;
  int& first = m["first"];
  first = 7;
  for (int i = 0; i < 1000; ++i) m.set(QString::number(i), i);
  EXPECT_EQ(&first, m.find("first"));
  EXPECT_EQ(first, 7);

  OrderedMap<int> copy = m;
  copy["first"] = 8;
  EXPECT_EQ(m.value("first"), 7);
  EXPECT_EQ(copy.value("first"), 8);
  EXPECT_EQ(copy.keys(), m.keys());
}

}  // namespace
}  // namespace vantrel
