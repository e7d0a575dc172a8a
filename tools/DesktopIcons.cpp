// Writes the program's icon for the desktop's application menu at each size asked for:
// <directory>/pacebook-<size>.png, with the white around the watch transparent. Each pixel of a
// size takes the icon's pixels it covers in proportion to the area, so 64, 128 and 256 repeat the
// old pixels exactly and the smaller sizes blend them.

#include "resources/Icon.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <png.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t LARGEST_SIZE = 1024;

// Colour sums weighted by opacity, then the opacity itself.
struct Coverage {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 0.0;
};

// How much of the interval [from, to) of target pixel i falls on source pixel s, as a fraction of
// one source pixel; source and target share the length ICON_SIZE * size.
double Overlap(int32_t i, int32_t s, int32_t size) {
    const int64_t from = int64_t{i} * ICON_SIZE;
    const int64_t to = from + ICON_SIZE;
    const int64_t sourceFrom = int64_t{s} * size;
    const int64_t sourceTo = sourceFrom + size;
    const int64_t overlap = std::min(to, sourceTo) - std::max(from, sourceFrom);
    return overlap > 0 ? static_cast<double>(overlap) / static_cast<double>(size) : 0.0;
}

Coverage CoverageOf(const pb::Surface& icon, int32_t x, int32_t y, int32_t size) {
    Coverage sum;
    for (int32_t sy = y * ICON_SIZE / size; sy < ICON_SIZE && sy * size < (y + 1) * ICON_SIZE;
         ++sy) {
        const double rowShare = Overlap(y, sy, size);
        for (int32_t sx = x * ICON_SIZE / size; sx < ICON_SIZE && sx * size < (x + 1) * ICON_SIZE;
             ++sx) {
            if (IsAroundTheWatch(sx, sy)) {
                continue;
            }
            const double share = rowShare * Overlap(x, sx, size);
            const pb::Rgb color = icon.GetPixel(sx, sy);
            sum.red += share * color.r;
            sum.green += share * color.g;
            sum.blue += share * color.b;
            sum.opacity += share;
        }
    }
    return sum;
}

png_byte ToByte(double value) {
    return static_cast<png_byte>(std::min(255.0, std::max(0.0, value + 0.5)));
}

// One source pixel spans (size / ICON_SIZE)^2 target pixels, so the shares of one target pixel
// add up to (ICON_SIZE / size)^2.
std::vector<png_byte> RgbaPixels(const pb::Surface& icon, int32_t size) {
    const double wholePixel =
        static_cast<double>(ICON_SIZE) * ICON_SIZE / (static_cast<double>(size) * size);
    std::vector<png_byte> rgba;
    rgba.reserve(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const Coverage c = CoverageOf(icon, x, y, size);
            const double opacity = c.opacity / wholePixel;
            const double divisor = c.opacity > 0.0 ? c.opacity : 1.0;
            rgba.insert(rgba.end(), {ToByte(c.red / divisor), ToByte(c.green / divisor),
                                     ToByte(c.blue / divisor), ToByte(255.0 * opacity)});
        }
    }
    return rgba;
}

bool WritePng(const std::string& path, int32_t size, const std::vector<png_byte>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "pacebook_icons: cannot write %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

std::optional<int32_t> SizeFrom(std::string_view text) {
    int32_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc{} || end != text.data() + text.size() || size < 1 ||
        size > LARGEST_SIZE) {
        return std::nullopt;
    }
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pacebook_icons <directory> <size>...\n");
        return 2;
    }
    const pb::Surface icon = PaceBookIcon();
    const std::string directory = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::optional<int32_t> size = SizeFrom(argv[i]);
        if (!size) {
            std::fprintf(stderr, "pacebook_icons: %s is not a size from 1 to %d\n", argv[i],
                         LARGEST_SIZE);
            return 2;
        }
        const std::string path = directory + "/pacebook-" + std::to_string(*size) + ".png";
        if (!WritePng(path, *size, RgbaPixels(icon, *size))) {
            return 1;
        }
    }
    return 0;
}
