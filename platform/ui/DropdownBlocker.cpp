/*
 * Closes the owning dropdown when clicked, if it still exists.
 */
#include "platform/ui/DropdownBlocker.h"

#include "platform/ui/Dropdown.h"

namespace gb {

void DropdownBlocker::OnPointerClick(PointerEventData&) {
  if (Dropdown* d = owner.get()) d->Hide();
}

}  // namespace gb
