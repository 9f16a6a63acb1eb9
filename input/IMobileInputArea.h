#pragma once

namespace gb {

// Marks the components of the on-screen controls.
class IMobileInputArea {
 public:
  virtual ~IMobileInputArea() = default;
};

}  // namespace gb
