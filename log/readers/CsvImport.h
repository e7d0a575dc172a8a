#pragma once

// Runs from CSV: this program's own export, the exports of the running services and watch
// makers in their languages, or any CSV whose header names a date, a duration and a distance.

#include "log/readers/Run.h"
#include "log/readers/Sports.h"
#include "log/readers/TextValues.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The columns of the export, in order. An import of such a file takes the date, seconds, miles,
// route and description; the number, kilometres and paces follow from them.
inline constexpr std::array<std::string_view, 9> EXPORT_COLUMNS = {
    "date",          "number",      "seconds", "miles",      "kilometres",
    "pace_per_mile", "pace_per_km", "route",   "description"};

// What the runner said about the files on the command line.
struct CsvOptions {
    // For distances nothing in the file gives a unit.
    std::optional<calendar::DistanceUnit> distanceUnit = {};
    // A header name for a part of the run, by the names RoleOfOption takes: {"date", "Tag"}.
    std::vector<std::pair<std::string, std::string>> columns = {};
    bool takesAllSports = false; // of every kind of file, not only CSV
    // Asks the runner a question that ends in "[Y/n]" and gives the answer, none when there is
    // none (the input ended); empty when nobody can be asked (not on a terminal).
    std::function<std::optional<std::string>(const std::string& question)> ask = {};
};

// What an import did to the runs it took, for its summary.
struct ImportNotes {
    SkippedSports skipped;
    int64_t routesCut = 0;
    int64_t descriptionsCut = 0;
    // For each file whose distances have no unit: the unit taken and why, "runs.csv as
    // kilometres, as --distance-unit says".
    std::vector<std::string> unitsTaken;

    void Add(const ImportNotes& other);
};

// The runs of a file and what is wrong with the others, each problem naming the file and line.
struct FileRuns {
    std::vector<Run> runs;
    std::vector<InputProblem> problems;
    ImportNotes notes;
};

// The header names a date, a duration and a distance, in any case and in the languages of
// CsvColumns; the distance's unit comes from its values ("5 km"), its header ("Distance (km)"),
// a unit column, a second distance column in metres, a pace or speed column of a known unit,
// else the options, else the stride the steps or cadence give in each unit, else the runner's
// answer when options.ask can put the question; else the file is refused. Only runs are taken
// from a file with a type column unless the options take all sports. Moving time comes before a
// plain time, and that before elapsed time; a column of times of day (a start time) is never the
// duration. Two columns of one role whose values differ are refused. Other columns are passed
// over. Text in UTF-8, or in UTF-16 with its byte order mark.
FileRuns RunsFromCsv(std::string_view text, const std::string& name, const CsvOptions& options);
