/*
 * Copies the typed address and port to the room manager singleton, which then makes the connection
 * from its own stored values.
 */
#include "ui/lobby/UIEnterNetworkAddress.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "net/SimplePhotonNetworkManager.h"
#include "platform/net/NetworkView.h"
#include "platform/engine/Log.h"

namespace gb {

void UIEnterNetworkAddress::Awake() {
  UIBase::Awake();
  if (inputPort) inputPort->setContentType(InputField::ContentType::IntegerNumber);
}

void UIEnterNetworkAddress::OnClickConnect() {
  auto* manager = SimplePhotonNetworkManager::Singleton();
  if (!manager) return;
  if (inputAddress) manager->masterAddress = inputAddress->text();
  std::string text = inputPort ? inputPort->text() : std::string();
  std::int32_t port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // Requires the whole text to be read: "50a" yields 50 but stops at the "a" and is refused, as
  // are an empty or missing field and a number beyond 32 bits.
  if (error != std::errc() || end != text.data() + text.size()) {
    Log::Warning("[UIEnterNetworkAddress] Port \"" + text + "\" is not a whole number; not connecting");
    return;
  }
  manager->masterPort = port;
  manager->ConnectToMaster();
}

}  // namespace gb
