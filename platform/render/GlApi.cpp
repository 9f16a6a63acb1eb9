/*
 * Fills the function pointers listed by GB_GL_FUNCTIONS through SDL, throwing at the first missing
 * one; those loaded before it stay set.
 */
#include "platform/render/GlApi.h"

#include <SDL.h>

#include <string>

#include "platform/render/RenderError.h"

namespace gb {

void GlApi::Load() {
#define GB_GL_LOAD(type, name)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) throw RenderError(std::string("OpenGL function gl" #name " is not available"));
  GB_GL_FUNCTIONS(GB_GL_LOAD)
#undef GB_GL_LOAD
}

}  // namespace gb
