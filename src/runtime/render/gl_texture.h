// A texture's copy on the GPU: RGBA8, no mipmaps (the block atlas must stay sharp at every distance and
// never bleed between tiles), filtered as the texture asks.
#pragma once

namespace rt {

class Texture;

class GlTexture {
 public:
  GlTexture();
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  void Upload(const Texture& texture);
  // A single opaque white pixel: what untextured materials sample, so one shader serves both.
  void UploadWhite();
  void Bind(unsigned unit) const;
  unsigned id() const { return id_; }

 private:
  void Store(int width, int height, const void* rgba, bool nearest);

  unsigned id_ = 0;
};

}  // namespace rt
