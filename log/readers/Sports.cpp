#include "log/readers/Sports.h"

#include "log/readers/TextValues.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

struct SportName {
    std::string_view name; // in lower case
    Sport sport;
};

// Whole names, in lower case, as the services and watches write them in their languages; a
// name is also taken when one of its words is here ("Indoor Running", "Trail Run"), or when a
// word written as a compound holds one ("Laufbandtraining", "Crosslauf", "Loopbandtraining").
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
    SportName{"radfahrt", Sport::Ride},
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
    SportNouns{Sport::Run, "run", "runs"},
    SportNouns{Sport::Ride, "ride", "rides"},
    SportNouns{Sport::Walk, "walk", "walks"},
    SportNouns{Sport::Hike, "hike", "hikes"},
    SportNouns{Sport::Swim, "swim", "swims"},
    SportNouns{Sport::Other, "other activity", "other activities"},
};

// Words after which a sport's name says where it was done, not what: "on", "auf", "op", "på",
// "sur", "à", "en", "su", "na", "no", "em", "w".
constexpr std::array<std::string_view, 12> PREPOSITIONS = {"on", "auf", "op", "på", "sur", "à",
                                                           "en", "su",  "na", "no", "em",  "w"};

// Stems of names written as one word ("MountainBiking", "Cyclocross", "Trailhike") that no whole
// name of SPORT_NAMES is part of.
constexpr std::array SPORT_STEMS = {
    SportName{"bik", Sport::Ride},
    SportName{"cycl", Sport::Ride},
    SportName{"hik", Sport::Hike},
    SportName{"mountaineer", Sport::Hike},
};

// Compounds that hold a run's name and are another sport: a balance bike ("Laufradtraining"),
// skiing and skating ("Skilanglauf", "Eislaufen", "Skiløb", "Skøjteløb", "Skiløping",
// "Skidlöpning"), a bike race ("Cykelløb"). They are looked for before the sports' names.
constexpr std::array COMPOUND_EXCEPTIONS = {
    SportName{"laufrad", Sport::Ride},      SportName{"cykelløb", Sport::Ride},
    SportName{"langlauf", Sport::Other},    SportName{"skilauf", Sport::Other},
    SportName{"eislauf", Sport::Other},     SportName{"schlittschuhlauf", Sport::Other},
    SportName{"skiløb", Sport::Other},      SportName{"skøjteløb", Sport::Other},
    SportName{"skiløping", Sport::Other},   SportName{"skøyteløp", Sport::Other},
    SportName{"skidlöpning", Sport::Other}, SportName{"skridskolöpning", Sport::Other},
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

// The sport of a word written as a compound ("Laufbandtraining", "Crosslauf", "TrailRun",
// "TreadmillWalking"): the known name in it that ends last, the longest of those, since the last
// part of a compound names what it is; an exception of COMPOUND_EXCEPTIONS comes first.
std::optional<Sport> SportOfCompound(std::string_view word) {
    for (const SportName& exception : COMPOUND_EXCEPTIONS) {
        if (word.find(exception.name) != std::string_view::npos) {
            return exception.sport;
        }
    }
    std::optional<Sport> found;
    size_t foundEnd = 0;
    size_t foundLength = 0;
    const auto consider = [&](const SportName& known) {
        if (known.name.find(' ') != std::string_view::npos) {
            return;
        }
        for (size_t at = word.find(known.name); at != std::string_view::npos;
             at = word.find(known.name, at + 1)) {
            const size_t end = at + known.name.size();
            if (end > foundEnd || (end == foundEnd && known.name.size() > foundLength)) {
                found = known.sport;
                foundEnd = end;
                foundLength = known.name.size();
            }
        }
    };
    std::for_each(SPORT_NAMES.begin(), SPORT_NAMES.end(), consider);
    std::for_each(SPORT_STEMS.begin(), SPORT_STEMS.end(), consider);
    return found;
}

// A word's sport: the word itself, else the compound it is.
std::optional<Sport> SportOfWord(std::string_view word) {
    if (const std::optional<Sport> whole = SportOfWhole(word)) {
        return whole;
    }
    return SportOfCompound(word);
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
    // The last word that names a sport decides ("Trail Running", "Virtual Ride", "Pool Swim",
    // "Treadmill Walking", "Indoor Laufbandtraining"), but before a preposition: what follows
    // it says where ("Wandelen op de loopband", "Gang på løbebånd", "Laufen auf dem Laufband").
    std::optional<Sport> found;
    std::optional<Sport> beforePreposition;
    bool isAfterPreposition = false;
    size_t at = 0;
    while (at < lower.size()) {
        const size_t end = std::min(lower.find(' ', at), lower.size());
        const std::string_view word = std::string_view(lower).substr(at, end - at);
        if (std::find(PREPOSITIONS.begin(), PREPOSITIONS.end(), word) != PREPOSITIONS.end()) {
            isAfterPreposition = true;
        } else if (const std::optional<Sport> sport = SportOfWord(word)) {
            found = sport;
            beforePreposition = isAfterPreposition ? beforePreposition : sport;
        }
        at = end + 1;
    }
    return beforePreposition.value_or(found.value_or(Sport::Other));
}

Sport SportOfFitNumber(uint8_t number) {
    constexpr uint8_t RUNNING = 1;
    constexpr uint8_t CYCLING = 2;
    constexpr uint8_t SWIMMING = 5;
    constexpr uint8_t WALKING = 11;
    constexpr uint8_t MOUNTAINEERING = 16;
    constexpr uint8_t HIKING = 17;
    constexpr uint8_t E_BIKING = 21;
    switch (number) {
    case RUNNING:
        return Sport::Run;
    case CYCLING:
    case E_BIKING:
        return Sport::Ride;
    case SWIMMING:
        return Sport::Swim;
    case WALKING:
        return Sport::Walk;
    case MOUNTAINEERING:
    case HIKING:
        return Sport::Hike;
    default:
        return Sport::Other;
    }
}

std::string SportCountText(Sport sport, std::string_view name, int64_t count) {
    const std::string_view own = Trim(name);
    for (const SportNouns& nouns : SPORT_NOUNS) {
        if (nouns.sport == sport && (sport != Sport::Other || own.empty())) {
            return std::to_string(count) + " " + std::string(count == 1 ? nouns.one : nouns.many);
        }
    }
    return std::to_string(count) + " " + std::string(own);
}

void SkippedSports::Add(Sport sport, std::string_view name, int64_t count) {
    const std::string own(sport == Sport::Other ? Trim(name) : std::string_view());
    const auto same = std::find_if(counts_.begin(), counts_.end(), [&](const Counted& counted) {
        return counted.sport == sport && LowerCase(counted.name) == LowerCase(own);
    });
    if (same != counts_.end()) {
        same->count += count;
    } else {
        counts_.push_back({sport, own, count});
    }
}

void SkippedSports::Add(const SkippedSports& other) {
    for (const Counted& counted : other.counts_) {
        Add(counted.sport, counted.name, counted.count);
    }
}

int64_t SkippedSports::Total() const {
    int64_t total = 0;
    for (const Counted& counted : counts_) {
        total += counted.count;
    }
    return total;
}

std::string SkippedSports::Text() const {
    std::string text;
    for (const Counted& counted : counts_) {
        text +=
            (text.empty() ? "" : ", ") + SportCountText(counted.sport, counted.name, counted.count);
    }
    return text;
}
