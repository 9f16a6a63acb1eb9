/*
 * Exercises InputField from focus to the end of an edit: typing, caret movement, scrolling,
 * content types, limits, focus changes and key repeat. Most tests click the field through
 * UiAutomation, then hand text and keys straight to the EventSystem, which acts on them at once.
 * Others go through PhysicalInput, where input takes effect only when a frame runs. Scrolling and
 * the caret object are also read after a frame. Listeners set up for every test record each value
 * change and each ended edit, so the tests can check how often they fire as well as the final
 * text.
 */
#include <string>
#include <vector>

#include "platform/input/PhysicalInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiFont.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class InputFieldTest : public UiFixture {
 protected:
  // Builds the usual input field: a box with a text label and a placeholder stretched over it.
  // Neither child is a raycast target, so clicks land on the box that carries the field.
  void SetUp() override {
    Image* box = Panel("Name", {0, 0}, {200, 30});
    field = box->gameObject()->AddComponent<InputField>();
    GameObject* label = GameObject::Create("Text", box->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    text = label->AddComponent<Text>();
    text->setRaycastTarget(false);
    GameObject* hint = GameObject::Create("Placeholder", box->transform());
    hint->AddComponent<RectTransform>()->StretchToParent();
    placeholder = hint->AddComponent<Text>();
    placeholder->setText("Enter name...");
    placeholder->setRaycastTarget(false);
    field->setTextComponent(text);
    field->setPlaceholder(placeholder);
    field->onValueChanged.AddListener([this](const std::string& v) { values.push_back(v); });
    field->onEndEdit.AddListener([this](const std::string& v) { ended.push_back(v); });
  }
  // A failed ASSERT here leaves only this helper, so the test goes on and its later checks fail as
  // well.
  void Focus() { ASSERT_TRUE(UiAutomation::Click(field->gameObject()).ok()); }
  void Type(const std::string& s) { events().InjectText(s); }
  // Sends the press alone, with no release; keys that must be held and let go use PhysicalInput
  // instead.
  void Key(KeyCode k) { events().KeyDown(k); }

  InputField* field = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> values;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndShowsInTheLabel) {
  // Nothing has been clicked yet, so the text has no field to go to.
  Type("ignored");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(placeholder->enabled());
  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events().currentSelectedGameObject(), field->gameObject());
  Type("Bo");
  Type("b");
  EXPECT_EQ(field->text(), "Bob");
  EXPECT_EQ(text->text(), "Bob");
  EXPECT_FALSE(placeholder->enabled());
  // The event fires once per character, even for the two that arrived together in "Bo".
  EXPECT_EQ(values, (std::vector<std::string>{"B", "Bo", "Bob"}));
}

TEST_F(InputFieldTest, TheLabelShowsWhatWasTypedOnOneLineMarkupAndAll) {
  Focus();
  Type("Bob <b>the builder</b> who types a very long name indeed");
  std::string shown;
  // Every run at offset 0 means the long text did not wrap. Since the runs join up to the field's
  // exact text, tags included, the label is not reading the markup.
  for (const Text::PlacedRun& run : text->Layout()) {
    EXPECT_EQ(run.offset.y, 0) << run.run.text;
    shown += run.run.text;
  }
  EXPECT_EQ(shown, field->text());
  EXPECT_NE(field->GetComponent<RectMask>(), nullptr);  // the field clips its label
}

TEST_F(InputFieldTest, LongTextScrollsToKeepTheCaretInView) {
  Focus();
  Type("a rather long player name that does not fit");
  // The scroll offset and caret object are brought up to date by the frame, so each key below is
  // followed by one too.
  runtime.Frame(0.02f);
  UiRect box = field->GetComponent<RectTransform>()->worldRect();
  auto caretX = [&] { return field->caretObject()->GetComponent<RectTransform>()->worldRect().x; };
  EXPECT_GT(text->scrollOffset(), 0);
  EXPECT_NEAR(caretX(), box.max().x, 1.0f);  // the caret at the end, at the right edge
  Key(KeyCode::Home);
  runtime.Frame(0.02f);
  EXPECT_EQ(text->scrollOffset(), 0);
  EXPECT_NEAR(caretX(), box.x, 1e-3f);
  Key(KeyCode::End);
  Key(KeyCode::Return);
  runtime.Frame(0.02f);
  EXPECT_EQ(text->scrollOffset(), 0);  // unfocused: the start shows
}

TEST_F(InputFieldTest, EditingKeysMoveTheCaretAndDeleteCharacters) {
  Focus();
  Type("héllo");  // a two-byte character in the middle
  // Positions count characters, not bytes: "héllo" is five characters in six bytes.
  EXPECT_EQ(field->caretPosition(), 5);
  Key(KeyCode::Home);
  Key(KeyCode::RightArrow);
  Key(KeyCode::Delete);  // removes "é"
  EXPECT_EQ(field->text(), "hllo");
  Type("a");
  EXPECT_EQ(field->text(), "hallo");
  // From "hallo", End and Backspace leave "hall" with the caret at 4. LeftArrow moves it to 3, and
  // Backspace takes the third character, leaving "hal" and the caret at 2.
  Key(KeyCode::End);
  Key(KeyCode::Backspace);
  Key(KeyCode::LeftArrow);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "hal");
  EXPECT_EQ(field->caretPosition(), 2);
  Key(KeyCode::Home);
  Key(KeyCode::Backspace);  // nothing before the caret
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(field->text(), "hal");
  EXPECT_EQ(field->caretPosition(), 0);
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndEscapeRestoresTheText) {
  field->setText("Ann");
  Focus();
  // Focusing leaves the caret after the existing text, so "Ann" becomes "Anna".
  Type("a");
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  EXPECT_EQ(ended, (std::vector<std::string>{"Anna"}));
  Focus();
  Type("bel");
  // Escape goes back to the text this edit began with, "Anna", not to the "Ann" set earlier. It
  // still ends the edit, so the listener hears "Anna" again.
  Key(KeyCode::Escape);
  EXPECT_EQ(field->text(), "Anna");
  EXPECT_EQ(ended, (std::vector<std::string>{"Anna", "Anna"}));
  // Escape also gave up the focus, so this character is dropped.
  Type("x");
  EXPECT_EQ(field->text(), "Anna");
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  // A plain image with nothing to select; pressing it is still enough to take the focus away.
  Image* other = Panel("Other", {0, 200}, {100, 30});
  Focus();
  Type("Zed");
  ASSERT_TRUE(UiAutomation::Click(other->gameObject()).ok());
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Zed"}));
  // Deactivating a focused field ends its edit too.
  Focus();
  field->gameObject()->SetActive(false);
  // The second edit changed nothing, yet its end is reported all the same.
  EXPECT_EQ(ended, (std::vector<std::string>{"Zed", "Zed"}));
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, DestroyingAFocusedFieldDropsTheEditSilently) {
  Focus();
  Type("Zed");
  // Unlike deactivation, destruction must not call the end listener, though the selection is
  // cleared in both cases.
  DestroyImmediate(field->gameObject());
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  events().InjectText("x");  // nothing is focused any more
}

TEST_F(InputFieldTest, TabMovesFocusToTheNextFieldAndShiftTabBack) {
  Image* portBox = Panel("Port", {0, -100}, {200, 30});
  auto* port = portBox->gameObject()->AddComponent<InputField>();
  Image* disabledBox = Panel("Disabled", {0, -200}, {200, 30});
  disabledBox->gameObject()->AddComponent<InputField>()->setInteractable(false);
  Focus();
  Type("x");
  Key(KeyCode::Tab);
  EXPECT_TRUE(port->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"x"}));
  Key(KeyCode::Tab);  // the disabled field is skipped: round to the first
  EXPECT_TRUE(field->isFocused());
  // Shift is injected as a held key, and the frame lets the input state take it up before Tab is
  // pressed.
  PhysicalInput::Current().InjectKey(KeyCode::LeftShift, true);
  runtime.Frame(0.02f);
  Key(KeyCode::Tab);
  EXPECT_TRUE(port->isFocused());
}

TEST_F(InputFieldTest, ContentTypesLimitWhatCanBeEntered) {
  struct Case {
    InputField::ContentType type;
    const char* typed;
    const char* text;
    const char* shown;
  };
  // Each row gives the typed text, the text kept and the text shown. A minus survives only at the
  // start, a decimal keeps just its first point, and other characters are skipped while typing
  // goes on: "-12a3-.4" ends as "-1234". The password shows one star per character, eight for
  // "pässw0rd", although "ä" takes two bytes.
  const Case cases[] = {
      {InputField::ContentType::Standard, "a1 -.!", "a1 -.!", "a1 -.!"},
      {InputField::ContentType::IntegerNumber, "-12a3-.4", "-1234", "-1234"},
      {InputField::ContentType::IntegerNumber, "5-", "5", "5"},
      {InputField::ContentType::DecimalNumber, "-1.5.2x", "-1.52", "-1.52"},
      {InputField::ContentType::Password, "pässw0rd", "pässw0rd", "********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Clears what the previous case left, which would otherwise be kept in front of the new text.
    field->SetTextWithoutNotify("");
    field->setContentType(c.type);
    Focus();
    Type(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(text->text(), c.shown);
    // Ends the edit so that the next case begins with a fresh focus.
    Key(KeyCode::Return);
  }
  // Text set from code passes the same checks.
  field->setContentType(InputField::ContentType::IntegerNumber);
  field->setText("12x3");
  EXPECT_EQ(field->text(), "123");
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharactersNotBytes) {
  field->setCharacterLimit(4);
  Focus();
  // Four characters fill the limit even though they take eight bytes, so only the "x" is refused.
  Type("äöüßx");
  EXPECT_EQ(field->text(), "äöüß");
  Key(KeyCode::Home);
  // In a full field a new character is refused wherever the caret is; it does not push the last
  // one out.
  Type("y");
  EXPECT_EQ(field->text(), "äöüß");
  field->setText("abcdefg");
  EXPECT_EQ(field->text(), "abcd");
  // Lowering the limit cuts the present text at once, without waiting for an edit.
  field->setCharacterLimit(2);
  EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, KeyboardAndTypedTextComeFromPhysicalInput) {
  Focus();
  PhysicalInput& input = PhysicalInput::Current();
  input.InjectText("ok");
  runtime.Frame(0.02f);
  input.InjectKey(KeyCode::Backspace, true);
  runtime.Frame(0.02f);
  input.InjectKey(KeyCode::Backspace, false);
  // Backspace is released and Return pressed in the same frame, and both must be handled.
  input.InjectKey(KeyCode::Return, true);
  runtime.Frame(0.02f);
  EXPECT_EQ(field->text(), "o");
  EXPECT_EQ(ended, (std::vector<std::string>{"o"}));
}

TEST_F(InputFieldTest, AHeldBackspaceRepeatsAfterADelay) {
  Focus();
  Type("abcdefghij");
  PhysicalInput& input = PhysicalInput::Current();
  input.InjectKey(KeyCode::Backspace, true);
  runtime.Frame(0.02f);
  EXPECT_EQ(field->text(), "abcdefghi");
  runtime.Frames(20, 0.02f);  // held 0.4 s: no repeat yet
  EXPECT_EQ(field->text(), "abcdefghi");
  runtime.Frames(16, 0.02f);  // held 0.72 s: repeats at 0.5, 0.55, 0.6, 0.65 and 0.7 s
  // The five repeats take the nine remaining characters down to four.
  EXPECT_EQ(field->text(), "abcd");
  // After the release, another 0.4 s must delete nothing more.
  input.InjectKey(KeyCode::Backspace, false);
  runtime.Frames(20, 0.02f);
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(InputFieldTest, ACaretBlinksAtTheCaretPositionWhileFocused) {
  Focus();
  Type("abc");
  Key(KeyCode::LeftArrow);
  runtime.Frame(0.02f);
  GameObject* caret = field->caretObject();
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->activeInHierarchy());
  UiRect label = text->rectTransform()->worldRect();
  // The caret stands between "b" and "c", so its x is the label's left edge plus the width of
  // "ab".
  EXPECT_NEAR(caret->GetComponent<RectTransform>()->worldRect().x, label.x + UiFont::MeasureWidth("ab", text->fontSize()), 1e-3f);
  runtime.Frames(30, 0.02f);  // 0.62 s after focus: the off half of the blink
  EXPECT_FALSE(caret->activeInHierarchy());
  // Another 0.4 s makes 1.02 s since focus, in the next visible half of the blink.
  runtime.Frames(20, 0.02f);
  EXPECT_TRUE(caret->activeInHierarchy());
  Key(KeyCode::Return);
  runtime.Frame(0.02f);
  EXPECT_FALSE(caret->activeInHierarchy());
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
  field->setInteractable(false);
  // Typing through UiAutomation reports that focus was not taken, where InjectText alone would
  // drop the text without a word.
  UiAutomation::Result result = UiAutomation::Type(field->gameObject(), "x");
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("did not take keyboard focus"), std::string::npos);
  EXPECT_EQ(field->text(), "");
}

}  // namespace
}  // namespace gb::test
