#pragma once

#include <functional>
#include <string>

namespace gb {

// The result of a purchase: success, and a message for the player that is empty on success.
using BuyCallback = std::function<void(bool success, const std::string& message)>;

}  // namespace gb
