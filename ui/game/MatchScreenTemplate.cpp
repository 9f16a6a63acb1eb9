/*
 * Builds the object tree of the in-match screen and of a kill-feed line, and registers both
 * builders by template name. BuildMatchScreen puts one UIGameplay on the canvas and passes it to
 * the builders here, which create the widgets and store Refs to them in its fields; most labels
 * start empty and are filled later through those Refs. Both score boards are driven by a column
 * list that shapes headers and lines alike. The game rule is read while building, so the goal
 * caption, the team totals and the Team column follow the rule the network manager holds at that
 * moment.
 */
#include "ui/game/MatchScreenTemplate.h"

#include <string>
#include <vector>

#include "arena/MatchScreen.h"
#include "net/BaseNetworkGameManager.h"
#include "net/BaseNetworkGameRule.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemplateRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/game/UIBlackFade.h"
#include "ui/game/UIChat.h"
#include "ui/game/UIGameMatch.h"
#include "ui/game/UIGameplay.h"
#include "ui/game/UIKillNotifies.h"
#include "ui/game/UIKillNotifyEntry.h"
#include "ui/game/UINetworkGameScoreEntry.h"
#include "ui/game/UINetworkGameScores.h"
#include "ui/game/UiFactory.h"

namespace gb {

namespace {

// With an alpha of 0.72 the match stays faintly visible behind the corner panels and the kill-feed
// lines.
constexpr Vec4 kHudPanelColor{0.05f, 0.07f, 0.12f, 0.72f};
constexpr Vec4 kHeaderColor{0.60f, 0.64f, 0.72f, 1};
// As the waiting room shows the teams.
constexpr Vec4 kTeamAColor{0.35f, 0.66f, 1.0f, 1};
constexpr Vec4 kTeamBColor{1.0f, 0.42f, 0.35f, 1};
// Ranking lines on the corner board. BuildScores sizes its panel from this count, adding one row
// for the header and one for the local player's line.
constexpr int kBoardLines = 5;
// Ranking lines on the match-end board, whose panel height is derived from it: 32 * (10 + 1) + 120
// = 472.
constexpr int kEndBoardLines = 10;
// Above the on-screen controls (drawn at 40), whose camera area would otherwise take the
// clicks meant for the screen's buttons; the corner panels and labels let pointer input through.
constexpr int kSortingOrder = 50;

// An element pinned to a corner or edge of its parent: `anchor` is both the anchor and the
// pivot, so `at` is the offset from that point.
RectTransform* Pinned(const std::string& name, RectTransform* parent, Vec2 anchor, Vec2 at, Vec2 size) {
  RectTransform* rect = UiFactory::Element(name, parent, at, size);
  // Anchor and pivot share one point, so with anchor {1, 1} and at {-8, -8} the element's
  // top-right corner lies 8 units in from the parent's top-right corner, whatever the size of
  // either.
  rect->SetLayout(anchor, anchor, anchor, at, size);
  return rect;
}

// A Pinned element with a plain coloured image. Raycasts are turned off here for such panels; the
// respawn and match-end panels come from UiFactory::Panel instead and skip this step.
Image* PinnedPanel(const std::string& name, RectTransform* parent, Vec2 anchor, Vec2 at, Vec2 size,
                   Vec4 color = kHudPanelColor) {
  auto* image = Pinned(name, parent, anchor, at, size)->gameObject()->AddComponent<Image>();
  image->setColor(color);
  image->setRaycastTarget(false);
  return image;
}

// A column of a score board: the line's label it fills, its header and its width.
struct Column {
  // A pointer to member rather than a label, so one column list serves every line: ScoreLine
  // applies it to each entry it makes.
  Ref<Text> UINetworkGameScoreEntry::*label;
  const char* header;
  // Includes a gap of 4 units, since Row makes the label that much narrower than its column.
  float width;
  Text::Anchor alignment;
};

// The corner board shows score, kills and deaths; the full board adds assists and, in team
// matches, the team.
std::vector<Column> BoardColumns(bool full, bool withTeam, float nameWidth) {
  using E = UINetworkGameScoreEntry;
  // The order of this vector is the order on screen from left to right. For the corner board
  // (false, false, 140) the widths add up to 44 + 140 + 64 + 40 + 40 = 328, which fits its
  // 340-wide panel; check that sum before widening a column.
  std::vector<Column> columns{{&E::textRank, "#", 44, Text::Anchor::MiddleLeft},
                              {&E::textName, "Player", nameWidth, Text::Anchor::MiddleLeft}};
  if (withTeam) columns.push_back({&E::textTeam, "Team", 90, Text::Anchor::MiddleLeft});
  columns.push_back({&E::textScore, "Score", 64, Text::Anchor::MiddleRight});
  columns.push_back({&E::textKillCount, "K", 40, Text::Anchor::MiddleRight});
  if (full) columns.push_back({&E::textAssistCount, "A", 40, Text::Anchor::MiddleRight});
  columns.push_back({&E::textDieCount, "D", 40, Text::Anchor::MiddleRight});
  return columns;
}

// ScoreLine sizes a line by this sum, Row centres on it and BuildMatchEnd derives its panel width
// from it, so a changed column carries through to all three.
float RowWidth(const std::vector<Column>& columns) {
  float width = 0;
  for (const Column& c : columns) width += c.width;
  return width;
}

// One row of labels across `columns`, centred at `y` in `parent`; returns the labels.
std::vector<Text*> Row(const std::string& name, RectTransform* parent, const std::vector<Column>& columns, float y,
                       float height, float fontSize) {
  std::vector<Text*> labels;
  // x walks along the left edges of the columns, starting so that the row is centred on 0. With a
  // total of 328 it starts at -164, and the first column, 44 wide, gets its label centred at -142.
  float x = -RowWidth(columns) / 2;
  for (const Column& c : columns) {
    // Object names join the row's name and the column's header, such as ScoresLine0Player.
    labels.push_back(UiFactory::Label(name + c.header, parent, "", {x + c.width / 2, y}, {c.width - 4, height},
                                      fontSize, c.alignment));
    x += c.width;
  }
  return labels;
}

// One ranking line: an element at height `y` holding the labels, and a score entry whose Refs
// point at them. A column missing from `columns` leaves its Ref unset here, so textTeam gets no
// label without the Team column.
UINetworkGameScoreEntry* ScoreLine(const std::string& name, RectTransform* parent, const std::vector<Column>& columns,
                                   float y, float height, float fontSize) {
  RectTransform* line = UiFactory::Element(name, parent, {0, y}, {RowWidth(columns), height});
  auto* entry = line->gameObject()->AddComponent<UINetworkGameScoreEntry>();
  // The height passed is 0 because the line element itself already sits at `y`.
  std::vector<Text*> labels = Row(name, line, columns, 0, height, fontSize);
  // Row returns its labels in column order, so index i pairs each label with the member it belongs
  // to.
  for (std::size_t i = 0; i < columns.size(); ++i) (entry->*columns[i].label).Reset(labels[i]);
  return entry;
}

// A board inside `panel`: a header and `lines` lines from `top` down; with `localLine`, the
// local player's own line under a rule. `prefix` names the lines (prefix + "Line0",
// prefix + "LocalLine").
UINetworkGameScores* ScoreBoard(const std::string& prefix, RectTransform* panel, const std::vector<Column>& columns,
                                int lines, bool localLine, float top, float lineHeight, float fontSize) {
  // The header goes through the same Row and columns as the lines, which keeps the captions above
  // their values; only the font is smaller.
  std::vector<Text*> headers = Row(prefix + "Header", panel, columns, top, lineHeight, fontSize - 4);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    headers[i]->setText(columns[i].header);
    headers[i]->setColor(kHeaderColor);
  }
  auto* board = panel->gameObject()->AddComponent<UINetworkGameScores>();
  // The header is centred on `top`, so the first line starts one line height lower. On the corner
  // board `top` is 91 and the lines sit at 63, 35, 7, -21 and -49.
  float y = top - lineHeight;
  // Lines join userRankings from the top down, so an index in that vector is also the place on the
  // board. Their number is fixed here and does not depend on how many players there are.
  for (int i = 0; i < lines; ++i, y -= lineHeight)
    board->userRankings.emplace_back(
        ScoreLine(prefix + "Line" + std::to_string(i), panel, columns, y, lineHeight, fontSize));
  if (!localLine) return board;
  // After the loop y is one line height below the last line. On the corner board that is -77, so
  // the rule lies at -67, just under the last line's lower edge at -63, and the local player's
  // line at -83.
  UiFactory::Panel(prefix + "LocalRule", panel, {0, y + lineHeight / 2 - 4}, {RowWidth(columns), 2}, kHeaderColor)
      ->setRaycastTarget(false);
  board->localRanking.Reset(ScoreLine(prefix + "LocalLine", panel, columns, y - 6, lineHeight, fontSize));
  return board;
}

// Clock, goals and (in team matches) the team totals, at the top centre.
void BuildClock(RectTransform* canvas, UIGameplay& screen) {
  RectTransform* panel = PinnedPanel("MatchClockPanel", canvas, {0.5f, 1}, {0, -8}, {240, 84})->rectTransform();
  Text* clock = UiFactory::Label("MatchCountDown", panel, "", {0, 14}, {220, 48}, 40);
  screen.textMatchCountDown.Reset(clock);
  auto* match = panel->gameObject()->AddComponent<UIGameMatch>();
  // The manager and its rule may both be null; the panel then reads "Free play", with no goal
  // value and no team boxes.
  const BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  const BaseNetworkGameRule* rule = manager ? manager->gameRule() : nullptr;
  // The goal the rule plays to (its value may arrive later, with the room's properties).
  std::string goalCaption = "Free play";
  // Points at the UIGameMatch field that receives the goal's label; null means there is no goal to
  // show. The kill goal is tested first, so a rule with both options shows only that one.
  Ref<Text>* goalLabel = nullptr;
  if (rule && rule->HasOptionMatchKill()) {
    goalCaption = "Kill goal:";
    goalLabel = &match->textMatchKill;
  } else if (rule && rule->HasOptionMatchScore()) {
    goalCaption = "Score goal:";
    goalLabel = &match->textMatchScore;
  }
  // With a goal the caption is right-aligned and ends at 30, and the value starts beside it at 36;
  // without one the caption is centred on its own.
  Text* caption = UiFactory::Label("MatchGoalCaption", panel, goalCaption, {goalLabel ? -40.0f : 0.0f, -24},
                                   {140, 26}, 18, goalLabel ? Text::Anchor::MiddleRight : Text::Anchor::MiddleCenter);
  caption->setColor(UiFactory::kMutedTextColor);
  if (goalLabel) goalLabel->Reset(UiFactory::Label("MatchGoal", panel, "", {66, -24}, {60, 26}, 20, Text::Anchor::MiddleLeft));
  // What follows is for team matches; in others the two team kill labels are not created and their
  // Refs stay unset here.
  if (!rule || !rule->IsTeamGameplay()) return;
  // The boxes are 140 wide and centred 200 off the middle, so their inner edges lie at 130, 10
  // units clear of the 240-wide clock panel. They hang from the canvas, not from the clock panel.
  const struct {
    const char* name;
    const char* caption;
    float x;
    Vec4 color;
    Ref<Text>* kills;
  } teams[] = {{"TeamA", "Team A", -200, kTeamAColor, &match->textTeamKillA},
               {"TeamB", "Team B", 200, kTeamBColor, &match->textTeamKillB}};
  for (const auto& team : teams) {
    RectTransform* box = PinnedPanel(std::string(team.name) + "Panel", canvas, {0.5f, 1}, {team.x, -8}, {140, 84})
                             ->rectTransform();
    UiFactory::Label(std::string(team.name) + "Caption", box, team.caption, {0, 24}, {130, 26}, 18)->setColor(team.color);
    Text* kills = UiFactory::Label(std::string(team.name) + "Kills", box, "", {0, -10}, {130, 40}, 34);
    kills->setColor(team.color);
    team.kills->Reset(kills);
  }
}

void BuildScores(RectTransform* canvas, UIGameplay& screen) {
  const float lineHeight = 28;
  // Five ranking lines, the header and the local player's line make 7 rows of 28; 22 more for the
  // margins and the rule give 218.
  const float height = lineHeight * (kBoardLines + 2) + 22;
  RectTransform* panel = PinnedPanel("ScoresPanel", canvas, {1, 1}, {-8, -8}, {340, height})->rectTransform();
  // The short column set is used in team matches too. The header's centre is 4 units and half a
  // line below the panel's upper edge: 109 - 4 - 14 = 91.
  UINetworkGameScores* board = ScoreBoard("Scores", panel, BoardColumns(false, false, 140), kBoardLines, true,
                                          height / 2 - 4 - lineHeight / 2, lineHeight, 19);
  // BuildMatchEnd appends the second board, so the order of the calls in BuildMatchScreen is the
  // order of this vector.
  screen.uiGameScores.emplace_back(board);
}

void BuildKillFeed(RectTransform* canvas, UIGameplay& screen) {
  Button* leave = UiFactory::TextButton("LeaveMatchButton", canvas, "Leave", {0, 0}, {120, 40});
  RectTransform* leaveRect = leave->GetComponent<RectTransform>();
  // Pins the button to the top-left corner, replacing the position given to TextButton.
  leaveRect->SetLayout({0, 1}, {0, 1}, {0, 1}, {8, -8}, {120, 40});
  // The click handler keeps a Ref and tests it, so a click does nothing when the Ref yields null.
  Ref<UIGameplay> target(&screen);
  leave->onClick.AddListener([target] {
    if (UIGameplay* s = target.get()) s->ExitGame();
  });
  // Below the team panels beside the clock, which a feed line would otherwise cover.
  RectTransform* feed = Pinned("KillFeed", canvas, {0, 1}, {8, -100}, {440, 220});
  feed->gameObject()->AddComponentWith<LayoutGroup>([](LayoutGroup& l) { l.spacing = 4; });
  // The feed object is both the container of the lines and the carrier of the LayoutGroup that
  // spaces them. The template name must be the one RegisterMatchScreenTemplates registers.
  auto* notifies = feed->gameObject()->AddComponentWith<UIKillNotifies>([&](UIKillNotifies& n) {
    n.entryPrefab = kKillNotifyEntryTemplate;
    n.container.Reset(feed->transform());
  });
  screen.uiKillNotifies.Reset(notifies);
}

// The table ties each caption to the UIGameplay label it fills. Another count needs a row here and
// a matching loop bound and panel height.
void BuildPowerUps(RectTransform* canvas, UIGameplay& screen) {
  const struct {
    const char* name;
    const char* caption;
    Ref<Text> UIGameplay::*label;
  } rows[] = {{"PowerUpBombRange", "Range", &UIGameplay::textPowerUpBombRange},
              {"PowerUpBombAmount", "Bombs", &UIGameplay::textPowerUpBombAmount},
              {"PowerUpHeart", "Hearts", &UIGameplay::textPowerUpHeart},
              {"PowerUpMoveSpeed", "Speed", &UIGameplay::textPowerUpMoveSpeed}};
  // Two by two in the bottom-left corner, below the reach of an on-screen stick.
  const float lineHeight = 28;
  const float cellWidth = 164;
  const Vec2 size{2 * cellWidth + 12, 2 * lineHeight + 10};
  RectTransform* panel = PinnedPanel("PowerUpsPanel", canvas, {0, 0}, {8, 8}, size)->rectTransform();
  for (int i = 0; i < 4; ++i) {
    const auto& row = rows[i];
    // i % 2 picks the column and i / 2 the row. The panel is 340 wide, so the columns start at
    // -164 and 0, and the rows are centred at 14 and -14. Hearts, with i = 2, lands in the left
    // column of the lower row.
    const float left = -size.x / 2 + 6 + static_cast<float>(i % 2) * cellWidth;
    const float y = lineHeight / 2 - static_cast<float>(i / 2) * lineHeight;
    UiFactory::Label(std::string(row.name) + "Caption", panel, row.caption, {left + 50, y}, {96, lineHeight}, 18,
                     Text::Anchor::MiddleLeft)
        ->setColor(UiFactory::kMutedTextColor);
    (screen.*row.label)
        .Reset(UiFactory::Label(row.name, panel, "", {left + 120, y}, {48, lineHeight}, 19, Text::Anchor::MiddleRight));
  }
}

// The buttons and the ad count share a container of their own, handed over as
// respawnButtonContainer, so they can be shown and hidden apart from the countdown above them.
void BuildRespawnPanel(RectTransform* canvas, UIGameplay& screen) {
  Image* panel = UiFactory::Panel("RespawnPanel", canvas, {0, 20}, {460, 250});
  RectTransform* rect = panel->rectTransform();
  UiFactory::Label("RespawnTitle", rect, "You were knocked out", {0, 92}, {420, 40}, 28)->setColor(UiFactory::kAccentColor);
  UiFactory::Label("RespawnCaption", rect, "Back in", {0, 54}, {300, 26}, 18)->setColor(UiFactory::kMutedTextColor);
  screen.textRespawnCountDown.Reset(UiFactory::Label("RespawnCountDown", rect, "", {0, 14}, {200, 56}, 48));
  RectTransform* buttons = UiFactory::Element("RespawnButtons", rect, {0, -62}, {440, 110});
  Ref<UIGameplay> target(&screen);
  UiFactory::TextButton("RespawnButton", buttons, "Respawn", {-108, 18}, {200, 54})->onClick.AddListener([target] {
    if (UIGameplay* s = target.get()) s->Respawn();
  });
  UiFactory::TextButton("WatchAdRespawnButton", buttons, "Watch ad", {108, 18}, {200, 54})
      ->onClick.AddListener([target] {
        if (UIGameplay* s = target.get()) s->WatchAdsRespawn();
      });
  UiFactory::Label("WatchedAdsCaption", buttons, "Ad respawns left", {80, -30}, {180, 26}, 17, Text::Anchor::MiddleRight)
      ->setColor(UiFactory::kMutedTextColor);
  screen.textWatchedAdsCount.Reset(
      UiFactory::Label("WatchedAdsCount", buttons, "", {200, -30}, {50, 26}, 18, Text::Anchor::MiddleLeft));
  screen.respawnButtonContainer.Reset(buttons->gameObject());
  screen.respawnUiContainer.Reset(panel->gameObject());
  // The panel starts hidden; UIGameplay reaches it through respawnUiContainer.
  panel->gameObject()->SetActive(false);
}

// The final ranking of the whole room; the local player's line stands out by its colour.
void BuildMatchEnd(RectTransform* canvas, UIGameplay& screen) {
  // As in BuildClock, the manager or its rule may be null; the board then has no Team column.
  const BaseNetworkGameManager* manager = BaseNetworkGameManager::Singleton();
  const BaseNetworkGameRule* rule = manager ? manager->gameRule() : nullptr;
  // The columns add up to 518 with Team and 428 without, and the panel is made 60 wider than that.
  const std::vector<Column> columns = BoardColumns(true, rule && rule->IsTeamGameplay(), 200);
  const float lineHeight = 32;
  const float height = lineHeight * (kEndBoardLines + 1) + 120;
  Image* panel = UiFactory::Panel("MatchEndPanel", canvas, {0, 0}, {RowWidth(columns) + 60, height});
  RectTransform* rect = panel->rectTransform();
  UiFactory::Label("MatchEndTitle", rect, "Match over", {0, height / 2 - 34}, {500, 48}, 38)
      ->setColor(UiFactory::kAccentColor);
  UiFactory::Label("MatchEndHint", rect, "Back to the menu in a moment", {0, -height / 2 + 22}, {500, 26}, 18)
      ->setColor(UiFactory::kMutedTextColor);
  // No separate local line here. At a height of 472 the header is at 156 and the ten lines run
  // from 124 down to -164, which keeps them clear of the hint at -214.
  UINetworkGameScores* board =
      ScoreBoard("MatchEnd", rect, columns, kEndBoardLines, false, height / 2 - 80, lineHeight, 22);
  screen.uiGameScores.emplace_back(board);
  screen.matchEndUi.Reset(panel->gameObject());
  panel->gameObject()->SetActive(false);
}

// The image is opaque black; the fade is handed the CanvasGroup, which therefore has to be added
// before it.
void BuildBlackFade(RectTransform* canvas, UIGameplay& screen) {
  RectTransform* cover = UiFactory::Stretched("BlackFade", canvas);
  cover->gameObject()->AddComponent<Image>()->setColor({0, 0, 0, 1});
  auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
  auto* fade = cover->gameObject()->AddComponentWith<UIBlackFade>([&](UIBlackFade& f) { f.setBlackFade(group); });
  screen.blackFade.Reset(fade);
}

// UIGameplay is added first because the builders store their Refs in it. The black fade is built
// last so that it covers its siblings.
GameObject* BuildMatchScreen() {
  RectTransform* canvas = UiFactory::Canvas(MatchScreen::kName, kSortingOrder);
  auto* screen = canvas->gameObject()->AddComponent<UIGameplay>();
  BuildClock(canvas, *screen);
  BuildScores(canvas, *screen);
  BuildKillFeed(canvas, *screen);
  BuildPowerUps(canvas, *screen);
  UIChat::Build(canvas);
  BuildRespawnPanel(canvas, *screen);
  BuildMatchEnd(canvas, *screen);
  BuildBlackFade(canvas, *screen);
  return canvas->gameObject();
}

GameObject* BuildKillNotifyEntry() {
  GameObject* root = GameObject::Create("KillNotifyEntry");
  auto* rect = root->AddComponent<RectTransform>();
  // As wide as the feed the line goes into.
  rect->setSizeDelta({440, 30});
  root->AddComponent<Image>()->setColor(kHudPanelColor);
  auto* entry = root->AddComponent<UIKillNotifyEntry>();
  Text* line = UiFactory::Label("KillText", rect, "", {0, 0}, {424, 30}, 18, Text::Anchor::MiddleLeft);
  // Takes over from the size given above: the text follows the line's width with 8 units free on
  // each side, which at 440 gives the same 424.
  line->GetComponent<RectTransform>()->StretchToParent(8);
  entry->fullKillText.Reset(line);
  return root;
}

}  // namespace

// Hands over the builder functions, not finished objects, so what the screen contains depends on
// the rule present when BuildMatchScreen runs.
void RegisterMatchScreenTemplates() {
  Templates::Register(MatchScreen::kName, BuildMatchScreen);
  Templates::Register(kKillNotifyEntryTemplate, BuildKillNotifyEntry);
}

}  // namespace gb
