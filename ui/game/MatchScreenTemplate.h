#pragma once

namespace gb {

// The template name of a kill-feed line.
inline constexpr const char* kKillNotifyEntryTemplate = "UIKillNotifyEntry";

// Registers the match screen's templates in the current runtime: the screen under
// MatchScreen::kName and its kill-feed line. The screen is a canvas
// carrying UIGameplay: the clock and the rule's goals (UIGameMatch) at the top centre, the
// score board with the local player's own line at the top right, the kill feed at the top
// left, the power-up counts at the bottom left, the chat entry at the bottom, the respawn and
// match-end panels in the centre, and the black fade over everything.
void RegisterMatchScreenTemplates();

}  // namespace gb
