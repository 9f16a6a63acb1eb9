/*
 * Builds the pose matrix, which scales a point, then rotates, then moves it.
 */
#include "platform/render/ModelPose.h"

#include <glm/gtc/matrix_transform.hpp>

namespace gb {

Mat4 ModelPose::Matrix() const {
  return glm::translate(Mat4(1), offset) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), scale);
}

}  // namespace gb
