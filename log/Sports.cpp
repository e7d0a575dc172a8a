#include "log/Sports.h"

#include "log/TextValues.h"

#include <numeric>
#include <utility>

namespace {

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

Sport SportOf(std::string_view name) {
    const std::string lower = LowerCase(name);
    // Ordered so that "treadmill walking" is a walk and "trail running" a run.
    static const std::array<std::pair<std::string_view, Sport>, 10> KEYS = {{
        {"walk", Sport::Walk},
        {"run", Sport::Run},
        {"jog", Sport::Run},
        {"treadmill", Sport::Run},
        {"bik", Sport::Ride},
        {"cycl", Sport::Ride},
        {"ride", Sport::Ride},
        {"swim", Sport::Swim},
        {"hik", Sport::Hike},
        {"mountaineer", Sport::Hike},
    }};
    for (const auto& [key, sport] : KEYS) {
        if (Holds(lower, key)) {
            return sport;
        }
    }
    return Sport::Other;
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

std::string_view SportPlural(Sport sport) {
    switch (sport) {
    case Sport::Run:
        return "runs";
    case Sport::Ride:
        return "rides";
    case Sport::Walk:
        return "walks";
    case Sport::Swim:
        return "swims";
    case Sport::Hike:
        return "hikes";
    case Sport::Other:
        break;
    }
    return "other activities";
}

void SkippedSports::Add(const SkippedSports& other) {
    for (size_t index = 0; index < SPORT_COUNT; ++index) {
        counts_[index] += other.counts_[index];
    }
}

int64_t SkippedSports::Total() const {
    return std::accumulate(counts_.begin(), counts_.end(), int64_t{0});
}

std::string SkippedSports::Text() const {
    std::string text;
    for (size_t index = 0; index < SPORT_COUNT; ++index) {
        if (counts_[index] == 0) {
            continue;
        }
        const Sport sport = static_cast<Sport>(index);
        std::string_view noun = SportPlural(sport);
        if (counts_[index] == 1) {
            noun = sport == Sport::Other ? std::string_view("other activity")
                                         : noun.substr(0, noun.size() - 1);
        }
        text += (text.empty() ? "skipped " : ", ") + std::to_string(counts_[index]) + " " +
                std::string(noun);
    }
    return text;
}
