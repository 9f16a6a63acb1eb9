/*
 * Flattens the root canvases into one command list; the screen height is set first because
 * ToDrawSpace flips y with it.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"

namespace gb {

UiDrawList UiDrawList::Build() {
  UiDrawList list;
  list.setScreenHeight(UiScreen::height());
  for (Canvas* canvas : Canvas::RootCanvases()) {
    std::vector<UiRect> clips;
    canvas->Visit({
        .graphic = [&](Graphic& g) { g.AppendDrawCommands(list); },
        .pushMask =
            [&](RectTransform& mask) {
              // On a 720 pixel high screen a mask at y 100, 50 high, lands at 720 - 100 - 50 =
              // 570. The top of the stack is already cut by its outer masks, so intersecting with
              // it alone is enough.
              UiRect clip = list.ToDrawSpace(mask.worldRect());
              if (!clips.empty()) clip = clip.Intersect(clips.back());
              clips.push_back(clip);
              list.Add({.kind = UiDrawCommand::Kind::PushClip, .rect = clip});
            },
        .popMask =
            [&] {
              clips.pop_back();
              list.Add({.kind = UiDrawCommand::Kind::PopClip});
            },
    });
  }
  return list;
}

}  // namespace gb
