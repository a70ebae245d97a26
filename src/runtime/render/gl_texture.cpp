/*
 * Owns one GL texture name from construction to destruction and fills it through Store, which both
 * upload paths share. These calls need a current GL context, the destructor's included. Storing
 * leaves the texture bound to whichever unit was active, so Bind is what picks the unit.
 */
#include "runtime/render/gl_texture.h"

#include <epoxy/gl.h>

#include <cstdint>

#include "runtime/render/texture.h"

namespace rt {

GlTexture::GlTexture() { glGenTextures(1, &id_); }

GlTexture::~GlTexture() { glDeleteTextures(1, &id_); }

void GlTexture::Upload(const Texture& texture) {
  // A texture without pixels becomes the white one, so the name still has an image to sample.
  if (texture.width() <= 0 || texture.height() <= 0) return UploadWhite();
  Store(texture.width(), texture.height(), texture.rgba().data(), texture.filter() == Texture::Filter::Nearest);
}

void GlTexture::UploadWhite() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  Store(1, 1, white, true);
}

void GlTexture::Store(int width, int height, const void* rgba, bool nearest) {
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of a Texture is its bottom row, which is where GL puts t = 0: no flip.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Level 0 is the only level stored, so sampling is capped there.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void GlTexture::Bind(unsigned unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace rt
