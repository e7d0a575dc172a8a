#pragma once

// The sport of an activity, from the names watches, services and their exports give it, and the
// count of the activities an import passes over because they are no run.

#include "log/Run.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class Sport { Run, Ride, Walk, Swim, Hike, Other };
inline constexpr size_t SPORT_COUNT = 6;

// The sport a name stands for, in any case: "Running", "run", "TrailRun", "treadmill_running"
// and "Treadmill" are runs; "Biking", "cycling", "Ride" rides; and so on. Unknown names are Other.
Sport SportOf(std::string_view name);

// The sport of a FIT sport number (1 running, 2 cycling, 5 swimming, 11 walking, 17 hiking, ...).
Sport SportOfFitNumber(uint8_t number);

// "runs", "rides", "walks", "swims", "hikes" or "other activities".
std::string_view SportPlural(Sport sport);

// One activity of a watch or track file: the run it makes, its sport and what the reader noticed
// about it (a damaged file read as far as it was sound, laps that stop short of the track).
struct Activity {
    Run run;
    Sport sport = Sport::Run;
    std::vector<std::string> notes;
};

// How many activities of each sport an import passed over.
class SkippedSports {
  public:
    void Add(Sport sport) { ++counts_[static_cast<size_t>(sport)]; }
    void Add(const SkippedSports& other);
    int64_t Total() const;
    // "skipped 41 rides, 12 walks"; empty when nothing was skipped.
    std::string Text() const;

  private:
    std::array<int64_t, SPORT_COUNT> counts_{};
};
