#pragma once


namespace gb {

// Keyboard focus: the EventSystem's selected object.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};

}  // namespace gb
