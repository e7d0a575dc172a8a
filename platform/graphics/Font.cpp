#include "platform/graphics/Font.h"

namespace pb {

GraphicsResult<Font> Font::Create(const FontRequest& request) {
    GraphicsResult<std::shared_ptr<const FontFace>> face = FontEngine::Resolve(request);
    if (!face.IsOk()) {
        return face.Error();
    }
    return Font(request, std::move(face).Value());
}

} // namespace pb
