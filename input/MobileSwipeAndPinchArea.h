#pragma once

#include "input/IMobileInputArea.h"
#include "platform/engine/Component.h"

namespace gb {

// Marks an object that carries both a swipe area and a pinch area.
class MobileSwipeAndPinchArea : public Component, public IMobileInputArea {};

}  // namespace gb
