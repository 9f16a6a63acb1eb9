/*
 * Keeps the size in the current runtime's slot, where reads before any SetSize see the default.
 */
#include "platform/ui/UiScreen.h"

#include <algorithm>

#include "platform/engine/Runtime.h"

namespace gb {

Vec2 UiScreen::size() { return Runtime::Current().Slot<State>().size; }

void UiScreen::SetSize(float width, float height) {
  Runtime::Current().Slot<State>().size = {std::max(1.0f, width), std::max(1.0f, height)};
}

}  // namespace gb
