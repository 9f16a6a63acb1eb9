/*
 * Picks a random sign; a draw of exactly 0.5 gives -1.
 */
#include "ui/game/GenericUtils.h"

#include "platform/engine/Random.h"

namespace gb {

int GenericUtils::GetNegativePositive() { return Random::value() > 0.5f ? 1 : -1; }

}  // namespace gb
