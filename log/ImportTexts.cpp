#include "log/ImportTexts.h"

#include "base/Utf8Text.h"
#include "store/RunBounds.h"

#include <string_view>
#include <utility>

namespace {

// Between the full route and the description that follows it.
constexpr std::string_view ROUTE_SEPARATOR = ": ";

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE = 0x7F;
// The C1 controls, U+0080 to U+009F, are 0xC2 followed by 0x80 to 0x9F in UTF-8.
constexpr unsigned char C1_LEAD = 0xC2;
constexpr unsigned char C1_FIRST = 0x80;
constexpr unsigned char C1_LAST = 0x9F;
constexpr unsigned char NEXT_LINE = 0x85; // U+0085, a line break

enum class Control { None, Break, Other };

// The control character at `at`, and how many bytes it takes.
std::pair<Control, size_t> ControlAt(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r') {
        return {Control::Break, 1};
    }
    if (byte < FIRST_PRINTABLE || byte == DELETE) {
        return {Control::Other, 1};
    }
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (byte == C1_LEAD && next >= C1_FIRST && next <= C1_LAST) {
        return {next == NEXT_LINE ? Control::Break : Control::Other, 2};
    }
    return {Control::None, 1};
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
