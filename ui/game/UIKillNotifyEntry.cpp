/*
 * Fills one kill line and ends its life. SetData writes the combined sentence and the separate
 * name labels, so a template may use either or both. DestroyAfter starts a coroutine that waits
 * and then destroys the whole object, not just this component.
 */
#include "ui/game/UIKillNotifyEntry.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gb {

namespace {

void SetLabel(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->setText(text);
}

}  // namespace

std::string UIKillNotifyEntry::FormatKill(const std::string& format, const std::string& killerName,
                                          const std::string& victimName, const std::string& weaponName) {
  const std::string* args[] = {&killerName, &victimName, &weaponName};
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Only {0}, {1} and {2} are replaced; anything else, such as {3} or a lone brace, is copied as
    // it stands. The length test comes first to keep both lookaheads inside the string.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '2') {
      out += *args[format[i + 1] - '0'];
      // Together with the loop's own step this passes the closing brace. Inserted names are not
      // scanned again, so a player called {2} appears literally.
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

void UIKillNotifyEntry::SetData(const std::string& killerName, const std::string& victimName,
                                const std::string& weaponName, const std::string& weaponIcon) {
  SetLabel(fullKillText, FormatKill(fullKillTextFormat, killerName, victimName, weaponName));
  SetLabel(killerNameText, killerName);
  SetLabel(victimNameText, victimName);
  SetLabel(weaponNameText, weaponName);
  if (Image* icon = weaponIconRawImage.get()) icon->setTexture(weaponIcon);
}

void UIKillNotifyEntry::Clear() {
  for (const Ref<Text>* label : {&fullKillText, &killerNameText, &victimNameText, &weaponNameText}) SetLabel(*label, "");
  if (Image* icon = weaponIconRawImage.get()) icon->setTexture("");
}

void UIKillNotifyEntry::DestroyAfter(float seconds) { StartCoroutine(DestroyRoutine(seconds)); }

Routine UIKillNotifyEntry::DestroyRoutine(float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  Destroy(gameObject());
}

}  // namespace gb
