#pragma once

// Reading the files given to `pacebook-log import`, each by the kind its extension names.

#include "log/CsvImport.h"

#include <cstdint>
#include <string>

// Larger files are refused unread: a run's track at one point a second for a day is a tenth of it.
inline constexpr uintmax_t LARGEST_INPUT_BYTES = uintmax_t{32} * 1024 * 1024;

// The runs of one file (.csv, .gpx, .tcx or .fit, in any case) and its problems. A file that
// cannot be opened gets an Environment problem; GPSBabel is `gpsbabel` (the program to run for
// FIT files); `csv` is how CSV files are read.
FileRuns ReadInputFile(const std::string& path, const std::string& gpsbabel,
                       const CsvOptions& csv = {});
