#include "platform/graphics/FreeTypeFace.h"

#include "platform/graphics/Utf8.h"

#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pb {

namespace {

constexpr int32_t DEFAULT_CELL_HEIGHT = 16;

// The lowercase letters and the blank, weighted by how often they occur in English text: the
// sample behind the classic average character width, which a request's width must meet. (A
// modern face's own xAvgCharWidth averages every glyph and would make text too narrow.)
struct SampleWeight {
    char letter;
    int32_t weight;
};
constexpr std::array<SampleWeight, 27> AVERAGE_WIDTH_SAMPLE{{
    {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20},  {'g', 14},
    {'h', 42}, {'i', 63}, {'j', 3},  {'k', 6},  {'l', 35},  {'m', 20},  {'n', 56},
    {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49}, {'s', 56},  {'t', 71},  {'u', 31},
    {'v', 10}, {'w', 18}, {'x', 3},  {'y', 18}, {'z', 2},   {' ', 166},
}};

// Coverage blending of both channel pairs at once: red and blue in one word, green in another,
// each divided by 255 exactly with rounding ((t + (t >> 8)) >> 8 with t = x + 128).
uint32_t Blend(uint32_t under, uint32_t over, uint32_t alpha) {
    const uint32_t inverse = 255 - alpha;
    uint32_t redBlue = (under & 0xFF00FFu) * inverse + (over & 0xFF00FFu) * alpha + 0x800080u;
    uint32_t green = (under & 0x00FF00u) * inverse + (over & 0x00FF00u) * alpha + 0x008000u;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    green = ((green + ((green >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
    return redBlue | green;
}

} // namespace

std::shared_ptr<const FontFile> FontFile::Map(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    void* address = MAP_FAILED;
    if (fstat(fd, &status) == 0 && status.st_size > 0) {
        address = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
    if (address == MAP_FAILED) {
        return nullptr;
    }
    return std::shared_ptr<const FontFile>(
        new FontFile(static_cast<const FT_Byte*>(address), static_cast<size_t>(status.st_size)));
}

FontFile::~FontFile() {
    munmap(const_cast<FT_Byte*>(data_), size_);
}

double FreeTypeFace::SampleAverageUnits() const {
    double total = 0;
    int32_t weights = 0;
    for (const SampleWeight& sample : AVERAGE_WIDTH_SAMPLE) {
        FT_Fixed advance = 0;
        const FT_UInt index = FT_Get_Char_Index(face_.get(), static_cast<FT_ULong>(sample.letter));
        if (index == 0 || FT_Get_Advance(face_.get(), index, FT_LOAD_NO_SCALE, &advance) != 0) {
            continue;
        }
        total += static_cast<double>(advance) * sample.weight;
        weights += sample.weight;
    }
    if (weights > 0) {
        return total / weights;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_.get(), FT_SFNT_OS2));
    if (os2 != nullptr && os2->xAvgCharWidth > 0) {
        return os2->xAvgCharWidth;
    }
    return face_->units_per_EM / 2.0;
}

// The cell is the face's Windows ascent plus descent, as the old font mapper measured it; the em
// is scaled so that the cell has the requested height, and the width separately so that the
// sample's average advance has the requested width.
bool FreeTypeFace::ApplySize(FaceSize size, std::string path) {
    path_ = std::move(path);
    const double unitsPerEm = face_->units_per_EM > 0 ? face_->units_per_EM : 2048.0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_.get(), FT_SFNT_OS2));
    double ascentUnits = os2 != nullptr ? os2->usWinAscent : face_->ascender;
    double cellUnits =
        os2 != nullptr ? os2->usWinAscent + os2->usWinDescent : face_->ascender - face_->descender;
    if (cellUnits <= 0 || ascentUnits <= 0) {
        ascentUnits = unitsPerEm * 0.8;
        cellUnits = unitsPerEm;
    }
    int32_t cellHeight = size.cellHeight == 0 ? DEFAULT_CELL_HEIGHT : size.cellHeight;
    double emHeight = cellHeight * unitsPerEm / cellUnits;
    if (cellHeight < 0) {
        emHeight = -cellHeight;
        cellHeight = static_cast<int32_t>(std::lround(emHeight * cellUnits / unitsPerEm));
    }
    const double averageUnits = SampleAverageUnits();
    const double emWidth = size.width > 0 ? size.width * unitsPerEm / averageUnits : emHeight;
    if (FT_Set_Char_Size(face_.get(), std::lround(emWidth * 64), std::lround(emHeight * 64), 72,
                         72) != 0) {
        return false;
    }
    emPixels_ = static_cast<int32_t>(std::lround(emHeight));
    metrics_.height = cellHeight;
    metrics_.ascent = static_cast<int32_t>(std::lround(ascentUnits * cellHeight / cellUnits));
    metrics_.descent = cellHeight - metrics_.ascent;
    metrics_.averageWidth =
        size.width > 0 ? size.width
                       : static_cast<int32_t>(std::lround(averageUnits * emWidth / unitsPerEm));
    metrics_.maxWidth =
        static_cast<int32_t>(std::lround(face_->max_advance_width * emWidth / unitsPerEm));
    return true;
}

Glyph FreeTypeFace::RenderGlyph(char32_t code) const {
    Glyph glyph;
    FT_UInt index = FT_Get_Char_Index(face_.get(), code);
    // A face that has the character draws it at this face's em size on its baseline; only when
    // none has it does the question mark stand in.
    // fontconfig's list of a face's characters can promise one that the face's own table lacks
    // (a damaged font, a stale cache): only a face that really holds it is asked, so the
    // fallback never falls back again.
    if (index == 0 && code >= U' ' && fallback_) {
        std::shared_ptr<const FreeTypeFace> other = fallback_(code, emPixels_);
        if (other && FT_Get_Char_Index(other->face_.get(), code) != 0) {
            return other->RenderGlyph(code);
        }
    }
    if (index == 0 && code != U'?') {
        index = FT_Get_Char_Index(face_.get(), U'?');
    }
    if (FT_Load_Glyph(face_.get(), index, FT_LOAD_DEFAULT) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) {
        FT_GlyphSlot_Embolden(slot);
    }
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    for (int32_t row = 0; row < glyph.height; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy_n(source, glyph.width,
                    glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

const Glyph& FreeTypeFace::GlyphFor(char32_t code) const {
    if (code < asciiGlyphs_.size()) {
        std::optional<Glyph>& slot = asciiGlyphs_[code];
        if (!slot) {
            slot = RenderGlyph(code);
        }
        return *slot;
    }
    auto found = otherGlyphs_.find(code);
    if (found == otherGlyphs_.end()) {
        found = otherGlyphs_.emplace(code, RenderGlyph(code)).first;
    }
    return found->second;
}

int32_t FreeTypeFace::TextWidth(std::string_view text) const {
    int32_t width = 0;
    for (Utf8Reader reader(text); !reader.AtEnd();) {
        width += GlyphFor(reader.Next()).advance;
    }
    return width;
}

Rect FreeTypeFace::BlitGlyph(Surface& target, Rect clip, Point at, const Glyph& glyph, Rgb color) {
    const Rect box = Rect::FromSize(at.x, at.y, glyph.width, glyph.height).Intersect(clip);
    if (box.IsEmpty()) {
        return box;
    }
    const uint32_t solid = Surface::Pack(color);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        std::span<uint32_t> row = target.Row(y);
        const uint8_t* coverage =
            glyph.coverage.data() + static_cast<size_t>(y - at.y) * glyph.width - at.x;
        for (int32_t x = box.left; x < box.right; ++x) {
            const uint32_t alpha = coverage[x];
            if (alpha == 255) {
                row[x] = solid;
            } else if (alpha != 0) {
                row[x] = Blend(row[x], solid, alpha);
            }
        }
    }
    return box;
}

Rect FreeTypeFace::DrawText(Surface& target, Rect clip, Point origin, std::string_view text,
                            Rgb color) const {
    clip = clip.Intersect(target.Bounds());
    const int32_t baseline = origin.y + metrics_.ascent;
    int32_t penX = origin.x;
    Rect touched;
    for (Utf8Reader reader(text); !reader.AtEnd();) {
        const Glyph& glyph = GlyphFor(reader.Next());
        if (!glyph.coverage.empty()) {
            touched = touched.Union(
                BlitGlyph(target, clip, {penX + glyph.left, baseline - glyph.top}, glyph, color));
        }
        penX += glyph.advance;
    }
    return touched;
}

} // namespace pb
