#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/ModelPose.h"

namespace gb {

// How the model under an object looks this frame, filled by whoever animates it. The renderer
// applies pose() to every shape below the object, up to the next PoseSource, and turns the
// shapes under each posed node about that node; no transform is touched. An inactive or
// disabled source poses nothing.
class PoseSource : public Component {
 public:
  // A node below the object turned in its own space (a swinging arm or leg).
  struct LimbPose {
    Ref<Transform> node;
    Quat rotation = IdentityQuat();
  };

  virtual const ModelPose& pose() const = 0;
  virtual const std::vector<LimbPose>& limbPoses() const = 0;
};

}  // namespace gb
