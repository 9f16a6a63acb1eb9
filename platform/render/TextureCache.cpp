/*
 * Maps picture names to OpenGL textures, uploading a picture when its name is first asked for and
 * answering from the map afterwards.
 */
#include "platform/render/TextureCache.h"

#include "platform/render/Pictures.h"

namespace gb {

TextureCache::~TextureCache() {
  for (auto& [name, texture] : _byName) {
    if (texture) _gl.DeleteTextures(1, &texture);
  }
}

GLuint TextureCache::Get(const std::string& name) {
  // A stored 0 counts as found too, so a name whose picture could not be loaded is not looked up
  // again.
  if (auto it = _byName.find(name); it != _byName.end()) return it->second;
  GLuint texture = 0;
  if (auto picture = Pictures::Find(name)) {
    GLint previous = 0;
    // The upload has to bind the new texture, so the caller's 2D binding is read first and put
    // back at the end.
    _gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    _gl.GenTextures(1, &texture);
    _gl.BindTexture(GL_TEXTURE_2D, texture);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   picture->pixels.data());
    // Mipmaps keep a large picture smooth when it is drawn small.
    _gl.GenerateMipmap(GL_TEXTURE_2D);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  }
  _byName[name] = texture;
  return texture;
}

}  // namespace gb
