/*
 * Checks how GameInstance turns its item arrays into lookups by hash id and into lists of
 * available items, and how that affects saved choices, purchases and bots. Start-up builds the
 * lookups, then the available lists, then validates the saved choices, and a bad entry ends this
 * chain early. Tests create items, start an instance with them, and query it mainly through static
 * functions. Saved choices that start-up should see are written before Start.
 */
#include "catalogue/GameInstance.h"

#include <gtest/gtest.h>

#include <set>

#include "catalogue/PlayerSave.h"
#include "monetization/BaseMonetizationSave.h"
#include "monetization/MonetizationUtils.h"
#include "platform/physics/Physics.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace gb {
namespace {

class GameInstanceTest : public test::CatalogueFixture {};

TEST_F(GameInstanceTest, LookupsHoldEveryItemUnderItsHashIdInCatalogueOrder) {
  auto* h1 = Head("HeadB");
  auto* h2 = Head("HeadA", true);
  auto* c1 = Character("CharacterScout");
  auto* b1 = Bomb("BombClassic");
  auto* e1 = Equipment("EquipCape", 0);
  Start([&](GameInstance& g) {
    g.heads = {h1, h2};
    g.characters = {c1};
    g.bombs = {b1};
    g.customEquipments = {e1};
  });
  // HeadB comes first because it was listed first. Keys sorted by name or by hash would not
  // reliably give this order.
  EXPECT_EQ(GameInstance::Heads().keys(),
            (std::vector<std::int32_t>{MonetizationUtils::MakeHashId("HeadB"), MonetizationUtils::MakeHashId("HeadA")}));
  EXPECT_EQ(GameInstance::GetHead(h2->GetHashId()), h2);  // locked items are looked up too
  EXPECT_EQ(GameInstance::GetCharacter(c1->GetHashId()), c1);
  EXPECT_EQ(GameInstance::GetBomb(b1->GetHashId()), b1);
  EXPECT_EQ(GameInstance::GetCustomEquipment(e1->GetHashId()), e1);
  EXPECT_EQ(GameInstance::GetCharacter(MonetizationUtils::MakeHashId("Nobody")), nullptr);
  EXPECT_EQ(GameInstance::GetBomb(h1->GetHashId()), nullptr);  // another kind's key
}

// Start is not called here, so no instance exists. Lookups must answer null and not fail, as other
// code may ask early.
TEST_F(GameInstanceTest, LookupsAreEmptyBeforeStartUp) {
  EXPECT_EQ(GameInstance::GetHead(0), nullptr);
  EXPECT_EQ(GameInstance::GetAvailableHead(0), nullptr);
  EXPECT_EQ(GameInstance::Singleton(), nullptr);
}

TEST_F(GameInstanceTest, AvailableListsHoldUnlockedItemsAndFollowPurchases) {
  auto* free1 = Head("HeadRound");
  auto* locked = Head("HeadCrown", true);
  auto* free2 = Head("HeadCube");
  auto* instance = Start([&](GameInstance& g) { g.heads = {free1, locked, free2}; });
  EXPECT_EQ(GameInstance::AvailableHeads(), (std::vector<HeadData*>{free1, free2}));

  // Buying unlocks the item but does not touch the cached list. After the rebuild it appears
  // between the two free heads, at its catalogue position and not at the end.
  locked->AddPurchasedItem();
  EXPECT_EQ(GameInstance::AvailableHeads().size(), 2u);  // seen only after the next rebuild
  instance->UpdateAvailableItems();
  EXPECT_EQ(GameInstance::AvailableHeads(), (std::vector<HeadData*>{free1, locked, free2}));
}

TEST_F(GameInstanceTest, AvailableIndicesOutOfRangeGiveTheFirstItem) {
  auto* b1 = Bomb("BombA");
  auto* b2 = Bomb("BombB");
  auto* b3 = Bomb("BombC");
  Start([&](GameInstance& g) { g.bombs = {b1, b2, b3}; });
  struct Row {
    int index;
    BombData* expected;
  };
  // Valid indices are 0 to 2. Negative ones and those from 3 upwards fall back to the first bomb,
  // so a stale index still gives a usable item.
  for (const Row& r : {Row{0, b1}, Row{2, b3}, Row{-3, b1}, Row{3, b1}, Row{-1, b1}, Row{1000, b1}}) {
    EXPECT_EQ(GameInstance::GetAvailableBomb(r.index), r.expected) << r.index;
  }
}

TEST_F(GameInstanceTest, NoUnlockedHeadsGiveNoneAndResetTheStoredChoice) {
  auto* locked = Head("HeadCrown", true);
  // The choice is stored before Start because validation happens during start-up. With no
  // available heads even index 0 has no item, yet 0 is what is stored.
  PlayerSave::SetHead(3);
  Start([&](GameInstance& g) { g.heads = {locked}; });
  EXPECT_TRUE(GameInstance::AvailableHeads().empty());
  EXPECT_EQ(GameInstance::GetAvailableHead(0), nullptr);
  EXPECT_EQ(PlayerSave::GetHead(), 0);
}

TEST_F(GameInstanceTest, ValidatePlayerSaveResetsOnlyChoicesOutsideTheAvailableLists) {
  auto* h1 = Head("H1");
  auto* h2 = Head("H2");
  auto* c1 = Character("C1");
  auto* b1 = Bomb("B1");
  auto* b2 = Bomb("B2");
  auto* b3 = Bomb("B3", true);
  auto* instance = Start([&](GameInstance& g) {
    g.heads = {h1, h2};
    g.characters = {c1};
    g.bombs = {b1, b2, b3};
  });
  struct Row {
    int head, character, bomb;
    int expectedHead, expectedCharacter, expectedBomb;
  };
  // There are two heads, one character and two available bombs, so the highest valid indices are
  // 1, 0 and 1. The second row sits exactly one past each of them.
  const Row rows[] = {
      {1, 0, 1, 1, 0, 1},    // all in range: kept
      {2, 1, 2, 0, 0, 0},    // equal to the counts (the locked bomb is not available)
      {-1, -5, -1, 0, 0, 0}, // negative
  };
  for (const Row& r : rows) {
    PlayerSave::SetHead(r.head);
    PlayerSave::SetCharacter(r.character);
    PlayerSave::SetBomb(r.bomb);
    CustomEquipmentChoices choices;
    // The catalogue here has no equipment at all, so this choice cannot match anything. It must
    // still be kept, since the validation covers heads, characters and bombs.
    choices.Set(4, 99);
    PlayerSave::SetCustomEquipments(choices);
    instance->ValidatePlayerSave();
    EXPECT_EQ(PlayerSave::GetHead(), r.expectedHead) << r.head;
    EXPECT_EQ(PlayerSave::GetCharacter(), r.expectedCharacter) << r.character;
    EXPECT_EQ(PlayerSave::GetBomb(), r.expectedBomb) << r.bomb;
    EXPECT_EQ(PlayerSave::GetCustomEquipments(), choices);  // not checked
  }
}

TEST_F(GameInstanceTest, ADuplicateHashIdStopsStartUpNamingTheItems) {
  auto* h1 = Head("HeadRound");
  auto* twin = Head("HeadRound");
  auto* c1 = Character("C1");
  // 9 is out of range for a single character, so validation would reset it to 0. Finding 9
  // afterwards proves that start-up stopped before that step.
  PlayerSave::SetCharacter(9);
  Start([&](GameInstance& g) {
    g.heads = {h1, twin};
    g.characters = {c1};
  });
  // The message names the second of the two heads, the one whose key was already taken, by its
  // array and index.
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "'HeadRound' in heads[1]"));
  EXPECT_TRUE(GameInstance::Characters().empty());          // later lookups not built
  EXPECT_TRUE(GameInstance::AvailableHeads().empty());      // UpdateAvailableItems did not run
  EXPECT_EQ(PlayerSave::GetCharacter(), 9);                 // ValidatePlayerSave did not run
}

TEST_F(GameInstanceTest, AnEmptySlotStopsStartUpNamingTheSlot) {
  auto* b1 = Bomb("B1");
  auto* e1 = Equipment("E1", 0);
  Start([&](GameInstance& g) {
    // The bomb lookup is built before the equipment lookup, so the empty slot leaves the equipment
    // lookup empty although its own entry is valid.
    g.bombs = {b1, nullptr};
    g.customEquipments = {e1};
  });
  EXPECT_TRUE(rt.log().Contains(LogLevel::Error, "bombs[1] holds no item"));
  EXPECT_TRUE(GameInstance::CustomEquipments().empty());
  EXPECT_TRUE(GameInstance::AvailableBombs().empty());
}

TEST_F(GameInstanceTest, ADuplicateCustomEquipmentKeepsTheLaterPieceSilently) {
  auto* first = Equipment("EquipCape", 0);
  auto* other = Equipment("EquipBelt", 1);
  auto* later = Equipment("EquipCape", 1);
  // Unlike duplicate heads, a repeated equipment key is overwritten without an error. The three
  // pieces share two keys, and the cape's key now leads to the piece at position 1 and not the one
  // at 0.
  Start([&](GameInstance& g) { g.customEquipments = {first, other, later}; });
  EXPECT_FALSE(rt.log().Contains(LogLevel::Error, "EquipCape"));
  ASSERT_EQ(GameInstance::CustomEquipments().size(), 2u);
  EXPECT_EQ(GameInstance::GetCustomEquipment(first->GetHashId()), later);
  EXPECT_EQ(GameInstance::CustomEquipments().keys().front(), first->GetHashId());  // keeps its place
  EXPECT_EQ(GameInstance::AvailableCustomEquipments().size(), 3u);                 // lists walk the array
}

TEST_F(GameInstanceTest, CreationMakesCharactersPassThroughEachOther) {
  // The state is checked first, so the later true must come from creating the instance. Layer 12
  // against 9 stays solid, which shows that the rule covers the character layer against itself
  // alone.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 12));
  Start([](GameInstance& g) { g.characterLayer = 12; });
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 12));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 9));
}

TEST_F(GameInstanceTest, AllItemsListsEveryKindInOrder) {
  auto* c = Character("C");
  auto* h = Head("H", true);
  auto* b = Bomb("B");
  auto* e = Equipment("E", 0, true);
  auto* instance = Start([&](GameInstance& g) {
    g.characters = {c};
    g.heads = {h};
    g.bombs = {b};
    g.customEquipments = {e};
  });
  // Locked items are included, and the kinds follow in the order characters, heads, bombs,
  // equipment.
  EXPECT_EQ(instance->GetAllItems(), (std::vector<ItemData*>{c, h, b, e}));
}

TEST_F(GameInstanceTest, ItemsUnlockAndSellOnlyOnce) {
  auto* open = Head("Open");
  auto* locked = Head("Locked", true);
  EXPECT_TRUE(open->IsUnlock());
  EXPECT_FALSE(locked->IsUnlock());
  EXPECT_TRUE(locked->CanBuy());  // 1000 coins cover 100

  // Buying with an empty callback is allowed when the caller does not need the outcome. It takes
  // 100 of the 1000 coins and unlocks the item.
  locked->Buy({});
  EXPECT_TRUE(locked->IsBought());
  EXPECT_TRUE(locked->IsUnlock());
  EXPECT_FALSE(locked->CanBuy());
  EXPECT_FALSE(locked->CanBuy("COIN"));

  // Authored as buyable many times: still refused once bought.
  open->canBuyOnlyOnce = false;
  open->Buy({});
  EXPECT_TRUE(open->IsBought());
  EXPECT_FALSE(open->CanBuy());
  bool refused = false;
  // The flag begins as false, so the test also fails if the callback is never called. The refused
  // attempt costs nothing: 1000 - 100 - 100 = 800.
  open->Buy([&](bool success, const std::string&) { refused = !success; });
  EXPECT_TRUE(refused);
  EXPECT_EQ(MonetizationManager::Save()->GetCurrency("COIN"), 800);  // paid twice, not three times
}

TEST_F(GameInstanceTest, BotsPickByCatalogueIndexOrAtRandom) {
  auto* c1 = Character("C1", true);
  auto* c2 = Character("C2");
  auto* c3 = Character("C3");
  auto* h1 = Head("H1");
  Start([&](GameInstance& g) {
    g.characters = {c1, c2, c3};
    g.heads = {h1};
  });
  BotData bot;
  // Bot indices count through the whole catalogue, including locked items. Counted among the
  // available characters, index 0 would give C2 instead of C1.
  bot.characterDataIndex = 0;
  bot.headDataIndex = 0;
  // Repeating the call separates a fixed choice from a random one that happens to match once.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(bot.GetSelectCharacter(), c1->GetHashId());  // locked or not
  EXPECT_EQ(bot.GetSelectHead(), h1->GetHashId());
  bot.characterDataIndex = 2;
  EXPECT_EQ(bot.GetSelectCharacter(), c3->GetHashId());

  const std::set<std::int32_t> all = {c1->GetHashId(), c2->GetHashId(), c3->GetHashId()};
  for (int index : {-1, 3, 99}) {
    bot.characterDataIndex = index;
    std::set<std::int32_t> seen;
    // Any index outside 0 to 2 draws at random from all three characters, the locked one included.
    // With 200 draws the chance of missing one of them is negligible, and the fixture's fixed seed
    // keeps the outcome repeatable.
    for (int i = 0; i < 200; ++i) seen.insert(bot.GetSelectCharacter());
    EXPECT_EQ(seen, all) << index;
  }
  EXPECT_EQ(bot.GetSelectBomb(), 0);  // no bombs in the catalogue
}

}  // namespace
}  // namespace gb
