/*
 * Checks that SetChildOrder moves the listed children to the front and keeps the rest behind them
 * in their previous order. The children's names are joined into one string, so a single comparison
 * covers the whole order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

std::string Names(const Object& parent) {
  std::string names;
  for (const auto& child : parent.children()) names += child->name;
  return names;
}

TEST(ChildOrderTest, NamedChildrenComeFirstInOrderAndTheRestKeepTheirs) {
  TestRuntime runtime;
  Object& parent = runtime.CreateObject("parent");
  std::vector<Object*> c;
  for (const char* name : {"A", "B", "C", "D", "E"}) c.push_back(&runtime.CreateObject(name, &parent));
  Object& stranger = runtime.CreateObject("X");
  // D, A and C lead; B and E are not listed and follow.
  parent.SetChildOrder({c[3], c[0], &stranger, c[3], c[2]});  // a non-child and a repeat are left out
  EXPECT_EQ(Names(parent), "DACBE");
  EXPECT_EQ(c[3]->GetSiblingIndex(), 0u);
  EXPECT_EQ(c[4]->parent(), &parent);
  EXPECT_EQ(stranger.parent(), nullptr);
  // An empty list moves nothing and does not bring back the creation order.
  parent.SetChildOrder({});
  EXPECT_EQ(Names(parent), "DACBE");
}

}  // namespace
}  // namespace rt
