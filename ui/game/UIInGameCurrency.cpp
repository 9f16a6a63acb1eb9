/*
 * Builds the label text from a format and the registry's data for the currency, and rewrites it
 * every frame, so a changed amount shows without a notification.
 */
#include "ui/game/UIInGameCurrency.h"

#include "monetization/MonetizationManager.h"
#include "platform/facilities/NumberFormat.h"
#include "platform/ui/Text.h"

namespace gb {

std::string UIInGameCurrency::Format(const std::string& format, const InGameCurrency& currency) {
  const auto& registry = MonetizationManager::Currencies();
  auto it = registry.find(currency.id);
  if (it == registry.end()) return "N/A";
  const std::string fields[] = {NumberFormat::N0(static_cast<std::int64_t>(currency.amount)), it->second.name,
                                it->second.symbol};
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Only {0}, {1} and {2} are replaced; "{3}" or a lone brace is copied as it stands.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '2') {
      out += fields[format[i + 1] - '0'];
      // Skips the digit and the closing brace.
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

void UIInGameCurrency::Update() {
  if (textCurrencyAmount) textCurrencyAmount->setText(Format(displayFormat, currency));
}

}  // namespace gb
