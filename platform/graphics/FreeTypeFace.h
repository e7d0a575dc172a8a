#pragma once

// A face at one size, drawn with FreeType: the glyphs the font engine's faces render and cache.
// Private to the drawing layer: FreeType's headers stay here.

#include "platform/graphics/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pb {

// FreeType's library handle, shared by every face made from it, so it goes after the last.
class FreeTypeLibrary {
  public:
    static std::shared_ptr<FreeTypeLibrary> Create() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            return nullptr;
        }
        return std::shared_ptr<FreeTypeLibrary>(new FreeTypeLibrary(library));
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library Get() const { return library_; }

  private:
    explicit FreeTypeLibrary(FT_Library library) : library_(library) {}
    FT_Library library_;
};

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// A face file mapped into memory: FreeType reads only the tables it needs, and the pages stay
// the system's cached copy instead of one of our own.
class FontFile {
  public:
    // Null when the file cannot be opened or mapped, or is empty.
    static std::shared_ptr<const FontFile> Map(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const FT_Byte* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    FontFile(const FT_Byte* data, size_t size) : data_(data), size_(size) {}
    const FT_Byte* data_;
    size_t size_;
};

struct Glyph {
    int32_t advance = 0;
    int32_t left = 0; // from the pen position to the bitmap's left edge
    int32_t top = 0;  // from the baseline up to the bitmap's top row
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
};

struct FaceSize {
    int32_t cellHeight = 0;
    int32_t width = 0; // requested average width, 0 for natural
};

class FreeTypeFace;
// Another face, at the given em height in pixels, that holds a character; null when none does.
using FallbackFinder =
    std::function<std::shared_ptr<const FreeTypeFace>(char32_t code, int32_t emPixels)>;

class FreeTypeFace final : public FontFace {
  public:
    FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const FontFile> file,
                 FaceHandle face, bool embolden)
        : library_(std::move(library)), file_(std::move(file)), face_(std::move(face)),
          embolden_(embolden) {
        family_ = face_->family_name != nullptr ? face_->family_name : "";
        style_ = face_->style_name != nullptr ? face_->style_name : "";
    }

    bool ApplySize(FaceSize size, std::string path);
    void SetFallback(FallbackFinder finder) { fallback_ = std::move(finder); }

    const TextMetrics& Metrics() const override { return metrics_; }
    int32_t TextWidth(std::string_view text) const override;
    Rect DrawText(Surface& target, Rect clip, Point origin, std::string_view text,
                  Rgb color) const override;
    const std::string& FamilyName() const override { return family_; }
    const std::string& StyleName() const override { return style_; }
    const std::string& FilePath() const override { return path_; }
    bool IsBold() const override {
        return embolden_ || (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    }
    bool IsItalic() const override { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

  private:
    double SampleAverageUnits() const;
    const Glyph& GlyphFor(char32_t code) const;
    Glyph RenderGlyph(char32_t code) const;
    static Rect BlitGlyph(Surface& target, Rect clip, Point at, const Glyph& glyph, Rgb color);

    std::shared_ptr<FreeTypeLibrary> library_; // outlives face_ (members die in reverse order)
    std::shared_ptr<const FontFile> file_;
    FaceHandle face_;
    bool embolden_;
    std::string family_;
    std::string style_;
    std::string path_;
    TextMetrics metrics_;
    int32_t emPixels_ = 0;
    FallbackFinder fallback_;
    mutable std::array<std::optional<Glyph>, 128> asciiGlyphs_;
    mutable std::unordered_map<char32_t, Glyph> otherGlyphs_;
};

} // namespace pb
