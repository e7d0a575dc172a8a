#pragma once

// Runs from CSV: this program's own export, or any CSV whose header names a date, a duration and
// a distance with its unit.

#include "log/Run.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The columns of the export, in order. An import of such a file takes the date, seconds, miles,
// route and description; the number, kilometres and paces follow from them.
inline constexpr std::array<std::string_view, 9> EXPORT_COLUMNS = {
    "date",          "number",      "seconds", "miles",      "kilometres",
    "pace_per_mile", "pace_per_km", "route",   "description"};

// The runs of a file and what is wrong with the others, each problem naming the file and line.
struct FileRuns {
    std::vector<Run> runs;
    std::vector<InputProblem> problems;
};

// Header names, in any case: "date"; "duration", "time" or "seconds" (seconds or h:mm:ss);
// "distance" with the unit in each value ("5 km") or in the name ("distance (km)",
// "distance_mi"), or a unit alone as the name ("miles", "km"); optional "route" and
// "description" (or "notes"). Other columns are passed over.
FileRuns RunsFromCsv(std::string_view text, const std::string& name);
