#pragma once

// Reading the files and folders given to `pacebook-log import`, each file by the kind its
// extension names.

#include "log/readers/CsvImport.h"
#include "log/readers/Sports.h"

#include <cstdint>
#include <string>
#include <vector>

// Larger files are refused unread: a run's track at one point a second for a day is a tenth of it.
inline constexpr uintmax_t LARGEST_INPUT_BYTES = uintmax_t{32} * 1024 * 1024;

struct InputOptions {
    CsvOptions csv = {}; // how CSV files are read, and whether other sports than runs are taken
    bool passesOverOthers = false; // a file without an activity is no problem, only counted
};

// What one file gave.
struct InputFile {
    std::string path;
    std::string contentHash; // SHA-256 of what was read (after gzip), in hex; empty if unread
    FileRuns file; // its notes count the activities that are no run, when only runs are taken
    std::vector<std::string> notes; // what the reader noticed, each naming the file
    bool holdsNoActivity = false;   // passed over: a route, a watch's settings or monitoring
};

// The runs of one file and its problems: .csv, .gpx, .tcx or .fit, in any case, each also
// compressed with gzip (".fit.gz"). A file that cannot be opened gets an Environment problem.
// FIT files chained in one are an activity each.
InputFile ReadInputFile(const std::string& path, const InputOptions& options);

struct InputList {
    std::vector<std::string> files;
    std::vector<bool> isInFolder; // for each file: found in a folder given, not named itself
    std::vector<std::string> notes;
    std::vector<InputProblem> problems; // folders that cannot be walked or hold nothing to read
};

// The files to read for what was given: a file as it is; a folder by every file in it and below
// it whose name ends in a kind that is read, in name order. In an unpacked service export (a
// folder holding activities.csv beside its activities/ folder) the CSV lists every activity,
// so the files of activities/ are not read again, and a note says so. Among the files of a folder
// those that hold no activity (a watch keeps its settings and routes beside its activities) are
// to be passed over.
InputList GatherInputFiles(const std::vector<std::string>& given);
