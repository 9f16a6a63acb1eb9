#pragma once

#include <map>
#include <string>

#include "platform/render/GlApi.h"

namespace gb {

// OpenGL textures of the runtime's pictures (see Pictures), uploaded on first use and kept
// until the cache goes. Needs the context it was made on to be current whenever it is used.
class TextureCache {
 public:
  explicit TextureCache(const GlApi& gl) : _gl(gl) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of the picture, or 0 when it cannot be loaded (Pictures logs why, once).
  GLuint Get(const std::string& name);

 private:
  const GlApi& _gl;
  std::map<std::string, GLuint> _byName;
};

}  // namespace gb
