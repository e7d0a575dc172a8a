#pragma once

#include "platform/graphics/FontEngine.h"
#include "platform/graphics/FontRequest.h"
#include "platform/graphics/GraphicsResult.h"

#include <memory>

namespace pb {

// A font as a screen holds it: the request and the face it resolved to. Copies share the face;
// a device context keeps its own copy, so deleting a selected font is harmless. An empty font
// (default-constructed) stands for the device context's default, the system font.
class Font {
  public:
    Font() = default;

    // Fails only when no font at all can be loaded. Asking again for a font made before costs
    // a table lookup.
    static GraphicsResult<Font> Create(const FontRequest& request);

    bool IsEmpty() const { return face_ == nullptr; }
    const FontRequest& Request() const { return request_; }
    const FontFace* Face() const { return face_.get(); }

  private:
    Font(FontRequest request, std::shared_ptr<const FontFace> face)
        : request_(std::move(request)), face_(std::move(face)) {}

    FontRequest request_;
    std::shared_ptr<const FontFace> face_;
};

} // namespace pb
