/*
 * Drives the main menu and its companion widgets without a screen: tests fill a small catalogue,
 * start the menu, call the click handlers and look at labels, preview objects and stored choices.
 * The fixture keeps the catalogue in plain vectors until StartCatalogue hands it over, so a test
 * changes the lists or the saved choices before starting. Some effects show only in a later frame,
 * so tests advance the runtime before reading them. The last two tests use the same fixture for
 * the equipment and product lists and need no menu.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/CharacterModel.h"
#include "catalogue/PlayerSave.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/model/Animator.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "ui/game/UICustomEquipmentEntry.h"
#include "ui/game/UICustomEquipmentList.h"
#include "ui/game/UIEquipButton.h"
#include "ui/game/UIFilterUnlockItemList.h"
#include "ui/game/UIInGameProductData.h"
#include "ui/game/UIMainMenu.h"
#include "ui/game/UIProductList.h"
#include "ui/game/UITryButton.h"

namespace gb {
namespace {

// Three characters, three heads and two bombs, each with a model template of its own name;
// a menu whose labels, name field and preview anchors are set.
class MainMenuTest : public test::CatalogueFixture {
 protected:
  // Templates and items are tied by name: item 1 of the characters is "char1" and its model is
  // "bodyB". The preview checks compare these model names, so the letters must keep matching the
  // indices.
  MainMenuTest() {
    for (const char* name : {"bodyA", "bodyB", "bodyC"}) {
      // Capturing the pointer by value is enough, since it refers to a string literal that
      // outlives the loop.
      Templates::Register(name, [name] {
        GameObject* body = GameObject::Create(name);
        body->AddComponent<Animator>();
        auto* model = body->AddComponent<CharacterModel>();
        // The slot is the model's place for a head, which lets the menu dress the preview.
        model->headContainer.Reset(GameObject::Create("HeadSlot", body->transform())->transform());
        return body;
      });
    }
    for (const char* name : {"hatA", "hatB", "hatC", "bombA", "bombB"}) {
      Templates::Register(name, [name] { return GameObject::Create(name); });
    }
    for (int i = 0; i < 3; ++i) {
      characters.push_back(Character("char" + std::to_string(i)));
      characters.back()->modelObject = std::string("body") + char('A' + i);
      heads.push_back(Head("head" + std::to_string(i)));
      heads.back()->modelObject = std::string("hat") + char('A' + i);
    }
    for (int i = 0; i < 2; ++i) {
      bombs.push_back(Bomb("bomb" + std::to_string(i)));
      bombs.back()->bombPrefab = std::string("bomb") + char('A' + i);
    }
  }

  // Copies the vectors as they stand at this moment, so changes made to them afterwards do not
  // reach the game instance.
  void StartCatalogue() {
    Start([this](GameInstance& g) {
      g.characters = characters;
      g.heads = heads;
      g.bombs = bombs;
      g.customEquipments = equipments;
    });
  }

  // The menu after its start-up routine has loaded the stored choices.
  UIMainMenu* StartMenu() {
    StartCatalogue();
    GameObject* object = GameObject::Create("Menu");
    auto label = [&](const char* n) { return GameObject::Create(n, object->transform())->AddComponent<Text>(); };
    auto* nameField = GameObject::Create("Name", object->transform())->AddComponent<InputField>();
    Transform* characterAnchor = GameObject::Create("CharacterAnchor")->transform();
    Transform* bombAnchor = GameObject::Create("BombAnchor")->transform();
    menu = object->AddComponentWith<UIMainMenu>([&](UIMainMenu& m) {
      m.textSelectCharacter.Reset(label("CharacterLabel"));
      m.textSelectHead.Reset(label("HeadLabel"));
      m.textSelectBomb.Reset(label("BombLabel"));
      m.inputName.Reset(nameField);
      m.characterModelTransform.Reset(characterAnchor);
      m.bombEntityTransform.Reset(bombAnchor);
    });
    // Start-up takes more than the creation call, so a few frames run before the menu reports that
    // it is ready. Clicking earlier would act before the stored choices are loaded.
    rt.Frames(3, 0.02f);
    EXPECT_TRUE(menu->readyToUpdate());
    return menu;
  }

  // The Shown helpers give the name of the preview object, or "none" when nothing was built, so a
  // test can expect an empty preview without touching a null pointer.
  std::string CharacterShown() { return menu->characterModel ? menu->characterModel->gameObject()->name() : "none"; }
  std::string HeadShown() {
    GameObject* head = menu->characterModel ? menu->characterModel->headModel() : nullptr;
    return head ? head->name() : "none";
  }
  std::string BombShown() { return menu->bombEntity ? menu->bombEntity->name() : "none"; }
  // Live preview objects under the character anchor, after the frame's destruction.
  int CharacterPreviews() {
    rt.Frame(0.02f);
    return menu->characterModelTransform->childCount();
  }

  // A shop entry for `item` carrying `T`.
  template <class T>
  T* Companion(ItemData* item) {
    GameObject* object = GameObject::Create("Entry" + item->name());
    auto* entry = object->AddComponent<UIInGameProductData>();
    entry->productData = item;
    return object->AddComponentWith<T>([&](T& c) { c.uiProductData.Reset(entry); });
  }

  std::vector<CharacterData*> characters;
  std::vector<HeadData*> heads;
  std::vector<BombData*> bombs;
  std::vector<CustomEquipmentData*> equipments;
  // Null until StartMenu has run, so the Shown helpers and CharacterPreviews must not be called
  // before it.
  UIMainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, SelectionCyclesPastEitherEndAndLabelsShowPositionOverCount) {
  StartMenu();
  EXPECT_EQ(menu->textSelectCharacter->text(), "1/3");
  EXPECT_EQ(menu->textSelectBomb->text(), "1/2");
  struct Case {
    bool next;
    std::int32_t expected;
    const char* label;
  };
  // Starts from index 0: one step back wraps to 2, shown as "3/3", and three steps on from 0
  // return to 0. Labels count from 1 while indices count from 0.
  const std::vector<Case> steps = {
      {false, 2, "3/3"}, {true, 0, "1/3"}, {true, 1, "2/3"}, {true, 2, "3/3"}, {true, 0, "1/3"},
  };
  for (const Case& step : steps) {
    if (step.next) {
      menu->OnClickNextCharacter();
    } else {
      menu->OnClickBackCharacter();
    }
    rt.Frame(0.02f);
    EXPECT_EQ(menu->SelectCharacter(), step.expected);
    EXPECT_EQ(menu->textSelectCharacter->text(), step.label);
    EXPECT_EQ(CharacterShown(), std::string("body") + char('A' + step.expected));
  }
  EXPECT_EQ(CharacterPreviews(), 1);  // each rebuild removed the one before

  // With two bombs, one step back from the first lands on the second, and one step on wraps to the
  // first again.
  menu->OnClickBackBomb();
  EXPECT_EQ(menu->SelectBomb(), 1);
  EXPECT_EQ(BombShown(), "bombB");
  menu->OnClickNextBomb();
  EXPECT_EQ(BombShown(), "bombA");
  // An index past the end becomes the first item and a negative one the last, whatever the
  // distance. 7 with three heads gives 0, where a remainder would give 1.
  menu->SetSelectHead(7);
  EXPECT_EQ(menu->SelectHead(), 0);
  menu->SetSelectHead(-4);
  EXPECT_EQ(menu->SelectHead(), 2);
  EXPECT_EQ(HeadShown(), "hatC");
}

TEST_F(MainMenuTest, LoadBuildsTheStoredCharacterWearingTheStoredHead) {
  // The choices are saved before StartMenu because the menu reads them during start-up. All differ
  // from the defaults, so a value that was not loaded would show.
  PlayerSave::SetCharacter(1);
  PlayerSave::SetHead(2);
  PlayerSave::SetBomb(1);
  PlayerSave::SetPlayerName("Ada");
  StartMenu();
  EXPECT_EQ(menu->inputName->text(), "Ada");
  EXPECT_EQ(CharacterShown(), "bodyB");
  EXPECT_EQ(HeadShown(), "hatC");
  EXPECT_EQ(BombShown(), "bombB");
  EXPECT_EQ(menu->textSelectHead->text(), "3/3");
}

TEST_F(MainMenuTest, StoredIndexBeyondTheAvailableItemsLoadsAsTheFirst) {
  // Only indices 0 to 2 exist. A save may name an item that is no longer available, and the menu
  // must still show a character.
  PlayerSave::SetCharacter(9);
  StartMenu();
  EXPECT_EQ(menu->SelectCharacter(), 0);
  EXPECT_EQ(CharacterShown(), "bodyA");
}

TEST_F(MainMenuTest, EmptyListsLeaveThePreviewsEmpty) {
  // The lists are cleared before they are handed over. The index stays at 0, so the label reads
  // "1/0", and a click on an empty list must not move it.
  characters.clear();
  bombs.clear();
  StartMenu();
  EXPECT_EQ(CharacterShown(), "none");
  EXPECT_EQ(BombShown(), "none");
  EXPECT_EQ(menu->textSelectCharacter->text(), "1/0");
  menu->OnClickNextCharacter();
  EXPECT_EQ(menu->SelectCharacter(), 0);
}

TEST_F(MainMenuTest, SaveStoresTheChoicesAndRenamesTheLocalPlayer) {
  StartMenu();
  // Two steps on give character 2, one step gives head 1, and one step back among two bombs gives
  // bomb 1. Saving also passes the typed name to the network client.
  menu->OnClickNextCharacter();
  menu->OnClickNextCharacter();
  menu->OnClickNextHead();
  menu->OnClickBackBomb();
  menu->inputName->setText("Grace");
  menu->OnClickSaveData();
  EXPECT_EQ(PlayerSave::GetCharacter(), 2);
  EXPECT_EQ(PlayerSave::GetHead(), 1);
  EXPECT_EQ(PlayerSave::GetBomb(), 1);
  EXPECT_EQ(PlayerSave::GetPlayerName(), "Grace");
  EXPECT_EQ(NetworkClient::Instance().nickname(), "Grace");
}

TEST_F(MainMenuTest, PreviewPoseSetsTheAnimatorParameters) {
  struct Case {
    UIMainMenu::PreviewState state;
    bool dead;
    float moveSpeed;
  };
  StartMenu();
  // Idle comes last to show that the values set for Run and Dead are taken back and do not linger.
  // The new pose reaches the animator during the frame that follows.
  for (Case c : {Case{UIMainMenu::PreviewState::Run, false, 1}, Case{UIMainMenu::PreviewState::Dead, true, 0},
                 Case{UIMainMenu::PreviewState::Idle, false, 0}}) {
    menu->previewState = c.state;
    rt.Frame(0.02f);
    Animator* animator = menu->characterModel->TempAnimator();
    EXPECT_EQ(animator->GetBool("IsDead"), c.dead);
    EXPECT_EQ(animator->GetFloat("MoveSpeed"), c.moveSpeed);
    EXPECT_TRUE(animator->GetBool("IsGround"));
  }
}

TEST_F(MainMenuTest, TriedCharacterKeepsItsPlaceUntilTheNextCharacterClick) {
  StartMenu();
  auto* tryCharacter = Companion<UITryButton>(characters[2]);
  auto* tryHead = Companion<UITryButton>(heads[1]);
  rt.Frame(0.02f);
  // Trying swaps the preview to the third body but leaves the selected index at 0 and the head as
  // it was.
  tryCharacter->OnClickTry();
  EXPECT_EQ(CharacterShown(), "bodyC");
  EXPECT_EQ(HeadShown(), "hatA");
  EXPECT_EQ(menu->SelectCharacter(), 0);
  EXPECT_EQ(CharacterPreviews(), 1);

  // Changing the head must keep the tried body, and the step after it counts from the selected
  // index, not from the tried item: 0 goes to 1, which is "bodyB".
  menu->OnClickNextHead();
  EXPECT_EQ(CharacterShown(), "bodyC");
  EXPECT_EQ(HeadShown(), "hatB");
  menu->OnClickNextCharacter();
  EXPECT_EQ(CharacterShown(), "bodyB");  // the one after the chosen character
  EXPECT_EQ(HeadShown(), "hatB");

  tryHead->OnClickTry();
  EXPECT_EQ(menu->headData, heads[1]);
  EXPECT_EQ(PlayerSave::GetCharacter(), 0);  // trying stores nothing
}

TEST_F(MainMenuTest, EquipButtonFollowsTheChoiceAndEquippingStoresAllChoices) {
  StartMenu();
  auto* equipFirst = Companion<UIEquipButton>(bombs[0]);
  auto* equipSecond = Companion<UIEquipButton>(bombs[1]);
  for (UIEquipButton* e : {equipFirst, equipSecond}) {
    e->buttonEquip.Reset(GameObject::Create("EquipButton", e->gameObject()->transform())->AddComponent<Button>());
  }
  // Moves the character away from the stored choice without saving, so the check after equipping
  // can tell whether the bomb alone was stored.
  menu->OnClickNextCharacter();
  rt.Frame(0.02f);
  // Bomb 0 is the starting choice, so its own button is disabled while the other can be pressed.
  // After equipping bomb 1 the two swap.
  EXPECT_FALSE(equipFirst->buttonEquip->interactable());
  EXPECT_TRUE(equipSecond->buttonEquip->interactable());

  equipSecond->OnClickEquip();
  rt.Frame(0.02f);
  EXPECT_TRUE(equipFirst->buttonEquip->interactable());
  EXPECT_FALSE(equipSecond->buttonEquip->interactable());
  EXPECT_EQ(BombShown(), "bombB");
  EXPECT_EQ(PlayerSave::GetBomb(), 1);
  EXPECT_EQ(PlayerSave::GetCharacter(), 1);  // every choice is stored at once

  // An item outside the available lists is never equipped.
  UIEquipButton* stranger = Companion<UIEquipButton>(Character("stranger"));
  rt.Frame(0.02f);
  EXPECT_FALSE(stranger->IsEquipped());
}

TEST_F(MainMenuTest, CustomEquipmentListShowsOnePositionAndMarksTheSelectedRow) {
  // Two rows are expected from four entries: "ring" belongs to position 0, and the repeated
  // "capeRed" is dropped.
  equipments = {Equipment("capeRed", 1), Equipment("ring", 0), Equipment("capeBlue", 1)};
  equipments.push_back(equipments[0]);  // the same id twice gives one row
  Templates::Register("EquipmentRow", [] {
    GameObject* row = GameObject::Create("Row");
    auto* entry = row->AddComponent<UICustomEquipmentEntry>();
    entry->selectButton.Reset(GameObject::Create("Select", row->transform())->AddComponent<Button>());
    // The caption sits on the same object as the button, so the row needs no further child for it.
    entry->textSelectButton.Reset(entry->selectButton->gameObject()->AddComponent<Text>());
    entry->textTitle.Reset(GameObject::Create("Title", row->transform())->AddComponent<Text>());
    return row;
  });
  StartCatalogue();
  GameObject* object = GameObject::Create("EquipmentList");
  auto* list = object->AddComponentWith<UICustomEquipmentList>([&](UICustomEquipmentList& l) {
    l.prefab = "EquipmentRow";
    l.container.Reset(GameObject::Create("Rows", object->transform())->transform());
  });
  list->SetEquipPosition(1);
  rt.Frame(0.02f);
  std::vector<UICustomEquipmentEntry*> rows = list->GetUIs();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->textTitle->text(), "capeRed");
  EXPECT_EQ(rows[1]->textTitle->text(), "capeBlue");
  EXPECT_EQ(list->container->childCount(), 2);
  for (auto* row : rows) EXPECT_EQ(row->textSelectButton->text(), "Select");

  // Selecting a row disables its button and changes its caption. Selecting another must also reset
  // the first, as a position holds one choice at a time.
  rows[0]->OnClickSelect();
  EXPECT_EQ(rows[0]->textSelectButton->text(), "Selected");
  EXPECT_FALSE(rows[0]->selectButton->interactable());
  rows[1]->OnClickSelect();
  EXPECT_EQ(rows[0]->textSelectButton->text(), "Select");
  EXPECT_EQ(rows[1]->textSelectButton->text(), "Selected");
  CustomEquipmentChoices choices = PlayerSave::GetCustomEquipments();
  const std::int32_t* stored = choices.Find(1);
  ASSERT_NE(stored, nullptr);
  // 2 is the place of "capeBlue" in the whole equipment list, although it is only row 1 on screen.
  EXPECT_EQ(*stored, 2);

  // Removal reports whether a row was found. "ring" is in the catalogue but was never listed at
  // this position, so it counts as absent, as does an empty id.
  EXPECT_FALSE(list->RemoveCustomEquipment("ring"));
  EXPECT_FALSE(list->RemoveCustomEquipment(""));
  EXPECT_TRUE(list->RemoveCustomEquipment("capeRed"));
  EXPECT_EQ(list->GetUIs().size(), 1u);
}

TEST_F(MainMenuTest, UnlockedEntriesMoveToTheFrontInTheirOldOrder) {
  // Locked and open items alternate, so a correct result has to move entries and also keep the
  // order inside both groups.
  std::vector<ItemData*> items = {Character("lockedA", true), Character("openA"), Character("lockedB", true),
                                  Character("openB")};
  StartCatalogue();
  GameObject* object = GameObject::Create("Shop");
  auto* list = object->AddComponentWith<UIProductList>([&](UIProductList& l) {
    l.container.Reset(GameObject::Create("Entries", object->transform())->transform());
    for (ItemData* item : items) {
      auto* entry = GameObject::Create("Entry-" + item->name(), l.container.get())->AddComponent<UIInGameProductData>();
      entry->productData = item;
      l.uiProducts.emplace_back(entry);
    }
  });
  auto* filter = object->AddComponentWith<UIFilterUnlockItemList>([&](UIFilterUnlockItemList& f) {
    f.uiProductList.Reset(list);
  });
  rt.Frame(0.02f);
  std::vector<std::string> order;
  // The order is read from the container's children, since that is what the filter rearranges.
  for (Transform* child : list->container->children()) order.push_back(child->gameObject()->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Entry-openA", "Entry-openB", "Entry-lockedA", "Entry-lockedB"}));

  // A filter without a list must return quietly when called.
  filter->uiProductList.Reset(nullptr);
  filter->Filter();  // nothing to reorder, nothing breaks
}

}  // namespace
}  // namespace gb
