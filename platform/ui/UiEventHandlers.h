#pragma once

// The interfaces of components that take UI events. The EventSystem calls a pointer event on
// the nearest object, from the hit object up through its parents, that has an active and
// enabled component implementing the interface, and on every such component of that object.
// Enter and exit go to every object of the hovered chain.
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IScrollHandler.h"
#include "platform/ui/ISelectHandler.h"
#include "platform/ui/IDeselectHandler.h"
#include "platform/ui/IKeyboardHandler.h"
