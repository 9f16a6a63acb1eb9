/*
 * Tests the step from a tree of UI elements to a flat list of draw commands, along with the text
 * layout and font measuring it relies on. A test builds elements through the fixture, calls Build,
 * and compares the commands in order with positions worked out by hand on a 1280 by 720 screen. A
 * list is a snapshot, so it is built again after a change. Text widths are compared with the
 * font's own measurements, which lets most tests run with whichever font is loaded.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFont.h"
#include "tests/platform/ui/UiFixture.h"

namespace gb::test {
namespace {

class DrawListTest : public UiFixture {
 protected:
  // The text is white, so any other colour in a command comes from markup.
  Text* Label(const std::string& name, const std::string& content, Vec2 at, Vec2 size, RectTransform* parent = nullptr) {
    RectTransform* r = Element(name, at, size, parent);
    auto* t = r->gameObject()->AddComponent<Text>();
    t->setText(content);
    t->setColor({1, 1, 1, 1});
    return t;
  }
  using Kind = UiDrawCommand::Kind;
};

TEST_F(DrawListTest, CommandsFollowCanvasOrderAndSiblingOrderInScreenPixelsFromTheTop) {
  GameObject* overlayObject = GameObject::Create("Overlay");
  auto* overlay = overlayObject->AddComponent<Canvas>();
  // The overlay is created first but has the higher sorting order, so its panel must come last in
  // the list.
  overlay->setSortingOrder(1);
  Image* top = Panel("top", {0, 0}, {10, 10}, overlay->rectTransform());
  top->setColor({0, 0, 1, 1});
  Image* back = Panel("back", {0, 0}, {100, 50});
  back->setColor({1, 0, 0, 1});
  // A bottom-left element: y up 20 from the bottom is y down 720 - 20 - 30 from the top.
  RectTransform* corner = Element("corner", {10, 20}, {40, 30}, nullptr, {0, 0}, {0, 0}, {0, 0});
  auto* image = corner->gameObject()->AddComponent<Image>();
  image->setTexture("icon_bomb");
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].color, Vec4(1, 0, 0, 1));
  // A centred 100 by 50 panel starts at 640 - 50 = 590 and 360 - 25 = 335.
  EXPECT_EQ(list.commands()[0].rect, (UiRect{590, 335, 100, 50}));
  EXPECT_EQ(list.commands()[1].kind, Kind::Image);
  EXPECT_EQ(list.commands()[1].texture, "icon_bomb");
  EXPECT_EQ(list.commands()[1].rect, (UiRect{10, 670, 40, 30}));
  EXPECT_EQ(list.commands()[2].color, Vec4(0, 0, 1, 1));
}

TEST_F(DrawListTest, GroupAlphaAndTintApplyAndInvisibleElementsAreLeftOut) {
  Image* panel = Panel("panel", {0, 0}, {100, 100});
  panel->setColor({1, 1, 1, 0.5f});
  panel->setTintColor({0.5f, 1, 1, 1});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->setAlpha(0.5f);
  // The inactive child yields no command, leaving the panel's alone.
  Panel("hidden", {0, 0}, {10, 10}, panel->rectTransform())->gameObject()->SetActive(false);
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 1u);
  // Tint multiplies the colour and group alpha multiplies its alpha: red 1 * 0.5, alpha 0.5 * 0.5
  // = 0.25.
  EXPECT_EQ(list.commands()[0].color, Vec4(0.5f, 1, 1, 0.25f));
  // At zero group alpha the panel itself is dropped, not emitted as a transparent command.
  group->setAlpha(0);
  EXPECT_TRUE(UiDrawList::Build().empty());
}

TEST_F(DrawListTest, APictureCarriesItsPlaceholderTintedAndFadedLikeItsColour) {
  Image* icon = Panel("icon", {0, 0}, {64, 64});
  icon->setTexture("icons/bomb");
  icon->setTintColor({0.5f, 1, 1, 1});
  auto* group = icon->gameObject()->AddComponent<CanvasGroup>();
  group->setAlpha(0.5f);
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].placeholder, Vec4(0.5f, 1, 1, 0.5f));  // none set: the colour

  icon->setPlaceholderColor({0.2f, 0.4f, 0.6f, 1});
  // The command must survive because the placeholder can still be seen. Its red is 0.2 * 0.5 = 0.1
  // and its alpha 1 * 0.5. Once the placeholder's alpha is zero as well, nothing is left to draw
  // and the command goes.
  icon->setColor({1, 1, 1, 0});  // the picture itself invisible, its placeholder not
  list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].kind, Kind::Image);
  EXPECT_EQ(list.commands()[0].placeholder, Vec4(0.1f, 0.4f, 0.6f, 0.5f));
  icon->setPlaceholderColor({0.2f, 0.4f, 0.6f, 0});
  EXPECT_TRUE(UiDrawList::Build().empty());
}

TEST_F(DrawListTest, MasksClipTheirChildren) {
  Image* viewport = Panel("viewport", {0, 0}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask>();
  Image* inner = Panel("inner", {0, 0}, {50, 50}, viewport->rectTransform());
  inner->gameObject()->AddComponent<RectMask>();
  // The row spans x = 670 to 690, outside the inner mask, which ends at 665. Its command is still
  // expected: the list brackets children with clips and leaves the cutting to whoever draws it.
  Panel("row", {40, 0}, {20, 20}, inner->rectTransform());
  UiDrawList list = UiDrawList::Build();
  std::vector<Kind> kinds;
  for (const auto& c : list.commands()) kinds.push_back(c.kind);
  // A mask's own rectangle comes before its PushClip, so it is not clipped by itself. Pushes and
  // pops must pair up and nest, the inner one closing first.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Rect, Kind::PushClip, Kind::Rect, Kind::PushClip, Kind::Rect, Kind::PopClip,
                                      Kind::PopClip}));
  EXPECT_EQ(list.commands()[1].rect, (UiRect{590, 310, 100, 100}));
  EXPECT_EQ(list.commands()[3].rect, (UiRect{615, 335, 50, 50}));
}

TEST_F(DrawListTest, TextIsDrawnAsColouredRunsAlignedInItsRectangle) {
  Text* label = Label("label", "<color=#ff0000>3</color> kills", {0, 0}, {400, 40});
  label->setAlignment(Text::Anchor::MiddleCenter);
  label->setFontSize(20);
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 2u);
  const UiDrawCommand& three = list.commands()[0];
  const UiDrawCommand& kills = list.commands()[1];
  EXPECT_EQ(three.kind, Kind::Text);
  EXPECT_EQ(three.run.text, "3");
  EXPECT_EQ(three.color, Vec4(1, 0, 0, 1));
  // The space after the closing tag belongs to the second run, which starts exactly where the
  // first ends.
  EXPECT_EQ(kills.run.text, " kills");
  EXPECT_EQ(kills.color, Vec4(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(kills.rect.x, three.rect.x + three.rect.width);
  float width = UiFont::MeasureWidth("3 kills", 20);
  // The two runs are centred as one line, so half of their joint width lies left of x = 640. A
  // line is as high as its font size, hence 10 above the middle.
  EXPECT_NEAR(three.rect.x, 640 - width / 2, 0.5f);
  EXPECT_NEAR(three.rect.y, 360 - 10, 1e-3f);
  EXPECT_FLOAT_EQ(three.run.size, 20);
}

TEST_F(DrawListTest, TextSizesScaleWithTheCanvas) {
  Label("label", "Play", {0, 0}, {200, 40})->setFontSize(20);
  // Twice the size of the usual screen in both directions, so a font size of 20 reaches the list
  // as 40 pixels.
  UiScreen::SetSize(2560, 1440);
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_FLOAT_EQ(list.commands()[0].run.size, 40);
  EXPECT_FLOAT_EQ(list.screenHeight(), 1440);
}

TEST_F(DrawListTest, LongTextWrapsBetweenWordsAndTruncationDropsLinesThatDoNotFit) {
  float wordWidth = UiFont::MeasureWidth("alpha", 14);
  Text* label = Label("label", "alpha beta gamma\ndelta", {0, 0}, {wordWidth * 1.5f, 100});
  // Rebuilds lines by joining runs that share a vertical offset. Starting y at -1, which no first
  // line has, makes the first run open a line before out.back() is used.
  auto lines = [&] {
    std::vector<std::string> out;
    float y = -1;
    for (const Text::PlacedRun& run : label->Layout()) {
      if (run.offset.y != y) out.emplace_back();
      y = run.offset.y;
      out.back() += run.run.text;
    }
    return out;
  };
  EXPECT_EQ(lines(), (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
  // Without wrapping, the newline in the text is the one break left.
  label->setHorizontalOverflow(Text::HorizontalOverflow::Overflow);
  EXPECT_EQ(lines(), (std::vector<std::string>{"alpha beta gamma", "delta"}));
  label->setVerticalOverflow(Text::VerticalOverflow::Truncate);
  // Lines are 14 high, so a height of 20 holds one and the second is dropped whole.
  label->rectTransform()->setSizeDelta({wordWidth * 1.5f, 20});
  EXPECT_EQ(lines(), (std::vector<std::string>{"alpha beta gamma"}));
  // The preferred height still counts the truncated line, 2 * 14 = 28, so it tells how much room
  // the text wants, not how much it got.
  EXPECT_NEAR(label->preferredHeight(), 28, 1e-3f);
  EXPECT_NEAR(label->preferredWidth(), UiFont::MeasureWidth("alpha beta gamma", 14), 1e-3f);
}

TEST_F(DrawListTest, AWordSplitByMarkupWrapsAsOneWord) {
  float width = UiFont::MeasureWidth("go gogo", 14);
  // At 0.8 of the full width "go gogo" does not fit, though "go go" would. Treating the colour tag
  // as a word boundary would therefore leave the second "go" on the first line.
  Text* label = Label("label", "go go<color=red>go</color>", {0, 0}, {width * 0.8f, 100});
  std::vector<float> lineOf;
  for (const Text::PlacedRun& run : label->Layout()) lineOf.push_back(run.offset.y);
  ASSERT_EQ(lineOf.size(), 3u);  // "go" / "go" + "go" (red)
  EXPECT_EQ(lineOf[0], 0);
  EXPECT_GT(lineOf[1], 0);
  EXPECT_EQ(lineOf[2], lineOf[1]);
  EXPECT_EQ(label->Layout()[1].run.text, "go");  // the leading space went with the break
}

TEST_F(DrawListTest, AMissingFontFileFallsBackToTheBuiltInFontWithAWarning) {
  UiFont::SetFontFile("/nonexistent/font.ttf");
  float width = UiFont::MeasureWidth("Play", 20);
  EXPECT_GT(width, 0);
  // In the built-in font widths simply add up and grow in proportion to size, so doubling either
  // the text or the size doubles the result.
  EXPECT_NEAR(UiFont::MeasureWidth("PlayPlay", 20), 2 * width, 1e-3f);
  EXPECT_NEAR(UiFont::MeasureWidth("Play", 40), 2 * width, 1e-3f);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Warning, "/nonexistent/font.ttf"));
}

TEST_F(DrawListTest, TheSystemFontLoadsWhenInstalled) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu Sans is not installed";
  float width = UiFont::MeasureWidth("Play", 20);
  // Checked before the switch to a missing file, which would put a font warning in the log.
  EXPECT_FALSE(runtime.log().Contains(LogLevel::Warning, "UI font"));
  UiFont::SetFontFile("/nonexistent/font.ttf");
  EXPECT_NE(UiFont::MeasureWidth("Play", 20), width);  // the built-in font measures differently
}

TEST_F(DrawListTest, AFontFileThatIsNotAFontFallsBackToo) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("gb_not_a_font_" + std::to_string(::getpid()) + ".ttf");
  {
    std::ofstream out(file);
    out << "this is not a font";
  }
  UiFont::SetFontFile(file);
  float width = UiFont::MeasureWidth("Play", 20);
  // Removed after measuring, so the file exists whether it is opened when set or at first use.
  std::filesystem::remove(file);
  EXPECT_GT(width, 0);
  EXPECT_TRUE(runtime.log().Contains(LogLevel::Warning, "built-in font"));
}

TEST_F(DrawListTest, MarkupCanBeShownLiterally) {
  Text* label = Label("label", "<b>x</b>", {0, 0}, {200, 40});
  EXPECT_EQ(label->visibleText(), "x");
  // Tags become ordinary characters, and the whole string is drawn as a single run.
  label->setRichText(false);
  EXPECT_EQ(label->visibleText(), "<b>x</b>");
  UiDrawList list = UiDrawList::Build();
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].run.text, "<b>x</b>");
}

}  // namespace
}  // namespace gb::test
