#include "platform/graphics/Png.h"

#include <cstring>
#include <png.h>
#include <vector>

namespace pb {

namespace {

// libpng's simplified interface reports through the image rather than by longjmp, so no C++
// object is ever jumped over.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

GraphicsError Failure(GraphicsErrorCode code, const std::string& what, const std::string& path,
                      const char* reason) {
    return {code, what + " " + path + ": " + reason};
}

} // namespace

GraphicsStatus SavePng(const Surface& surface, const std::string& path) {
    if (surface.Width() <= 0 || surface.Height() <= 0) {
        return GraphicsError{GraphicsErrorCode::PngWriteFailed,
                             "cannot write " + path + ": the picture is empty"};
    }
    std::vector<png_byte> rgb;
    rgb.reserve(surface.Pixels().size() * 3);
    for (uint32_t pixel : surface.Pixels()) {
        const Rgb c = Surface::Unpack(pixel);
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(surface.Width());
    png.image.height = static_cast<png_uint_32>(surface.Height());
    png.image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&png.image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        return Failure(GraphicsErrorCode::PngWriteFailed, "cannot write", path, png.image.message);
    }
    return GraphicsStatus::Ok();
}

GraphicsResult<Surface> LoadPng(const std::string& path) {
    PngImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
        return Failure(GraphicsErrorCode::PngReadFailed, "cannot read", path, png.image.message);
    }
    png.image.format = PNG_FORMAT_RGB;
    const auto width = static_cast<int32_t>(png.image.width);
    const auto height = static_cast<int32_t>(png.image.height);
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png.image));
    const png_color white{255, 255, 255};
    if (png_image_finish_read(&png.image, &white, rgb.data(), 0, nullptr) == 0) {
        return Failure(GraphicsErrorCode::PngReadFailed, "cannot read", path, png.image.message);
    }
    Surface surface(width, height);
    for (int32_t y = 0; y < height; ++y) {
        std::span<uint32_t> row = surface.Row(y);
        const png_byte* source = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            row[x] = Surface::Pack({source[3 * x], source[3 * x + 1], source[3 * x + 2]});
        }
    }
    return surface;
}

} // namespace pb
