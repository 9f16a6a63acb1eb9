/*
 * Lets a component react when its object stops being the selected one.
 */
#pragma once


namespace gb {

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace gb
