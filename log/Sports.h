#pragma once

// The kind of activity an export's sport or type name stands for, in English and in the languages
// the services and watches write: only runs go into the log unless the runner asks for all.

#include <cstdint>
#include <string>
#include <string_view>

enum class Sport { Run, Ride, Walk, Hike, Swim, Other };

// "Run", "running", "Trail Running", "Treadmill Running", "Løb", "Laufen", "Course à pied",
// "Carrera", ... are runs; an empty name is a run too, since a file without a type is a log of
// runs. A name of no known kind is Other.
Sport SportNamed(std::string_view name);

// "1 ride", "41 rides"; a sport of no known kind is counted by its own name ("2 Yoga").
std::string SportCountText(Sport sport, std::string_view name, int64_t count);
