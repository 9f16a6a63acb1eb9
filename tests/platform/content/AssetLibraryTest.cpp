/*
 * Checks that an AssetLibrary keeps names unique, finds assets by name and type, and lists them in
 * the order they were added. Current() answers for the Runtime whose Scope is open, so a scope
 * comes before any use of a library.
 */
#include <gtest/gtest.h>

#include "platform/content/AssetLibrary.h"
#include "platform/engine/Runtime.h"

namespace gb {
namespace {

struct Fruit : Asset {};
struct Apple : Fruit {};
struct Stone : Asset {};

std::shared_ptr<Asset> Named(std::shared_ptr<Asset> a, const std::string& name) {
  a->setName(name);
  return a;
}

TEST(AssetLibraryTest, FindsByNameAndKindInInsertionOrder) {
  Runtime rt;
  Runtime::Scope scope(rt);
  auto& lib = AssetLibrary::Current();
  EXPECT_TRUE(lib.Add(Named(std::make_shared<Apple>(), "green")));
  EXPECT_TRUE(lib.Add(Named(std::make_shared<Stone>(), "rock")));
  EXPECT_TRUE(lib.Add(Named(std::make_shared<Fruit>(), "apricot")));
  EXPECT_FALSE(lib.Add(Named(std::make_shared<Fruit>(), "rock")));  // names are unique across kinds
  EXPECT_NE(lib.Find<Fruit>("green"), nullptr);
  EXPECT_NE(lib.Find<Apple>("green"), nullptr);
  // A matching name with the wrong type gives null, just like an unknown name.
  EXPECT_EQ(lib.Find<Stone>("green"), nullptr);
  EXPECT_EQ(lib.Find<Fruit>("missing"), nullptr);
  // An Apple counts as a Fruit, and "green" stays ahead of "apricot", so the list is not sorted by
  // name.
  auto fruits = lib.All<Fruit>();
  ASSERT_EQ(fruits.size(), 2u);
  EXPECT_EQ(fruits[0]->name(), "green");
  EXPECT_EQ(fruits[1]->name(), "apricot");
}

TEST(AssetLibraryTest, EachRuntimeHasItsOwnLibrary) {
  Runtime a, b;
  {
    Runtime::Scope s(a);
    AssetLibrary::Current().Add(Named(std::make_shared<Stone>(), "rock"));
  }
  // The scope on the first runtime closed with the block above, so Current() now means the second
  // one's library.
  Runtime::Scope s(b);
  EXPECT_EQ(AssetLibrary::Current().Find<Stone>("rock"), nullptr);
}

}  // namespace
}  // namespace gb
