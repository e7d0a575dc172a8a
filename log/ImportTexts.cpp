#include "log/ImportTexts.h"

#include "base/Utf8Text.h"
#include "store/RunBounds.h"

namespace {

// Between the full route and the description that follows it.
constexpr std::string_view ROUTE_SEPARATOR = ": ";

bool IsControl(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7F;
}

// Control characters give way to one blank where they parted words ("two\nlines" reads as two
// lines on one), and to nothing at either end.
std::string WithoutControls(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    bool isParting = false;
    for (const char character : text) {
        if (IsControl(character)) {
            isParting = !kept.empty();
            continue;
        }
        if (isParting && character != ' ' && kept.back() != ' ') {
            kept += ' ';
        }
        isParting = false;
        kept += character;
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
