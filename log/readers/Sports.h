#pragma once

// The kind of activity an export's sport or type name, a watch file's sport or a track's type
// stands for, in English and in the languages the services and watches write: only runs go into
// the log unless the runner asks for all. And the count of the activities an import passes over.

#include "log/readers/ImportTexts.h"
#include "log/readers/Run.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class Sport { Run, Ride, Walk, Hike, Swim, Other };

// "Run", "running", "Trail Running", "Treadmill Running", "TrailRun", "treadmill_running", "Løb",
// "Laufen", "Course à pied", "Carrera", ... are runs; "Biking", "cycling", "Ride" rides;
// "Treadmill Walking" a walk. An empty name is a run too, since a file without a type is a log of
// runs. A name of no known kind is Other.
Sport SportNamed(std::string_view name);

// The sport of a FIT sport number (1 running, 2 cycling, 5 swimming, 11 walking, 17 hiking, ...).
Sport SportOfFitNumber(uint8_t number);

// "1 ride", "41 rides"; a sport of no known kind is counted by its own name ("2 Yoga"), or without
// one as "1 other activity", "3 other activities".
std::string SportCountText(Sport sport, std::string_view name, int64_t count);

// One activity of a watch or track file: the run it makes, its sport and what the reader noticed
// about it (a damaged file read as far as it was sound, laps that stop short of the track), and
// which of its texts were shortened to fit.
struct Activity {
    Run run;
    Sport sport = Sport::Run;
    std::vector<std::string> notes;
    TextCuts cuts;
};

// How many activities of each sport an import passed over, in the order first met; those of no
// known kind by their own names, in any case.
class SkippedSports {
  public:
    void Add(Sport sport, std::string_view name = {}, int64_t count = 1);
    void Add(const SkippedSports& other);
    int64_t Total() const;
    // "41 rides, 12 walks, 2 Yoga"; empty when nothing was skipped.
    std::string Text() const;

  private:
    struct Counted {
        Sport sport;
        std::string name; // as the first of them was written; only for Other
        int64_t count;
    };
    std::vector<Counted> counts_;
};
