#include "platform/graphics/Bitmap.h"

#include <string>

namespace pb {

namespace {

// Diagonal grip lines rising to the right, one pixel wide every fourth pixel: drawn with a
// black text colour on light grey it reads as the ridged grip of a size box. The lines are the
// 0 bits.
constexpr Bitmap SIZE_BOX_PICTURE{{0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}};

} // namespace

GraphicsResult<Bitmap> LoadSystemBitmap(int32_t id) {
    if (id == SIZE_BOX_BITMAP) {
        return SIZE_BOX_PICTURE;
    }
    return GraphicsError{GraphicsErrorCode::UnknownSystemBitmap,
                         "no system bitmap has the number " + std::to_string(id)};
}

} // namespace pb
