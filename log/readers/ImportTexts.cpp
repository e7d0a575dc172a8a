#include "log/readers/ImportTexts.h"

#include "base/ControlCharacters.h"
#include "base/Utf8Text.h"
#include "store/RunBounds.h"

#include <string_view>
#include <utility>

namespace {

// Between the full route and the description that follows it.
constexpr std::string_view ROUTE_SEPARATOR = ": ";

constexpr char32_t NEXT_LINE = 0x85; // U+0085, a line break

enum class Control { None, Break, Other };

bool IsBreak(char32_t code) {
    return code == '\t' || code == '\n' || code == '\v' || code == '\f' || code == '\r' ||
           code == NEXT_LINE;
}

// The control character at `at`, and how many bytes it takes; a byte of no well-formed sequence
// is none, and is kept as it is.
std::pair<Control, size_t> ControlAt(std::string_view text, size_t at) {
    const pb::Utf8Char read = pb::DecodeUtf8At(text, at);
    if (!read.IsWellFormed() || !pb::IsControlCharacter(read.code)) {
        return {Control::None, 1};
    }
    return {IsBreak(read.code) ? Control::Break : Control::Other, read.length};
}

// Line breaks and tabs give way to one blank where they parted words ("two\nlines" reads as two
// lines on one), and to nothing at either end; the other control characters (C0, DEL and C1: a
// terminal's escapes, say) are dropped, since no screen can show or edit them.
std::string WithoutControls(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    bool isParting = false;
    size_t at = 0;
    while (at < text.size()) {
        const auto [control, length] = ControlAt(text, at);
        if (control == Control::None) {
            if (isParting && text[at] != ' ' && kept.back() != ' ') {
                kept += ' ';
            }
            isParting = false;
            kept += text[at];
        } else if (control == Control::Break) {
            isParting = !kept.empty();
        }
        at += length;
    }
    return kept;
}

bool CutTo(std::string& text, size_t characters) {
    if (pb::Utf8CharacterCount(text) <= characters) {
        return false;
    }
    text = std::string(pb::Utf8Prefix(text, characters));
    return true;
}

} // namespace

TextCuts FitImportedTexts(std::string& route, std::string& description) {
    route = WithoutControls(route);
    description = WithoutControls(description);
    TextCuts cuts;
    if (pb::Utf8CharacterCount(route) > static_cast<size_t>(ROUTE_CHARACTERS)) {
        description =
            description.empty() ? route : route + std::string(ROUTE_SEPARATOR) + description;
        cuts.isRouteCut = CutTo(route, ROUTE_CHARACTERS);
    }
    cuts.isDescriptionCut = CutTo(description, DESCRIPTION_CHARACTERS);
    return cuts;
}
