#include "platform/graphics/StockObjects.h"

namespace pb {

FontRequest SystemFontRequest() {
    return {16, 8, FONT_WEIGHT_BOLD, false, FontFamily::Swiss, "System"};
}

GraphicsResult<Font> GetSystemFont() {
    return Font::Create(SystemFontRequest());
}

} // namespace pb
