#include "log/Sports.h"

#include "log/TextValues.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct SportName {
    std::string_view name; // in lower case
    Sport sport;
};

// Whole names, in lower case, as the services and watches write them in their languages; a
// name is also taken when one of its words is here ("Indoor Running", "Trail Run").
constexpr std::array SPORT_NAMES = {
    // English
    SportName{"run", Sport::Run},
    SportName{"running", Sport::Run},
    SportName{"jog", Sport::Run},
    SportName{"jogging", Sport::Run},
    SportName{"treadmill", Sport::Run},
    SportName{"trailrun", Sport::Run},
    SportName{"trail", Sport::Run},
    SportName{"ride", Sport::Ride},
    SportName{"cycling", Sport::Ride},
    SportName{"biking", Sport::Ride},
    SportName{"bike", Sport::Ride},
    SportName{"ebikeride", Sport::Ride},
    SportName{"walk", Sport::Walk},
    SportName{"walking", Sport::Walk},
    SportName{"hike", Sport::Hike},
    SportName{"hiking", Sport::Hike},
    SportName{"swim", Sport::Swim},
    SportName{"swimming", Sport::Swim},
    // German
    SportName{"laufen", Sport::Run},
    SportName{"lauf", Sport::Run},
    SportName{"laufband", Sport::Run},
    SportName{"trailrunning", Sport::Run},
    SportName{"radfahren", Sport::Ride},
    SportName{"gehen", Sport::Walk},
    SportName{"wandern", Sport::Hike},
    SportName{"schwimmen", Sport::Swim},
    // French
    SportName{"course à pied", Sport::Run},
    SportName{"course", Sport::Run},
    SportName{"course sur tapis", Sport::Run},
    SportName{"cyclisme", Sport::Ride},
    SportName{"vélo", Sport::Ride},
    SportName{"marche", Sport::Walk},
    SportName{"randonnée", Sport::Hike},
    SportName{"natation", Sport::Swim},
    // Spanish
    SportName{"carrera", Sport::Run},
    SportName{"correr", Sport::Run},
    SportName{"ciclismo", Sport::Ride},
    SportName{"caminar", Sport::Walk},
    SportName{"caminata", Sport::Walk},
    SportName{"senderismo", Sport::Hike},
    SportName{"natación", Sport::Swim},
    // Italian
    SportName{"corsa", Sport::Run},
    SportName{"camminata", Sport::Walk},
    SportName{"escursionismo", Sport::Hike},
    SportName{"nuoto", Sport::Swim},
    // Dutch
    SportName{"hardlopen", Sport::Run},
    SportName{"loopband", Sport::Run},
    SportName{"fietsen", Sport::Ride},
    SportName{"wandelen", Sport::Walk},
    SportName{"zwemmen", Sport::Swim},
    // Danish
    SportName{"løb", Sport::Run},
    SportName{"løbebånd", Sport::Run},
    SportName{"cykling", Sport::Ride},
    SportName{"gang", Sport::Walk},
    SportName{"vandring", Sport::Hike},
    SportName{"svømning", Sport::Swim},
    // Swedish
    SportName{"löpning", Sport::Run},
    SportName{"löpband", Sport::Run},
    SportName{"promenad", Sport::Walk},
    SportName{"gång", Sport::Walk},
    SportName{"simning", Sport::Swim},
    // Norwegian
    SportName{"løping", Sport::Run},
    SportName{"tredemølle", Sport::Run},
    SportName{"sykling", Sport::Ride},
    SportName{"gåing", Sport::Walk},
    SportName{"fottur", Sport::Hike},
    SportName{"svømming", Sport::Swim},
    // Portuguese
    SportName{"corrida", Sport::Run},
    SportName{"esteira", Sport::Run},
    SportName{"caminhada", Sport::Walk},
    SportName{"natação", Sport::Swim},
    // Finnish
    SportName{"juoksu", Sport::Run},
    SportName{"juoksumatto", Sport::Run},
    SportName{"pyöräily", Sport::Ride},
    SportName{"kävely", Sport::Walk},
    SportName{"vaellus", Sport::Hike},
    SportName{"uinti", Sport::Swim},
    // Polish
    SportName{"bieganie", Sport::Run},
    SportName{"bieżnia", Sport::Run},
    SportName{"kolarstwo", Sport::Ride},
    SportName{"chodzenie", Sport::Walk},
    SportName{"spacer", Sport::Walk},
    SportName{"pływanie", Sport::Swim},
};

struct SportNouns {
    Sport sport;
    std::string_view one;
    std::string_view many;
};

constexpr std::array SPORT_NOUNS = {
    SportNouns{Sport::Run, "run", "runs"},    SportNouns{Sport::Ride, "ride", "rides"},
    SportNouns{Sport::Walk, "walk", "walks"}, SportNouns{Sport::Hike, "hike", "hikes"},
    SportNouns{Sport::Swim, "swim", "swims"},
};

// Folded, with underscores and hyphens as blanks: "Trail-Running", "virtual_run".
std::string Lowered(std::string_view text) {
    std::string lower = FoldedCase(text);
    for (char& character : lower) {
        if (character == '_' || character == '-') {
            character = ' ';
        }
    }
    return lower;
}

std::optional<Sport> SportOfWhole(std::string_view name) {
    for (const SportName& known : SPORT_NAMES) {
        if (known.name == name) {
            return known.sport;
        }
    }
    return std::nullopt;
}

} // namespace

Sport SportNamed(std::string_view name) {
    const std::string lower = Lowered(name);
    if (lower.empty()) {
        return Sport::Run;
    }
    if (const std::optional<Sport> whole = SportOfWhole(lower)) {
        return *whole;
    }
    // The first word that names a sport decides: "Trail Running", "Virtual Ride", "Pool Swim".
    std::optional<Sport> found;
    size_t at = 0;
    while (at < lower.size()) {
        const size_t end = std::min(lower.find(' ', at), lower.size());
        const std::optional<Sport> word =
            SportOfWhole(std::string_view(lower).substr(at, end - at));
        if (word && !found) {
            found = word;
        }
        at = end + 1;
    }
    return found.value_or(Sport::Other);
}

std::string SportCountText(Sport sport, std::string_view name, int64_t count) {
    for (const SportNouns& nouns : SPORT_NOUNS) {
        if (nouns.sport == sport) {
            return std::to_string(count) + " " + std::string(count == 1 ? nouns.one : nouns.many);
        }
    }
    return std::to_string(count) + " " + std::string(Trim(name));
}
